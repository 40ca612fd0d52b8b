/*
 * Holds the state of the transform engine and runs scripts over it. SetXml, SetFrameTime and
 * SetInputImage only store their values, in whatever order they come; Transform combines them into
 * the output picture, and GetOutputImage wraps that picture in a new frame. A script or input that
 * cannot be read leaves the stored one in place.
 */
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
        // Unreadable text is reported through success, not the HRESULT, and the former script
        // stays since it is cleared only after parsing.
        if (!parsed) return S_OK;
        script_.clear();
        // Pen, brush and font elements are taken in here, not during Transform, so one final paint
        // state serves every effect of the script wherever its state elements stand.
        for (EffectElement& e : *parsed) {
            // Pen, brush and font stay in force for the scripts that follow.
            if (!paint_.Apply(e)) script_.push_back(std::move(e));
        }
        *success = VARIANT_TRUE;
        return S_OK;
    } catch (const std::exception&) {
        return E_FAIL;
    }
}

HRESULT CImageTransforms::SetFrameTime(double time)
{
    time_ = time;
    return S_OK;
}

HRESULT CImageTransforms::SetInputImage(LONG index, IUnknown* frame)
{
    if (index < 0 || index >= kInputs) return E_INVALIDARG;
    // A null frame clears the input, whereas an unreadable one is refused and the earlier picture
    // kept.
    if (!frame) {
        inputs_[index] = QImage();
        return S_OK;
    }
    QImage image = FrameToImage(frame);
    if (image.isNull()) return E_INVALIDARG;
    inputs_[index] = std::move(image);
    return S_OK;
}

HRESULT CImageTransforms::Transform(VARIANT_BOOL* success)
{
    if (!success) return E_POINTER;
    *success = VARIANT_FALSE;
    // Input 0 is required even for a pure transition, because it sets the output size.
    if (inputs_[0].isNull()) return S_OK;
    try {
        QImage picture = inputs_[0];
        for (const EffectElement& e : script_) {
            if (e.name == "ImageCompose-Render") {
                // A transition from input 1 to input 2 at the timeline's progress.
                if (inputs_[1].isNull() || inputs_[2].isNull()) return S_OK;
                QImage out;
                // Both pictures are stretched to the working size without keeping their
                // proportions, so that they cover each other exactly.
                const QImage from = inputs_[1].scaled(picture.size());
                const QImage to = inputs_[2].scaled(picture.size());
                // The result replaces what earlier elements drew, and later elements work on it.
                // An unknown effectid returns false and leaves the picture as it was.
                if (TransitionCatalog::Render(int(e.Number("effectid", 0)), int(e.Number("tileswidth", 1)),
                                              int(e.Number("tilesheight", 1)), from, to,
                                              e.timeline.Progress(time_), out))
                    picture = out;
                continue;
            }
            picture = EffectRenderer::Render(e, picture, time_, paint_, inputs_[1]);
        }
        // Set only after the whole script has run, so a run that stops early leaves the previous
        // output available.
        output_ = picture;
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
    // Output 0 is the only one, and it exists once a Transform has succeeded.
    if (index != 0 || output_.isNull()) return E_INVALIDARG;
    TBitmap bitmap(output_.width(), output_.height(), pf32bit);
    bitmap.Image() = output_;
    // The new frame is handed to the caller, who releases it.
    IQELUncompressedVideoFrame* result = nullptr;
    if (!Kor3::BitmapToVideoData(&bitmap, &result, true, false) || !result) return E_FAIL;
    *frame = result;
    return S_OK;
}
