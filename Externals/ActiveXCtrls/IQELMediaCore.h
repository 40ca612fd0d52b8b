// Interfaces of the media-core components (frames, audio blocks, frame transforms, video
// formats, image transforms) as the utility library's media helpers call them.
#pragma once

#include "platform/com/Unknown.h"

// Colour spaces: 32-bit B,G,R,A; the top flag marks rows stored bottom-up.
constexpr LONG QEL_CS_BGRA32 = 0x40;
constexpr LONG QEL_CS_BOTTOMUP = static_cast<LONG>(0x80000000u);

struct IQELMediaData : IUnknown {
    virtual HRESULT get_TimeStamp(double* value) = 0;
    virtual HRESULT set_TimeStamp(double value) = 0;
    virtual HRESULT get_Duration(double* value) = 0;
    virtual HRESULT set_Duration(double value) = 0;

protected:
    ~IQELMediaData() = default;
};
VP_DECLARE_IID(IQELMediaData, "{6A0E1B1C-3F52-4C3E-9A51-0D2C3B7A1001}")

struct IQELUncompressedVideoFrame : IQELMediaData {
    virtual HRESULT get_Width(LONG* value) = 0;
    virtual HRESULT set_Width(LONG value) = 0;
    virtual HRESULT get_Height(LONG* value) = 0;
    virtual HRESULT set_Height(LONG value) = 0;
    virtual HRESULT get_AspectRatioX(LONG* value) = 0;
    virtual HRESULT set_AspectRatioX(LONG value) = 0;
    virtual HRESULT get_AspectRatioY(LONG* value) = 0;
    virtual HRESULT set_AspectRatioY(LONG value) = 0;
    virtual HRESULT get_ColorSpace(LONG* value) = 0;
    virtual HRESULT set_ColorSpace(LONG value) = 0;
    virtual HRESULT get_Interlaced(VARIANT_BOOL* value) = 0;
    virtual HRESULT set_Interlaced(VARIANT_BOOL value) = 0;
    virtual HRESULT get_Stride(LONG plane, LONG* bytes) = 0;
    virtual HRESULT set_Stride(LONG plane, LONG bytes) = 0;
    virtual HRESULT get_Plane(LONG plane, BYTE** data) = 0;
    virtual HRESULT set_Plane(LONG plane, BYTE* data) = 0;
    // Strides for the width and colour space.
    virtual HRESULT SetDefaultStrides() = 0;
    // A buffer of size bytes; -1: the size the strides and height need (plane 0 points at it).
    virtual HRESULT AllocateBuffer(LONG size) = 0;
    virtual HRESULT get_Buffer(BYTE** data) = 0;
    virtual HRESULT get_BufferSize(LONG* size) = 0;

protected:
    ~IQELUncompressedVideoFrame() = default;
};
VP_DECLARE_IID(IQELUncompressedVideoFrame, "{6A0E1B1C-3F52-4C3E-9A51-0D2C3B7A1002}")

struct IQELAudioData : IQELMediaData {
    virtual HRESULT AllocateBuffer(LONG size) = 0;
    virtual HRESULT get_DataSize(LONG* size) = 0;
    virtual HRESULT get_Buffer(BYTE** data) = 0;

protected:
    ~IQELAudioData() = default;
};
VP_DECLARE_IID(IQELAudioData, "{6A0E1B1C-3F52-4C3E-9A51-0D2C3B7A1003}")

struct IQELVideoFormat : IUnknown {
    virtual HRESULT Init() = 0;
    virtual HRESULT get_Width(LONG* value) = 0;
    virtual HRESULT set_Width(LONG value) = 0;
    virtual HRESULT get_Height(LONG* value) = 0;
    virtual HRESULT set_Height(LONG value) = 0;
    virtual HRESULT get_AspectRatioX(LONG* value) = 0;
    virtual HRESULT set_AspectRatioX(LONG value) = 0;
    virtual HRESULT get_AspectRatioY(LONG* value) = 0;
    virtual HRESULT set_AspectRatioY(LONG value) = 0;
    virtual HRESULT get_ColorSpace(LONG* value) = 0;
    virtual HRESULT set_ColorSpace(LONG value) = 0;

protected:
    ~IQELVideoFormat() = default;
};
VP_DECLARE_IID(IQELVideoFormat, "{6A0E1B1C-3F52-4C3E-9A51-0D2C3B7A1004}")

struct IQELVideoFrameTransform : IUnknown {
    virtual HRESULT SetVideoFormat(IQELVideoFormat* format) = 0;
    // A new frame of the set format made from the source.
    virtual HRESULT TransformFrame(IQELMediaData* source, IQELMediaData** result) = 0;

protected:
    ~IQELVideoFrameTransform() = default;
};
VP_DECLARE_IID(IQELVideoFrameTransform, "{6A0E1B1C-3F52-4C3E-9A51-0D2C3B7A1005}")

// An image effect chain: takes frames and gives result frames of a requested size.
struct IImageTransform3 : IUnknown {
    virtual HRESULT PutFrame(IQELMediaData* source, IQELMediaData** previous) = 0;
    virtual HRESULT GetFrame(LONG width, LONG height, LONG flags, LONG format, IQELMediaData** result) = 0;

protected:
    ~IImageTransform3() = default;
};
VP_DECLARE_IID(IImageTransform3, "{6A0E1B1C-3F52-4C3E-9A51-0D2C3B7A1006}")

// Classes of the media core.
inline const CLSID& CLSID_CQELUncompressedVideoFrame()
{
    static const CLSID id = vpcom::GuidFromLiteral("{6A0E1B1C-3F52-4C3E-9A51-0D2C3B7A2001}");
    return id;
}
inline const CLSID& CLSID_CQELAudioData()
{
    static const CLSID id = vpcom::GuidFromLiteral("{6A0E1B1C-3F52-4C3E-9A51-0D2C3B7A2002}");
    return id;
}
inline const CLSID& CLSID_CQELVideoFrameTransform()
{
    static const CLSID id = vpcom::GuidFromLiteral("{6A0E1B1C-3F52-4C3E-9A51-0D2C3B7A2003}");
    return id;
}
inline const CLSID& CLSID_CQELVideoFormat()
{
    static const CLSID id = vpcom::GuidFromLiteral("{6A0E1B1C-3F52-4C3E-9A51-0D2C3B7A2004}");
    return id;
}
