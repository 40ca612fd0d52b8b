#include "engine/convert/LinkedPictures.h"

#include "platform/win/FileContents.h"

#include <QImage>

#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A page's pictures outside its folder join it, but only those inside the folders the
// conversion allows: a link to a file elsewhere on the disk brings nothing in, and nor does a
// link inside them to a file that is no picture (whatever its name) or that lies in a hidden
// folder (a key beside a web page in the home folder), directly or through a symbolic link. A
// picture linked twice is copied once, and a link of any length is read (one of 60,000
// characters once ended the program).
TEST(LinkedPictures, GathersOnlyPicturesInsideTheAllowedFolders)
{
    const fs::path root = fs::temp_directory_path() / ("linked-pictures-" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (const char* folder : {"work/web", "work/book/media", "work/.ssh", "elsewhere"}) fs::create_directories(root / folder);
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (const char* file : {"work/book/media/lamp.png", "work/.ssh/key.png", "elsewhere/secret.png"})
        ASSERT_TRUE(picture.save(QString::fromStdString((root / file).string())));
    std::ofstream(root / "work/book/media/notes.png") << "-----BEGIN PRIVATE KEY-----";
    fs::create_symlink("../../elsewhere/secret.png", root / "work/book/link.png");
    fs::create_directory_symlink("../.ssh", root / "work/book/keys");
    const std::string page = (root / "work/web/index.html").string();
    const std::string secret = (root / "elsewhere/secret.png").string();
    const std::vector<std::string> kept = {secret, "../../elsewhere/secret.png", "../book/media/notes.png",
                                           "../.ssh/key.png", "../book/../.ssh/key.png", "data:x",
                                           "../book/nonexistent/%2e%2e/link.png", "../book/media/../keys/key.png"};
    const std::string longLink = "../book/media/lamp.png?" + std::string(60000, 'a');
    std::string html = "<body background=\"../book/media/lamp.png\"><img src=\"../book/media/lamp.png\"><p>" + std::string(600, 'w') + "</p><img src=\"" + longLink + "\">";
    for (const std::string& link : kept) html += "<img src=\"" + link + "\">";
    std::ofstream(page) << html;

    ASSERT_TRUE(engine::GatherLinkedPictures(page, {(root / "work").string() + "/"}).ok());
    ASSERT_TRUE(win::ReadFileContents(page, html));
    EXPECT_THAT(html, HasSubstr("<body background=\"index_picture1.png\"><img src=\"index_picture1.png\"><p>" + std::string(600, 'w') + "</p><img src=\"index_picture1.png\">"));
    for (const std::string& link : kept) EXPECT_THAT(html, HasSubstr("src=\"" + link + "\""));
    EXPECT_TRUE(fs::exists(root / "work/web/index_picture1.png"));
    EXPECT_FALSE(fs::exists(root / "work/web/index_picture2.png"));
    fs::remove_all(root);
}
