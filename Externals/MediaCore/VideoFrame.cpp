#include "Externals/MediaCore/VideoFrame.h"

#include <limits>
#include <new>

namespace {
// Frames larger than this are refused.
constexpr LONG MaxDimension = 32768;
constexpr size_t MaxBuffer = size_t(1) << 31;
}  // namespace

#define VP_GET(member)            \
    if (!value) return E_POINTER; \
    *value = member;              \
    return S_OK

void* CQELUncompressedVideoFrame::QueryExtraInterface(REFIID riid)
{
    return riid == __uuidof(IQELMediaData) ? static_cast<IQELMediaData*>(this) : nullptr;
}

HRESULT CQELUncompressedVideoFrame::get_TimeStamp(double* value) { VP_GET(m_timeStamp); }
HRESULT CQELUncompressedVideoFrame::set_TimeStamp(double value) { m_timeStamp = value; return S_OK; }
HRESULT CQELUncompressedVideoFrame::get_Duration(double* value) { VP_GET(m_duration); }
HRESULT CQELUncompressedVideoFrame::set_Duration(double value) { m_duration = value; return S_OK; }
HRESULT CQELUncompressedVideoFrame::get_Width(LONG* value) { VP_GET(m_width); }
HRESULT CQELUncompressedVideoFrame::set_Width(LONG value)
{
    if (value < 0 || value > MaxDimension) return E_INVALIDARG;
    m_width = value;
    return S_OK;
}
HRESULT CQELUncompressedVideoFrame::get_Height(LONG* value) { VP_GET(m_height); }
HRESULT CQELUncompressedVideoFrame::set_Height(LONG value)
{
    if (value < 0 || value > MaxDimension) return E_INVALIDARG;
    m_height = value;
    return S_OK;
}
HRESULT CQELUncompressedVideoFrame::get_AspectRatioX(LONG* value) { VP_GET(m_aspectX); }
HRESULT CQELUncompressedVideoFrame::set_AspectRatioX(LONG value) { m_aspectX = value; return S_OK; }
HRESULT CQELUncompressedVideoFrame::get_AspectRatioY(LONG* value) { VP_GET(m_aspectY); }
HRESULT CQELUncompressedVideoFrame::set_AspectRatioY(LONG value) { m_aspectY = value; return S_OK; }
HRESULT CQELUncompressedVideoFrame::get_ColorSpace(LONG* value) { VP_GET(m_colorSpace); }
HRESULT CQELUncompressedVideoFrame::set_ColorSpace(LONG value) { m_colorSpace = value; return S_OK; }
HRESULT CQELUncompressedVideoFrame::get_Interlaced(VARIANT_BOOL* value) { VP_GET(m_interlaced); }
HRESULT CQELUncompressedVideoFrame::set_Interlaced(VARIANT_BOOL value) { m_interlaced = value; return S_OK; }

HRESULT CQELUncompressedVideoFrame::get_Stride(LONG plane, LONG* bytes)
{
    if (!bytes) return E_POINTER;
    if (plane < 0 || plane > 3) return E_INVALIDARG;
    *bytes = m_strides[plane];
    return S_OK;
}
HRESULT CQELUncompressedVideoFrame::set_Stride(LONG plane, LONG bytes)
{
    if (plane < 0 || plane > 3 || bytes < 0) return E_INVALIDARG;
    m_strides[plane] = bytes;
    return S_OK;
}
HRESULT CQELUncompressedVideoFrame::get_Plane(LONG plane, BYTE** data)
{
    if (!data) return E_POINTER;
    if (plane < 0 || plane > 3) return E_INVALIDARG;
    *data = m_planes[plane];
    return S_OK;
}
HRESULT CQELUncompressedVideoFrame::set_Plane(LONG plane, BYTE* data)
{
    if (plane < 0 || plane > 3) return E_INVALIDARG;
    m_planes[plane] = data;
    return S_OK;
}

HRESULT CQELUncompressedVideoFrame::SetDefaultStrides()
{
    // Only the packed 32-bit layout is known here.
    if ((m_colorSpace & ~QEL_CS_BOTTOMUP) != QEL_CS_BGRA32) return E_NOTIMPL;
    m_strides[0] = m_width * 4;
    m_strides[1] = m_strides[2] = m_strides[3] = 0;
    return S_OK;
}

HRESULT CQELUncompressedVideoFrame::AllocateBuffer(LONG size)
{
    size_t bytes = 0;
    if (size == -1)
        bytes = static_cast<size_t>(m_strides[0]) * static_cast<size_t>(m_height);
    else if (size >= 0)
        bytes = static_cast<size_t>(size);
    else
        return E_INVALIDARG;
    if (bytes > MaxBuffer) return E_OUTOFMEMORY;
    try {
        m_buffer.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    m_planes[0] = m_buffer.empty() ? nullptr : m_buffer.data();
    return S_OK;
}

HRESULT CQELUncompressedVideoFrame::get_Buffer(BYTE** data)
{
    if (!data) return E_POINTER;
    *data = m_buffer.empty() ? nullptr : m_buffer.data();
    return S_OK;
}

HRESULT CQELUncompressedVideoFrame::get_BufferSize(LONG* size)
{
    if (!size) return E_POINTER;
    *size = static_cast<LONG>(m_buffer.size());
    return S_OK;
}
