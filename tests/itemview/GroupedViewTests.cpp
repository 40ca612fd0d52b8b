// The grouped view of rows under headers: geometry, painting only what shows, selection of
// occurrences by mouse, and collapsing a group with its header's expand button.
#include "ViewFixture.h"

#include "itemview/grouped/JuvGroupedRowsView.h"
#include "itemview/grouped/JuvStandardGroupHeaderView.h"
#include "itemview/model/JuvSelectedItemsGrouped.h"
#include "itemview/model/JuvStandardGroupedCollection.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

const TShiftState kNone;

struct KeyHost : FakeHost {
    TShiftState KeyShift() const override { return Keys; }
    TShiftState Keys;
};

// Groups of `perGroup` items each, in a 200 x 300 window; headers 30, rows 25.
struct GroupedRig {
    GroupedRig(int groups, int perGroup)
    {
        Collection.BeginUpdate();
        for (int g = 0; g < groups; ++g) {
            JuvStandardGroup* group = Collection.AddGroup("Group " + std::to_string(g));
            for (int i = 0; i < perGroup; ++i) {
                auto* item = new ValueItem(g * perGroup + i);
                Collection.Add(item);
                group->Add(item);
            }
        }
        Collection.EndUpdate();
        Host.Client = {0, 0, 200, 300};
        View.Options.AllowSoftScroll = false;
        Header.SetView(&View);
        Plug(Container, View, ItemView, Collection);
        Selection().SetMultiSelect(true);
    }
    ~GroupedRig()
    {
        Unplug(Container);
    }
    JuvSelectedItemsGrouped& Selection() { return *View.GetSelectedItemsGrouped(); }
    void Click(TMouseButton b, int x, int y)
    {
        Container.MouseMove(kNone, x, y);
        Container.MouseDown(b, kNone, x, y);
        Container.MouseUp(b, kNone, x, y);
    }
    void Key(int key, TShiftState keys = {})
    {
        Host.Keys = keys;
        View.SetFocused(&View);
        bool handled = false;
        View.DispatchKeyDown(key, handled);
        EXPECT_TRUE(handled) << key;
    }
    JuvGroupedItemInfo Focus() { return Selection().GetFocusedItemGrouped(); }

    KeyHost Host;
    JuvContainer Container{&Host};
    JuvStandardGroupedCollection Collection{nullptr};
    JuvGroupedRowsView View{nullptr};
    JuvStandardGroupHeaderView Header{nullptr};
    CountingItemView ItemView;
};

TEST(GroupedView, GeometryOfHeadersAndRows)
{
    GroupedRig rig(3, 2);  // group g spans 80 px: header 30, two rows
    EXPECT_EQ(rig.View.ItemsBound().cy, 240);
    TRect r;
    struct Case { int y; int item; int group; };
    for (const Case c : {Case{10, -1, 0}, Case{30, 0, 0}, Case{79, 1, 0}, Case{80, -1, 1}, Case{135, 1, 1}}) {
        const JuvGroupedItemInfo info = rig.View.GetItemAtGrouped(10, c.y, &r);
        EXPECT_EQ(info.ItemIndex, c.item) << c.y;
        if (c.item >= 0) {
            EXPECT_EQ(info.GroupIndex, c.group) << c.y;
        }
    }
    ASSERT_NE(rig.View.GetGroupAt(10, 85, true, r), nullptr);
    EXPECT_EQ(r.Top, 80);
    EXPECT_EQ(r.Bottom, 110);
    EXPECT_EQ(rig.View.GetGroupAt(10, 115, true, r), nullptr);
    EXPECT_EQ(rig.View.GetItemRectGrouped({1, 2}).Top, 160 + 30 + 25);
}

TEST(GroupedView, PaintDrawsOnlyWhatShowsAtAnySize)
{
    for (int groups : {10, 1000}) {
        GroupedRig rig(groups, 100);
        rig.Container.VerticalScrollBar().SetPosition(rig.View.ItemsBound().cy / 2);
        rig.ItemView.States.clear();
        rig.Container.Paint();
        EXPECT_LE(rig.View.GetDrawnCount(), 14) << groups;
        EXPECT_GE(rig.ItemView.States.size(), 10u) << groups;
    }
}

TEST(GroupedView, ClickSelectsTheOccurrenceAndHeaderClicksKeepTheSelection)
{
    GroupedRig rig(3, 2);
    rig.Click(mbLeft, 10, 140);  // group 1, item 1
    ASSERT_EQ(rig.Selection().GetCountGrouped(), 1);
    EXPECT_EQ(rig.Selection().GetItemIndexGrouped(0), JuvGroupedItemInfo(1, 1));
    EXPECT_EQ(rig.Selection().GetFocusedItemGrouped(), JuvGroupedItemInfo(1, 1));
    // A click on a header's caption neither clears nor changes the selection.
    rig.Click(mbLeft, 20, 90);
    EXPECT_EQ(rig.Selection().GetCountGrouped(), 1);
}

TEST(GroupedView, ExpandButtonCollapsesTheGroupAndItsRowsLeaveThePaint)
{
    GroupedRig rig(3, 2);
    JuvGroup* first = rig.Collection.GetGroups()->GetItem(0);
    const int before = rig.View.GetRelayoutCount();
    // The button is 20 x 20, 5 px from the right edge, centred in the 30 px header.
    rig.Click(mbLeft, 200 - 5 - 10, 15);
    EXPECT_FALSE(first->GetExpanded());
    EXPECT_GT(rig.View.GetRelayoutCount(), before);
    EXPECT_EQ(rig.View.ItemsBound().cy, 240 - 50);
    TRect r;
    EXPECT_EQ(rig.View.GetItemAtGrouped(10, 65, &r), JuvGroupedItemInfo(0, 1));  // the next group's rows moved up under its header at 30

    rig.ItemView.States.clear();
    rig.Container.Paint();
    EXPECT_EQ(rig.ItemView.States.size(), 4u);  // the rows of groups 1 and 2 only
    rig.Click(mbLeft, 200 - 5 - 10, 15);
    EXPECT_TRUE(first->GetExpanded());
}

TEST(GroupedView, FirstClickAfterCollapsingSelects)
{
    GroupedRig rig(3, 2);
    rig.Click(mbLeft, 200 - 5 - 10, 15);  // collapse group 0: group 1's header at 30, its rows at 60 and 85
    ASSERT_FALSE(rig.Collection.GetGroups()->GetItem(0)->GetExpanded());
    // The press comes without a move first, as from a window that tracks no hover.
    rig.Container.MouseDown(mbLeft, kNone, 10, 70);
    rig.Container.MouseUp(mbLeft, kNone, 10, 70);
    ASSERT_EQ(rig.Selection().GetCountGrouped(), 1);
    EXPECT_EQ(rig.Selection().GetItemIndexGrouped(0), JuvGroupedItemInfo(0, 1));
}

TEST(GroupedView, KeysMoveTheFocusOverShownRowsAcrossGroups)
{
    GroupedRig rig(4, 3);  // 300 px: a page is 300 / 25 - 1 = 11 rows
    rig.Collection.GetGroups()->GetItem(1)->SetExpanded(false);
    using V = JuvGroupedRowsView;
    struct Step { int key; JuvGroupedItemInfo focus; };
    const Step steps[] = {
        {V::kDown, {0, 0}},      // no focus yet: the first row
        {V::kDown, {1, 0}},
        {V::kEnd, {2, 3}},
        {V::kUp, {1, 3}},
        {V::kHome, {0, 0}},
        {V::kPageDown, {2, 3}},  // 11 rows on, past the collapsed group, stops at the last row
        {V::kPageUp, {0, 0}},
        {V::kUp, {0, 0}},
    };
    for (const Step& s : steps) {
        rig.Key(s.key);
        EXPECT_EQ(rig.Focus(), s.focus) << s.key;
        EXPECT_EQ(rig.Selection().GetCountGrouped(), 1);
        EXPECT_TRUE(rig.Selection().IsSelected(s.focus));
    }
    rig.Key(V::kDown, {ssShift});
    rig.Key(V::kDown, {ssShift});
    rig.Key(V::kDown, {ssShift});  // into group 2: group 1 is collapsed
    EXPECT_EQ(rig.Focus(), JuvGroupedItemInfo(0, 2));
    EXPECT_EQ(rig.Selection().GetCountGrouped(), 4);
    rig.Key(V::kUp, {ssShift});
    EXPECT_EQ(rig.Selection().GetCountGrouped(), 3);
    EXPECT_FALSE(rig.Selection().IsSelected(JuvGroupedItemInfo(0, 2)));
    rig.Key(V::kDown, {ssCtrl});  // the focus alone moves
    EXPECT_EQ(rig.Selection().GetCountGrouped(), 3);
    rig.Key(V::kKeyA, {ssCtrl});
    EXPECT_EQ(rig.Selection().GetCountGrouped(), 12);
}

TEST(GroupedView, FocusMovesKeepItInSightAndTheWheelStepsWholeRows)
{
    GroupedRig rig(100, 10);
    JuvScrollBarModel& bar = rig.Container.VerticalScrollBar();
    ASSERT_TRUE(bar.Visible);
    rig.Key(JuvGroupedRowsView::kEnd);
    const TRect r = rig.View.GetItemRectGrouped(rig.Focus());
    EXPECT_GE(r.Top, 0);
    EXPECT_LE(r.Bottom, 300);
    rig.Key(JuvGroupedRowsView::kHome);
    EXPECT_EQ(bar.Position(), 0);
    // One notch: three steps, each to the next row start or header top.
    rig.Container.MouseWheel(-120);
    EXPECT_EQ(bar.Position(), 30 + 25 + 25);
    rig.Container.MouseWheel(-120);
    EXPECT_EQ(bar.Position(), 30 + 25 * 5);
    rig.Container.MouseWheel(120);
    EXPECT_EQ(bar.Position(), 30 + 25 * 2);
    for (int p : {0, 29, 30, 31, 279, 280, 300}) {
        EXPECT_GE(rig.View.GetScrollIncrementSizeY(true, p), 1) << p;
        EXPECT_LE(rig.View.GetScrollIncrementSizeY(true, p), 30) << p;
        EXPECT_LE(rig.View.GetScrollIncrementSizeY(false, p + 1), -1) << p;
    }
}

TEST(GroupedView, NextAndPreviousGroupsSkipHiddenCollapsedAndEmptyOnes)
{
    GroupedRig rig(5, 1);
    JuvGroups* g = rig.Collection.GetGroups();
    g->GetItem(1)->SetVisible(false);
    g->GetItem(2)->SetExpanded(false);
    static_cast<JuvStandardGroup*>(g->GetItem(3))->Clear();
    EXPECT_EQ(rig.View.FindNextGroupIndex(0), 4);
    EXPECT_EQ(rig.View.FindPrevGroupIndex(4), 0);
    EXPECT_EQ(rig.View.FindNextGroupIndex(4), -1);
}

TEST(GroupedView, HeaderLinkFollowsBothSides)
{
    GroupedRig rig(1, 1);
    JuvGroupedRowsView other(nullptr);
    rig.Header.SetView(&other);
    EXPECT_EQ(rig.View.GetGroupHeaderView(), nullptr);
    EXPECT_EQ(other.GetGroupHeaderView(), &rig.Header);
    rig.View.SetGroupHeaderView(&rig.Header);
    EXPECT_EQ(other.GetGroupHeaderView(), nullptr);
    EXPECT_EQ(rig.Header.GetView(), &rig.View);
}

} // namespace

// Header captions need fonts, so these tests run with an application on the offscreen platform.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
