// TspSkinCustomControl: the base of the skinned windowed controls. The control paints into an
// off-screen bitmap: CreateControlSkinImage when its skin object (found by SkinDataName) is
// there, CreateControlDefaultImage (the built-in look) otherwise; the bitmap is then copied to
// the window in one step.
#pragma once

#include "platform/skin/SkinData.h"
#include "platform/vcl/CustomControl.h"
#include "platform/vcl/Graphics.h"

#include <memory>
#include <string>

class QWidget;
class TBitmap;
class TspDataSkinControl;
class TspDataSkinCustomControl;
class TspSkinCustomControlPrivate;

class TspSkinCustomControl : public TCustomControl, public TspSkinAware {
public:
    explicit TspSkinCustomControl(TComponent* owner, QWidget* parent = nullptr);
    ~TspSkinCustomControl() override;

    TspSkinData* SkinData() const;
    virtual void SetSkinData(TspSkinData* skinData);
    const std::string& SkinDataName() const;
    virtual void SetSkinDataName(const std::string& name);
    // The font of the built-in look (and of the skinned one unless UseSkinFont).
    TFont* DefaultFont();
    bool UseSkinFont() const;
    void SetUseSkinFont(bool use);

    // The skin object named SkinDataName (the subclass checks its class), or null; its index.
    TspDataSkinControl* SkinObject() const;
    int SkinIndex() const;

    // Looks the skin object up anew and repaints.
    void ChangeSkinData() override;
    void BeginChangeSkinData() override;

    // The control's picture as it is painted now.
    std::unique_ptr<TBitmap> PaintImage();
    void RePaint();

protected:
    // Draws the skinned or the built-in look into the paint buffer.
    void Paint() override;
    // The built-in look: the window colour with a button-shadow frame.
    virtual void CreateControlDefaultImage(TBitmap* bitmap);
    // The skinned look: the skin object's rect of its picture, nine-part scaled when it is a
    // custom skin object.
    virtual void CreateControlSkinImage(TBitmap* bitmap);
    // Composes rect r of the skin object's picture into the bitmap at the bitmap's size, keeping
    // the object's corner pieces; false (bitmap untouched) without a picture or an empty rect.
    bool ComposeSkinImage(TBitmap* bitmap, const TspDataSkinCustomControl* object, const TRect& r) const;
    // What the parent shows behind the control, and rect r of the skin object's picture composed
    // over it at the bitmap's size; false without a picture or an empty rect (the bitmap then
    // holds the parent's background only).
    bool DrawSkinFace(TBitmap* bitmap, const TspDataSkinCustomControl* object, const TRect& r) const;
    // Copies what the parent shows behind the control (for transparent parts).
    void DrawParentBackground(TBitmap* bitmap) const;
    void SkinDataRemoved(TspSkinData* skinData) override;

private:
    friend class TspSkinCustomControlPrivate;
    std::unique_ptr<TspSkinCustomControlPrivate> d;
};
