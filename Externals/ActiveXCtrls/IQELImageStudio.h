// Interfaces of the image-transform engine (renders an effect script on up to three input
// frames at a point of its timeline) and of the compose component (the catalogue of
// transitions between two pictures). Texts are UTF-8; frames are media-core video frames.
#pragma once

#include "platform/com/Unknown.h"

#include <string>

struct IImageTransforms : IUnknown {
    // Parses a script; success false when it is not one the engine reads.
    virtual HRESULT SetXml(const char* script, VARIANT_BOOL* success) = 0;
    virtual HRESULT SetFrameTime(double time) = 0;
    // Inputs 0..2 are kept until replaced.
    virtual HRESULT SetInputImage(LONG index, IUnknown* frame) = 0;
    // A new frame with one reference for the caller.
    virtual HRESULT GetOutputImage(LONG index, IUnknown** frame) = 0;
    // Renders the last script at the last frame time.
    virtual HRESULT Transform(VARIANT_BOOL* success) = 0;

protected:
    ~IImageTransforms() = default;
};
VP_DECLARE_IID(IImageTransforms, "{138755EF-0021-4F0A-80B8-B242DB2F43D0}")

struct IImageCompose3 : IUnknown {
    virtual HRESULT SetComposeParam(const char* name, LONG value) = 0;
    virtual HRESULT get_TilesWidth(LONG* value) = 0;
    virtual HRESULT get_TilesHeight(LONG* value) = 0;
    virtual HRESULT GetCategoriesCount(LONG* count) = 0;
    virtual HRESULT GetCategoryName(LONG category, std::string* name) = 0;
    // Category -1: every effect of every category.
    virtual HRESULT GetEffectsCount(LONG category, LONG* count) = 0;
    virtual HRESULT GetEffectName(LONG category, LONG effect, std::string* name) = 0;
    virtual HRESULT GetEffectAt(LONG category, LONG effect, LONG* id) = 0;

protected:
    ~IImageCompose3() = default;
};
VP_DECLARE_IID(IImageCompose3, "{242590FA-727C-4A8E-9784-6CB5B84FF90A}")

inline const CLSID& CLSID_ImageTransforms()
{
    static const CLSID id = vpcom::GuidFromLiteral("{006DD71E-C9EB-494D-BDEF-5138A587F598}");
    return id;
}
inline const CLSID& CLSID_ImageCompose3()
{
    static const CLSID id = vpcom::GuidFromLiteral("{6126141F-86BA-4986-AC0D-64710B02785C}");
    return id;
}
