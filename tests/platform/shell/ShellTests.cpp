/*
 * Exercises the shell calls against real folders, files and links on disk, from item lists and
 * folder objects to icons, drive kinds, special folders and the folder prompt. Paths go in as
 * text, travel as item lists and come back as text for comparison. Item lists returned by a call
 * belong to the caller and go to ILFree, while folder objects are given up with Release.
 */
#include "platform/shell/ShellBrowseFolder.h"
#include "platform/shell/ShellDrives.h"
#include "platform/shell/ShellFileInfo.h"
#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellKnownFolders.h"

#include "platform/com/BStr.h"
#include "platform/shell/ShellMalloc.h"
#include "tests/platform/win/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

TEST(ShellItemLists, PathsRoundTripThroughItemLists)
{
    // The double slash shrinks to one, "." is dropped, "x/.." cancels out and the trailing slash
    // goes, which leaves /usr/lib/y.
    LPITEMIDLIST pidl = ILCreateFromPathA("/usr//lib/./x/../y/");
    EXPECT_EQ(ShellPathFromIDList(pidl), "/usr/lib/y");
    char buffer[MAX_PATH];
    EXPECT_TRUE(SHGetPathFromIDListA(pidl, buffer));
    EXPECT_STREQ(buffer, "/usr/lib/y");
    ILFree(pidl);
    pidl = ILCreateFromPathA("/");
    EXPECT_EQ(ShellPathFromIDList(pidl), "/");
    ILFree(pidl);
    // One slash and 300 letters need 302 bytes with the terminator.
    pidl = ILCreateFromPathA("/" + std::string(300, 'a'));
    EXPECT_FALSE(SHGetPathFromIDListA(pidl, buffer));  // does not fit the buffer
    ILFree(pidl);
    EXPECT_FALSE(SHGetPathFromIDListA(nullptr, buffer));
    EXPECT_EQ(ILCreateFromPathA(""), nullptr);
}

TEST(ShellFolders, AttributesNamesAndBinding)
{
    const std::string root = Scratch("shell");
    std::filesystem::create_directories(root + "/dir/sub");
    std::ofstream(root + "/file.txt") << "x";
    // create_directory_symlink throws when the name is already taken, so a link left by an earlier
    // run has to go first.
    std::filesystem::remove(root + "/link");
    std::filesystem::create_directory_symlink(root + "/dir", root + "/link");

    IShellFolder* desktop = nullptr;
    ASSERT_EQ(SHGetDesktopFolder(&desktop), S_OK);
    LPITEMIDLIST dir = ILCreateFromPathA(root + "/dir");
    LPITEMIDLIST file = ILCreateFromPathA(root + "/file.txt");
    LPITEMIDLIST link = ILCreateFromPathA(root + "/link");
    LPCITEMIDLIST items[] = {dir};
    // The mask goes in as the question and comes back as the answer: SFGAO_LINK is cleared because
    // dir is no link, and SFGAO_HASSUBFOLDER stays because of dir/sub.
    ULONG attributes = SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_LINK;
    ASSERT_EQ(desktop->GetAttributesOf(1, items, &attributes), S_OK);
    EXPECT_EQ(attributes, SFGAO_FOLDER | SFGAO_HASSUBFOLDER);
    items[0] = link;
    attributes = SFGAO_LINK | SFGAO_FOLDER;
    desktop->GetAttributesOf(1, items, &attributes);
    EXPECT_EQ(attributes, SFGAO_LINK | SFGAO_FOLDER);
    items[0] = file;
    attributes = SFGAO_FOLDER;
    desktop->GetAttributesOf(1, items, &attributes);
    EXPECT_EQ(attributes, 0u);

    IShellFolder* folder = nullptr;
    ASSERT_EQ(desktop->BindToObject(dir, nullptr, __uuidof(IShellFolder), reinterpret_cast<void**>(&folder)), S_OK);
    LPITEMIDLIST sub = nullptr;
    std::u16string name = u"sub";
    ASSERT_EQ(folder->ParseDisplayName(0, nullptr, name.data(), nullptr, &sub, nullptr), S_OK);
    STRRET text{};
    // Asked for parsing, the name comes back as the full path rather than just "sub". The text
    // belongs to the caller, who frees it through the shell allocator.
    ASSERT_EQ(folder->GetDisplayNameOf(sub, SHGDN_FORPARSING, &text), S_OK);
    EXPECT_EQ(text.uType, STRRET_WSTR);
    EXPECT_EQ(vpcom::Utf16ToUtf8(std::u16string_view(text.pOleStr)), root + "/dir/sub");
    IMalloc* malloc = nullptr;
    SHGetMalloc(&malloc);
    malloc->Free(text.pOleStr);
    std::u16string outside = u"../file.txt";  // not inside the folder
    LPITEMIDLIST none = nullptr;
    EXPECT_EQ(folder->ParseDisplayName(0, nullptr, outside.data(), nullptr, &none, nullptr), E_INVALIDARG);
    IShellFolder* notAFolder = nullptr;
    // A file cannot be bound as a folder, and the out pointer must stay null so that there is
    // nothing to release.
    EXPECT_NE(desktop->BindToObject(file, nullptr, __uuidof(IShellFolder), reinterpret_cast<void**>(&notAFolder)), S_OK);
    EXPECT_EQ(notAFolder, nullptr);

    ILFree(sub);
    ILFree(dir);
    ILFree(file);
    ILFree(link);
    folder->Release();
    desktop->Release();
}

TEST(ShellFileInfo, AttributesAndIconIndexes)
{
    const std::string root = Scratch("info");
    std::ofstream(root + "/doc.txt") << "x";
    std::filesystem::create_directories(root + "/locked");
    // Read and execute without write is what makes the folder report SFGAO_READONLY; it can still
    // be listed and entered.
    std::filesystem::permissions(root + "/locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    SHFILEINFOA info{};
    ASSERT_TRUE(SHGetFileInfoA(root + "/locked", 0, &info, sizeof info, SHGFI_ATTRIBUTES | SHGFI_SYSICONINDEX));
    EXPECT_TRUE(info.dwAttributes & SFGAO_READONLY);
    EXPECT_TRUE(info.dwAttributes & SFGAO_FOLDER);
    EXPECT_EQ(info.iIcon, siiFolder);
    SHGetFileInfoA(root + "/locked", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_OPENICON);
    EXPECT_EQ(info.iIcon, siiFolderOpen);
    SHGetFileInfoA(root + "/doc.txt", 0, &info, sizeof info, SHGFI_ATTRIBUTES | SHGFI_SYSICONINDEX);
    EXPECT_EQ(info.iIcon, siiDocument);
    EXPECT_FALSE(info.dwAttributes & SFGAO_READONLY);
    SHGetFileInfoA(std::string("/"), 0, &info, sizeof info, SHGFI_SYSICONINDEX);
    EXPECT_EQ(info.iIcon, siiComputer);
    EXPECT_EQ(SHGetFileInfoA(root + "/missing", 0, &info, sizeof info, SHGFI_ATTRIBUTES), 0u);
    std::filesystem::permissions(root + "/locked", std::filesystem::perms::owner_all);
}

TEST(ShellDrives, KindsFromFileSystemTypes)
{
    // A loop device holding iso9660 counts as a CD-ROM, so the type outweighs the device name.
    // ext4 says nothing about the medium, and with a device that does not exist the answer is
    // DRIVE_FIXED.
    const struct {
        const char* type;
        const char* device;
        UINT kind;
    } cases[] = {
        {"nfs4", "server:/export", DRIVE_REMOTE},
        {"cifs", "//server/share", DRIVE_REMOTE},
        {"fuse.sshfs", "user@host:", DRIVE_REMOTE},
        {"iso9660", "/dev/loop3", DRIVE_CDROM},
        {"udf", "/dev/sr0", DRIVE_CDROM},
        {"tmpfs", "tmpfs", DRIVE_RAMDISK},
        {"ext4", "/dev/nonexistent9", DRIVE_FIXED},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DriveTypeOf(c.type, c.device), c.kind) << c.type;
    EXPECT_EQ(GetDriveTypeA("/no/such/path/anywhere"), DRIVE_NO_ROOT_DIR);
    EXPECT_EQ(DriveRootOf("/"), "/");
    EXPECT_NE(GetDriveTypeA("/"), DRIVE_NO_ROOT_DIR);
}

TEST(ShellKnownFolders, MapToTheDesktopFolders)
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // The environment has to set XDG_CONFIG_HOME; stopping here keeps a null pointer out of the
    // comparisons below.
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(ShellSpecialFolderPath(CSIDL_APPDATA), config);
    EXPECT_EQ(ShellSpecialFolderPath(CSIDL_DESKTOP), "/");
    EXPECT_EQ(ShellSpecialFolderPath(CSIDL_PROFILE), std::getenv("HOME"));
    // An id with no folder behind it gives an empty path, not a default folder.
    EXPECT_TRUE(ShellSpecialFolderPath(0x7F).empty());
    char buffer[MAX_PATH];
    // TRUE asks for the folder to be created if it is missing, which is why it must exist
    // afterwards.
    EXPECT_TRUE(SHGetSpecialFolderPathA(0, buffer, CSIDL_LOCAL_APPDATA, TRUE));
    EXPECT_TRUE(std::filesystem::is_directory(buffer));
    LPITEMIDLIST pidl = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(0, CSIDL_APPDATA, &pidl), S_OK);
    EXPECT_EQ(ShellPathFromIDList(pidl), config);
    ILFree(pidl);
}

TEST(ShellBrowseFolder, AnswersOnlyFileSystemFolders)
{
    const std::string root = Scratch("browse");
    std::ofstream(root + "/file") << "x";
    std::string answer;
    // The handler holds answer by reference, so each assignment below changes what the next call
    // gets. An empty answer stands for a cancelled prompt.
    SetBrowseFolderHandler([&](const BrowseFolderRequest& r) -> std::optional<std::string> {
        EXPECT_EQ(r.title, "Pick");
        if (answer.empty())
            return std::nullopt;
        return answer;
    });
    BrowseFolderRequest request;
    request.title = "Pick";
    EXPECT_EQ(SHBrowseForFolder(request), nullptr);  // cancelled
    answer = root + "/file";
    EXPECT_EQ(SHBrowseForFolder(request), nullptr);  // not a folder
    answer = root;
    LPITEMIDLIST pidl = SHBrowseForFolder(request);
    EXPECT_EQ(ShellPathFromIDList(pidl), root);
    ILFree(pidl);
    // The handler refers to locals of this test, so it must be removed before they go out of
    // scope.
    SetBrowseFolderHandler({});
    // Without a handler and without a GUI application there is nobody to ask.
    EXPECT_EQ(SHBrowseForFolder(request), nullptr);
}

}  // namespace
