# vp_add_gtest(<name> [LABEL unit|gui|external] [TIMEOUT s] SOURCES ... LIBS ... [ENV k=v ...])
# One GoogleTest executable, run by CTest in scratch folders of its own (see run-test).
function(vp_add_gtest name)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest GTest::gtest_main Threads::Threads)
  add_test(NAME ${name}
           COMMAND ${CMAKE_SOURCE_DIR}/cmake/run-test ${CMAKE_BINARY_DIR}/test-scratch/${name}
                   $<TARGET_FILE:${name}>)
  if(T_LABEL STREQUAL "unit")
    set_property(GLOBAL APPEND PROPERTY VP_UNIT_TEST_TARGETS ${name})
  endif()
  set_tests_properties(${name} PROPERTIES
    LABELS ${T_LABEL}
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "VP_BINARY_DIR=${CMAKE_BINARY_DIR};VP_SOURCE_DIR=${CMAKE_SOURCE_DIR};VELLUMPORT_OFFICE_WARM=0;${T_ENV}")
endfunction()

# vp_add_unit_tests_target(): `vp_unit_tests` builds the unit-test executables and what they
# load, no more (the sanitizer build needs nothing else). Called once every test is declared.
function(vp_add_unit_tests_target)
  get_property(targets GLOBAL PROPERTY VP_UNIT_TEST_TARGETS)
  add_custom_target(vp_unit_tests)
  if(targets)
    add_dependencies(vp_unit_tests ${targets})
  endif()
endfunction()
