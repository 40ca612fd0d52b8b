// Starting the desktop's programs: the opener for files, folders and web addresses, the file
// manager and the mail client. Every start goes through StartDesktopProgram, with an argument
// list and never through a shell.
#pragma once

#include <string>
#include <vector>

namespace DesktopLauncher {

// Starts a program found on PATH without waiting for it; false when it cannot be started.
bool StartDesktopProgram(const std::string& program, const std::vector<std::string>& arguments);

// Opens a file, a folder or an address with the desktop's opener.
bool OpenWithDesktop(const std::string& target);
// Opens the folder of a file (a folder itself is opened).
bool ShowInFolder(const std::string& path);
// Opens a "mailto:" link in the mail client.
bool OpenMailLink(const std::string& link);
// A new message of the mail client with the files attached.
bool SendMail(const std::vector<std::string>& attachments);

}  // namespace DesktopLauncher
