#include "engine/LinkedFile.h"
#include "tests/engine/fixtures/DocumentFixtures.h"

#include <QImage>

#include <zlib.h>

#include <arpa/inet.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

void SmallPng(const fs::path& path, Qt::GlobalColor colour)
{
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(QString::fromStdString(path.string()), "PNG"));
}

// A white RGB picture of `width` x `height`, written row by row: one too large for Qt to decode
// in one piece (9000 x 4000 is 144 MB decoded) costs a few hundred kilobytes and no memory here.
void LargeWhitePng(const fs::path& path, uint32_t width, uint32_t height)
{
    std::ofstream out(path, std::ios::binary);
    const auto chunk = [&out](const char* type, const std::string& data) {
        const uint32_t length = htonl(static_cast<uint32_t>(data.size()));
        out.write(reinterpret_cast<const char*>(&length), 4);
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
        out.write(type, 4).write(data.data(), static_cast<std::streamsize>(data.size()));
        const uint32_t sum = htonl(static_cast<uint32_t>(crc));
        out.write(reinterpret_cast<const char*>(&sum), 4);
    };
    out.write("\x89PNG\r\n\x1a\n", 8);
    std::string header(13, '\0');
    const uint32_t w = htonl(width), h = htonl(height);
    header.replace(0, 4, reinterpret_cast<const char*>(&w), 4);
    header.replace(4, 4, reinterpret_cast<const char*>(&h), 4);
    header[8] = 8;  // bits per sample
    header[9] = 2;  // RGB
    chunk("IHDR", header);
    std::string row(1 + 3 * width, '\xFF');
    row[0] = 0;  // no filter
    std::string packed;
    z_stream stream{};
    ASSERT_EQ(deflateInit(&stream, Z_BEST_SPEED), Z_OK);
    char buffer[1 << 16];
    for (uint32_t y = 0; y <= height; ++y) {
        stream.next_in = reinterpret_cast<Bytef*>(row.data());
        stream.avail_in = y < height ? static_cast<uInt>(row.size()) : 0;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, y < height ? Z_NO_FLUSH : Z_FINISH);
            packed.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    chunk("IDAT", packed);
    chunk("IEND", "");
}

}  // namespace

// A page's folder tree with what a hostile page (or a hostile neighbour) plants in it: a link may
// bring in only a picture whose real path, every symbolic link followed, lies inside the tree in
// no hidden folder; what is opened is what was checked.
TEST(LinkedFile, OnlyPicturesInsideTheTreeAndInNoHiddenFolderComeIn)
{
    const fs::path base = fixtures::ScratchDir() + "linked-file";
    const fs::path root = base / "page";
    fs::remove_all(base);
    for (const char* folder : {"page/.keys", "page/sub", "page/x", "outside"}) fs::create_directories(base / folder);
    SmallPng(root / "pic.png", Qt::blue);
    SmallPng(root / ".keys/key.png", Qt::red);
    SmallPng(base / "outside/secret.png", Qt::green);
    std::ofstream(root / "notes.png") << "-----BEGIN PRIVATE KEY-----";
    fs::create_directory_symlink(".keys", root / "pics");
    fs::create_symlink(".keys/key.png", root / "key-link.png");
    fs::create_symlink("../outside/secret.png", root / "link.png");
    fs::create_symlink("pic.png", root / "pic-link.png");
    ASSERT_EQ(::mkfifo((root / "fifo.png").c_str(), 0600), 0);
    LargeWhitePng(root / "large.png", 9000, 4000);
    const std::string folder = root.string();

    const struct {
        std::string link;
        bool in;
    } cases[] = {
        {"pic.png", true},
        {"sub/../pic.png", true},
        {"%70ic.png?size=large#top", true},
        {"file://" + folder + "/pic.png", true},
        {"pic-link.png", true},
        {"large.png", true},  // judged by its header, not decoded
        {"file://elsewhere" + folder + "/pic.png", false},
        {"notes.png", false},  // a key that names itself a picture
        {".keys/key.png", false},
        {"key-link.png", false},          // a hidden folder through a symbolic link
        {"x/../pics/key.png", false},     // and through a linked folder after ".."
        {"nonexistent/%2e%2e/link.png", false},  // out of the tree through a missing folder
        {"link.png", false},
        {"../outside/secret.png", false},
        {(base / "outside/secret.png").string(), false},
        {"fifo.png", false},  // not waited on
        {"sub", false},
        {"http://example.com/pic.png", false},
        {"", false},
    };
    for (const auto& c : cases) {
        std::string format;
        const std::optional<engine::LinkedFile> file = engine::OpenLinkedPicture(folder, folder, c.link, &format);
        EXPECT_EQ(file.has_value(), c.in) << c.link;
        if (file) {
            EXPECT_EQ(format, "png") << c.link;
        }
    }
    // What comes in is read through the descriptor that was checked: a file put in its place by
    // name afterwards is not what is copied.
    std::string format;
    std::optional<engine::LinkedFile> picture = engine::OpenLinkedPicture(folder, folder, "pic.png", &format);
    ASSERT_TRUE(picture);
    std::string before;
    ASSERT_TRUE(picture->Read(&before));
    fs::rename(root / "pic.png", root / "old.png");
    fs::create_symlink(".keys/key.png", root / "pic.png");
    ASSERT_EQ(picture->CopyTo((root / "sub/copy.png").string()), 0);
    std::ifstream copy(root / "sub/copy.png", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), before);
    fs::remove_all(base);
}
