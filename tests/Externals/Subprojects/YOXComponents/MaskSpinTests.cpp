// The time-code entry: formats, typing corrections, increments and keys.
#include "Externals/Subprojects/YOXComponents/YOXMaskSpin.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Reads what the field shows, separators included, without going through the spin's own getters,
// since reading the value applies a pending correction.
std::string Text(TYOXMaskSpin& spin) { return spin.Edit()->displayText().toStdString(); }

TEST(MaskSpin, EachFormatHasItsMaskPartsMaximumAndText)
{
    // 3723456 is 3600000 + 120000 + 3000 + 456, one hour, two minutes, 3.456 seconds. The maximum
    // 359999999 is 99:59:59.999, and 3599999 is 59:59.999.
    struct Case {
        timeFormat format;
        const char* mask;
        // Positions count from 1: nine characters precede the milliseconds in the hour formats,
        // six in the minute format. A format without the part gives 0 for both.
        int msecPosition, msecLength;
        int32_t maxValue;
        const char* text;  // of 3723456 ms, or of the maximum when that is lower
    } cases[] = {
        {hhmmsszzz, "!99:99:99.999;1;0", 10, 3, 359999999, "01:02:03.456"},
        {hhmmsszz, "!99:99:99.99;1;0", 10, 2, 359999999, "01:02:03.45"},
        {hhmmssz, "!99:99:99.9;1;0", 10, 1, 359999999, "01:02:03.4"},
        {hhmmss, "!99:99:99;1;0", 0, 0, 359999999, "01:02:03"},
        {hhmm, "!99:99;1;0", 0, 0, 359999999, "01:02"},
        {mmsszzz, "!99:99.999;1;0", 7, 3, 3599999, "59:59.999"},
        {mmss, "!99:99;1;0", 0, 0, 3599999, "59:59"},
    };
    for (const Case& c : cases) {
        TYOXMaskSpin spin(nullptr);
        spin.SetFormat(c.format);
        // The format comes first because it sets the maximum that this value is clipped to, which
        // is why the two minute formats read 59:59.
        spin.SetValue(3723456);
        EXPECT_EQ(spin.EditMask(), c.mask);
        EXPECT_EQ(spin.Part(ssMSec).position, c.msecPosition);
        EXPECT_EQ(spin.Part(ssMSec).length, c.msecLength);
        EXPECT_EQ(spin.MaxValue(), c.maxValue);
        EXPECT_EQ(Text(spin), c.text) << c.mask;
        EXPECT_EQ(spin.GetTimeString(), c.text);
    }
}

TEST(MaskSpin, TypedDigitsAreLimitedAndReadAtOnceWhilePending)
{
    TYOXMaskSpin spin(nullptr);
    int changes = 0;
    spin.OnChange = [&](TComponent*) { ++changes; };
    spin.SetSelection(ssMin);
    QTest::keyClicks(spin.Edit(), "75");
    EXPECT_TRUE(spin.CorrectionPending());
    // This read settles the typed text: 75 minutes become 59, or 3540000 ms. The pending flag must
    // be checked before it, as the read clears it.
    EXPECT_EQ(spin.GetValue(), 59 * 60000);
    EXPECT_FALSE(spin.CorrectionPending());
    EXPECT_EQ(Text(spin), "00:59:00.000");
    // Not while typing; then once for the rewritten text and once for the correction.
    EXPECT_EQ(changes, 2);
    spin.SetValue(1000);
    EXPECT_EQ(changes, 3);

    // Characters that are no digits are dropped.
    spin.SetSelection(ssSec);
    QTest::keyClicks(spin.Edit(), "a");
    EXPECT_FALSE(spin.CorrectionPending());
    EXPECT_EQ(Text(spin), "00:00:01.000");
}

TEST(MaskSpin, TypedValueBeyondTheRangeTakesTheBound)
{
    TYOXMaskSpin spin(nullptr);
    spin.SetMaxValue(5000);
    spin.SetSelection(ssSec);
    // 09 is a valid number of seconds, so only the range can object: 9000 is above 5000.
    QTest::keyClicks(spin.Edit(), "09");
    spin.RefreshValue();
    EXPECT_EQ(spin.GetValue(), 5000);
    EXPECT_EQ(Text(spin), "00:00:05.000");
}

TEST(MaskSpin, StepsChangeThePartUnderTheCaretWithinTheRange)
{
    TYOXMaskSpin spin(nullptr);
    spin.SetMaxValue(5000);
    spin.SetValue(4000);
    spin.SetSelection(ssSec);
    spin.UpDown()->Step(1);
    EXPECT_EQ(Text(spin), "00:00:05.000");
    spin.UpDown()->Step(1);
    EXPECT_EQ(Text(spin), "00:00:05.000");
    // False tells the caller that the step was cut short: 6000 is held at 5000, and 5000 - 6000 is
    // held at 0.
    EXPECT_FALSE(spin.IncrementSec(1));
    EXPECT_EQ(spin.GetValue(), 5000);
    EXPECT_FALSE(spin.IncrementMSec(-6000));
    EXPECT_EQ(spin.GetValue(), 0);

    TYOXMaskSpin hours(nullptr);
    EXPECT_TRUE(hours.IncrementHour(1));
    EXPECT_EQ(hours.GetValue(), 3600000);
    hours.SetSelection(ssMin);
    QTest::keyClick(hours.Edit(), Qt::Key_Up);
    EXPECT_EQ(hours.GetValue(), 3660000);
    EXPECT_EQ(hours.CurrentPart(), ssMin);
}

TEST(MaskSpin, ShortMillisecondsShowTheLeadingDigits)
{
    TYOXMaskSpin spin(nullptr);
    spin.SetFormat(hhmmsszz);
    spin.SetMSec(999);
    // The third digit is cut off, not rounded, and stays in the stored value.
    EXPECT_EQ(Text(spin), "00:00:00.99");
    EXPECT_EQ(spin.GetMSec(), 999);
    EXPECT_EQ(spin.GetTimeFormatString(ssMSec), "%.2d");
}

TEST(MaskSpin, FormatSwitchesDropHiddenPartsAndSetTheMaximum)
{
    TYOXMaskSpin spin(nullptr);
    spin.SetValue(3723456);
    spin.SetFormat(hhmm);
    EXPECT_EQ(spin.GetValue(), 3720000);
    EXPECT_EQ(Text(spin), "01:02");
    spin.SetFormat(mmss);
    // Hours are dropped before the new maximum applies: 3720000 loses 3600000 and leaves two
    // minutes, where clipping would have given 59:59.
    EXPECT_EQ(spin.GetValue(), 120000);
    EXPECT_EQ(spin.MaxValue(), 3599999);
    EXPECT_EQ(Text(spin), "02:00");
    spin.SetFormat(hhmmss);
    EXPECT_EQ(spin.MaxValue(), 359999999);
    EXPECT_EQ(Text(spin), "00:02:00");
}

TEST(MaskSpin, WritersIgnoreNegativesAndKeepTheBoundsInOrder)
{
    TYOXMaskSpin spin(nullptr);
    spin.SetValue(5000);
    spin.SetValue(-1);
    EXPECT_EQ(spin.GetValue(), 5000);
    spin.SetMinValue(-5);
    EXPECT_EQ(spin.MinValue(), 0);
    // 1000 lies below the current 5000, and the text is zero instead of a negative time.
    EXPECT_EQ(spin.GetDuration(1000), "00:00:00.000");
    EXPECT_EQ(spin.GetNextTime(1500), "00:00:06.500");

    // The stored value follows a part, so the old number can be set again.
    spin.SetSec(9);
    EXPECT_EQ(spin.GetValue(), 9000);
    spin.SetValue(5000);
    EXPECT_EQ(Text(spin), "00:00:05.000");

    spin.SetMaxValue(8000);
    // A minimum above the maximum is pulled down to 8000, and the value of 5000 is raised with it.
    spin.SetMinValue(9000);
    EXPECT_EQ(spin.MinValue(), 8000);
    EXPECT_EQ(spin.GetValue(), 8000);
    spin.SetMaxValue(100);
    EXPECT_EQ(spin.MaxValue(), 8000);
}

TEST(MaskSpin, ArrowKeysMoveOverTheParts)
{
    TYOXMaskSpin spin(nullptr);
    QLineEdit* edit = spin.Edit();
    QTest::keyClick(edit, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(edit->selectionStart(), 0);
    EXPECT_EQ(edit->selectedText().size(), 1);
    QTest::keyClick(edit, Qt::Key_Right, Qt::ControlModifier);
    // Selection starts count from 0, unlike the part positions, so the last of the twelve
    // characters is 11 and the seconds start at 6.
    EXPECT_EQ(edit->selectionStart(), 11);
    spin.SetSelection(ssMin);
    QTest::keyClick(edit, Qt::Key_Right);
    EXPECT_EQ(edit->selectionStart(), 6);
    EXPECT_EQ(spin.CurrentPart(), ssSec);
}

}  // namespace

int main(int argc, char** argv)
{
    // Widgets need a living application object, so it is created before any test runs and outlasts
    // them all.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
