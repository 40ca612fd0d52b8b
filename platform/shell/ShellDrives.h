// Drive kinds on a system without drive letters: a "drive" is the mount that holds a path,
// and its root is the mount point.
#pragma once

#include "platform/shell/ShellTypes.h"

#include <string>

// The mount point of the file system holding the path ("" when the path does not exist).
std::string DriveRootOf(const std::string& path);
// DRIVE_* kind of the file system holding the path: remote for network file systems, CD-ROM
// for disc file systems and optical devices, RAM disk for memory file systems, removable for
// devices the kernel marks removable, fixed otherwise; DRIVE_NO_ROOT_DIR when the path does
// not exist.
UINT GetDriveTypeA(const std::string& path);
// The same decision from a file-system type and a device name, for code that already has them.
UINT DriveTypeOf(const std::string& fileSystemType, const std::string& device);
