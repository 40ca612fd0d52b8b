// The image-transform engine as the effect lists drive it: made from its registered class, and
// run on one script per preview.
#pragma once

#include "Externals/ActiveXCtrls/IQELImageStudio.h"
#include "platform/com/ComPtr.h"

#include <string>

// A new engine; null when its class is not registered.
ComPtr<IImageTransforms> CreateTransformEngine();
// Runs the script on the inputs already set, at the frame time of the progress (hundredths,
// rounded down); output 0, or null when a step fails.
ComPtr<IUnknown> RunTransformScript(IImageTransforms* engine, double progress, const std::string& script);
