// TFrameAdditional: the options of the chosen target format, in one rolling panel, and the
// options XML every Destination of a conversion carries:
// <Options><Watermarks>[watermark]</Watermarks>[at most one fragment of the target]</Options>.
#pragma once

#include "platform/vcl/Frame.h"

#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;
class TFrameJPEGAdditional;
class TFrameSecurity;
class TFrameWatermark;
class TsiLang;

// The panels a target shows, one bit each.
enum TTargetPanel : uint8_t {
    tpWatermark = 1,
    tpPdfSecurity = 2,
    tpJpeg = 4,
    tpTiff = 8,
    tpTxtEncoding = 16,
    tpDocxRenderer = 32,
    tpEbook = 64,
    tpRichHtmlToolbar = 128,
};

class TFrameAdditional : public TFrame {
public:
    TFrameAdditional(TComponent* owner, QWidget* parent);
    ~TFrameAdditional() override;

    // Once, when the main window is first shown: two TIFF compressions, the watermark
    // defaults, UTF-8, no compression, word processing.
    void Init();
    void ShowPanelsForFormat(int16_t code);
    static bool HasOptions(int16_t code);
    static uint8_t TargetPanels(int16_t code);
    int16_t Format() const { return format_; }

    std::u16string BuildOptionsXml() const;
    // The current target shows the watermark and its box is checked.
    bool WatermarkApplies() const;
    // The user watermark for conversions and printing: the Watermark element when it
    // applies, else an empty text.
    std::u16string BuildUserWatermarkXml() const;
    void FreeResources();

    // Every option change ends here; the main window relays it to itself and the preview
    // (WM_DOC_COMMAND with the settings-changed selector).
    void NotifySettingsChanged();
    TNotifyEvent OnSettingsChanged;

    // The roll button: collapses the open panel, or opens it again with the stored target.
    void PanelSettings_ClickRollButton();
    // When set, the roll button calls it instead (the owner then rolls the panel itself).
    std::function<void()> OnClickRollButton;
    bool Rolled() const { return rolled_; }
    // The settings panel rolled up: its caption bar and frame.
    int CaptionBarHeight() const;
    // Caption bar plus the visible panels.
    int SettingsHeight() const;

    TFrameWatermark* FrameWatermark = nullptr;
    TFrameSecurity* FrameSecurity = nullptr;
    TFrameJPEGAdditional* FrameJPEGAdditional = nullptr;
    QWidget* PanelSettings = nullptr;
    QToolButton* RollButton = nullptr;
    QWidget* PanelJpegAdditional = nullptr;
    QWidget* PanelTIFFAdditional = nullptr;
    QWidget* PanelWatermark = nullptr;
    QWidget* PanelPDFAdditional = nullptr;
    QWidget* PanelTXTAdditional = nullptr;
    QWidget* PanelDOCXAdditional = nullptr;
    QWidget* PanelEPUBAdditional = nullptr;
    QWidget* PanelRichHTMLAdditional = nullptr;
    QComboBox* cmbTIFFCompression = nullptr;
    QComboBox* cmbTextEncoding = nullptr;
    QComboBox* cmbPDFFormating = nullptr;
    QCheckBox* chEPUBSaveCover = nullptr;
    QCheckBox* chEPUBFontEmbeded = nullptr;
    QCheckBox* chHTMLToolbar = nullptr;

private:
    void BuildControls();
    void BindChanges();
    void UpdateHeight();
    void siLang_ChangeLanguage();
    void UpdateRollHint();

    TsiLang* siLang_;
    QWidget* caption_ = nullptr;
    int16_t format_ = 0;
    bool rolled_ = false;
};
