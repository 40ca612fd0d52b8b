// TspSkinHint: the skinned hint window: a small frameless window with a text, sized for the
// text (never wider than the screen) and shown at a screen point. Its colours and font come from
// the skin's "HINTWINDOW" section when there is one.
#pragma once

#include "platform/skin/SkinComponent.h"
#include "platform/vcl/Types.h"

#include <memory>
#include <string>

class QWidget;
class TspSkinHintPrivate;

class TspSkinHint : public TspSkinComponent {
public:
    explicit TspSkinHint(TComponent* owner);
    ~TspSkinHint() override;

    // The window's rectangle for a text at (0,0): the text wrapped at maxWidth (at most the
    // screen width), plus the window's padding.
    TRect CalcHintRect(int maxWidth, const std::string& text) const;
    // Shows the text with the window's top-left at a screen point (kept on the screen).
    void ActivateHint(TPoint point, const std::string& text);
    void HideHint();
    bool Visible() const;
    QWidget* Window() const;

    void ChangeSkinData() override;

private:
    std::unique_ptr<TspSkinHintPrivate> d;
};
