#include "Externals/ImageStudio/ImageTransforms.h"

#include "Externals/ImageStudio/TransitionCatalog.h"
#include "utils/media/MediaData.h"

#include <exception>

namespace {

// The frame's picture, top row first; null when it is no readable frame.
QImage FrameToImage(IUnknown* frame)
{
    ComPtr<IQELMediaData> media;
    if (!frame || FAILED(frame->QueryInterface(__uuidof(IQELMediaData), media.AsVoidOut()))) return {};
    std::unique_ptr<TBitmap> bitmap;
    if (!Kor3::VideoDataToBitmap(media.Get(), bitmap) || !bitmap) return {};
    return bitmap->Image().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

HRESULT CImageTransforms::SetXml(const char* script, VARIANT_BOOL* success)
{
    if (!success) return E_POINTER;
    *success = VARIANT_FALSE;
    if (!script) return E_POINTER;
    try {
        auto parsed = ParseEffectScript(script);
        if (!parsed) return S_OK;
        m_script.clear();
        for (EffectElement& e : *parsed) {
            // Pen, brush and font stay in force for the scripts that follow.
            if (!m_paint.Apply(e)) m_script.push_back(std::move(e));
        }
        *success = VARIANT_TRUE;
        return S_OK;
    } catch (const std::exception&) {
        return E_FAIL;
    }
}

HRESULT CImageTransforms::SetFrameTime(double time)
{
    m_time = time;
    return S_OK;
}

HRESULT CImageTransforms::SetInputImage(LONG index, IUnknown* frame)
{
    if (index < 0 || index >= kInputs) return E_INVALIDARG;
    if (!frame) {
        m_inputs[index] = QImage();
        return S_OK;
    }
    QImage image = FrameToImage(frame);
    if (image.isNull()) return E_INVALIDARG;
    m_inputs[index] = std::move(image);
    return S_OK;
}

HRESULT CImageTransforms::Transform(VARIANT_BOOL* success)
{
    if (!success) return E_POINTER;
    *success = VARIANT_FALSE;
    if (m_inputs[0].isNull()) return S_OK;
    try {
        QImage picture = m_inputs[0];
        for (const EffectElement& e : m_script) {
            if (e.name == "ImageCompose-Render") {
                // A transition from input 1 to input 2 at the timeline's progress.
                if (m_inputs[1].isNull() || m_inputs[2].isNull()) return S_OK;
                QImage out;
                const QImage from = m_inputs[1].scaled(picture.size());
                const QImage to = m_inputs[2].scaled(picture.size());
                if (TransitionCatalog::Render(int(e.Number("effectid", 0)), int(e.Number("tileswidth", 1)),
                                              int(e.Number("tilesheight", 1)), from, to,
                                              e.timeline.Progress(m_time), out))
                    picture = out;
                continue;
            }
            picture = EffectRenderer::Render(e, picture, m_time, m_paint, m_inputs[1]);
        }
        m_output = picture;
        *success = VARIANT_TRUE;
        return S_OK;
    } catch (const std::exception&) {
        // The image library reports its failures as exceptions.
        return E_FAIL;
    }
}

HRESULT CImageTransforms::GetOutputImage(LONG index, IUnknown** frame)
{
    if (!frame) return E_POINTER;
    *frame = nullptr;
    if (index != 0 || m_output.isNull()) return E_INVALIDARG;
    TBitmap bitmap(m_output.width(), m_output.height(), pf32bit);
    bitmap.Image() = m_output;
    IQELUncompressedVideoFrame* result = nullptr;
    if (!Kor3::BitmapToVideoData(&bitmap, &result, true, false) || !result) return E_FAIL;
    *frame = result;
    return S_OK;
}
