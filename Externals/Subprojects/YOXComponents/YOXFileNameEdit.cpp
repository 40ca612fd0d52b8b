/*
 * Connects the file-name rules to a skinned line edit. An event filter on the inner line edit
 * catches keys, paste, cut, the context menu and focus changes before Qt handles them, and sends
 * them to the edit's own methods, which ask a freshly built TFileNameRules for a decision.
 * Refusals appear in a hint window: those from CheckFileName stay until the next check or
 * HideHint, those for forbidden characters run on a timer that ends with another check. While the
 * edit has the focus, the form and the application state are watched too, so that the hint does
 * not stay behind when the window moves or loses activation.
 */
#include "Externals/Subprojects/YOXComponents/YOXFileNameEdit.h"

#include "platform/skin/SkinHint.h"
#include "utils/ShellUtils.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {
// Ticks of the 1000 ms hint timer before a timed hint ends.
constexpr int kHintTicks = 5;

// Strips plain spaces at both ends; tabs stay, and a text of nothing but spaces becomes empty.
std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
// The x of the caret in the edit's coordinates.
int CaretX(QLineEdit* line) { return line->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(); }
}  // namespace

// Watches the inner line edit (keys, clipboard, focus) and, while the edit has the focus,
// the application's state and the form's moves and resizes.
class TYOXFileNameEditPrivate : public QObject {
public:
    explicit TYOXFileNameEditPrivate(TYOXFileNameEdit* edit) : q(edit) {}

    bool eventFilter(QObject* watched, QEvent* event) override;

    TYOXFileNameEdit* q;
    TFileNameType type = fntFullName;
    bool allowSelectCd = false;
    // Set in FocusEntered when the text passes the check, and put back by FocusLeft when OnWarning
    // rejects the new text. If the text is already bad on entry, the older value stays.
    std::string lastValidText;
    int tickCount = 0;
    QTimer hintTimer;
    std::unique_ptr<TspSkinHint> hintWindow;
    std::string hintText;
    QPointer<QWidget> parentForm;
    // The line edit as a plain widget: while it is torn down it is no QLineEdit any more, and
    // reaching it through the edit's own pointer would treat it as one.
    QPointer<QWidget> lineWidget;
    // Lives from FocusEntered to FocusLeft.
    QMetaObject::Connection appState;
};

bool TYOXFileNameEditPrivate::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* const widget = lineWidget;
    if (!widget) return false;
    // The edit may have been moved to another window since the form was stored; events of the
    // former form must not touch the hint.
    if (watched == parentForm && parentForm != widget->window()) return false;
    if (watched != widget) {
        // The form: a move or resize takes the hint away.
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize) q->HideHint();
        return false;
    }
    auto* const line = qobject_cast<QLineEdit*>(widget);
    if (!line) return false;  // being destroyed
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste)) {
            q->PasteFromClipboard();
            // Returning true keeps QLineEdit from also doing its own paste, which would bypass
            // OnPaste and the cleaning.
            return true;
        }
        if (key->matches(QKeySequence::Cut)) {
            q->CutToClipboard();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The text is selected, and the key still travels on to the line edit.
            line->selectAll();
            return false;
        }
        const QString typed = key->text();
        // The forbidden characters are all ASCII, so other input needs no check here. Control
        // characters, such as the text of Ctrl+C, are not printable and pass through to the line
        // edit.
        if (typed.size() == 1 && typed[0].unicode() < 0x80 && typed[0].isPrint()) {
            bool swallow = false;
            q->KeyTyped(char(typed[0].unicode()), swallow);
            return swallow;
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        // The selection paste of the middle button goes through the same cleaning.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
            QGuiApplication::clipboard()->supportsSelection()) {
            q->PasteText(QGuiApplication::clipboard()->text(QClipboard::Selection));
            return true;
        }
        return false;
    case QEvent::ContextMenu: {
        // The caller owns the menu Qt creates; exec blocks until it closes, and then the
        // unique_ptr deletes it.
        std::unique_ptr<QMenu> menu(line->createStandardContextMenu());
        for (QAction* action : menu->actions()) {
            if (action->objectName() == QLatin1String("edit-paste")) {
                // Drops the built-in slot first, otherwise the action would paste twice: once
                // uncleaned by QLineEdit and once through PasteFromClipboard.
                action->disconnect();
                QObject::connect(action, &QAction::triggered, line, [this] { q->PasteFromClipboard(); });
            } else if (action->objectName() == QLatin1String("edit-cut")) {
                action->disconnect();
                QObject::connect(action, &QAction::triggered, line, [this] { q->CutToClipboard(); });
            }
        }
        menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    case QEvent::FocusIn:
        q->FocusEntered();
        return false;
    case QEvent::FocusOut:
        q->FocusLeft();
        return false;
    default:
        return false;
    }
}

TYOXFileNameEdit::TYOXFileNameEdit(TComponent* owner, QWidget* parent)
    : TspSkinCustomEdit(owner, parent), e(std::make_unique<TYOXFileNameEditPrivate>(this))
{
    SetSkinDataName("edit");
    e->hintWindow = std::make_unique<TspSkinHint>(nullptr);
    e->hintTimer.setInterval(1000);
    QObject::connect(&e->hintTimer, &QTimer::timeout, e.get(), [this] { HintTimerTick(); });
    // Must be set before events arrive, because eventFilter ignores everything while lineWidget is
    // null.
    e->lineWidget = LineEdit();
    LineEdit()->installEventFilter(e.get());
}

TYOXFileNameEdit::~TYOXFileNameEdit()
{
    QObject::disconnect(e->appState);
    // Both pointers are QPointers and may have gone null if the widget was destroyed first, hence
    // the tests.
    if (e->parentForm) e->parentForm->removeEventFilter(e.get());
    if (e->lineWidget) e->lineWidget->removeEventFilter(e.get());
}

TFileNameType TYOXFileNameEdit::FileNameType() const { return e->type; }

void TYOXFileNameEdit::SetFileNameType(TFileNameType type)
{
    if (type == e->type) return;
    if (type == fntFileNameOnly) SetButtonMode(false);
    e->type = type;
    // The verdict depends on the type, so the present text is judged again and its hint replaced
    // or removed.
    CheckFileName(Text());
}

bool TYOXFileNameEdit::AllowSelectCd() const { return e->allowSelectCd; }

void TYOXFileNameEdit::SetAllowSelectCd(bool allow)
{
    if (allow == e->allowSelectCd) return;
    e->allowSelectCd = allow;
    CheckFileName(Text());
}

// Built anew for each use, so changes to the public fields Notifications, WarningMessages and
// DriveType take effect at the next check without setters.
TFileNameRules TYOXFileNameEdit::Rules() const
{
    TFileNameRules rules;
    rules.type = e->type;
    rules.allowSelectCd = e->allowSelectCd;
    rules.reservedWordHint = Notifications.ReservedWordEnabled;
    rules.messages = WarningMessages;
    rules.driveType = DriveType;
    return rules;
}

void TYOXFileNameEdit::ShowVerdict(const TFileNameVerdict& verdict)
{
    // A refusal may come without a hint, as for a reserved word when ReservedWordEnabled is off;
    // the text still counts as bad.
    if (verdict.hint.empty()) return;
    const int x = verdict.place == THintPlace::Caret ? CaretX(LineEdit()) : 0;
    ShowHintWindow(x, verdict.hint, false);
}

// Hides the old hint before judging, so a hint never outlives the problem it described. The result
// does not depend on whether hints are enabled.
bool TYOXFileNameEdit::CheckFileName(const std::string& text)
{
    HideHint();
    const TFileNameVerdict verdict = Rules().CheckFileName(text);
    if (!verdict.ok) ShowVerdict(verdict);
    return verdict.ok;
}

void TYOXFileNameEdit::Change()
{
    CheckFileName(Text());
    TspSkinCustomEdit::Change();
}

void TYOXFileNameEdit::Notify()
{
    if (Notifications.Beep) QApplication::beep();
}

void TYOXFileNameEdit::ShowHintWindow(int x, const std::string& text, bool withTimer)
{
    // With ToolTip off the timer is not started either, so no delayed recheck follows.
    if (!Notifications.ToolTip) return;
    QLineEdit* line = LineEdit();
    const QPoint at = line->mapToGlobal(QPoint(x, line->height()));
    e->hintText = text;
    e->hintWindow->ActivateHint(TPoint(at.x(), at.y()), text);
    // A new timed hint restarts the count. An untimed hint leaves a running timer alone; when that
    // runs out it hides the hint, and the recheck shows it again if the problem remains.
    if (withTimer) {
        e->tickCount = 0;
        e->hintTimer.start();
    }
}

void TYOXFileNameEdit::HideHint()
{
    e->hintWindow->HideHint();
    e->hintText.clear();
}

std::string TYOXFileNameEdit::HintText() const { return e->hintWindow->Visible() ? e->hintText : std::string(); }
bool TYOXFileNameEdit::HintVisible() const { return e->hintWindow->Visible(); }
bool TYOXFileNameEdit::HintTimerActive() const { return e->hintTimer.isActive(); }

void TYOXFileNameEdit::HintTimerTick()
{
    // Ticks one to four return here; the fifth ends the hint.
    if (++e->tickCount < kHintTicks) return;
    e->hintTimer.stop();
    HideHint();
    e->tickCount = 0;
    CheckFileName(Text());  // a problem that remains gets its lasting hint
}

// Runs before the character is inserted, so Text() and the cursor position describe the state
// before the key. swallow is written only on refusal; the caller presets it to false.
void TYOXFileNameEdit::KeyTyped(char c, bool& swallow)
{
    QLineEdit* line = LineEdit();
    if (Rules().AcceptsTyped(Text(), line->cursorPosition(), c)) return;
    ShowHintWindow(CaretX(line), WarningMessages.FollowingCharacters, true);
    Notify();
    swallow = true;
}

void TYOXFileNameEdit::PasteFromClipboard() { PasteText(QGuiApplication::clipboard()->text()); }

void TYOXFileNameEdit::PasteText(const QString& clip)
{
    QLineEdit* line = LineEdit();
    if (clip.isEmpty()) return;
    std::string pasted = clip.toStdString();
    bool accept = true;
    if (OnPaste) OnPaste(this, pasted, accept);
    // A handler that clears accept cancels the paste before the text is touched.
    if (!accept) return;
    // Keeps the first line only: "a.txt\r\nb.txt" becomes "a.txt".
    for (char stop : {'\r', '\n'}) {
        const size_t at = pasted.find(stop);
        if (at != std::string::npos) pasted.erase(at);
    }
    const QString current = line->text();
    const int selStart = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    const int selLength = line->hasSelectedText() ? int(line->selectedText().size()) : 0;
    const QString after = current.mid(selStart + selLength);
    // The clipboard text takes the place of the selection, or goes in at the caret, and the
    // combined text is cleaned as a whole, because the drive colon and runs of backslashes depend
    // on the neighbouring characters.
    std::string text = current.left(selStart).toStdString() + pasted + after.toStdString();
    const bool changed = Rules().CorrectingName(text);
    const QString corrected = QString::fromStdString(text);
    line->selectAll();
    line->insert(corrected);  // undoable, and raises the change
    // Puts the caret just before the text that followed the selection. Pasting "new" over "old" in
    // "C:\old.txt" leaves ".txt" behind it, so the caret lands at 10 - 4 = 6. The min and max keep
    // it within the text when cleaning has shortened the result.
    line->setCursorPosition(std::max<int>(0, int(line->text().size()) - int(std::min(after.size(), corrected.size()))));
    if (changed) {
        // This hint replaces any that the insertion raised; the recheck at the end of the timer
        // brings back a remaining problem.
        ShowHintWindow(CaretX(line), WarningMessages.FollowingCharacters, true);
        Notify();
    } else {
        CheckFileName(Text());
    }
}

void TYOXFileNameEdit::CutToClipboard()
{
    QLineEdit* line = LineEdit();
    if (!line->hasSelectedText()) return;
    const std::string text = line->selectedText().toStdString();
    bool accept = true;
    if (OnCut) OnCut(this, text, accept);
    if (!accept) return;
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    // Read before the insertion, which removes the selection and with it its start.
    const int start = line->selectionStart();
    line->insert(QString());  // undoable deletion of the selection
    line->setCursorPosition(start);
    CheckFileName(Text());
}

void TYOXFileNameEdit::FocusEntered()
{
    // Leaving the application hides the hint without a focus check; coming back judges the text
    // again if the line edit still has the focus.
    e->appState = QObject::connect(qApp, &QGuiApplication::applicationStateChanged, e.get(),
                                   [this](Qt::ApplicationState state) {
                                       if (state == Qt::ApplicationActive) {
                                           if (LineEdit()->hasFocus()) CheckFileName(Text());
                                       } else {
                                           HideHint();
                                       }
                                   });
    if (!e->parentForm) e->parentForm = LineEdit()->window();
    if (e->parentForm && e->parentForm != LineEdit()) e->parentForm->installEventFilter(e.get());
    if (CheckFileName(Text())) e->lastValidText = Text();
}

void TYOXFileNameEdit::FocusLeft()
{
    QObject::disconnect(e->appState);
    if (e->parentForm) e->parentForm->removeEventFilter(e.get());
    const std::string trimmed = Trimmed(Text());
    if (trimmed != Text()) SetText(trimmed);
    // The closing check runs only with an OnWarning handler. accept starts as true, so a handler
    // that leaves it alone keeps the refused text, while clearing it restores lastValidText.
    if (OnWarning && !CheckFileName(Text())) {
        bool accept = true;
        OnWarning(this, Text(), accept);
        if (!accept) SetText(e->lastValidText);
    }
    // The check above may have shown a hint, which must not remain once the focus is gone.
    HideHint();
}

// Browses for a folder or a file depending on the type; with fntFileNameOnly nothing happens
// beyond the base class's handling.
void TYOXFileNameEdit::ButtonClick()
{
    TspSkinCustomEdit::ButtonClick();
    if (e->type == fntDirectoryName) {
        std::string folder = Text();
        if (QELUTILS::SelectDirectory(DialogCaption, folder, {}, 0)) {
            while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
            SetText(folder);
        }
    } else if (e->type == fntFullName) {
        const std::string text = Text();
        const size_t slash = text.find_last_of("/\\");
        const std::string dir = slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
        const QString chosen = QFileDialog::getSaveFileName(Widget(), QString::fromStdString(DialogCaption),
                                                            QString::fromStdString(dir + name));
        // A cancelled dialog returns an empty string, and the text stays as it was.
        if (!chosen.isEmpty()) SetText(chosen.toStdString());
    }
}
