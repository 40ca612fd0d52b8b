/*
 * Checks three button controls: a scrolling line of overlapping buttons, a grid panel whose
 * buttons follow a collection of items, and a column of growing picture buttons. The tests call
 * setters, mouse handlers and timer ticks directly, without an event loop, then compare positions,
 * states and recorded clicks. The Panel and Column fixtures build a control and collect the
 * reported indexes in `clicks`, which grows through a test, so each expected list includes the
 * earlier clicks.
 */
#include "ControlsTestSupport.h"
#include "Externals/Subprojects/YOXComponents/controls/YOXActionButton.h"
#include "Externals/Subprojects/YOXComponents/controls/YOXAnimateButtons.h"
#include "Externals/Subprojects/YOXComponents/controls/YOXButtonsPanel.h"
#include "platform/skin/SkinDataControls.h"
#include "platform/vcl/Action.h"
#include "platform/vcl/Timer.h"

#include <QImage>

#include <gtest/gtest.h>

// --- Action button line --------------------------------------------------------------------

namespace {
// The default skin with action-line items whose left corners are 5 pixels wide.
struct OverlapSkin : DefaultSkin {
    // Only the middle and last skins get the corner: the first item has no neighbour on its left
    // to overlap.
    OverlapSkin()
    {
        for (const char* name : {"ActionLine_mid", "ActionLine_last"})
            skin.FindCtrl<TspDataSkinButtonControl>(name)->LTPoint.X = 5;
    }
};

std::vector<int> Lefts(const TYOXActionButton& line)
{
    std::vector<int> lefts;
    for (int i = 0; i < line.Count(); ++i) lefts.push_back(line.Button(i)->Left());
    return lefts;
}

// The widths are set on the buttons themselves, so the line has to be told to lay its items out
// again.
void SetItemWidths(TYOXActionButton& line, int width)
{
    for (int i = 0; i < line.Count(); ++i) line.Button(i)->SetWidth(width);
    line.UpdateItems();
}
}  // namespace

TEST(ActionButton, ItemsTakeTheirSkinsAndOverlap)
{
    // Declared before the line, so the skin it points to is destroyed after it.
    OverlapSkin s;
    QWidget form;
    TYOXActionButton line(nullptr, &form);
    line.SetBounds(0, 0, 300, 24);
    line.SetSkinData(&s.skin);
    TspSkinButton* first = line.AddButton();
    EXPECT_EQ(first->Width(), 24);  // square
    EXPECT_EQ(first->SkinDataName(), "ActionLine_first");
    line.AddButton();
    EXPECT_EQ(line.Button(1)->Width(), 24);
    EXPECT_EQ(line.Button(1)->SkinDataName(), "ActionLine_last");
    line.AddButton();
    // The second button was the last one until the third arrived, so adding a button must also
    // renew the skin of its neighbour.
    EXPECT_EQ(line.Button(1)->SkinDataName(), "ActionLine_mid");

    SetItemWidths(line, 40);
    // Each item after the first covers 5 pixels of the one before it: 40 + 35 + 35 = 110.
    EXPECT_EQ(line.LineWidth(), 110);
    EXPECT_EQ(Lefts(line), (std::vector<int>{0, 35, 70}));
    EXPECT_FALSE(line.LeftScrollButton()->Visible());
    line.SetScrollValue(20);  // a line that fits keeps 0
    EXPECT_EQ(line.ScrollValue(), 0);
}

TEST(ActionButton, ScrollingIsClampedToTheLine)
{
    OverlapSkin s;
    QWidget form;
    TYOXActionButton line(nullptr, &form);
    line.SetBounds(0, 0, 100, 24);
    line.SetSkinData(&s.skin);
    for (int i = 0; i < 3; ++i) line.AddButton();
    // Needed before the scroll buttons are checked: at the default width of 24 the line would take
    // 24 + 19 + 19 = 62 pixels and fit into 100.
    SetItemWidths(line, 40);
    ASSERT_TRUE(line.LeftScrollButton()->Visible());
    EXPECT_EQ(line.RightScrollButton()->Left(), 85);
    EXPECT_EQ(line.RightScrollButton()->Width(), 15);

    line.SetScrollValue(1000);
    EXPECT_EQ(line.ScrollValue(), 25);  // 110 - (100 - 15)
    // The unscrolled places 0, 35 and 70, each less the scroll value of 25.
    EXPECT_EQ(Lefts(line), (std::vector<int>{-25, 10, 45}));
    line.SetIncrement(10);
    // The left button scrolls back by one increment: 25 - 10 = 15.
    line.ScrollButtonClick(line.LeftScrollButton());
    EXPECT_EQ(line.ScrollValue(), 15);
    line.SetScrollValue(-5);
    EXPECT_EQ(line.ScrollValue(), 0);
}

TEST(ActionButton, InsertDeleteAndLookUp)
{
    QWidget form;
    TYOXActionButton line(nullptr, &form);
    line.SetBounds(0, 0, 300, 24);
    TspSkinButton* a = line.AddButton();
    TspSkinButton* b = line.AddButton();
    // The new button goes after the given index: with two buttons, index 1 puts it at 2.
    TspSkinButton* c = line.InsertButton(line.Count() - 1);  // appends
    EXPECT_EQ(line.IndexOf(c), 2);
    TspSkinButton* front = line.InsertButton(-3);  // a negative index inserts at the front
    EXPECT_EQ(line.IndexOf(front), 0);
    EXPECT_EQ(line.IndexOf(a), 1);
    // An index past the end removes nothing. The order at this point is front, a, b, c.
    line.DeleteItems(7);
    EXPECT_EQ(line.Count(), 4);
    line.DeleteItems(1);
    // From here `a` serves only as a value to look up; `b` has moved from 2 to 1.
    EXPECT_EQ(line.IndexOf(a), -1);
    EXPECT_EQ(line.IndexOf(b), 1);
    EXPECT_EQ(line.Button(line.Count()), nullptr);
    EXPECT_EQ(line.Button(-1), nullptr);
}

// --- Buttons panel -------------------------------------------------------------------------

namespace {
// A panel with `count` items whose image indexes are 0, 1, 2 and so on, which lets a test tell the
// buttons apart after they move.
struct Panel {
    QWidget form;
    TComponent owner{nullptr};
    TYOXButtonsPanel* panel = new TYOXButtonsPanel(&owner, &form);
    std::vector<TAction*> actions;
    std::vector<int> clicks;
    explicit Panel(int count, int width = 240)
    {
        panel->SetBounds(0, 0, width, 200);
        // The handler keeps a pointer to this struct, so a Panel has to stay where it was built.
        panel->OnButtonClick = [this](TComponent*, int index) { clicks.push_back(index); };
        for (int i = 0; i < count; ++i) Add(i);
    }
    // `actions` is in order of creation, not of position. After three items, Add(9, 0) puts its
    // action at actions[3] although its button is the first. A negative `at` appends.
    TYOXButtonItem* Add(int image, int at = -1)
    {
        auto* action = new TAction(&owner);
        action->Caption = "Action " + std::to_string(image);
        actions.push_back(action);
        TYOXButtonItem* item = at < 0 ? panel->Items()->Add() : panel->Items()->Insert(at);
        item->SetAction(action);
        item->SetImageIndex(image);
        return item;
    }
    TYOXDragButton* Button(int i) const { return panel->ButtonAt(i); }
    // A press at (10, 10) of button i, a move by dx, and a release there.
    void Press(int i, int dx)
    {
        // The handlers are called as the mouse would trigger them; whether this ends as a click or
        // a drag depends on the panel's drag setting and on dx.
        TYOXDragButton* b = Button(i);
        b->OnMouseDown(b, mbLeft, TShiftState(), 10, 10);
        b->OnMouseMove(b, TShiftState(), 10 + dx, 10);
        b->OnMouseUp(b, mbLeft, TShiftState(), 10 + dx, 10);
    }
};
}  // namespace

TEST(ButtonsPanel, GridLayout)
{
    Panel p(5);
    EXPECT_EQ(p.panel->CalcButtonsCountInRow(), 4);  // (240 + 2 - 8) div 58
    // Columns are 58 apart, 56 of button and 2 of margin, after a border of 4: the fourth starts
    // at 178.
    EXPECT_EQ(p.Button(3)->Left(), 4 + 3 * 58);
    // The fifth button does not fit into a row of four and starts the second one.
    EXPECT_EQ(p.Button(4)->Left(), 4);
    EXPECT_EQ(p.Button(4)->Top(), 4 + 56);
    EXPECT_EQ(p.Button(4)->Width(), 56);

    p.panel->SetButtonWidth(5);  // ignored
    EXPECT_EQ(p.panel->ButtonWidth(), 56);
    p.panel->SetButtonMargin(0);
    // The margin is only the gap between buttons; the border of 4 stays, so the second button
    // starts at 60.
    EXPECT_EQ(p.Button(1)->Left(), 4 + 56);

    p.panel->SetBounds(0, 0, 50, 200);  // narrower than one button: nothing moves
    // With the margin now 0, (50 - 8) div 56 gives 0 buttons.
    EXPECT_EQ(p.panel->CalcButtonsCountInRow(), 0);
    EXPECT_EQ(p.Button(1)->Left(), 4 + 56);
}

TEST(ButtonsPanel, ClicksAndDragsCountByCollectionPosition)
{
    Panel p(3);
    p.Add(9, 0);  // inserted in front: the others move one place on
    EXPECT_EQ(p.Button(0)->ImageIndex(), 9);
    EXPECT_EQ(p.Button(1)->Left(), 4 + 58);
    // Button 1 was the first one before the insertion; the click must report its present position.
    p.Press(1, 5);
    EXPECT_EQ(p.clicks, (std::vector<int>{1}));

    p.panel->SetDragButtons(true);
    p.Press(2, 6);  // a drag instead of a click
    EXPECT_EQ(p.clicks, (std::vector<int>{1}));
    // Ends the drag that the press began, without a drop, so that none is pending when the items
    // are moved.
    p.Button(2)->EndDrag(false);

    // The items show images 9, 0, 1, 2, so the one moved to the front is image 2.
    p.panel->Items()->Items(3)->SetIndex(0);  // moving an item moves its button
    EXPECT_EQ(p.Button(0)->ImageIndex(), 2);
    EXPECT_EQ(p.Button(0)->Left(), 4);
}

TEST(ButtonsPanel, DropSwapsActionsAndImages)
{
    Panel a(3), b(2);
    a.panel->SetDragButtons(true);
    b.panel->SetDragButtons(true);
    // Panel a now shows images 7, 0, 1, 2 and panel b shows 0, 1. Button 1 of a therefore carries
    // actions[0].
    a.Add(7, 0);
    EXPECT_FALSE(TYOXButtonsPanel::CanDrop(a.Button(1), a.Button(1)));  // onto itself
    EXPECT_TRUE(TYOXButtonsPanel::CanDrop(a.Button(1), b.Button(1)));
    b.panel->SetDragButtons(false);
    // The target's panel must allow dragging as well, not just the source's.
    EXPECT_FALSE(TYOXButtonsPanel::CanDrop(a.Button(1), b.Button(1)));

    const int left = a.Button(1)->Left();
    // Dragging is still off in b and the swap happens all the same: the permission is tested by
    // CanDrop, so a caller has to ask it first.
    TYOXButtonsPanel::DropButton(a.Button(1), b.Button(1));
    EXPECT_EQ(a.Button(1)->ImageIndex(), 1);  // the source now shows the target's image
    EXPECT_EQ(b.Button(1)->ImageIndex(), 0);
    EXPECT_EQ(b.Button(1)->Action(), a.actions[0]);
    // The swap reaches the collection items too, not just the buttons that show them.
    EXPECT_EQ(a.panel->Items()->Items(1)->Action(), b.actions[1]);
    EXPECT_EQ(a.Button(1)->Left(), left);  // places stay
}

TEST(ButtonsPanel, GroupStyleChecksAndExecutesTheAction)
{
    Panel p(3);
    std::vector<int> executed;
    // `i` is captured by value because the loop is over by the time an action runs.
    for (int i = 0; i < 3; ++i) p.actions[i]->OnExecute = [&executed, i](TComponent*) { executed.push_back(i); };
    EXPECT_EQ(p.panel->ItemIndex(), -1);
    p.panel->SetGroupStyle(true);
    // Turning the group style on selects the first button by itself, which also executes its
    // action and reports a click; that is where the 0 in both lists below comes from.
    EXPECT_EQ(p.panel->ItemIndex(), 0);
    p.panel->SetItemIndex(2);
    EXPECT_EQ(p.panel->ItemIndex(), 2);
    EXPECT_FALSE(p.Button(0)->Down());
    EXPECT_TRUE(p.actions[2]->Checked);
    EXPECT_EQ(executed, (std::vector<int>{0, 2}));
    EXPECT_EQ(p.clicks, (std::vector<int>{0, 2}));
    p.panel->SetItemIndex(5);  // outside: everything up and unchecked
    EXPECT_EQ(p.panel->ItemIndex(), -1);
    EXPECT_FALSE(p.actions[2]->Checked);
}

// --- Animated image buttons ----------------------------------------------------------------

namespace {
// The three lists differ in length and picture size on purpose, so that the button count and each
// layout show which list they came from.
struct Column {
    QWidget form;
    // Has to be declared before the lists, whose initializers call List, which uses it.
    TComponent owner{nullptr};
    TImageList* small = List(32, 5);
    TImageList* select = List(48, 4);
    TImageList* down = List(40, 6);
    TYOXAnimateButtons* buttons = new TYOXAnimateButtons(&owner, &form);
    std::vector<int> clicks;
    Column()
    {
        buttons->SetBounds(0, 0, 100, 400);
        buttons->OnClick = [this](TYOXAnimateButtons*, int i) { clicks.push_back(i); };
        buttons->SetSmallImage(small);
        buttons->SetSelectImage(select);
        buttons->SetDownImage(down);
    }
    TImageList* List(int size, int count)
    {
        auto* list = new TImageList(&owner);
        list->SetSize(size, size);
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        for (int i = 0; i < count; ++i) list->Add(image);
        return list;
    }
    // A point on the picture of button i.
    int Y(int i) const { return buttons->Buttons(i)->BoundsRect.Top + 2; }
};
}  // namespace

TEST(AnimateButtons, CountAndLayout)
{
    Column c;
    EXPECT_EQ(c.buttons->ButtonsCount(), 4);  // the shortest list
    EXPECT_EQ(c.buttons->BtnInterval(), 20);
    // Centred across the width of 100: (100 - 32) / 2 = 34. The next button starts at 10 + 32 + 20
    // = 62.
    EXPECT_EQ(c.buttons->Buttons(0)->BoundsRect, Bounds(34, 10, 32, 32));  // centre 26
    EXPECT_EQ(c.buttons->Buttons(1)->BoundsRect, Bounds(34, 62, 32, 32));
    // The small list does have a fifth picture, but the count of four decides.
    EXPECT_EQ(c.buttons->Buttons(4), nullptr);

    // A button needs a picture from all three lists, so without one of them there are none, and a
    // press where the first one stood reports nothing.
    c.buttons->SetDownImage(nullptr);
    EXPECT_EQ(c.buttons->ButtonsCount(), 0);
    c.buttons->MouseDown(mbLeft, TShiftState(), 50, 20);
    EXPECT_TRUE(c.clicks.empty());
}

TEST(AnimateButtons, HoverGrowsInTwentyTicksAndLeavingSnapsBack)
{
    Column c;
    c.buttons->SetHint("column");
    c.buttons->Buttons(0)->Hint = "first";
    c.buttons->SetAnimationType(abStretch);
    c.buttons->MouseMove(TShiftState(), 50, c.Y(0));
    ASSERT_NE(c.buttons->AnimationTimer(), nullptr);
    EXPECT_EQ(c.buttons->AnimationTimer()->Interval(), 25);
    EXPECT_TRUE(c.buttons->HintTimer()->Enabled());
    EXPECT_EQ(c.buttons->Hint(), "first");
    TYOXAnimateButton* b = c.buttons->Buttons(0);
    EXPECT_EQ(b->AnimationState, asGrowing);
    // UpdateLayout stands in for a timer tick. After 19 of 20 steps from 32 to 48 the width is 32
    // + 16 * 0.95 = 47.2, cut to 47.
    for (int i = 0; i < 19; ++i) c.buttons->UpdateLayout();
    EXPECT_EQ(b->AnimationState, asGrowing);
    EXPECT_EQ(b->BoundsRect.Width(), 47);
    c.buttons->UpdateLayout();
    EXPECT_EQ(b->AnimationState, asLarge);
    // An exact comparison: the last step has to land on 1.0, not just near it.
    EXPECT_EQ(b->Phase, 1.0);
    EXPECT_TRUE(c.buttons->AnimationTimer()->Enabled());
    c.buttons->UpdateLayout();  // the first tick with nothing animating stops the timer
    EXPECT_FALSE(c.buttons->AnimationTimer()->Enabled());

    // Leaving skips the shrinking steps, and the hint goes back from the button's own to the
    // column's.
    c.buttons->CMMouseLeave();
    EXPECT_EQ(b->AnimationState, asSmall);
    EXPECT_FALSE(b->Hot);
    EXPECT_EQ(c.buttons->HotIndex(), -1);
    EXPECT_EQ(c.buttons->Hint(), "column");
}

TEST(AnimateButtons, ClicksMakeOneButtonDown)
{
    Column c;
    // x = 50 is the middle of the column, and Y reads the button's current bounds, which change
    // with its state.
    c.buttons->MouseDown(mbLeft, TShiftState(), 50, c.Y(1));
    EXPECT_EQ(c.buttons->DownIndex(), 1);
    EXPECT_EQ(c.buttons->Buttons(1)->AnimationState, asDown);
    c.buttons->MouseDown(mbLeft, TShiftState(), 50, c.Y(1));  // already down: nothing
    EXPECT_EQ(c.clicks, (std::vector<int>{1}));

    c.buttons->Buttons(2)->Enabled = false;  // reported, but does not become down
    c.buttons->MouseDown(mbLeft, TShiftState(), 50, c.Y(2));
    EXPECT_EQ(c.clicks, (std::vector<int>{1, 2}));
    EXPECT_EQ(c.buttons->DownIndex(), 1);

    c.buttons->MouseDown(mbRight, TShiftState(), 50, c.Y(3));
    // The right mouse button works like the left one, and the button that was down before is
    // released.
    EXPECT_EQ(c.buttons->DownIndex(), 3);
    EXPECT_FALSE(c.buttons->Buttons(1)->Down);
}

TEST(AnimateButtons, ZeroStepsAndFreedListsAreSafe)
{
    Column c;
    c.buttons->SetAnimationStep(0);
    // A step of 0 would never finish an animation, so it is raised to 1.
    EXPECT_EQ(c.buttons->AnimationStep(), 1);
    // The column must notice that the list is gone and drop its pointer; `c.select` itself dangles
    // from here on.
    delete c.select;  // the buttons go with the list
    EXPECT_EQ(c.buttons->ButtonsCount(), 0);
    EXPECT_EQ(c.buttons->SelectImage(), nullptr);
}
