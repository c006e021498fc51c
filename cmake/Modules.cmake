# qv_module(<target> <folder> [FOLDERS <more folders...>] [LABELS <function>] DEPS <libs...>)
# Builds every .cpp directly in <folder> (and in the FOLDERS, for subsystems
# whose classes call each other both ways) into a static library named <target>.
# A folder without sources yet becomes an interface library, so the dependency
# chain is complete from the start and later issues only add files. LABELS names
# the library's function that registers its texts and constants.
set(QV_MODULES "" CACHE INTERNAL "")

function(qv_module target folder)
  cmake_parse_arguments(ARG "" "LABELS" "DEPS;FOLDERS" ${ARGN})
  set(sources "")
  foreach(dir ${folder} ${ARG_FOLDERS})
    file(GLOB dir_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.c)
    list(APPEND sources ${dir_sources})
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
  # Folders are joined with commas in the module table.
  string(REPLACE ";" "," folders "${folder};${ARG_FOLDERS}")
  string(REGEX REPLACE ",$" "" folders "${folders}")
  set(QV_MODULES ${QV_MODULES} "${target}|${folders}" CACHE INTERNAL "")
  set_property(GLOBAL PROPERTY QV_MODULE_DEPS_${target} ${ARG_DEPS})
  set_property(GLOBAL PROPERTY QV_MODULE_LABELS_${target} ${ARG_LABELS})
endfunction()

# The project libraries <target> uses, itself included, directly or not, into out_var.
function(qv_module_closure target out_var)
  set(closure "")
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending lib)
    if(lib IN_LIST closure)
      continue()
    endif()
    list(APPEND closure ${lib})
    get_property(deps GLOBAL PROPERTY QV_MODULE_DEPS_${lib})
    list(APPEND pending ${deps})
  endwhile()
  set(${out_var} ${closure} PARENT_SCOPE)
endfunction()

# Writes <path>, defining RegisterTestProgramLabels(): the label registration
# functions of <target> and every library below it, lower libraries first, as
# the game's start-up calls them.
function(qv_write_test_labels target path)
  qv_module_closure(${target} closure)
  set(declarations "")
  set(calls "")
  foreach(entry ${QV_MODULES})
    string(REPLACE "|" ";" parts ${entry})
    list(GET parts 0 lib)
    get_property(function GLOBAL PROPERTY QV_MODULE_LABELS_${lib})
    if(function AND lib IN_LIST closure)
      string(APPEND declarations "void ${function}();\n")
      string(APPEND calls "    ${function}();\n")
    endif()
  endforeach()
  file(CONFIGURE OUTPUT ${path} CONTENT
"// Written by CMake (qv_write_test_labels) for the test program of ${target}.
${declarations}
void RegisterTestProgramLabels()
{
${calls}}
" @ONLY)
endfunction()

# Writes the library table that tools/check_includes.py holds every include to:
# one line per library, "<target> <folder>[,<folder>...] <project libraries it uses directly>".
# External packages (SDL2, ENet, ...) are left out.
function(qv_write_layer_table path)
  set(targets "")
  foreach(entry ${QV_MODULES})
    string(REPLACE "|" ";" parts ${entry})
    list(GET parts 0 target)
    list(APPEND targets ${target})
  endforeach()
  set(text "# Written by CMake (qv_write_layer_table): target folder direct-dependencies\n")
  foreach(entry ${QV_MODULES})
    string(REPLACE "|" ";" parts ${entry})
    list(GET parts 0 target)
    list(GET parts 1 folder)
    get_property(deps GLOBAL PROPERTY QV_MODULE_DEPS_${target})
    set(line "${target} ${folder}")
    foreach(dep ${deps})
      if(dep IN_LIST targets)
        string(APPEND line " ${dep}")
      endif()
    endforeach()
    string(APPEND text "${line}\n")
  endforeach()
  file(WRITE ${path} "${text}")
endfunction()

# One GoogleTest executable per library folder, from tests/<folder>/*.cpp; the
# first folder's is test_<target>, a further folder's test_<target>_<last part>.
# Tests run with the test source folder's data available through QV_SOURCE_DIR.
# The thread-sanitized build (QV_SANITIZE=thread) makes only those of the
# libraries in QV_THREAD_TEST_MODULES, all of them under the target qv_thread_tests.
function(qv_add_module_tests)
  set(thread_only OFF)
  if(QV_SANITIZE STREQUAL "thread")
    set(thread_only ON)
    add_custom_target(qv_thread_tests)
  endif()
  foreach(entry ${QV_MODULES})
    string(REPLACE "|" ";" parts ${entry})
    list(GET parts 0 target)
    if(thread_only AND NOT target IN_LIST QV_THREAD_TEST_MODULES)
      continue()
    endif()
    list(GET parts 1 folders)
    string(REPLACE "," ";" folders "${folders}")
    list(GET folders 0 first_folder)
    foreach(folder ${folders})
    file(GLOB test_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
    if(test_sources)
      set(test_target test_${target})
      if(NOT folder STREQUAL first_folder)
        get_filename_component(leaf ${folder} NAME)
        set(test_target test_${target}_${leaf})
      endif()
      set(labels_source ${CMAKE_BINARY_DIR}/tests/${test_target}_labels.cpp)
      qv_write_test_labels(${target} ${labels_source})
      add_executable(${test_target} ${test_sources} ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp ${labels_source})
      target_link_libraries(${test_target} PRIVATE ${target} GTest::gtest GTest::gmock)
      target_include_directories(${test_target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
      target_compile_definitions(${test_target} PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QV_BINARY_DIR="${CMAKE_BINARY_DIR}")
      if(target IN_LIST QV_GL_MODULES)
        target_compile_definitions(${test_target} PRIVATE QV_TEST_NO_LEAK_CHECK=1)
      endif()
      set_target_properties(${test_target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
      # Every test runs in a process of its own: a position-dependent program
      # starts without relocating its hundreds of thousands of pointers, most
      # of a sanitized test program's start-up.
      target_link_options(${test_target} PRIVATE -no-pie)
      # The test sources themselves do little work (the libraries they test
      # keep the build's optimisation) and are mostly the test framework's
      # headers and macros: unoptimised and compiled in batches, they take a
      # quarter of the time.
      if(QV_TEST_OPT)
        target_compile_options(${test_target} PRIVATE ${QV_TEST_OPT})
      endif()
      if(QV_TEST_UNITY)
        set_target_properties(${test_target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QV_TEST_UNITY})
        # A test source's fixtures live in its unnamed namespace; in a batch
        # the source counts as a header and each fixture would be reported.
        target_compile_options(${test_target} PRIVATE -Wno-subobject-linkage)
      endif()
      if(thread_only)
        add_dependencies(qv_thread_tests ${test_target})
      endif()
      # A library may label its tests (global property QV_TEST_LABELS_<target>).
      get_property(test_labels GLOBAL PROPERTY QV_TEST_LABELS_${target})
      if(test_labels)
        gtest_discover_tests(${test_target}
          WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
          DISCOVERY_MODE PRE_TEST
          PROPERTIES LABELS "${test_labels}")
      else()
        gtest_discover_tests(${test_target}
          WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
          DISCOVERY_MODE PRE_TEST)
      endif()
      # A library may also have its whole program run once in one process, in
      # shuffled order (global property QV_TEST_ONE_PROCESS_<target>): state
      # one test's game leaves behind then reaches the next test, as it would a
      # player's next game. The plain build runs it (the sanitized programs are
      # too slow to run whole within the time-out), with a fixed seed so a
      # failure comes back in the same order; --gtest_random_seed=0 by hand
      # tries a new order.
      get_property(one_process GLOBAL PROPERTY QV_TEST_ONE_PROCESS_${target})
      if(one_process AND folder STREQUAL first_folder AND NOT QV_SANITIZE)
        add_test(NAME ${test_target}.OneProcessShuffled
          COMMAND ${test_target} --gtest_shuffle --gtest_random_seed=1 --gtest_filter=-EncounterProof.*:ScriptedProof.*
          WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
        # The networked games of a program like test_game_app take minutes
        # together in one process. The encounter and scripted proofs stay their own tests:
        # each starts a second process and waits its turn on the machine.
        set_tests_properties(${test_target}.OneProcessShuffled PROPERTIES TIMEOUT 1500)
      endif()
    endif()
    endforeach()
  endforeach()
endfunction()

# The libraries named in a source's "// links: a b" first line (engine_core
# when absent), into out_var.
function(qv_linked_libraries src out_var)
  file(STRINGS ${src} first_line LIMIT_COUNT 1)
  set(libs engine_core)
  if(first_line MATCHES "^// links: (.*)$")
    string(REPLACE " " ";" libs "${CMAKE_MATCH_1}")
  endif()
  set(${out_var} ${libs} PARENT_SCOPE)
endfunction()

# bench/<name>.cpp becomes bench_<name>, linked with every engine and game library
# it names in a "// links: a b" first line (engine_core when absent), and with
# the game's allocator when it links game_app.
function(qv_add_benchmarks)
  file(GLOB bench_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*.cpp)
  foreach(src ${bench_sources})
    get_filename_component(name ${src} NAME_WE)
    qv_linked_libraries(${src} libs)
    add_executable(bench_${name} ${src})
    target_link_libraries(bench_${name} PRIVATE ${libs} benchmark::benchmark)
    # A benchmark of the game's code runs with the game's allocator.
    if("game_app" IN_LIST libs)
      target_link_libraries(bench_${name} PRIVATE QvAllocator)
    endif()
    set_target_properties(bench_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  endforeach()
endfunction()

# fuzz/<name>.cpp defines LLVMFuzzerTestOneInput and becomes fuzz_<name> when the
# tree is configured with QV_FUZZ=ON and clang (-fsanitize=fuzzer,address,undefined).
# Its first line "// links: a b" names the libraries it needs.
function(qv_add_fuzzers)
  file(GLOB fuzz_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fuzz/*.cpp)
  foreach(src ${fuzz_sources})
    get_filename_component(name ${src} NAME_WE)
    qv_linked_libraries(${src} libs)
    add_executable(fuzz_${name} ${src})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${name} PRIVATE ${libs})
    set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  endforeach()
endfunction()
