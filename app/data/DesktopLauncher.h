// The application's uses of the desktop's programs: the opener for files, folders and web
// addresses, the file manager and the mail client, all started by the desktop opener.
#pragma once

#include <string>
#include <vector>

namespace DesktopLauncher {

// Opens a file, a folder or an address with the desktop's opener.
bool OpenWithDesktop(const std::string& target);
// Opens the folder of a file (a folder itself is opened).
bool ShowInFolder(const std::string& path);
// Opens a "mailto:" link in the mail client.
bool OpenMailLink(const std::string& link);
// A new message of the mail client with the files attached.
bool SendMail(const std::vector<std::string>& attachments);

}  // namespace DesktopLauncher
