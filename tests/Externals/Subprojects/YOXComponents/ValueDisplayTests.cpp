/*
 * Checks three controls that show a value: a disk space bar, a disk usage view and a slider with a
 * marquee and a progress mode. Values go in through setters, a replaced disk query or hand-driven
 * timer ticks, and come out as texts, fractions, positions or pixels of the painted picture. The
 * disk bar gets its figures from a probe that can answer at once or from another thread, and both
 * ways are covered. Skinned cases compare the picture with the default skin, unskinned ones with
 * fixed colours.
 */
#include "ControlsTestSupport.h"
#include "Externals/Subprojects/YOXComponents/YOXListSkinData.h"
#include "Externals/Subprojects/YOXComponents/controls/YOXBoundlessSlider.h"
#include "Externals/Subprojects/YOXComponents/controls/YOXDiskInfo.h"
#include "Externals/Subprojects/YOXComponents/controls/YOXDiskInfoView.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Timer.h"

#include <condition_variable>
#include <memory>
#include <mutex>

#include <gtest/gtest.h>

namespace {
// A double, so products such as 20000 * 1024 * MB do not overflow an int.
constexpr double MB = 1024.0 * 1024.0;
}

// --- Disk space bar ------------------------------------------------------------------------

TEST(DiskInfo, SizeTexts)
{
    const struct {
        double bytes;
        char decimal;
        const char* text;
    } cases[] = {
        {512 * MB, '.', "512.00 MB"},
        {1536 * MB, '.', "1.50 GB"},
        {1024 * MB, '.', "1024.00 MB"},  // exactly 1024 MB stays in megabytes
        {123.456 * MB, '.', "123.50 MB"},  // four significant digits first
        {1023.99 * MB, '.', "1024.00 MB"},
        {0, '.', "0.00 MB"},
        {1536 * MB, ',', "1,50 GB"},
        {20000 * 1024 * MB, '.', "2.000E+04 GB"},
    };
    // The value is cut to four significant digits and then given two decimals: 123.456 becomes
    // 123.5 and "123.50". The unit is chosen before rounding, so 1023.99 reads "1024.00 MB" and
    // not "1.00 GB". 20000 GB needs more than four digits and turns to exponent form.
    for (const auto& c : cases) EXPECT_EQ(DiskSizeText(c.bytes, c.decimal), c.text) << c.bytes;
}

TEST(DiskInfo, ReadsTheDiskAndShowsFailureAsAFullBar)
{
    TYOXDiskInfo info(nullptr);
    info.SetBounds(0, 0, 300, 60);
    // The fields are success, free bytes and total bytes.
    TDiskSpace answer{true, 512 * MB, 2048 * MB};
    // The query reads answer by reference, so assigning a new value below changes the next reply.
    // With true it is answered within the call, and the results can be read straight away.
    info.Probe().SetQuery([&](const std::string&) { return answer; }, true);

    info.SetDiskLitter("/data");
    EXPECT_EQ(info.DiskLitter(), "/data");
    // (2048 - 512) / 2048 = 0.75.
    EXPECT_DOUBLE_EQ(info.UsedFraction(), 0.75);
    EXPECT_EQ(info.FreeText(), "512.00 MB");
    EXPECT_EQ(info.UsedText(), "1.50 GB");
    info.setRemainingSpace(1024 * MB);
    EXPECT_DOUBLE_EQ(info.RemainingFraction(), 0.5);  // runs past the free part's start

    info.SetDiskLitter("");  // ignored
    EXPECT_EQ(info.DiskLitter(), "/data");

    answer = TDiskSpace{true, -5, 1};  // a tiny disk divides by 1, negative free counts as 0
    info.fillDiskInfo("/tiny");
    EXPECT_DOUBLE_EQ(info.UsedFraction(), 1.0);
    EXPECT_EQ(info.FreeText(), "0.00 MB");

    // A default answer counts as a failed query. Its texts have one decimal, "0.0 MB", which tells
    // them from the "0.00 MB" of a disk that is really full.
    answer = TDiskSpace{};
    info.fillDiskInfo("/gone");
    EXPECT_DOUBLE_EQ(info.UsedFraction(), 1.0);
    EXPECT_EQ(info.UsedText(), "0.0 MB");
    EXPECT_EQ(info.FreeText(), "0.0 MB");
    EXPECT_EQ(info.PollTimer()->Interval(), 3000);
    // Polling goes on after a failure, so a disk that comes back can be noticed.
    EXPECT_TRUE(info.PollTimer()->Enabled());
}

TEST(DiskInfo, LegendColumns)
{
    TYOXDiskInfo info(nullptr);
    info.SetBounds(0, 0, 300, 60);
    EXPECT_EQ(info.LegendX(0), 10);
    // Two columns of 150 pixels start at 10 and 160, and the second one has index 2. Index 1
    // belongs to the remaining space, which makes three columns of 100 once it is enabled.
    EXPECT_EQ(info.LegendX(2), 160);  // two columns of half the width
    EXPECT_EQ(info.LegendY(), 43);
    info.SetEnableRemaining(true);
    EXPECT_EQ(info.LegendX(1), 110);
    EXPECT_EQ(info.LegendX(2), 210);
}

TEST(DiskInfo, UnskinnedBarColours)
{
    TYOXDiskInfo info(nullptr);
    info.SetBounds(0, 0, 200, 60);
    info.Probe().SetQuery([](const std::string&) { return TDiskSpace{true, 100 * MB, 400 * MB}; }, true);
    info.fillDiskInfo("/data");
    info.SetEnableRemaining(true);
    info.setRemainingSpace(100 * MB);
    const QImage image = Picture(info);
    // Used space is 300 of 400 MB, so it fills 150 of the 200 pixels. The remaining 100 MB fill
    // the other 50 and cover the free part completely, which shows again when they are switched
    // off.
    EXPECT_TRUE(Near(image.pixel(50, 10), RGB(166, 202, 240)));   // used: 0 .. 150
    EXPECT_TRUE(Near(image.pixel(175, 10), RGB(128, 0, 0)));     // remaining: 150 .. 200
    info.SetEnableRemaining(false);
    EXPECT_TRUE(Near(Picture(info).pixel(175, 10), RGB(192, 220, 192)));  // free
}

// A slow mount must not hold the window: the question runs elsewhere, one at a time.
TEST(DiskInfo, PollNeverBlocksTheInterfaceThread)
{
    // Shared with the questions: one asked late (the poll timer) may run after the test.
    struct Gate {
        std::mutex m;
        std::condition_variable cv;
        bool release = false;
    };
    // The query holds its own share of the gate, so the mutex and the condition outlive this
    // function if a question is still waiting.
    auto gate = std::make_shared<Gate>();
    std::mutex& m = gate->m;
    std::condition_variable& cv = gate->cv;
    bool& release = gate->release;
    TYOXDiskInfo info(nullptr);
    info.Probe().SetQuery(
        [gate](const std::string&) {
            std::unique_lock<std::mutex> lock(gate->m);
            // The condition is checked before sleeping and after each wake-up, so a release that
            // came earlier and a spurious wake-up are both handled.
            gate->cv.wait(lock, [&] { return gate->release; });
            return TDiskSpace{true, 256 * MB, 1024 * MB};
        },
        false);
    // One question may be out at a time, so the request for /slow would be skipped if the
    // constructor's were still running.
    ASSERT_TRUE(WaitFor([&] { return !info.Probe().Busy(); }));  // the constructor's question
    info.fillDiskInfo("/slow");
    EXPECT_TRUE(info.Probe().Busy());
    EXPECT_FALSE(info.Probe().Ask("/slow"));  // a second poll is skipped while one is out
    EXPECT_NE(info.FreeText(), "256.00 MB");
    {
        std::lock_guard<std::mutex> lock(m);
        // Set under the lock, so the change cannot slip in between the query's check and its
        // sleep. The lock ends before the notification, so the woken thread need not wait for it.
        release = true;
    }
    cv.notify_all();
    // The answer comes from another thread and reaches the control some time later, so the text is
    // polled for.
    EXPECT_TRUE(WaitFor([&] { return info.FreeText() == "256.00 MB"; }));
    EXPECT_DOUBLE_EQ(info.UsedFraction(), 0.75);
}

// --- Disk usage view -----------------------------------------------------------------------

TEST(DiskInfoView, ValueIsClampedAndUnchangedValuesRebuildNothing)
{
    TYOXDiskInfoView view(nullptr);
    view.SetValue(-5);
    EXPECT_EQ(view.Value(), 0);
    view.SetValue(250);
    EXPECT_EQ(view.Value(), 100);
    const int builds = view.RebuildCount();
    // 250 was stored as 100, so this is the same value and the picture is kept.
    view.SetValue(100);
    EXPECT_EQ(view.RebuildCount(), builds);
}

TEST(DiskInfoView, PlainBarTruncatesTheValue)
{
    TYOXDiskInfoView view(nullptr);
    view.SetBounds(0, 0, 100, 20);
    view.SetValue(33.9);  // 33 % green
    const QImage& image = view.ViewBitmap()->Image();
    // At a width of 100 the green part ends at 33, with 16 inside it and 60 beyond.
    EXPECT_TRUE(Near(image.pixel(16, 10), RGB(0, 128, 0), 0));
    EXPECT_TRUE(Near(image.pixel(60, 10), RGB(255, 0, 0), 0));
}

TEST(DiskInfoView, SkinnedPieSweepsClockwiseFromTheLeft)
{
    DefaultSkin s;
    TYOXDiskInfoView view(nullptr);
    view.SetBounds(0, 0, 40, 40);
    view.SetSkinData(&s.skin);
    auto* skin = s.skin.FindCtrl<TYOXDiskInfoViewSkinData>("YOXDiskInfoView");
    // The pointer is used right below, so the test has to stop here if the skin lacks this entry.
    ASSERT_NE(skin, nullptr);
    const QImage& picture = s.skin.Picture(skin->PictureIndex)->Image();
    // Both helpers take a point of the view and find the same point in the skin's used or free
    // picture, so pixels can be compared without scaling.
    const auto used = [&](int x, int y) { return picture.pixel(skin->UsedRect.Left + x, skin->UsedRect.Top + y); };
    const auto free = [&](int x, int y) { return picture.pixel(skin->FreeRect.Left + x, skin->FreeRect.Top + y); };

    // Half a turn clockwise from the left covers the upper half: the point just above the start
    // and the top are used, the bottom is still free.
    view.SetValue(50);
    const QImage half = view.ViewBitmap()->Image();
    EXPECT_EQ(half.pixel(20, 6), used(20, 6));    // top
    EXPECT_EQ(half.pixel(6, 16), used(6, 16));    // left, above the middle
    EXPECT_EQ(half.pixel(20, 34), free(20, 34));  // bottom
    view.SetValue(100);
    EXPECT_EQ(view.ViewBitmap()->Image().pixel(20, 34), used(20, 34));
    EXPECT_EQ(view.ViewBitmap()->Image().pixel(1, 1), free(1, 1));  // outside the ellipse
}

// --- Boundless slider ----------------------------------------------------------------------

TEST(BoundlessSlider, SettersKeepTheirRanges)
{
    TYOXBoundlessSlider slider(nullptr);
    slider.SetBounds(0, 0, 100, 24);
    EXPECT_EQ(slider.Interval(), 2);
    // Values out of range are ignored rather than clamped; at this width of 100, 49 is accepted
    // and 50 is not.
    for (int bad : {0, 50, 70}) slider.SetInterval(bad);
    EXPECT_EQ(slider.Interval(), 2);
    slider.SetInterval(49);
    EXPECT_EQ(slider.Interval(), 49);

    slider.SetPosition(40);  // not in progress mode
    EXPECT_EQ(slider.Position(), 0);
    slider.SetProgress(true);
    slider.SetPosition(40);
    EXPECT_EQ(slider.Position(), 40);
    // Above Max the position is refused and 40 stays, unlike the disk view, which clamps its
    // value.
    slider.SetPosition(101);
    EXPECT_EQ(slider.Position(), 40);
    slider.SetMax(30);  // lowers the position
    EXPECT_EQ(slider.Position(), 30);
    slider.SetMin(30);  // ignored: Min stays below Max
    EXPECT_EQ(slider.Min(), 0);
    slider.SetProgress(false);
    EXPECT_EQ(slider.Position(), 0);  // reads 0 whatever the last progress value was
}

TEST(BoundlessSlider, RunAndProgressExcludeEachOther)
{
    TYOXBoundlessSlider slider(nullptr);
    slider.SetBounds(0, 0, 100, 20);
    slider.SetRun(true);
    EXPECT_TRUE(slider.Timer()->Enabled());
    EXPECT_EQ(slider.Timer()->Interval(), 30);
    // Each mode switches the other off, and leaving the marquee has to stop its timer as well.
    slider.SetProgress(true);
    EXPECT_FALSE(slider.Run());
    EXPECT_FALSE(slider.Timer()->Enabled());
    slider.SetRun(true);
    EXPECT_FALSE(slider.Progress());

    slider.Clear();  // stands still, but Run keeps its value
    EXPECT_TRUE(slider.Run());
    EXPECT_FALSE(slider.Timer()->Enabled());
    EXPECT_EQ(slider.RawPosition(), 0);
}

TEST(BoundlessSlider, ThumbsOfTheThumbsStyle)
{
    TYOXBoundlessSlider slider(nullptr);
    slider.SetBounds(0, 0, 100, 24);
    slider.SetSliderStyle(bsThumbs);
    EXPECT_EQ(slider.ThumbLength(), 10);
    EXPECT_EQ(slider.ThumbGap(), 2);
    slider.SetProgress(true);
    slider.SetPosition(45);
    // 45 % of 100 pixels is 45. Thumbs of 10 start every 12 pixels, and the last one, at 36, is
    // cut to the 9 that are left.
    const std::vector<std::pair<int, int>> expected = {{0, 10}, {12, 10}, {24, 10}, {36, 9}};
    EXPECT_EQ(slider.ProgressThumbs(), expected);

    // The marquee wraps to just before the left edge with all its thumbs.
    slider.SetRun(true);
    // Steps of 2 reach the width of 100 after 50 ticks. The next one leaves the position at 2 - 36
    // = -34, three thumbs with their gaps left of the edge.
    for (int i = 0; i < 51; ++i) slider.Timer1Timer();
    EXPECT_EQ(slider.RawPosition(), 2 - 12 * 3);
}

// The bar measures Position from Min, not from 0.
TEST(BoundlessSlider, ProgressIsTheShareBetweenMinAndMax)
{
    const struct {
        int min, max, position, thumbs;
    } cases[] = {
        {50, 150, 100, 5},  // half of 100 pixels: thumbs at 0, 12, 24, 36, 48
        {-100, 100, 100, 9},
        {-100, 100, -100, 0},
    };
    for (const auto& c : cases) {
        TYOXBoundlessSlider slider(nullptr);
        slider.SetBounds(0, 0, 100, 24);
        slider.SetSliderStyle(bsThumbs);
        slider.SetProgress(true);
        slider.SetMax(c.max);
        slider.SetMin(c.min);
        // Set last, because a position outside the current range is refused: -100 needs the new
        // Min, and progress mode has to be on.
        slider.SetPosition(c.position);
        // At Max the bar is 100 pixels long and holds thumbs at 0, 12 and so on up to 96, nine in
        // all. At Min it is empty.
        EXPECT_EQ(static_cast<int>(slider.ProgressThumbs().size()), c.thumbs) << c.min << " " << c.position;
    }
}

TEST(BoundlessSlider, UnskinnedMarqueeWrapsAndLightsTheCaption)
{
    TYOXBoundlessSlider slider(nullptr);
    slider.SetBounds(0, 0, 100, 20);
    slider.SetCaption("Working");
    slider.SetRun(true);
    int brightest = 0;
    for (int i = 0; i < 66; ++i) {  // past 130 pixels the thumb starts again at its length
        slider.Timer1Timer();
        // The caption changes as the thumb passes, so the highest value of the whole run is kept.
        brightest = std::max(brightest, slider.CaptionGrey());
        EXPECT_LE(slider.RawPosition(), 130);
    }
    // 65 ticks of 2 reach 130, which is still allowed. The 66th would give 132 and starts again at
    // 30.
    EXPECT_EQ(slider.RawPosition(), 30);
    EXPECT_GT(brightest, 200);
    slider.Clear();
    EXPECT_EQ(slider.CaptionGrey(), 0);
}

TEST(BoundlessSlider, SkinnedThumbIsCutFromTheSkin)
{
    DefaultSkin s;
    TYOXBoundlessSlider slider(nullptr);
    slider.SetBounds(0, 0, 202, 18);
    slider.SetSkinData(&s.skin);
    ASSERT_NE(slider.ThumbBitmap(), nullptr);
    EXPECT_EQ(slider.ThumbBitmap()->Width(), 30);
    // The margins take 1 pixel on each side, which leaves 200 by 16 of the 202 by 18.
    EXPECT_EQ(slider.ThumbBitmap()->Height(), 16);  // inside the progress area's margins
    slider.SetProgress(true);
    slider.SetPosition(25);
    // In progress mode the thumb is the bar itself: 25 % of 200 pixels is 50.
    EXPECT_EQ(slider.ThumbBitmap()->Width(), 50);

    slider.SetProgress(false);
    slider.SetRun(true);
    for (int i = 0; i < 101; ++i) slider.Timer1Timer();
    // 101 ticks of 2 make 202, and 202 - 200 = 2.
    EXPECT_EQ(slider.RawPosition(), 2);  // wrapped by the width inside the margins
}
