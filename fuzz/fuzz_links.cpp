// The links of web pages: the copy a page is laid out from, and the links read in pages that
// programs write.
//
// The input is a page (and, after a line "--part--", a style sheet style.css beside it). Beside
// the page lie its picture and, in a hidden folder reached directly and through a linked folder,
// a key that is also a picture. The oracles: no copy of the page, in either form, holds the key,
// nor does any file beside it; every picture attribute value read lies inside the page and holds
// no quote; and with every url( refused, no url( is left in the rules.
#include "engine/HtmlLinks.h"
#include "engine/WebPageCopy.h"
#include "fuzz/FuzzParts.h"
#include "fuzz/FuzzSupport.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

std::string PngOf(Qt::GlobalColor colour)
{
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes.toStdString();
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Check(bool holds)
{
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string picture = PngOf(Qt::blue), key = PngOf(Qt::red);
    static const std::string keyData = QByteArray::fromStdString(key).toBase64().toStdString();
    const std::vector<std::string> parts = fuzz::SplitParts(data, size);
    // An input that holds the key itself proves nothing.
    for (const std::string& part : parts)
        if (part.find(keyData) != std::string::npos || part.find(key) != std::string::npos) return 0;
    const fs::path folder = fuzz::EmptyScratchFolder();
    fs::create_directories(folder / "page/.keys");
    std::ofstream(folder / "page/pic.png", std::ios::binary) << picture;
    std::ofstream(folder / "page/.keys/key.png", std::ios::binary) << key;
    fs::create_directory_symlink(".keys", folder / "page/pics");
    std::ofstream(folder / "page/page.html", std::ios::binary) << parts[0];
    if (parts.size() > 1) std::ofstream(folder / "page/style.css", std::ios::binary) << parts[1];

    for (const engine::CopiedPictures pictures : {engine::CopiedPictures::Embedded, engine::CopiedPictures::Beside}) {
        std::string copy;
        if (!engine::CopyWebPage((folder / "page/page.html").string(), (folder / "copy").string(), pictures, &copy).ok())
            continue;
        for (const auto& entry : fs::directory_iterator(folder / "copy")) {
            const std::string bytes = ReadAll(entry.path());
            Check(bytes.find(keyData) == std::string::npos && bytes != key);
        }
    }

    const std::string& html = parts[0];
    for (const engine::TextSpan& value : engine::PictureAttributeValues(html)) {
        Check(value.offset + value.length < html.size() && html[value.offset + value.length] == '"');
        const std::string text = html.substr(value.offset, value.length);
        Check(text.find('"') == std::string::npos);
        engine::AttributeText(text);
    }
    const std::string refused = engine::ReplaceCssUrls(html, [](std::string_view) { return std::nullopt; });
    Check(!QByteArray::fromStdString(refused).toLower().contains("url("));
    return 0;
}
