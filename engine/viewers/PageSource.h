// What the viewers draw from: the pages of one opened document (those parsed so far), their
// pictures, and the watermark to draw over them. Implementations are safe from any thread;
// RenderPage may be slow and is called from the page cache's threads only.
#pragma once

#include "engine/backends/DocumentBackend.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <string>

namespace engine::viewers {

class PageSource {
public:
    virtual ~PageSource() = default;

    // Identifies the document shown now; it changes when the source opens another one (or
    // closes), so that pictures of the previous document are never taken for this one's.
    virtual uint64_t DocumentKey() = 0;
    // Pages ready for drawing (grows while the document is parsed).
    virtual int PageCount() = 0;
    // true once no more pages will come.
    virtual bool Complete() = 0;
    virtual PageSize PageSizeAt(int page) = 0;
    // The page of document `key` at `scale` pixels per point; a null image when it cannot
    // be drawn (or the source shows another document by now).
    virtual QImage RenderPage(uint64_t key, int page, double scale) = 0;
    // The watermark XML last set; empty for none.
    virtual std::string WatermarkXml() = 0;
    // `changed` runs on whatever thread changed the source (open, close, watermark).
    virtual int Subscribe(std::function<void()> changed) = 0;
    virtual void Unsubscribe(int token) = 0;
};

}  // namespace engine::viewers
