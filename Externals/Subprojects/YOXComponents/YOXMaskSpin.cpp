/*
 * A spin box for times: a masked line edit, an up-down pair and a value in milliseconds, held both
 * as one number and as four fields. Setters limit the value, move the up-down without a callback
 * and rewrite the text. Typing goes the other way: the event filter passes keys on, a key starts a
 * timer, and OnCorrectionTime reads the text back after a pause; getters force that step at once.
 * UDChange turns a step of the up-down into the unit of the selected part, which relies on the
 * up-down's position equalling value_.
 */
#include "Externals/Subprojects/YOXComponents/YOXMaskSpin.h"

#include "Externals/Subprojects/YOXComponents/YOXListSkinData.h"
#include "platform/skin/SkinCustomEdit.h"
#include "platform/vcl/Timer.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// One row per time format, picked with format_ as the index, so the rows must follow the order of
// timeFormat. A part holds its 1-based place in the text, its length and its largest number;
// length 0 means the format does not show it. Hidden parts still carry 59 or 999, because the
// Increment methods multiply by maximum + 1.
struct FormatRow {
    const char* mask;  // the edit mask in the notation of the maker's masked edit
    const char* qtMask;
    TYOXMaskSpin::TimePart parts[4];
    int defaultPart;
    int32_t maxValue;
};

// 359999999 is 99:59:59.999 in milliseconds (356400000 + 3540000 + 59999) and 3599999 is
// 59:59.999. The 0 after the semicolon of a Qt mask is its blank character, so an erased digit
// reads as 0.
const FormatRow kFormats[] = {
    {"!99:99:99.999;1;0", "99:99:99.999;0", {{1, 2, 99}, {4, 2, 59}, {7, 2, 59}, {10, 3, 999}}, 3, 359999999},
    {"!99:99:99.99;1;0", "99:99:99.99;0", {{1, 2, 99}, {4, 2, 59}, {7, 2, 59}, {10, 2, 999}}, 3, 359999999},
    {"!99:99:99.9;1;0", "99:99:99.9;0", {{1, 2, 99}, {4, 2, 59}, {7, 2, 59}, {10, 1, 999}}, 3, 359999999},
    {"!99:99:99;1;0", "99:99:99;0", {{1, 2, 99}, {4, 2, 59}, {7, 2, 59}, {0, 0, 999}}, 2, 359999999},
    {"!99:99;1;0", "99:99;0", {{1, 2, 99}, {4, 2, 59}, {0, 0, 59}, {0, 0, 999}}, 1, 359999999},
    {"!99:99.999;1;0", "99:99.999;0", {{0, 0, 99}, {1, 2, 59}, {4, 2, 59}, {7, 3, 999}}, 3, 3599999},
    {"!99:99;1;0", "99:99;0", {{0, 0, 99}, {1, 2, 59}, {4, 2, 59}, {0, 0, 999}}, 2, 3599999},
};

// Scales the digits of a fraction: with two shown, 3 - 2 gives 10, so 45 in the text means 450 ms.
// A count of 0 or less gives 1.
int32_t PowerOfTen(int n)
{
    int32_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// Hours, minutes, seconds and milliseconds of a time in milliseconds.
std::array<int32_t, 4> TimeFields(int32_t v)
{
    // 3723004 gives 1, 2, 3 and 4. Hours are not wrapped at 24.
    return {v / 3600000, (v % 3600000) / 60000, (v % 60000) / 1000, v % 1000};
}

// The unit is days, so 1.0 is a whole day; OnCorrectionTime and RefreshValue count in it.
double NowInDays()
{
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 86400000.0;
}

}  // namespace

// The edit's keys, mouse and wheel go to the control.
class TYOXMaskSpinFilter : public QObject {
public:
    explicit TYOXMaskSpinFilter(TYOXMaskSpin* spin) : spin_(spin) {}
    // Returning true keeps an event from the line edit. Arrow keys go to KeyDown first, and what
    // it leaves goes to KeyPress, which holds back refused characters. Releases are passed on
    // after the selection has been adjusted.
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (spin_->KeyDown(key->key(), key->modifiers() & Qt::ControlModifier, key->modifiers() & Qt::ShiftModifier))
                return true;
            return spin_->KeyPress(key->text().toStdString());
        }
        case QEvent::KeyRelease:
            spin_->KeyUp();
            return false;
        case QEvent::MouseButtonRelease:
            spin_->CorrectSelection(true);
            return false;
        case QEvent::Wheel:
            spin_->Wheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
            return true;
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
        }
    }

private:
    TYOXMaskSpin* spin_;
};

TYOXMaskSpinUpDown::TYOXMaskSpinUpDown(QWidget* parent) : widget_(new QWidget(parent))
{
    auto* layout = new QVBoxLayout(widget_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Up is added first and so lies on top. The buttons take no focus, which leaves the selected
    // part of the edit in place, and auto-repeat sends clicked again while a button is held.
    for (int delta : {1, -1}) {
        auto* button = new QToolButton(widget_);
        button->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setAutoRepeat(true);
        QObject::connect(button, &QToolButton::clicked, widget_, [this, delta] {
            Step(delta);
            if (OnClick) OnClick();
        });
        layout->addWidget(button);
    }
}

TYOXMaskSpinUpDown::~TYOXMaskSpinUpDown() = default;

// A step at the end of the range is cut back to the old position and raises no OnChange.
void TYOXMaskSpinUpDown::SetPosition(int position)
{
    position = std::clamp(position, minimum_, maximum_);
    if (position == position_) return;
    position_ = position;
    if (OnChange) OnChange(position_);
}

// A maximum below the minimum is raised to it. The position itself is not moved into the new
// range; TYOXMaskSpin does that through ApplyValue.
void TYOXMaskSpinUpDown::SetRange(int minimum, int maximum)
{
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
}

void TYOXMaskSpinUpDown::Step(int delta) { SetPosition(position_ + delta); }

// The first SetSkinDataName runs before edit_ is created, which is why the overrides below test
// edit_ and why it gets the name separately. The mask and the first text are set before
// textChanged is connected, so they raise no OnChange. SetEditMask(false) keeps the initial
// maximum instead of the row's.
TYOXMaskSpin::TYOXMaskSpin(TComponent* owner, QWidget* parent) : TspSkinCustomControl(owner, parent)
{
    SetSkinDataName("YOXMaskSpin");
    Now = NowInDays;
    timer_ = new TTimer(this);
    timer_->SetEnabled(false);
    // KeyPress restarts the timer, so typed text is taken over about 200 ms after the last
    // accepted key.
    timer_->SetInterval(200);
    timer_->OnTimer = [this](TComponent* sender) { OnCorrectionTime(sender); };

    edit_ = new TspSkinCustomEdit(this, Widget());
    edit_->SetSkinDataName("YOXMaskSpin");
    edit_->LineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
    filter_ = new TYOXMaskSpinFilter(this);
    edit_->LineEdit()->installEventFilter(filter_);
    upDown_ = new TYOXMaskSpinUpDown(Widget());
    upDown_->SetRange(minValue_, maxValue_);
    upDown_->OnChange = [this](int position) { UDChange(position); };
    upDown_->OnClick = [this] {
        if (Enabled() && !edit_->LineEdit()->hasFocus()) edit_->LineEdit()->setFocus();
    };
    Widget()->setFocusProxy(edit_->LineEdit());
    SetEditMask(false);
    ChangeTime();
    QObject::connect(edit_->LineEdit(), &QLineEdit::textChanged, edit_->LineEdit(), [this] {
        // While typing, the correction raises OnChange instead.
        if (!changingText_ && !CorrectionPending() && OnChange) OnChange(this);
    });
    SetBounds(0, 0, 121, 21);
    ChangeSkinData();
}

// The filter is taken off the line edit before it is deleted. It and the up-down were created
// without an owner, so they are deleted here, unlike the timer and the edit, which were given this
// control as owner.
TYOXMaskSpin::~TYOXMaskSpin()
{
    if (edit_ && edit_->LineEdit()) edit_->LineEdit()->removeEventFilter(filter_);
    delete filter_;
    delete upDown_;
}

QLineEdit* TYOXMaskSpin::Edit() const { return edit_ ? edit_->LineEdit() : nullptr; }

std::string TYOXMaskSpin::EditMask() const { return kFormats[format_].mask; }

// The running timer doubles as the flag for typed text that the fields do not hold yet.
bool TYOXMaskSpin::CorrectionPending() const { return timer_->Enabled(); }

// Fits in 32 bits: the largest time a format shows is 359999999.
int32_t TYOXMaskSpin::Compute() const { return hour_ * 3600000 + min_ * 60000 + sec_ * 1000 + msec_; }

void TYOXMaskSpin::Split(int32_t v)
{
    const std::array<int32_t, 4> fields = TimeFields(v);
    hour_ = fields[0];
    min_ = fields[1];
    sec_ = fields[2];
    msec_ = fields[3];
}

// Brings the number, the fields, the up-down and the text into line, in that order, because
// ChangeTime builds the text from the fields. OnChange is not raised directly; it follows from
// textChanged if the text really changes.
void TYOXMaskSpin::ApplyValue(int32_t v)
{
    v = std::clamp(v, minValue_, maxValue_);
    value_ = v;
    Split(v);
    MoveUpDownQuietly(v);
    ChangeTime();
}

// Without the muting, SetPosition would call UDChange, which would take the new position for a
// step by the user and add it again.
void TYOXMaskSpin::MoveUpDownQuietly(int32_t position)
{
    upDown_->OnChange = nullptr;
    upDown_->SetPosition(position);
    upDown_->OnChange = [this](int p) { UDChange(p); };
}

void TYOXMaskSpin::RunPendingCorrection()
{
    if (CorrectionPending()) RefreshValue();
}

// Not const, because text still waiting for its correction is read in first.
int32_t TYOXMaskSpin::GetValue()
{
    RunPendingCorrection();
    value_ = Compute();
    return value_;
}

int32_t TYOXMaskSpin::GetHour() { RunPendingCorrection(); return hour_; }
int32_t TYOXMaskSpin::GetMin() { RunPendingCorrection(); return min_; }
int32_t TYOXMaskSpin::GetSec() { RunPendingCorrection(); return sec_; }
int32_t TYOXMaskSpin::GetMSec() { RunPendingCorrection(); return msec_; }

// Negative values are ignored, while values outside the limits are moved to the nearest one.
void TYOXMaskSpin::SetValue(int32_t v)
{
    if (v == value_ || v < 0) return;
    ApplyValue(v);
}

// A minimum above the maximum is cut to it, so the range never turns round, and a smaller current
// value is lifted to the new limit.
void TYOXMaskSpin::SetMinValue(int32_t v)
{
    if (v == minValue_ || v < 0) return;
    minValue_ = std::min(v, maxValue_);
    upDown_->SetRange(minValue_, maxValue_);
    if (Compute() < minValue_) ApplyValue(minValue_);
}

void TYOXMaskSpin::SetMaxValue(int32_t v)
{
    if (v == maxValue_ || v < 0) return;
    maxValue_ = std::max(v, minValue_);
    upDown_->SetRange(minValue_, maxValue_);
    if (Compute() > maxValue_) ApplyValue(maxValue_);
}

// Ignores negative numbers and parts the format does not show, and cuts larger ones: 75 minutes
// become 59 and do not carry into the hours. If the whole time then leaves the limits, it becomes
// the nearest limit.
void TYOXMaskSpin::PartChanged(int32_t& part, int index, int32_t v)
{
    if (v < 0 || v == part || parts_[index].length == 0) return;
    part = std::min(v, parts_[index].maximum);
    const int32_t value = Compute();
    if (value < minValue_ || value > maxValue_) {
        ApplyValue(value < minValue_ ? minValue_ : maxValue_);
        return;
    }
    // The stored value follows every part, so that setting the old number later is no no-op.
    value_ = value;
    MoveUpDownQuietly(value);
    ChangeTime();
}

void TYOXMaskSpin::SetHour(int32_t v) { PartChanged(hour_, 0, v); }
void TYOXMaskSpin::SetMin(int32_t v) { PartChanged(min_, 1, v); }
void TYOXMaskSpin::SetSec(int32_t v) { PartChanged(sec_, 2, v); }
void TYOXMaskSpin::SetMSec(int32_t v) { PartChanged(msec_, 3, v); }

// The fields are remembered because SetEditMask may lower the maximum and so overwrite them. Going
// from 01:02:03.004 to a format with just minutes and seconds, the 3723004 ms would be cut to
// 59:59.999; putting back the shown fields gives 02:03 instead, or 123000. Parts the new format
// lacks become 0.
void TYOXMaskSpin::SetFormat(timeFormat f)
{
    if (f == format_ || f > mmss) return;
    const int32_t remembered[4] = {hour_, min_, sec_, msec_};
    format_ = f;
    SetEditMask(true);
    int32_t* fields[4] = {&hour_, &min_, &sec_, &msec_};
    for (int i = 0; i < 4; ++i) *fields[i] = parts_[i].length ? remembered[i] : 0;
    value_ = std::clamp(Compute(), minValue_, maxValue_);
    Split(value_);
    ChangeTime();
    MoveUpDownQuietly(value_);
}

void TYOXMaskSpin::AddTimePart(int index, int position, int length, int maximum)
{
    parts_[index] = {static_cast<int16_t>(position), static_cast<int16_t>(length), maximum};
}

void TYOXMaskSpin::SetEditMask(bool applyMaximum)
{
    const FormatRow& row = kFormats[format_];
    // The parts come before SetMaxValue, which can rewrite the text and needs the new layout for
    // it.
    for (int i = 0; i < 4; ++i) AddTimePart(i, row.parts[i].position, row.parts[i].length, row.parts[i].maximum);
    if (applyMaximum) SetMaxValue(row.maxValue);
    if (!edit_) return;
    const int width = Width();
    // Setting the mask can rewrite the text; the flag keeps that from raising OnChange.
    changingText_ = true;
    edit_->LineEdit()->setInputMask(QString::fromLatin1(row.qtMask));
    changingText_ = false;
    if (Width() != width) SetBounds(Left(), Top(), width, Height());
    // The default part of each row is the smallest one it shows.
    SetSelection(static_cast<TYOXMaskSpinSelection>(row.defaultPart));
}

std::string TYOXMaskSpin::GetTimeFormatString(int part) const
{
    return "%." + std::to_string(parts_[part].length) + "d";
}

std::string TYOXMaskSpin::GetTimeString() const { return FormatTime({hour_, min_, sec_, msec_}); }

// Milliseconds are cut, not rounded, to the digits shown: with two digits 456 gives 45. Each shown
// part brings its separator in front, so 1, 2, 3 and 456 give ":01:02:03.45", and the first
// character is dropped at the end.
std::string TYOXMaskSpin::FormatTime(const std::array<int32_t, 4>& fields) const
{
    const int32_t numbers[4] = {fields[0], fields[1], fields[2], fields[3] / PowerOfTen(3 - parts_[3].length)};
    std::string text;
    for (int i = 0; i < 4; ++i) {
        if (!parts_[i].length) continue;
        text += i == 3 ? '.' : ':';
        char digits[16];
        std::snprintf(digits, sizeof digits, GetTimeFormatString(i).c_str(), numbers[i]);
        text += digits;
    }
    return text.empty() ? text : text.substr(1);
}

std::string TYOXMaskSpin::GetTimeString(int32_t v) const
{
    return FormatTime(TimeFields(std::clamp(v, minValue_, maxValue_)));
}

// Adds in 64 bits, so a large delta cannot wrap round before the limits are tested. Outside them
// the value stops at the nearest limit and the result is false.
bool TYOXMaskSpin::IncrementMSec(int32_t delta)
{
    const int64_t v = static_cast<int64_t>(Compute()) + delta;
    if (v >= minValue_ && v <= maxValue_) {
        ApplyValue(static_cast<int32_t>(v));
        return true;
    }
    ApplyValue(v < minValue_ ? minValue_ : maxValue_);
    return false;
}

// The steps build on each other: an hour is 60 minutes, a minute 60 seconds and a second 1000 ms,
// taken from maximum + 1 even when a part is hidden.
bool TYOXMaskSpin::IncrementSec(int32_t n) { return IncrementMSec(n * (parts_[3].maximum + 1)); }
bool TYOXMaskSpin::IncrementMin(int32_t n) { return IncrementSec(n * (parts_[2].maximum + 1)); }
bool TYOXMaskSpin::IncrementHour(int32_t n) { return IncrementMin(n * (parts_[1].maximum + 1)); }

// setText drops the selection and moves the cursor to the end, so both are noted first and put
// back. selectionStart is -1 without a selection, and then the cursor position is used.
void TYOXMaskSpin::ChangeTime()
{
    if (!edit_) return;
    QLineEdit* line = edit_->LineEdit();
    const int start = line->selectionStart() >= 0 ? line->selectionStart() : line->cursorPosition();
    const int length = static_cast<int>(line->selectedText().size());
    const int width = Width();
    line->setText(QString::fromStdString(GetTimeString()));
    if (Width() != width) SetBounds(Left(), Top(), width, Height());
    if (length > 0) line->setSelection(start, length);
    else line->setCursorPosition(start);
}

// Also sets current_, which decides what the next step changes. Parts count from 1 and Qt from 0,
// hence the - 1; a part that is not shown is refused.
void TYOXMaskSpin::SetSelection(TYOXMaskSpinSelection part)
{
    if (!edit_ || part > ssMSec || parts_[part].length == 0) return;
    edit_->LineEdit()->setSelection(parts_[part].position - 1, parts_[part].length);
    current_ = part;
}

void TYOXMaskSpin::CorrectSelection(bool select)
{
    QLineEdit* line = edit_->LineEdit();
    const int start = line->selectionStart() >= 0 ? line->selectionStart() : line->cursorPosition();
    int p = start + 1;
    const QString text = line->displayText();
    // A selection of two or more characters that begins on a separator counts for the part after
    // it.
    if (line->selectedText().size() >= 2 && p - 1 < text.size() && (text[p - 1] == ':' || text[p - 1] == '.')) ++p;
    for (int i = 0; i < 4; ++i) {
        const TimePart& part = parts_[i];
        // The end is inclusive, so a cursor right behind a part still belongs to it: in 99:99:99
        // position 3 is the hours and 4 the minutes.
        if (!part.length || p < part.position || p > part.position + part.length) continue;
        current_ = i;
        if (select) line->setSelection(part.position - 1, part.length);
        return;
    }
}

// Reads the typed text into the fields. A return on the time test leaves the timer running, so a
// later tick tries again.
void TYOXMaskSpin::OnCorrectionTime(TComponent*)
{
    // 2 ms in days.
    if (Now() - lastKeyTime_ < 2.0 / 86400000.0) return;
    const std::string text = edit_->LineEdit()->displayText().toStdString();
    auto number = [&](int index) {
        const TimePart& part = parts_[index];
        if (part.position < 1 || static_cast<size_t>(part.position - 1) >= text.size()) return 0;
        return std::atoi(text.substr(part.position - 1, part.length).c_str());
    };
    int32_t minutes = 0, seconds = 0;
    if (parts_[0].length) hour_ = number(0);
    if (parts_[1].length) minutes = number(1);
    if (parts_[2].length) seconds = number(2);
    // One digit 7 is 700 ms. A format without milliseconds leaves msec_ as it was.
    if (parts_[3].length) msec_ = number(3) * PowerOfTen(3 - parts_[3].length);
    // Stopped before the value is shown and OnChange raised, so a handler that calls GetValue does
    // not start the correction again.
    timer_->SetEnabled(false);
    // Two digits can hold up to 99, so 01:75:00 becomes 01:59:00 here.
    min_ = std::min(minutes, parts_[1].maximum);
    sec_ = std::min(seconds, parts_[2].maximum);
    const int32_t value = Compute();
    if (value < minValue_) ApplyValue(minValue_);
    else if (value > maxValue_) ApplyValue(maxValue_);
    else {
        value_ = value;
        ChangeTime();
    }
    MoveUpDownQuietly(value_);
    if (OnChange) OnChange(this);
}

void TYOXMaskSpin::RefreshValue()
{
    timer_->SetEnabled(false);
    // Puts the last key a day back, so the time test in OnCorrectionTime passes and the text is
    // read at once.
    lastKeyTime_ -= 1.0;
    OnCorrectionTime(this);
}

void TYOXMaskSpin::UDChange(int position)
{
    upDown_->OnChange = nullptr;
    // The up-down counts in milliseconds, but the difference is used as a number of steps: with
    // 5000 and the minutes selected, position 5001 gives 1 step and the value 65000. Afterwards
    // the position is set to the value, ready for the next difference.
    const int32_t d = position - value_;
    switch (current_) {
    case 0: IncrementHour(d); break;
    case 1: IncrementMin(d); break;
    case 2: IncrementSec(d); break;
    default: IncrementMSec(d * PowerOfTen(3 - parts_[3].length)); break;
    }
    MoveUpDownQuietly(value_);
}

// True swallows the key. Digits, signs, the locale's decimal point, non-ASCII text and control
// characters other than carriage return go on to the line edit, whose mask has the last word.
bool TYOXMaskSpin::KeyPress(const std::string& text)
{
    if (text.empty()) return false;
    const unsigned char c = static_cast<unsigned char>(text[0]);
    const std::string decimal = QLocale().decimalPoint().toStdString();
    const bool valid = text == decimal || c == '+' || c == '-' || (c >= '0' && c <= '9') || (c < 0x20 && c != '\r') ||
                       c >= 0x80;
    if (!valid) {
        QApplication::beep();
        return true;
    }
    lastKeyTime_ = Now();
    // Switching off and on starts the interval anew, so the correction waits for a pause in
    // typing.
    timer_->SetEnabled(false);
    timer_->SetEnabled(true);
    return false;
}

bool TYOXMaskSpin::KeyDown(int key, bool ctrl, bool shift)
{
    QLineEdit* line = edit_->LineEdit();
    const int last = std::max(0, static_cast<int>(line->displayText().size()) - 1);
    const int selected = static_cast<int>(line->selectedText().size());
    const int start = line->selectionStart();
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        if (ctrl) {
            line->setSelection(key == Qt::Key_Left ? 0 : last, 1);
            return true;
        }
        // Shift with an arrow would extend the selection across parts, so it is swallowed.
        if (shift) return true;
        if (key == Qt::Key_Right && selected == 1 && start == last) return true;
        // With a whole part selected, the arrows jump over the separator. In 99:99:99 the hours
        // start at 0 with length 2, so Right goes to 3, the first minute digit; from the minutes
        // at 3, Left goes to 1, the last hour digit.
        if (selected > 1) {
            int next;
            if (key == Qt::Key_Right) next = std::min(start + selected + 1, last);
            else next = std::max(start - 2, 0);
            line->setSelection(next, 1);
            return true;
        }
        return false;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        upDown_->Step(key == Qt::Key_Up ? 1 : -1);
        CorrectSelection(true);
        return true;
    }
    return false;
}

void TYOXMaskSpin::KeyUp()
{
    CorrectSelection(false);
    QLineEdit* line = edit_->LineEdit();
    // An empty selection at the end of the text takes the last character, as the masked edit
    // always shows one character selected.
    if (!line->hasSelectedText() && line->cursorPosition() >= line->displayText().size() && !line->displayText().isEmpty())
        line->setSelection(static_cast<int>(line->displayText().size()) - 1, 1);
}

void TYOXMaskSpin::Wheel(int delta)
{
    // Typed text not read in yet would be overwritten by a step from the old value, so the wheel
    // waits.
    if (CorrectionPending()) return;
    // 120 is one notch of a usual wheel; smaller movements divide to 0 and do nothing.
    upDown_->Step(delta / 120);
}

void TYOXMaskSpin::SetUseSkinSize(bool use)
{
    useSkinSize_ = use;
    ResizeComponent();
}

void TYOXMaskSpin::SetUseSkinFont(bool use)
{
    TspSkinCustomControl::SetUseSkinFont(use);
    if (edit_) edit_->SetUseSkinFont(use);
}

void TYOXMaskSpin::SetSkinData(TspSkinData* skinData)
{
    TspSkinCustomControl::SetSkinData(skinData);
    if (edit_) edit_->SetSkinData(skinData);
    ResizeComponent();
}

void TYOXMaskSpin::SetSkinDataName(const std::string& name)
{
    TspSkinCustomControl::SetSkinDataName(name);
    if (edit_) edit_->SetSkinDataName(name);
}

void TYOXMaskSpin::ChangeSkinData()
{
    TspSkinCustomControl::ChangeSkinData();
    if (edit_) edit_->ChangeSkinData();
    // The cast gives null without a fitting skin object, and the up-down then keeps its former
    // names.
    if (auto* skin = dynamic_cast<TYOXMaskSpinSkinData*>(SkinObject()); skin && upDown_) {
        upDown_->SkinDataName = skin->SkinUpDownName;
        upDown_->ButtonSkinName = skin->SkinButtonName;
    }
    ResizeComponent();
}

void TYOXMaskSpin::Resize()
{
    TspSkinCustomControl::Resize();
    ResizeComponent();
}

void TYOXMaskSpin::ResizeComponent()
{
    // A resize can arrive while the constructor has not made both parts yet.
    if (!edit_ || !upDown_) return;
    const int upDownWidth = Widget()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    auto* skin = dynamic_cast<TYOXMaskSpinSkinData*>(SkinObject());
    if (skin && useSkinSize_ && skin->SkinRect.Height() > 0 && Height() != skin->SkinRect.Height()) {
        SetBounds(Left(), Top(), Width(), skin->SkinRect.Height());
        return;  // the size change lays out again
    }
    edit_->Widget()->setGeometry(0, 0, Width(), Height());
    if (!skin) {
        upDown_->Widget()->setGeometry(Width() - upDownWidth - 2, 1, upDownWidth, Height() - 2);
    } else {
        // Keeps the skin's right margin: with a skin 100 wide, ClientRect.Right 97, a control 121
        // wide and buttons of 17, x is 101 and 3 pixels stay free. The height likewise loses what
        // the skin has outside its client area.
        upDown_->Widget()->setGeometry(Width() + skin->ClientRect.Right - skin->SkinRect.Width() - upDownWidth,
                                       skin->ClientRect.Top, upDownWidth,
                                       Height() + skin->ClientRect.Height() - skin->SkinRect.Height());
    }
    // The edit fills the whole control, so the buttons have to be brought above it.
    upDown_->Widget()->raise();
}
