/*
 * Paints a fixed 500 by 250 picture, keeps it on screen while the program starts and takes it down
 * after a minimum time. At most one splash exists, held in g_splash: ShowSplash creates it, notes
 * the tick count in g_shownAt and installs an application-wide event filter that hides it when a
 * dialog appears. CloseSplash removes filter and window, first waiting out the rest of the minimum
 * when asked to. Both take the time from a replaceable clock. The shared pointers have no lock,
 * and the work on widgets belongs to the GUI thread.
 */
#include "app/dialogs/SplashForm.h"

#include "app/data/AppDataModule.h"
#include "app/ui/AppSettings.h"
#include "app/ui/DialogLook.h"
#include "platform/vcl/Application.h"
#include "platform/win/TickCount.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {
TfrmSplash* g_splash = nullptr;
DWORD g_shownAt = 0;

TSplashClock RealClock()
{
    return {[] { return GetTickCount(); },
            [](DWORD ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }};
}

// The static is built on first use, so no start-up order matters; the reference lets SetClock
// replace it in place.
TSplashClock& Clock()
{
    static TSplashClock clock = RealClock();
    return clock;
}

// The picture; a click on it is the splash's click.
class SplashPicture : public QLabel {
public:
    SplashPicture(TfrmSplash* splash, QWidget* parent) : QLabel(parent), splash_(splash)
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) splash_->Image1Click();
    }

private:
    TfrmSplash* splash_;
};

// The splash stays above the main window while that is built, but never above a message: a
// dialog shown while it is up sends the picture away.
class SplashGivesWay : public QObject {
public:
    explicit SplashGivesWay(QWidget* splash) : splash_(splash) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched != splash_ && watched->isWidgetType()) {
            const auto* window = static_cast<QWidget*>(watched);
            // A non-modal window that is not a dialog leaves the splash up. Hiding instead of
            // deleting keeps g_splash valid until CloseSplash.
            if (window->isWindow() && (window->isModal() || window->windowType() == Qt::Dialog)) splash_->hide();
        }
        return false;
    }

private:
    QWidget* splash_;
};
SplashGivesWay* g_givesWay = nullptr;
}  // namespace

TfrmSplash::TfrmSplash(TComponent* owner) : TForm(owner)
{
    SetName("frmSplash");
    QWidget* w = Widget();
    // A plain frameless window the window manager knows as a splash: Qt's own splash-screen
    // type would run every pending event when shown, inside the main window's constructor.
    w->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    w->setAttribute(Qt::WA_X11NetWmWindowTypeSplash);
    // This size, the label's geometry and the pixmap in Picture must agree, or the picture is cut
    // off or leaves a bare edge.
    w->setFixedSize(500, 250);
    Image1 = new SplashPicture(this, w);
    Image1->setGeometry(0, 0, 500, 250);
    Image1->setPixmap(Picture());
}

TfrmSplash::~TfrmSplash() = default;

QPixmap TfrmSplash::Picture()
{
    QPixmap picture(500, 250);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = DialogLook::SkinQColor("cHighLight", clHighlight);
    QLinearGradient background(0, 0, 500, 250);
    background.setColorAt(0, accent.lighter(125));
    background.setColorAt(1, accent.darker(140));
    // A new pixmap has undefined content, so the fill has to cover all of it before anything else
    // is drawn.
    p.fillRect(picture.rect(), background);

    // A sheet of paper with a folded corner and a few lines of text.
    QPainterPath sheet;
    sheet.moveTo(40, 45);
    sheet.lineTo(112, 45);
    sheet.lineTo(140, 73);
    sheet.lineTo(140, 195);
    sheet.lineTo(40, 195);
    sheet.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawPath(sheet);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawPolygon(QPolygonF({QPointF(112, 45), QPointF(112, 73), QPointF(140, 73)}));
    p.setBrush(accent);
    // Six bars, 15 pixels apart from y 92 to 167; the third and sixth are 50 wide instead of 70,
    // like the last line of a paragraph.
    for (int i = 0; i < 6; ++i) p.drawRoundedRect(QRectF(55, 92 + i * 15, i % 3 == 2 ? 50 : 70, 5), 2, 2);

    p.setPen(Qt::white);
    QFont title = QApplication::font();
    title.setPixelSize(44);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(165, 70, 320, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vellumport"));
    QFont line = QApplication::font();
    line.setPixelSize(17);
    p.setFont(line);
    p.drawText(QRect(168, 130, 320, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Documents in every format"));
    line.setPixelSize(12);
    p.setFont(line);
    p.setPen(QColor(255, 255, 255, 200));
    p.drawText(QRect(168, 205, 320, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QELHOME"));
    p.setPen(QColor(0, 0, 0, 60));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so 499 by 249
    // keeps the right and bottom edges inside the picture.
    p.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    return picture;
}

void TfrmSplash::ShowSplash()
{
    if (g_splash) return;
    g_splash = new TfrmSplash(nullptr);
    g_shownAt = Clock().Now();
    QWidget* w = g_splash->Widget();
    if (QScreen* screen = QApplication::primaryScreen())
        w->move(screen->availableGeometry().center() - QPoint(w->width() / 2, w->height() / 2));
    g_splash->Show();
    // Paints at once instead of waiting for an event loop, which does not run while the caller is
    // still building the main window.
    w->repaint();
    g_givesWay = new SplashGivesWay(w);
    QApplication::instance()->installEventFilter(g_givesWay);
}

void TfrmSplash::CloseSplash(bool wait)
{
    if (!g_splash) return;
    if (wait && g_splash->Widget()->isVisible()) {  // a splash sent away by a message is not waited for
        // Unsigned differences survive the tick count's wrap-around.
        const DWORD minimum = MinimumShowTime();
        // Shown at 0xFFFFFF00 and read at 0x100, the difference is 0x200, so 512 ms have passed. A
        // minimum of 0 skips the loop.
        while (Clock().Now() - g_shownAt < minimum) {
            Clock().Sleep(1);
            if (Application) Application->ProcessMessages();
            else QApplication::processEvents();
        }
    }
    // The filter goes first because it holds a plain pointer to the splash's widget, which is
    // deleted below.
    delete std::exchange(g_givesWay, nullptr);  // leaves the application's filters
    // Cleared before the window goes, so Instance gives null from here on and ShowSplash could
    // make a new one.
    TfrmSplash* splash = std::exchange(g_splash, nullptr);
    splash->Hide();
    delete splash;
}

DWORD TfrmSplash::MinimumShowTime()
{
    constexpr DWORD designed = 3000;
    const char* setting = std::getenv("VELLUMPORT_SPLASH_MS");
    if (!setting || !*setting) return designed;
    DWORD value = 0;
    const char* end = setting + std::strlen(setting);
    const auto [stop, error] = std::from_chars(setting, end, value);
    // The whole text must be a number: "1500" gives 1500, "9000" is cut to 3000, and "1500ms" or
    // "-1" falls back to 3000.
    return error == std::errc() && stop == end ? std::min<DWORD>(value, designed) : designed;
}

TfrmSplash* TfrmSplash::Instance() { return g_splash; }

// Passing the returned clock back in restores it. Change clocks while no splash is up, since
// g_shownAt is a reading of the clock in use at ShowSplash.
TSplashClock TfrmSplash::SetClock(TSplashClock clock)
{
    TSplashClock previous = Clock();
    const TSplashClock real = RealClock();
    Clock() = {clock.Now ? clock.Now : real.Now, clock.Sleep ? clock.Sleep : real.Sleep};
    return previous;
}

void TfrmSplash::Image1Click()
{
    if (AppDataModule) AppDataModule->OpenWebPage(AppSettings::HomePageUrl);
}
