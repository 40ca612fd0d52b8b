// The ready-made sub-control: a skinned push button with an optional icon (a shared picture or
// a skin rectangle) and a caption. It reports down, up, move, enter, leave and double click to
// its host, and a click when a press that began on it is released over it.
#pragma once

#include "itemview/draw/JuvStateFlags.h"
#include "itemview/subcontrols/JuvSubControl.h"

#include <memory>
#include <string>

class JuvGraphicContainer;
class JuvSkinPainter;

class JuvScButton : public JuvSubControl {
public:
    static const char* const DefaultSkinPrefix;  // "DefaultButton"

    JuvScButton();
    ~JuvScButton() override;

    void Draw(JuvDrawDescriptor* desc) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseDblClick(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseEnter(int x, int y) override;
    void MouseLeave() override;
    // Takes the skin of the layouts object the button sits in.
    void UpdateSkinData() override;

    // Paints the state's skin rectangle (or a grey box) and yields the content rectangle.
    virtual void DrawBackground(JuvDrawDescriptor* desc, JuvStateFlags state, TRect& contentRect);
    virtual void DrawContent(JuvDrawDescriptor* desc, JuvStateFlags state);

    // Shares a picture: the old one is released, the new one referenced.
    void SetGraphicContainer(JuvGraphicContainer* container);
    JuvGraphicContainer* GetGraphicContainer() const { return graphic_; }
    JuvSkinPainter* GetBackgroundPainter() const { return background_.get(); }
    JuvSkinPainter* GetIconPainter() const { return icon_.get(); }
    // The state the button paints in a rectangle.
    JuvStateFlags GetState(const TRect& controlRect) const;

    // A disabled button is painted disabled and sends its mouse events, but no click.
    bool Enabled = true;
    std::string Caption;
    int Spacing = 3;
    TAlignment Alignment = taCenter;
    std::string IconName;

private:
    void Send(int kind, TMouseButton button, TShiftState shift, int x, int y);

    std::unique_ptr<JuvSkinPainter> background_;
    std::unique_ptr<JuvSkinPainter> icon_;
    JuvGraphicContainer* graphic_ = nullptr;
};
