/*
 * Draws the welcome page from a table of item designs and passes clicks on to the owner's
 * callbacks. The constructor adds the items in the order of the Item enum, and from then on that
 * index is the link between the table, ItemAt and the click handler. Whether the page shows at
 * startup is kept solely as the icon index of the check box item. A language change rewrites the
 * captions and decides whether the description is a panel item or the rich-text label, which
 * FitDescription then sizes.
 */
#include "app/frames/FrameStartPage.h"

#include "Externals/Subprojects/YOXComponents/QELGraphicControls.h"
#include "Externals/Subprojects/YOXComponents/QELGraphicPanel.h"
#include "Externals/Subprojects/YOXComponents/YOXRichEdit.h"
#include "app/ui/DialogLook.h"
#include "platform/lang/TranslationComponent.h"
#include "platform/skin/PngImageList.h"
#include "platform/vcl/Colors.h"

#include <QPainter>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>

namespace {

// The first rectangle is in page coordinates, the icon and text rectangles are relative to the
// item. For btnAddFile the text starts at 131, ten below the 121 high icon, and ends at 150, the
// item's height.
struct ItemDesign {
    const char* name;
    int rect[4], icon[4], text[4];
    const char* caption;
};

// Left, top, width, height; a zero width means the item has no such part.
constexpr ItemDesign kItems[TFrameStartPage2::itCount] = {
    {"btnClose", {588, 10, 14, 14}, {0, 0, 14, 14}, {0, 0, 0, 0}, ""},
    {"CaptionWelcome", {0, 30, 575, 50}, {0, 0, 0, 0}, {0, 0, 575, 50}, "Welcome to QEL Vellumport"},
    {"btnAddFile", {79, 110, 131, 150}, {5, 0, 121, 121}, {0, 131, 131, 19}, "Add Files"},
    {"btnUserGuides", {253, 110, 131, 150}, {5, 0, 121, 121}, {0, 131, 131, 19}, "User Guides"},
    {"", {425, 110, 131, 150}, {5, 0, 121, 121}, {0, 131, 131, 19}, "Online Help"},
    {"CheckBoxShowAgain", {22, 355, 250, 20}, {2, 3, 13, 13}, {20, 0, 230, 20}, "Don't show on start up"},
    {"LabelDescription", {20, 290, 570, 56}, {0, 0, 0, 0}, {0, 0, 570, 56}, ""},
};

// The pictures of the page, drawn here so that the page needs no files.
QImage ButtonPicture(QColor colour, const QString& glyph)
{
    // The size equals the icon rectangles of the picture buttons in kItems; change both together.
    // A new QImage holds undefined pixels, so it is cleared before the drawing, which leaves the
    // corners uncovered.
    QImage image(121, 121, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(QPen(colour.lighter(140), 3));
    p.drawRoundedRect(QRectF(4, 4, 113, 113), 18, 18);
    p.setPen(Qt::white);
    p.setFont(QFont("Sans", 44, QFont::Bold));
    p.drawText(image.rect(), Qt::AlignCenter, glyph);
    return image;
}

QImage CheckBoxPicture(bool ticked)
{
    QImage image(13, 13, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QColor(0x50, 0x50, 0x50));
    // With a one pixel pen drawRect covers one pixel more than its width and height, so 12 by 12
    // frames the whole 13 by 13 image.
    p.drawRect(0, 0, 12, 12);
    if (ticked) {
        p.setPen(QPen(QColor(0x20, 0x20, 0x20), 2));
        p.drawLine(3, 6, 5, 9);
        p.drawLine(5, 9, 10, 3);
    }
    return image;
}

QImage CloseIcon()
{
    QImage image(14, 14, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xd0, 0xd0, 0xd0), 2));
    p.drawLine(3, 3, 11, 11);
    p.drawLine(11, 3, 3, 11);
    return image;
}

QImage BackgroundPicture()
{
    // Needs no clearing first: the gradient fill covers the whole image.
    QImage image(TFrameStartPage2::kWidth, TFrameStartPage2::kHeight, QImage::Format_ARGB32);
    QPainter p(&image);
    QLinearGradient fill(0, 0, 0, image.height());
    fill.setColorAt(0, QColor(0x4a, 0x4f, 0x58));
    fill.setColorAt(1, QColor(0x2c, 0x2f, 0x35));
    p.fillRect(image.rect(), fill);
    return image;
}

// A carriage return or a line feed alone is enough to count as a line break.
bool IsMultiLine(const std::string& text) { return QString::fromStdString(text).contains(QRegularExpression("[\r\n]")); }

}  // namespace

TFrameStartPage2::TFrameStartPage2(TComponent* owner, QWidget* parent)
    : TFrame(owner, parent), siLang(new TsiLang(this))
{
    SetName("FrameStartPage");
    DialogLook::AttachLanguage(siLang);
    Widget()->resize(kWidth, kHeight);
    GraphicPanel = new TQELGraphicPanel(this, Widget());
    GraphicPanel->Widget()->setGeometry(0, 0, kWidth, kHeight);
    GraphicPanel->SetStartWidth(kWidth);
    GraphicPanel->SetStartHeight(kHeight);
    GraphicPanel->SetBackgroundImage(BackgroundPicture());
    ilCheckBox = new TspPngImageList(this);
    ilCheckBox->SetSize(13, 13);
    // The order matters: image 0 is the empty box and image 1 the ticked one, as GetShowAtStartup
    // and SetShowAtStartup assume.
    ilCheckBox->Add(CheckBoxPicture(false));
    ilCheckBox->Add(CheckBoxPicture(true));

    const QColor buttons[] = {QColor(0x3d, 0x8e, 0xd8), QColor(0x4c, 0xae, 0x6a), QColor(0xd8, 0x8a, 0x3d)};
    const QString glyphs[] = {"+", "i", "?"};
    // Items must be added in enum order, because ItemAt and GraphicPanel_Click use an item's
    // position in the collection as its Item value.
    for (int i = 0; i < itCount; ++i) {
        const ItemDesign& d = kItems[i];
        TQELGraphicControl* item = GraphicPanel->GraphicControls()->Add();
        item->StartRect().SetBounds(d.rect[0], d.rect[1], d.rect[2], d.rect[3]);
        if (d.icon[2]) item->IconStartRect().SetBounds(d.icon[0], d.icon[1], d.icon[2], d.icon[3]);
        if (d.text[2]) item->TextStartRect().SetBounds(d.text[0], d.text[1], d.text[2], d.text[3]);
        item->SetCaption(d.caption);
        item->SetColor(clNone);  // drawn on the page's background
        TFont font = item->Font();
        font.SetColor(clWhite);
        if (i == itWelcome) {
            font.SetName("Tahoma");
            font.SetSize(20);
            font.SetStyle({fsBold});
        }
        item->SetFont(font);
        if (i >= itAddFiles && i <= itOnlineHelp) {
            // The three picture buttons follow each other in the enum, so subtracting itAddFiles
            // turns 2, 3 and 4 into 0, 1 and 2 for the colours and glyphs.
            item->SetIconImage(ButtonPicture(buttons[i - itAddFiles], glyphs[i - itAddFiles]));
            item->SetCursor(Qt::PointingHandCursor);
        }
        if (i == itShowAgain || i == itDescription) item->SetStringAlign(0, Gdiplus::StringAlignmentNear);
        if (i == itClose) item->SetIconImage(CloseIcon());
    }
    ItemAt(itDescription)->SetVisible(false);
    GraphicPanel->OnClick = [this](TComponent* sender, TQELGraphicControl* control) {
        GraphicPanel_Click(sender, control);
    };
    GraphicPanel->OnChangeStatus = [](TQELGraphicControl*, TControlStatuses) {};
    GraphicPanel->Loaded();

    PanelRichEdit = new QWidget(Widget());
    PanelRichEdit->setObjectName("PanelRichEdit");
    const ItemDesign& description = kItems[itDescription];
    PanelRichEdit->setGeometry(description.rect[0], description.rect[1], description.rect[2], description.rect[3]);
    RichEdit = new TYOXRichEdit(this, PanelRichEdit);
    RichEdit->SetSkinDataName("label");
    RichEdit->SetSkinDataNameLink("stdlabel");
    RichEdit->SetTransparent(true);
    RichEdit->SetBounds(0, 0, description.rect[2], description.rect[3]);

    siLang->OnChangeLanguage = [this](TComponent*) { siLang_ChangeLanguage(); };
    // Comes last because it writes to the panel items, PanelRichEdit and RichEdit, which must all
    // exist by then.
    siLang_ChangeLanguage();
}

TFrameStartPage2::~TFrameStartPage2() = default;

// The index has to be an Item value below itCount; it is not checked here.
TQELGraphicControl* TFrameStartPage2::ItemAt(int index) const
{
    return GraphicPanel->GraphicControls()->GetGraphicControl(index);
}

// Gives the check box its pictures and resets it to unticked, so a stored choice has to be applied
// with SetShowAtStartup after this call, or it is lost.
void TFrameStartPage2::InitStartPage()
{
    const TColor colour = ItemAt(itAddFiles)->Color();
    // The constructor sets the items to clNone, so the panel gets a filled background just when
    // the button has been given a colour since.
    if (colour != clNone) {
        QPalette palette = PanelRichEdit->palette();
        palette.setColor(QPalette::Window, ToQColor(colour));
        PanelRichEdit->setPalette(palette);
        PanelRichEdit->setAutoFillBackground(true);
    }
    ItemAt(itShowAgain)->SetIconImages(ilCheckBox);
    ItemAt(itShowAgain)->SetIconImageIndex(0);
    for (int i : {itWelcome, itAddFiles, itUserGuides, itOnlineHelp, itDescription})
        ItemAt(i)->SetTextAntiAlias(true);
}

// Icon 0, the empty box, means the page is shown; the caption is worded the other way round, so
// ticked means false.
bool TFrameStartPage2::GetShowAtStartup() const { return ItemAt(itShowAgain)->IconImageIndex() == 0; }

void TFrameStartPage2::SetShowAtStartup(bool show) { ItemAt(itShowAgain)->SetIconImageIndex(show ? 0 : 1); }

void TFrameStartPage2::GraphicPanel_Click(TComponent*, TQELGraphicControl* control)
{
    // A click that belongs to no item brings a null control and is ignored.
    if (!control) return;
    switch (control->Index()) {
        case itClose:
            // The callbacks are tested before use because calling an empty std::function throws.
            if (OnClose) OnClose(this);
            break;
        case itAddFiles:
            if (OnAddFiles) OnAddFiles();
            break;
        case itUserGuides:
            if (OnOpenUrl) OnOpenUrl("UserGuidesUrl");
            break;
        case itOnlineHelp:
            if (OnOpenUrl) OnOpenUrl("OnlineHelpPageUrl");
            break;
        // Flips the icon and tells nobody; the owner learns the choice by asking GetShowAtStartup.
        case itShowAgain: SetShowAtStartup(!GetShowAtStartup()); break;
        default: break;
    }
}

void TFrameStartPage2::SetButtonCaption(int index, const std::string& caption)
{
    TQELGraphicControl* item = ItemAt(index);
    item->SetCaption(caption);
    // A caption of two lines makes the button taller, measured from its design size each time,
    // so that changing the language again and again does not keep growing it.
    const ItemDesign& d = kItems[index];
    // Growth is one fixed step, 0 or 1, however many line breaks the caption has.
    const int grow = IsMultiLine(caption) ? 1 : 0;
    item->StartRect().SetBounds(d.rect[0], d.rect[1], d.rect[2], d.rect[3] + 24 * grow);
    // For two lines on Add Files the text moves from 131 up to 127 and grows from 19 to 47. It
    // then ends at 174, exactly the item's new height of 150 + 24.
    item->TextStartRect().SetBounds(d.text[0], d.text[1] - 4 * grow, d.text[2], d.text[3] + 28 * grow);
}

void TFrameStartPage2::siLang_ChangeLanguage()
{
    ItemAt(itShowAgain)->SetCaption(siLang->GetTextOrDefault("chStartUpShow", "Don't show on start up"));
    ItemAt(itWelcome)->SetCaption(siLang->GetTextOrDefault("capWelcome", "Welcome to QEL Vellumport"));
    SetButtonCaption(itAddFiles, siLang->GetTextOrDefault("btnAddFiles", "Add Files"));
    SetButtonCaption(itUserGuides, siLang->GetTextOrDefault("btnUserGuides", "User Guides"));
    SetButtonCaption(itOnlineHelp, siLang->GetTextOrDefault("btnOnlineHelp", "Online Help"));
    const std::string description = siLang->GetTextOrDefault("capDescription", "");
    // Just one of the two description forms is visible at a time, and just that one gets the new
    // text. The hidden one keeps its old text until a language change shows it again.
    const bool onPanel = siLang->ActiveLanguage() >= kPanelDescriptionLanguage;
    ItemAt(itDescription)->SetVisible(onPanel);
    PanelRichEdit->setVisible(!onPanel);
    if (onPanel) {
        ItemAt(itDescription)->SetCaption(description);
    } else {
        // White on the page's dark background, as the panel's own captions are drawn.
        RichEdit->SetText("<c=$FFFFFF>" + description);
        // Has to follow SetText, since the height is measured from the text now in the label.
        FitDescription();
        RichEdit->Widget()->update();
    }
}

// Keeps the lower edge at 346 and moves the top, with a height between 56 and 84. A text 70 high
// puts the top at 276; one of 30 keeps the design height and top 290; one of 200 is held to 84
// with the top at 262.
void TFrameStartPage2::FitDescription()
{
    // A longer translation grows upwards, into the room below the buttons, so that no line of it
    // is cut off above the check box.
    const ItemDesign& d = kItems[itDescription];
    const ItemDesign& button = kItems[itAddFiles];
    const int bottom = d.rect[1] + d.rect[3];
    const int highest = button.rect[1] + button.rect[3] + 2;
    // Back to the design size first, so that the measurement does not start from the bounds an
    // earlier text left behind.
    RichEdit->SetBounds(0, 0, d.rect[2], d.rect[3]);
    const int height = std::min(std::max(d.rect[3], RichEdit->TextHeight()), bottom - highest);
    PanelRichEdit->setGeometry(d.rect[0], bottom - height, d.rect[2], height);
    RichEdit->SetBounds(0, 0, d.rect[2], height);
}

// Refits even while the label is hidden; this changes the geometry, not which description is
// visible.
void TFrameStartPage2::SetSkinData(TspSkinData* skinData)
{
    RichEdit->SetSkinData(skinData);
    FitDescription();  // the skin's font decides the lines
}
