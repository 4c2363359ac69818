# The folder, below the test server's, of the databases the tests of a ctest
# run share: one a build (tests/CMakeLists.txt empties it around a run).
string(MD5 build_key "${CMAKE_BINARY_DIR}")
set(MERKAN_TEST_PREPARED prepared_${build_key})

# merkan_test_pch(<target> [OWN])
# Test targets share the test support's precompiled header; OWN builds one of
# the target's own (targets on Qt Widgets, since Qt's test headers read the
# widgets switch). Qt's test library defines each target's build and source
# folder for QFINDTESTDATA, which no test uses; undefined, they leave one
# header valid for every test target.
function(merkan_test_pch target)
  cmake_parse_arguments(H "OWN" "" "" ${ARGN})
  target_compile_options(${target} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
  if(H_OWN OR target STREQUAL merkan_testsupport)
    target_precompile_headers(${target} PRIVATE ${MERKAN_TEST_PCH_HEADERS})
  else()
    target_precompile_headers(${target} REUSE_FROM merkan_testsupport)
  endif()
endfunction()

# merkan_test_program(<program> [WIDGETS] LIBS <targets...> [SOURCES <shared files...>])
# A program for the test classes of one folder (each ends in MERKAN_TEST_MAIN
# or MERKAN_TEST_GUILESS_MAIN), built and linked once. WIDGETS: its tests
# use Qt Widgets.
function(merkan_test_program program)
  cmake_parse_arguments(P "WIDGETS" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${program} ${P_SOURCES})
  target_link_libraries(${program} PRIVATE merkan_testmain Qt6::Test merkan_testsupport ${P_LIBS})
  if(P_WIDGETS)
    target_link_libraries(${program} PRIVATE Qt6::Widgets)
    merkan_test_pch(${program} OWN)
  else()
    merkan_test_pch(${program})
  endif()
endfunction()

# merkan_add_test(<name> [PROGRAM <program>] [WIDGETS] SOURCES <files...> LIBS <targets...> LABELS <unit|db|gui|net...>)
# Registers the test <name> with ctest under its labels. With PROGRAM its
# sources join that test program, which runs it as "<program> <name>";
# without, it is a program of its own (a main of its own or its own link;
# WIDGETS: it links Qt Widgets).
function(merkan_add_test name)
  cmake_parse_arguments(T "WIDGETS" "PROGRAM" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_LABELS)
    message(FATAL_ERROR "merkan_add_test(${name}): give at least one label")
  endif()
  if(T_PROGRAM)
    target_sources(${T_PROGRAM} PRIVATE ${T_SOURCES})
    target_link_libraries(${T_PROGRAM} PRIVATE ${T_LIBS})
    add_test(NAME ${name} COMMAND ${T_PROGRAM} ${name})
  else()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test merkan_testsupport ${T_LIBS})
    if(T_WIDGETS)
      target_link_libraries(${name} PRIVATE Qt6::Widgets)
      merkan_test_pch(${name} OWN)
    else()
      merkan_test_pch(${name})
    endif()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  # The test library's limit of a function only stops a hung test: three times
  # its five minutes, so that a loaded machine's slow step does not.
  set_tests_properties(${name} PROPERTIES
    LABELS "${T_LABELS}"
    FIXTURES_REQUIRED prepared_databases
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false;QTEST_FUNCTION_TIMEOUT=900000;MERKAN_TEST_PREPARED=${MERKAN_TEST_PREPARED}")
endfunction()

# merkan_long_tests(<tests...> [FUNCTION_MINUTES <minutes>] [COST <cost>])
# Tests whose steps wait on whole work: the real program started, a package
# built, an installation or a working year's ERP database made. A loaded
# machine makes such a step many times slower than a quiet one, so a function
# may take FUNCTION_MINUTES (default 30), and the test's own limit is above
# any CI run: the function limit is what stops a hung one. Without times of an
# earlier run ctest starts these first, the highest COST (default 100) first,
# so that the short ones fill the cores at the end of a run.
function(merkan_long_tests)
  cmake_parse_arguments(L "" "FUNCTION_MINUTES;COST" "" ${ARGN})
  if(NOT L_FUNCTION_MINUTES)
    set(L_FUNCTION_MINUTES 30)
  endif()
  if(NOT L_COST)
    set(L_COST 100)
  endif()
  math(EXPR milliseconds "${L_FUNCTION_MINUTES} * 60000")
  set_property(TEST ${L_UNPARSED_ARGUMENTS} APPEND PROPERTY ENVIRONMENT QTEST_FUNCTION_TIMEOUT=${milliseconds})
  set_property(TEST ${L_UNPARSED_ARGUMENTS} PROPERTY TIMEOUT 10800)
  set_property(TEST ${L_UNPARSED_ARGUMENTS} PROPERTY COST ${L_COST})
endfunction()

# merkan_add_bench(<name> SOURCES <files...> LIBS <targets...>)
function(merkan_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS})
endfunction()
