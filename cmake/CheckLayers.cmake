# cmake -DFYX_SOURCE_DIR=<project root> -P CheckLayers.cmake
#
# The layers, lowest first, are the libraries in the order src/CMakeLists.txt adds them,
# then appcore (app/core), appui (the rest of app/) and thumbnailer/. A file includes
# headers, and a library links libraries, only of its own layer or one before it; nothing
# of Qt below appui. Fails, naming each offence, when an include or a link reaches up.
#
# A quoted include is found as the compiler finds it: next to the including file first,
# then under src/, app/ and thumbnailer/; one in angle brackets under those three only.
# The file found decides the layer it belongs to.
cmake_minimum_required(VERSION 3.25)

if(NOT FYX_SOURCE_DIR)
  message(FATAL_ERROR "CheckLayers: pass -DFYX_SOURCE_DIR=<project root>")
endif()
set(root "${FYX_SOURCE_DIR}")

# The libraries of src/ in the order src/CMakeLists.txt adds them, then the application's
# two libraries and the thumbnailer.
file(STRINGS "${root}/src/CMakeLists.txt" subdirectories REGEX "^[ \t]*add_subdirectory\\(")
set(layers "")
foreach(line IN LISTS subdirectories)
  string(REGEX REPLACE "^[ \t]*add_subdirectory\\([ \t]*([^ \t)]+).*" "\\1" name "${line}")
  list(APPEND layers "${name}")
endforeach()
list(APPEND layers appcore appui thumbnailer)

# The layer of a file under src/, app/ or thumbnailer/ (a path relative to the root), or
# nothing for a file outside them.
function(layer_of path out)
  set(result "")
  if(path MATCHES "^src/([^/]+)/")
    set(result "${CMAKE_MATCH_1}")
  elseif(path MATCHES "^app/core/")
    set(result appcore)
  elseif(path MATCHES "^app/")
    set(result appui)
  elseif(path MATCHES "^thumbnailer/")
    set(result thumbnailer)
  endif()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

set(offences "")
macro(offend text)
  list(APPEND offences "${text}")
endmacro()

file(GLOB_RECURSE files RELATIVE "${root}"
  "${root}/src/*.h" "${root}/src/*.cpp" "${root}/app/*.h" "${root}/app/*.cpp"
  "${root}/thumbnailer/*.h" "${root}/thumbnailer/*.cpp")
foreach(file IN LISTS files)
  layer_of("${file}" own)
  list(FIND layers "${own}" ownRank)
  if(ownRank LESS 0)
    offend("${file}: its folder ${own} is no layer")
    continue()
  endif()
  get_filename_component(dir "${file}" DIRECTORY)
  file(STRINGS "${root}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS lines)
    if(line MATCHES "include[ \t]*<(Q[A-Za-z0-9_]*)[/>]")
      if(NOT own STREQUAL "appui")
        offend("${file}: includes <${CMAKE_MATCH_1}>: Qt is for app/ui only")
      endif()
      continue()
    endif()
    if(line MATCHES "include[ \t]*\"([^\"]+)\"")
      set(header "${CMAKE_MATCH_1}")
      set(candidates "${dir}/${header}" "src/${header}" "app/${header}" "thumbnailer/${header}")
    elseif(line MATCHES "include[ \t]*<([^>]+)>")
      # A project header in angle brackets is held to the layers too; anything else is a
      # system header.
      set(header "${CMAKE_MATCH_1}")
      set(candidates "src/${header}" "app/${header}" "thumbnailer/${header}")
    else()
      continue()
    endif()
    set(found "")
    foreach(candidate IN LISTS candidates)
      if(NOT IS_DIRECTORY "${root}/${candidate}" AND EXISTS "${root}/${candidate}")
        set(found "${candidate}")
        break()
      endif()
    endforeach()
    if(NOT found)
      if(line MATCHES "include[ \t]*\"")
        offend("${file}: includes \"${header}\", which is no file of the project")
      endif()
      continue()
    endif()
    layer_of("${found}" theirs)
    list(FIND layers "${theirs}" theirRank)
    if(theirRank GREATER ownRank)
      offend("${file}: includes \"${header}\" of ${theirs}, which stands after ${own}")
    endif()
  endforeach()
endforeach()

# Links: every layer named in a fyx_library, fyx_header_library or target_link_libraries
# call for a layer's target.
file(GLOB_RECURSE lists RELATIVE "${root}"
  "${root}/src/CMakeLists.txt" "${root}/app/CMakeLists.txt" "${root}/thumbnailer/CMakeLists.txt")
foreach(cmakeFile IN LISTS lists)
  file(READ "${root}/${cmakeFile}" text)
  string(REGEX REPLACE "#[^\n]*" "" text "${text}")
  string(REGEX MATCHALL "(fyx_library|fyx_header_library|target_link_libraries)[ \t]*\\([^)]*\\)" calls "${text}")
  foreach(call IN LISTS calls)
    string(REGEX REPLACE "^[a-z_]+[ \t]*\\(" "" call "${call}")
    string(REGEX REPLACE "\\)$" "" call "${call}")
    string(REGEX REPLACE "[ \t\r\n]+" ";" words "${call}")
    list(FILTER words EXCLUDE REGEX "^$")
    list(POP_FRONT words target)
    list(FIND layers "${target}" targetRank)
    if(targetRank LESS 0)
      continue()
    endif()
    foreach(word IN LISTS words)
      list(FIND layers "${word}" wordRank)
      if(wordRank GREATER targetRank)
        offend("${cmakeFile}: ${target} links ${word}, which stands after it")
      endif()
    endforeach()
  endforeach()
endforeach()

list(LENGTH offences count)
if(count GREATER 0)
  list(JOIN offences "\n  " text)
  list(JOIN layers " " order)
  message(FATAL_ERROR "${count} include(s) or link(s) reach up the layers:\n  ${text}\n"
    "The layers, lowest first: ${order}")
endif()
list(LENGTH files fileCount)
message(STATUS "Layers hold: ${fileCount} files")
