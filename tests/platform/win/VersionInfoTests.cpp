#include "platform/win/VersionInfo.h"
#include "tests/platform/win/TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {
// The text of one key of a file's version block, as a caller walks the calls; "" when missing.
std::string queryKey(const std::string& file, const std::string& key) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(file.c_str(), &handle);
    if (size == 0)
        return "";
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(file.c_str(), handle, size, block.data()))
        return "";
    void* translation = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &translation, &length) || length != 4)
        return "";
    WORD ids[2];
    std::memcpy(ids, translation, 4);
    char path[128];
    std::snprintf(path, sizeof path, "\\StringfileInfo\\%04x%04x\\%s", ids[0], ids[1], key.c_str());
    void* text = nullptr;
    if (!VerQueryValueA(block.data(), path, &text, &length))
        return "";
    EXPECT_EQ(length, std::strlen(static_cast<char*>(text)) + 1);
    return static_cast<char*>(text);
}
}  // namespace

TEST(VersionInfo, OurProgramsCarryTheirBlock) {
    const std::string self = win::ProgramPath();
    ASSERT_FALSE(self.empty());
    EXPECT_EQ(queryKey(self, "FileVersion"), "1.0.0.0");
    EXPECT_EQ(queryKey(self, "ProductName"), "Vellumport");
    EXPECT_EQ(queryKey(self, "FileDescription"), "Version block \"test\" \\ probe");
    EXPECT_EQ(queryKey(self, "OriginalFileName"), "win_files_tests");
    EXPECT_EQ(queryKey(self, "CompanyName"), "QELHOME");
    EXPECT_EQ(queryKey(self, "LegalTrademarks"), "");
    EXPECT_EQ(queryKey(self, "Foo"), "");
}

TEST(VersionInfo, OtherFilesHaveNone) {
    TestFolder dir;
    DWORD handle = 7;
    EXPECT_EQ(GetFileVersionInfoSizeA(dir.file("plain.txt", "VPVERSION1").c_str(), &handle), 0u);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(GetFileVersionInfoSizeA("/bin/sh", nullptr), 0u);
    EXPECT_EQ(GetFileVersionInfoSizeA((dir / "missing").c_str(), nullptr), 0u);
    // A truncated ELF header is refused, not read past its end.
    EXPECT_EQ(GetFileVersionInfoSizeA(dir.file("short", "\x7f" "ELF\x02\x01").c_str(), nullptr), 0u);
}

TEST(VersionInfo, QueriesNeedTheBlocksOwnTranslation) {
    const std::string self = win::ProgramPath();
    const DWORD size = GetFileVersionInfoSizeA(self.c_str(), nullptr);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(self.c_str(), 0, size, block.data()));
    EXPECT_FALSE(GetFileVersionInfoA(self.c_str(), 0, size - 1, block.data()));
    void* text = nullptr;
    UINT length = 0;
    EXPECT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904B0\\productname", &text, &length));
    EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo\\040704b0\\ProductName", &text, &length));
    EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904b0", &text, &length));
    EXPECT_FALSE(VerQueryValueA(block.data(), "\\", &text, &length));
}

TEST(VersionInfo, LanguageNames) {
    char name[64];
    EXPECT_EQ(VerLanguageNameA(0x0409, name, sizeof name), 23u);
    EXPECT_STREQ(name, "English (United States)");
    EXPECT_EQ(VerLanguageNameA(0x0409, name, 8), 7u);
    EXPECT_STREQ(name, "English");
    EXPECT_EQ(VerLanguageNameA(0x7777, name, sizeof name), 0u);
    EXPECT_STREQ(name, "");
}
