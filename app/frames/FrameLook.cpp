#include "app/frames/FrameLook.h"

#include "app/dialogs/DialogLook.h"
#include "platform/vcl/Colors.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QPalette>
#include <QSlider>
#include <QSpinBox>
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

}  // namespace

void SetPadding(QLayout* layout, int spacing)
{
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(spacing);
}

void SetBold(QWidget* control)
{
    QFont font = control->font();
    font.setBold(true);
    control->setFont(font);
}

void MakePercentControls(QWidget* parent, QSlider** slider, QSpinBox** edit)
{
    *slider = new QSlider(Qt::Horizontal, parent);
    (*slider)->setRange(0, 100);
    (*slider)->setValue(100);
    *edit = new QSpinBox(parent);
    (*edit)->setRange(0, 100);
    (*edit)->setValue(100);
    (*edit)->setFixedWidth(64);
}

void ApplySkinPalette(QWidget* window)
{
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        fusion->setParent(window);
        window->setStyle(fusion);
        for (QWidget* child : window->findChildren<QWidget*>()) child->setStyle(fusion);
    }
    using DialogLook::SkinQColor;
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, SkinQColor("cBtnFace", clBtnFace));
    palette.setColor(QPalette::Button, SkinQColor("cWindow", clWindow));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, SkinQColor("cWindow", clWindow));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        palette.setColor(role, SkinQColor("cBtnText", clBtnText));
        palette.setColor(QPalette::Disabled, role, SkinQColor("cGrayText", clGrayText));
    }
    palette.setColor(QPalette::Mid, SkinQColor("cBtnShadow", clBtnShadow));
    palette.setColor(QPalette::Highlight, SkinQColor("cHighLight", clHighlight));
    palette.setColor(QPalette::HighlightedText, SkinQColor("cHighLightText", clHighlightText));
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
