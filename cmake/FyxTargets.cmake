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

# The standard headers most sources include. A library parses them once, into its
# precompiled header, instead of once per source.
set(FYX_STD_PCH <algorithm> <array> <cmath> <cstdint> <cstring> <functional> <limits> <map>
    <memory> <set> <stdexcept> <string> <utility> <vector>)

# GoogleTest and the standard library are most of what a test file parses; a test program
# parses them once.
set(FYX_TEST_PCH <gtest/gtest.h> <filesystem> <fstream> ${FYX_STD_PCH})

# Test programs compile in unity batches: each batch parses the project's headers once and
# emits their inline code once, which is most of what a test file costs. Sanitizer builds
# compile every test file alone, so that each is also seen to include what it uses.
if(FYX_SANITIZE)
  set(fyx_unity_default 0)
else()
  set(fyx_unity_default 16)
endif()
set(FYX_TEST_UNITY_BATCH ${fyx_unity_default} CACHE STRING
    "Test files per unity batch of a test program; 0 compiles each alone")

# Test programs spend their time in the libraries, which keep the build's optimisation;
# their own code compiles in three quarters of the time at -O1. Sanitizer builds keep
# the build's level throughout.
if(FYX_SANITIZE)
  set(fyx_test_optimisation "")
else()
  set(fyx_test_optimisation "-O1")
endif()
set(FYX_TEST_OPTIMISATION "${fyx_test_optimisation}" CACHE STRING
    "Optimisation flag of the test programs' own code; empty keeps the build type's")

# fyx_library(<name> [DEPENDS <targets>...] [PACKAGES <imported targets>...]
#             [FOLDERS <folders>...])
# A static library of every .cpp under the calling folder; headers are included as
# "<library>/<Header>.h" from src/. FOLDERS, lowest first, is the library's inner order,
# which only cmake/CheckLayers.cmake reads.
function(fyx_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PACKAGES;FOLDERS" ${ARGN})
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
  target_precompile_headers(${name} PRIVATE ${FYX_STD_PCH})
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
  target_precompile_headers(${target} PRIVATE ${FYX_TEST_PCH})
  fyx_test_program_options(${target})
endfunction()

# What every test program shares: the project's options, unity batches, and the warnings
# the precompiled headers bring; then its tests are registered with CTest.
function(fyx_test_program_options target)
  fyx_target_options(${target})
  if(FYX_TEST_OPTIMISATION)
    target_compile_options(${target} PRIVATE ${FYX_TEST_OPTIMISATION})
  endif()
  if(FYX_TEST_UNITY_BATCH GREATER 0)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                          UNITY_BUILD_BATCH_SIZE ${FYX_TEST_UNITY_BATCH})
    # A batch includes its test files, and g++ then takes a fixture of a file's unnamed
    # namespace for one of a header's: the batch is one unit, so nothing is shared wrongly.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
  # g++ 12 forgets that a precompiled header's contents are system headers, and so reports
  # its known std::string false positives of these warnings in the tests that inline them.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE
      -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict)
    # Under the sanitizers, and at the tests' own optimisation level, the same happens with
    # -Wmaybe-uninitialized (<regex>, and a std::optional's payload).
    if(FYX_SANITIZE OR FYX_TEST_OPTIMISATION)
      target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
    endif()
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60)
endfunction()
