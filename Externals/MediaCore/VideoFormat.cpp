#include "Externals/MediaCore/VideoFormat.h"

namespace {
HRESULT Get(LONG member, LONG* value)
{
    if (!value) return E_POINTER;
    *value = member;
    return S_OK;
}
}  // namespace

HRESULT CQELVideoFormat::Init()
{
    m_width = m_height = m_aspectX = m_aspectY = m_colorSpace = 0;
    return S_OK;
}
HRESULT CQELVideoFormat::get_Width(LONG* value) { return Get(m_width, value); }
HRESULT CQELVideoFormat::set_Width(LONG value) { m_width = value; return S_OK; }
HRESULT CQELVideoFormat::get_Height(LONG* value) { return Get(m_height, value); }
HRESULT CQELVideoFormat::set_Height(LONG value) { m_height = value; return S_OK; }
HRESULT CQELVideoFormat::get_AspectRatioX(LONG* value) { return Get(m_aspectX, value); }
HRESULT CQELVideoFormat::set_AspectRatioX(LONG value) { m_aspectX = value; return S_OK; }
HRESULT CQELVideoFormat::get_AspectRatioY(LONG* value) { return Get(m_aspectY, value); }
HRESULT CQELVideoFormat::set_AspectRatioY(LONG value) { m_aspectY = value; return S_OK; }
HRESULT CQELVideoFormat::get_ColorSpace(LONG* value) { return Get(m_colorSpace, value); }
HRESULT CQELVideoFormat::set_ColorSpace(LONG value) { m_colorSpace = value; return S_OK; }
