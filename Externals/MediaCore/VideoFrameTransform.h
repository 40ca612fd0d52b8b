// Converts frames to the set video format: 32-bit BGRA in either row order, any size
// (nearest-neighbour scaling; rows of an unchanged width keep their padding). Other colour
// spaces are not converted.
#pragma once

#include "Externals/ActiveXCtrls/IQELMediaCore.h"
#include "platform/com/ComObject.h"

class CQELVideoFrameTransform : public vpcom::ComObject<CQELVideoFrameTransform, IQELVideoFrameTransform> {
public:
    static const CLSID& ClassId() { return CLSID_CQELVideoFrameTransform(); }

    HRESULT SetVideoFormat(IQELVideoFormat* format) override;
    HRESULT TransformFrame(IQELMediaData* source, IQELMediaData** result) override;

private:
    bool hasFormat_ = false;
    LONG width_ = 0, height_ = 0, aspectX_ = 0, aspectY_ = 0, colorSpace_ = 0;
};
