# Shared build settings and the two helpers every folder uses.

add_library(ov_options INTERFACE)
target_compile_options(ov_options INTERFACE -Wall -Wextra -Werror)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # g++ 12 reports false positives on coroutine frames, std::variant and string concatenation
  # (-Wrestrict, GCC bug 105329) in optimised builds.
  target_compile_options(ov_options INTERFACE -Wno-maybe-uninitialized -Wno-restrict)
endif()
if(OSTREVAN_SANITIZE)
  target_compile_options(ov_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                              -fno-sanitize-recover=undefined)
  target_link_options(ov_options INTERFACE -fsanitize=address,undefined)
endif()

# ov_library(NAME SOURCES ... DEPS ... [PRIVATE_DEPS ...])
function(ov_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ov_options ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
endfunction()

# ov_test(NAME SOURCES ... DEPS ...): one GoogleTest binary beside the code it tests.
function(ov_test name)
  if(NOT OSTREVAN_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ov_options ${A_DEPS} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()

# ov_fuzz(NAME SOURCES ... DEPS ... [INSTRUMENT ...]): a libFuzzer program, built only with OSTREVAN_FUZZ
# (clang) into <build>/fuzz/NAME, which scripts/test runs on its committed seeds; the INSTRUMENT
# libraries are compiled with coverage feedback for it.
function(ov_fuzz name)
  if(NOT OSTREVAN_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;INSTRUMENT" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ov_options ${A_DEPS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  foreach(library IN LISTS A_INSTRUMENT)
    target_compile_options(${library} PRIVATE -fsanitize=fuzzer-no-link)
  endforeach()
endfunction()
