/*
 * Keeps the five integers that describe the wanted output of a frame transform, storing them
 * without any range check, so that the consumer, such as CQELVideoFrameTransform::SetVideoFormat,
 * has to refuse sizes and colour spaces it cannot handle.
 */
#include "Externals/MediaCore/VideoFormat.h"

namespace {
// Shared by the getters: a null output pointer gives E_POINTER and nothing is written.
HRESULT Get(LONG member, LONG* value)
{
    if (!value) return E_POINTER;
    *value = member;
    return S_OK;
}
}  // namespace

HRESULT CQELVideoFormat::Init()
{
    width_ = height_ = aspectX_ = aspectY_ = colorSpace_ = 0;
    return S_OK;
}
HRESULT CQELVideoFormat::get_Width(LONG* value) { return Get(width_, value); }
HRESULT CQELVideoFormat::set_Width(LONG value) { width_ = value; return S_OK; }
HRESULT CQELVideoFormat::get_Height(LONG* value) { return Get(height_, value); }
HRESULT CQELVideoFormat::set_Height(LONG value) { height_ = value; return S_OK; }
HRESULT CQELVideoFormat::get_AspectRatioX(LONG* value) { return Get(aspectX_, value); }
HRESULT CQELVideoFormat::set_AspectRatioX(LONG value) { aspectX_ = value; return S_OK; }
HRESULT CQELVideoFormat::get_AspectRatioY(LONG* value) { return Get(aspectY_, value); }
HRESULT CQELVideoFormat::set_AspectRatioY(LONG value) { aspectY_ = value; return S_OK; }
HRESULT CQELVideoFormat::get_ColorSpace(LONG* value) { return Get(colorSpace_, value); }
HRESULT CQELVideoFormat::set_ColorSpace(LONG value) { colorSpace_ = value; return S_OK; }
