// Starting the desktop's programs: the opener for files, folders and addresses, and tools such
// as the mail composer. Every start is an argument list through the one launcher, never a
// shell, and the opener only ever gets an absolute path or a checked address, so that nothing
// it is given can be read as an option.
#pragma once

#include <string>
#include <vector>

namespace proc {

enum class DesktopStart {
    Detached,  // left running on its own; success is that it started
    Wait,      // waited for; success is that it exited with 0
};

// Starts a program found on PATH with these arguments.
bool StartDesktopProgram(const std::string& program, const std::vector<std::string>& arguments,
                         DesktopStart how = DesktopStart::Detached);

// The path made absolute (it then starts with '/').
std::string AbsolutePath(const std::string& path);
// What the opener is given for a target: an address ("scheme://..." or "mailto:...") as it
// stands, anything else as an absolute path; empty for an empty target.
std::string DesktopTarget(const std::string& target);

// Opens a file, a folder or an address with the desktop's opener; false for an empty target.
bool OpenWithDesktop(const std::string& target, DesktopStart how = DesktopStart::Detached);

}  // namespace proc
