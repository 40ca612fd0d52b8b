// The message dialog: buttons by mask, results, caption and count-down, geometry, links, and
// the scripted answers tests use for every modal dialog.
#include "app/ui/MessageDlg.h"

#include "ScriptedDialogs.h"
#include "platform/skin/SkinButton.h"
#include "platform/skin/SkinCheckBox.h"
#include "platform/vcl/Application.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
using dialogstest::ScriptedAnswers;

// Builds message dialogs and checks their buttons, results, texts and layout, either on the object
// itself or through ShowMessageDlg and ShowMessageDlgEx. For those calls a ScriptedAnswers object
// hands the dialog to a callback instead of waiting for a user; the callback returns a result of
// its own, or 0 to leave the outcome to what it did in the dialog. A dialog that ends without an
// answer gives 2, the result of Cancel. The last test has no script and goes through the real
// modal loop.
std::vector<std::string> Captions(const TFormMessageDlg& dialog)
{
    std::vector<std::string> captions;
    for (int i = 0; i < dialog.ButtonCount(); ++i) captions.push_back(dialog.Button(i)->Caption());
    return captions;
}

// Walks the buttons in the same order as Captions, so equal positions in the two lists belong to
// one button.
std::vector<int> Results(const TFormMessageDlg& dialog)
{
    std::vector<int> results;
    for (int i = 0; i < dialog.ButtonCount(); ++i) results.push_back(dialog.Button(i)->ModalResult());
    return results;
}

struct ButtonCase {
    // Selects between two button tables that differ in order and wording: Retry with Cancel gives
    // "Cancel", "Retry..." in the plain one, but "Retry" before "Cancel" in the extended one.
    bool extended;
    uint32_t mask;
    uint8_t kind;
    // Captions of additional buttons. They follow the buttons of the mask and get results from 20
    // upwards, so "A" and "B" give 20 and 21.
    std::vector<std::string> extra;
    std::vector<std::string> captions;
    std::vector<int> results;
    std::string caption;
};
}  // namespace

TEST(MessageDlg, ButtonsFollowTheMaskInTheTablesOrder)
{
    // The last two rows hold the edge cases. Kind 7 is not a known kind and gets the same caption
    // as mtNone, and a mask bit that belongs to no button adds none.
    const ButtonCase cases[] = {
        {false, mbOK, mtInformation, {}, {"OK"}, {1}, "Information"},
        {false, mbYes | mbNo, mtConfirmation, {}, {"Yes", "No"}, {6, 7}, "Confirmation"},
        {false, 0x203, mtWarning, {}, {"Yes", "Yes to all", "No"}, {6, 10, 7}, "Warning"},
        {false, mbRetry | mbCancel, mtError, {}, {"Cancel", "Retry..."}, {2, 4}, "Error"},
        {true, 0xC, mtInformation, {"Help"}, {"OK", "Cancel", "Help"}, {1, 2, 20}, "Information"},
        {true, mbCancel | mbSave | mbNotSave | mbRetry, mtWarning, {"A", "B"},
         {"Save", "Not save", "Retry", "Cancel", "A", "B"}, {12, 15, 4, 2, 20, 21}, "Warning"},
        {true, mbOpen | mbOpenFolder, 7, {}, {"Open", "Open folder"}, {16, 17}, "QEL Vellumport"},
        {true, 1u << 20, mtNone, {}, {}, {}, "QEL Vellumport"},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.mask);
        TFormMessageDlg dialog(nullptr);
        dialog.SetMessage("Text");
        dialog.SetKind(c.kind);
        dialog.SetButtons(c.mask, c.extended, c.extra);
        EXPECT_EQ(Captions(dialog), c.captions);
        EXPECT_EQ(Results(dialog), c.results);
        EXPECT_EQ(dialog.Caption(), c.caption);
        // Relies on the numbering of the kinds: those up to mtConfirmation have an icon, while
        // mtNone and unknown ones have none.
        EXPECT_EQ(dialog.KindIcon() != nullptr, c.kind <= mtConfirmation);
        if (dialog.KindIcon()) {
            // The dialog is never shown here, so isVisible would be false; isVisibleTo asks
            // whether the icon would appear together with the dialog.
            EXPECT_TRUE(dialog.KindIcon()->isVisibleTo(dialog.Widget()));
        }
    }
}

TEST(MessageDlg, ReturnsThePressedButtonAndWritesTheCheckBoxBack)
{
    {
        auto answers = ScriptedAnswers::ForMessages([](TFormMessageDlg& d) {
            // Buttons 0 and 1 are OK and Cancel, so this is the extra "Help", whose result is 20.
            d.Button(2)->Click();
            return 0;
        });
        tagTQELMsgDlgParams params;
        params.ExtraButtons = {"Help"};
        EXPECT_EQ(ShowMessageDlgEx("Convert?", mtConfirmation, mbOK | mbCancel, &params), 20);
    }
    {
        auto answers = ScriptedAnswers::ForMessages([](TFormMessageDlg& d) {
            EXPECT_EQ(d.CheckBox()->Caption(), "Don't show this message again");
            EXPECT_TRUE(d.CheckBox()->Widget()->isVisibleTo(d.Widget()));
            EXPECT_EQ(d.DefaultButton(), d.Button(0));  // index out of range
            d.CheckBox()->SetChecked(true);
            d.DefaultButton()->Click();
            return 0;
        });
        tagTQELMsgDlgParams params;
        params.ShowCheckBox = true;
        // Past the two buttons there are, so the first one becomes the default and the click in
        // the script gives OK.
        params.DefaultButton = 5;
        EXPECT_EQ(ShowMessageDlgEx("Done.", mtInformation, mbOK | mbNo, &params), 1);
        EXPECT_TRUE(params.CheckBoxChecked);
    }
    {
        auto answers = ScriptedAnswers::ForMessages([](TFormMessageDlg& d) {
            EXPECT_EQ(d.CheckBox()->Caption(), "Ask me later");
            EXPECT_EQ(d.DefaultButton(), d.Button(1));
            d.CheckBox()->SetChecked(false);
            return 0;  // closed without a button
        });
        tagTQELMsgDlgParams params;
        params.ShowCheckBox = true;
        // The box starts ticked and the script clears it. The new state must be written back even
        // though the dialog is closed without a button and returns Cancel.
        params.CheckBoxChecked = true;
        params.CheckBoxText = "Ask me later";
        params.DefaultButton = 1;
        EXPECT_EQ(ShowMessageDlgEx("Done.", mtInformation, mbYes | mbNo, &params), 2);
        EXPECT_FALSE(params.CheckBoxChecked);
    }
}

TEST(MessageDlg, KeysAnswerTheDialogAndEscapeCancelsEvenWithoutButtons)
{
    auto answers = ScriptedAnswers::ForMessages([](TFormMessageDlg& d) {
        EXPECT_EQ(d.ButtonCount(), 0);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // sendEvent delivers at once and does not take ownership, so an event on the stack is fine
        // and its effect can be checked on the next line.
        QApplication::sendEvent(d.Widget(), &escape);
        return 0;
    });
    EXPECT_EQ(ShowMessageDlg("No buttons", mtWarning, 0), 2);

    // The first script is still alive here; the newest one is the one that answers.
    auto onButton = ScriptedAnswers::ForMessages([](TFormMessageDlg& d) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // The key goes to the button, as it would with the focus there, and must still cancel the
        // dialog. The result is 2 although the mask has no Cancel.
        QApplication::sendEvent(d.Button(0)->Widget(), &escape);
        return 0;
    });
    EXPECT_EQ(ShowMessageDlg("Escape on a button", mtWarning, mbYes | mbNo), 2);

    // Enter or Space press the focused button; Space ticks the check box.
    auto keys = ScriptedAnswers::ForMessages([](TFormMessageDlg& d) {
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(d.CheckBox()->Widget(), &space);
        EXPECT_TRUE(d.CheckBox()->Checked());
        // Ticking the box with Space must not answer the dialog.
        EXPECT_EQ(d.ModalResult(), 0);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // Enter presses the button that receives it, here the second, so the result is No and not
        // that of the first button.
        QApplication::sendEvent(d.Button(1)->Widget(), &enter);
        return 0;
    });
    tagTQELMsgDlgParams params;
    params.ShowCheckBox = true;
    EXPECT_EQ(ShowMessageDlgEx("Keys", mtWarning, mbYes | mbNo, &params), mrDlgNo);
    EXPECT_TRUE(params.CheckBoxChecked);
}

TEST(MessageDlg, CountDownShowsInTheCaptionAndClosesWithCancel)
{
    auto answers = ScriptedAnswers::ForMessages([](TFormMessageDlg& d) {
        EXPECT_EQ(d.Caption(), "Information (10)");
        // The ticks are made by hand, so the test need not wait for a real timer. Nine of them
        // take the count from 10 to 1 and leave the dialog open.
        for (int tick = 1; tick < 10; ++tick) d.TimerTimer(nullptr);
        EXPECT_EQ(d.Caption(), "Information (1)");
        EXPECT_EQ(d.ModalResult(), 0);
        // The tenth tick takes the number out of the caption and ends the dialog. It counts as
        // Cancel, not as a press of the only button, OK.
        d.TimerTimer(nullptr);
        EXPECT_EQ(d.Caption(), "Information");
        return 0;
    });
    tagTQELMsgDlgParams params;
    params.CountDown = true;
    EXPECT_EQ(ShowMessageDlgEx("Closing soon", mtInformation, mbOK, &params), 2);
}

TEST(MessageDlg, ButtonRowIsCentredAndWidensTheForm)
{
    for (int count : {1, 3, 6}) {
        SCOPED_TRACE(count);
        TFormMessageDlg dialog(nullptr);
        dialog.SetMessage("Short");
        dialog.SetKind(mtWarning);
        const uint32_t masks[] = {0, mbOK, mbOK | mbYes | mbNo, 0x3F};
        // Picks the mask that yields the wanted number of buttons: 0x3F has six bits set and gives
        // six.
        dialog.SetButtons(masks[count == 6 ? 3 : count == 3 ? 2 : 1], false);
        ASSERT_EQ(dialog.ButtonCount(), count);
        // Each button takes 80 pixels and a gap of 7, with one more gap at the start: three
        // buttons need 7 + 87 * 3 = 268.
        const int row = 7 + 87 * count;
        EXPECT_GE(dialog.ClientWidth(), row);
        for (int i = 0; i < count; ++i) {
            const TspSkinButton* b = dialog.Button(i);
            // With a width of 300 and one button the row is 94 wide and starts at (300 - 94) / 2 =
            // 103, so the button stands at 110 and leaves 110 free on its right.
            EXPECT_EQ(b->Left(), (dialog.ClientWidth() - row) / 2 + 87 * i + 7);
            EXPECT_EQ(b->Width(), 80);
            EXPECT_EQ(b->Height(), 23);
            // The exact middle would be (42 - 23) / 2 = 9.5, which is cut to 9; then 9 * 2 + 23 =
            // 41, hence the 1 taken off.
            EXPECT_EQ(b->Top() * 2 + b->Height(), 42 - 1);  // centred in the 42-pixel panel
        }
    }
}

TEST(MessageDlg, ALongCaptionWidensItsButtonAndTheTitleFits)
{
    TFormMessageDlg dialog(nullptr);
    dialog.SetMessage("OK?");
    dialog.SetKind(mtInformation);
    dialog.SetButtons(mbOK, true, {"Create E-mail with every converted document attached"});
    ASSERT_EQ(dialog.ButtonCount(), 2);
    const TspSkinButton* wide = dialog.Button(1);
    // Measured in the font the face is drawn with.
    EXPECT_GE(wide->Width(), const_cast<TspSkinButton*>(wide)->FaceContentWidth() + 8);
    // Only the button with the long caption grows; its neighbour keeps the standard width, and the
    // wide one must start to the right of it.
    EXPECT_EQ(dialog.Button(0)->Width(), 80);
    EXPECT_GE(wide->Left(), dialog.Button(0)->Left() + 80);
    EXPECT_LE(wide->Left() + wide->Width(), dialog.ClientWidth());
    // The window is wide enough for its title beside the window manager's buttons.
    const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
    EXPECT_GE(dialog.ClientWidth(), title.horizontalAdvance(dialog.Widget()->windowTitle()) + 100);
}

TEST(MessageDlg, SizeFollowsTheText)
{
    TFormMessageDlg shortText(nullptr);
    shortText.SetMessage("OK?");
    // A text this short would need less room, so the lower limits set the size.
    EXPECT_EQ(shortText.ClientWidth(), TFormMessageDlg::MinWidth);
    EXPECT_EQ(shortText.ClientHeight(), TFormMessageDlg::MinHeight);

    std::string paragraph;
    // Twelve sentences are enough to outgrow the smallest height without forcing the dialog to its
    // largest.
    for (int i = 0; i < 12; ++i) paragraph += "The document could not be converted because a font is missing. ";
    TFormMessageDlg longText(nullptr);
    longText.SetMessage(paragraph);
    EXPECT_GT(longText.ClientHeight(), TFormMessageDlg::MinHeight);
    EXPECT_LE(longText.ClientHeight(), TFormMessageDlg::MaxHeight);
    // The width keeps up with the height by the fixed ratio, until the largest width stops it.
    EXPECT_GE(longText.ClientWidth(),
              std::min(TFormMessageDlg::MaxWidth, static_cast<int>(longText.ClientHeight() * TFormMessageDlg::Ratio)));
    // The whole text fits in the message area once the form has grown.
    const QTextBrowser* edit = longText.MessageEdit();
    EXPECT_LE(edit->y() + edit->height(), longText.MessagePanel()->Height());
    // The document's height is fractional while the widget's is whole, so one pixel of rounding is
    // allowed.
    EXPECT_GE(edit->height(), static_cast<int>(edit->document()->size().height()) - 1);

    // A long path has no blanks to break at; it still fits the width.
    TFormMessageDlg path(nullptr);
    path.SetMessage("/home/user/Documents/" + std::string(120, 'x') + ".docx\n\nFile format not supported");
    path.SetKind(mtError);
    // A wider ideal width would mean that the unbroken run of 120 letters sticks out of the
    // message area.
    EXPECT_LE(static_cast<int>(path.MessageEdit()->document()->idealWidth()), path.MessageEdit()->width());

    std::string huge;
    // Forty times twelve sentences are far more than fits, so both upper limits must hold.
    for (int i = 0; i < 40; ++i) huge += paragraph;
    TFormMessageDlg hugeText(nullptr);
    hugeText.SetMessage(huge);
    EXPECT_EQ(hugeText.ClientWidth(), TFormMessageDlg::MaxWidth);
    EXPECT_EQ(hugeText.ClientHeight(), TFormMessageDlg::MaxHeight);
}

TEST(MessageDlg, KindNoneUsesTheWholeWidthForTheMessage)
{
    TFormMessageDlg dialog(nullptr);
    dialog.SetMessage("A message of some length that needs more than one line in the dialog, surely.");
    dialog.SetKind(mtNone);
    EXPECT_EQ(dialog.MessageEdit()->x(), 14);
    // The margin of 14 applies on both sides, which makes the 28; no room is kept for an icon.
    EXPECT_EQ(dialog.MessageEdit()->width(), dialog.MessagePanel()->Width() - 28);
}

TEST(MessageDlg, TextIsShownAsWrittenAndOnlyWebAndMailLinksOpen)
{
    std::vector<std::string> opened;
    const std::string text = "File <b>a&b</b>.pdf\n\nSee https://help.example/x?a=1&b=2, "
                             "mailto:support@qelhome.example or www.example.org. Not file:///etc/passwd";
    auto answers = ScriptedAnswers::ForMessages([&](TFormMessageDlg& d) {
        // Replaces the opener, so the test records the targets and no browser or mail program is
        // started.
        d.LinkOpener = [&](const std::string& target) { opened.push_back(target); };
        // The tags come back as typed, which shows that the message is escaped and not read as
        // markup.
        EXPECT_EQ(d.MessageEdit()->toPlainText().toStdString(), text);
        const QString html = d.MessageEdit()->toHtml();
        // The ampersand is written as an entity inside the attribute; the address that reaches the
        // opener has the plain character again.
        EXPECT_TRUE(html.contains(QStringLiteral("href=\"https://help.example/x?a=1&amp;b=2\"")));
        // An address that starts with www has no scheme, so http is put in front for the link
        // only; the visible text stays the same.
        EXPECT_TRUE(html.contains(QStringLiteral("href=\"http://www.example.org\"")));
        EXPECT_FALSE(html.contains(QStringLiteral("href=\"file:")));
        // Clicks are sent for targets that the text never turns into links as well, so the filter
        // at opening is tested apart from the link detection. Of the four, only the web and the
        // mail address may reach the opener.
        for (const char* link : {"https://help.example/x?a=1&b=2", "file:///etc/passwd", "javascript:alert(1)",
                                 "mailto:support@qelhome.example"})
            emit d.MessageEdit()->anchorClicked(QUrl(QString::fromUtf8(link)));
        EXPECT_EQ(d.ModalResult(), 0);  // a link leaves the dialog open
        return mrDlgOk;
    });
    EXPECT_EQ(ShowMessageDlg(text, mtError, mbOK), 1);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://help.example/x?a=1&b=2", "mailto:support@qelhome.example"}));
}

TEST(MessageDlg, WithoutAScriptTheUserAnswersInAModalLoop)
{
    // What a user does, once the loop runs: click the second button of the visible dialog.
    QTimer::singleShot(0, [] {
        // The timer is set before the call because ShowMessageDlg does not return until the dialog
        // is answered; the modal loop then runs this code.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = dynamic_cast<TFormMessageDlg*>(TForm::OfWidget(window));
            // Other top-level widgets may exist, so only a visible message dialog is clicked.
            if (dialog && window->isVisible()) dialog->Button(1)->Click();
        }
    });
    EXPECT_EQ(ShowMessageDlg("Stop the conversion?", mtConfirmation, mbYes | mbNo), mrDlgNo);

    // A single-shot timer fires once, so the second dialog needs a new one.
    QTimer::singleShot(0, [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<TFormMessageDlg*>(TForm::OfWidget(window)); dialog && window->isVisible())
                dialog->Close();
    });
    // Closing the window counts as Cancel even when OK is the only button offered.
    EXPECT_EQ(ShowMessageDlg("Closed by the window manager", mtInformation, mbOK), mrDlgCancel);
}
