/*
 * Creates the COM image-transform engine and runs it one script at a time, giving up with null at
 * the first step that fails.
 */
#include "Externals/Subprojects/YOXComponents/effects/TransformEngine.h"

#include "platform/com/Runtime.h"

#include <cmath>

ComPtr<IImageTransforms> CreateTransformEngine()
{
    ComPtr<IImageTransforms> engine;
    if (FAILED(CoCreateInstance(CLSID_ImageTransforms(), nullptr, CLSCTX_INPROC_SERVER, __uuidof(IImageTransforms),
                                engine.AsVoidOut())))
        engine.Reset();
    return engine;
}

ComPtr<IUnknown> RunTransformScript(IImageTransforms* engine, double progress, const std::string& script)
{
    VARIANT_BOOL ok = VARIANT_FALSE;
    // Floor goes towards minus infinity, so a progress of 0.215 gives frame time 21 and -0.095
    // gives -10, not -9.
    if (FAILED(engine->SetFrameTime(std::floor(progress * 100)))) return nullptr;
    if (FAILED(engine->SetXml(script.c_str(), &ok)) || !ok) return nullptr;
    // Cleared again because the flag still holds the success of SetXml.
    ok = VARIANT_FALSE;
    if (FAILED(engine->Transform(&ok)) || !ok) return nullptr;
    ComPtr<IUnknown> output;
    if (FAILED(engine->GetOutputImage(0, output.ReleaseAndGetAddressOf())) || !output) return nullptr;
    return output;
}
