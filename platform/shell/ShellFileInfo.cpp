#include "platform/shell/ShellFileInfo.h"

#include "platform/shell/ShellDrives.h"
#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellKnownFolders.h"

#include <QAbstractFileIconProvider>
#include <QIcon>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int IconIndexOf(const std::string& path, bool isFolder, bool open)
{
    if (path == "/")
        return siiComputer;
    if (!isFolder)
        return siiDocument;
    if (path == ShellSpecialFolderPath(CSIDL_PROFILE))
        return siiHome;
    if (DriveRootOf(path) == path) {
        switch (GetDriveTypeA(path)) {
        case DRIVE_REMOVABLE: return siiRemovableDrive;
        case DRIVE_CDROM: return siiCDROMDrive;
        case DRIVE_REMOTE: return siiNetworkDrive;
        default: return siiFixedDrive;
        }
    }
    return open ? siiFolderOpen : siiFolder;
}

}  // namespace

DWORD_PTR SHGetFileInfoA(const std::string& path, DWORD, SHFILEINFOA* info, UINT size, UINT flags)
{
    if (path.empty() || (info && size < sizeof(SHFILEINFOA)))
        return 0;
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0)
        return 0;
    struct stat st {};
    const bool isFolder = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (!info)
        return 1;
    std::memset(info, 0, sizeof *info);
    if (flags & SHGFI_ATTRIBUTES) {
        DWORD attributes = SFGAO_FILESYSTEM;
        if (S_ISLNK(link.st_mode))
            attributes |= SFGAO_LINK;
        if (isFolder)
            attributes |= SFGAO_FOLDER;
        if (((isFolder ? st.st_mode : link.st_mode) & 0222) == 0 || ::access(path.c_str(), W_OK) != 0)
            attributes |= SFGAO_READONLY;
        info->dwAttributes = attributes;
    }
    if (flags & SHGFI_SYSICONINDEX)
        info->iIcon = IconIndexOf(path, isFolder, (flags & SHGFI_OPENICON) != 0);
    return 1;
}

DWORD_PTR SHGetFileInfoA(LPCITEMIDLIST pidl, DWORD fileAttributes, SHFILEINFOA* info, UINT size, UINT flags)
{
    if (!pidl)
        return 0;
    return SHGetFileInfoA(ShellPathFromIDList(pidl), fileAttributes, info, size, flags);
}

QIcon ShellImageListIcon(int index)
{
    QAbstractFileIconProvider provider;
    switch (index) {
    case siiFolder:
    case siiFolderOpen: return provider.icon(QAbstractFileIconProvider::Folder);
    case siiFixedDrive:
    case siiRemovableDrive:
    case siiCDROMDrive: return provider.icon(QAbstractFileIconProvider::Drive);
    case siiNetworkDrive: return provider.icon(QAbstractFileIconProvider::Network);
    case siiComputer: return provider.icon(QAbstractFileIconProvider::Computer);
    case siiHome: return provider.icon(QAbstractFileIconProvider::Desktop);
    default: return provider.icon(QAbstractFileIconProvider::File);
    }
}
