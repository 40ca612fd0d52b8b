# vp_add_gtest(<name> [LABEL unit|gui|external] [TIMEOUT s] SOURCES ... LIBS ... [ENV k=v ...])
# One GoogleTest executable, run by CTest in scratch folders of its own (see run-test).
#
# Most of a test file's compile time is GoogleTest's and Qt's headers: every test program reuses
# one precompiled header of them (vp_test_pch), and a shared main (a *TestMain.cpp among the
# sources) is compiled once for all the programs that name it.
function(vp_add_gtest name)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(sources)
  set(mains)
  foreach(source IN LISTS T_SOURCES)
    if(source MATCHES "TestMain\\.cpp$")
      list(APPEND mains ${source})
    else()
      list(APPEND sources ${source})
    endif()
  endforeach()
  add_executable(${name} ${sources})
  foreach(main IN LISTS mains)
    vp_test_main_library(main_library ${main} ${T_LIBS})
    target_link_libraries(${name} PRIVATE ${main_library})
  endforeach()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest GTest::gtest_main Threads::Threads)
  vp_test_code_flags(${name})
  vp_use_test_pch(${name})
  get_property(scheduled DIRECTORY PROPERTY VP_TESTS_SCHEDULED)
  if(NOT scheduled)
    set_property(DIRECTORY PROPERTY VP_TESTS_SCHEDULED ON)
    cmake_language(DEFER CALL vp_schedule_tests)
  endif()
  add_test(NAME ${name}
           COMMAND ${CMAKE_SOURCE_DIR}/cmake/run-test ${CMAKE_BINARY_DIR}/test-scratch/${name}
                   $<TARGET_FILE:${name}>)
  if(T_LABEL STREQUAL "unit")
    set_property(GLOBAL APPEND PROPERTY VP_UNIT_TEST_TARGETS ${name})
  elseif(T_LABEL STREQUAL "gui")
    set_property(GLOBAL APPEND PROPERTY VP_GUI_TEST_TARGETS ${name})
  endif()
  set_tests_properties(${name} PROPERTIES
    LABELS ${T_LABEL}
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "VP_BINARY_DIR=${CMAKE_BINARY_DIR};VP_SOURCE_DIR=${CMAKE_SOURCE_DIR};VELLUMPORT_OFFICE_WARM=0;${T_ENV}")
endfunction()

# vp_test_code_flags(<target>): a test program's own code is checks, not work: it compiles for
# debugging (-Og, a quarter quicker to compile than -O2) where the build optimises, with line
# tables and function names only (-g1: a failure's file, line and stack, a third quicker to compile
# than -g and a smaller precompiled header), and links with gold, which links these large programs
# in half the time. The libraries under test keep the build's optimisation and debug information.
function(vp_test_code_flags target)
  if(NOT VP_SANITIZE AND CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release|MinSizeRel)$")
    target_compile_options(${target} PRIVATE -Og)
  endif()
  if(NOT VP_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    target_compile_options(${target} PRIVATE -g1)
  endif()
  # Under the sanitizers the code under test is checked by both; the test program's own code by
  # AddressSanitizer alone, since the undefined-behaviour checks of its many assertions make it
  # half as slow again to compile.
  if(VP_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_link_options(${target} PRIVATE -fuse-ld=gold)
  endif()
endfunction()

# vp_test_main_library(<out-var> <main.cpp> <libs...>): the object library of a shared test main,
# made by the first program that names the file.
function(vp_test_main_library out main)
  get_filename_component(path ${main} ABSOLUTE)
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${path})
  string(MAKE_C_IDENTIFIER "vp_main_${relative}" library)
  if(NOT TARGET ${library})
    add_library(${library} OBJECT ${path})
    target_link_libraries(${library} PRIVATE ${ARGN} GTest::gtest)
  endif()
  set(${out} ${library} PARENT_SCOPE)
endfunction()

# vp_add_unit_tests_target(): `vp_unit_tests` builds the unit-test executables and what they
# load, no more (what `make check` and the sanitizer build need), and `vp_gui_tests` the widget
# tests. Called once every test is declared.
function(vp_add_unit_tests_target)
  foreach(label unit gui)
    string(TOUPPER ${label} upper)
    get_property(targets GLOBAL PROPERTY VP_${upper}_TEST_TARGETS)
    add_custom_target(vp_${label}_tests)
    if(targets)
      add_dependencies(vp_${label}_tests ${targets})
    endif()
  endforeach()
endfunction()

# vp_add_benches_target(<folder> <program>...): `benches` builds the benchmarks of <folder> (added
# EXCLUDE_FROM_ALL) and the programs for looking at the engine by hand, which leave the default
# build; they share the libraries' precompiled header.
function(vp_add_benches_target folder)
  get_property(programs DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  list(APPEND programs ${ARGN})
  add_custom_target(benches)
  foreach(program IN LISTS programs)
    get_target_property(type ${program} TYPE)
    if(type STREQUAL "EXECUTABLE")
      set_target_properties(${program} PROPERTIES EXCLUDE_FROM_ALL ON)
      vp_use_library_pch(${program})
      add_dependencies(benches ${program})
    endif()
  endforeach()
endfunction()

# vp_schedule_tests(): CTest starts the most costly tests first, so that the programs that drive
# LibreOffice or a whole window (labels external and e2e) run beside the many short ones instead
# of after them. Called at the end of each folder with tests (vp_add_gtest defers it), where it
# sees every test of the folder; a run's measured times replace these figures in the next run.
function(vp_schedule_tests)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} LABELS labels)
    if("external" IN_LIST labels)
      set(cost 60)
    elseif("e2e" IN_LIST labels)
      set(cost 30)
    elseif("gui" IN_LIST labels)
      set(cost 3)
    else()
      set(cost 1)
    endif()
    set_tests_properties(${test} PROPERTIES COST ${cost})
  endforeach()
endfunction()

# vp_add_e2e(<program> SOURCES ... LIBS ... [TEST <name> SHOTS <folder>] [TIMEOUT s]): a program
# that drives the whole application with the build's components registered; with TEST, a test
# that runs it on a virtual desktop (vp_add_xvfb_test) as "<program> <binary dir> <binary dir>/screenshots/<folder>".
function(vp_add_e2e program)
  cmake_parse_arguments(T "" "TEST;SHOTS;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${program} ${T_SOURCES})
  target_link_libraries(${program} PRIVATE ${T_LIBS})
  vp_add_version_info(${program})
  add_dependencies(${program} QELOfficeComponents regsvr)
  if(T_TEST)
    if(NOT T_TIMEOUT)
      set(T_TIMEOUT 300)
    endif()
    vp_add_xvfb_test(${T_TEST} TIMEOUT ${T_TIMEOUT}
      COMMAND $<TARGET_FILE:${program}> ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/screenshots/${T_SHOTS})
  endif()
endfunction()

# vp_add_xvfb_test(<name> TIMEOUT s [FOLDERS ...] [ENV k=v ...] COMMAND program args...): a test
# (label e2e) that runs the program on a virtual desktop of its own (scripts/xvfb-desktop: an X
# server with a window manager, as a user's desktop), with a home of its own in the test's
# scratch folder holding the given folders (Documents unless named).
function(vp_add_xvfb_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "FOLDERS;ENV;COMMAND" ${ARGN})
  if(NOT T_FOLDERS)
    set(T_FOLDERS Documents)
  endif()
  set(folders)
  foreach(folder IN LISTS T_FOLDERS)
    string(APPEND folders " \"$HOME/${folder}\"")
  endforeach()
  # The program and its arguments reach the shell as $0, $1...
  list(LENGTH T_COMMAND count)
  math(EXPR last "${count} - 1")
  set(words)
  foreach(i RANGE ${last})
    list(APPEND words "\"$${i}\"")
  endforeach()
  list(JOIN words " " words)
  add_test(NAME ${name}
    COMMAND ${CMAKE_SOURCE_DIR}/cmake/run-test ${CMAKE_BINARY_DIR}/test-scratch/${name}
            sh -c "export HOME=\"$TMPDIR/home\" && mkdir -p${folders} && exec \"${CMAKE_SOURCE_DIR}/scripts/xvfb-desktop\" ${words}"
            ${T_COMMAND})
  set(environment QT_QPA_PLATFORM=xcb ${T_ENV})
  set_tests_properties(${name} PROPERTIES LABELS e2e TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${environment}")
endfunction()
