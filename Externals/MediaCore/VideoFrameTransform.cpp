/*
 * Copies a 32-bit BGRA frame into a newly made frame of the stored size and row order.
 * SetVideoFormat must have succeeded once before TransformFrame is called, and its values serve
 * every later call. The source is only read, while its time stamp and duration are carried over.
 * On success the caller receives the reference to the new frame.
 */
#include "Externals/MediaCore/VideoFrameTransform.h"

#include "Externals/MediaCore/VideoFrame.h"

#include <cstring>

HRESULT CQELVideoFrameTransform::SetVideoFormat(IQELVideoFormat* format)
{
    if (!format) return E_POINTER;
    LONG w = 0, h = 0, ax = 0, ay = 0, cs = 0;
    // Everything is read into locals first, so a failing getter or a refused format leaves the
    // previous format in force.
    if (FAILED(format->get_Width(&w)) || FAILED(format->get_Height(&h)) || FAILED(format->get_AspectRatioX(&ax)) ||
        FAILED(format->get_AspectRatioY(&ay)) || FAILED(format->get_ColorSpace(&cs)))
        return E_FAIL;
    if (w <= 0 || h <= 0 || (cs & ~QEL_CS_BOTTOMUP) != QEL_CS_BGRA32) return E_NOTIMPL;
    width_ = w;
    height_ = h;
    aspectX_ = ax;
    aspectY_ = ay;
    colorSpace_ = cs;
    hasFormat_ = true;
    return S_OK;
}

HRESULT CQELVideoFrameTransform::TransformFrame(IQELMediaData* source, IQELMediaData** result)
{
    if (!result) return E_POINTER;
    *result = nullptr;
    if (!source || !hasFormat_) return E_INVALIDARG;
    ComPtr<IQELUncompressedVideoFrame> in;
    if (FAILED(source->QueryInterface(__uuidof(IQELUncompressedVideoFrame), in.AsVoidOut())))
        return E_NOINTERFACE;
    LONG w = 0, h = 0, cs = 0, stride = 0;
    BYTE* pixels = nullptr;
    in->get_Width(&w);
    in->get_Height(&h);
    in->get_ColorSpace(&cs);
    in->get_Stride(0, &stride);
    in->get_Plane(0, &pixels);
    // The stride may be larger than the pixels of a row but not smaller, or the copy would read
    // beyond it: width 100 needs at least 400.
    if ((cs & ~QEL_CS_BOTTOMUP) != QEL_CS_BGRA32 || w <= 0 || h <= 0 || !pixels || stride < w * 4)
        return E_NOTIMPL;

    HRESULT hr = S_OK;
    ComPtr<CQELUncompressedVideoFrame> out = vpcom::MakeObject<CQELUncompressedVideoFrame>(&hr);
    if (!out) return hr;
    out->set_Width(width_);
    out->set_Height(height_);
    out->set_AspectRatioX(aspectX_);
    out->set_AspectRatioY(aspectY_);
    out->set_ColorSpace(colorSpace_);
    // Rows of the same width keep the source's row size (its padding included).
    const LONG outStride = width_ == w ? stride : width_ * 4;
    out->set_Stride(0, outStride);
    // Has to follow the height and stride calls, because -1 multiplies those two.
    if (FAILED(hr = out->AllocateBuffer(-1))) return hr;
    BYTE* target = nullptr;
    out->get_Buffer(&target);
    double stamp = 0, duration = 0;
    source->get_TimeStamp(&stamp);
    source->get_Duration(&duration);
    out->set_TimeStamp(stamp);
    out->set_Duration(duration);

    // Rows are read in picture order (top first) whichever way each frame stores them.
    const bool inBottomUp = (cs & QEL_CS_BOTTOMUP) != 0;
    const bool outBottomUp = (colorSpace_ & QEL_CS_BOTTOMUP) != 0;
    for (LONG y = 0; y < height_; ++y) {
        // Picks the nearest earlier source row: reducing 4 rows to 2 reads rows 0 and 2, enlarging
        // 2 to 4 reads 0, 0, 1, 1. The product is formed in 64 bits so that it cannot overflow a
        // LONG.
        const LONG sy = static_cast<LONG>(static_cast<long long>(y) * h / height_);
        const BYTE* src = pixels + static_cast<size_t>(inBottomUp ? h - 1 - sy : sy) * stride;
        BYTE* dst = target + static_cast<size_t>(outBottomUp ? height_ - 1 - y : y) * outStride;
        if (width_ == w) {
            // Copies the pixels only; padding in the target keeps the zeros from AllocateBuffer.
            std::memcpy(dst, src, static_cast<size_t>(w) * 4);
        } else {
            // Columns are chosen by the same rule as rows, four bytes at a time.
            for (LONG x = 0; x < width_; ++x)
                std::memcpy(dst + x * 4, src + static_cast<size_t>(static_cast<long long>(x) * w / width_) * 4, 4);
        }
    }
    *result = static_cast<IQELMediaData*>(out.Detach());
    return S_OK;
}
