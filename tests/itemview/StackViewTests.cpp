/*
 * Drives a stack view through its container with a fake host and checks where rows lie, how it
 * scrolls, and how keys, mouse and column header act on it. Two rigs connect host, container,
 * view, item view and collection: one over a flat list, one over three groups of three. Item
 * values equal positions there, so a painted row can be matched with the index a hit test returns.
 * With the default sizes a row is 20 high with a gap of 5, giving the pitch of 25 on which most
 * expected numbers rest. Input goes either straight to the view or, for band selection, through
 * the container.
 */
#include "SkinFixture.h"
#include "ViewFixture.h"
#include "itemview/model/JuvRecordCollection.h"
#include "itemview/model/JuvStandardGroupedCollection.h"
#include "itemview/stack/JuvColumns.h"
#include "itemview/stack/JuvStackView.h"

#include <gtest/gtest.h>

namespace {

// Remembers where each row was painted.
class RectItemView : public JuvItemView {
public:
    RectItemView() : JuvItemView(nullptr) {}
    // The cast holds only for collections of ValueItem; the record test below therefore brings an
    // item view of its own.
    void DrawItem(JuvItem* item, JuvDrawDescriptor* desc, JuvStateFlags) override
    {
        Painted.emplace_back(static_cast<ValueItem*>(item)->Value, desc->GetDrawRect());
    }
    // Entries add up over paints, and nothing here clears them.
    std::vector<std::pair<int, TRect>> Painted;
};

// A key dispatch carries no modifiers; the view asks its host for them, so a test sets Keys before
// sending a key.
struct KeyHost : FakeHost {
    TShiftState KeyShift() const override { return Keys; }
    TShiftState Keys;
};

// A stack view over n items in a window of the given size.
struct StackRig {
    // The window size is set before the parts are plugged together, and the adds are bracketed in
    // one update, which matters with a million items.
    explicit StackRig(int n, TRect client = {0, 0, 200, 100})
    {
        Host.Client = client;
        List.BeginUpdate();
        for (int i = 0; i < n; ++i) List.Add(new ValueItem(i));
        List.EndUpdate();
        Plug(Container, View, ItemView, List);
        // Attached after plugging, so that set-up is not recorded. It captures this, so a rig must
        // not be copied or moved.
        View.OnSelectionChange = [this](JuvView*, JuvEventDescription* d) { Changes.push_back(DescribeChange(d)); };
    }
    ~StackRig()
    {
        // Done in the destructor's body, while view, list and container all still exist.
        Unplug(Container);
    }
    // Gives the view the focus first, then returns whether the view took the key.
    bool Key(int key)
    {
        View.SetFocused(&View);
        bool handled = false;
        View.DispatchKeyDown(key, handled);
        return handled;
    }
    // Press and release at one point, sent to the view directly and not through the container.
    void Click(int x, int y, TShiftState shift = {})
    {
        View.DispatchMouseDown(mbLeft, shift, x, y);
        View.DispatchMouseUp(mbLeft, shift, x, y);
    }
    JuvSelectedItems& Selection() { return *View.GetSelectedItems(); }
    // The match must be at the start of the text, which leaves out "deselect 3", and the trailing
    // space leaves out longer words such as "selectall".
    std::vector<std::string> Selects() const
    {
        std::vector<std::string> out;
        for (const auto& c : Changes)
            if (c.rfind("select ", 0) == 0) out.push_back(c);
        return out;
    }

    // The host comes before the container, which takes its address.
    KeyHost Host;
    JuvContainer Container{&Host};
    ValueList List{nullptr};
    JuvStackView View{nullptr};
    RectItemView ItemView;
    std::vector<std::string> Changes;
};

// The columns belong to keep; the view's column list is handed plain pointers. Widths are set
// before a column joins the list.
void AddColumns(JuvStackView& view, std::initializer_list<int> widths, std::vector<std::unique_ptr<JuvColumn>>& keep)
{
    view.SetUseColumns(true);
    for (int w : widths) {
        keep.push_back(std::make_unique<JuvColumn>());
        keep.back()->SetWidth(w);
        view.GetColumns()->Add(keep.back().get());
    }
}

} // namespace

TEST(StackViewGeometry, RowsAndBoundFollowHeightAndSpacing)
{
    StackRig rig(5);
    // Row 3 starts at 3 x 25 = 75. The bound is 5 x 25 - 5 = 120, as no gap follows the last row.
    EXPECT_EQ(rig.View.GetItemRect(3).Top, 75);
    EXPECT_EQ(rig.View.GetItemRect(3).Height(), 20);
    EXPECT_EQ(rig.View.ItemsBound().cy, 120);
    // A height of zero and a negative spacing are refused, so the pitch stays 20 + 5.
    rig.View.SetItemHeight(0);
    rig.View.SetLineSpacing(-1);
    EXPECT_EQ(rig.View.Pitch(), 25);
}

TEST(StackViewGeometry, ItemWidthWithColumns)
{
    // The columns add up to 250. Sized by columns, a row has just that width; otherwise it takes
    // the larger of window and columns, so 400 gives 400 and 200 gives 250.
    struct Case { int clientWidth; bool byColumns; int width; } cases[] = {
        {400, true, 250}, {400, false, 400}, {200, true, 250}, {200, false, 250}};
    for (const Case& c : cases) {
        StackRig rig(3, {0, 0, c.clientWidth, 100});
        std::vector<std::unique_ptr<JuvColumn>> cols;
        AddColumns(rig.View, {100, 150}, cols);
        rig.View.SetAutoItemWidthByColumns(c.byColumns);
        EXPECT_EQ(rig.View.GetItemWidth(), c.width) << c.clientWidth << " " << c.byColumns;
    }
}

TEST(StackViewGeometry, HitRectanglesEqualPaintedOnes)
{
    StackRig rig(100, {0, 0, 200, 100});
    std::vector<std::unique_ptr<JuvColumn>> cols;
    AddColumns(rig.View, {150, 150}, cols);
    rig.View.SetShowColumnHeader(true);
    // The vertical position comes first. At 37 row 1, spanning 25 to 45, is cut at the top, and
    // the rows begin 40 pixels left of the window.
    rig.View.SetScrollsPosHard(37, 40);
    rig.Container.Paint();
    ASSERT_FALSE(rig.ItemView.Painted.empty());
    for (const auto& [value, painted] : rig.ItemView.Painted) {
        // A row cut at the top starts above the visible area, where its first pixel cannot be hit.
        if (painted.Top < rig.View.VisibleArea().Top) continue;
        TRect hit;
        int index = -1;
        // The 60 added to the left edge exceeds the 40 pixels scrolled sideways, which keeps the
        // probe inside the window.
        ASSERT_TRUE(rig.View.GetItemAt(painted.Left + 60, painted.Top, hit, index)) << value;
        EXPECT_EQ(index, value);
        EXPECT_EQ(hit, painted);
        // The pixel below the row is the gap, and hits nothing.
        if (painted.Bottom < rig.View.VisibleArea().Bottom) {
            EXPECT_EQ(rig.View.GetItemAt(painted.Left + 60, painted.Bottom, hit, index), nullptr) << value;
        }
    }
}

TEST(StackViewGeometry, PaintDrawsOnlyVisibleRowsWhateverTheCount)
{
    for (int n : {30, 1000000}) {
        StackRig rig(n);
        // Half way down, so that the rows to draw have to be found from the scroll position. For
        // 30 items the bound is 745 and the position 372, which shows rows 15 to 18.
        rig.View.SetScrollsPosHard(rig.View.ItemsBound().cy / 2, -1);
        rig.Container.Paint();
        // A window of 100 holds four rows of 25, and a fifth can be partly in sight. The limit is
        // the same for 30 rows and for a million.
        EXPECT_LE(rig.View.GetDrawnCount(), 100 / 25 + 1) << n;
        EXPECT_GE(rig.View.GetDrawnCount(), 100 / 25) << n;
    }
}

TEST(StackViewGeometry, RecordRowsMakeItemsOnlyForWhatIsInSight)
{
    struct NumberView : JuvItemView {
        NumberView() : JuvItemView(nullptr) {}
        void DrawItem(JuvItem* item, JuvDrawDescriptor*, JuvStateFlags) override
        {
            // The record is looked up through the item's own collection, so the cast needs items
            // that come from a JuvRecordCollection<int>.
            Drawn.push_back(*static_cast<JuvRecordCollection<int>*>(item->GetCollection())->RecordOf(item));
        }
        std::vector<int> Drawn;
    };
    FakeHost host;
    JuvContainer container(&host);
    JuvRecordCollection<int> numbers(nullptr);
    numbers.Reserve(1000000);
    // Record i holds 2i, so a drawn number tells its row: row 500000 holds 1000000.
    for (int i = 0; i < 1000000; ++i) numbers.Add(i * 2);
    JuvStackView view(nullptr);
    NumberView rows;
    Plug(container, view, rows, numbers);
    view.SetScrollsPosHard(500000 * view.Pitch(), -1);
    container.Paint();
    EXPECT_EQ(rows.Drawn, (std::vector<int>{1000000, 1000002, 1000004, 1000006}));
    // One item per drawn row: neither filling the collection nor scrolling past half a million
    // rows may create more.
    EXPECT_EQ(numbers.GetMadeItemsCount(), 4);
    view.GetSelectedItems()->SetMultiSelect(true);
    // Over a plain collection the view selects by position.
    view.GetSelectedItems()->JuvSelectedItems::SelectAll();
    numbers.Delete(0);
    // Removing position 0 drops its entry and moves the rest down by one, leaving 1000000 - 1.
    EXPECT_EQ(view.GetSelectedItems()->GetCount(), 999999);
    // There is no rig to do this, so the test disconnects the parts itself before its locals are
    // destroyed.
    Unplug(container);
}

TEST(StackViewScroll, LineStepsLandOnRowStarts)
{
    StackRig rig(50);
    // A step ends on the next row start: from 19 it is 6, to reach 25, and back from 30 it is -5.
    // From a row start it is a whole row, so that scrolling never stalls at 25.
    struct Case { bool forward; int from; int step; } cases[] = {
        {true, 0, 25}, {true, 19, 6}, {true, 20, 5}, {true, 24, 1}, {false, 30, -5}, {false, 25, -25}, {false, 50, -25}};
    for (const Case& c : cases) EXPECT_EQ(rig.View.GetScrollIncrementSizeY(c.forward, c.from), c.step) << c.from;
}

TEST(StackViewScroll, MakeVisibleScrollsOnlyWhenNeeded)
{
    StackRig rig(50);
    JuvScrollBarModel& bar = rig.Container.VerticalScrollBar();
    rig.View.MakeVisible(2, true);
    // Row 2 spans 50 to 70 and is already in the window of 100, so nothing moves.
    EXPECT_EQ(bar.Position(), 0);
    rig.View.MakeVisible(10, true);
    // Row 10 ends at 270 and lies below the window, so it is brought to the bottom edge: 270 - 100
    // = 170.
    EXPECT_EQ(bar.Position(), 10 * 25 + 20 - 100);
    rig.View.MakeVisible(1, true);
    // Row 1 lies above position 170, so its top, 25, becomes the top of the window.
    EXPECT_EQ(bar.Position(), 25);
}

TEST(StackViewKeys, PageDownFromThreeSelectsThirteenAndScrollsTenRows)
{
    // 250 pixels are exactly ten rows, so a page down from 3 should reach 13.
    StackRig rig(100, {0, 0, 200, 250});
    rig.Selection().SetFocusedItemIndex(3);
    rig.Selection().Select(3);
    EXPECT_TRUE(rig.Key(JuvStackView::kPageDown));
    EXPECT_EQ(rig.Selection().GetFocusedItemIndex(), 13);
    ASSERT_EQ(rig.Selection().GetCount(), 1);
    EXPECT_EQ(rig.Selection().GetItemIndex(0), 13);
    // The view scrolls by a full page. Merely bringing row 13, which ends at 345, into sight would
    // give 95.
    EXPECT_EQ(rig.Container.VerticalScrollBar().Position(), 250);
}

TEST(StackViewKeys, ArrowsWithModifiers)
{
    StackRig rig(10);
    rig.Selection().SetFocusedItemIndex(4);
    rig.Selection().Select(4);
    // Ctrl moves the focus from 4 to 5 and leaves the selection where it was.
    rig.Host.Keys = {ssCtrl};
    rig.Key(JuvStackView::kDown);
    EXPECT_EQ(rig.Selection().GetFocusedItemIndex(), 5);
    EXPECT_TRUE(rig.Selection().IsSelected(4));
    EXPECT_FALSE(rig.Selection().IsSelected(5));

    // In single mode Shift cannot extend: the focus goes on from 5 to 6, and 6 replaces 4.
    rig.Selection().SetMultiSelect(false);
    rig.Host.Keys = {ssShift};
    rig.Key(JuvStackView::kDown);
    EXPECT_EQ(rig.Selection().GetCount(), 1);
    EXPECT_TRUE(rig.Selection().IsSelected(6));
}

TEST(StackViewKeys, OnlyCtrlAWithTheLetterCodeSelectsAll)
{
    StackRig rig(10);
    rig.Selection().SetMultiSelect(true);
    // Without Ctrl the letter key is still taken as handled, but selects nothing.
    EXPECT_TRUE(rig.Key(JuvStackView::kKeyA));
    EXPECT_EQ(rig.Selection().GetCount(), 0);
    EXPECT_FALSE(rig.Key(97));  // keypad 1
    rig.Host.Keys = {ssCtrl};
    // Ctrl does not turn code 97 into the letter: it stays unhandled and nothing is selected.
    EXPECT_FALSE(rig.Key(97));
    EXPECT_EQ(rig.Selection().GetCount(), 0);
    EXPECT_TRUE(rig.Key(JuvStackView::kKeyA));
    EXPECT_EQ(rig.Selection().GetCount(), 10);
}

TEST(StackViewMouse, ShiftClickSelectsTowardsTheAnchor)
{
    StackRig rig(10, {0, 0, 200, 300});
    rig.Selection().SetMultiSelect(true);
    // A plain click at y 55 hits row 2 and makes it the anchor for the Shift clicks that follow.
    rig.Click(10, 2 * 25 + 5);
    rig.Changes.clear();
    rig.Click(10, 6 * 25 + 5, {ssShift});
    // Selection runs from the clicked row 6 back to the anchor 2, which makes the anchor the last
    // entry. The next Shift click, on row 0, runs to that same row 2, now in rising order.
    EXPECT_EQ(rig.Selects(), (std::vector<std::string>{"select 6", "select 5", "select 4", "select 3", "select 2"}));
    EXPECT_EQ(rig.Selection().GetItemIndex(rig.Selection().GetCount() - 1), 2);
    rig.Changes.clear();
    rig.Click(10, 5, {ssShift});
    EXPECT_EQ(rig.Selects(), (std::vector<std::string>{"select 0", "select 1", "select 2"}));
}

TEST(StackViewMouse, BandSelectsOrTogglesTheRowsItCovers)
{
    struct Case { TShiftState shift; std::vector<int> selected; };
    // The band from y 140 up to 30 covers rows 1 and 2. Without a key it replaces the selection,
    // giving {1, 2}. With Ctrl it toggles what it covers: 1 goes off, 2 comes on, and 0 outside
    // the band stays.
    for (const Case& c : {Case{{}, {1, 2}}, Case{{ssCtrl}, {0, 2}}}) {
        StackRig rig(3, {0, 0, 200, 150});  // rows end at 70; below is empty space
        rig.Selection().SetMultiSelect(true);
        rig.Selection().Select(0);
        rig.Selection().Select(1);
        // The press has to fall on empty space, below the last row, for a band to start.
        rig.Container.MouseDown(mbLeft, c.shift, 10, 140);
        rig.Container.MouseMove(c.shift, 10, 30);
        ASSERT_TRUE(rig.View.IsAreaSelecting());
        rig.Container.MouseUp(mbLeft, c.shift, 10, 30);
        std::vector<int> got;
        for (int i = 0; i < 3; ++i)
            if (rig.Selection().IsSelected(i)) got.push_back(i);
        EXPECT_EQ(got, c.selected) << c.shift.Contains(ssCtrl);
    }
}

TEST(StackViewColumns, WidthNeverBelowTheMinimum)
{
    StackRig rig(1);
    std::vector<std::unique_ptr<JuvColumn>> cols;
    AddColumns(rig.View, {50, 30}, cols);
    cols[0]->SetWidth(5);
    // The minimum starts at 10; smaller widths, zero included, are raised to it and not refused.
    EXPECT_EQ(cols[0]->GetWidth(), 10);
    cols[0]->SetWidth(0);
    EXPECT_EQ(cols[0]->GetWidth(), 10);
    // Raising the minimum widens existing columns at once: 10 and 30 both become 60, together 120.
    rig.View.GetColumns()->SetMinColumnWidth(60);
    EXPECT_EQ(cols[0]->GetWidth(), 60);
    EXPECT_EQ(cols[1]->GetWidth(), 60);
    EXPECT_EQ(rig.View.GetColumnsWidth(), 120);
}

TEST(StackViewColumns, DividerReachAndDragging)
{
    StackRig rig(20, {0, 0, 400, 200});
    std::vector<std::unique_ptr<JuvColumn>> cols;
    AddColumns(rig.View, {100, 100, 100}, cols);
    rig.View.SetShowColumnHeader(true);
    // Each report is kept as column:width:state; in the expected list the press has state 0, a
    // move 1 and the release 2.
    std::vector<std::string> track;
    rig.View.GetColumns()->OnColumnTrack = [&](JuvStackView*, int i, int w, TSectionTrackState s) {
        track.push_back(std::to_string(i) + ":" + std::to_string(w) + ":" + std::to_string(s));
    };
    // The first divider is at 100 and is caught up to 7 pixels beyond it, so 107 counts and 108
    // does not.
    rig.View.DispatchMouseMove({}, 108, 10);
    EXPECT_NE(rig.Host.Cursor, crHSplit);
    rig.View.DispatchMouseMove({}, 107, 10);
    EXPECT_EQ(rig.Host.Cursor, crHSplit);
    EXPECT_EQ(rig.View.GetColumns()->GetDividerColumn(), 0);

    rig.View.DispatchMouseDown(mbLeft, {}, 107, 10);
    // Widths follow the distance from the press, not the mouse position: from 107 to 57 is 50
    // less, so 100 becomes 50. At -50 the result would be negative and stops at the minimum of 10.
    rig.View.DispatchMouseMove({}, 57, 10);
    rig.View.DispatchMouseMove({}, -50, 10);  // past the minimum
    rig.View.DispatchMouseMove({}, -60, 10);  // no change, no report
    rig.View.DispatchMouseUp(mbLeft, {}, -60, 10);
    EXPECT_EQ(cols[0]->GetWidth(), 10);
    EXPECT_EQ(track, (std::vector<std::string>{"0:100:0", "0:50:1", "0:10:1", "0:10:2"}));

    // A hidden column has no divider.
    cols[1]->SetVisible(false);
    // Takes the mouse off the header first. With column 1 hidden, column 2 follows the 10 pixels
    // of column 0 directly and ends at 110, so the divider there belongs to 2.
    rig.View.DispatchMouseMove({}, 300, 100);
    rig.View.DispatchMouseMove({}, 10 + 100, 10);
    EXPECT_EQ(rig.View.GetColumns()->GetDividerColumn(), 2);
}

TEST(StackViewColumns, ClickNeedsPressAndReleaseOnOneCell)
{
    StackRig rig(5, {0, 0, 400, 200});
    std::vector<std::unique_ptr<JuvColumn>> cols;
    AddColumns(rig.View, {100, 100}, cols);
    rig.View.SetShowColumnHeader(true);
    std::vector<int> clicks;
    rig.View.GetColumns()->OnClick = [&](JuvStackView*, int i) { clicks.push_back(i); };
    rig.View.DispatchMouseMove({}, 150, 10);
    // Press and release both fall on column 1, the one click expected. The later press on column 0
    // is released over column 1 and counts for neither.
    rig.Click(150, 10);
    rig.View.DispatchMouseMove({}, 50, 10);
    rig.View.DispatchMouseDown(mbLeft, {}, 50, 10);
    rig.View.DispatchMouseMove({}, 150, 10);
    rig.View.DispatchMouseUp(mbLeft, {}, 150, 10);
    EXPECT_EQ(clicks, std::vector<int>{1});
}

TEST(StackViewColumns, SkinnedHeaderCellsFollowPlaceAndState)
{
    // One 10 x 10 block of its own colour per skin rectangle; the client part is inset by 2.
    const std::pair<const char*, QRgb> pieces[] = {
        {"C", qRgb(0, 255, 0)},           {"L", qRgb(255, 0, 0)},
        {"R", qRgb(0, 0, 255)},           {"Activated.C", qRgb(255, 255, 0)},
        {"Activated.Pressed.C", qRgb(255, 0, 255)}, {"Disabled.C", qRgb(90, 90, 90)},
        {"Disabled.L", qRgb(90, 90, 90)}, {"Disabled.R", qRgb(90, 90, 90)}};
    std::vector<SkinRect> rects;
    // Rectangle i lies at x = 10i, where the picture gets the colour of piece i. The place is
    // stored with the name, so sorting afterwards does not mix up the colours.
    for (int i = 0; i < static_cast<int>(std::size(pieces)); ++i)
        rects.push_back({std::string("Views.Default.ColumnHeader.") + pieces[i].first, {i * 10, 0, i * 10 + 10, 10}, {2, 2, 8, 8}});
    // The skin section needs its rectangles added in name order. The comparison ignores case and
    // uses QString, so the order may differ from a plain byte sort.
    std::sort(rects.begin(), rects.end(), [](const SkinRect& a, const SkinRect& b) {
        return QString::fromStdString(a.Name).compare(QString::fromStdString(b.Name), Qt::CaseInsensitive) < 0;
    });
    MemorySkin skin{80, 10,
                    [&](QPainter& p) {
                        for (int i = 0; i < static_cast<int>(std::size(pieces)); ++i) p.fillRect(i * 10, 0, 10, 10, QColor(pieces[i].second));
                    },
                    rects};

    StackRig rig(5, {0, 0, 400, 200});
    std::vector<std::unique_ptr<JuvColumn>> cols;
    AddColumns(rig.View, {100, 100}, cols);
    rig.View.SetShowColumnHeader(true);
    // Invalidates before painting because some changes, such as setting Host.Enabled, are plain
    // field writes. The alpha is forced to opaque so that the pixel compares equal to a qRgb
    // value.
    auto header = [&](int x) {
        rig.Container.Invalidate();
        return rig.Container.Paint().pixel(x, 10) | 0xFF000000u;
    };
    // Without a skin data name, or with a section that has no header cells, the header is plain.
    rig.Container.SetSkinData(&skin.Skin);
    EXPECT_EQ(header(150), qRgb(192, 192, 192));
    MemorySkin bare{10, 10, [](QPainter& p) { p.fillRect(0, 0, 10, 10, Qt::red); }, {{"Views.Default.Item", {0, 0, 10, 10}, {2, 2, 8, 8}}}};
    // This section is found by name but offers an item rectangle only, so the header must fall
    // back to plain grey.
    rig.Container.SetSkinData(&bare.Skin);
    rig.View.SetSkinDataName("juvtest");
    EXPECT_EQ(header(150), qRgb(192, 192, 192));
    rig.Container.SetSkinData(&skin.Skin);
    // The columns end at 200: x 50 is in the first one and takes L, 150 in the next takes C, and
    // 300 lies in the space after them and takes R.
    EXPECT_EQ(header(50), qRgb(255, 0, 0));
    EXPECT_EQ(header(150), qRgb(0, 255, 0));
    EXPECT_EQ(header(300), qRgb(0, 0, 255));
    rig.View.DispatchMouseMove({}, 150, 10);
    EXPECT_EQ(header(150), qRgb(255, 255, 0));
    rig.View.DispatchMouseDown(mbLeft, {}, 150, 10);
    EXPECT_EQ(header(150), qRgb(255, 0, 255));
    rig.View.DispatchMouseUp(mbLeft, {}, 150, 10);
    // The mouse is still over the cell at 150, so this also shows that the disabled look wins over
    // the hover look.
    rig.Host.Enabled = false;
    for (int x : {50, 150, 300}) EXPECT_EQ(header(x), qRgb(90, 90, 90)) << x;
}

TEST(StackViewColumns, FitSizeAnswerOfZeroKeepsTheWidth)
{
    StackRig rig(5, {0, 0, 400, 200});
    std::vector<std::unique_ptr<JuvColumn>> cols;
    AddColumns(rig.View, {100, 100}, cols);
    rig.View.SetShowColumnHeader(true);
    // The handler reads this by reference when called, so changing it later changes the answer.
    int answer = 0;
    rig.View.OnColumnFitSizeRequest = [&](JuvStackView*, int, int& w) { w = answer; };
    // The pointer has to be on the divider, at 100, before the double click; 101 is within its
    // reach and belongs to column 0.
    rig.View.DispatchMouseMove({}, 101, 10);
    rig.View.DispatchMouseDblClick(mbLeft, {}, 101, 10);
    EXPECT_EQ(cols[0]->GetWidth(), 100);
    answer = 140;
    rig.View.DispatchMouseDblClick(mbLeft, {}, 101, 10);
    EXPECT_EQ(cols[0]->GetWidth(), 140);
}

namespace {

// Three groups of three items (0-2, 3-5, 6-8) in a stack view shown in groups.
struct GroupedStackRig {
    // Every item goes into the collection and into its group. The three groups take 3 x 100 plus
    // two spacings of 10, that is 320, so the window of 400 shows them without scrolling.
    GroupedStackRig()
    {
        Host.Client = {0, 0, 200, 400};
        Groups.BeginUpdate();
        for (int g = 0; g < 3; ++g) {
            JuvStandardGroup* group = Groups.AddGroup("g");
            for (int i = 0; i < 3; ++i) {
                auto* item = new ValueItem(g * 3 + i);
                Groups.Add(item);
                group->Add(item);
            }
        }
        Groups.EndUpdate();
        View.SetShowInGroups(true);
        Plug(Container, View, ItemView, Groups);
    }
    ~GroupedStackRig()
    {
        Unplug(Container);
    }
    JuvGroup* Group(int g) { return Groups.GetGroups()->GetItem(g); }

    KeyHost Host;
    JuvContainer Container{&Host};
    JuvStandardGroupedCollection Groups{nullptr};
    JuvStackView View{nullptr};
    RectItemView ItemView;
};

} // namespace

// A group is its header, the spacing before, its rows less the last gap: 20 + 10 + 3 x 25 - 5.
TEST(StackViewGrouped, GroupHeightFollowsTheFormula)
{
    GroupedStackRig rig;
    EXPECT_EQ(rig.View.ComputeGroupHeight(rig.Group(0)), 100);
    // The height of group 0 plus the spacing of 10 after it.
    EXPECT_EQ(rig.View.GetGroupOffset(1), 110);
    // Collapsed, a group keeps just its header of 20. A hidden group has height 0 and loses its
    // spacing too, so group 2 starts at 20 + 10 = 30.
    rig.Group(1)->SetExpanded(false);
    EXPECT_EQ(rig.View.ComputeGroupHeight(rig.Group(1)), 20);
    rig.Group(0)->SetVisible(false);
    EXPECT_EQ(rig.View.ComputeGroupHeight(rig.Group(0)), 0);
    EXPECT_EQ(rig.View.GetGroupOffset(2), 30);
    EXPECT_EQ(rig.View.ItemsBound().cy, 30 + 100);
}

TEST(StackViewGrouped, HitRectanglesEqualPaintedOnesAndGapsBelongToTheRow)
{
    GroupedStackRig rig;
    rig.Container.Paint();
    ASSERT_EQ(rig.ItemView.Painted.size(), 9u);
    for (const auto& [value, painted] : rig.ItemView.Painted) {
        TRect hit;
        int index = -1;
        ASSERT_TRUE(rig.View.GetItemAt(painted.Left + 5, painted.Top, hit, index)) << value;
        EXPECT_EQ(index, value);
        EXPECT_EQ(hit, painted);
        // Below a group's last row lies the spacing after the group, which no row owns.
        EXPECT_EQ(rig.View.GetItemAt(painted.Left + 5, painted.Bottom + 2, hit, index) != nullptr, value % 3 != 2) << value;
    }
    TRect r;
    // Group 1's header spans 110 to 130, so y 115 finds the group but no row.
    EXPECT_EQ(rig.View.GetGroupAt(5, 115, true, r), rig.Group(1));
    EXPECT_EQ(r.Top, 110);
    int index = -1;
    EXPECT_EQ(rig.View.GetItemAt(5, 115, r, index), nullptr);  // a header is no row
}

TEST(StackViewGrouped, DownCrossesIntoTheNextShownGroup)
{
    GroupedStackRig rig;
    rig.Group(1)->SetExpanded(false);
    auto* sel = rig.View.GetSelectedItemsGrouped();
    // The pair is the index within the group, then the group: this is the last row of group 0.
    // Group 1 is collapsed, so the next row down is the first of group 2.
    sel->SetFocusedItemIndexGrouped({2, 0});
    int key = JuvStackView::kDown;
    bool handled = false;
    rig.View.SetFocused(&rig.View);
    rig.View.DispatchKeyDown(key, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(sel->GetFocusedItemGrouped(), JuvGroupedItemInfo(0, 2));
    EXPECT_TRUE(sel->IsSelected(JuvGroupedItemInfo(0, 2)));

    // With group 2 closed and group 1 open, End must stop at the last row of group 1, and Home
    // return to the first row of group 0. Either key leaves one occurrence selected.
    rig.Group(2)->SetExpanded(false);
    rig.Group(1)->SetExpanded(true);
    for (auto [k, expected] : {std::pair{JuvStackView::kEnd, JuvGroupedItemInfo(2, 1)}, std::pair{JuvStackView::kHome, JuvGroupedItemInfo(0, 0)}}) {
        key = k;
        rig.View.DispatchKeyDown(key, handled);
        EXPECT_EQ(sel->GetFocusedItemGrouped(), expected) << k;
        EXPECT_EQ(sel->GetCountGrouped(), 1) << k;
    }
}

TEST(StackViewGrouped, PlainCollectionShowsNothing)
{
    StackRig rig(5);
    // Grouped display needs a collection with groups. Over a flat list it paints nothing, has no
    // height and hits nothing, instead of falling back to rows.
    rig.View.SetShowInGroups(true);
    rig.Container.Paint();
    EXPECT_TRUE(rig.ItemView.Painted.empty());
    EXPECT_EQ(rig.View.ItemsBound().cy, 0);
    TRect r;
    int index = -1;
    EXPECT_EQ(rig.View.GetItemAt(5, 5, r, index), nullptr);
}

TEST(StackViewGrouped, ShiftClickWalksAcrossGroupsTowardsTheAnchor)
{
    GroupedStackRig rig;
    auto* sel = rig.View.GetSelectedItemsGrouped();
    sel->SetMultiSelect(true);
    sel->Select(JuvGroupedItemInfo(2, 1));  // item 5
    // Group 0 has its header at 0 to 20, then a spacing of 10, so its first row starts at 30 and y
    // 35 hits it.
    rig.View.DispatchMouseDown(mbLeft, {ssShift}, 5, 35);  // group 0, item 0
    rig.View.DispatchMouseUp(mbLeft, {ssShift}, 5, 35);
    // Three rows of each of the groups 0 and 1, entered from the clicked row towards the anchor:
    // entry 3 is the first row of group 1 and entry 5 the anchor itself.
    ASSERT_EQ(sel->GetCountGrouped(), 6);
    EXPECT_EQ(sel->GetItemIndexGrouped(0), JuvGroupedItemInfo(0, 0));
    EXPECT_EQ(sel->GetItemIndexGrouped(3), JuvGroupedItemInfo(0, 1));
    EXPECT_EQ(sel->GetItemIndexGrouped(5), JuvGroupedItemInfo(2, 1));
}

TEST(StackViewGrouped, PageUpNearTheTopShowsTheFirstHeader)
{
    GroupedStackRig rig;
    rig.Host.Client = {0, 0, 200, 150};
    // Client is a plain field of the host, so the view has to be told of the new size. The
    // contents of 320 now exceed the window of 150, which makes the scroll bar appear.
    rig.View.OnResize();
    auto* sel = rig.View.GetSelectedItemsGrouped();
    JuvScrollBarModel& bar = rig.Container.VerticalScrollBar();
    ASSERT_TRUE(bar.Visible);
    // This row starts at 110 + 30 + 25 = 165. A page of 150 higher is y 15, above the first row at
    // 30, so the focus stops on that row.
    sel->SetFocusedItemIndexGrouped({1, 1});
    bar.SetPosition(120);
    int key = JuvStackView::kPageUp;
    bool handled = false;
    rig.View.SetFocused(&rig.View);
    rig.View.DispatchKeyDown(key, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(sel->GetFocusedItemGrouped(), JuvGroupedItemInfo(0, 0));
    // Position 0 and not 30: the header above the first row must come into view as well.
    EXPECT_EQ(bar.Position(), 0);
    key = JuvStackView::kPageDown;
    rig.View.DispatchKeyDown(key, handled);
    EXPECT_EQ(sel->GetFocusedItemGrouped().GroupIndex, 1);
    EXPECT_GT(bar.Position(), 0);
}

TEST(StackViewGrouped, BandSelectsOccurrencesAcrossGroups)
{
    GroupedStackRig rig;  // group 0 rows at 30, 55, 80; group 1 header at 110, rows at 140, 165, 190
    auto* sel = rig.View.GetSelectedItemsGrouped();
    sel->SetMultiSelect(true);
    // The rows end at 320, so the press at 390 starts in empty space.
    rig.Container.MouseDown(mbLeft, {}, 10, 390);
    rig.Container.MouseMove({}, 10, 60);
    // The band first shrinks and then grows again, so the result has to follow its final extent,
    // not the path of the mouse.
    rig.Container.MouseMove({}, 10, 150);
    ASSERT_TRUE(rig.View.IsAreaSelecting());
    rig.Container.MouseMove({}, 10, 60);
    rig.Container.MouseUp(mbLeft, {}, 10, 60);
    // The band runs from row 1 of group 0 to the bottom: everything after it is covered.
    EXPECT_FALSE(sel->IsSelected(JuvGroupedItemInfo(0, 0)));
    EXPECT_TRUE(sel->IsSelected(JuvGroupedItemInfo(1, 0)));
    EXPECT_TRUE(sel->IsSelected(JuvGroupedItemInfo(2, 2)));
    // Two rows of group 0 and three of each of the others.
    EXPECT_EQ(sel->GetCountGrouped(), 8);
}
