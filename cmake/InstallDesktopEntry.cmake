# Install step: the desktop entry, naming the installed command by its full path so that it works
# from any prefix, also one outside the search path or holding blanks ("/home/Ann Lee/.local").
# Expects VP_DESKTOP_TEMPLATE, VP_INSTALL_BINDIR and VP_INSTALL_DATADIR.
set(launcher "${CMAKE_INSTALL_PREFIX}/${VP_INSTALL_BINDIR}/vellumport")

# The entry's strings are UTF-8 without control characters, save the tab, line feed and carriage
# return it writes as escapes: a prefix with any other cannot be named in the entry.
string(HEX "${launcher}" bytes)
set(utf8 "([0-7][0-9a-f]|c[2-9a-f][89ab][0-9a-f]|d[0-9a-f][89ab][0-9a-f]|e[0-9a-f][89ab][0-9a-f][89ab][0-9a-f]")
string(APPEND utf8 "|f[0-4][89ab][0-9a-f][89ab][0-9a-f][89ab][0-9a-f])")
if(NOT bytes MATCHES "^${utf8}*$")
  message(FATAL_ERROR "The desktop entry cannot name ${launcher}: the path is not UTF-8 text.")
endif()
if(bytes MATCHES "^${utf8}*(0[0-8bcef]|1[0-9a-f]|7f)")
  message(FATAL_ERROR "The desktop entry cannot name ${launcher}: the path holds a control character "
                      "(only the tab, line feed and carriage return can be written in the entry).")
endif()

# Exec takes a command line: the path is quoted, and inside the quotes '"', '`', '$' and '\' carry a
# backslash; '%' is doubled (field codes). Then, as for every string of the entry, each backslash
# is doubled once more, and tabs, line feeds and carriage returns become "\t", "\n" and "\r".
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

foreach(value VP_EXEC VP_TRY_EXEC)
  string(REPLACE "\t" "\\t" ${value} "${${value}}")
  string(REPLACE "\n" "\\n" ${value} "${${value}}")
  string(REPLACE "\r" "\\r" ${value} "${${value}}")
endforeach()

set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${VP_INSTALL_DATADIR}/applications/vellumport.desktop")
configure_file("${VP_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
message(STATUS "Installing: ${entry}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")  # listed for uninstalling
