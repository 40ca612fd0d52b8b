#include "platform/shell/ShellDrives.h"

#include "platform/win/FileContents.h"

#include <QStorageInfo>
#include <QString>

#include <cctype>
#include <set>

namespace {

bool IsRemote(const std::string& type)
{
    static const std::set<std::string> remote = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "9p",
                                                 "ceph", "glusterfs", "fuse.sshfs", "sshfs", "fuse.davfs2",
                                                 "davfs", "fuse.rclone", "fuse.glusterfs", "lustre"};
    return remote.count(type) != 0;
}

// "/dev/sdb1" -> "sdb"; "/dev/nvme0n1p2" -> "nvme0n1"; "/dev/mmcblk0p1" -> "mmcblk0".
std::string BlockDevice(const std::string& device)
{
    if (!device.starts_with("/dev/"))
        return {};
    std::string name = device.substr(5);
    if (name.starts_with("nvme") || name.starts_with("mmcblk")) {
        const size_t p = name.rfind('p');
        if (p != std::string::npos && p > 4 && p + 1 < name.size() && std::isdigit(static_cast<unsigned char>(name[p + 1])))
            name.resize(p);
        return name;
    }
    while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back())))
        name.pop_back();
    return name;
}

}  // namespace

UINT DriveTypeOf(const std::string& fileSystemType, const std::string& device)
{
    if (IsRemote(fileSystemType) || device.starts_with("//"))
        return DRIVE_REMOTE;
    if (fileSystemType == "iso9660" || fileSystemType == "udf" || device.starts_with("/dev/sr"))
        return DRIVE_CDROM;
    if (fileSystemType == "tmpfs" || fileSystemType == "ramfs")
        return DRIVE_RAMDISK;
    const std::string block = BlockDevice(device);
    if (!block.empty()) {
        std::string removable;
        if (win::ReadFileContents("/sys/block/" + block + "/removable", removable) && removable.starts_with('1'))
            return DRIVE_REMOVABLE;
    }
    return DRIVE_FIXED;
}

std::string DriveRootOf(const std::string& path)
{
    const QStorageInfo info(QString::fromStdString(path));
    if (!info.isValid())
        return {};
    return info.rootPath().toStdString();
}

UINT GetDriveTypeA(const std::string& path)
{
    const QStorageInfo info(QString::fromStdString(path));
    if (!info.isValid())
        return DRIVE_NO_ROOT_DIR;
    return DriveTypeOf(info.fileSystemType().toStdString(), info.device().toStdString());
}
