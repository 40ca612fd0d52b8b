# vp_add_com_module(<name> SOURCES ... LIBS ...)
# An in-process server: a shared library loaded by class identifier, exporting only the four
# entry points, with every symbol resolved at link time.
function(vp_add_com_module name)
  cmake_parse_arguments(M "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${M_SOURCES})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${name} PRIVATE -Wl,-z,defs)
  target_link_libraries(${name} PRIVATE ${M_LIBS})
endfunction()
