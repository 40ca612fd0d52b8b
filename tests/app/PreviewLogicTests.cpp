// The preview's arithmetic and texts: zoom steps, the saved zoom, keypad page typing,
// auto-scroll steps, the scroll bars and the state codes and texts.
#include "app/frames/PreviewNavigation.h"
#include "app/frames/PreviewStates.h"
#include "app/model/AppMessages.h"

#include <gtest/gtest.h>

using namespace preview;

TEST(PreviewZoom, StepsOverThePercentPresets)
{
    struct Case {
        double zoom;
        int in, out;
    } cases[] = {
        {1.0, 150, 75}, {2.0, 0, 150}, {0.5, 75, 0}, {0.83, 100, 75}, {0.3, 50, 0}, {2.5, 0, 200},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZoomStepPreset(pcZoomIn, c.zoom), c.in) << c.zoom;
        EXPECT_EQ(ZoomStepPreset(pcZoomOut, c.zoom), c.out) << c.zoom;
    }
}

TEST(PreviewZoom, PresetIndexAndSavedSetting)
{
    EXPECT_EQ(ZoomPresetIndex(-248, 0.83), 1);
    EXPECT_EQ(ZoomPresetIndex(150, 1.5), 5);
    EXPECT_EQ(ZoomPresetIndex(0, 0.75), 3);   // matched by the zoom
    EXPECT_EQ(ZoomPresetIndex(0, 0.83), 0);   // nothing matches: the first item

    struct Case {
        int preset;
        int mode;
        double zoom;
    } cases[] = {{-249, 0, 0.6}, {-248, 1, 0.6}, {150, 3, 1.5}, {1, 3, 0.01}, {0, 1, 1.25}, {-5, 1, 1.25}};
    for (const Case& c : cases) {
        const ViewSetting s = SavedZoomSetting(c.preset, 0.6, 1.25);
        EXPECT_EQ(s.mode, c.mode) << c.preset;
        EXPECT_DOUBLE_EQ(s.zoom, c.zoom) << c.preset;
    }
}

TEST(PreviewKeypad, TypedPageWaitsOnlyWhileAFurtherDigitCouldNameAPage)
{
    using T = TypedPage::Timer;
    struct Case {
        std::vector<int> digits;
        int pages;
        std::vector<T> timers;
        int page;
    } cases[] = {
        {{1}, 12, {T::Wait}, 1},           // 10..12 are still possible: wait two seconds
        {{1, 2}, 12, {T::Wait, T::Due}, 12},
        {{5}, 12, {T::Due}, 5},
        {{1, 3}, 12, {T::Wait, T::Due}, 1},  // 13 is too far: the typed 1 stays
        {{9}, 5, {T::Due}, 0},              // above the page count: nothing typed
        {{1, 2, 5}, 500, {T::Wait, T::Wait, T::Due}, 125},
    };
    for (const Case& c : cases) {
        TypedPage typed;
        std::vector<T> timers;
        for (int d : c.digits) timers.push_back(typed.Type(d, c.pages));
        EXPECT_EQ(timers, c.timers) << c.digits.size() << " digits, " << c.pages;
        EXPECT_EQ(typed.Take(), c.page);
        EXPECT_TRUE(typed.Empty());
    }
}

TEST(PreviewAutoScroll, StepsIndexesAndAGuardedStep)
{
    const int expected[][2] = {{1, 100}, {1, 50}, {1, 25}, {2, 25}, {3, 20}, {4, 20}, {5, 15}, {8, 15}, {10, 15}};
    for (int i = 0; i < kAutoScrollStepCount; ++i) {
        EXPECT_EQ(kAutoScrollSteps[i].pixels, expected[i][0]);
        EXPECT_EQ(kAutoScrollSteps[i].interval, expected[i][1]);
    }
    EXPECT_EQ(AutoScrollIndex(-236, 3), 4);
    EXPECT_EQ(AutoScrollIndex(-236, 8), -1);  // fastest already: keeps the step
    EXPECT_EQ(AutoScrollIndex(-235, 0), 0);   // slowest already
    EXPECT_EQ(AutoScrollIndex(-235, 5), 4);
    EXPECT_EQ(AutoScrollIndex(7, 0), 7);
    EXPECT_EQ(AutoScrollIndex(9, 0), -1);
    EXPECT_DOUBLE_EQ(AutoScrollStep(10, 4000), 0.0025);
    EXPECT_EQ(AutoScrollStep(10, 0), 0.0);  // no range yet: no division by zero
    EXPECT_EQ(AutoScrollStep(10, -20), 0.0);
}

TEST(PreviewScrollBars, ExtentsInThousandsOfPixels)
{
    const BarSetting bar = ScrollBarSetting(12.3456, 600, 0.5);
    EXPECT_EQ(bar.maximum, 12345);
    EXPECT_EQ(bar.pageSize, 600);
    EXPECT_EQ(bar.range, 11745);
    EXPECT_EQ(bar.position, 5872);
    EXPECT_EQ(PageStep(600), 570);
    EXPECT_EQ(PageStep(333), 317);  // 5 % is truncated
    EXPECT_TRUE(ExtentExceeds(0.601, 600));
    EXPECT_FALSE(ExtentExceeds(0.6, 600));
}

TEST(PreviewStates, TextsOfProgressAndErrors)
{
    EXPECT_EQ(ProgressText(DefaultStateText("sDocState4"), 560000, 990000),
              "<b>Document is conveting. Please wait...</b>\nSummary process: 56 %\nCurrent document: 99 %");
    EXPECT_EQ(FailedConversionText(DefaultStateText("errDocState3"), "Hide"),
              "<b>The document could not be converted</b>\nHide");
    EXPECT_EQ(OpenErrorKey(static_cast<int32_t>(0x80040303u)), "errDocState1");
    EXPECT_EQ(OpenErrorKey(static_cast<int32_t>(0x80040305u)), "errDocState2");
    EXPECT_EQ(OpenErrorKey(-1), "sDocState6");
    // Every text of the display has English, so the overlay is never blank.
    for (int i = 0; i < kStateTextKeyCount; ++i) EXPECT_FALSE(DefaultStateText(kStateTextKeys[i]).empty()) << kStateTextKeys[i];
}

TEST(PreviewStates, CodesFromStatesAndMessages)
{
    EXPECT_EQ(StateForDocument({dsConvertFailed, dsOutputStarted}), stError);
    EXPECT_EQ(StateForDocument({dsOutputStarted, dsQueued}), stConverting);
    EXPECT_EQ(StateForDocument({dsQueued, dsPrinting}), stPrepareConverting);
    EXPECT_EQ(StateForDocument({dsPrinting}), stPrinting);
    EXPECT_EQ(StateForDocument({dsReady}), stHidden);

    EXPECT_EQ(StateAfterOpen({dsPrepareError}, 10), stError);
    EXPECT_EQ(StateAfterOpen({dsPreparing}, 1), stOpening);
    EXPECT_EQ(StateAfterOpen({dsPreparing}, 2), stPleaseWait);
    EXPECT_EQ(StateAfterOpen({dsReady}, 0), stUnchanged);
    EXPECT_EQ(StateAfterOpen({dsOutputStarted}, 3), stConverting);

    EXPECT_EQ(StateForMessage(dskPrinting, 1, {}), stPrinting);
    EXPECT_EQ(StateForMessage(dskPrinting, 0, {}), stHidden);
    EXPECT_EQ(StateForMessage(dskOutputStarted, 1, {}), stConverting);
    EXPECT_EQ(StateForMessage(dskQueued, 1, {}), stPrepareConverting);
    EXPECT_EQ(StateForMessage(dskConvertFailed, 1, {}), stError);
    EXPECT_EQ(StateForMessage(dskJobEnded, 0, {dsQueued}), stPrepareConverting);
    EXPECT_EQ(StateForMessage(dskPreparing, 1, {dsQueued}), stUnchanged);
}
