/*
 * Shows a hint text in a frameless top-level label and dresses that label from the skin. The
 * constructor builds the label and applies the skin once; after that ActivateHint measures the
 * text through CalcHintRect, keeps the window on the screen and shows it. Measuring uses the font
 * ChangeSkinData put on the label, so a skin change alters the size of later hints.
 */
#include "platform/skin/SkinHint.h"

#include "platform/skin/IniFiles.h"
#include "platform/vcl/Colors.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <algorithm>

namespace {
constexpr int Padding = 4;

QRect ScreenArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}
}  // namespace

class TspSkinHintPrivate {
public:
    std::unique_ptr<QLabel> window;
};

TspSkinHint::TspSkinHint(TComponent* owner) : TspSkinComponent(owner), d(std::make_unique<TspSkinHintPrivate>())
{
    d->window = std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    d->window->setWordWrap(true);
    d->window->setMargin(Padding);
    d->window->setTextFormat(Qt::PlainText);
    ChangeSkinData();
}

TspSkinHint::~TspSkinHint() = default;

// With maxWidth 200 the text wraps at 192 and the result is at most 200 wide. A single word too
// long to wrap is measured wider, then cut back to the limit.
TRect TspSkinHint::CalcHintRect(int maxWidth, const std::string& text) const
{
    const int limit = std::max(1, std::min(maxWidth, ScreenArea().width()) - 2 * Padding);
    const QFontMetrics metrics(d->window->font());
    const QRect bounds = metrics.boundingRect(QRect(0, 0, limit, 100000), Qt::TextWordWrap, QString::fromStdString(text));
    return TRect(0, 0, std::min(bounds.width(), limit) + 2 * Padding, bounds.height() + 2 * Padding);
}

void TspSkinHint::ActivateHint(TPoint point, const std::string& text)
{
    const QRect screen = ScreenArea();
    const TRect r = CalcHintRect(screen.width(), text);
    // QRect::right() is inclusive, hence the + 1: on a screen from 0 to 1023 a hint 200 wide
    // starts at 824 at most.
    const int x = std::clamp(point.X, screen.left(), std::max(screen.left(), screen.right() + 1 - r.Width()));
    // The inner max keeps clamp's bounds in order when the hint is taller than the screen; it then
    // starts at the top.
    const int y = std::clamp(point.Y, screen.top(), std::max(screen.top(), screen.bottom() + 1 - r.Height()));
    d->window->setText(QString::fromStdString(text));
    d->window->setGeometry(x, y, r.Width(), r.Height());
    d->window->show();
}

void TspSkinHint::HideHint() { d->window->hide(); }
bool TspSkinHint::Visible() const { return d->window->isVisible(); }
QWidget* TspSkinHint::Window() const { return d->window.get(); }

void TspSkinHint::ChangeSkinData()
{
    TspSkinData* skin = SkinData();
    const auto value = [&](const char* key, int def) {
        int result = def;
        if (skin && !TCustomIniFile::ParseInteger(skin->PackValue("HINTWINDOW", key, ""), result)) result = def;
        return result;
    };
    QPalette palette = d->window->palette();
    palette.setColor(QPalette::Window, ToQColor(value("bgcolor", clInfoBk)));
    palette.setColor(QPalette::WindowText, ToQColor(value("fontcolor", clInfoText)));
    d->window->setPalette(palette);
    d->window->setAutoFillBackground(true);
    const std::string family = skin ? skin->PackValue("HINTWINDOW", "fontname", "") : std::string();
    // Starting from the application font, not the label's, keeps an earlier skin's family or
    // height from lingering.
    QFont font = QGuiApplication::font();
    if (!family.empty()) font.setFamily(QString::fromStdString(family));
    const int height = value("fontheight", 0);
    if (height > 0) font.setPixelSize(height);
    d->window->setFont(font);
}
