// One opened document of one engine: pages with their sizes, page pictures, embedded images
// and permissions. Every call is safe from any thread (each backend serialises its engine).
#pragma once

#include <QImage>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct PageSize {
    double width = 0;   // points (1/72 inch)
    double height = 0;
};

// One line of text on a page, in points from the page's top-left corner.
struct TextLine {
    double x = 0;
    double width = 0;
    double baseline = 0;  // from the top
    double size = 0;      // the font's size
    std::string text;     // UTF-8
};

enum class OpenStatus { Opened, PasswordRequired, Failed };

struct OpenOutcome {
    OpenStatus status = OpenStatus::Failed;
    std::string message;  // why it failed
};

// Permission bits as PDF keeps them (print 0x4, modify 0x8, copy 0x10, annotate 0x20...).
constexpr uint32_t kAllPermissions = 0xFFFFFFFFu;

class DocumentBackend {
public:
    virtual ~DocumentBackend() = default;

    virtual int PageCount() = 0;
    // A zero size for a page that cannot be read.
    virtual PageSize PageSizeAt(int page) = 0;
    // The page at `scale` pixels per point, RGB; a null image on failure.
    virtual QImage RenderPage(int page, double scale) = 0;
    // Images drawn on the page; -1 when the page cannot be read.
    virtual int CountImages(int page) = 0;
    // false when the page surely draws no image, found without reading its content (its size
    // is then known too); true when it may, or when the engine cannot tell so cheaply.
    virtual bool MayDrawImages(int /*page*/) { return true; }
    virtual uint32_t Permissions() { return kAllPermissions; }
    // The text of the page by lines; empty when the engine knows none (a scanned page).
    virtual std::vector<TextLine> PageText(int /*page*/) { return {}; }
    // The resolution of a page that is one picture (a DjVu page), in dots per inch; 0 when the
    // page is drawn rather than scanned.
    virtual int PictureDpi(int /*page*/) { return 0; }
    // Such a page's picture at its own resolution and in its own kind: 1 bit per pixel
    // (QImage::Format_Mono, colour index 1 black) for a bilevel page, QImage::Format_Grayscale8
    // for a grey one, RGB for the rest; null on failure and for a page that is drawn.
    virtual QImage RenderPicture(int /*page*/) { return {}; }
};

}  // namespace engine
