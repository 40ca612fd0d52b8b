#include "app/frames/FrameLook.h"

#include "platform/vcl/Colors.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QStyleFactory>
#include <QWidget>

namespace FrameLook {
namespace {

// Runs a function for chosen events of one object; lives as the object's child.
class EventHook : public QObject {
public:
    EventHook(QObject* target, std::function<bool(QEvent*)> handler) : QObject(target), handler_(std::move(handler))
    {
        target->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override { return handler_(event); }

private:
    std::function<bool(QEvent*)> handler_;
};

// The default skin's [SKINCOLORS], as 0x00BBGGRR.
constexpr TColor kWindow = 16513786;
constexpr TColor kBtnFace = 16184305;
constexpr TColor kBtnText = 2630431;
constexpr TColor kBtnShadow = 11708320;
constexpr TColor kHighLight = 14577455;
constexpr TColor kHighLightText = 16777215;
constexpr TColor kGrayText = 8484462;

}  // namespace

void ApplySkinPalette(QWidget* window)
{
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        fusion->setParent(window);
        window->setStyle(fusion);
        for (QWidget* child : window->findChildren<QWidget*>()) child->setStyle(fusion);
    }
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, ToQColor(kBtnFace));
    palette.setColor(QPalette::Button, ToQColor(kWindow));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, ToQColor(kWindow));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(role, ToQColor(kBtnText));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(QPalette::Disabled, role, ToQColor(kGrayText));
    palette.setColor(QPalette::Mid, ToQColor(kBtnShadow));
    palette.setColor(QPalette::Highlight, ToQColor(kHighLight));
    palette.setColor(QPalette::HighlightedText, ToQColor(kHighLightText));
    window->setPalette(palette);
}

void OnKeyPress(QWidget* control, std::function<void(char16_t& key)> handler)
{
    new EventHook(control, [handler = std::move(handler)](QEvent* event) {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        char16_t c = 0;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) c = u'\r';
        else if (key->key() == Qt::Key_Backspace) c = u'\b';
        else if (key->text().size() == 1 && key->text()[0].isPrint()) c = key->text()[0].unicode();
        if (c == 0) return false;  // navigation and editing keys keep their meaning
        handler(c);
        return c == 0;
    });
}

void OnFocusOut(QWidget* control, std::function<void()> handler)
{
    new EventHook(control, [handler = std::move(handler)](QEvent* event) {
        if (event->type() == QEvent::FocusOut) handler();
        return false;
    });
}

void OnPopup(QComboBox* combo, std::function<void()> handler)
{
    new EventHook(combo, [handler = std::move(handler)](QEvent* event) {
        if (event->type() == QEvent::MouseButtonPress) handler();
        return false;
    });
}

}  // namespace FrameLook
