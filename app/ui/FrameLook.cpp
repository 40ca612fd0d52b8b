/*
 * Helpers for building frames from plain Qt widgets: margins, object names, translated texts, skin
 * colours and event callbacks. The names set by Name link a control to the language file, because
 * TranslateCaptions builds its keys from them; a control must be named before it can be
 * translated. The event functions each attach an EventHook, an event filter owned by the control,
 * so a callback lives as long as its control and needs no disconnecting. ApplySkinPalette gets its
 * colours through DialogLook, which falls back to system colours without a skin.
 */
#include "app/ui/FrameLook.h"

#include "app/ui/DialogLook.h"
#include "platform/lang/TranslationComponent.h"
#include "platform/vcl/Colors.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QPalette>
#include <QSlider>
#include <QSpinBox>
#include <QStyleFactory>
#include <QToolButton>
#include <QWidget>

namespace FrameLook {
namespace {

// Runs a function for chosen events of one object; lives as the object's child.
class EventHook : public QObject {
public:
    // The target becomes the parent and deletes the hook with itself, so callers keep no pointer
    // to it. With several hooks on one object Qt asks the last installed first and stops at the
    // first that returns true.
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

// The range is set before the value: both Qt controls start with a maximum of 99, which would cut
// 100 down to 99.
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

void Name(std::initializer_list<std::pair<QObject*, const char*>> controls)
{
    for (const auto& [control, name] : controls) control->setObjectName(QString::fromLatin1(name));
}

void TranslateCaptions(const TsiLang* lang, QWidget* root)
{
    // The English texts are kept on the control the first time it is translated.
    auto translate = [lang](QWidget* control, const char* property, const std::string& key, const QString& now) {
        // From the second call on the stored text is used and the current one ignored, so a switch
        // from one translation to another still starts from English. A caption that code changes
        // after the first translation is therefore overwritten by the next one.
        QVariant english = control->property(property);
        if (!english.isValid()) {
            english = now;
            control->setProperty(property, english);
        }
        return QString::fromStdString(lang->GetTextOrDefault(key, english.toString().toStdString()));
    };
    for (QWidget* control : root->findChildren<QWidget*>()) {
        const std::string name = control->objectName().toStdString();
        // An unnamed control has no key. Names starting with "qt_" belong to inner parts that Qt
        // creates itself, such as the line edit inside a spin box.
        if (name.empty() || name.find("qt_") == 0) continue;
        if (auto* label = qobject_cast<QLabel*>(control)) {
            label->setText(translate(control, "englishCaption", name + ".Caption", label->text()));
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            // The stored property counts as well as the text: a translation may have left the
            // button empty, and it must still be translated next time.
            if (!button->text().isEmpty() || button->property("englishCaption").isValid())
                button->setText(translate(control, "englishCaption", name + ".Caption", button->text()));
        }
        // A list of fixed choices ("<name>.Item<n>") when its builder marked it so.
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            // The property keeps the English list unchanged for later calls. A combo box without
            // it yields an empty list and keeps its items.
            const QStringList english = combo->property("englishItems").toStringList();
            for (int i = 0; i < english.size() && i < combo->count(); ++i)
                combo->setItemText(i, QString::fromStdString(lang->GetTextOrDefault(
                                          name + ".Item" + std::to_string(i), english[i].toStdString())));
        }
        if (auto* edit = qobject_cast<QLineEdit*>(control);
            edit && (!edit->placeholderText().isEmpty() || edit->property("englishTextHint").isValid()))
            edit->setPlaceholderText(translate(control, "englishTextHint", name + ".TextHint", edit->placeholderText()));
        if (!control->toolTip().isEmpty() || control->property("englishHint").isValid())
            control->setToolTip(translate(control, "englishHint", name + ".Hint", control->toolTip()));
    }
}

void ApplySkinPalette(QWidget* window)
{
    // Qt does not hand a widget's style on to its children, so each existing child is given it.
    // setStyle takes no ownership either, hence the window as the style's parent.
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
    // Without a group, setColor writes the disabled colours too, so the Disabled entry has to be
    // set after it.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        palette.setColor(role, SkinQColor("cBtnText", clBtnText));
        palette.setColor(QPalette::Disabled, role, SkinQColor("cGrayText", clGrayText));
    }
    palette.setColor(QPalette::Mid, SkinQColor("cBtnShadow", clBtnShadow));
    palette.setColor(QPalette::Highlight, SkinQColor("cHighLight", clHighlight));
    palette.setColor(QPalette::HighlightedText, SkinQColor("cHighLightText", clHighlightText));
    window->setPalette(palette);
}

RollCaption BuildRollCaption(QWidget* strip, const QString& caption)
{
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, QColor(0xDE, 0xE3, 0xEB));
    strip->setPalette(palette);
    auto* bar = new QHBoxLayout(strip);
    bar->setContentsMargins(kMargin, 0, 2, 0);
    auto* label = new QLabel(caption, strip);
    SetBold(label);
    bar->addWidget(label, 1);
    auto* button = new QToolButton(strip);
    button->setAutoRaise(true);
    button->setArrowType(Qt::UpArrow);
    button->setFixedSize(20, 20);
    button->setToolTip(QStringLiteral("Roll up"));
    bar->addWidget(button);
    return {label, button};
}

void OnEvent(QObject* target, std::function<bool(QEvent* event)> handler) { new EventHook(target, std::move(handler)); }

void OnResize(QWidget* control, std::function<void()> handler)
{
    // The control already has its new size when this event arrives, but its own resize handling
    // runs after the handler.
    new EventHook(control, [handler = std::move(handler)](QEvent* event) {
        if (event->type() == QEvent::Resize) handler();
        return false;
    });
}

void OnKeyPress(QWidget* control, std::function<void(char16_t& key)> handler)
{
    new EventHook(control, [handler = std::move(handler)](QEvent* event) {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        char16_t c = 0;
        // Return and Backspace carry no printable text and are mapped by key code. Control
        // characters, as from Ctrl with a letter, leave c at 0 and go straight to the control.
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
    // The filter runs before the combo box handles the press, so items the handler fills in are
    // there when the list opens.
    new EventHook(combo, [handler = std::move(handler)](QEvent* event) {
        if (event->type() == QEvent::MouseButtonPress) handler();
        return false;
    });
}

}  // namespace FrameLook
