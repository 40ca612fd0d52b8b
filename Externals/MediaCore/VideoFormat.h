// A video format: the target size, aspect and colour space of a frame transform.
#pragma once

#include "Externals/ActiveXCtrls/IQELMediaCore.h"
#include "platform/com/ComObject.h"

// Values may be set in any order, since no setter looks at another. The transform copies them in
// SetVideoFormat, so a later change here reaches it only through another such call.
class CQELVideoFormat : public vpcom::ComObject<CQELVideoFormat, IQELVideoFormat> {
public:
    static const CLSID& ClassId() { return CLSID_CQELVideoFormat(); }

    HRESULT Init() override;
    HRESULT get_Width(LONG* value) override;
    HRESULT set_Width(LONG value) override;
    HRESULT get_Height(LONG* value) override;
    HRESULT set_Height(LONG value) override;
    HRESULT get_AspectRatioX(LONG* value) override;
    HRESULT set_AspectRatioX(LONG value) override;
    HRESULT get_AspectRatioY(LONG* value) override;
    HRESULT set_AspectRatioY(LONG value) override;
    HRESULT get_ColorSpace(LONG* value) override;
    HRESULT set_ColorSpace(LONG value) override;

private:
    // Zero means not set yet; the transform refuses a format whose width or height is still zero.
    LONG width_ = 0, height_ = 0, aspectX_ = 0, aspectY_ = 0, colorSpace_ = 0;
};
