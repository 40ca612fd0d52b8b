// TFrameWatermark: the text watermark of PDF and image output (text, font, size, style,
// colour, opacity and placement) and the Watermark element the converter draws from.
#pragma once

#include "platform/vcl/Frame.h"
#include "platform/vcl/Graphics.h"

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSlider;
class QSpinBox;
class QToolButton;
class TsiLang;

class TFrameWatermark : public TFrame {
public:
    TFrameWatermark(TComponent* owner, QWidget* parent);
    ~TFrameWatermark() override;

    // The Watermark element, whatever the enabling box says (the caller decides whether a
    // watermark applies); empty once FreeResources has run.
    std::u16string BuildWatermarkXml() const;
    // Font (the design font mapped to an installed one), size 96, opacity 40.
    void SetDefaults();
    // Empties the placement table: nothing is built after the main window closed.
    void FreeResources();

    // floor(v / max * c + 0.5) when max and c are both non-zero, else v.
    static int OpacityToAlpha(int value, int maximum, int c);
    // The decimal integer of the text (0 when it is none), limited to 8..500.
    static int ClampFontSize(const std::string& text);

    // Placement items in menu order: "LB_RT", "LT_RB", "Center", "CTB".
    int Placement() const { return placement_; }
    void SetPlacement(int index);
    // The colour as 0x00BBGGRR.
    TColor Color() const { return color_; }
    void SetColor(TColor color);

    // Controls, for the format settings frame to bind their changes.
    QCheckBox* chWatemarkEnabled = nullptr;
    QLabel* lblText = nullptr;
    QLineEdit* EditText = nullptr;
    QLabel* lblFont = nullptr;
    QComboBox* ComboBoxFontName = nullptr;
    QComboBox* ComboBoxFontSize = nullptr;
    QToolButton* ButtonBold = nullptr;
    QToolButton* ButtonItalic = nullptr;
    QToolButton* ButtonUnderline = nullptr;
    QToolButton* ButtonStrikeOut = nullptr;
    QToolButton* ButtonColor = nullptr;
    QToolButton* ButtonAligned = nullptr;
    QMenu* MenuAligned2 = nullptr;
    QLabel* lblOpacity = nullptr;
    QSlider* SliderAlphaIn = nullptr;
    QSpinBox* EditAlphaIn = nullptr;

    // Raised after a change of the colour or the placement (the buttons have no value of their own).
    TNotifyEvent OnStyleChange;

    // The size list's input rules, as its key, change, leave and drop-down events run them.
    // KeyPress sets key to 0 when it swallows the key.
    void ComboBoxFontSize_KeyPress(char16_t& key);
    void ComboBoxFontSize_Change();
    void ComboBoxFontSize_Exit();
    void ComboBoxFontSize_DropDown();
    void chWatemarkEnabled_Click();

private:
    void BuildControls();
    void siLang_ChangeLanguage();
    void PaintColorButton();

    TsiLang* siLang_;
    std::vector<uint8_t> WatermarkModes;
    int placement_ = 0;
    TColor color_ = 0;
    bool normalizingSize_ = false;
};
