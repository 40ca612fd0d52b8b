/*
 * Builds and runs the modal message box behind ShowMessageDlg and ShowMessageDlgEx. Both create a
 * TFormMessageDlg on the stack, give it message, kind and buttons, and return the modal result of
 * the button, Escape key or countdown that ended it. Sizing is a loop: SetClientSize lays out the
 * panels, the main panel's layout calls RequestResize, which measures the message and may call
 * SetClientSize again; resizing_ stops the recursion. Title and button row set a minimum width, so
 * changes to either check the width again. Links in the message pass through LinkClicked.
 */
#include "app/ui/MessageDlg.h"

#include "app/ui/DialogLook.h"
#include "Externals/Subprojects/YOXComponents/YOXFormShadow.h"
#include "Externals/Subprojects/YOXComponents/YOXRichEdit.h"
#include "platform/lang/TranslationComponent.h"
#include "platform/skin/DynamicSkinForm.h"
#include "platform/skin/SkinButton.h"
#include "platform/skin/SkinCheckBox.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Control.h"
#include "platform/vcl/Timer.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
constexpr int ButtonPanelHeight = 42;
constexpr int DividerHeight = 1;
constexpr int IconSize = 48;
constexpr int IconLeft = 7;
// The icon ends at 7 + 48 = 55, which leaves 9 pixels before the message.
constexpr int MessageLeft = 64;
constexpr int MessageRight = 8;
constexpr int CheckBoxHeight = 18;

// One possible button. It is made when the given bit of the mask is set; the caption is looked up
// by key with the English text as fallback, and result is the modal result it closes with. Buttons
// appear in table order, not bit order: in both tables a mask of 7 (bits 0, 1 and 2) gives OK,
// Yes, No, because bit 2 stands first.
struct ButtonDef {
    int bit;
    const char* key;
    const char* english;
    int result;
};

// The buttons of ShowMessageDlg, in the order they are made.
constexpr ButtonDef ShortButtons[] = {
    {2, "IDS_1", "OK", mrDlgOk},           {0, "IDS_2", "Yes", mrDlgYes},      {9, "IDS_3", "Yes to all", mrDlgYesToAll},
    {1, "IDS_4", "No", mrDlgNo},           {8, "IDS_5", "No to all", mrDlgNoToAll}, {3, "IDS_6", "Cancel", mrDlgCancel},
    {4, "IDS_7", "Abort", mrDlgAbort},     {5, "IDS_8", "Retry...", mrDlgRetry}, {6, "IDS_9", "Ignore", mrDlgIgnore},
    {10, "IDS_10", "Help", mrDlgHelp},     {7, "IDS_11", "All", mrDlgAll},
};

// The buttons of ShowMessageDlgEx: Cancel comes last.
constexpr ButtonDef ExtendedButtons[] = {
    {2, "IDS_1", "OK", mrDlgOk},
    {0, "IDS_2", "Yes", mrDlgYes},
    {9, "IDS_3", "Yes to all", mrDlgYesToAll},
    {1, "IDS_4", "No", mrDlgNo},
    {8, "IDS_5", "No to all", mrDlgNoToAll},
    {11, "IDS_18", "Save", mrDlgSave},
    {12, "IDS_19", "Save all", mrDlgSaveAll},
    {13, "IDS_20", "Save as...", mrDlgSaveAs},
    {14, "IDS_21", "Not save", mrDlgNotSave},
    {15, "IDS_22", "Open", mrDlgOpen},
    {16, "IDS_23", "Open folder", mrDlgOpenFolder},
    {4, "IDS_7", "Abort", mrDlgAbort},
    {5, "IDS_25", "Retry", mrDlgRetry},
    {6, "IDS_9", "Ignore", mrDlgIgnore},
    {10, "IDS_10", "Help", mrDlgHelp},
    {7, "IDS_11", "All", mrDlgAll},
    {3, "IDS_6", "Cancel", mrDlgCancel},
};

struct KindDef {
    const char* key;
    const char* english;
    QStyle::StandardPixmap icon;
};
// Indexed by the kind constants, so the rows must keep the order of those constants and of the
// icon arrays in SetKind and KindIcon. mtConfirmation has to stay the highest kind with a row,
// since the range checks compare against it.
constexpr KindDef Kinds[] = {
    {"IDS_33", "Warning", QStyle::SP_MessageBoxWarning},
    {"IDS_34", "Error", QStyle::SP_MessageBoxCritical},
    {"IDS_35", "Information", QStyle::SP_MessageBoxInformation},
    {"IDS_36", "Confirmation", QStyle::SP_MessageBoxQuestion},
};

// The message as a document: plain text kept as written (line breaks included), with web and
// mail addresses turned into links.
QString MessageHtml(const QString& text)
{
    static const QRegularExpression address(QStringLiteral(R"((?:https?://|mailto:|www\.)[^\s<>"]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The pre-wrap style keeps the blanks and line breaks that HTML would otherwise fold together.
    QString html = QStringLiteral("<p style=\"white-space: pre-wrap; margin: 0\">");
    qsizetype done = 0;
    // done marks how far the text has been copied. Each round copies the plain text before the
    // address, then the link, and moves done to the link's trimmed end. An address followed by
    // "):" loses both characters from the link, and they come out as plain text in the next round
    // or after the loop.
    for (auto it = address.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString link = match.captured();
        // Punctuation that ends a sentence is not part of the address.
        while (!link.isEmpty() && QStringLiteral(".,;:!?)'").contains(link.back())) link.chop(1);
        if (link.isEmpty()) continue;
        html += text.mid(done, match.capturedStart() - done).toHtmlEscaped();
        const QString target = link.startsWith(QStringLiteral("www."), Qt::CaseInsensitive)
                                   ? QStringLiteral("http://") + link
                                   : link;
        // Both values go into one arg call, which fills the two places in a single pass. Chained
        // calls would take a "%2" inside an address for a place to fill.
        html += QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), link.toHtmlEscaped());
        done = match.capturedStart() + link.size();
    }
    html += text.mid(done).toHtmlEscaped();
    html += QStringLiteral("</p>");
    return html;
}

// A copy of the message's document laid out at a width.
std::unique_ptr<QTextDocument> LaidOut(const QTextBrowser* edit, int width)
{
    // A copy can be measured at any width without disturbing the edit. It gets the edit's font and
    // wrap mode so that its lines break where the edit's do.
    std::unique_ptr<QTextDocument> copy(edit->document()->clone());
    copy->setDefaultFont(edit->font());
    QTextOption wrap = copy->defaultTextOption();
    wrap.setWrapMode(edit->wordWrapMode());
    copy->setDefaultTextOption(wrap);
    // A width of -1 would tell Qt not to wrap at all, so anything below 1 is raised to 1.
    copy->setTextWidth(std::max(1, width));
    copy->documentLayout();
    return copy;
}

// Counts lines after wrapping, summed over the paragraphs, so the document must have been laid out
// first, as LaidOut does.
int LineCount(const QTextDocument& document)
{
    int lines = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines += block.layout() ? block.layout()->lineCount() : 0;
    return lines;
}

// The icon starts hidden until SetKind shows it, and its top of 21 is provisional: pnlMainResize
// centres it in the panel.
QLabel* MakeIcon(QWidget* parent, QStyle::StandardPixmap icon)
{
    auto* label = new QLabel(parent);
    label->setPixmap(QApplication::style()->standardIcon(icon).pixmap(IconSize, IconSize));
    label->setGeometry(IconLeft, 21, IconSize, IconSize);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->hide();
    return label;
}
}  // namespace

TFormMessageDlg::TFormMessageDlg(TComponent* owner)
    : TForm(owner), LinkOpener(TYOXRichEdit::OpenWithDesktop)
{
    SetName("FormMessageDlg");
    siLang1 = DialogLook::MakeLanguage(this, "siLang1");

    QWidget* window = Widget();
    DialogLook::PrepareDialogWindow(window);

    pnlMain = new TControl(this, window);
    pnlMain->SetName("pnlMain");
    pnlMain->SetColor(DialogLook::SkinColor("cWindow", clWindow));
    // From here on a resize of pnlMain reaches the icons, edMsg and chbCheck, so nothing may
    // resize the panel before they are built.
    pnlMain->OnResize = [this](TComponent* sender) { pnlMainResize(sender); };
    imgWarning = MakeIcon(pnlMain->Widget(), Kinds[mtWarning].icon);
    imgError = MakeIcon(pnlMain->Widget(), Kinds[mtError].icon);
    imgInformation = MakeIcon(pnlMain->Widget(), Kinds[mtInformation].icon);
    imgConfirmation = MakeIcon(pnlMain->Widget(), Kinds[mtConfirmation].icon);

    edMsg = new QTextBrowser(pnlMain->Widget());
    edMsg->setObjectName(QStringLiteral("edMsg"));
    edMsg->setFrameShape(QFrame::NoFrame);
    edMsg->setReadOnly(true);
    // With both switched off the browser follows no link itself and only reports the click, which
    // leaves the decision to LinkClicked.
    edMsg->setOpenLinks(false);
    edMsg->setOpenExternalLinks(false);
    // Never a caret or a tab stop in the message.
    edMsg->setFocusPolicy(Qt::NoFocus);
    // Must follow setReadOnly, which chooses interaction flags of its own. Links react to the
    // mouse, but the text cannot be selected.
    edMsg->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    edMsg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Without a margin the laid-out size is that of the text alone, which SetMessage and
    // RequestResize compare with the edit's size.
    edMsg->document()->setDocumentMargin(0);
    // Paths in messages have no blanks: they break anywhere rather than run out of sight.
    edMsg->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    edMsg->viewport()->setCursor(Qt::ArrowCursor);
    QPalette text = edMsg->palette();
    text.setColor(QPalette::Base, DialogLook::SkinQColor("cWindow", clWindow));
    text.setColor(QPalette::Text, DialogLook::SkinQColor("cBtnText", clBtnText));
    text.setColor(QPalette::Link, DialogLook::SkinQColor("cHighLight", clHighlight));
    edMsg->setPalette(text);
    // The width of 235 is 307 - 64 - 8: the starting client width less MessageLeft and
    // MessageRight.
    edMsg->setGeometry(MessageLeft, 8, 235, 57);
    QObject::connect(edMsg, &QTextBrowser::anchorClicked, edMsg,
                     [this](const QUrl& url) { LinkClicked(url.toString().toStdString()); });

    chbCheck = new TspSkinCheckBox(this, pnlMain->Widget());
    chbCheck->SetName("chbCheck");
    chbCheck->SetColor(DialogLook::SkinColor("cWindow", clWindow));
    chbCheck->SetSkinData(DialogLook::Skin());
    chbCheck->SetCaption(Text("chbCheck.Caption", "Don't show this message again"));
    chbCheck->SetBounds(MessageLeft, 71, 235, CheckBoxHeight);
    chbCheck->Hide();

    divider = new TControl(this, window);
    divider->SetName("Bevel1");
    divider->SetColor(DialogLook::SkinColor("cBtnShadow", clBtnShadow));

    pnlBtns = new TControl(this, window);
    pnlBtns->SetName("pnlBtns");
    pnlBtns->SetColor(DialogLook::SkinColor("cBtnFace", clBtnFace));

    auto* skinForm = new TspDynamicSkinForm(this);
    skinForm->SetSkinData(DialogLook::Skin());
    auto* shadow = new TYOXFormShadow(this);
    shadow->SetSkinDataName("FormNoShadow");
    shadow->SetAlpha(255);
    shadow->SetSkinData(DialogLook::Skin());

    Timer = new TTimer(this);
    // The timer stays off until FormShow, so the countdown does not run while the dialog is being
    // set up.
    Timer->SetEnabled(false);
    Timer->SetInterval(1000);
    Timer->OnTimer = [this](TComponent* sender) { TimerTimer(sender); };

    OnShow = [this](TComponent* sender) { FormShow(sender); };
    OnShortCut = [this](TComponent* sender, WORD key, TShiftState shift, bool& handled) {
        FormShortCut(sender, key, shift, handled);
    };

    // Comes after the panels, message and check box are built, because laying out the form touches
    // them.
    SetClientSize(307, 136);
    UpdateCaption();
}

TFormMessageDlg::~TFormMessageDlg() = default;

std::string TFormMessageDlg::Text(const char* key, const char* english) const
{
    return siLang1->GetTextOrDefault(key, english);
}

int TFormMessageDlg::ClientWidth() const { return Widget()->width(); }
int TFormMessageDlg::ClientHeight() const { return Widget()->height(); }

// The lower bound is itself cut to MaxWidth, since std::clamp needs a lower bound no greater than
// the upper one; many long buttons could otherwise exceed it. The fixed size also keeps the user
// from resizing the window.
void TFormMessageDlg::SetClientSize(int width, int height)
{
    width = std::clamp(width, std::min(std::max(MinWidth, NeededWidth()), MaxWidth), MaxWidth);
    height = std::clamp(height, MinHeight, MaxHeight);
    Widget()->setFixedSize(width, height);
    LayoutForm();
}

// At a client height of 136 the button panel starts at 136 - 42 = 94, the divider takes row 93 and
// the main panel gets the 93 pixels above.
void TFormMessageDlg::LayoutForm()
{
    const int w = ClientWidth(), h = ClientHeight();
    pnlBtns->SetBounds(0, h - ButtonPanelHeight, w, ButtonPanelHeight);
    divider->SetBounds(0, h - ButtonPanelHeight - DividerHeight, w, DividerHeight);
    pnlMain->SetBounds(0, 0, w, h - ButtonPanelHeight - DividerHeight);
    // Hidden widgets hear of their new size only when shown; the layout must hold at once.
    pnlMainResize(pnlMain);
    pnlBtnsResize(pnlBtns);
}

// Without an icon the message starts at 2 * Spacing, so the same margin on the right keeps it
// centred.
int TFormMessageDlg::MessageRightMargin() const { return kind_ == mtNone ? 2 * Spacing : MessageRight; }

void TFormMessageDlg::pnlMainResize(TComponent*)
{
    const int panelHeight = pnlMain->Height();
    for (QLabel* icon : {imgWarning, imgError, imgInformation, imgConfirmation})
        icon->move(IconLeft, (panelHeight - IconSize) / 2);
    // The left edge is whatever SetKind last gave the edit, so SetKind has to move it before
    // calling here.
    const int left = edMsg->x();
    const int width = pnlMain->Width() - left - MessageRightMargin();
    edMsg->resize(width, edMsg->height());
    chbCheck->SetBounds(left, panelHeight - CheckBoxHeight - 3, width, CheckBoxHeight);
    RequestResize();
}

int TFormMessageDlg::ButtonWidthFor(TspSkinButton& button) const
{
    // A longer caption ("Create E-mail") widens its button rather than being cut.
    return std::max<int>(ButtonWidth, button.FaceContentWidth() + 2 * Spacing);
}

// Counts a gap before the first button and one after each, so two buttons take three gaps.
int TFormMessageDlg::ButtonsWidth() const
{
    int width = Spacing;
    for (TspSkinButton* button : buttons_) width += ButtonWidthFor(*button) + Spacing;
    return width;
}

int TFormMessageDlg::NeededWidth() const
{
    // Every button, and the title with room for the window manager's icon and buttons.
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    const int title = metrics.horizontalAdvance(Widget()->windowTitle()) + 120;
    return std::max(ButtonsWidth(), title);
}

void TFormMessageDlg::pnlBtnsResize(TComponent*)
{
    // ButtonsWidth includes the outer gaps, so the centred row starts one Spacing before its first
    // button.
    int left = (pnlBtns->Width() - ButtonsWidth()) / 2 + Spacing;
    const int top = (pnlBtns->Height() - ButtonHeight) / 2;
    for (TspSkinButton* button : buttons_) {
        const int width = ButtonWidthFor(*button);
        button->SetBounds(left, top, width, ButtonHeight);
        left += width + Spacing;
    }
}

void TFormMessageDlg::SetMessage(const std::string& text)
{
    text_ = text;
    edMsg->setHtml(MessageHtml(QString::fromStdString(text)));
    const auto laidOut = LaidOut(edMsg, edMsg->width());
    // A one-line message shrinks the form by the unused width, and the height in proportion
    // through Ratio. If the line leaves less than Spacing free, extra is negative and the form
    // widens instead. SetClientSize keeps the result within the limits.
    if (LineCount(*laidOut) == 1) {
        const int lineWidth = QFontMetrics(edMsg->font()).horizontalAdvance(QString::fromStdString(text));
        const int extra = edMsg->width() - (lineWidth + Spacing);
        SetClientSize(ClientWidth() - extra, ClientHeight() - static_cast<int>(extra / Ratio));
    }
    RequestResize();
}

std::string TFormMessageDlg::MessageText() const { return text_; }

// edMsgResizeRequest can change the form's size, which leads back here through LayoutForm and
// pnlMainResize; resizing_ turns that inner call into a no-op. The loop ends once a round leaves
// the size unchanged.
void TFormMessageDlg::RequestResize()
{
    if (resizing_) return;
    resizing_ = true;
    // Each request may make the form larger and the message wider; a few rounds settle it.
    for (int round = 0; round < 16; ++round) {
        const int width = ClientWidth(), height = ClientHeight();
        const auto laidOut = LaidOut(edMsg, edMsg->width());
        edMsgResizeRequest(static_cast<int>(std::ceil(laidOut->size().height())));
        if (width == ClientWidth() && height == ClientHeight()) break;
    }
    resizing_ = false;
}

// Grows the form by half of what is missing, because the width grows with it through Ratio and
// wider lines need less height; the next round measures again. For a text of 113 in a panel of 93
// without check box, grow is 113 - 93 + 20 = 40, so a client height of 136 becomes 156.
void TFormMessageDlg::edMsgResizeRequest(int requestedHeight)
{
    // isVisibleTo answers as if the form were showing. Plain visibility would be false for a check
    // box measured before the dialog opens.
    const int box = chbCheck->Widget()->isVisibleTo(Widget()) ? chbCheck->Height() : 0;
    const int grow = requestedHeight - (pnlMain->Height() - box) + 20;
    if (grow > 0) {
        const int height = ClientHeight() + grow / 2;
        SetClientSize(std::max(ClientWidth(), static_cast<int>(height * Ratio)), height);
    }
    // At the size limits a long text keeps a margin and scrolls.
    const int room = pnlMain->Height() - box;
    const int height = std::min(requestedHeight, room - Spacing);
    // Centres the message above the check box: a room of 93 and a height of 33 give a top of 30.
    edMsg->setGeometry(edMsg->x(), std::max(0, (room - height) / 2), edMsg->width(), height);
}

// A kind above mtConfirmation becomes mtNone: no icon, the message moved left, and the
// application's title as caption. kind_ and the edit's position are set before pnlMainResize,
// which derives the message width from both.
void TFormMessageDlg::SetKind(uint8_t kind)
{
    QLabel* icons[] = {imgWarning, imgError, imgInformation, imgConfirmation};
    for (QLabel* icon : icons) icon->hide();
    if (kind <= mtConfirmation) {
        kind_ = kind;
        icons[kind]->show();
        edMsg->move(MessageLeft, edMsg->y());
    } else {
        kind_ = mtNone;
        edMsg->move(2 * Spacing, edMsg->y());
    }
    pnlMainResize(pnlMain);
    UpdateCaption();
}

QLabel* TFormMessageDlg::KindIcon() const
{
    QLabel* icons[] = {imgWarning, imgError, imgInformation, imgConfirmation};
    return kind_ <= mtConfirmation ? icons[kind_] : nullptr;
}

void TFormMessageDlg::UpdateCaption()
{
    std::string caption = kind_ <= mtConfirmation ? Text(Kinds[kind_].key, Kinds[kind_].english)
                                                  : (Application ? Application->Title() : std::string());
    // A running countdown shows in the title, as in "Warning (5)". The longer title may need a
    // wider form, hence the check below.
    if (remaining_ > 0) caption += " (" + std::to_string(remaining_) + ")";
    SetCaption(caption);
    if (ClientWidth() < NeededWidth()) SetClientSize(NeededWidth(), ClientHeight());
}

// Buttons are added to those already there, so one call per dialog is expected. Bits without a
// table row are ignored, and extra is used only with extended. Extra buttons follow the table's,
// Cancel included, and return mrDlgExtra plus their index: the second gives mrDlgExtra + 1.
void TFormMessageDlg::SetButtons(uint32_t mask, bool extended, const std::vector<std::string>& extra)
{
    struct Made {
        std::string caption;
        int result;
    };
    std::vector<Made> made;
    if (extended) {
        for (const ButtonDef& b : ExtendedButtons)
            if (mask & (1u << b.bit)) made.push_back({Text(b.key, b.english), b.result});
        for (size_t i = 0; i < extra.size(); ++i) made.push_back({extra[i], mrDlgExtra + static_cast<int>(i)});
    } else {
        for (const ButtonDef& b : ShortButtons)
            if (mask & (1u << b.bit)) made.push_back({Text(b.key, b.english), b.result});
    }
    for (const Made& m : made) {
        auto* button = new TspSkinButton(this, pnlBtns->Widget());
        button->SetName("btn" + std::to_string(buttons_.size() + 1));
        button->SetSkinDataName("resizebutton");
        button->SetSkinData(DialogLook::Skin());
        button->SetCaption(m.caption);
        button->SetModalResult(m.result);
        // A caption longer than the button's width (in another language) widens the button.
        button->SetBounds(0, 0, std::max(ButtonWidth, button->FaceContentWidth() + 16), ButtonHeight);
        buttons_.push_back(button);
    }
    if (ClientWidth() < NeededWidth()) SetClientSize(NeededWidth(), ClientHeight());
    // Needed even after the check above, because a form that was already wide enough has not been
    // laid out again.
    pnlBtnsResize(pnlBtns);
    SetDefaultButton(0);
}

TspSkinButton* TFormMessageDlg::Button(int index) const
{
    return index >= 0 && index < ButtonCount() ? buttons_[index] : nullptr;
}

// An index out of range selects the first button. Without buttons DefaultButton returns null, so
// callers test it.
void TFormMessageDlg::SetDefaultButton(int index)
{
    defaultButton_ = index >= 0 && index < ButtonCount() ? index : 0;
    if (TspSkinButton* button = DefaultButton()) button->Widget()->setFocus();
}

TspSkinButton* TFormMessageDlg::DefaultButton() const { return Button(defaultButton_); }

// An empty text keeps the translated standard caption. The box is shown before RequestResize
// because its height counts only while it is visible.
void TFormMessageDlg::SetCheckBox(const std::string& text, bool checked)
{
    if (!text.empty()) chbCheck->SetCaption(text);
    chbCheck->SetChecked(checked);
    chbCheck->Show();
    RequestResize();
}

bool TFormMessageDlg::CheckBoxChecked() const { return chbCheck->Checked(); }

// Zero or a negative number means no countdown. Call it before the dialog is shown, as FormShow
// starts the timer.
void TFormMessageDlg::SetCountDown(int seconds)
{
    remaining_ = std::max(0, seconds);
    UpdateCaption();
}

void TFormMessageDlg::PlaceOverOwner()
{
    DialogLook::CentreOverActiveWindow(Widget());
}

void TFormMessageDlg::FormShow(TComponent*)
{
    PlaceOverOwner();
    if (remaining_ > 0) Timer->SetEnabled(true);
    if (TspSkinButton* button = DefaultButton()) button->SetFocus();
    edMsg->viewport()->update();
}

// Escape gives mrDlgCancel even when the dialog has no Cancel button; a countdown that runs out
// gives the same result.
void TFormMessageDlg::FormShortCut(TComponent*, WORD key, TShiftState, bool& handled)
{
    if (key != VK_ESCAPE) return;
    handled = true;
    SetModalResult(mrDlgCancel);
}

// With 5 seconds the title opens at 5 and counts down to 1, and the fifth tick closes the dialog.
// At zero the number disappears from the title.
void TFormMessageDlg::TimerTimer(TComponent*)
{
    --remaining_;
    if (remaining_ < 1) {
        remaining_ = 0;
        Timer->SetEnabled(false);
        SetModalResult(mrDlgCancel);
    }
    UpdateCaption();
}

void TFormMessageDlg::LinkClicked(const std::string& target)
{
    // Message texts carry outside input (file names): only web and mail addresses are opened.
    if (TYOXRichEdit::IsOpenableLink(target) && LinkOpener) LinkOpener(target);
}

int ShowMessageDlg(const std::string& text, uint8_t kind, uint16_t buttons)
{
    TFormMessageDlg dialog(nullptr);
    dialog.SetMessage(text);
    dialog.SetKind(kind);
    dialog.SetButtons(buttons, false);
    return dialog.ShowModal();
}

int ShowMessageDlgEx(const std::string& text, uint8_t kind, uint32_t buttons, tagTQELMsgDlgParams* params)
{
    TFormMessageDlg dialog(nullptr);
    if (params) {
        // Set up before the message, so that the message is fitted with the check box's height
        // already taken into account.
        if (params->ShowCheckBox) dialog.SetCheckBox(params->CheckBoxText, params->CheckBoxChecked);
        if (params->CountDown) dialog.SetCountDown(params->CountDownSeconds);
    }
    dialog.SetMessage(text);
    dialog.SetKind(kind);
    dialog.SetButtons(buttons, true, params ? params->ExtraButtons : std::vector<std::string>());
    // Has to follow SetButtons, which makes the buttons and resets the default to the first.
    dialog.SetDefaultButton(params ? params->DefaultButton : 0);
    const int result = dialog.ShowModal();
    // The check box state goes back to the caller however the dialog was closed, Escape and
    // countdown included.
    if (params) params->CheckBoxChecked = dialog.CheckBoxChecked();
    return result;
}
