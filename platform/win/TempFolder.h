// The temporary folder of this user and the files created in it.
//
// Unlike Windows' per-user %TEMP%, /tmp is shared by every user, so the folder handed out is
// private: $TMPDIR when it is set, else /tmp/vellumport-<uid>/, created with mode 0700 and refused
// when it is a symbolic link, not a folder, or owned by another user.
#pragma once

#include "platform/win/WinTypes.h"

#include <optional>
#include <string>

// Writes the folder with a trailing '/' and returns its length without the terminator; when the
// buffer is too small, returns the size needed (terminator included) and writes nothing; 0 on
// failure (GetLastError tells why).
DWORD GetTempPathA(DWORD bufferLength, char* buffer);

// With unique 0: creates a new empty file "<path>/<first 3 characters of prefix><hex>.tmp" and
// returns its number; otherwise only builds the name with that number. The buffer holds MAX_PATH
// characters. 0 on failure.
UINT GetTempFileNameA(const char* pathName, const char* prefix, UINT unique, char* tempFileName);

namespace win {
// The private temporary folder with a trailing '/', created when missing; nullopt when it cannot
// be made safe.
std::optional<std::string> TempPath();

// Makes `folder` a private folder of this user: creates it with mode 0700 when missing, narrows
// the mode of one we own, refuses a symbolic link, a non-folder or a folder of another user.
// `error` receives the reason on failure.
bool EnsurePrivateFolder(const std::string& folder, std::string* error = nullptr);

// Creates a new empty file with a unique name in `folder` (prefix + random part + ".tmp"), mode
// 0600, never through an existing name or link. Returns its full path.
std::optional<std::string> CreateTempFile(const std::string& folder, const std::string& prefix);

// Opens a file at a fixed name for writing, as a new file: a stale file of that name is removed
// first and a symbolic link there is never followed. Returns the descriptor, or -1 (errno set).
int CreateFreshFile(const std::string& path, unsigned mode = 0600);
}  // namespace win
