/*
 * Exercises the file, folder, version, drive and temp-file helpers, mostly on real files in
 * temporary folders. Tree serves the walk, delete and copy cases with files of known size, 17
 * bytes in all, and links that lead to a 1000-byte file outside it. writeVersionedElf assembles
 * executables by hand, so version texts can be read from a block with known contents. Copy
 * progress arrives through recordProgress and the global g_progress, which a test must point at
 * its own log before it copies.
 */
#include "utils/QELUtilsFiles.h"

#include "platform/win/VersionInfo.h"
#include "tests/platform/win/TestFolder.h"

#include <gtest/gtest.h>

#include <elf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

using namespace QELUTILS;

namespace {
// A minimal ELF file whose version section holds the given "key\0value\0" pairs.
std::string writeVersionedElf(const TestFolder& dir, const std::string& name,
                              const std::vector<std::pair<std::string, std::string>>& pairs) {
    // The length is passed because the text holds zero bytes, where a plain C string would end: 11
    // + 12 + 9 counts each piece with its terminator. The literal is split in two because \0
    // followed directly by 04 would be read as one octal escape.
    std::string section("VPVERSION1\0Translation\0" "040904b0\0", 11 + 12 + 9);
    for (const auto& [key, value] : pairs)
        section += key + '\0' + value + '\0';
    // One more zero byte leaves an empty string where the next key would start, which marks the
    // end of the pairs.
    section += '\0';
    // The leading zero byte is the empty name at offset 0, so .vp_version starts at offset 1, the
    // value stored in headers[1].sh_name. The length of 23 counts the zero bytes too.
    const std::string names("\0.vp_version\0.shstrtab\0", 23);

    Elf64_Ehdr header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS64;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_EXEC;
    header.e_machine = EM_X86_64;
    header.e_version = EV_CURRENT;
    header.e_ehsize = sizeof header;
    header.e_shentsize = sizeof(Elf64_Shdr);
    // Three headers: index 0 is the null entry that ELF reserves and stays zeroed, 1 is the
    // version section, 2 the table of section names, which e_shstrndx points to.
    header.e_shnum = 3;
    header.e_shstrndx = 2;
    // The offsets fix the file layout as ELF header, version section, names, section headers. The
    // bytes appended at the end must keep exactly this order, or the offsets point into the wrong
    // data.
    const uint64_t sectionAt = sizeof header;
    const uint64_t namesAt = sectionAt + section.size();
    header.e_shoff = namesAt + names.size();

    Elf64_Shdr headers[3]{};
    headers[1].sh_name = 1;
    headers[1].sh_type = SHT_PROGBITS;
    headers[1].sh_offset = sectionAt;
    headers[1].sh_size = section.size();
    headers[2].sh_name = 12;
    headers[2].sh_type = SHT_STRTAB;
    headers[2].sh_offset = namesAt;
    headers[2].sh_size = names.size();

    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    bytes += section + names;
    bytes.append(reinterpret_cast<const char*>(headers), sizeof headers);
    return dir.file(name, bytes);
}

// The total starts at -1, which no real copy reports, so a callback that did not run shows up in
// the check.
struct ProgressLog {
    std::vector<LONGLONG> transferred;
    LONGLONG total = -1;
    bool sawUserData = false;
};
// The copy test passes null as user data and checks that null arrives, so the callback has no
// other way to reach its log.
ProgressLog* g_progress = nullptr;

DWORD recordProgress(LONGLONG total, LONGLONG transferred, LONGLONG, LONGLONG, DWORD, DWORD, HANDLE, HANDLE,
                     LPVOID data) {
    g_progress->total = total;
    g_progress->transferred.push_back(transferred);
    // Or-ing keeps the flag set once any call has brought user data, even if later calls bring
    // none.
    g_progress->sawUserData |= data != nullptr;
    return PROGRESS_CANCEL;  // ignored by CopyDirectory
}

// A tree that the walk rules are about: a dot-named subfolder, a dot file, a link to a folder
// outside the tree and a link to a file.
struct Tree {
    TestFolder dir;
    std::string root;
    std::string outside;
    Tree() {
        root = dir.folder("tree");
        dir.file("tree/a.txt", "12345");                  // 5
        dir.file("tree/.dotfile", "12");                  // 2
        dir.file("tree/sub/b.txt", "1234567");            // 7
        dir.file("tree/sub/.git/objects/c", "123");       // 3
        dir.folder("tree/empty");
        // A sibling of the tree, not a part of it. Its 1000 bytes make a followed link obvious: a
        // size of 1017 or more instead of 17.
        outside = dir.folder("outside");
        dir.file("outside/big.bin", std::string(1000, 'x'));
        ::symlink(outside.c_str(), (root + "/outlink").c_str());
        ::symlink((outside + "/big.bin").c_str(), (root + "/sub/filelink").c_str());
    }
};
}  // namespace

TEST(FileExists, KindsTrailingDelimitersAndWildcards) {
    TestFolder dir;
    dir.file("docs/report.txt", "abc");
    dir.file("docs/star*name", "x");
    dir.folder("docs/sub");
    ::symlink((dir / "nowhere").c_str(), (dir / "docs/dangling").c_str());

    // 1 means a file, 2 a folder and 0 nothing. A link whose target is missing still counts as a
    // file, and a wildcard takes the kind of what it matches, so su? gives 2 for the folder sub.
    const std::pair<std::string, int> cases[] = {
        {dir / "docs/report.txt", 1},   {dir / "docs", 2},           {dir / "docs/", 2},
        {"/", 2},                       {"", 0},                     {dir / "missing", 0},
        {dir / "docs/*.txt", 1},        {dir / "docs/su?", 2},       {dir / "docs/*.pdf", 0},
        {dir / "docs/star*name", 1},    {dir / "docs/dangling", 1},  {dir / "nofolder/*.txt", 0},
    };
    for (const auto& [path, kind] : cases)
        EXPECT_EQ(FileExists(path), kind) << path;

    EXPECT_TRUE(DirectoryExists(dir / "docs/"));
    EXPECT_FALSE(DirectoryExists(dir / "docs/report.txt"));
    EXPECT_EQ(FileSize(dir / "docs/report.txt"), 3);
    // The pattern matches just report.txt, hence its 3 bytes.
    EXPECT_EQ(FileSize(dir / "docs/r*"), 3);
    EXPECT_EQ(FileSize(dir / "missing"), 0);
}

TEST(FolderWalk, CountsDotFoldersAndNeverFollowsLinks) {
    Tree tree;
    // The four regular files add up to 17; the links and the empty folder add nothing.
    EXPECT_EQ(DirectorySize(tree.root), 5 + 2 + 7 + 3);
    EXPECT_EQ(FileCount(tree.root, false), 3);  // a.txt, .dotfile, outlink
    // The second 3 is what lies below the top level: b.txt, filelink and .git/objects/c. The
    // trailing slash must not change the count.
    EXPECT_EQ(FileCount(tree.root + "/", true), 3 + 3);
    EXPECT_EQ(DirectorySize(tree.dir / "missing"), 0);
    EXPECT_EQ(FileCount(tree.dir / "missing", true), 0);

    EXPECT_TRUE(IsDirectoryEmpty(tree.root + "/empty"));
    // A missing folder counts as empty, but the path of a plain file does not, and a folder that
    // holds nothing but another folder, like .git, is not empty either.
    EXPECT_TRUE(IsDirectoryEmpty(tree.dir / "missing"));
    EXPECT_FALSE(IsDirectoryEmpty(tree.root));
    EXPECT_FALSE(IsDirectoryEmpty(tree.root + "/sub/.git"));
    EXPECT_FALSE(IsDirectoryEmpty(tree.root + "/a.txt"));
}

TEST(DeleteDirectory, EmptiesOrRemovesWithoutLeavingTheTree) {
    Tree tree;
    // With true the folder itself stays and just its contents go; with false, as below, it is
    // removed as well.
    EXPECT_TRUE(DeleteDirectory(tree.root, true));
    EXPECT_EQ(FileExists(tree.root), 2);
    EXPECT_TRUE(IsDirectoryEmpty(tree.root));
    // The tree held a link to this folder and one to this file, so the intact contents show that
    // links were removed and not followed.
    EXPECT_EQ(TestFolder::read(tree.outside + "/big.bin"), std::string(1000, 'x'));

    tree.dir.file("tree/x/.hidden/deep", "1");
    EXPECT_TRUE(DeleteDirectory(tree.root + "/", false));
    EXPECT_EQ(FileExists(tree.root), 0);

    // Nothing to delete is a success, whereas the file system root is refused in both modes.
    EXPECT_TRUE(DeleteDirectory(tree.dir / "missing", false));
    EXPECT_FALSE(DeleteDirectory("/", true));
    EXPECT_FALSE(DeleteDirectory("/", false));
}

TEST(DeleteDirectory, AFolderGivenAsALinkIsNotEntered) {
    Tree tree;
    const auto link = tree.dir / "link";
    ::symlink(tree.outside.c_str(), link.c_str());
    // Emptying would mean going through the link into the outside folder, so it fails. Removing is
    // possible, because that takes away just the link.
    EXPECT_FALSE(DeleteDirectory(link, true));
    EXPECT_TRUE(DeleteDirectory(link, false));
    EXPECT_EQ(FileExists(link), 0);
    EXPECT_EQ(FileSize(tree.outside + "/big.bin"), 1000);
}

TEST(DeleteDirectory, AReadOnlyFileFailsTheResultButTheRestGoes) {
    TestFolder dir;
    dir.file("d/a", "1");
    // Its neighbours a and z sort before and after m, so at least one of them is likely to be
    // handled after the failure; both must be gone in the end.
    const auto readOnly = dir.file("d/m/ro", "1");
    dir.file("d/z/c", "1");
    ::chmod(readOnly.c_str(), 0444);  // read-only attribute: refused even as root

    EXPECT_FALSE(DeleteDirectory(dir / "d", false));
    EXPECT_EQ(FileExists(readOnly), 1);
    EXPECT_EQ(FileExists(dir / "d/a"), 0);
    EXPECT_EQ(FileExists(dir / "d/z"), 0);
    // The read-only file is the one left, and the folders d and m stay because they still lead to
    // it.
    EXPECT_EQ(FileCount(dir / "d", true), 1);
}

TEST(DeleteDirectory, WhatCannotBeListedIsNoSuccess) {
    TestFolder dir;
    const auto file = dir.file("plain", "keep");
    // A plain file is not a folder to delete, whichever mode is asked for, and its contents must
    // survive the attempt.
    EXPECT_FALSE(DeleteDirectory(file, false));
    EXPECT_FALSE(DeleteDirectory(file, true));
    EXPECT_EQ(TestFolder::read(file), "keep");
    // A path whose parent is a file cannot be reached at all.
    EXPECT_FALSE(DeleteDirectory(file + "/below", false));
}

TEST(CopyDirectory, CopiesTheWholeTreeWithOverallProgress) {
    Tree tree;
    ProgressLog log;
    g_progress = &log;
    // Neither copies nor deep exists yet, so the copy has to create the parents of its target too.
    const auto target = tree.dir / "copies/deep/target";
    ASSERT_TRUE(CopyDirectory(tree.root, target, recordProgress, nullptr, 0, 0));

    EXPECT_EQ(TestFolder::read(target + "/sub/.git/objects/c"), "123");
    EXPECT_EQ(TestFolder::read(target + "/.dotfile"), "12");
    EXPECT_TRUE(IsDirectoryEmpty(target + "/empty"));
    EXPECT_EQ(DirectorySize(target), DirectorySize(tree.root));
    // lstat looks at the link itself; stat would follow it to the outside folder and could not
    // show that a link was copied as a link.
    struct stat info {};
    ASSERT_EQ(::lstat((target + "/outlink").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));

    // The total covers the whole tree, 5 + 2 + 7 + 3, with nothing for links. The transferred
    // counts must rise across files up to 17; counts that began again for each file would not be
    // sorted.
    EXPECT_EQ(log.total, 17);
    ASSERT_FALSE(log.transferred.empty());
    EXPECT_TRUE(std::is_sorted(log.transferred.begin(), log.transferred.end()));
    EXPECT_EQ(log.transferred.back(), 17);
    EXPECT_FALSE(log.sawUserData);
}

TEST(CopyDirectory, FailsForCancelMissingSourceOwnSubfolderAndBlockedFiles) {
    Tree tree;
    // The flag is already set when the copy starts, so the call must report failure although
    // nothing else is wrong.
    BOOL cancel = TRUE;
    EXPECT_FALSE(CopyDirectory(tree.root, tree.dir / "c1", nullptr, &cancel, 0, 0));
    EXPECT_FALSE(CopyDirectory(tree.dir / "missing", tree.dir / "c2", nullptr, nullptr, 0, 0));
    EXPECT_EQ(FileExists(tree.dir / "c2"), 0);
    // A target inside its own source would keep feeding the copy with new entries, so it is
    // refused, and the check below shows that inner was not even created.
    EXPECT_FALSE(CopyDirectory(tree.root, tree.root + "/sub/inner", nullptr, nullptr, 0, 0));
    EXPECT_FALSE(CopyDirectory(tree.root, tree.root, nullptr, nullptr, 0, 0));
    EXPECT_EQ(FileExists(tree.root + "/sub/inner"), 0);

    tree.dir.folder("c3/a.txt");  // a folder where a file must go
    EXPECT_FALSE(CopyDirectory(tree.root, tree.dir / "c3", nullptr, nullptr, 0, 0));
    tree.dir.file("c4/sub/b.txt", "old");
    EXPECT_FALSE(CopyDirectory(tree.root, tree.dir / "c4", nullptr, nullptr, COPY_FILE_FAIL_IF_EXISTS, 0));
    EXPECT_EQ(TestFolder::read(tree.dir / "c4/sub/b.txt"), "old");
}

TEST(VersionInfo, TextsOfOwnBlockAndOfOtherFiles) {
    const std::string self = win::ProgramPath();
    EXPECT_EQ(GetVersionInfo(self, "ProductName"), "Vellumport");
    EXPECT_EQ(FileVersion(self), "1.0.0.0");
    EXPECT_EQ(GetVersionInfo(self, "Language"), "English (United States)");
    EXPECT_EQ(GetVersionInfo(self, "Foo"), "0.0.0.0");
    EXPECT_EQ(GetVersionInfo(self, "productname"), "0.0.0.0");  // keys compare exactly
    EXPECT_EQ(GetVersionInfo(self, "LegalTrademarks"), "");

    TestFolder dir;
    EXPECT_EQ(GetVersionInfo(dir.file("plain.txt", "text"), "FileVersion"), "0.0.0.0");
    EXPECT_EQ(GetVersionInfo(dir / "missing", "FileVersion"), "0.0.0.0");
    EXPECT_EQ(FileVersion(dir / "missing", 2), "0.0");  // from "0.0.0.0"
}

TEST(VersionInfo, FileVersionParts) {
    TestFolder dir;
    const auto full = writeVersionedElf(dir, "full", {{"FileVersion", "1.4.0.225"}});
    const auto shortVersion = writeVersionedElf(dir, "short", {{"FileVersion", "5.2"}});
    const auto words = writeVersionedElf(dir, "words", {{"FileVersion", "beta"}});
    struct Case {
        std::string file;
        int parts;
        std::string result;
    };
    // Too few parts are filled up with zeros (5.2 asked for 3 gives 5.2.0), 0 parts returns the
    // text uncut, and a text that is no number, such as beta, comes back as it is.
    const Case cases[] = {
        {full, 1, "1"},       {full, 2, "1.4"},       {full, 3, "1.4.0"},     {full, 4, "1.4.0.225"},
        {full, 0, "1.4.0.225"}, {shortVersion, 3, "5.2.0"}, {words, 2, "beta"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileVersion(c.file, c.parts), c.result) << c.file << " " << c.parts;
    EXPECT_EQ(GetVersionInfo(full, "CompanyName"), "0.0.0.0");  // not in that block
}

TEST(FileNames, GenerateCheckAndMinimize) {
    TestFolder dir;
    EXPECT_EQ(GenerateFileName(dir.path(), "Report", ".pdf"), dir / "Report_001.pdf");
    dir.file("Report_001.pdf");
    EXPECT_EQ(GenerateFileName(dir.path() + "/", "Report", ".pdf"), dir / "Report_002.pdf");
    // The dot in v1.2 belongs to the name; nothing after it may be cut off as an extension.
    EXPECT_EQ(GenerateFileName(dir.path(), "v1.2", ".pdf"), dir / "v1.2_001.pdf");
    // Takes every number from 001 to 099. The search then gives an empty name instead of going on
    // to 100.
    for (int n = 1; n <= 99; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "full_%03d.txt", n);
        dir.file(name);
    }
    EXPECT_EQ(GenerateFileName(dir.path(), "full", ".txt"), "");

    for (const char* bad : {"a\\b", "a/b", "c:", "*", "?", "\"q\"", "<", ">", "a|b"})
        EXPECT_FALSE(CheckFileName(bad)) << bad;
    for (const char* good : {"", "report 1.pdf", "naïve#%&.txt"})
        EXPECT_TRUE(CheckFileName(good)) << good;

    // Values are cut, not rounded: 5000 / 1024 is 4.88 and gives 4 kb, and 1101004 bytes are
    // 1.049999 Mb and give 1.04, while one byte more passes 1.05. Negative sizes stay in bytes.
    const std::pair<int64_t, std::string> sizes[] = {
        {1023, "1023 bytes"}, {1024, "1 kb"},       {5000, "4 kb"},       {1101004, "1.04 Mb"}, {1101005, "1.05 Mb"},
        {1572864, "1.50 Mb"}, {1048576, "1.00 Mb"}, {1073741824, "1.00 Gb"}, {5368709120LL * 2, "10.00 Gb"},
        {-5, "-5 bytes"},     {0, "0 bytes"},
    };
    for (const auto& [size, text] : sizes)
        EXPECT_EQ(MinimizeFileSize(size), text) << size;
}

TEST(Drives, PureTextRulesAndFreeSpace) {
    // The lowest set bit picks the letter, bit 0 being A, so 0b1100 gives C. With no bit among the
    // 26 letters the result is '[', the character that follows Z in ASCII.
    EXPECT_EQ(FirstDriveFromMask(0), '[');
    EXPECT_EQ(FirstDriveFromMask(1), 'A');
    EXPECT_EQ(FirstDriveFromMask(0b1100), 'C');
    EXPECT_EQ(FirstDriveFromMask(1u << 26), '[');

    EXPECT_EQ(ExtractDrive("C:\\a\\b"), "C");
    EXPECT_EQ(ExtractDrive("\\\\server\\share\\x"), "\\");
    EXPECT_EQ(ExtractDrive("/home/user"), "");
    EXPECT_EQ(ExcludeDrive("C:\\a\\b"), "\\a\\b");
    // For a network path the server and share together take the place of the drive, so both are
    // dropped.
    EXPECT_EQ(ExcludeDrive("\\\\server\\share\\x"), "\\x");
    EXPECT_EQ(ExcludeDrive("/home/user"), "/home/user");

    // One nonzero half is enough to make a time valid; it is invalid when both are zero.
    EXPECT_TRUE(ValidFileTime({1, 0}));
    EXPECT_TRUE(ValidFileTime({0, 1}));
    EXPECT_FALSE(ValidFileTime({0, 0}));

    TestFolder dir;
    EXPECT_EQ(DiskFree(""), 0);
    EXPECT_EQ(DiskFree("\\\\server\\share"), 209715200);
    EXPECT_EQ(DiskFree("C:\\data"), -1);
    const int64_t here = DiskFree(dir.path());
    EXPECT_GT(here, 0);
    int64_t direct = 0;
    ASSERT_TRUE(GetDiskFreeSpaceA(dir.path(), direct));
    // DiskFree accepts a path that does not exist yet, unlike GetDiskFreeSpaceA below. Free space
    // can change between the two calls, so the figures may differ by up to 64 million bytes.
    EXPECT_NEAR(static_cast<double>(DiskFree(dir / "not/yet/made")), static_cast<double>(direct), 64e6);
    EXPECT_FALSE(GetDiskFreeSpaceA(dir / "missing", direct));
}

TEST(TempFiles, PrivateFolderAndNewFiles) {
    // TMPDIR must be set where the tests run, because the expected prefix is built from it.
    std::string folder = "unchanged";
    ASSERT_TRUE(GetTempPathA(folder));
    // The run's own folder inside the system's.
    EXPECT_EQ(folder.rfind(std::string(std::getenv("TMPDIR")) + "/vp-run-", 0), 0u) << folder;

    std::string file;
    ASSERT_TRUE(GetTempFileNameA(file));
    // No delimiter is added here, so the folder text has to end with one already.
    EXPECT_EQ(file.rfind(folder + "QEL", 0), 0u);
    // The call has created the file, empty, and not just chosen a name; that reserves it, so the
    // second call must give another.
    EXPECT_EQ(FileExists(file), 1);
    EXPECT_EQ(FileSize(file), 0);
    std::string second;
    ASSERT_TRUE(GetTempFileNameA(second));
    EXPECT_NE(file, second);
}

TEST(Shutdown, IsNeverPerformed) {
    EXPECT_FALSE(ShutdownWindows(false, true));
    EXPECT_FALSE(ShutdownWindows(true, false));
}
