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
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <utility>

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
// The X connection of the application, or null off X.
xcb_connection_t* XConnection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

template <typename T>
std::unique_ptr<T, decltype(&std::free)> Take(T* reply)
{
    return {reply, &std::free};
}

// True when a window manager runs on the display (it names its check window on the root).
bool ManagerRuns(xcb_connection_t* c, xcb_window_t root)
{
    auto atom = Take(xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, 24, "_NET_SUPPORTING_WM_CHECK"), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE) return false;
    auto check = Take(xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr));
    return check && xcb_get_property_value_length(check.get()) == 4;
}

// The child of the root that holds the window (the manager's frame, or the window itself), and
// the root; zeros when the server does not know the window.
std::pair<xcb_window_t, xcb_window_t> TopOf(xcb_connection_t* c, xcb_window_t window)
{
    for (;;) {
        auto tree = Take(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree) return {0, 0};
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) return {window, tree->root};
        window = tree->parent;
    }
}

bool IsExposed(QWidget* window) { return window->windowHandle() && window->windowHandle()->isExposed(); }
}  // namespace

QRect FrameOnScreen(QWidget* widget)
{
    QWidget* window = widget->window();
    xcb_connection_t* c = XConnection();
    if (!c || !window->isVisible()) return window->frameGeometry();
    const auto id = static_cast<xcb_window_t>(window->winId());
    const QDeadlineTimer deadline(2000);
    for (;;) {
        const auto [top, root] = TopOf(c, id);
        if (!top) break;
        if (top != id || !ManagerRuns(c, root)) {
            auto geometry = Take(xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr));
            if (!geometry) break;
            const int border = geometry->border_width;
            return QRect(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
        }
        if (deadline.hasExpired()) break;
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    }
    return window->frameGeometry();
}

bool SaveWindowShot(QWidget* widget, const QString& file)
{
    QWidget* window = widget->window();
    QPixmap shot;
    if (XConnection() && window->isVisible()) {
        // A window just shown is framed, exposed and (when modal) focused a moment later; the
        // deadline only ends a wait for what never comes.
        const QRect frame = FrameOnScreen(window);
        const QDeadlineTimer deadline(2000);
        while (!(IsExposed(window) && (QApplication::activeModalWidget() != window || window->isActiveWindow())) &&
               !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QScreen* screen = window->screen();
        if (IsExposed(window) && screen) {
            // Its own pixels reach the server before the server is asked for the screen's.
            window->repaint();
            const QRect area = frame.intersected(screen->geometry()).translated(-screen->geometry().topLeft());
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
