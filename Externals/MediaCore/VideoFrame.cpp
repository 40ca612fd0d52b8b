/*
 * Describes an uncompressed picture and owns the memory for its pixels. A caller sets size and
 * colour space first; SetDefaultStrides then derives the row size from them, and
 * AllocateBuffer(-1) derives the buffer size from stride and height and points plane 0 at it.
 * Later changes of size or stride do not resize the buffer, so this order matters.
 */
#include "Externals/MediaCore/VideoFrame.h"

#include <limits>
#include <new>

namespace {
// Frames larger than this are refused.
constexpr LONG MaxDimension = 32768;
// 2^31 bytes, compared before the vector is asked for memory.
constexpr size_t MaxBuffer = size_t(1) << 31;
}  // namespace

// Expands to a whole getter body, return included, and relies on the output parameter being named
// value.
#define VP_GET(member)            \
    if (!value) return E_POINTER; \
    *value = member;              \
    return S_OK

// The cast selects the IQELMediaData base of this object; other identifiers get null from here.
void* CQELUncompressedVideoFrame::QueryExtraInterface(REFIID riid)
{
    return riid == __uuidof(IQELMediaData) ? static_cast<IQELMediaData*>(this) : nullptr;
}

HRESULT CQELUncompressedVideoFrame::get_TimeStamp(double* value) { VP_GET(timeStamp_); }
HRESULT CQELUncompressedVideoFrame::set_TimeStamp(double value) { timeStamp_ = value; return S_OK; }
HRESULT CQELUncompressedVideoFrame::get_Duration(double* value) { VP_GET(duration_); }
HRESULT CQELUncompressedVideoFrame::set_Duration(double value) { duration_ = value; return S_OK; }
HRESULT CQELUncompressedVideoFrame::get_Width(LONG* value) { VP_GET(width_); }
HRESULT CQELUncompressedVideoFrame::set_Width(LONG value)
{
    // Zero is accepted. The upper limit also keeps the row size within a LONG: 32768 * 4 is
    // 131072.
    if (value < 0 || value > MaxDimension) return E_INVALIDARG;
    width_ = value;
    return S_OK;
}
HRESULT CQELUncompressedVideoFrame::get_Height(LONG* value) { VP_GET(height_); }
HRESULT CQELUncompressedVideoFrame::set_Height(LONG value)
{
    if (value < 0 || value > MaxDimension) return E_INVALIDARG;
    height_ = value;
    return S_OK;
}
HRESULT CQELUncompressedVideoFrame::get_AspectRatioX(LONG* value) { VP_GET(aspectX_); }
HRESULT CQELUncompressedVideoFrame::set_AspectRatioX(LONG value) { aspectX_ = value; return S_OK; }
HRESULT CQELUncompressedVideoFrame::get_AspectRatioY(LONG* value) { VP_GET(aspectY_); }
HRESULT CQELUncompressedVideoFrame::set_AspectRatioY(LONG value) { aspectY_ = value; return S_OK; }
HRESULT CQELUncompressedVideoFrame::get_ColorSpace(LONG* value) { VP_GET(colorSpace_); }
HRESULT CQELUncompressedVideoFrame::set_ColorSpace(LONG value) { colorSpace_ = value; return S_OK; }
HRESULT CQELUncompressedVideoFrame::get_Interlaced(VARIANT_BOOL* value) { VP_GET(interlaced_); }
HRESULT CQELUncompressedVideoFrame::set_Interlaced(VARIANT_BOOL value) { interlaced_ = value; return S_OK; }

HRESULT CQELUncompressedVideoFrame::get_Stride(LONG plane, LONG* bytes)
{
    if (!bytes) return E_POINTER;
    if (plane < 0 || plane > 3) return E_INVALIDARG;
    *bytes = strides_[plane];
    return S_OK;
}
HRESULT CQELUncompressedVideoFrame::set_Stride(LONG plane, LONG bytes)
{
    // Refusing negative strides lets AllocateBuffer convert strides_[0] to size_t; bottom-up order
    // is told by the colour space flag instead.
    if (plane < 0 || plane > 3 || bytes < 0) return E_INVALIDARG;
    strides_[plane] = bytes;
    return S_OK;
}
HRESULT CQELUncompressedVideoFrame::get_Plane(LONG plane, BYTE** data)
{
    if (!data) return E_POINTER;
    if (plane < 0 || plane > 3) return E_INVALIDARG;
    *data = planes_[plane];
    return S_OK;
}
HRESULT CQELUncompressedVideoFrame::set_Plane(LONG plane, BYTE* data)
{
    if (plane < 0 || plane > 3) return E_INVALIDARG;
    // Only the pointer is stored, so the caller keeps that memory alive; a later successful
    // AllocateBuffer replaces plane 0.
    planes_[plane] = data;
    return S_OK;
}

HRESULT CQELUncompressedVideoFrame::SetDefaultStrides()
{
    // Only the packed 32-bit layout is known here.
    if ((colorSpace_ & ~QEL_CS_BOTTOMUP) != QEL_CS_BGRA32) return E_NOTIMPL;
    // Rows are packed without padding: a width of 100 gives 400 bytes.
    strides_[0] = width_ * 4;
    strides_[1] = strides_[2] = strides_[3] = 0;
    return S_OK;
}

HRESULT CQELUncompressedVideoFrame::AllocateBuffer(LONG size)
{
    size_t bytes = 0;
    // With -1 the size follows from the current settings: stride 400 and height 50 give 20000
    // bytes.
    if (size == -1)
        bytes = static_cast<size_t>(strides_[0]) * static_cast<size_t>(height_);
    else if (size >= 0)
        bytes = static_cast<size_t>(size);
    else
        return E_INVALIDARG;
    if (bytes > MaxBuffer) return E_OUTOFMEMORY;
    try {
        // Zero-fills the buffer and may move it, so pointers fetched earlier must be fetched
        // again.
        buffer_.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // An empty buffer gives a null plane, which TransformFrame rejects. Planes 1 to 3 are left as
    // they were.
    planes_[0] = buffer_.empty() ? nullptr : buffer_.data();
    return S_OK;
}

HRESULT CQELUncompressedVideoFrame::get_Buffer(BYTE** data)
{
    if (!data) return E_POINTER;
    *data = buffer_.empty() ? nullptr : buffer_.data();
    return S_OK;
}

HRESULT CQELUncompressedVideoFrame::get_BufferSize(LONG* size)
{
    if (!size) return E_POINTER;
    *size = static_cast<LONG>(buffer_.size());
    return S_OK;
}
