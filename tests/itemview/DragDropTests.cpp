// Dragging items against a fake window: the drag object and its events, the insert mark, moving
// the selected items through the collection's move events, Escape, auto scroll near the edge,
// drops from outside, and the picture of the dragged item that follows the mouse.
#include "ViewFixture.h"

#include "itemview/model/JuvRecordCollection.h"
#include "itemview/stack/JuvStackView.h"
#include "itemview/view/JuvDragControlObject.h"
#include "platform/vcl/Bitmap.h"

#include <gtest/gtest.h>

namespace {

// No modifier and no button. The tests pass it even while the left button is held, so a running
// drag rests on the earlier MouseDown and not on this argument.
const TShiftState kNone;

// The list's order, told by the numbers its items carry. The static_cast holds only because the
// lists passed in are filled with ValueItem objects. In a fresh rig a row's value equals its
// index, so a value out of place shows a move.
std::vector<int> Values(const ValueList& list)
{
    std::vector<int> out;
    for (int i = 0; i < list.GetCount(); ++i) out.push_back(static_cast<ValueItem*>(list.GetItem(i))->Value);
    return out;
}

// Rows 1 and 2 selected and grabbed at row 1, dragged 6 pixels: the drag runs.
void GrabRowsOneAndTwo(ViewRig& rig)
{
    rig.Selection().SetMultiSelect(true);
    rig.Selection().Select(1);
    rig.Selection().Select(2);
    // Rows are 25 high, so y 30 lies in row 1 (25 to 50). That row is already selected, which is
    // what makes the press lead to a drag of items and not to an area selection.
    rig.Container.MouseDown(mbLeft, kNone, 10, 30);
    rig.Container.MouseMove(kNone, 10, 36);
    // A failing ASSERT returns from this helper only; the calling test goes on.
    ASSERT_TRUE(rig.Container.Dragging());
}

// Runs one drag from press to drop and gathers start, collection changes and end in a single list,
// so that their order is compared as well as their content.
TEST(DragDrop, DropInsideTheViewMovesTheSelectedItems)
{
    ViewRig rig(20);
    std::vector<std::string> events;
    rig.Container.OnStartDrag = [&](JuvContainer*, JuvDragControlObject* d) { events.push_back(d->Source() == &rig.Container ? "start" : "?"); };
    rig.Container.OnEndDrag = [&](JuvContainer*, JuvContainer* target, int x, int y) {
        events.push_back(std::string("end ") + (target == &rig.Container ? "here " : "none ") + std::to_string(x) + "," + std::to_string(y));
    };
    rig.List.OnChange = [&](TComponent*, JuvEventDescription* d) { events.push_back(DescribeChange(d)); };
    GrabRowsOneAndTwo(rig);
    EXPECT_EQ(rig.Host.Log.back(), "drag");
    // The value is remembered, not the index, because the move shifts indices. A negative index
    // would read outside the vector, hence the check before it is used.
    ASSERT_GE(rig.Selection().GetFocusedItemIndex(), 0);
    const int focusedValue = Values(rig.List)[rig.Selection().GetFocusedItemIndex()];

    // Lower half of row 3: the items would go before row 4; the mark lies on the row boundary.
    rig.Container.MouseMove(kNone, 10, 95);
    EXPECT_TRUE(rig.Container.DragObject()->Accepted);
    EXPECT_EQ(rig.Host.Cursor, crDrag);
    EXPECT_EQ(rig.View.DropTarget().InsertIndex, 4);
    // Row 4 begins at 4 * 25 = 100, and the mark reaches one pixel to either side of that line.
    EXPECT_EQ(rig.View.DropTarget().Mark, TRect(0, 99, 184, 101));

    rig.Container.MouseUp(mbLeft, kNone, 10, 95);
    EXPECT_FALSE(rig.Container.Dragging());
    EXPECT_EQ(Values(rig.List), (std::vector<int>{0, 3, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    // The selection holds indices, so it has to follow the items: values 1 and 2 now sit at rows 2
    // and 3.
    EXPECT_EQ(Entries(rig.View.GetSelectedItems()), (std::vector<int>{2, 3}));
    // The focus frame went with the row it was on.
    EXPECT_EQ(Values(rig.List)[rig.Selection().GetFocusedItemIndex()], focusedValue);
    // Both moves read 1,3. Taking index 1 to index 3 turns 0 1 2 3 into 0 2 3 1; value 2 has then
    // slid up to index 1, and the same move again gives 0 3 1 2. The end of the drag is reported
    // after the changes.
    EXPECT_EQ(events, (std::vector<std::string>{"start", "change 1,3", "change 1,3", "end here 10,95"}));
    EXPECT_EQ(rig.View.DropTarget(), JuvDropPosition{});
    EXPECT_EQ(rig.View.CaptureOwner(), nullptr);
    EXPECT_EQ(rig.Host.Log.back(), "release");
}

TEST(DragDrop, MovingDownwardsAndUpwardsKeepsTheItemsInTheirOrder)
{
    // The insert position counts in the list as it was before the move. For {0, 1} at 4, both rows
    // leave from above the gap, so they land at 2 and 3, not at 4 and 5.
    struct Case { std::vector<int> selected; int insert; std::vector<int> expected; };
    const Case cases[] = {
        {{0, 1}, 4, {2, 3, 0, 1, 4, 5}},
        {{3, 4}, 1, {0, 3, 4, 1, 2, 5}},
        {{1, 3}, 3, {0, 2, 1, 3, 4, 5}},  // around an item of the selection itself
        {{0, 5}, 6, {1, 2, 3, 4, 0, 5}},  // to the end
        {{2}, 2, {0, 1, 2, 3, 4, 5}},     // onto itself: nothing moves
    };
    for (const Case& c : cases) {
        ViewRig rig(6);
        rig.Selection().SetMultiSelect(true);
        for (int i : c.selected) rig.Selection().Select(i);
        // The last selected row gets the focus. Its number serves first as an index and, after the
        // move, as the value to look for, since the two are equal in a fresh list.
        rig.Selection().SetFocusedItemIndex(c.selected.back());
        rig.View.MoveSelectedItems(c.insert);
        EXPECT_EQ(Values(rig.List), c.expected) << c.insert;
        EXPECT_EQ(Values(rig.List)[rig.Selection().GetFocusedItemIndex()], c.selected.back()) << c.insert;
        EXPECT_EQ(rig.Selection().GetCount(), static_cast<int>(c.selected.size()));
    }
}

// A record collection makes its items on demand and lets old ones go: moving more selected rows
// than it keeps items at once must still put every record in its place.
TEST(DragDrop, MovingThousandsOfRecordRowsKeepsEveryRecord)
{
    FakeHost host;
    JuvContainer container(&host);
    JuvRecordCollection<int> numbers(nullptr);
    for (int i = 0; i < 10000; ++i) numbers.Add(i);
    JuvStackView view(nullptr);
    container.SetView(&view);
    container.SetCollection(&numbers);
    view.GetSelectedItems()->SetMultiSelect(true);
    // Selects the even records, 5000 in all, which is more than the 4096 items allowed to exist at
    // the end.
    for (int i = 0; i < 10000; i += 2) view.GetSelectedItems()->Select(i);
    for (int i = 0; i < 10000; ++i) numbers.GetItem(i);  // more items made than are kept

    // The count as insert position means behind the last row, so the odd records close up in front
    // and the even ones follow in their old order.
    view.MoveSelectedItems(numbers.GetCount());

    std::vector<int> expected;
    for (int i = 1; i < 10000; i += 2) expected.push_back(i);
    for (int i = 0; i < 10000; i += 2) expected.push_back(i);
    std::vector<int> got;
    for (int i = 0; i < numbers.GetCount(); ++i) got.push_back(numbers.GetRecord(i));
    EXPECT_EQ(got, expected);
    EXPECT_EQ(view.GetSelectedItems()->GetCount(), 5000);
    EXPECT_LE(numbers.GetMadeItemsCount(), 4096);
    // The view and the collection are declared after the container and so destroyed before it.
    // Both are taken out first, so that the container isn't left pointing at them.
    container.SetCollection(nullptr);
    container.SetView(nullptr);
}

TEST(DragDrop, EscapeCancelsAndLeavesEverythingAsItWas)
{
    ViewRig rig(20);
    GrabRowsOneAndTwo(rig);
    rig.Container.MouseMove(kNone, 10, 95);
    // The move before this set a drop target at position 4, so the checks below show that Escape
    // clears it and gives up the mouse capture.
    EXPECT_TRUE(rig.Container.KeyDown(VK_ESCAPE));
    EXPECT_FALSE(rig.Container.Dragging());
    EXPECT_EQ(rig.View.DropTarget(), JuvDropPosition{});
    EXPECT_EQ(rig.View.CaptureOwner(), nullptr);
    // The release that follows is no click: the selection stays.
    rig.Container.MouseUp(mbLeft, kNone, 10, 95);
    // Had the drop gone through, index 1 would hold 3, as in the drop test above.
    EXPECT_EQ(Values(rig.List)[1], 1);
    EXPECT_EQ(Entries(rig.View.GetSelectedItems()), (std::vector<int>{1, 2}));
}

TEST(DragDrop, LeavingTheWindowRefusesAndDropsNothing)
{
    ViewRig rig(20);
    GrabRowsOneAndTwo(rig);
    rig.Container.MouseMove(kNone, 10, 95);
    // The first move gives a valid target inside the view; this one lies far below it, so the old
    // target has to be withdrawn, not just left unset.
    rig.Container.MouseMove(kNone, 10, 300);
    EXPECT_FALSE(rig.Container.DragObject()->Accepted);
    EXPECT_EQ(rig.Host.Cursor, JuvDragControlObject::crNoDrop);
    EXPECT_EQ(rig.View.DropTarget(), JuvDropPosition{});
    rig.Container.MouseUp(mbLeft, kNone, 10, 300);
    EXPECT_EQ(Values(rig.List)[1], 1);
}

TEST(DragDrop, AutoScrollsNearTheEdgeAndTheMarkFollowsTheContent)
{
    ViewRig rig(20);
    rig.View.Options.AllowSoftScroll = false;
    GrabRowsOneAndTwo(rig);
    rig.Container.MouseMove(kNone, 10, 98);  // inside the window, 3 pixels past the zone
    // Only the sign matters here: a positive step scrolls towards the end of the list.
    EXPECT_GT(rig.View.AutoScrollStep().Y, 0);
    const int before = rig.View.DropTarget().InsertIndex;
    for (int i = 0; i < 40; ++i) rig.Tick();
    EXPECT_GT(rig.View.ScrollOffsetY(), 25);
    // The mouse hasn't moved, only the content. With an offset of 26 the point y 98 lies at 124 in
    // the content, past the middle of row 4 (100 to 125), so the insert position is at least 5,
    // where it was 4 unscrolled.
    EXPECT_GT(rig.View.DropTarget().InsertIndex, before);
    rig.Container.MouseMove(kNone, 10, 50);
    EXPECT_EQ(rig.View.AutoScrollStep().Y, 0);
    rig.Container.MouseUp(mbLeft, kNone, 10, 50);
}

TEST(DragDrop, OutsideDataNeedsAHandlerAndNeverReordersTheView)
{
    ViewRig rig(6);
    JuvDragControlObject files(nullptr);
    files.Files = {"/tmp/a.txt"};
    // The drag object has no source container and OnDragOver isn't set yet, so the container
    // refuses it and shows no target.
    EXPECT_FALSE(rig.Container.DragOver(&files, 10, 40, dsDragEnter));
    EXPECT_EQ(rig.View.DropTarget(), JuvDropPosition{});

    std::vector<std::string> dropped;
    int insertAt = -1;
    rig.Container.OnDragOver = [](JuvContainer*, JuvDragControlObject* s, int, int, TDragState, bool& accept) {
        accept = s && !s->Files.empty();
    };
    rig.Container.OnDragDrop = [&](JuvContainer* c, JuvDragControlObject* s, int x, int y) {
        dropped = s->Files;
        insertAt = c->GetView()->GetDropPosition(x, y).InsertIndex;
    };
    EXPECT_TRUE(rig.Container.DragOver(&files, 10, 40, dsDragMove));
    // y 40 is past the middle of row 1 (25 to 50), so the files would go before row 2.
    EXPECT_EQ(rig.View.DropTarget().InsertIndex, 2);
    // With row 0 selected, a drop wrongly treated as a move of the view's own rows would give 1,
    // 0, 2 and so on; the unchanged list below rules that out.
    rig.Selection().Select(0);
    rig.Container.DragDrop(&files, 10, 40);
    EXPECT_EQ(dropped, std::vector<std::string>{"/tmp/a.txt"});
    EXPECT_EQ(insertAt, 2);
    EXPECT_EQ(files.Target, &rig.Container);
    EXPECT_EQ(Values(rig.List), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(rig.View.DropTarget(), JuvDropPosition{});
}

// Rows 20 high and 5 apart: the mark sits in the middle of the gap.
TEST(DragDrop, StackViewMarksTheGapAndShowsTheHoveredItemOnRequest)
{
    FakeHost host;
    JuvContainer container(&host);
    ValueList list(nullptr);
    for (int i = 0; i < 3; ++i) list.Add(new ValueItem(i));
    JuvStackView view(nullptr);
    CountingItemView items;
    Plug(container, view, items, list);
    // The rows lie at 0 to 20, 25 to 45 and 50 to 70. At y 22 the mouse is over no item, yet the
    // drop still has a place: before row 1, marked at (20 + 25) / 2 = 22. Below the last row the
    // mark stays at its bottom edge, 70.
    struct Case { int y; int item; int insert; int line; };
    for (const Case c : {Case{2, 0, 0, 0}, Case{12, 0, 1, 22}, Case{22, -1, 1, 22}, Case{40, 1, 2, 47}, Case{90, -1, 3, 70}}) {
        const JuvDropPosition p = view.GetDropPosition(10, c.y);
        EXPECT_EQ(p.ItemIndex, c.item) << c.y;
        EXPECT_EQ(p.InsertIndex, c.insert) << c.y;
        EXPECT_EQ(p.Mark.Top, c.line - 1) << c.y;
    }

    JuvDragControlObject own(&container);
    view.DropFeedback = dfItem;
    // This object's source is the container itself, so it is accepted without a handler, unlike
    // data from outside.
    EXPECT_TRUE(container.DragOver(&own, 10, 30, dsDragEnter));
    EXPECT_EQ(view.DropTarget().ItemIndex, 1);
    EXPECT_EQ(view.DropTarget().Mark, TRect());
    EXPECT_TRUE(view.GetItemState(1, view.GetItemRect(1)) & jsActivated);
    EXPECT_FALSE(view.GetItemState(0, view.GetItemRect(0)) & jsActivated);
    // Leaving must also take the highlight off the hovered item.
    container.DragOver(&own, -1, -1, dsDragLeave);
    EXPECT_FALSE(view.GetItemState(1, view.GetItemRect(1)) & jsActivated);

    view.GetSelectedItems()->Select(0);
    // The place comes from the coordinates given here: y 90 is below all rows, so row 0 goes to
    // the end. Showing the hovered item instead of a mark doesn't change where the drop lands.
    container.DragDrop(&own, 10, 90);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 0}));
    EXPECT_TRUE(view.GetSelectedItems()->IsSelected(2));

    Unplug(container);
}

// A 40 x 20 picture drawn half transparent.
class PictureItemView : public CountingItemView {
public:
    TSize GetDraggedItemsWindowSize(int) override { return {40, 20}; }
    // Records each call, so a test can see how often the picture was drawn and with which answer.
    // The item's rectangle is in the picture's own coordinates. The fill is opaque; the
    // transparency goes back through alpha, and the view applies it to the picture.
    void DrawDragInfo(JuvDrawDescriptor* desc, bool accepted, int& alpha, const TRect& itemRect, int index) override
    {
        Drawn.push_back(std::string(accepted ? "accepted " : "refused ") + std::to_string(index) + " @" +
                        std::to_string(itemRect.Left) + "," + std::to_string(itemRect.Top));
        desc->GetBitmap()->Image().fill(Qt::white);
        alpha = 128;
    }
    std::vector<std::string> Drawn;
};

TEST(DragInfo, PictureCentredOnTheMouseFollowsItAndShowsTheAnswer)
{
    ViewRig rig(20);
    PictureItemView picture;
    rig.Container.SetItemView(&picture);
    rig.View.Options.AllowShowDragInfo = true;
    // The window is placed by the mouse position read from the host, so it must be set before the
    // drag starts. Half of 40 x 20 taken off (10, 36) gives the corner (-10, 26).
    rig.Host.Mouse = {10, 36};
    GrabRowsOneAndTwo(rig);
    ASSERT_TRUE(rig.View.DragInfoShown());
    // Grabbed at (10, 30) on row 1 (top 25): the item lies at (20 + 0 - 10, 10 + 25 - 30).
    EXPECT_EQ(rig.View.DraggedItemRect(), TRect(10, 5, 194, 30));
    EXPECT_EQ(picture.Drawn, std::vector<std::string>{"accepted 1 @10,5"});
    EXPECT_NEAR(rig.Host.DragPicture.pixelColor(0, 0).alpha(), 128, 1);
    EXPECT_NE(std::find(rig.Host.Log.begin(), rig.Host.Log.end(), "dragwindow 40x20 @-10,26"), rig.Host.Log.end());

    // The drag object still says refused: the next tick redraws the picture for it.
    rig.Host.Mouse = {50, 60};
    // No MouseMove is sent: the tick alone reads the new position and moves the window to (50 -
    // 20, 60 - 10).
    rig.Tick(4);
    EXPECT_NE(std::find(rig.Host.Log.begin(), rig.Host.Log.end(), "dragmove 30,50"), rig.Host.Log.end());
    EXPECT_EQ(picture.Drawn.back(), "refused 1 @10,5");

    rig.Container.MouseUp(mbLeft, kNone, 50, 60);
    EXPECT_FALSE(rig.View.DragInfoShown());
    EXPECT_EQ(rig.View.DraggedItemIndex(), -1);
    EXPECT_NE(std::find(rig.Host.Log.begin(), rig.Host.Log.end(), "dragwindow hide"), rig.Host.Log.end());
    // The picture view is destroyed before the rig, so the container gets the rig's own item view
    // back first.
    rig.Container.SetItemView(&rig.ItemView);
}

TEST(DragInfo, AnItemViewWithoutAPictureSizeGetsNoWindow)
{
    ViewRig rig(20);
    rig.View.Options.AllowShowDragInfo = true;
    GrabRowsOneAndTwo(rig);
    EXPECT_FALSE(rig.View.DragInfoShown());
    rig.Container.MouseUp(mbLeft, kNone, 10, 36);
    // A window that was never shown isn't hidden either.
    EXPECT_EQ(std::count(rig.Host.Log.begin(), rig.Host.Log.end(), "dragwindow hide"), 0);
}

} // namespace
