// Interfaces the components of this module use among themselves (never outside it): the
// opened document behind an office file, and the pages and watermark behind an XML source,
// for the converter and the viewers.
#pragma once

#include "platform/com/Unknown.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class OfficeDocument;
}

struct IEngineDocument : IUnknown {
    virtual std::shared_ptr<engine::OfficeDocument> Document() = 0;

protected:
    ~IEngineDocument() = default;
};
VP_DECLARE_IID(IEngineDocument, "{1C93CC7D-6834-4769-8076-98E79B508FA6}")

struct IEnginePageSource : IUnknown {
    // The opened document, or null.
    virtual std::shared_ptr<engine::OfficeDocument> Document() = 0;
    // The watermark XML last set (empty: none).
    virtual std::string WatermarkXml() = 0;
    // Called (on the caller's thread of set_Watermark, Open or Close) when what the source
    // shows changes; answers a token for Unsubscribe.
    virtual int Subscribe(std::function<void()> changed) = 0;
    virtual void Unsubscribe(int token) = 0;

protected:
    ~IEnginePageSource() = default;
};
VP_DECLARE_IID(IEnginePageSource, "{DAB3F092-CFED-46B8-89B5-B8AD0ED45008}")
