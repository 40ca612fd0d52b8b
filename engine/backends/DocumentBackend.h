// One opened document of one engine: pages with their sizes, page pictures, embedded images
// and permissions. Every call is safe from any thread (each backend serialises its engine).
#pragma once

#include <QImage>

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

struct PageSize {
    double width = 0;   // points (1/72 inch)
    double height = 0;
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
    virtual uint32_t Permissions() { return kAllPermissions; }
};

}  // namespace engine
