// What the option frames share: their margins, the skin's colours on the
// standard controls they are built from, and the few control events Qt has no signal for.
#pragma once

#include <functional>
#include <initializer_list>
#include <utility>

class QComboBox;
class QEvent;
class QLabel;
class QObject;
class QLayout;
class QSlider;
class QSpinBox;
class QString;
class QToolButton;
class QWidget;
class TsiLang;

namespace FrameLook {

constexpr int kMargin = 6;

// The frames' margins and spacing on a layout; returns it.
template <class Layout>
Layout* Padded(Layout* layout, int spacing = 6);
void SetPadding(QLayout* layout, int spacing);
// A caption in bold.
void SetBold(QWidget* control);
// A percentage: a slider and a number edit, both 0 to 100 and at 100 (the caller mirrors them).
void MakePercentControls(QWidget* parent, QSlider** slider, QSpinBox** edit);

// Gives controls their component names (the keys of their texts in the language file).
void Name(std::initializer_list<std::pair<QObject*, const char*>> controls);
// Every named label's and button's caption ("<name>.Caption"), hint ("<name>.Hint") and edit
// box's hint text ("<name>.TextHint") in the active language, and the items ("<name>.Item<n>") of
// every combo box whose "englishItems" property lists them; the texts the controls were built
// with are the English ones.
void TranslateCaptions(const TsiLang* lang, QWidget* root);

// The default skin's colours and font on a top-level window and everything inside it.
void ApplySkinPalette(QWidget* window);

// The caption strip of a panel that rolls up: the strip in the caption colour, the caption in
// bold at its left and the roll button (an up arrow) at its right.
struct RollCaption {
    QLabel* label;
    QToolButton* button;
};
RollCaption BuildRollCaption(QWidget* strip, const QString& caption);

// Runs the handler on each event of the object before the object gets it; a handler that
// returns true swallows the event. The hook lives as the object's child.
void OnEvent(QObject* target, std::function<bool(QEvent* event)> handler);
// The control was resized.
void OnResize(QWidget* control, std::function<void()> handler);
// A typed character before the control takes it; the handler swallows it by setting it to 0.
void OnKeyPress(QWidget* control, std::function<void(char16_t& key)> handler);
// The control lost the keyboard focus.
void OnFocusOut(QWidget* control, std::function<void()> handler);
// The combo's list is about to open.
void OnPopup(QComboBox* combo, std::function<void()> handler);

template <class Layout>
Layout* Padded(Layout* layout, int spacing)
{
    SetPadding(layout, spacing);
    return layout;
}

}  // namespace FrameLook
