// The main window's fixed rules: format sets, target groups, tab pictures, status texts,
// selection and keys; and the preparation threads' limit of three at once.
#include "app/window/DocumentPrepare.h"
#include "app/window/MainWindowRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using namespace MainWindowRules;

namespace {
// Checks the window's pure rule functions against tables of inputs and expected answers, then runs
// the gate that limits preparation with real threads. Members and Span work as a pair: one reads a
// format set back as an ascending list of codes, the other writes the expected list, so a failed
// comparison prints both. The rule tests share no state. The gate tests rely on each successful
// Enter being matched by one Leave.
std::vector<int> Members(const TFormatSet& set)
{
    std::vector<int> codes;
    // The scan starts below zero and ends past 1030, the highest code a set can hold, so a stray
    // member at either end would show up.
    for (int code = -5; code <= 1040; ++code)
        if (set.Contains(code)) codes.push_back(code);
    return codes;
}
// Both ends are included: Span(65, 74, {1026}) gives eleven codes. The extra codes must be
// ascending and above the last of the range, because Members returns its codes in that order and
// the vectors are compared element by element.
std::vector<int> Span(int from, int to, std::vector<int> extra)
{
    std::vector<int> codes;
    for (int c = from; c <= to; ++c) codes.push_back(c);
    codes.insert(codes.end(), extra.begin(), extra.end());
    return codes;
}
}  // namespace

TEST(MainWindowRules, FormatSetsHoldTheirSourcesAndNothingOutOfRange)
{
    struct Row {
        const TFormatSet& set;
        std::vector<int> members;
    };
    // ExtractableFormats is written out because its codes are no unbroken run. It lacks 69, 129,
    // 130 and 1026, which OpenableFormats has.
    const Row rows[] = {
        {DocTargetInputs, Span(65, 74, {1026})},
        {DocxHtmlTargetInputs, Span(65, 74, {513, 1026})},
        {ImageTargetInputs, Span(65, 74, {129, 130, 131, 513, 515, 516, 1026})},  // a TIFF's pages are pictures
        {PdfTargetInputs, Span(65, 74, {129, 130, 131, 513, 515, 516, 1026})},
        {TxtTargetInputs, Span(65, 74, {})},
        {EbookTargetInputs, Span(65, 74, {129, 130, 131, 513, 1026})},
        {OpenableFormats, Span(65, 74, {129, 130, 131, 513, 515, 516, 1026})},
        {ExtractableFormats, {65, 66, 67, 68, 70, 71, 72, 73, 74, 131, 513, 515, 516}},
    };
    for (const Row& row : rows) EXPECT_EQ(Members(row.set), row.members);
    TFormatSet all;
    // Codes outside the set's range must be ignored, neither stored nor folded onto another place.
    // After including -3 to 1040, 1030 is in while -1 and 1031 are not.
    for (int code = -3; code <= 1040; ++code) all.Include(code);
    EXPECT_FALSE(all.Contains(-1));
    EXPECT_FALSE(all.Contains(1031));
    EXPECT_TRUE(all.Contains(1030));
}

TEST(MainWindowRules, TargetsAcceptTheirSetsAndHaveSettingsAsListed)
{
    EXPECT_EQ(AcceptedInputsFor(513), PdfTargetInputs);
    EXPECT_EQ(AcceptedInputsFor(518), DocxHtmlTargetInputs);
    EXPECT_EQ(AcceptedInputsFor(67), DocTargetInputs);
    EXPECT_EQ(AcceptedInputsFor(1029), ImageTargetInputs);
    EXPECT_EQ(AcceptedInputsFor(73), EbookTargetInputs);
    // An unknown target accepts no input at all rather than falling back to some other target's
    // set.
    EXPECT_TRUE(AcceptedInputsFor(999).Empty());
    // For 65 the second argument decides: 0 means no settings, 1 means settings. The targets in
    // the loops below keep their answer whatever that argument suggests: the first list has
    // settings even at 0, the second has none even at 3.
    EXPECT_FALSE(TargetHasSettings(65, 0));
    EXPECT_TRUE(TargetHasSettings(65, 1));
    for (int target : {69, 72, 73, 74, 513, 518, 1025, 1026, 1028, 1029}) EXPECT_TRUE(TargetHasSettings(target, 0)) << target;
    for (int target : {66, 67, 68, 70, 71}) EXPECT_FALSE(TargetHasSettings(target, 3)) << target;
}

TEST(MainWindowRules, GroupsListTheirFileTypesAndPickTheRememberedOne)
{
    // This has to stop the test on failure, since the next line indexes the fourth element.
    ASSERT_EQ(GroupFileTypes(1024).size(), 4u);
    EXPECT_EQ(GroupFileTypes(1024)[3].code, 1029);
    EXPECT_EQ(GroupFileTypes(70)[1].text, "Rich HTML");
    EXPECT_TRUE(GroupFileTypes(12).empty());
    struct Row {
        int group, sub, html, image, ebook, expected;
    };
    // The result is an index into the group's file types. Group 70 with 518 remembered gives 1,
    // the "Rich HTML" entry checked above; with nothing remembered it gives 0. Group 12 has no
    // types, so there is no index and the answer is -1.
    const Row rows[] = {
        {70, 0, 518, 0, 0, 1},   {70, 0, 71, 0, 0, 2},    {70, 0, 0, 0, 0, 0},       {1024, 1028, 0, 1026, 0, 2},
        {1024, 0, 0, 1029, 0, 3}, {1024, 0, 0, 513, 0, 0}, {2304, 0, 0, 0, 74, 2},    {513, 0, 0, 0, 0, 0},
        {12, 0, 0, 0, 0, -1},
    };
    for (const Row& r : rows) EXPECT_EQ(GroupSelection(r.group, r.sub, r.html, r.image, r.ebook), r.expected) << r.group;
}

TEST(MainWindowRules, TabPicturesByFormat)
{
    // Each code of OpenableFormats has a row here. 1025 is a target that cannot be opened, so it
    // has no picture and gives -1.
    const std::pair<int, int> table[] = {{65, 2},  {66, 1},   {67, 3},   {68, 4},   {69, 6},   {70, 5},
                                         {71, 22}, {72, 12},  {73, 23},  {74, 21},  {129, 8},  {130, 7},
                                         {131, 10}, {513, 0}, {515, 11}, {516, 20}, {1026, 9}, {1025, -1}};
    for (const auto& [format, image] : table) EXPECT_EQ(TabImageIndex(format), image) << format;
}

TEST(MainWindowRules, StatusTexts)
{
    // The files still processing are derived: 3 in the job, less 1 finished and 1 failed, leaves
    // 1.
    EXPECT_EQ(ConvertingStatus("Convertion is processed: %1 files processing, %2 files finished, %3 files with errors",
                               {3, 1, 1}),
              "Convertion is processed: 1 files processing, 1 files finished, 1 files with errors");
    // The number of available files is %2 in the idle text but %3 in the busy one. IdleStatus must
    // therefore pick the text by the in-progress count and fill it to match.
    const std::string idle = "Note: %1 file(s) opened, %2 file(s) available for convetion";
    const std::string busy = "Note: %1 file(s) opened, %2 in progress, %3 file(s) available for convetion";
    EXPECT_EQ(IdleStatus(idle, busy, 4, 0, 3), "Note: 4 file(s) opened, 3 file(s) available for convetion");
    EXPECT_EQ(IdleStatus(idle, busy, 4, 2, 1), "Note: 4 file(s) opened, 2 in progress, 1 file(s) available for convetion");
}

// A list longer than is shown ends in a line counting the rest, which is never one: one more
// name takes that line's place.
TEST(MainWindowRules, ListedNamesCountTheRestOnlyWhenMoreThanOneIsLeft)
{
    const std::vector<std::string> names = {"a", "b", "c", "d", "e"};
    const struct {
        // The number of names passed in, not of lines expected: five names give four lines, three
        // names and the count 5 - 3 = 2.
        size_t lines;
        std::string text;
    } cases[] = {{2, "a\nb"}, {3, "a\nb\nc"}, {4, "a\nb\nc\nd"}, {5, "a\nb\nc\n... and 2 more"}};
    for (const auto& c : cases)
        EXPECT_EQ(ListedLines({names.begin(), names.begin() + static_cast<long>(c.lines)}, 3, "... and %1 more"), c.text)
            << c.lines;
}

TEST(MainWindowRules, SelectionWrapsAndFirstSelectsTheFirstTab)
{
    struct Row {
        int selector, current, count, expected;
    };
    // -260 steps back and -259 forward, both wrapping: from 0 of 3 back to 2, from 2 of 3 on to 0.
    // -258 goes to the first tab, and a selector of zero or more is itself the index. -1 means no
    // change: no tabs, a single tab, already on the first, or an unknown selector.
    const Row rows[] = {
        {-260, 0, 3, 2}, {-260, 2, 3, 1}, {-259, 2, 3, 0}, {-259, 0, 3, 1}, {-259, 0, 1, -1},
        {-260, 0, 0, -1}, {-258, 2, 3, 0}, {-258, 0, 3, -1}, {-300, 1, 3, -1}, {1, 0, 3, 1},
    };
    for (const Row& r : rows) EXPECT_EQ(SelectionTarget(r.selector, r.current, r.count), r.expected) << r.selector << "/" << r.current;
}

TEST(MainWindowRules, KeysRouteToTheirActions)
{
    struct Row {
        KeyChord chord;
        const char* action;
    };
    // The first flag outranks the third: F1 with both gives actAbout, as with the first alone,
    // while the third alone gives "welcome".
    const Row rows[] = {
        {{0, true, false, false}, "actZoomToPage"}, {{1, true, false, false}, "actZoomToWidth"},
        {{kKeyTab, true, true, false}, "actPrevFile"}, {{kKeyTab, true, false, false}, "actNextFile"},
        {{KeyF(1), true, false, false}, "actAbout"},  {{KeyF(1), false, false, false}, "actHelp"},
        {{KeyF(12), false, false, true}, "actChangeLanguage"}, {{KeyF(1), false, false, true}, "welcome"},
        {{KeyF(1), true, false, true}, "actAbout"},   {{0, false, false, false}, ""},
        {{kKeyTab, false, false, false}, ""},         {{KeyF(5), false, false, true}, ""},
    };
    for (const Row& r : rows) EXPECT_EQ(KeyAction(r.chord), r.action) << r.chord.key;
}

TEST(PrepareGate, AtMostThreeAtOnceAndTheOthersFollow)
{
    TPrepareGate gate(TDocumentPrepare::kConcurrent);
    std::atomic<int> inside{0}, peak{0}, done{0};
    std::atomic<bool> release{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 5; ++i)
        threads.emplace_back([&] {
            // The callback tells Enter whether to give up waiting; false means the worker waits
            // for as long as it takes.
            if (!gate.Enter([] { return false; })) return;
            const int now = ++inside;
            int seen = peak.load();
            // Raises the peak without losing a higher value from another worker. A failed exchange
            // reloads seen, so if this worker has 2 and another has just stored 3, the loop ends
            // and 3 stays.
            while (now > seen && !peak.compare_exchange_weak(seen, now)) {}
            while (!release) std::this_thread::yield();
            // The worker uncounts itself before it gives its place back. In the other order the
            // next worker could enter and count first, and the peak would read 4 although the gate
            // let in only three.
            --inside;
            gate.Leave();
            ++done;
        });
    // The gate's count rises inside Enter, before a worker has counted itself: wait for the
    // workers' own count, or the peak could be read before the third one is in.
    while (inside < 3) std::this_thread::yield();
    release = true;
    for (auto& t : threads) t.join();
    // Exactly three, not just at most three: the wait above proves that three were inside together
    // before any was released.
    EXPECT_EQ(peak.load(), 3);
    EXPECT_EQ(done.load(), 5);
    EXPECT_EQ(gate.Busy(), 0);
}

TEST(PrepareGate, ACancelledWaiterTakesNoPlace)
{
    TPrepareGate gate(1);
    ASSERT_TRUE(gate.Enter([] { return false; }));
    // The only place is taken and no Leave is coming, so nothing but the callback can end this
    // call. A refused Enter owes no Leave, and Busy stays at 1.
    EXPECT_FALSE(gate.Enter([] { return true; }));
    EXPECT_EQ(gate.Busy(), 1);
    gate.Leave();
}
