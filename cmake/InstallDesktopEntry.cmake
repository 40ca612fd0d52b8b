# Install step: the desktop entry, naming the installed command by its full path so that it works
# from any prefix, also one outside the search path or holding blanks ("/home/Ann Lee/.local").
# Expects VP_DESKTOP_TEMPLATE, VP_INSTALL_BINDIR and VP_INSTALL_DATADIR.
set(launcher "${CMAKE_INSTALL_PREFIX}/${VP_INSTALL_BINDIR}/vellumport")

# Exec takes a command line: the path is quoted, and inside the quotes '"', '`', '$' and '\' carry a
# backslash; '%' is doubled (field codes). Then, as for every string of the entry, each backslash
# is doubled once more.
set(command "${launcher}")
string(REPLACE "\\" "\\\\" command "${command}")
string(REPLACE "\"" "\\\"" command "${command}")
string(REPLACE "`" "\\`" command "${command}")
string(REPLACE "$" "\\$" command "${command}")
string(REPLACE "%" "%%" command "${command}")
set(VP_EXEC "\"${command}\"")
string(REPLACE "\\" "\\\\" VP_EXEC "${VP_EXEC}")

# TryExec is a plain path: only the string escapes apply.
string(REPLACE "\\" "\\\\" VP_TRY_EXEC "${launcher}")

set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${VP_INSTALL_DATADIR}/applications/vellumport.desktop")
configure_file("${VP_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
message(STATUS "Installing: ${entry}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")  # listed for uninstalling
