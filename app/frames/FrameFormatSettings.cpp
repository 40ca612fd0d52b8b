#include "app/frames/FrameFormatSettings.h"

#include "app/frames/FrameJpegOptions.h"
#include "app/frames/FrameSecurity.h"
#include "app/frames/FrameWatermark.h"
#include "app/ui/DialogLook.h"
#include "app/ui/FrameLook.h"
#include "platform/lang/TranslationComponent.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kCaptionHeight = 24;
constexpr int kEpubPanelHeight = 60;
constexpr int kEbookPanelHeight = 32;

QWidget* ComboPanel(QWidget* parent, const char* labelName, const char* caption, QComboBox** combo,
                    std::initializer_list<const char*> items)
{
    auto* panel = new QWidget(parent);
    auto* row = FrameLook::Padded(new QHBoxLayout(panel), 8);
    auto* label = new QLabel(QString::fromLatin1(caption), panel);
    label->setObjectName(QString::fromLatin1(labelName));
    row->addWidget(label);
    *combo = new QComboBox(panel);
    // Named after its label ("lblX" -> "cmbX"); its fixed items are translated with the label.
    (*combo)->setObjectName(QStringLiteral("cmb") + QString::fromLatin1(labelName).mid(3));
    QStringList english;
    for (const char* item : items) english << QString::fromLatin1(item);
    (*combo)->addItems(english);
    (*combo)->setProperty("englishItems", english);
    row->addWidget(*combo, 1);
    return panel;
}

QWidget* FramePanel(QWidget* parent, TFrame* frame)
{
    auto* panel = new QWidget(parent);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    frame->Widget()->setParent(panel);
    column->addWidget(frame->Widget());
    return panel;
}

QCheckBox* CheckedBox(QWidget* parent, const char* caption)
{
    auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setChecked(true);
    return box;
}

}  // namespace

TFrameAdditional::TFrameAdditional(TComponent* owner, QWidget* parent)
    : TFrame(owner, parent), siLang_(new TsiLang(this))
{
    SetName("FrameAdditional");
    DialogLook::AttachLanguage(siLang_);
    BuildControls();
    BindChanges();
    siLang_->OnChangeLanguage = [this](TComponent*) { siLang_ChangeLanguage(); };
    siLang_ChangeLanguage();
    FrameLook::ApplySkinPalette(Widget());
}

TFrameAdditional::~TFrameAdditional() = default;

void TFrameAdditional::BuildControls()
{
    QWidget* w = Widget();
    auto* outer = new QVBoxLayout(w);
    outer->setContentsMargins(0, 0, 0, 0);
    PanelSettings = new QFrame(w);
    static_cast<QFrame*>(PanelSettings)->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(PanelSettings);
    outer->addStretch(1);
    auto* column = new QVBoxLayout(PanelSettings);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The caption bar: "Additional" and the roll button at its right.
    caption_ = new QWidget(PanelSettings);
    caption_->setObjectName(QStringLiteral("PanelSettingsCaption"));
    caption_->setFixedHeight(kCaptionHeight);
    const FrameLook::RollCaption bar = FrameLook::BuildRollCaption(caption_, QStringLiteral("Additional"));
    bar.label->setObjectName(QStringLiteral("PanelSettings"));
    RollButton = bar.button;
    column->addWidget(caption_);

    FrameJPEGAdditional = new TFrameJPEGAdditional(this, PanelSettings);
    PanelJpegAdditional = FramePanel(PanelSettings, FrameJPEGAdditional);
    PanelTIFFAdditional = ComboPanel(PanelSettings, "lblTIFFCompression", "Compression:", &cmbTIFFCompression,
                                     {"No Compression", "Lzw", "Rle", "CCITT3", "CCITT4"});
    FrameWatermark = new TFrameWatermark(this, PanelSettings);
    PanelWatermark = FramePanel(PanelSettings, FrameWatermark);
    FrameSecurity = new TFrameSecurity(this, PanelSettings);
    PanelPDFAdditional = FramePanel(PanelSettings, FrameSecurity);
    PanelTXTAdditional =
        ComboPanel(PanelSettings, "lblTextEncoding", "Encoding:", &cmbTextEncoding, {"ANSI", "Unicode", "UTF-8"});
    PanelDOCXAdditional = ComboPanel(PanelSettings, "lblPDFFormating", "Formating (for PDF only):", &cmbPDFFormating,
                                     {"Per Character", "Line by Line", "Word Processing"});

    PanelEPUBAdditional = new QWidget(PanelSettings);
    auto* ebook = FrameLook::Padded(new QVBoxLayout(PanelEPUBAdditional));
    chEPUBSaveCover = CheckedBox(PanelEPUBAdditional, "Save Cover");
    chEPUBFontEmbeded = CheckedBox(PanelEPUBAdditional, "Font Embeded");
    ebook->addWidget(chEPUBSaveCover);
    ebook->addWidget(chEPUBFontEmbeded);
    ebook->addStretch(1);

    PanelRichHTMLAdditional = new QWidget(PanelSettings);
    auto* html = FrameLook::Padded(new QVBoxLayout(PanelRichHTMLAdditional));
    chHTMLToolbar = CheckedBox(PanelRichHTMLAdditional, "Add Commands Toolbar");
    html->addWidget(chHTMLToolbar);

    FrameLook::Name({{chEPUBSaveCover, "chEPUBSaveCover"}, {chEPUBFontEmbeded, "chEPUBFontEmbeded"},
                     {chHTMLToolbar, "chHTMLToolbar"}});
    for (QWidget* panel : {PanelJpegAdditional, PanelTIFFAdditional, PanelWatermark, PanelPDFAdditional,
                           PanelTXTAdditional, PanelDOCXAdditional, PanelEPUBAdditional, PanelRichHTMLAdditional}) {
        panel->hide();
        column->addWidget(panel);
    }
}

void TFrameAdditional::BindChanges()
{
    auto notify = [this] { NotifySettingsChanged(); };
    TFrameWatermark* mark = FrameWatermark;
    for (QCheckBox* box : {mark->chWatemarkEnabled, chEPUBSaveCover, chEPUBFontEmbeded, chHTMLToolbar})
        QObject::connect(box, &QCheckBox::toggled, notify);
    QObject::connect(mark->SliderAlphaIn, &QSlider::valueChanged, notify);
    QObject::connect(mark->SliderAlphaIn, &QSlider::sliderReleased, notify);
    QObject::connect(mark->EditText, &QLineEdit::textChanged, notify);
    QObject::connect(mark->ComboBoxFontName, &QComboBox::currentIndexChanged, notify);
    // Connected after the watermark frame's own normalisation, so the text is final here.
    QObject::connect(mark->ComboBoxFontSize, &QComboBox::editTextChanged, [this] {
        if (!FrameWatermark->ComboBoxFontSize->currentText().isEmpty()) NotifySettingsChanged();
    });
    for (QToolButton* button : {mark->ButtonBold, mark->ButtonItalic, mark->ButtonUnderline, mark->ButtonStrikeOut})
        QObject::connect(button, &QToolButton::toggled, notify);
    mark->OnStyleChange = [this](TComponent*) { NotifySettingsChanged(); };
    QObject::connect(RollButton, &QToolButton::clicked, [this] {
        if (OnClickRollButton) OnClickRollButton();
        else PanelSettings_ClickRollButton();
    });
}

void TFrameAdditional::Init()
{
    for (int index : {4, 3, 2}) cmbTIFFCompression->removeItem(index);
    FrameWatermark->SetDefaults();
    cmbTextEncoding->setCurrentIndex(2);
    cmbTIFFCompression->setCurrentIndex(0);
    cmbPDFFormating->setCurrentIndex(2);
}

uint8_t TFrameAdditional::TargetPanels(int16_t code)
{
    switch (code) {
    case 65: return tpDocxRenderer;
    case 69: return tpTxtEncoding;
    case 72:
    case 73:
    case 74: return tpEbook;
    case 513: return tpWatermark | tpPdfSecurity;
    case 518: return tpRichHtmlToolbar;
    case 1025: return tpWatermark | tpJpeg;
    case 1026: return tpWatermark | tpTiff;
    case 1028:
    case 1029: return tpWatermark;
    default: return 0;
    }
}

bool TFrameAdditional::HasOptions(int16_t code) { return TargetPanels(code) != 0; }

void TFrameAdditional::ShowPanelsForFormat(int16_t code)
{
    format_ = code;
    const uint8_t panels = TargetPanels(code);
    if (code == 72) PanelEPUBAdditional->setFixedHeight(kEpubPanelHeight);
    else if (code == 73 || code == 74) PanelEPUBAdditional->setFixedHeight(kEbookPanelHeight);
    // FB2 and MOBI show only "Save Cover"; the hidden box still supplies the font choice.
    chEPUBFontEmbeded->setVisible(code == 72);
    const std::pair<QWidget*, uint8_t> table[] = {
        {PanelWatermark, tpWatermark}, {PanelPDFAdditional, tpPdfSecurity},   {PanelJpegAdditional, tpJpeg},
        {PanelTIFFAdditional, tpTiff}, {PanelTXTAdditional, tpTxtEncoding},   {PanelDOCXAdditional, tpDocxRenderer},
        {PanelEPUBAdditional, tpEbook}, {PanelRichHTMLAdditional, tpRichHtmlToolbar}};
    for (const auto& [panel, bit] : table) {
        // Sized from their contents as the current style lays them out.
        if (panel != PanelEPUBAdditional) panel->setFixedHeight(panel->sizeHint().height());
        panel->setVisible(!rolled_ && (panels & bit) != 0);
    }
    UpdateHeight();
    NotifySettingsChanged();
}

int TFrameAdditional::SettingsHeight() const
{
    int height = kCaptionHeight;
    for (QWidget* panel : {PanelJpegAdditional, PanelTIFFAdditional, PanelWatermark, PanelPDFAdditional,
                           PanelTXTAdditional, PanelDOCXAdditional, PanelEPUBAdditional, PanelRichHTMLAdditional})
        if (!panel->isHidden()) height += panel->height();
    return height;
}

int TFrameAdditional::CaptionBarHeight() const
{
    return kCaptionHeight + 2 * static_cast<QFrame*>(PanelSettings)->frameWidth();
}

void TFrameAdditional::UpdateHeight()
{
    PanelSettings->setFixedHeight(SettingsHeight() + 2 * static_cast<QFrame*>(PanelSettings)->frameWidth());
    Widget()->setMinimumHeight(PanelSettings->height());
}

void TFrameAdditional::PanelSettings_ClickRollButton()
{
    rolled_ = !rolled_;
    RollButton->setArrowType(rolled_ ? Qt::DownArrow : Qt::UpArrow);
    UpdateRollHint();
    if (rolled_) {
        for (QWidget* panel : PanelSettings->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (panel != caption_) panel->hide();
        UpdateHeight();
    } else {
        ShowPanelsForFormat(format_);
    }
}

bool TFrameAdditional::WatermarkApplies() const
{
    return (TargetPanels(format_) & tpWatermark) != 0 && FrameWatermark->chWatemarkEnabled->isChecked();
}

std::u16string TFrameAdditional::BuildUserWatermarkXml() const
{
    return WatermarkApplies() ? FrameWatermark->BuildWatermarkXml() : std::u16string();
}

std::u16string TFrameAdditional::BuildOptionsXml() const
{
    std::u16string xml = u"<Options><Watermarks>" + BuildUserWatermarkXml() + u"</Watermarks>";
    auto ascii = [](const std::string& text) { return std::u16string(text.begin(), text.end()); };
    const uint8_t panels = TargetPanels(format_);
    if ((panels & tpPdfSecurity) && FrameSecurity->chSecurityEnabled->isChecked()) {
        xml += FrameSecurity->BuildPdfSecurityXml();
    } else if (panels & tpJpeg) {
        xml += FrameJPEGAdditional->BuildJpegOptionsXml();
    } else if (panels & tpTiff) {
        const int index = cmbTIFFCompression->currentIndex();
        const int compression = index >= 1 && index <= 4 ? index : 0;
        xml += ascii("<TIFFOptions>" + std::string(28, ' ') + "<Compression>" + std::to_string(compression) +
                     "</Compression>" + std::string(22, ' ') + "</TIFFOptions>");
    } else if (panels & tpTxtEncoding) {
        // List order is ANSI, Unicode, UTF-8; the numbers run the other way.
        const int index = cmbTextEncoding->currentIndex();
        const int encoding = index == 1 ? 1 : index == 2 ? 0 : 2;
        xml += ascii("<TXTOptions>" + std::string(28, ' ') + "<Encoding>" + std::to_string(encoding) + "</Encoding>" +
                     std::string(24, ' ') + "</TXTOptions>");
    } else if (panels & tpDocxRenderer) {
        xml += ascii("<DocxRendererMode>" + std::to_string(cmbPDFFormating->currentIndex()) + "</DocxRendererMode>");
    } else if (panels & tpEbook) {
        // "0" asks for the feature, "1" leaves it out.
        const char* embed = chEPUBFontEmbeded->isChecked() ? "0" : "1";
        const char* cover = chEPUBSaveCover->isChecked() ? "0" : "1";
        xml += ascii(std::string("<EbookOptions><FontEmbed>") + embed + "</FontEmbed>" + std::string(28, ' ') +
                     "<SaveCover>" + cover + "</SaveCover>" + std::string(28, ' ') +
                     "<FontEncryption>0</FontEncryption>" + std::string(24, ' ') + "</EbookOptions>");
    } else if (panels & tpRichHtmlToolbar) {
        const char* toolbar = chHTMLToolbar->isChecked() ? "0" : "1";
        xml += ascii(std::string("<HtmlOptions><ToolbarEmbed>") + toolbar + "</ToolbarEmbed>" + std::string(24, ' ') +
                     "</HtmlOptions>");
    }
    return xml + u"</Options>";
}

void TFrameAdditional::UpdateRollHint()
{
    RollButton->setToolTip(QString::fromStdString(
        rolled_ ? siLang_->GetTextOrDefault("sRollDown", "Roll down") : siLang_->GetTextOrDefault("sRollUp", "Roll up")));
}

void TFrameAdditional::siLang_ChangeLanguage()
{
    UpdateRollHint();
    // The inner frames translate their own controls.
    for (QWidget* part : {caption_, PanelTIFFAdditional, PanelTXTAdditional, PanelDOCXAdditional, PanelEPUBAdditional,
                          PanelRichHTMLAdditional})
        FrameLook::TranslateCaptions(siLang_, part);
}

void TFrameAdditional::FreeResources() { FrameWatermark->FreeResources(); }

void TFrameAdditional::NotifySettingsChanged()
{
    if (OnSettingsChanged) OnSettingsChanged(this);
}
