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
    bool m_hasFormat = false;
    LONG m_width = 0, m_height = 0, m_aspectX = 0, m_aspectY = 0, m_colorSpace = 0;
};
