#include "engine/convert/LinkedPictures.h"

#include "platform/win/FileContents.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A page's pictures outside its folder join it, but only those inside the folders the
// conversion allows: a link to a file elsewhere on the disk brings nothing in.
TEST(LinkedPictures, GathersOnlyPicturesInsideTheAllowedFolders)
{
    const fs::path root = fs::temp_directory_path() / ("linked-pictures-" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (const char* folder : {"work/web", "work/book/media", "elsewhere"}) fs::create_directories(root / folder);
    std::ofstream(root / "work/book/media/lamp.png") << "lamp";
    std::ofstream(root / "elsewhere/secret.png") << "secret";
    const std::string page = (root / "work/web/index.html").string();
    const std::string secret = (root / "elsewhere/secret.png").string();
    std::ofstream(page) << "<img src=\"../book/media/lamp.png\"><img src=\"" << secret
                        << "\"><img src=\"../../elsewhere/secret.png\"><img src=\"data:x\">";

    ASSERT_TRUE(engine::GatherLinkedPictures(page, {(root / "work").string() + "/"}).ok());
    std::string html;
    ASSERT_TRUE(win::ReadFileContents(page, html));
    EXPECT_THAT(html, HasSubstr("src=\"index_picture1.png\""));
    EXPECT_THAT(html, HasSubstr("src=\"" + secret + "\""));
    EXPECT_THAT(html, HasSubstr("src=\"../../elsewhere/secret.png\""));
    EXPECT_TRUE(fs::exists(root / "work/web/index_picture1.png"));
    EXPECT_FALSE(fs::exists(root / "work/web/index_picture2.png"));
    fs::remove_all(root);
}
