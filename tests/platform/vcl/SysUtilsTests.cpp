/*
 * Checks the path, directory, text, number and quoting helpers with small inputs and their exact
 * results. The functions are called independently; only the directory test touches the disk, and
 * it removes what it made.
 */
#include "platform/vcl/SysUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(SysUtils, PathParts) {
    struct Case {
        std::string path, drive, folder, name, ext;
    };
    // Only a slash separates folders, so a backslash path stays whole as the name, though its
    // drive or share is still recognised. A server without a share is not a drive. The dot in
    // "u.d" belongs to a folder and gives no extension.
    const Case cases[] = {
        {"/home/u/a.b.txt", "", "/home/u/", "a.b.txt", ".txt"},
        {"/home/u.d/name", "", "/home/u.d/", "name", ""},
        {"C:\\out\\r.pdf", "C:", "", "C:\\out\\r.pdf", ".pdf"},
        {"\\\\server\\share\\x", "\\\\server\\share", "", "\\\\server\\share\\x", ""},
        {"\\\\server", "", "", "\\\\server", ""},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        // Adds the path to a failure message, as the checks share their lines among all cases.
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ExtractFileDrive(c.path), c.drive);
        EXPECT_EQ(ExtractFilePath(c.path), c.folder);
        EXPECT_EQ(ExtractFileName(c.path), c.name);
        EXPECT_EQ(ExtractFileExt(c.path), c.ext);
    }
}

TEST(SysUtils, TrailingDelimiterAndExtensionChange) {
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), "/a");
    // The root keeps its slash, since removing it would leave an empty path.
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter(""), "");

    EXPECT_EQ(ChangeFileExt("/out/Report_001", ".pdf"), "/out/Report_001.pdf");
    // Only the last extension is replaced; with none, as in the next case, the new one is appended
    // and the folder's dot is ignored.
    EXPECT_EQ(ChangeFileExt("/out/a.tar.gz", ".zip"), "/out/a.tar.zip");
    EXPECT_EQ(ChangeFileExt("/o.d/name", ".x"), "/o.d/name.x");
    EXPECT_EQ(ChangeFileExt("/o/name.txt", ""), "/o/name");
}

TEST(SysUtils, ForceDirectoriesCreatesParents) {
    const std::string base = std::string(std::getenv("TMPDIR")) + "/force";
    EXPECT_TRUE(ForceDirectories(base + "/a/b/c/"));
    struct stat info {};
    EXPECT_EQ(::stat((base + "/a/b/c").c_str(), &info), 0);
    // A directory that exists already counts as success.
    EXPECT_TRUE(ForceDirectories(base + "/a"));
    ::close(::creat((base + "/file").c_str(), 0600));
    // A plain file stands where a parent directory is needed, so nothing can be created below it.
    EXPECT_FALSE(ForceDirectories(base + "/file/sub"));
    EXPECT_FALSE(ForceDirectories(""));
    // Left-over directories would let the first check pass on the next run without creating
    // anything.
    std::filesystem::remove_all(base);
}

TEST(SysUtils, CaseAndReplace) {
    // Only ASCII letters change; the bytes of the accented letter stay as they are.
    EXPECT_EQ(UpperCase("abc-Zé"), "ABC-Zé");
    EXPECT_TRUE(SameText("Hello", "hELLO"));
    EXPECT_FALSE(SameText("Hello", "Hell"));
    // The inserted text is not searched again: it contains the pattern, so a rescan would never
    // end.
    EXPECT_EQ(StringReplace("a%1b%1", "%1", "%1%1", rfReplaceAll), "a%1%1b%1%1");
    EXPECT_EQ(StringReplace("a%1b%1", "%1", "x", rfNone), "axb%1");
    EXPECT_EQ(StringReplace("aXbx", "x", "-", rfReplaceAll | rfIgnoreCase), "a-b-");
    EXPECT_EQ(StringReplace("abc", "", "-", rfReplaceAll), "abc");
}

TEST(SysUtils, Integers) {
    EXPECT_EQ(IntToStr(-42), "-42");
    EXPECT_EQ(StrToIntDef(" 17 ", 0), 17);
    EXPECT_EQ(StrToIntDef("-3", 0), -3);
    EXPECT_EQ(StrToIntDef("+3", 0), 3);
    // The whole text must be a number; the leading 3 is not used and the default comes back.
    EXPECT_EQ(StrToIntDef("3x", 9), 9);
    EXPECT_EQ(StrToIntDef("", 9), 9);
    // A number too large for the result also gives the default and does not wrap around.
    EXPECT_EQ(StrToIntDef("99999999999999999999", 9), 9);
}

TEST(SysUtils, Quoting) {
    EXPECT_EQ(AnsiQuotedStr("a\"b", '"'), "\"a\"\"b\"");
    EXPECT_EQ(AnsiQuotedStr("", '"'), "\"\"");

    const char* text = "\"a\"\"b\" rest";
    const char* p = text;
    // The pointer is passed by reference and moves behind the closing quote, here to " rest".
    // Without an opening quote it stays put and the result is empty.
    EXPECT_EQ(AnsiExtractQuotedStr(p, '"'), "a\"b");
    EXPECT_STREQ(p, " rest");
    p = "plain";
    EXPECT_EQ(AnsiExtractQuotedStr(p, '"'), "");
    EXPECT_STREQ(p, "plain");

    // Quotes are removed only when the text is quoted correctly from end to end; otherwise it
    // comes back unchanged. In "a"" the last two quotes form one doubled quote, so the closing one
    // is missing.
    const std::pair<std::string, std::string> dequoted[] = {
        {"\"abc\"", "abc"},      {"\"a\"\"b\"", "a\"b"}, {"abc", "abc"},          {"\"abc", "\"abc"},
        {"\"a\"b\"", "\"a\"b\""}, {"\"a\"\"", "\"a\"\""}, {"\"\"", ""},            {"\"", "\""},
    };
    for (const auto& [in, out] : dequoted)
        EXPECT_EQ(AnsiDequotedStr(in, '"'), out) << in;
}
