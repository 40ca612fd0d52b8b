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

# vp_add_folder_library(<name> [SHARED] [EXCLUDE glob...] LIBS ...)
# A library of every .cpp file in the current source folder (new files join on the next
# configure), with its public link dependencies.
function(vp_add_folder_library name)
  cmake_parse_arguments(L "SHARED" "" "EXCLUDE;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(pattern IN LISTS L_EXCLUDE)
    file(GLOB excluded CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${pattern})
    if(excluded)
      list(REMOVE_ITEM sources ${excluded})
    endif()
  endforeach()
  if(L_SHARED)
    add_library(${name} SHARED ${sources})
  elseif(sources)
    add_library(${name} STATIC ${sources})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${L_LIBS})
    return()
  endif()
  target_link_libraries(${name} PUBLIC ${L_LIBS})
endfunction()
