// What the whole-program tests share: the build's components registered in the tests' hive, and
// the application started with a command line as the shell would hand it over.
#pragma once

#include "platform/vcl/Application.h"

#include <string>
#include <vector>

class QRect;
class QString;
class QWidget;

namespace e2e {

// Registers the office components of the build folder; false when regsvr fails.
bool RegisterComponents(const std::string& binaryDir);

// The frame of the window holding `widget` on the screen, title bar and borders included, as the
// X server has it: Qt may keep the frame it saw before the window manager took a new window. Waits
// until the manager has framed the window; the window alone where no manager runs.
QRect FrameOnScreen(QWidget* widget);

// Saves what the user sees of the window holding `widget`: its area of the screen, the window
// manager's title bar and frame included, once the window is on the screen; else the window drawn
// on its own. False when the file could not be written.
bool SaveWindowShot(QWidget* widget, const QString& file);

// The program's application started as "Vellumport <arguments>" and initialized (the scripts'
// timers need the Qt application; start-up keeps it). The argument vector lives as long as the
// application, as Qt needs.
class ProgramApplication {
public:
    explicit ProgramApplication(const std::vector<std::string>& arguments);

private:
    std::vector<std::string> arguments_;
    std::vector<char*> pointers_;
    int count_;
    TApplication application_;
};

}  // namespace e2e
