// An uncompressed video frame in memory: size, aspect, colour space, up to four planes with
// their strides, and the buffer the frame owns.
#pragma once

#include "Externals/ActiveXCtrls/IQELMediaCore.h"
#include "platform/com/ComObject.h"

#include <vector>

// Size, strides and planes are separate settings that the class does not keep in step; call
// SetDefaultStrides and AllocateBuffer again after changing the values they read.
class CQELUncompressedVideoFrame : public vpcom::ComObject<CQELUncompressedVideoFrame, IQELUncompressedVideoFrame> {
public:
    static const CLSID& ClassId() { return CLSID_CQELUncompressedVideoFrame(); }

    HRESULT get_TimeStamp(double* value) override;
    HRESULT set_TimeStamp(double value) override;
    HRESULT get_Duration(double* value) override;
    HRESULT set_Duration(double value) override;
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
    HRESULT get_Interlaced(VARIANT_BOOL* value) override;
    HRESULT set_Interlaced(VARIANT_BOOL value) override;
    HRESULT get_Stride(LONG plane, LONG* bytes) override;
    HRESULT set_Stride(LONG plane, LONG bytes) override;
    HRESULT get_Plane(LONG plane, BYTE** data) override;
    HRESULT set_Plane(LONG plane, BYTE* data) override;
    HRESULT SetDefaultStrides() override;
    HRESULT AllocateBuffer(LONG size) override;
    // The memory stays the frame's: the caller must not free it, nor use it after the frame is
    // gone or AllocateBuffer has run again.
    HRESULT get_Buffer(BYTE** data) override;
    HRESULT get_BufferSize(LONG* size) override;

protected:
    void* QueryExtraInterface(REFIID riid) override;

private:
    double timeStamp_ = 0;
    double duration_ = 0;
    LONG width_ = 0;
    LONG height_ = 0;
    LONG aspectX_ = 0;
    LONG aspectY_ = 0;
    // A pixel layout, optionally combined with QEL_CS_BOTTOMUP, which is masked off before layouts
    // are compared.
    LONG colorSpace_ = 0;
    VARIANT_BOOL interlaced_ = VARIANT_FALSE;
    // Bytes from the start of one row to the next, per plane; not negative.
    LONG strides_[4] = {};
    // Non-owning pointers; AllocateBuffer aims the first at buffer_, the others stay null until
    // set_Plane.
    BYTE* planes_[4] = {};
    std::vector<BYTE> buffer_;
};
