// The temporary folder of this run and the files created in it.
//
// Unlike Windows' per-user %TEMP%, /tmp (and often $TMPDIR) is shared by every user, who may
// plant files, FIFOs and links under any name that can be guessed. So the folder handed out is
// one of this run's own, made inside the shared one with a random name and mode 0700: nothing
// of the run lies at a name another user could know beforehand.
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
// The private temporary folder of this run with a trailing '/' ("<shared>/vp-run-<pid>-XXXXXX/"),
// made on first use, the same for the program and every module in the process, and removed with
// everything in it when the program ends normally; the folder of a run that was killed is
// removed by a later run. nullopt when it cannot be made.
std::optional<std::string> TempPath();

// The shared temporary folder the runs' folders are made in, with a trailing '/': $TMPDIR when
// it is set (created with mode 0700 when missing), else /tmp. Only what must outlive the run is
// made here, and only under a name nobody can guess; nullopt when it is not a folder.
std::optional<std::string> SystemTempFolder();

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
