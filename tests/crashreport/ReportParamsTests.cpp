// Reading the report program's parameters: defaults, the file's elements and what is refused.
#include "crashreport/ReportParams.h"
#include "tests/crashreport/ReportTestSupport.h"

namespace {

using reporttest::ReportFolderTest;
namespace fs = std::filesystem;

// These are the values of a default constructed ReportParams, before any file is read. The texts
// are compared in full, down to the trailing blank of the subject, so changing a default means
// changing it here as well.
TEST(ReportParamsDefaults, HoldTheFixedTexts)
{
    const ReportParams p;
    EXPECT_EQ(p.mailto, DefaultReportRecipient);
    EXPECT_EQ(p.mailsubject, "Bug report ");
    EXPECT_EQ(p.mailbody, "Please describe, what were you doing when the problem happended (optional)?");
    EXPECT_EQ(p.exceptionmessage,
              "The application has encountered a problem. We are sorry for the inconvenience.\n\nPlease tell us "
              "about this problem.\n\nWe have created an error report that you can send to us. We will treat this "
              "report as confidential and anonymous.");
    EXPECT_EQ(p.productname, "");
    EXPECT_FALSE(p.gotosupportpage);
    EXPECT_FALSE(p.hasscreenshot);
    EXPECT_TRUE(p.attachments.empty());
    EXPECT_EQ(p.handle, 0);
}

// A blank, a carriage return or a line feed ends the word, and whatever follows is dropped. A null
// pointer gives an empty string.
TEST(ReportArgument, EndsAtTheFirstBlankOrControlCharacter)
{
    EXPECT_EQ(FirstArgumentWord("QUJD REVG"), "QUJD");
    EXPECT_EQ(FirstArgumentWord("QUJD\r\nREVG"), "QUJD");
    EXPECT_EQ(FirstArgumentWord(nullptr), "");
}

TEST_F(ReportFolderTest, LoadsEveryElementAndDeletesTheFile)
{
    ReportParams p;
    // Value() stores its text as Base64, while the flag, the handle and the file paths are plain.
    // The second mailto is there to show that the first one wins. In the attachment list the empty
    // path is skipped, and the element named "other" still counts, so four entries give three
    // attachments.
    const std::string argument = WriteParams(
        Value("mailto", "a@x.invalid;b@x.invalid") + Value("mailsubject", "Subject") + Value("mailbody", "Body") +
        Value("exceptionmessage", "") + Value("productname", "Prod 1.0") + "<gotosupportpage value=\"1\"/>" +
        "<handle value=\"-17\"/><mailattachmets>\n  <file value=\"/r/one.dmp\"/>\n  <file value=\"\"/><other "
        "value=\"/r/shot.png\"/><file value=\"/r/UPPER.PNG\"/></mailattachmets>" +
        Value("mailto", "second@x.invalid"));
    ASSERT_TRUE(LoadReportParams(p, argument));
    EXPECT_EQ(p.mailto, "a@x.invalid;b@x.invalid");
    EXPECT_EQ(p.mailsubject, "Subject");
    EXPECT_EQ(p.mailbody, "Body");
    EXPECT_EQ(p.exceptionmessage, ReportParams().exceptionmessage);  // "AA==" keeps the default
    EXPECT_EQ(p.productname, "Prod 1.0");
    EXPECT_TRUE(p.gotosupportpage);
    EXPECT_EQ(p.handle, -17);
    EXPECT_EQ(p.attachments, (std::vector<std::string>{"/r/one.dmp", "/r/shot.png", "/r/UPPER.PNG"}));
    // Set by shot.png. The upper-case ending of UPPER.PNG would not do it, as the next test shows
    // with a lone x.PNG.
    EXPECT_TRUE(p.hasscreenshot);
    EXPECT_EQ(p.reportFolder, folder_);
    // A successful load consumes the file, so the same argument cannot be loaded a second time.
    EXPECT_FALSE(fs::exists(folder_ + "ReportParams.xml"));
}

TEST_F(ReportFolderTest, PlainValuesOnlyCountWhenExact)
{
    // Only an exact "1" switches the support page on: neither "true" nor " 1" does. The handle is
    // read from its leading digits, so "12abc" gives 12, while "x12" and an empty value give 0.
    // None of these makes the load fail.
    struct Case {
        std::string support, handle;
        bool gotosupportpage;
        int handleValue;
    } cases[] = {{"true", "x12", false, 0}, {" 1", "12abc", false, 12}, {"0", "", false, 0}};
    for (const Case& c : cases) {
        ReportParams p;
        const std::string argument = WriteParams("<gotosupportpage value=\"" + c.support + "\"/><handle value=\"" +
                                                 c.handle + "\"/><mailattachmets><file value=\"/r/x.PNG\"/></mailattachmets>");
        ASSERT_TRUE(LoadReportParams(p, argument));
        EXPECT_EQ(p.gotosupportpage, c.gotosupportpage) << c.support;
        EXPECT_EQ(p.handle, c.handleValue) << c.handle;
        EXPECT_FALSE(p.hasscreenshot);
    }
}

TEST_F(ReportFolderTest, RefusesArgumentsAndFilesNotMadeForIt)
{
    // Each refused file stays where it is.
    const std::string outside = temp_ + "elsewhere/";
    // This folder is private like a real report folder, so only its name is wrong.
    fs::create_directory(outside);
    ::chmod(outside.c_str(), 0700);
    // Here the name fits and only the mode 0755 is wrong.
    const std::string open = temp_ + "BugReport-open/";
    fs::create_directory(open);
    ::chmod(open.c_str(), 0755);
    const std::string wrongName = Write(folder_ + "Other.xml", "<params/>");
    // The whole table is built before the loop starts, so the file that the last path reaches
    // through ".." really exists: the "elsewhere" case has already written it.
    struct Case {
        std::string what, argument;
    } cases[] = {
        {"no argument", ""},
        {"an empty path", "AA=="},
        {"a folder outside the report folders", WriteParams("", outside)},
        {"a report folder open to others", WriteParams("", open)},
        {"another file name", crash::EncodeBase64Text(wrongName)},
        {"a path leaving the folder", crash::EncodeBase64Text(folder_ + "../elsewhere/ReportParams.xml")},
    };
    for (const Case& c : cases) {
        ReportParams p;
        EXPECT_FALSE(LoadReportParams(p, c.argument)) << c.what;
    }
    EXPECT_TRUE(fs::exists(outside + "ReportParams.xml"));
    EXPECT_TRUE(fs::exists(open + "ReportParams.xml"));
    EXPECT_TRUE(fs::exists(wrongName));

    // Malformed XML in an otherwise good place is refused too, and the file is kept.
    Write(folder_ + "ReportParams.xml", "<params><broken");
    ReportParams p;
    EXPECT_FALSE(LoadReportParams(p, crash::EncodeBase64Text(folder_ + "ReportParams.xml")));
    EXPECT_TRUE(fs::exists(folder_ + "ReportParams.xml"));

    // The broken file has to go first, because create_symlink throws when the name is taken.
    fs::remove(folder_ + "ReportParams.xml");
    // The folder and the file name are both right, but the name is a link to a file elsewhere. It
    // must be neither read nor deleted through the link.
    fs::create_symlink(outside + "ReportParams.xml", folder_ + "ReportParams.xml");
    EXPECT_FALSE(LoadReportParams(p, crash::EncodeBase64Text(folder_ + "ReportParams.xml")));
    EXPECT_TRUE(fs::exists(outside + "ReportParams.xml"));
}

// The name of the root element is not checked; only the elements inside it count.
TEST_F(ReportFolderTest, AnotherRootNameIsReadTheSame)
{
    const std::string path = Write(folder_ + "ReportParams.xml", "<report>" + Value("productname", "P") + "</report>");
    ReportParams p;
    ASSERT_TRUE(LoadReportParams(p, crash::EncodeBase64Text(path)));
    EXPECT_EQ(p.productname, "P");
}

}  // namespace
