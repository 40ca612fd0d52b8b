// TYOXMaskSpin: a skinned time-code entry. The time (milliseconds, `Value`) shows as text such
// as 01:02:03.456 in a masked edit with a vertical up-down at its right edge. The up-down, the
// Up and Down keys and the mouse wheel change the part (hours, minutes, seconds, milliseconds)
// in which the caret stands; typed digits are taken over after a pause of 200 ms, limited to
// the part maxima and the value range, and written back in normalised form.
#pragma once

#include "platform/skin/SkinCustomControl.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QLineEdit;
class TspSkinCustomEdit;
class TTimer;
class TYOXMaskSpinFilter;
class TYOXMaskSpinUpDown;

enum timeFormat : uint8_t { hhmmsszzz = 0, hhmmsszz, hhmmssz, hhmmss, hhmm, mmsszzz, mmss };
enum TYOXMaskSpinSelection : uint8_t { ssHour = 0, ssMin, ssSec, ssMSec };

class TYOXMaskSpin : public TspSkinCustomControl {
public:
    struct TimePart {
        int16_t position = 0;  // 1-based character position in the text
        int16_t length = 0;    // digits shown; 0 = not shown
        int32_t maximum = 0;
    };

    explicit TYOXMaskSpin(TComponent* owner, QWidget* parent = nullptr);
    ~TYOXMaskSpin() override;

    int32_t GetValue();
    void SetValue(int32_t v);
    int32_t MinValue() const { return minValue_; }
    void SetMinValue(int32_t v);
    int32_t MaxValue() const { return maxValue_; }
    void SetMaxValue(int32_t v);
    int32_t GetHour();
    int32_t GetMin();
    int32_t GetSec();
    int32_t GetMSec();
    void SetHour(int32_t v);
    void SetMin(int32_t v);
    void SetSec(int32_t v);
    void SetMSec(int32_t v);
    timeFormat Format() const { return format_; }
    void SetFormat(timeFormat f);
    bool UseSkinSize() const { return useSkinSize_; }
    void SetUseSkinSize(bool use);
    void SetUseSkinFont(bool use);

    // Within [MinValue, MaxValue]: applied, true; else the bound passed is taken, false.
    bool IncrementMSec(int32_t delta);
    bool IncrementSec(int32_t n);
    bool IncrementMin(int32_t n);
    bool IncrementHour(int32_t n);

    // "%.<length>d".
    std::string GetTimeFormatString(int part) const;
    std::string GetTimeString() const;
    std::string GetTimeString(int32_t v) const;
    std::string ValueToTime(int32_t v) const { return GetTimeString(v); }
    std::string GetNextTime(int32_t delta) const { return GetTimeString(value_ + delta); }
    std::string GetDuration(int32_t t) const { return ValueToTime(t - value_); }

    void SetSelection(TYOXMaskSpinSelection part);
    TYOXMaskSpinSelection CurrentPart() const { return static_cast<TYOXMaskSpinSelection>(current_); }
    const TimePart& Part(int index) const { return parts_[index]; }
    // The mask of the current format, in the edit's notation.
    std::string EditMask() const;
    bool CorrectionPending() const;
    // Takes the typed text over now.
    void RefreshValue();
    // A timer tick of the correction.
    void OnCorrectionTime(TComponent* sender);

    QLineEdit* Edit() const;
    TYOXMaskSpinUpDown* UpDown() const { return upDown_; }

    void SetSkinData(TspSkinData* skinData) override;
    void SetSkinDataName(const std::string& name) override;
    void ChangeSkinData() override;

    TNotifyEvent OnChange;
    // The clock of the typing pause, in days (replaceable in tests).
    std::function<double()> Now;

protected:
    void Resize() override;

private:
    friend class TYOXMaskSpinFilter;
    void SetEditMask(bool applyMaximum);
    void AddTimePart(int index, int position, int length, int maximum);
    void ChangeTime();
    void ResizeComponent();
    void CorrectSelection(bool select);
    void UDChange(int position);
    int32_t Compute() const;
    void Split(int32_t v);
    // The text of the given hours, minutes, seconds and milliseconds in the current format.
    std::string FormatTime(const std::array<int32_t, 4>& fields) const;
    // Stores a value without the "unchanged" shortcut.
    void ApplyValue(int32_t v);
    // Moves the up-down without raising its OnChange.
    void MoveUpDownQuietly(int32_t position);
    void RunPendingCorrection();
    void PartChanged(int32_t& part, int index, int32_t v);
    bool KeyPress(const std::string& text);
    bool KeyDown(int key, bool ctrl, bool shift);
    void KeyUp();
    void Wheel(int delta);

    int32_t value_ = 0, minValue_ = 0, maxValue_ = 359999999;
    int32_t hour_ = 0, min_ = 0, sec_ = 0, msec_ = 0;
    timeFormat format_ = hhmmsszzz;
    int current_ = 0;
    bool useSkinSize_ = true;
    TimePart parts_[4];
    double lastKeyTime_ = 0;
    TspSkinCustomEdit* edit_ = nullptr;
    TYOXMaskSpinUpDown* upDown_ = nullptr;
    TTimer* timer_ = nullptr;
    TYOXMaskSpinFilter* filter_ = nullptr;
    bool changingText_ = false;
};

// The vertical up-down of the control: a position within a range, stepped by its two buttons.
class TYOXMaskSpinUpDown {
public:
    explicit TYOXMaskSpinUpDown(QWidget* parent);
    ~TYOXMaskSpinUpDown();
    QWidget* Widget() const { return widget_; }
    int Position() const { return position_; }
    // Raises OnChange when the position moves (within the range).
    void SetPosition(int position);
    void SetRange(int minimum, int maximum);
    void Step(int delta);
    // Skin objects of the up-down and of its buttons (from the control's skin object).
    std::string SkinDataName, ButtonSkinName;
    std::function<void(int position)> OnChange;
    std::function<void()> OnClick;

private:
    QWidget* widget_ = nullptr;
    int position_ = 0, minimum_ = 0, maximum_ = 0;
};
