# Install step: registers the conversion components and the two format modules in the hives of
# the installed program (<prefix>/lib/vellumport/hives), with the installed regsvr, which finds
# those hives beside itself. A staged install (DESTDIR) would register the staging paths, so
# there the packager's post-install step runs the same commands on the target system.
set(root "${CMAKE_INSTALL_PREFIX}/${VP_INSTALL_ROOT}")
set(modules QELOfficeComponents Bookleaf Flowsheet)
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  message(STATUS "Staged install: after installing, register the modules with")
  foreach(module IN LISTS modules)
    message(STATUS "  ${root}/bin/regsvr -s ${root}/lib/${module}.so")
  endforeach()
  return()
endif()
foreach(module IN LISTS modules)
  # VELLUMPORT_HIVES (set by `make`) would move the registration into the build's hives.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=VELLUMPORT_HIVES
                          "${root}/bin/regsvr" -s "${root}/lib/${module}.so"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${module} could not be registered (regsvr ended with ${status}).")
  endif()
  message(STATUS "Registered: ${root}/lib/${module}.so")
endforeach()
# The hives made here (and their lock files) go with an uninstall, as the installed files do.
file(GLOB hives "${root}/hives/*")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES ${hives})
