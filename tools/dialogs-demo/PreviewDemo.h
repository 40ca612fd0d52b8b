// The demo pages of the preview frame: a document written by the demo shown in the viewers,
// the same with the overlay of a running conversion, and the start page.
#pragma once

#include "platform/vcl/Form.h"

#include <memory>

enum class PreviewDemoKind { Document, Overlay, StartPage };

std::unique_ptr<TForm> PreviewDemoPage(PreviewDemoKind kind);
