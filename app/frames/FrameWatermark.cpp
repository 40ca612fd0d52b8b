/*
 * Collects the text, font, colour, placement and opacity of a watermark and writes them as a
 * Watermark XML element. Most values live in the widgets; the placement and the colour are fields,
 * changed through SetPlacement and SetColor, which also redraw their buttons and raise
 * OnStyleChange. The font size passes three stages: the key filter limits what can be typed, the
 * change handler tidies the text as it grows, and leaving the field forces it into 8 to 500.
 * BuildWatermarkXml reads all this on demand and does not look at the enabling check box.
 */
#include "app/frames/FrameWatermark.h"

#include "app/ui/AppFonts.h"
#include "app/ui/DialogLook.h"
#include "app/ui/FrameLook.h"
#include "platform/lang/TranslationComponent.h"
#include "platform/vcl/Colors.h"
#include "platform/xml/XmlEscape.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

#include <cmath>

namespace {

// The index into this array is the placement number used throughout: it also selects the case in
// PlacementIcon, the menu action and the entry of WatermarkModes. The four must keep the same
// order.
const char* const kPlacementNames[] = {"LB_RT", "LT_RB", "Center", "CTB"};

// The placement's picture: a line of "text" in its direction.
QIcon PlacementIcon(int index)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x6E, 0x74, 0x81), 1));
    p.drawRect(QRectF(2.5, 1.5, 15, 17));
    p.setPen(QPen(QColor(0x2F, 0x6F, 0xDE), 2.5, Qt::SolidLine, Qt::RoundCap));
    switch (index) {
    // Y grows downwards, so this line rises from the lower left to the upper right, and case 1
    // falls from the upper left to the lower right.
    case 0: p.drawLine(QPointF(5, 15), QPointF(15, 5)); break;
    case 1: p.drawLine(QPointF(5, 5), QPointF(15, 15)); break;
    case 2: p.drawLine(QPointF(5, 10), QPointF(15, 10)); break;
    default: p.drawLine(QPointF(10, 4), QPointF(10, 16)); break;
    }
    return QIcon(pixmap);
}

// Takes the QFont setter to apply as a member pointer, so that each button shows its letter in the
// very style it switches. The font is a copy and has to be set back on the button.
QToolButton* StyleButton(QWidget* parent, const QString& letter, const QString& hint, void (QFont::*apply)(bool))
{
    auto* button = new QToolButton(parent);
    button->setText(letter);
    button->setToolTip(hint);
    button->setCheckable(true);
    button->setFixedSize(26, 24);
    QFont font = button->font();
    (font.*apply)(true);
    button->setFont(font);
    return button;
}

}  // namespace

// The mode numbers are listed by placement: placement 0 is written as mode 7, 1 as 1, 2 as 0 and 3
// as 6.
TFrameWatermark::TFrameWatermark(TComponent* owner, QWidget* parent)
    : TFrame(owner, parent), siLang_(new TsiLang(this)), WatermarkModes{7, 1, 0, 6}
{
    SetName("FrameWatermark");
    DialogLook::AttachLanguage(siLang_);
    // Must run before the language handler and the enabling handler, as both reach into the
    // controls it creates.
    BuildControls();
    FrameLook::Name({{chWatemarkEnabled, "chWatemarkEnabled"}, {lblText, "lblText"}, {lblFont, "lblFont"},
                     {ButtonBold, "ButtonBold"}, {ButtonItalic, "ButtonItalic"}, {ButtonUnderline, "ButtonUnderline"},
                     {ButtonStrikeOut, "ButtonStrikeOut"}, {ButtonColor, "ButtonColor"}, {lblOpacity, "lblOpacity"}});
    siLang_->OnChangeLanguage = [this](TComponent*) { siLang_ChangeLanguage(); };
    siLang_ChangeLanguage();
    chWatemarkEnabled_Click();
}

TFrameWatermark::~TFrameWatermark() = default;

void TFrameWatermark::BuildControls()
{
    QWidget* w = Widget();
    auto* grid = FrameLook::Padded(new QGridLayout(w));
    grid->setHorizontalSpacing(8);

    chWatemarkEnabled = new QCheckBox(QStringLiteral("Watermark"), w);
    grid->addWidget(chWatemarkEnabled, 0, 0, 1, 3);

    lblText = new QLabel(QStringLiteral("Text:"), w);
    EditText = new QLineEdit(QStringLiteral("WATERMARK TEXT"), w);
    EditText->setPlaceholderText(QStringLiteral("<Add watermark text>"));
    grid->addWidget(lblText, 1, 0);
    grid->addWidget(EditText, 1, 1, 1, 2);

    lblFont = new QLabel(QStringLiteral("Font:"), w);
    ComboBoxFontName = new QComboBox(w);
    QStringList families;
    // Bitmap fonts and the system's private families are left out of the list.
    for (const QString& family : QFontDatabase::families())
        if (QFontDatabase::isScalable(family) && !QFontDatabase::isPrivateFamily(family)) families << family;
    families.sort(Qt::CaseInsensitive);
    ComboBoxFontName->addItems(families);
    ComboBoxFontName->setMinimumContentsLength(12);
    // Keeps long family names from widening the frame: the width follows the minimum of 12
    // characters, not the longest entry.
    ComboBoxFontName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboBoxFontSize = new QComboBox(w);
    ComboBoxFontSize->setEditable(true);
    // Sizes typed by the user are used but do not join the list, which stays at 8 to 200 in steps
    // of 8.
    ComboBoxFontSize->setInsertPolicy(QComboBox::NoInsert);
    for (int size = 8; size <= 200; size += 8) ComboBoxFontSize->addItem(QString::number(size));
    ComboBoxFontSize->setEditText(QStringLiteral("8"));
    ComboBoxFontSize->setFixedWidth(64);
    grid->addWidget(lblFont, 2, 0);
    grid->addWidget(ComboBoxFontName, 2, 1);
    grid->addWidget(ComboBoxFontSize, 2, 2);

    auto* styles = new QHBoxLayout;
    styles->setSpacing(3);
    ButtonBold = StyleButton(w, QStringLiteral("B"), QStringLiteral("Bold"), &QFont::setBold);
    ButtonItalic = StyleButton(w, QStringLiteral("I"), QStringLiteral("Italic"), &QFont::setItalic);
    ButtonUnderline = StyleButton(w, QStringLiteral("U"), QStringLiteral("Underline"), &QFont::setUnderline);
    ButtonStrikeOut = StyleButton(w, QStringLiteral("S"), QStringLiteral("Strikeout"), &QFont::setStrikeOut);
    for (QToolButton* b : {ButtonBold, ButtonItalic, ButtonUnderline, ButtonStrikeOut}) styles->addWidget(b);
    styles->addSpacing(8);
    ButtonColor = new QToolButton(w);
    ButtonColor->setFixedSize(34, 24);
    ButtonColor->setToolTip(QStringLiteral("Colour"));
    QObject::connect(ButtonColor, &QToolButton::clicked, [this] {
        const QColor chosen = QColorDialog::getColor(ToQColor(color_), Widget());
        // A cancelled dialog returns an invalid colour, and the present one is then kept.
        if (chosen.isValid()) SetColor(FromQColor(chosen));
    });
    styles->addWidget(ButtonColor);
    ButtonAligned = new QToolButton(w);
    ButtonAligned->setFixedSize(40, 24);
    ButtonAligned->setPopupMode(QToolButton::InstantPopup);
    ButtonAligned->setToolTip(QStringLiteral("Placement"));
    MenuAligned2 = new QMenu(ButtonAligned);
    for (int i = 0; i < 4; ++i) {
        QAction* item = MenuAligned2->addAction(PlacementIcon(i), QString::fromLatin1(kPlacementNames[i]));
        item->setCheckable(true);
        QObject::connect(item, &QAction::triggered, [this, i] { SetPlacement(i); });
    }
    ButtonAligned->setMenu(MenuAligned2);
    styles->addWidget(ButtonAligned);
    styles->addStretch(1);
    grid->addLayout(styles, 3, 1, 1, 2);

    lblOpacity = new QLabel(QStringLiteral("Opacity:"), w);
    FrameLook::MakePercentControls(w, &SliderAlphaIn, &EditAlphaIn);
    grid->addWidget(lblOpacity, 4, 0);
    grid->addWidget(SliderAlphaIn, 4, 1);
    grid->addWidget(EditAlphaIn, 4, 2);
    grid->setColumnStretch(1, 1);

    // The two opacity controls mirror each other.
    QObject::connect(SliderAlphaIn, &QSlider::valueChanged, [this](int value) {
        // The comparison ends the echo: moving the slider to 40 sets the spin box, whose own
        // signal finds the slider already at 40 and stops.
        if (EditAlphaIn->value() != value) EditAlphaIn->setValue(value);
    });
    QObject::connect(EditAlphaIn, &QSpinBox::valueChanged, [this](int value) {
        if (SliderAlphaIn->value() != value) SliderAlphaIn->setValue(value);
    });
    QObject::connect(chWatemarkEnabled, &QCheckBox::toggled, [this] { chWatemarkEnabled_Click(); });
    QObject::connect(ComboBoxFontSize, &QComboBox::editTextChanged, [this] { ComboBoxFontSize_Change(); });
    FrameLook::OnKeyPress(ComboBoxFontSize->lineEdit(), [this](char16_t& key) { ComboBoxFontSize_KeyPress(key); });
    FrameLook::OnFocusOut(ComboBoxFontSize, [this] { ComboBoxFontSize_Exit(); });
    // The focus can leave the combo box or its inner line edit, so both are watched. A second call
    // does no harm, as the text is in range by then.
    FrameLook::OnFocusOut(ComboBoxFontSize->lineEdit(), [this] { ComboBoxFontSize_Exit(); });
    FrameLook::OnPopup(ComboBoxFontSize, [this] { ComboBoxFontSize_DropDown(); });

    // Runs once the menu and its button exist, so that the first action is ticked and the button
    // has an icon from the start.
    SetPlacement(0);
    PaintColorButton();
}

// Sets the font, the size and the opacity and leaves the text, colour, placement and style buttons
// as they are. The slider carries its value over to EditAlphaIn through the mirroring connection.
void TFrameWatermark::SetDefaults()
{
    const std::string design = siLang_->ActiveLanguage() == 7 ? "MS UI Gothic" : "Arial";
    const int index = ComboBoxFontName->findText(QString::fromStdString(InstalledFontFamily(design)));
    // When the family is not in the list, the present selection stays; an index of -1 would clear
    // it.
    if (index >= 0) ComboBoxFontName->setCurrentIndex(index);
    ComboBoxFontSize->setEditText(QStringLiteral("96"));
    SliderAlphaIn->setValue(40);
}

// Afterwards BuildWatermarkXml returns an empty string, because no mode is left for any placement.
void TFrameWatermark::FreeResources() { WatermarkModes.clear(); }

void TFrameWatermark::SetPlacement(int index)
{
    // Numbers outside 0 to 3 are ignored, which keeps placement_ a valid index for the menu and a
    // full WatermarkModes.
    if (index < 0 || index > 3) return;
    placement_ = index;
    const QList<QAction*> items = MenuAligned2->actions();
    // The actions form no exclusive group, so the ticks are set by hand. This also ticks an action
    // again when the user picks the chosen one, which a checkable action would otherwise untick.
    for (int i = 0; i < items.size(); ++i) items[i]->setChecked(i == index);
    ButtonAligned->setIcon(PlacementIcon(index));
    ButtonAligned->setToolTip(MenuAligned2->actions().value(index)->text());
    if (OnStyleChange) OnStyleChange(this);
}

void TFrameWatermark::SetColor(TColor color)
{
    // Stored as a plain RGB value, since BuildWatermarkXml writes the number out as it is.
    color_ = ColorToRGB(color);
    PaintColorButton();
    if (OnStyleChange) OnStyleChange(this);
}

void TFrameWatermark::PaintColorButton()
{
    QPixmap swatch(20, 14);
    swatch.fill(ToQColor(color_));
    QPainter p(&swatch);
    p.setPen(QColor(0x6E, 0x74, 0x81));
    p.drawRect(0, 0, 19, 13);
    // The painter has to be finished before the pixmap is copied into the icon.
    p.end();
    ButtonColor->setIcon(QIcon(swatch));
    ButtonColor->setIconSize(swatch.size());
}

int TFrameWatermark::OpacityToAlpha(int value, int maximum, int c)
{
    if (maximum == 0 || c == 0) return value;
    return static_cast<int>(std::floor(static_cast<double>(value) / maximum * c + 0.5));
}

// Text that is no whole number, including an empty one or one too big for an int, counts as 0 and
// ends at 8. So "12.5" gives 8, " 20 " gives 20 and "900" gives 500.
int TFrameWatermark::ClampFontSize(const std::string& text)
{
    bool ok = false;
    int value = QString::fromStdString(text).trimmed().toInt(&ok);
    if (!ok) value = 0;
    return std::clamp(value, 8, 500);
}

std::u16string TFrameWatermark::BuildWatermarkXml() const
{
    // Guards the lookup below once FreeResources has emptied the modes; the result is then an
    // empty string, not an empty element.
    if (WatermarkModes.size() <= static_cast<size_t>(placement_)) return {};
    auto flag = [](const QToolButton* b) { return b->isChecked() ? "1" : "0"; };
    std::string xml = "<Watermark mode=\"";
    xml += std::to_string(WatermarkModes[placement_]);
    xml += "\" text=\"" + vpxml::EscapeText(EditText->text().toStdString()) + "\">";
    xml += "<Attributes brush-type=\"1000\" brush-color1=\"" + std::to_string(color_);
    xml += "\" brush-color2=\"16777215\" brush-alpha1=\"";
    xml += std::to_string(OpacityToAlpha(SliderAlphaIn->value(), SliderAlphaIn->maximum(), 255));
    xml += "\" brush-alpha2=\"255\" brush-texturepath=\"\" brush-texturealpha=\"255\" brush-texturemode=\"0\" "
           "brush-rectable=\"0\" ";
    // Family names are free text on this system: escaped like every other value.
    xml += "font-name=\"" + vpxml::EscapeText(ComboBoxFontName->currentText().toStdString());
    // Written as the field stands, with no clamping here; ComboBoxFontSize_Exit is what brings the
    // text into range.
    xml += "\" font-size=\"" + vpxml::EscapeText(ComboBoxFontSize->currentText().toStdString()) + "\" ";
    xml += std::string("font-bold=\"") + flag(ButtonBold) + "\" font-italic=\"" + flag(ButtonItalic) +
           "\" font-underline=\"" + flag(ButtonUnderline) + "\" font-strikeout=\"" + flag(ButtonStrikeOut) + "\" ";
    xml += "font-antialiastext=\"1\" font-stringalignmentvertical=\"1\" textalignment=\"1\" font-angle=\"0\" />";
    xml += "</Watermark>";
    return QString::fromStdString(xml).toStdU16String();
}

// Changes just the enabled state, so text, font and the other settings are still there when the
// box is ticked again.
void TFrameWatermark::chWatemarkEnabled_Click()
{
    const bool on = chWatemarkEnabled->isChecked();
    for (QWidget* c : std::initializer_list<QWidget*>{lblText, EditText, lblFont, ComboBoxFontName, ComboBoxFontSize,
                                                      ButtonBold, ButtonItalic, ButtonUnderline, ButtonStrikeOut,
                                                      ButtonColor, ButtonAligned, SliderAlphaIn, EditAlphaIn,
                                                      lblOpacity})
        c->setEnabled(on);
}

// Works on the key by reference: leaving it lets the character through, setting it to 0 swallows
// it. Enter clamps the size at once and selects it, ready to be typed over.
void TFrameWatermark::ComboBoxFontSize_KeyPress(char16_t& key)
{
    QLineEdit* edit = ComboBoxFontSize->lineEdit();
    if (key == u'\r') {
        ComboBoxFontSize->setEditText(QString::number(ClampFontSize(edit->text().toStdString())));
        edit->setSelection(0, 3);
        return;
    }
    const bool digit = key >= u'0' && key <= u'9';
    if (digit) {
        // The length the text would have after the key, with the selection replaced. A digit typed
        // into "960" gives 4 and is refused; with all three digits selected it gives 1 and is
        // taken.
        const int length = edit->text().size() - edit->selectedText().size() + 1;
        if (length <= 3) return;
    } else if (key == u'\b' || key == u'.') {
        return;
    }
    key = 0;
    QApplication::beep();
}

void TFrameWatermark::ComboBoxFontSize_Change()
{
    // Setting the text below fires editTextChanged again; the flag stops that nested call.
    if (normalizingSize_) return;
    normalizingSize_ = true;
    QString text = ComboBoxFontSize->currentText().trimmed();
    // An empty field is left alone so that the user can clear it and type a new size.
    if (!text.isEmpty()) {
        bool ok = false;
        const int value = text.toInt(&ok);
        // Going through the number drops leading zeros: "096" becomes "96". Small values such as
        // "1" must pass here, as they may be the start of "12"; the lower limit waits for
        // ComboBoxFontSize_Exit.
        text = QString::number(ok ? value : 8);
        // Four characters or more become 500, while "999" passes here and is brought down when the
        // field is left.
        if (text.size() >= 4) text = QStringLiteral("500");
    }
    if (text != ComboBoxFontSize->currentText()) ComboBoxFontSize->setEditText(text);
    normalizingSize_ = false;
}

void TFrameWatermark::ComboBoxFontSize_Exit()
{
    const QString clamped = QString::number(ClampFontSize(ComboBoxFontSize->currentText().toStdString()));
    if (clamped != ComboBoxFontSize->currentText()) ComboBoxFontSize->setEditText(clamped);
}

// Before the list opens, makes the entry equal to the typed size current, so that the list does
// not point at an older choice.
void TFrameWatermark::ComboBoxFontSize_DropDown()
{
    const QString text = ComboBoxFontSize->currentText();
    if (ComboBoxFontSize->itemText(ComboBoxFontSize->currentIndex()) == text) return;
    normalizingSize_ = true;
    // A size such as 50 is not in the list, and findText gives -1. That index clears the edit
    // field, so the typed text is put back on the next line, with the change handler held off
    // meanwhile.
    ComboBoxFontSize->setCurrentIndex(ComboBoxFontSize->findText(text));
    ComboBoxFontSize->setEditText(text);
    normalizingSize_ = false;
    ComboBoxFontSize->lineEdit()->setSelection(0, 3);
}

void TFrameWatermark::siLang_ChangeLanguage()
{
    FrameLook::TranslateCaptions(siLang_, Widget());
    // Puts the translated start text in place of whatever the field held.
    EditText->setText(QString::fromStdString(siLang_->GetTextOrDefault("sStartText", "WATERMARK TEXT")));
    EditText->setPlaceholderText(
        QString::fromStdString(siLang_->GetTextOrDefault("sDefaultText", "<Add watermark text>")));
    // The placements' names in the menu, and the chosen one's as the button's hint.
    const QList<QAction*> items = MenuAligned2->actions();
    // The second bound keeps the index inside kPlacementNames, whose entries are the fallback for
    // the keys sPlacement0 to sPlacement3.
    for (int i = 0; i < items.size() && i < 4; ++i)
        items[i]->setText(QString::fromStdString(
            siLang_->GetTextOrDefault("sPlacement" + std::to_string(i), kPlacementNames[i])));
    // The hint is a copy of the action's text, so it has to be taken after the actions are
    // renamed.
    ButtonAligned->setToolTip(items.value(placement_)->text());
}
