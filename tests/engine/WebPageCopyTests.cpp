#include "engine/WebPageCopy.h"
#include "engine/HtmlLinks.h"
#include "engine/LinkedFile.h"
#include "platform/xml/HtmlPage.h"
#include "tests/engine/fixtures/DocumentFixtures.h"

#include <QByteArray>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

std::string FileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string PngInBase64(const fs::path& path, Qt::GlobalColor colour)
{
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(colour);
    picture.save(QString::fromStdString(path.string()), "PNG");
    return QByteArray::fromStdString(FileText(path)).toBase64().toStdString();
}

// Every link of the page that a reader would load a file for, as a reader of the page finds it.
std::vector<std::string> LoadedLinks(const std::string& html)
{
    std::vector<std::string> links;
    const auto note = [&links](std::string_view link) -> std::optional<std::string> {
        links.emplace_back(link);
        return std::string(link);
    };
    vpxml::HtmlPage page;
    if (!page.Parse(html)) return links;
    page.ForEachElement([&](vpxml::HtmlElement& element) {
        for (const auto& [name, value] : element.Attributes()) {
            if (name == "style") engine::ReplaceCssUrls(value, note);
            else if (name != "rel" && name != "type" && name != "http-equiv" && name != "content") links.push_back(value);
        }
        if (element.Name() == "style") engine::ReplaceCssUrls(element.Text(), note);
    });
    return links;
}

class WebPageCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::remove_all(base_);
        for (const char* folder : {"page/.keys", "page/x", "outside", "copy"}) fs::create_directories(base_ / folder);
        picture_ = PngInBase64(root_ / "pic.png", Qt::blue);
        key_ = PngInBase64(root_ / ".keys/key.png", Qt::red);
        secret_ = PngInBase64(base_ / "outside/secret.png", Qt::green);
        fs::create_directory_symlink(".keys", root_ / "pics");
        fs::create_symlink("../outside/secret.png", root_ / "link.png");
        fs::create_symlink("pic.png", root_ / "same.png");
    }
    void TearDown() override { fs::remove_all(base_); }

    const fs::path base_ = fixtures::ScratchDir() + "web-page-copy";
    const fs::path root_ = base_ / "page";
    std::string picture_, key_, secret_;  // base64
};

}  // namespace

// A hostile page reaches for files outside its folder, in hidden folders, through links and
// through every attribute and style rule a reader loads pictures from, and hides tags where
// readers may disagree. Its copy carries its own picture as data, leaves web addresses and data
// alone, and links nothing else at all.
TEST_F(WebPageCopy, LinksNothingButThePicturesTheRuleLetsIn)
{
    const std::string outside = (base_ / "outside/secret.png").string();
    std::ofstream(root_ / "style.css") << "h1 { background: url(pic.png) } h2 { background: url('.keys/key.png') }\n"
                                          "</style><img src=\"" << outside << "\">";
    std::ofstream(root_ / ".keys/hidden.css") << "p { color: red }";
    std::ofstream(root_ / "page.html")
        << "<html><head><title>Harbour</title><base href=\"file://" << base_.string() << "/outside/\">"
        << "<link rel=\"stylesheet\" href=\"style.css\"><link rel=\"stylesheet\" href=\".keys/hidden.css\">"
        << "<link rel=\"icon\" href=\"link.png\">"
        << "<style>body { background-image: url(\"pics/key.png\") } h3 { background: url(pic.png) }</style></head>"
        << "<body background=\"x/../pics/key.png\"><p>Caf\xC3\xA9 on the quay</p>"
        << "<img src=\"pic.png\"><img src=\"nonexistent/%2e%2e/link.png\"><img src=\"file://" << outside << "\">"
        << "<img src=\"" << outside << "\"><img src=\".keys&#47;key.png\"><img src='secret.png'>"
        << "<input type=\"image\" src=\".keys/key.png\"><table background=\".keys/key.png\"><tr>"
        << "<td style=\"background:url(&quot;.keys/key.png&quot;)\">cell</td></tr></table>"
        << "<iframe src=\".keys/hidden.css\"></iframe><object data=\"../outside/secret.png\"></object>"
        << "<img src=\"vnd.sun.star.expand:$BRAND_BASE_DIR/x.png\"><img srcset=\"link.png 2x\">"
        << "<img src=\"http://example.com/remote.png\"><img src=\"data:image/png;base64,AAAA\">"
        << "<img src=\"pic.png?" << std::string(60000, 'a') << "\">"
        // Where a reader may think a comment or a script ends sooner.
        << "<!-- --!><img src=\".keys/key.png\"> --><script>document.write('</p><img src=.keys/key.png>')</script>"
        << "</body></html>";

    std::string copy;
    const engine::ConversionStatus status =
        engine::CopyWebPage((root_ / "page.html").string(), (base_ / "copy").string(), engine::CopiedPictures::Embedded, &copy);
    ASSERT_TRUE(status.ok()) << status.reason;
    EXPECT_EQ(copy, (base_ / "copy/page.html").string());
    const std::string html = FileText(copy);
    const std::string embedded = "data:image/png;base64," + picture_;
    std::multiset<std::string> links;
    for (const std::string& link : LoadedLinks(html)) {
        const engine::LinkKind kind = engine::KindOf(link);
        EXPECT_TRUE(kind == engine::LinkKind::Data || kind == engine::LinkKind::Web) << link.substr(0, 80);
        links.insert(link);
    }
    // The picture of the page, in its own place in the page, in the style rules and in the style
    // sheet taken in, and with a long link.
    EXPECT_EQ(links.count(embedded), 4u);
    EXPECT_EQ(links.count("http://example.com/remote.png"), 1u);
    EXPECT_EQ(links.count("data:image/png;base64,AAAA"), 1u);
    EXPECT_THAT(html, HasSubstr("Caf\xC3\xA9 on the quay"));
    EXPECT_THAT(html, Not(HasSubstr(key_)));
    EXPECT_THAT(html, Not(HasSubstr(secret_)));
    EXPECT_THAT(html, Not(HasSubstr("--!>")));
    EXPECT_THAT(html, HasSubstr("document.write('<\\/p><img"));
    EXPECT_EQ(fs::directory_iterator(base_ / "copy")->path().filename(), "page.html");
}

// For a page written as a web page again, a picture is copied beside the copy once, however many
// links name it, readable by no one its source is not.
TEST_F(WebPageCopy, PicturesBesideTheCopyAreCopiedOnceWithTheirMode)
{
    fs::permissions(root_ / "pic.png", fs::perms::owner_read | fs::perms::owner_write);
    std::ofstream(root_ / "page.html") << "<p>Quay</p><img src=\"pic.png\"><img src=\"same.png\">"
                                          "<p style=\"background: url(pic.png)\">x</p><img src=\"link.png\">";
    std::string copy;
    ASSERT_TRUE(engine::CopyWebPage((root_ / "page.html").string(), (base_ / "copy").string(),
                                    engine::CopiedPictures::Beside, &copy)
                    .ok());
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(base_ / "copy")) files.insert(entry.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"page.html", "picture-1.png"}));
    EXPECT_EQ(FileText(base_ / "copy/picture-1.png"), FileText(root_ / "pic.png"));
    EXPECT_EQ(fs::status(base_ / "copy/picture-1.png").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    const std::vector<std::string> links = LoadedLinks(FileText(copy));
    EXPECT_EQ(links, (std::vector<std::string>{"picture-1.png", "picture-1.png", "picture-1.png"}));
}

// The copy is read as the page says it is written (else as UTF-8) and written as UTF-8, so
// that its text reads as the page's did.
TEST_F(WebPageCopy, KeepsTheTextWhateverThePagesEncoding)
{
    static const char kWide[] = "\xFF\xFE<\0p\0>\0C\0a\0f\0\xE9\0 \0\xAC\x20<\0/\0p\0>\0";
    const struct {
        const char* name;
        std::string bytes;
    } pages[] = {
        {"undeclared.html", "<p>Caf\xC3\xA9 \xE2\x82\xAC</p>"},
        {"western.html", "<html><head><meta charset=\"windows-1252\"></head><body><p>Caf\xE9 \x80</p></body></html>"},
        {"latin.html", "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-15\">"
                       "</head><body><p>Caf\xE9 \xA4</p></body></html>"},
        {"wide.html", std::string(kWide, sizeof kWide - 1)},
    };
    for (const auto& page : pages) {
        std::ofstream(root_ / page.name, std::ios::binary) << page.bytes;
        std::string copy;
        ASSERT_TRUE(engine::CopyWebPage((root_ / page.name).string(), (base_ / "copy").string(),
                                        engine::CopiedPictures::Embedded, &copy)
                        .ok());
        vpxml::HtmlPage read;
        ASSERT_TRUE(read.Parse(FileText(copy))) << page.name;
        std::string text;
        read.ForEachElement([&](vpxml::HtmlElement& element) {
            if (element.Name() == "p") text = element.Text();
        });
        EXPECT_EQ(text, "Caf\xC3\xA9 \xE2\x82\xAC") << page.name;
    }
}
