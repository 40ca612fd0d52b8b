// The import frame: folders, results, clean-up and bad input.
#include "Fb2TestSupport.h"

#include "modules/fb2/Skeleton.h"

#include <gtest/gtest.h>

using namespace fb2test;

TEST(Import, WritesTheCompleteFolderAndNothingElse)
{
    Converted c = Convert("complete", Book(TitleInfo("<book-title>T</book-title>"), "<body><section><p>Hi</p></section></body>"));
    ASSERT_EQ(c.result.result, S_OK) << c.result.error;
    for (const char* part : {"[Content_Types].xml", "_rels/.rels", "docProps/app.xml", "docProps/core.xml",
                             "word/document.xml", "word/theme/theme1.xml", "word/endnotes.xml", "word/styles.xml",
                             "word/footnotes.xml", "word/fontTable.xml", "word/_rels/document.xml.rels",
                             "word/settings.xml", "word/webSettings.xml", "word/footer1.xml"})
        EXPECT_TRUE(fs::is_regular_file(c.folder / part)) << part;
    EXPECT_TRUE(fs::is_directory(c.folder / "word/media"));
    std::vector<std::string> top;
    for (const auto& entry : fs::directory_iterator(c.folder))
        top.push_back(entry.path().filename().string());
    std::sort(top.begin(), top.end());
    EXPECT_EQ(top, (std::vector<std::string>{"[Content_Types].xml", "_rels", "docProps", "word"}))
        << "no work folder is left behind";
    EXPECT_EQ(RunText(c.document().documentElement()), "Hi");
    EXPECT_EQ(*c.result.metadata, "<meta><name>T</name></meta>");
}
