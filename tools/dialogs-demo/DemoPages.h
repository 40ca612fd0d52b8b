// The pages of the dialogs demo: one entry per dialog or frame, each a function that builds it
// with the default skin and returns the form that shows it (frames sit on a host form).
#pragma once

#include "platform/vcl/Form.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct DemoPage {
    // File name of the screenshot (without ".png") and label of the demo's button.
    std::string name;
    std::function<std::unique_ptr<TForm>()> make;
};

// A plain form of that client size to put a frame on.
std::unique_ptr<TForm> DemoHostForm(const std::string& caption, int width, int height);

// Every page, in the demo's order: add a line to the table in DemoPages.cpp for a new page.
const std::vector<DemoPage>& DemoPages();
