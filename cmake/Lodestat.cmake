# lodestat_test(name SOURCES a.cpp ... LIBS lib ... [LABELS l ...] [COUNTS])
# One GoogleTest binary, run by CTest. Label "threads" puts it in the
# ThreadSanitizer pass, "e2e" marks tests that need an X display. COUNTS
# marks a test that runs the monitor's counting loops (see lodestat_counts).
# The sanitizer passes build only what they run: "unit_tests" is every test
# off the X display, "threaded_tests" those labelled "threads".
function(lodestat_test name)
  cmake_parse_arguments(T "COUNTS" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  # Tests may reach the platform modules' test hooks as "dos/testing.h" and the like.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/platform)
  if(COMMAND lodestat_fsprobe_beside)
    lodestat_fsprobe_beside(${name})
  endif()
  # A test on the X display gets a server of its own, so such tests run side by side.
  if("e2e" IN_LIST T_LABELS)
    add_test(NAME ${name} COMMAND bash ${PROJECT_SOURCE_DIR}/tests/with_display.sh $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "LODESTAT_DRIVER=headless;XDG_CACHE_HOME=${PROJECT_BINARY_DIR}/test-cache;LODESTAT_SOURCE_DIR=${PROJECT_SOURCE_DIR};LODESTAT_BINARY_DIR=${PROJECT_BINARY_DIR}"
    TIMEOUT 300)
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
  if(NOT "e2e" IN_LIST T_LABELS)
    add_dependencies(unit_tests ${name})
  endif()
  if("threads" IN_LIST T_LABELS)
    add_dependencies(threaded_tests ${name})
  endif()
  if(T_COUNTS)
    lodestat_counts(${name})
  endif()
endfunction()

# lodestat_counts(test ...): the tests measure the load with the monitor's
# counting loops, which spin in the idle class on every processor they may
# use. Any other set of loops at the same time shares the idle time and the
# measurement reads a false load, so these tests take one lock between them
# and run alone (RUN_SERIAL): the end-to-end tests that only start the
# monitor run side by side, each with counting loops of its own.
function(lodestat_counts)
  set_property(TEST ${ARGN} APPEND PROPERTY RESOURCE_LOCK processor_counting)
  set_tests_properties(${ARGN} PROPERTIES RUN_SERIAL TRUE)
  set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT E2E_ALONE=1)
endfunction()

# Adds the subdirectory when it has a CMakeLists.txt yet.
function(lodestat_optional_subdirectory dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endfunction()

# lodestat_order_startup(target): the functions a start runs
# (cmake/startup-order.txt, written by scripts/startup-order.sh) placed
# together at the head of the program's code. The code's pages are mapped
# as they are first run, a large block of the file at a time, and the start's
# code spread over all of them maps nearly the whole program; together, it
# maps the blocks it fills. Needs lld's ordering; another linker links the
# program unordered.
function(lodestat_order_startup target)
  set(order ${PROJECT_SOURCE_DIR}/cmake/startup-order.txt)
  set(flags -fuse-ld=lld -Wl,--symbol-ordering-file=${order} -Wl,--no-warn-symbol-ordering)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "${flags}" LODESTAT_LINKER_ORDERS)
  if(LODESTAT_LINKER_ORDERS)
    target_link_options(${target} PRIVATE ${flags})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${order})
  else()
    message(STATUS "lld not found: the program's start-up code is not placed together")
  endif()
endfunction()
