# Every target of the project takes its compiler options from here, once.

# Exact float results depend on no fused multiply-add and no fast-math.
function(fyx_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -ffp-contract=off -fno-fast-math)
  if(FYX_FUZZ)
    # Coverage for libFuzzer in every library; the fuzz programs add its main.
    target_compile_options(${target} PRIVATE
      -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  elseif(FYX_SANITIZE)
    target_compile_options(${target} PRIVATE
      -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# fyx_library(<name> [DEPENDS <targets>...] [PACKAGES <imported targets>...])
# A static library of every .cpp under the calling folder; headers are included as
# "<library>/<Header>.h" from src/.
function(fyx_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PACKAGES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    # A folder of headers only still makes a library that others link.
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${sources} "")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} ${ARG_PACKAGES})
  fyx_target_options(${name})
endfunction()

# fyx_tests(<library> [DEPENDS <targets>...]): one GoogleTest program of every .cpp under
# the calling folder, registered test by test with CTest.
function(fyx_tests library)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target ${library}_tests)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${library} ${ARG_DEPENDS} GTest::gtest GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # The sample drawings, for the tests that open a drawing file as a user would.
  target_compile_definitions(${target} PRIVATE FYX_EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples")
  # GoogleTest and the standard library are most of what a test file parses; parse them once.
  target_precompile_headers(${target} PRIVATE
    <gtest/gtest.h> <algorithm> <cmath> <cstdint> <filesystem> <fstream> <functional> <memory>
    <string> <vector>)
  fyx_target_options(${target})
  # g++ 12 forgets that a precompiled header's contents are system headers, and so reports
  # its known std::string false positives of these warnings in the tests that inline them.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE
      -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict)
    # Under the sanitizers the same happens with <regex>'s -Wmaybe-uninitialized.
    if(FYX_SANITIZE)
      target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
    endif()
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60)
endfunction()
