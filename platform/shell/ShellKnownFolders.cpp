/*
 * Turns a CSIDL_* number into a path with one switch, from QStandardPaths or fixed paths. Both
 * shell calls build on that lookup: one copies the path into the caller's buffer, the other makes
 * an item list of it. An empty string means no folder and becomes their failure result.
 */
#include "platform/shell/ShellKnownFolders.h"

#include "platform/com/ComTypes.h"
#include "platform/shell/ShellFolder.h"

#include <QStandardPaths>

#include <cstring>
#include <filesystem>

namespace {

std::string Location(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location).toStdString();
}

}  // namespace

std::string ShellSpecialFolderPath(int csidl)
{
    switch (csidl) {
    case CSIDL_DESKTOP:
    case CSIDL_DRIVES: return "/";
    case CSIDL_PERSONAL: return Location(QStandardPaths::DocumentsLocation);
    case CSIDL_MYPICTURES: return Location(QStandardPaths::PicturesLocation);
    case CSIDL_MYMUSIC: return Location(QStandardPaths::MusicLocation);
    case CSIDL_MYVIDEO: return Location(QStandardPaths::MoviesLocation);
    case CSIDL_DESKTOPDIRECTORY: return Location(QStandardPaths::DesktopLocation);
    case CSIDL_PROFILE: return Location(QStandardPaths::HomeLocation);
    case CSIDL_APPDATA: return Location(QStandardPaths::GenericConfigLocation);
    case CSIDL_LOCAL_APPDATA: return Location(QStandardPaths::GenericDataLocation);
    case CSIDL_TEMPLATES: {
        const std::string home = Location(QStandardPaths::HomeLocation);
        // Without a home the result stays empty, so callers fail instead of using "/Templates" at
        // the root.
        return home.empty() ? std::string() : home + "/Templates";
    }
    case CSIDL_COMMON_APPDATA: return "/usr/share";
    default: return {};
    }
}

BOOL SHGetSpecialFolderPathA(HWND, char* path, int csidl, BOOL create)
{
    if (!path)
        return FALSE;
    // From here on, a failure leaves the caller an empty string.
    path[0] = 0;
    const std::string folder = ShellSpecialFolderPath(csidl);
    // A path of exactly MAX_PATH characters is refused too, as its terminator would not fit.
    if (folder.empty() || folder.size() >= static_cast<size_t>(MAX_PATH))
        return FALSE;
    if (create) {
        std::error_code ec;
        // With an error_code a file-system error does not throw; the path is returned either way.
        std::filesystem::create_directories(folder, ec);
    }
    std::memcpy(path, folder.c_str(), folder.size() + 1);
    return TRUE;
}

HRESULT SHGetSpecialFolderLocation(HWND, int csidl, LPITEMIDLIST* pidl)
{
    if (!pidl)
        return E_POINTER;
    *pidl = nullptr;
    const std::string folder = ShellSpecialFolderPath(csidl);
    if (folder.empty())
        return E_INVALIDARG;
    *pidl = ILCreateFromPathA(folder);
    return *pidl ? S_OK : E_OUTOFMEMORY;
}
