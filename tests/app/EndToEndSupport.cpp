#include "tests/app/EndToEndSupport.h"

#include "tests/engine/fixtures/DocumentFixtures.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <QWindow>

namespace e2e {
namespace {
std::vector<char*> Pointers(std::vector<std::string>& arguments)
{
    std::vector<char*> pointers;
    for (std::string& a : arguments) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    return pointers;
}

std::vector<std::string> WithProgramName(const std::vector<std::string>& arguments)
{
    std::vector<std::string> all = {"Vellumport"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return all;
}
// True once the window is on the screen with the frame the window manager gives it, and a modal
// window has the focus. A window just shown is framed and focused a moment later; the deadline
// only bounds the wait where no manager runs.
bool OnScreenFramed(QWidget* window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !window->isVisible()) return false;
    const QDeadlineTimer deadline(1000);
    while (!(window->windowHandle() && window->windowHandle()->isExposed() &&
             window->frameGeometry() != window->geometry() &&
             (QApplication::activeModalWidget() != window || window->isActiveWindow()))) {
        if (deadline.hasExpired()) return window->windowHandle() && window->windowHandle()->isExposed();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    }
    return true;
}
}  // namespace

bool SaveWindowShot(QWidget* widget, const QString& file)
{
    QWidget* window = widget->window();
    QPixmap shot;
    if (OnScreenFramed(window)) {
        // Its own pixels reach the server before the server is asked for the screen's.
        window->repaint();
        if (QScreen* screen = window->screen()) {
            const QRect area = window->frameGeometry().intersected(screen->geometry())
                                   .translated(-screen->geometry().topLeft());
            shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        }
    }
    if (shot.isNull()) shot = window->grab();
    return shot.save(file);
}

bool RegisterComponents(const std::string& binaryDir)
{
    return fixtures::Run({binaryDir + "/bin/regsvr", "-s", binaryDir + "/lib/QELOfficeComponents.so"}) == 0;
}

ProgramApplication::ProgramApplication(const std::vector<std::string>& arguments)
    : arguments_(WithProgramName(arguments)),
      pointers_(Pointers(arguments_)),
      count_(static_cast<int>(arguments_.size())),
      application_(count_, pointers_.data())
{
    application_.Initialize();
}

}  // namespace e2e
