// Parameter encodings of the application's messages.
#include "app/model/AppMessages.h"

#include <gtest/gtest.h>

namespace {

TEST(AppMessagesTest, DocumentStateParametersPackKindAndSignedValue) {
    struct Case {
        WORD kind;
        SHORT value;
        LPARAM lParam;
    } cases[] = {
        {dskJobEnded, 0, 0},          {dskPreparing, 1, 0x20001},  {dskPreparing, 0, 0x20000},
        {dskConvertFailed, 1, 0x40001}, {dskAdded, pcAddedLowWord, 0x7FF00}, {dskPrinting, 1, 0x80001},
        {dskPrinting, 0, 0x80000},    {dskOutputStarted, 1, 0xA0001}, {dskQueued, 1, 0xB0001},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MakeDocStateParam(c.kind, c.value), c.lParam) << c.kind;
        EXPECT_EQ(DocStateKind(c.lParam), c.kind);
        EXPECT_EQ(DocStateValue(c.lParam), c.value);
    }
}

TEST(AppMessagesTest, ProgressShowsWholePercentages) {
    struct Case {
        int32_t millionths;
        int percent;
    } cases[] = {{0, 0}, {9999, 0}, {10000, 1}, {505000, 50}, {999999, 99}, {1000000, 100}};
    for (const auto& c : cases) EXPECT_EQ(ProgressPercent(c.millionths), c.percent) << c.millionths;
}

}  // namespace
