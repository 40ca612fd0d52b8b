# `make install PREFIX=<p>` (or `cmake --install <build> --prefix <p>`): the program in a folder of its own, laid out as the
# build folder is (so that it finds its modules, tools, help and hives the same way), and what the
# desktop needs to offer it:
#
#   <p>/lib/vellumport/bin/    Vellumport, its tools, the credits, the help, the language file
#   <p>/lib/vellumport/lib/    the shared libraries, the three modules, the LibreOffice worker
#   <p>/lib/vellumport/hives/  the installation's registry hives (the modules registered at install)
#   <p>/bin/vellumport         the command (a link to the program)
#   <p>/share/applications/vellumport.desktop, <p>/share/icons/hicolor/<n>x<n>/apps/vellumport.png
#
# The skin is carried inside the program.
include(GNUInstallDirs)

set(VP_INSTALL_ROOT lib/vellumport)
set(VP_INSTALL_BIN ${VP_INSTALL_ROOT}/bin)
set(VP_INSTALL_LIB ${VP_INSTALL_ROOT}/lib)
set(VP_ICON_SIZES 48 128 256)

# The icon, drawn at build time in the sizes the desktop picks from.
add_executable(vp-program-icon ${CMAKE_SOURCE_DIR}/app/desktop/ProgramIcon.cpp)
target_link_libraries(vp-program-icon PRIVATE Qt6::Gui)
set(icon_outputs)
set(icon_arguments)
foreach(size IN LISTS VP_ICON_SIZES)
  set(icon ${CMAKE_BINARY_DIR}/share/icons/hicolor/${size}x${size}/apps/vellumport.png)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/share/icons/hicolor/${size}x${size}/apps)
  list(APPEND icon_outputs ${icon})
  list(APPEND icon_arguments ${size} ${icon})
endforeach()
add_custom_command(OUTPUT ${icon_outputs}
  COMMAND vp-program-icon ${icon_arguments}
  DEPENDS vp-program-icon
  COMMENT "Drawing the program's icon")
add_custom_target(vp_program_icon ALL DEPENDS ${icon_outputs})

# Installed programs find the shared libraries in ../lib, the modules theirs beside them.
set_target_properties(Vellumport Faultcourier vp-crashwriter regsvr PROPERTIES INSTALL_RPATH "$ORIGIN/../lib")
set_target_properties(vp_registry vp_process vpcom vp_zip QELOfficeComponents Bookleaf Flowsheet PROPERTIES INSTALL_RPATH "$ORIGIN")

# What the install takes, and nothing else: `make install` builds this alone in a folder of its own.
add_custom_target(vp_installed DEPENDS Vellumport Faultcourier vp-crashwriter regsvr vp_registry vp_process vpcom vp_zip
  QELOfficeComponents Bookleaf Flowsheet vp_program_icon language-files)

install(TARGETS Vellumport Faultcourier vp-crashwriter regsvr RUNTIME DESTINATION ${VP_INSTALL_BIN})
install(TARGETS vp_registry vp_process vpcom vp_zip LIBRARY DESTINATION ${VP_INSTALL_LIB})
install(TARGETS QELOfficeComponents Bookleaf Flowsheet LIBRARY DESTINATION ${VP_INSTALL_LIB})
install(FILES ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/office_worker.py DESTINATION ${VP_INSTALL_LIB})
install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/About.rtf DESTINATION ${VP_INSTALL_BIN})
# The language files, beside the programs that read them.
install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Vellumport.sib ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Faultcourier.sib
        DESTINATION ${VP_INSTALL_BIN})
install(DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/help DESTINATION ${VP_INSTALL_BIN})
install(DIRECTORY DESTINATION ${VP_INSTALL_ROOT}/hives)
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK ../${VP_INSTALL_BIN}/Vellumport
       \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/vellumport\" SYMBOLIC)
  message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/vellumport\")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/vellumport\")")

install(CODE "
  set(VP_DESKTOP_TEMPLATE \"${CMAKE_SOURCE_DIR}/app/desktop/vellumport.desktop.in\")
  set(VP_INSTALL_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(VP_INSTALL_DATADIR \"${CMAKE_INSTALL_DATADIR}\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/InstallDesktopEntry.cmake)
foreach(size IN LISTS VP_ICON_SIZES)
  install(FILES ${CMAKE_BINARY_DIR}/share/icons/hicolor/${size}x${size}/apps/vellumport.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Last: the modules register themselves in the installation's hives, as `make run` does in the
# build's.
install(CODE "set(VP_INSTALL_ROOT \"${VP_INSTALL_ROOT}\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/RegisterModules.cmake)
