// The tree view with columns in a window: sections, layout, painting and what the user does
// with the mouse and the keys, driven through Qt's test events.
#include "ControlsTestSupport.h"
#include "Externals/Subprojects/YOXComponents/controls/YOXExtTreeView.h"
#include "platform/skin/SkinCustomEdit.h"
#include "platform/skin/SkinHint.h"
#include "platform/skin/SkinScrollBar.h"
#include "platform/vcl/Bitmap.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Puts a 300 by 200 tree into a shown form and drives it as a user would. The helpers turn nodes
// into widget coordinates and send Qt events, while the tree reads its time from now, so a test
// decides how much time lies between two clicks.
class TreeView : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.resize(400, 300);
        tree = std::make_unique<TYOXExtTreeView>(nullptr, &form);
        tree->SetBounds(0, 0, 300, 200);
        // Reads the member afresh at each call, so raising now is enough to let time pass without
        // waiting.
        tree->Clock = [this] { return now; };
        form.show();
    }
    // Top-level nodes n0 .. n(count-1).
    void AddRows(int count)
    {
        // Names start at n0 again in each call. After two calls they repeat, so rows are better
        // told apart by index.
        for (int i = 0; i < count; ++i) tree->Items()->Add(nullptr, "n" + std::to_string(i));
    }
    // The index is absolute: it counts children and hidden nodes too, and it shifts when nodes are
    // inserted or deleted.
    TYOXExtTreeViewNode* Node(int i) const { return tree->Items()->GetItem(i); }
    // A point on the text of a node's row, in widget coordinates.
    QPoint OnText(TYOXExtTreeViewNode* node) const
    {
        // Item positions are measured from below the header, while mouse events count from the top
        // of the widget. The 8 added below is the middle of a 16 pixel row, and the 2 steps just
        // inside the text.
        const int header = tree->ShowHeader() ? tree->HeaderHeight() : 0;
        return QPoint(tree->GetItemOffSet(node, 0) + 2, header + tree->GetItemPosition(node) + 8);
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(tree->Widget(), static_cast<Qt::Key>(key), modifiers);
    }
    void ClickAt(QPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(tree->Widget(), Qt::LeftButton, modifiers, p);
        // Puts the next click well after this one, so two calls on the same row make a slow second
        // click, as editing needs, and not a quick one.
        now += 1000;
    }

    QWidget form;
    // Declared after form, so the tree is destroyed while its parent still exists.
    std::unique_ptr<TYOXExtTreeView> tree;
    int64_t now = 1000000;
};
}  // namespace

TEST_F(TreeView, SectionsKeepTheirMinimumWidth)
{
    EXPECT_EQ(tree->GetSectionsCount(), 1);
    EXPECT_EQ(tree->GetSectionWidth(0), 200);  // the width at construction
    // The last remaining section cannot be deleted.
    EXPECT_FALSE(tree->DeleteSection());
    tree->AddSection("Size");
    // A new section starts at the minimum width, and a smaller width asked for later is raised to
    // it.
    EXPECT_EQ(tree->GetSectionWidth(1), 10);
    tree->SetSectionWidth(1, 3);
    EXPECT_EQ(tree->GetSectionWidth(1), 10);
    tree->SetMinSectionWidth(4);
    // The minimum itself has a floor: 4 is not taken and 10 stays.
    EXPECT_EQ(tree->MinSectionWidth(), 10);
    tree->SetMinSectionWidth(30);
    // Raising the minimum widens narrower sections at once, here from 10 to 30.
    EXPECT_EQ(tree->GetSectionWidth(1), 30);
    EXPECT_EQ(tree->GetSectionText(7), "");
    EXPECT_EQ(tree->GetSectionWidth(7), 0);
    // The sort column is about to disappear, so it has to fall back to column 0 instead of
    // pointing past the last section.
    tree->SetSortedColumn(1);
    EXPECT_TRUE(tree->DeleteSection());
    EXPECT_EQ(tree->SortedColumn(), 0);
}

TEST_F(TreeView, FirstCellLayoutAndHitCodes)
{
    tree->SetShowLines(false);
    AddRows(2);
    TYOXExtTreeViewNode* n = Node(0);
    EXPECT_EQ(tree->GetItemOffSet(n, 0), 3);
    tree->SetShowStateImages(true);
    // The check box takes 11 pixels and a gap of 3 after the left margin of 3, so the text moves
    // from 3 to 17.
    EXPECT_EQ(tree->GetItemOffSet(n, 0), 3 + 11 + 3);

    TCustomImageList images(nullptr);
    images.SetSize(16, 16);
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    images.Add(red);
    tree->SetImages(&images);
    n->SetImageIndex(0);
    // The second argument picks the part of the first cell: 0 the text, 1 the icon, 2 the check
    // box, 3 the expand button.
    const int icon = tree->GetItemOffSet(n, 1);
    EXPECT_EQ(tree->GetHitTestInfo(icon + 4, 8, n), thOnIcon);
    EXPECT_EQ(tree->GetHitTestInfo(tree->GetItemOffSet(n, 2) + 2, 5, n), thOnCheckBox);
    EXPECT_EQ(tree->GetHitTestInfo(tree->GetItemOffSet(n, 0) + 2, 8, n), thOnLabel);
    // 190 is still inside the 200 pixel column, so it is the end of the short text that decides
    // here.
    EXPECT_EQ(tree->GetHitTestInfo(190, 8, n), thNowhere);  // right of the text

    tree->Items()->AddChild(Node(1), "child");
    EXPECT_EQ(tree->GetHitTestInfo(tree->GetItemOffSet(Node(1), 3) + 4, 16 + 8, Node(1)), thOnButton);  // y in the items area
    // The list is a local and is destroyed before the fixture's tree, so the tree has to let go of
    // it first.
    tree->SetImages(nullptr);
}

TEST_F(TreeView, RowsAlternateFromTheFirstAndBeyondTheLast)
{
    tree->SetShowLines(false);
    AddRows(3);
    std::unique_ptr<TBitmap> picture = tree->PaintImage();
    const QImage image = picture->Image();
    // 250 lies to the right of the single 200 pixel section, so no text disturbs the colour and
    // the stripes are seen to span the full width.
    const int top = tree->HeaderHeight(), x = 250;
    const TColor expected[] = {0xE9E9E9, 0xFFFFFF, 0xE9E9E9, 0xFFFFFF, 0xE9E9E9};  // three rows, two empty
    for (int row = 0; row < 5; ++row)
        EXPECT_TRUE(Near(image.pixel(x, top + row * 16 + 8), expected[row], 0)) << "row " << row;

    Node(1)->SetSelected(true);
    Node(2)->SetUseBGColor(true);
    Node(2)->SetBGColor(RGB(10, 200, 30));
    // Kept by value, because the bitmap returned by PaintImage is gone at the end of this
    // statement.
    const QImage marked = tree->PaintImage()->Image();
    // Selection and a node's own colour each replace the stripe, across the whole row.
    EXPECT_TRUE(Near(marked.pixel(x, top + 16 + 8), clInactiveCaptionText, 0));
    EXPECT_TRUE(Near(marked.pixel(x, top + 32 + 8), RGB(10, 200, 30), 0));
}

TEST_F(TreeView, ShiftArrowsGrowAndShrinkTheBlockFromTheAnchor)
{
    tree->SetMultiSelect(true);
    AddRows(6);
    ClickAt(OnText(Node(1)));
    ASSERT_EQ(tree->AnchorNode(), Node(1));
    // The block grows from n1 down to n4, four rows. Shift+Up then takes n4 off again, because the
    // end moves and the anchor stays.
    for (int i = 0; i < 3; ++i) Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(tree->GetSelectionCount(), 4);
    EXPECT_TRUE(Node(4)->Selected());
    Key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(tree->GetSelectionCount(), 3);
    EXPECT_FALSE(Node(4)->Selected());
    EXPECT_EQ(tree->AnchorNode(), Node(1));

    // Shift+click takes the visible range from the anchor, Ctrl+click toggles one row.
    ClickAt(OnText(Node(5)), Qt::ShiftModifier);
    // From the anchor n1 to n5 makes five rows.
    EXPECT_EQ(tree->GetSelectionCount(), 5);
    // Takes n3 out of the block, which leaves n1, n2, n4 and n5. The anchor moves to the clicked
    // row even though that row is now deselected.
    ClickAt(OnText(Node(3)), Qt::ControlModifier);
    EXPECT_FALSE(Node(3)->Selected());
    EXPECT_EQ(tree->AnchorNode(), Node(3));

    // Without Ctrl the key leaves the selection of four as it is.
    Key(Qt::Key_A);
    EXPECT_EQ(tree->GetSelectionCount(), 4);
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(tree->GetSelectionCount(), 6);

    // Plain arrows move one selected row.
    Key(Qt::Key_Down);
    // The arrow starts from the anchor, which Ctrl+A left on n3, so n4 becomes the one selected
    // row.
    EXPECT_EQ(tree->GetSelectionCount(), 1);
    EXPECT_TRUE(Node(4)->Selected());
}

TEST_F(TreeView, AnchorHiddenByACollapseMovesToTheCollapsedRow)
{
    tree->SetMultiSelect(true);
    TYOXExtTreeViewNode* parent = tree->Items()->Add(nullptr, "parent");
    TYOXExtTreeViewNode* child = tree->Items()->AddChild(parent, "child");
    parent->SetExpanded(true);
    ClickAt(OnText(child));
    Key(Qt::Key_Left, Qt::NoModifier);  // nothing: the child has no children
    // The clicked child is the anchor and loses its row here. The next arrow key has to start from
    // parent, the row that hides it.
    parent->SetExpanded(false);
    Key(Qt::Key_Up);
    EXPECT_TRUE(parent->Selected());
    EXPECT_FALSE(child->Selected());
}

TEST_F(TreeView, EditingCommitsToItsNodeAndCancels)
{
    tree->SetReadOnly(false);
    AddRows(3);
    std::vector<std::string> edited;
    // Joins the node's current text and the new one. The result "n1>renamed" shows that the
    // handler runs before the node is changed.
    tree->OnEdited = [&](TComponent*, TYOXExtTreeViewNode* node, std::string& text) { edited.push_back(node->Text() + ">" + text); };

    // A slow second click on the selected node's text opens the box on release.
    ClickAt(OnText(Node(1)));
    // The first click does no more than select the row.
    EXPECT_FALSE(tree->Editing());
    ClickAt(OnText(Node(1)));
    ASSERT_TRUE(tree->Editing());
    EXPECT_EQ(tree->EditNode(), Node(1));
    // The same line edit serves later edits too, so this pointer is used again after the box has
    // closed and reopened.
    QLineEdit* line = tree->EditBox()->LineEdit();
    line->setText("renamed");
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_FALSE(tree->Editing());
    EXPECT_EQ(Node(1)->Text(), "renamed");
    EXPECT_EQ(edited, (std::vector<std::string>{"n1>renamed"}));

    // F2 opens the box on the selected row, still Node(1), without a click.
    Key(Qt::Key_F2);
    ASSERT_TRUE(tree->Editing());
    line->setText("dropped");
    QTest::keyClick(line, Qt::Key_Escape);
    EXPECT_FALSE(tree->Editing());
    EXPECT_EQ(Node(1)->Text(), "renamed");
    EXPECT_EQ(edited.size(), 1u);

    // A quick second click never edits; read-only refuses F2.
    now += 1000;
    // Sent directly and not through ClickAt, which would move the clock on between the two clicks.
    QTest::mouseClick(tree->Widget(), Qt::LeftButton, Qt::NoModifier, OnText(Node(1)));
    QTest::mouseClick(tree->Widget(), Qt::LeftButton, Qt::NoModifier, OnText(Node(1)));
    EXPECT_FALSE(tree->Editing());
    tree->SetReadOnly(true);
    Key(Qt::Key_F2);
    EXPECT_FALSE(tree->Editing());
}

TEST_F(TreeView, NodesChangingUnderAnOpenEditorNeverMisdirectTheText)
{
    tree->SetReadOnly(false);
    AddRows(3);
    // Opens the box from code on a node that is not selected, so the editor has to remember its
    // own target.
    Node(2)->EditText();
    ASSERT_TRUE(tree->Editing());
    // Inserting and removing other nodes, and selecting one, leaves the target alone.
    tree->Items()->Insert(Node(0), "inserted");
    Node(0)->Delete();
    Node(0)->SetSelected(true);
    tree->EditBox()->LineEdit()->setText("kept");
    QTest::keyClick(tree->EditBox()->LineEdit(), Qt::Key_Return);
    EXPECT_EQ(tree->Items()->GetItem(1)->Text(), "kept");
    EXPECT_EQ(tree->Items()->GetItem(0)->Text(), "n1");

    // Removing the edited node closes the box without writing anywhere.
    TYOXExtTreeViewNode* target = Node(1);
    target->EditText();
    ASSERT_TRUE(tree->Editing());
    // The box must close with its node, and EditNode must become null, since the pointer would
    // otherwise outlive the node.
    target->Delete();
    EXPECT_FALSE(tree->Editing());
    EXPECT_EQ(tree->EditNode(), nullptr);
    QTest::keyClick(tree->EditBox()->LineEdit(), Qt::Key_Return);
    EXPECT_EQ(Node(0)->Text(), "n1");
}

TEST_F(TreeView, DragStartsOnlyPastThreePixels)
{
    AddRows(3);
    tree->DragMode = dmAutomatic;
    int started = 0;
    tree->OnStartDrag = [&](TControl*) { ++started; };
    const QPoint p = OnText(Node(1));
    QTest::mousePress(tree->Widget(), Qt::LeftButton, Qt::NoModifier, p);
    // Exactly three pixels to the side is still a click; the next move adds four downwards and
    // passes the limit.
    QTest::mouseMove(tree->Widget(), p + QPoint(3, 0));
    EXPECT_FALSE(tree->Dragging());
    QTest::mouseMove(tree->Widget(), p + QPoint(3, 4));
    EXPECT_TRUE(tree->Dragging());
    EXPECT_EQ(started, 1);
    // The pointer is 8 + 4 = 12 pixels into a 16 pixel row, so it is still over n1. The highlight
    // is an absolute index, with -1 for none.
    EXPECT_EQ(tree->HighlightNode(), Node(1)->GetAbsoluteIndex());
    QTest::mouseRelease(tree->Widget(), Qt::LeftButton, Qt::NoModifier, p + QPoint(3, 4));
    EXPECT_FALSE(tree->Dragging());
    EXPECT_EQ(tree->HighlightNode(), -1);
}

TEST_F(TreeView, HeaderClicksAndColumnTracking)
{
    std::vector<std::string> events;
    tree->OnSectionClick = [&](TComponent*, int i) { events.push_back("section " + std::to_string(i)); };
    tree->OnClick = [&](TComponent*) { events.push_back("click"); };
    tree->OnSectionTrack = [&](TComponent*, int i, int w, TSectionTrackState s) {
        events.push_back("track " + std::to_string(i) + " " + std::to_string(w) + " " + std::to_string(s));
    };
    tree->SetSectionWidth(0, 100);
    tree->AddSection("Size");
    tree->SetSectionWidth(1, 60);
    ClickAt(QPoint(50, 8));
    ClickAt(QPoint(250, 8));  // past the last section
    // A click on a section reports the section and no OnClick. At 250, past the sections' total of
    // 160, it is the other way round.
    EXPECT_EQ(events, (std::vector<std::string>{"section 0", "click"}));

    events.clear();
    // Moves onto the border first, so the tree knows that the press grabs the edge of column 0 and
    // not its title.
    QTest::mouseMove(tree->Widget(), QPoint(99, 8));
    QTest::mousePress(tree->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(99, 8));
    tree->MouseMove(TShiftState{ssLeft}, 20, 8);
    tree->MouseMove(TShiftState{ssLeft}, 0, 8);
    tree->MouseMove(TShiftState{ssLeft}, -5, 8);  // still the minimum: no change, no event
    QTest::mouseRelease(tree->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(0, 8));
    // The width follows the distance from the press: 100 + (20 - 99) = 21, then 100 + (0 - 99) =
    // 1, raised to the minimum of 10. The last number is the phase: 0 start, 1 move, 2 end.
    EXPECT_EQ(events, (std::vector<std::string>{"track 0 100 0", "track 0 21 1", "track 0 10 1", "track 0 10 2"}));
    EXPECT_EQ(tree->GetSectionWidth(0), 10);
}

TEST_F(TreeView, SpaceChecksEverySelectedNodeFromTheFirstOnesState)
{
    tree->SetShowStateImages(true);
    tree->SetMultiSelect(true);
    AddRows(3);
    // n1 differs from n0 on purpose. Toggling each node by itself would uncheck n1, whereas taking
    // the opposite of n0's state checks both.
    Node(1)->SetChecked(ckChecked);
    Node(0)->SetSelected(true);
    Node(1)->SetSelected(true);
    std::vector<std::string> asked;
    tree->OnChangeState = [&](TComponent*, TYOXExtTreeViewNode* node, TYOXCheckState, bool& allow) {
        asked.push_back(node->Text());
        // Refuses n2 alone, which is not selected and so is not asked about until the click below.
        allow = node != Node(2);
    };
    Key(Qt::Key_Space);
    EXPECT_EQ(Node(0)->CheckState(), ckChecked);
    EXPECT_EQ(Node(1)->CheckState(), ckChecked);
    EXPECT_EQ(asked, (std::vector<std::string>{"n0", "n1"}));

    // A click in the box asks too, and a refusal stands.
    const QPoint box(tree->GetItemOffSet(Node(2), 2) + 3, tree->HeaderHeight() + tree->GetItemPosition(Node(2)) + 8);
    ClickAt(box);
    EXPECT_EQ(Node(2)->CheckState(), ckUnchecked);
    EXPECT_EQ(asked.back(), "n2");
}

TEST_F(TreeView, ControlTakesTheSelectedRowsPlace)
{
    AddRows(5);
    TControl control(nullptr);
    control.SetBounds(0, 0, 100, 40);
    tree->SetMultiSelect(true);
    tree->SetControl(&control);
    // Taking a control switches multiple selection off, since one row gives up its place to it.
    EXPECT_FALSE(tree->MultiSelect());
    const int before = tree->GetItemPosition(Node(3));
    Node(2)->SetSelected(true);
    tree->PaintImage();
    // The selected row grows from 16 pixels to the control's height plus 1, 41, so n3 moves from
    // 48 to 73.
    EXPECT_EQ(tree->GetItemPosition(Node(3)), before + 41 - 16);
    // The control is placed in widget coordinates, hence the header height on top of the item
    // position.
    EXPECT_EQ(control.Top(), tree->HeaderHeight() + tree->GetItemPosition(Node(2)));
    EXPECT_TRUE(control.Visible());
    tree->SetSelected(nullptr);
    tree->PaintImage();
    EXPECT_FALSE(control.Visible());
    // The control is a local that goes before the tree does, so it is detached here.
    tree->SetControl(nullptr);

    // A control freed while the tree shows it is forgotten.
    auto freed = std::make_unique<TControl>(nullptr);
    freed->SetBounds(0, 0, 100, 40);
    tree->SetControl(freed.get());
    Node(1)->SetSelected(true);
    // Destroyed while attached: the tree has to drop its pointer and give the row its normal
    // height back, and the paint at the end must not reach for the control.
    freed.reset();
    EXPECT_EQ(tree->Control(), nullptr);
    EXPECT_EQ(tree->GetItemPosition(Node(3)), before);
    tree->PaintImage();
}

TEST_F(TreeView, ScrollsOnlyWhenRowsOverflow)
{
    AddRows(5);
    // Five rows take 80 of the 200 pixels. The 25 rows after the next call take 400 and need the
    // bar.
    EXPECT_FALSE(tree->VScrollBar()->Visible());
    AddRows(20);
    EXPECT_TRUE(tree->VScrollBar()->Visible());
    EXPECT_EQ(tree->VScrollBar()->Max(), 25 * 16);
    EXPECT_EQ(tree->VScrollBar()->PageSize(), tree->GetClientHeight());
    // 40 pixels are two and a half rows, so n2 is cut in half at the top: 2 * 16 - 40 = -8.
    tree->SetVScrollPosition(40);
    EXPECT_EQ(tree->GetFirstVisibleNode(), Node(2));
    EXPECT_EQ(tree->GetItemAt(10, 1), Node(2));
    EXPECT_EQ(tree->GetItemPosition(Node(2)), -8);
    Node(24)->MakeVisible();
    EXPECT_EQ(tree->GetItemPosition(Node(24)) + 16 <= tree->GetClientHeight(), true);

    tree->AddSection("wide");
    tree->SetSectionWidth(1, 400);
    // The sections now add up to 600 pixels in a tree 300 wide.
    EXPECT_TRUE(tree->HScrollBar()->Visible());
}

TEST_F(TreeView, DoubleClicksToggleATextAndSizeAColumnToItsCells)
{
    tree->SetShowHeader(false);
    TYOXExtTreeViewNode* parent = tree->Items()->Add(nullptr, "parent");
    tree->Items()->AddChild(parent, "a much longer child text than its parent");
    // A double click as the window system delivers it: a click, then the second press.
    QTest::mouseClick(tree->Widget(), Qt::LeftButton, Qt::NoModifier, OnText(parent));
    QTest::mouseDClick(tree->Widget(), Qt::LeftButton, Qt::NoModifier, OnText(parent));
    // The branch has to be open for what follows, because column sizing measures visible rows and
    // the child holds the longest text.
    EXPECT_TRUE(parent->Expanded());

    tree->SetShowHeader(true);
    tree->SetSectionWidth(0, 40);
    tree->AddSection("Size");
    tree->SetSectionWidth(1, 60);
    // At a width of 40 the border is grabbed at 39. The move comes first so that the clicks count
    // as clicks on the border.
    tree->MouseMove(TShiftState(), 39, 8);  // over the border of column 0
    QTest::mouseClick(tree->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(39, 8));
    QTest::mouseDClick(tree->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(39, 8));
    // The widest visible cell: the child's text past its indentation.
    TYOXExtTreeViewNode* child = parent->GetFirstChild();
    TCanvas measure;
    // Name and height have to match the font the tree draws with, or the width worked out below
    // would differ.
    measure.Font()->SetName("Arial");
    measure.Font()->SetHeight(12);
    // The child's own offset is used, as its indentation counts towards the width, and 3 pixels
    // remain after the text.
    EXPECT_EQ(tree->GetSectionWidth(0), tree->GetItemOffSet(child, 0) + 3 + measure.TextWidth(child->Text()));
    EXPECT_EQ(tree->GetSectionWidth(1), 60);
}

TEST_F(TreeView, AutoExpandTogglesWithoutSelectingAndRightClickSelects)
{
    tree->AutoExpand = true;
    TYOXExtTreeViewNode* parent = tree->Items()->Add(nullptr, "parent");
    TYOXExtTreeViewNode* child = tree->Items()->AddChild(parent, "child");
    ClickAt(OnText(parent));
    EXPECT_TRUE(parent->Expanded());
    EXPECT_FALSE(parent->Selected());
    // Done while the branch is open, since a hidden node cannot be selected.
    child->SetSelected(true);
    ClickAt(OnText(parent));  // collapsing drops the selection of the rows it hides
    EXPECT_FALSE(parent->Expanded());
    EXPECT_FALSE(child->Selected());
    QTest::mouseClick(tree->Widget(), Qt::RightButton, Qt::NoModifier, OnText(parent));
    EXPECT_TRUE(parent->Selected());
}

TEST_F(TreeView, CutTextShowsItsHintAfterThePauseAndHidesAgain)
{
    tree->SetSectionWidth(0, 60);
    tree->AddSection("Owner");
    tree->SetSectionWidth(1, 40);
    AddRows(2);
    Node(0)->SetText("a text far too long for its column");
    Node(0)->SubItems().Add("short");
    // Column 1 covers x from 60 to 99, so the moves to 70 below land on these cells: "short" fits
    // into 40 pixels and this one does not.
    Node(1)->SubItems().Add("a cell far too long");

    tree->MouseMove(TShiftState(), OnText(Node(0)).x(), OnText(Node(0)).y());
    EXPECT_EQ(tree->HintText(), "a text far too long for its column");
    EXPECT_TRUE(tree->TimerActive());
    EXPECT_EQ(tree->TimerMode(), teShowHint);
    // Called by hand instead of waiting for the pause. The first tick shows the hint and sets the
    // timer to hide it, the second hides it and stops the timer.
    tree->OnTimer();
    EXPECT_TRUE(tree->HintWindow()->Visible());
    EXPECT_EQ(tree->TimerMode(), teHideHint);
    tree->OnTimer();
    EXPECT_FALSE(tree->HintWindow()->Visible());
    EXPECT_FALSE(tree->TimerActive());

    // A cell that fits shows nothing; a cut one in another column does.
    tree->MouseMove(TShiftState(), 70, OnText(Node(0)).y());
    EXPECT_FALSE(tree->TimerActive());
    tree->MouseMove(TShiftState(), 70, OnText(Node(1)).y());
    EXPECT_EQ(tree->HintText(), "a cell far too long");
    EXPECT_EQ(tree->TimerMode(), teShowHint);
}
