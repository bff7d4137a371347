# game_include_root(VAR)
#   Includes are spelled from the repository's top ("gui/window/Window.h").
#   Each library gets an include folder of its own in the build tree that
#   holds only a link to its own source folder, so a library sees its own
#   headers and, through what it links, those of the libraries below it.
function(game_include_root var)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" key ${rel})
  set(root ${CMAKE_BINARY_DIR}/include/${key})
  get_filename_component(parent ${root}/${rel} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${rel})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${rel} SYMBOLIC)
  endif()
  set(${var} ${root} PARENT_SCOPE)
endfunction()

# game_library(NAME [DEPS ...])
#   One static library per subsystem folder: every .cpp below the folder is a
#   source; its headers are included by their path from the repository's top.
function(game_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  # The program entry is built into the executable, not the library.
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  game_include_root(root)
  if(srcs)
    add_library(${name} STATIC ${srcs} ${hdrs})
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# Environment every test runs in: headless SDL, a private user folder and a
# folder for the pictures tests draw.
set(GAME_TEST_OUTPUT_DIR ${CMAKE_BINARY_DIR}/test-output)
set(GAME_TEST_ENV
    SDL_VIDEODRIVER=dummy
    SDL_AUDIODRIVER=dummy
    SDL_RENDER_DRIVER=software
    XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-home
    GAME_TEST_OUTPUT_DIR=${GAME_TEST_OUTPUT_DIR}
    GAME_SOURCE_DIR=${CMAKE_SOURCE_DIR}
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1
    LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1)

# game_tests(SUBSYSTEM [DEPS ...])
#   tests/<subsystem>/*.cpp become one GoogleTest program whose tests are
#   registered with CTest under the subsystem's label.
function(game_tests sub)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # tests/<sub>/programs/ holds small programs the tests start, each with
  # its own main.
  list(FILTER srcs EXCLUDE REGEX "/programs/")
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${sub} ${srcs})
  target_link_libraries(test_${sub} PRIVATE ${ARG_DEPS} testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  # The environment goes in through "cmake -E env": the PROPERTIES of
  # gtest_discover_tests would keep only the first entry of a list.
  set_target_properties(test_${sub} PROPERTIES
    CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${GAME_TEST_ENV}")
  gtest_discover_tests(test_${sub}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 300
    PROPERTIES LABELS ${sub} TIMEOUT 900)
endfunction()

# game_fuzz(NAME SUBSYSTEM SOURCE [DEPS ...])
#   A fuzz target defines LLVMFuzzerTestOneInput. Its seed corpus in
#   fuzz/corpus/<NAME>/ is replayed as an ordinary test with any compiler;
#   with clang a libFuzzer program fuzz_<NAME> is built as well.
function(game_fuzz name sub source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(replay_${name} ${source} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
  target_link_libraries(replay_${name} PRIVATE ${ARG_DEPS})
  target_include_directories(replay_${name} PRIVATE ${CMAKE_BINARY_DIR}/include/fuzz)
  add_test(NAME fuzz_replay.${name}
           COMMAND replay_${name} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  set_tests_properties(fuzz_replay.${name} PROPERTIES
    LABELS "${sub};fuzz" ENVIRONMENT "${GAME_TEST_ENV}" TIMEOUT 900)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_executable(fuzz_${name} ${source})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
    target_include_directories(fuzz_${name} PRIVATE ${CMAKE_BINARY_DIR}/include/fuzz)
  endif()
endfunction()

# game_bench(NAME SOURCE [DEPS ...]) - a Google Benchmark program, built only.
function(game_bench name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(bench_${name} ${source})
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()
