// The image-transform engine: keeps up to three input frames, the pen, brush and font of the
// drawing effects and the last script; Transform renders that script at the frame time into
// output 0, a new frame of input 0's size.
#pragma once

#include "Externals/ActiveXCtrls/IQELImageStudio.h"
#include "Externals/ImageStudio/EffectRenderer.h"
#include "Externals/ImageStudio/EffectScript.h"
#include "platform/com/ComObject.h"

#include <QImage>

#include <vector>

class CImageTransforms : public vpcom::ComObject<CImageTransforms, IImageTransforms> {
public:
    static const CLSID& ClassId() { return CLSID_ImageTransforms(); }

    HRESULT SetXml(const char* script, VARIANT_BOOL* success) override;
    HRESULT SetFrameTime(double time) override;
    HRESULT SetInputImage(LONG index, IUnknown* frame) override;
    HRESULT GetOutputImage(LONG index, IUnknown** frame) override;
    HRESULT Transform(VARIANT_BOOL* success) override;

private:
    static constexpr int kInputs = 3;
    QImage inputs_[kInputs];
    std::vector<EffectElement> script_;
    PaintState paint_;
    double time_ = 0;
    QImage output_;
};
