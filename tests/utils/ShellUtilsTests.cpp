/*
 * Checks the item-list helpers, the shell naming and folder queries, and the folder chooser. The
 * first test compares byte sizes, offsets and paths of small lists whose layout can be worked out
 * by hand. The naming test first runs a stub IShellFolder through its answer forms, then asks the
 * real desktop folder about entries it has just created on disk. The chooser tests check the
 * filter options directly, then install a handler that answers in place of a dialog and has to be
 * cleared before the locals it captures go.
 */
#include "utils/ShellUtils.h"

#include "platform/shell/ShellBrowseFolder.h"
#include "platform/shell/ShellFileInfo.h"
#include "tests/platform/win/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

using namespace QELUTILS;

namespace {

TEST(ItemLists, SizesCopiesAndConcatenation)
{
    // Each item is a two-byte size followed by its text, so "a", "bb" and "ccc" take 3, 4 and 5
    // bytes; a two-byte terminator ends the list, 14 bytes in all.
    LPITEMIDLIST three = ILCreateFromPathA("/a/bb/ccc");
    EXPECT_EQ(PIDLSize(three), 3u + 4u + 5u + 2u);
    EXPECT_EQ(PIDLSize(nullptr), 0u);

    // Two bytes hold just the terminator: an empty list has size 2, while a null pointer has size
    // 0.
    LPITEMIDLIST empty = CreatePIDL(2);
    EXPECT_EQ(PIDLSize(empty), 2u);
    LPITEMIDLIST emptyCopy = CopyPIDL(empty);
    EXPECT_EQ(PIDLSize(emptyCopy), 2u);
    EXPECT_EQ(StripLastID(empty), empty);

    IMalloc* malloc = nullptr;
    SHGetMalloc(&malloc);
    // Takes the first item alone and gives it a terminator of its own: 3 + 2 = 5 bytes.
    LPITEMIDLIST first = CopyITEMID(malloc, three);
    EXPECT_EQ(PIDLSize(first), 5u);
    EXPECT_EQ(ShellPathFromIDList(first), "/a");
    EXPECT_EQ(StripLastID(first), first);  // a one-item list is its own last item

    // The result points into three, past the 3 and 4 bytes of the first two items, so it is not a
    // list of its own to free.
    LPITEMIDLIST last = StripLastID(three);
    EXPECT_EQ(reinterpret_cast<BYTE*>(last) - reinterpret_cast<BYTE*>(three), 7);
    EXPECT_EQ(NextPIDL(NextPIDL(three)), last);

    // Joining drops the terminator of the first list: 2 - 2 + 14 gives the 14 bytes of three
    // again.
    LPITEMIDLIST joined = ConcatPIDLs(empty, three);
    EXPECT_EQ(PIDLSize(joined), PIDLSize(three));
    EXPECT_EQ(std::memcmp(joined, three, PIDLSize(three)), 0);
    LPITEMIDLIST both = ConcatPIDLs(first, three);
    EXPECT_EQ(ShellPathFromIDList(both), "/a/a/bb/ccc");
    // Two nulls still produce a real, empty list, which has to be freed like the others.
    LPITEMIDLIST nothing = ConcatPIDLs(nullptr, nullptr);
    EXPECT_EQ(PIDLSize(nothing), 2u);
    EXPECT_EQ(StripLastID(nullptr), nullptr);
    EXPECT_EQ(CopyPIDL(nullptr), nullptr);

    // last is absent here because it lies inside three.
    for (LPITEMIDLIST p : {three, empty, emptyCopy, first, joined, both, nothing})
        DisposePIDL(p);
    DisposePIDL(nullptr);
}

// Answers names in the 8-bit forms of STRRET.
struct NamingFolder : IShellFolder {
    // Set by the test between calls to choose the next answer.
    UINT form = STRRET_CSTR;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The object lives on the test's stack, so the counts are fixed and Release destroys nothing.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT ParseDisplayName(HWND, IBindCtx*, OLECHAR*, ULONG*, LPITEMIDLIST*, ULONG*) override { return E_NOTIMPL; }
    HRESULT EnumObjects(HWND, DWORD, IEnumIDList**) override { return E_NOTIMPL; }
    HRESULT BindToObject(LPCITEMIDLIST, IBindCtx*, REFIID, void**) override { return E_FAIL; }
    HRESULT BindToStorage(LPCITEMIDLIST, IBindCtx*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT CompareIDs(LPARAM, LPCITEMIDLIST, LPCITEMIDLIST) override { return E_NOTIMPL; }
    HRESULT CreateViewObject(HWND, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT GetAttributesOf(UINT, LPCITEMIDLIST*, ULONG*) override { return E_FAIL; }
    HRESULT GetUIObjectOf(HWND, UINT, LPCITEMIDLIST*, REFIID, UINT*, void**) override { return E_NOTIMPL; }
    HRESULT GetDisplayNameOf(LPCITEMIDLIST, DWORD, STRRET* name) override
    {
        // The offset counts bytes from the start of the item, so 2 skips the size field and lands
        // on "abc". Form 99 takes the same branch but returns a failure, which DisplayName has to
        // turn into an empty string.
        name->uType = form;
        if (form == STRRET_CSTR)
            std::strcpy(name->cStr, "in answer");
        else
            name->uOffset = 2;  // the text of the first item
        return form == 99 ? E_FAIL : S_OK;
    }
    HRESULT SetNameOf(HWND, LPCITEMIDLIST, const OLECHAR*, DWORD, LPITEMIDLIST*) override { return E_NOTIMPL; }
};

TEST(ShellNames, AllAnswerFormsAndTheParentOfAnAbsoluteList)
{
    NamingFolder fake;
    LPITEMIDLIST item = ILCreateFromPathA("/abc");
    EXPECT_EQ(DisplayName(&fake, item, false), "in answer");
    fake.form = STRRET_OFFSET;
    EXPECT_EQ(DisplayName(&fake, item, false), "abc");
    fake.form = 99;
    EXPECT_EQ(DisplayName(&fake, item, false), "");
    // The parent cannot be bound: the given folder names the whole list.
    fake.form = STRRET_CSTR;
    EXPECT_EQ(DisplayNameABS(&fake, item, false), "in answer");
    EXPECT_FALSE(IsFolder(&fake, item));
    DisposePIDL(item);

    const std::string root = Scratch("names");
    std::filesystem::create_directories(root + "/dir/sub");
    std::ofstream(root + "/file.txt") << "x";
    IShellFolder* desktop = nullptr;
    SHGetDesktopFolder(&desktop);
    LPITEMIDLIST dir = ILCreateFromPathA(root + "/dir");
    LPITEMIDLIST file = ILCreateFromPathA(root + "/file.txt");
    const UINT before = PIDLSize(file);
    EXPECT_EQ(DisplayNameABS(desktop, file, false), "file.txt");
    EXPECT_EQ(DisplayNameABS(desktop, file, true), root + "/file.txt");
    EXPECT_EQ(PIDLSize(file), before);  // the caller's list is left whole
    EXPECT_EQ(DisplayName(desktop, dir, true), root + "/dir");
    EXPECT_TRUE(IsFolder(desktop, dir));
    EXPECT_TRUE(HasChildrenFolders(desktop, dir));
    EXPECT_FALSE(IsFolder(desktop, file));
    EXPECT_FALSE(HasChildrenFolders(desktop, file));
    // The same folder gives the open picture once both flags are set; a file gives the document
    // picture, and a null list gives index 0.
    EXPECT_EQ(ImageIndex(dir, false, false), siiFolder);
    EXPECT_EQ(ImageIndex(dir, true, true), siiFolderOpen);
    EXPECT_EQ(ImageIndex(file, true, false), siiDocument);
    EXPECT_EQ(ImageIndex(nullptr, true, false), 0);
    DisposePIDL(dir);
    DisposePIDL(file);
    desktop->Release();
}

TEST(SelectDirectory, OptionsForbidTheirKindsOfFolder)
{
    const std::string root = Scratch("select");
    std::filesystem::create_directories(root + "/data");
    std::filesystem::create_directories(root + "/readonly");
    // Read and search rights without write are what make this folder read-only for the check.
    std::filesystem::permissions(root + "/readonly", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // A link left by an earlier run would make create_directory_symlink throw.
    std::filesystem::remove(root + "/link");
    std::filesystem::create_directory_symlink(root + "/data", root + "/link");

    EXPECT_FALSE(SelectDirectoryAllows("/", {sdpExcludeDrive}));
    EXPECT_TRUE(SelectDirectoryAllows(root + "/data", {sdpExcludeDrive}));
    EXPECT_TRUE(SelectDirectoryAllows("/", {}));
    EXPECT_FALSE(SelectDirectoryAllows(root + "/link", {sdpExcludeLink}));
    // The link leads to the writable data folder, so the read-only option lets it through.
    EXPECT_TRUE(SelectDirectoryAllows(root + "/link", {sdpExcludeReadOnly}));
    EXPECT_FALSE(SelectDirectoryAllows(root + "/readonly", {sdpExcludeReadOnly}));
    EXPECT_TRUE(SelectDirectoryAllows(root + "/readonly", {sdpExcludeLink}));
    // A path on no drive at all counts as remote.
    EXPECT_FALSE(SelectDirectoryAllows("/no/such/folder", {sdpExcludeRemote}));
    // An empty path is refused even when no option is set.
    EXPECT_FALSE(SelectDirectoryAllows("", {}));
    // Gives the write right back, so that the folder can be changed or removed afterwards.
    std::filesystem::permissions(root + "/readonly", std::filesystem::perms::owner_all);
}

TEST(SelectDirectory, ChoiceReplacesTheFolderAndCancelKeepsIt)
{
    const std::string root = Scratch("choose");
    std::filesystem::create_directories(root + "/out");
    // Empty at first, which the chooser takes as a cancel; it is filled before the second call.
    std::optional<std::string> answer;
    // Starts true so that the later false can only come from the handler having asked canChoose.
    bool rootAllowed = true;
    // Captures by reference, so one handler serves both calls. The folder it expects is still root
    // in the second call because the cancel left it alone.
    SetBrowseFolderHandler([&](const BrowseFolderRequest& r) {
        EXPECT_EQ(r.title, "Output folder");
        EXPECT_EQ(r.initialFolder, root);
        rootAllowed = r.canChoose("/");
        EXPECT_EQ(r.statusText(root), root);
        return answer;
    });
    std::string folder = root;
    EXPECT_FALSE(SelectDirectory("Output folder", folder, {sdpExcludeDrive}, 0));
    EXPECT_EQ(folder, root);
    EXPECT_FALSE(rootAllowed);
    answer = root + "/out";
    EXPECT_TRUE(SelectDirectory("Output folder", folder, {sdpExcludeDrive}, 0));
    EXPECT_EQ(folder, root + "/out");
    // The handler refers to locals of this test and must not outlive them.
    SetBrowseFolderHandler({});
}

}  // namespace
