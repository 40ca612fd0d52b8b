// The node model of the tree view, without a window: links, check marks, expansion, selection,
// deletion and sorting, heard through a recording host.
#include "Externals/Subprojects/YOXComponents/controls/YOXExtTreeNodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Stands in for the tree control and turns what the nodes report into something a test can
// compare. Four callbacks append a word and the node's text to log in the order they arrive; the
// others count, do nothing or return a fixed or settable answer.
class RecordingHost : public TYOXExtTreeHost {
public:
    void TreeRefresh() override { ++refreshes; }
    void TreeInvalidate() override {}
    bool TreeMultiSelect() const override { return multiSelect; }
    void TreeHasChildrenChanged(bool) override {}
    void TreeMakeVisible(TYOXExtTreeViewNode*) override {}
    void TreeEditText(TYOXExtTreeViewNode*) override {}
    TRect TreeDisplayRect(TYOXExtTreeViewNode*, TDisplayRectCode) override { return {}; }
    int TreeSortedColumn() const override { return sortedColumn; }
    // False leaves the result to the nodes' own comparison, which the sorting expectations below
    // rest on.
    bool TreeCompare(TYOXExtTreeViewNode*, TYOXExtTreeViewNode*, int&) override { return false; }
    void TreeChangeStateNotify(TYOXExtTreeViewNode* node) override { log.push_back("state " + node->Text()); }
    void TreeExpanding(TYOXExtTreeViewNode* node, bool expanding, bool& allow) override
    {
        // The question is logged before the veto is looked at, so a refused node still leaves its
        // "expanding" entry.
        log.push_back((expanding ? "expanding " : "collapsing ") + node->Text());
        if (node->Text() == veto) allow = false;
    }
    void TreeExpanded(TYOXExtTreeViewNode* node, bool expanded) override
    {
        log.push_back((expanded ? "expanded " : "collapsed ") + node->Text());
    }
    void TreeChangeSelected(TYOXExtTreeViewNode* node) override
    {
        // The word comes from the node's state at the time of the call, so the flag has to change
        // before the notification is sent.
        log.push_back((node->Selected() ? "selected " : "deselected ") + node->Text());
    }
    void TreeNodeDeleting(TYOXExtTreeViewNode*) override {}

    bool multiSelect = false;
    int sortedColumn = 0;
    int refreshes = 0;
    std::string veto;
    std::vector<std::string> log;
};

class TreeNodes : public ::testing::Test {
protected:
    // The texts of a sibling chain, in link order.
    static std::vector<std::string> Chain(TYOXExtTreeViewNode* first)
    {
        std::vector<std::string> texts;
        for (; first; first = first->GetNextSibling()) texts.push_back(first->Text());
        return texts;
    }

    // Declared before nodes, which is given its address: members are built in this order and
    // destroyed in reverse, so the host outlives the nodes.
    RecordingHost host;
    TYOXExtTreeViewNodes nodes{&host};
};
}  // namespace

TEST_F(TreeNodes, AddersLinkBothWaysAndKeepTheHead)
{
    TYOXExtTreeViewNode* b = nodes.Add(nullptr, "b");
    nodes.Add(b, "c");
    nodes.AddFirst(nullptr, "a");
    EXPECT_EQ(Chain(nodes.GetFirstNode()), (std::vector<std::string>{"a", "b", "c"}));
    // With a null node, Insert and AddChildFirst both work on the top level and take over the
    // head: 0, a, b, c and then top, 0, a, b, c.
    nodes.Insert(nullptr, "0");
    EXPECT_EQ(nodes.GetFirstNode()->Text(), "0");
    nodes.AddChildFirst(nullptr, "top");
    EXPECT_EQ(nodes.GetFirstNode()->Text(), "top");
    EXPECT_TRUE(nodes.GetFirstNode()->IsFirstNode());

    TYOXExtTreeViewNode* y = nodes.AddChild(b, "y");
    nodes.AddChildFirst(b, "x");
    // Insert places the new node before the given one: x, y becomes x, x2, y, and z then goes to
    // the end.
    nodes.Insert(y, "x2");
    nodes.AddChild(b, "z");
    EXPECT_EQ(Chain(b->GetFirstChild()), (std::vector<std::string>{"x", "x2", "y", "z"}));
    EXPECT_EQ(y->GetPrevSibling()->Text(), "x2");
    EXPECT_EQ(b->GetLastChild()->Text(), "z");
    EXPECT_EQ(y->GetLevel(), 1);
    // Positions among siblings count from 0: y is 2, z is 3, and 4 is one past the end and yields
    // null.
    EXPECT_EQ(b->IndexOf(y), 2);
    EXPECT_EQ(b->GetChildItem(3)->Text(), "z");
    EXPECT_EQ(b->GetChildItem(4), nullptr);
    EXPECT_EQ(nodes.GetItem(nodes.GetItemsCount()), nullptr);
    EXPECT_TRUE(nodes.HasChildren());
}

TEST_F(TreeNodes, SubItemsRejectOutOfRangeIndexes)
{
    TYOXExtTreeViewNode* n = nodes.Add(nullptr, "n");
    n->SubItems().Add("one");
    EXPECT_EQ(n->SubItems().Insert(1, "end"), nullptr);  // appending is Add's job
    EXPECT_NE(n->SubItems().Insert(0, "zero"), nullptr);
    // An index past the end is ignored, so the cells "zero" and "one" both stay.
    n->SubItems().Delete(5);
    EXPECT_EQ(n->SubItems().Count(), 2);
    EXPECT_EQ(n->SubItems().GetSubItem(0)->Text(), "zero");
    EXPECT_EQ(n->SubItems().GetSubItem(2), nullptr);
}

TEST_F(TreeNodes, CheckMarksPropagateAndReportEveryChangedNodeButTheOneSet)
{
    TYOXExtTreeViewNode* g = nodes.Add(nullptr, "g");
    TYOXExtTreeViewNode* p = nodes.AddChild(g, "p");
    TYOXExtTreeViewNode* a = nodes.AddChild(p, "a");
    nodes.AddChild(p, "b");
    nodes.AddChild(p, "c");

    // The mark runs down to the leaves and p is reported after its children a, b and c. The node
    // set by the caller, g, gets no entry.
    g->SetChecked(ckChecked);
    EXPECT_EQ(host.log, (std::vector<std::string>{"state a", "state b", "state c", "state p"}));
    EXPECT_EQ(a->CheckState(), ckChecked);

    host.log.clear();
    // Now the change runs upwards: p has one unchecked and two checked children and turns gray,
    // and g turns gray because its one child is gray.
    a->SetChecked(ckUnchecked);
    EXPECT_EQ(host.log, (std::vector<std::string>{"state p", "state g"}));
    EXPECT_EQ(p->CheckState(), ckGrayed);
    EXPECT_EQ(g->CheckState(), ckGrayed);

    host.log.clear();
    p->SetChecked(ckGrayed);  // only ever a result
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(p->CheckState(), ckGrayed);

    // New children take a checked parent's mark, never a grayed one.
    EXPECT_EQ(nodes.AddChild(p, "d")->CheckState(), ckUnchecked);
    EXPECT_EQ(p->CheckState(), ckGrayed);
    TYOXExtTreeViewNode* leaf = nodes.AddChild(nodes.Add(nullptr, "checked"), "seed");
    // The parent is marked while it holds just the seed, so the next line sees a later child
    // inherit the mark rather than the mark spreading down.
    leaf->Parent()->SetChecked(ckChecked);
    EXPECT_EQ(nodes.AddChild(leaf->Parent(), "new")->CheckState(), ckChecked);
}

TEST_F(TreeNodes, DeletingRecomputesAncestorsSilently)
{
    TYOXExtTreeViewNode* p = nodes.Add(nullptr, "p");
    TYOXExtTreeViewNode* a = nodes.AddChild(p, "a");
    TYOXExtTreeViewNode* b = nodes.AddChild(p, "b");
    a->SetChecked(ckChecked);
    ASSERT_EQ(p->CheckState(), ckGrayed);
    // Drops the entry that checking a made for p, which leaves the deletion alone to be seen.
    host.log.clear();
    a->Delete();
    EXPECT_EQ(p->CheckState(), ckUnchecked);
    EXPECT_TRUE(host.log.empty());
    // Absolute indexes close up after a deletion: p 0, a 1, b 2 becomes p 0, b 1.
    EXPECT_EQ(b->GetAbsoluteIndex(), 1);
    EXPECT_EQ(nodes.GetItem(1), b);

    // A parent that loses its last child keeps no grayed mark.
    TYOXExtTreeViewNode* q = nodes.Add(nullptr, "q");
    TYOXExtTreeViewNode* x = nodes.AddChild(q, "x");
    nodes.AddChild(q, "y");
    x->SetChecked(ckChecked);
    ASSERT_EQ(q->CheckState(), ckGrayed);
    q->DeleteChildren();
    EXPECT_EQ(q->CheckState(), ckUnchecked);

    // p and q remain at the top level, so HasChildren tells of nodes below that level and not of
    // an empty tree.
    b->Delete();
    EXPECT_FALSE(nodes.HasChildren());
    nodes.Clear();
    EXPECT_EQ(nodes.GetFirstNode(), nullptr);
    EXPECT_EQ(nodes.GetItemsCount(), 0);
}

TEST_F(TreeNodes, ExpansionAsksFirstAndRecursesPerNode)
{
    TYOXExtTreeViewNode* r = nodes.Add(nullptr, "r");
    TYOXExtTreeViewNode* c = nodes.AddChild(r, "c");
    nodes.AddChild(c, "l");
    // A node asks and then reports before its child has its turn, and the childless l goes through
    // the same two steps.
    r->Expand(true);
    EXPECT_EQ(host.log, (std::vector<std::string>{"expanding r", "expanded r", "expanding c", "expanded c", "expanding l",
                                                  "expanded l"}));
    host.log.clear();
    r->Collapse(true);
    // Two entries for each of r, c and l; their order is left open.
    EXPECT_EQ(host.log.size(), 6u);
    EXPECT_FALSE(c->Expanded());

    host.log.clear();
    host.veto = "r";
    // r was collapsed above, so this is a real change for the veto to stop, and no "expanded"
    // follows the refusal.
    r->SetExpanded(true);
    EXPECT_FALSE(r->Expanded());
    EXPECT_EQ(host.log, (std::vector<std::string>{"expanding r"}));
}

TEST_F(TreeNodes, SelectionHonoursVisibilityAndSingleSelection)
{
    TYOXExtTreeViewNode* a = nodes.Add(nullptr, "a");
    TYOXExtTreeViewNode* b = nodes.Add(nullptr, "b");
    TYOXExtTreeViewNode* hidden = nodes.AddChild(b, "hidden");
    // b is still collapsed, so its child has no visible row and the request is ignored.
    hidden->SetSelected(true);
    EXPECT_FALSE(hidden->Selected());

    a->SetSelected(true);
    // Removes the entry for selecting a. What follows shows the switch alone: the old node is
    // released before the new one is reported.
    host.log.clear();
    b->SetSelected(true);
    EXPECT_EQ(host.log, (std::vector<std::string>{"deselected a", "selected b"}));

    // A selected node hidden by a collapse can still be deselected.
    b->SetExpanded(true);
    hidden->SetSelected(true);
    b->SetExpanded(false);
    a->SetSelected(true);
    EXPECT_FALSE(hidden->Selected());
}

TEST_F(TreeNodes, WalksEndForHiddenNodes)
{
    // r ─ p ─ x ─ deep
    //   └ q
    TYOXExtTreeViewNode* r = nodes.Add(nullptr, "r");
    TYOXExtTreeViewNode* p = nodes.AddChild(r, "p");
    TYOXExtTreeViewNode* x = nodes.AddChild(p, "x");
    TYOXExtTreeViewNode* deep = nodes.AddChild(x, "deep");
    TYOXExtTreeViewNode* q = nodes.AddChild(r, "q");
    r->SetExpanded(true);
    p->SetExpanded(true);
    x->SetExpanded(true);
    // Going back from q enters the open branch of p and takes its last, deepest row.
    EXPECT_EQ(q->GetPrevVisible(), deep);
    // deep has no child and no next sibling, so the walk climbs through x to p, whose next sibling
    // is q.
    EXPECT_EQ(deep->GetNextVisible(), q);

    p->SetExpanded(false);  // x and deep are hidden now
    EXPECT_EQ(q->GetPrevVisible(), p);
    EXPECT_EQ(deep->GetPrevVisible(), p);  // the collapsed row that hides it
    // GetPrev follows the tree whatever is collapsed, so it still finds the hidden x.
    EXPECT_EQ(deep->GetPrev(), x);
    EXPECT_EQ(deep->GetNextVisible(), q);
    EXPECT_EQ(r->GetPrevVisible(), nullptr);
    EXPECT_EQ(q->GetNextVisible(), nullptr);
}

TEST_F(TreeNodes, MoveRelinksAndRefusesItsOwnBranch)
{
    TYOXExtTreeViewNode* a = nodes.Add(nullptr, "a");
    TYOXExtTreeViewNode* b = nodes.Add(nullptr, "b");
    TYOXExtTreeViewNode* child = nodes.AddChild(a, "child");
    // Putting a below its own child would cut both off from the top level in a loop, so the move
    // is dropped and the links stay.
    a->MoveTo(child, naAddChild);
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(Chain(nodes.GetFirstNode()), (std::vector<std::string>{"a", "b"}));

    a->MoveTo(b, naAddChildFirst);
    EXPECT_EQ(Chain(nodes.GetFirstNode()), (std::vector<std::string>{"b"}));
    EXPECT_EQ(b->GetFirstChild(), a);
    EXPECT_EQ(a->GetFirstChild(), child);  // the branch moves along
    // Moving a node onto itself changes nothing; b must still be linked for the next move to use
    // it as a target.
    b->MoveTo(b, naAdd);
    nodes.Add(nullptr, "c")->MoveTo(b, naInsert);
    EXPECT_EQ(Chain(nodes.GetFirstNode()), (std::vector<std::string>{"c", "b"}));
}

TEST_F(TreeNodes, SortsByColumnCaseSensitiveCellsAndLowerCasedTexts)
{
    // Entered in the reverse of the expected order, so a list left unsorted cannot pass.
    const char* cells[] = {"b", "B", ""};
    for (const char* cell : cells) {
        TYOXExtTreeViewNode* n = nodes.Add(nullptr, std::string("n") + cell);
        n->SubItems().Add("first");
        // Column 0 is the node's text, so column 2 is this second cell. The first cell is equal in
        // the three rows and could not order them.
        n->SubItems().Add(cell);
    }
    host.sortedColumn = 2;
    // By character value the empty cell comes first, then B (66), then b (98).
    nodes.SortChildren(nullptr, true, nullptr);
    EXPECT_EQ(Chain(nodes.GetFirstNode()), (std::vector<std::string>{"n", "nB", "nb"}));

    nodes.Clear();
    host.sortedColumn = 0;
    TYOXExtTreeViewNode* b = nodes.Add(nullptr, "b");
    nodes.Add(nullptr, "A");
    nodes.Add(nullptr, "a");
    nodes.AddChild(b, "z");
    nodes.AddChild(b, "y");
    nodes.SortChildren(nullptr, true, nullptr);
    // Lower-cased, A and a are equal, so their order is left open and just b's place at the end is
    // checked.
    EXPECT_EQ(Chain(nodes.GetFirstNode()).back(), "b");
    EXPECT_EQ(Chain(b->GetFirstChild()), (std::vector<std::string>{"y", "z"}));

    // The function orders A (65), a (97), b (98), and the false argument turns that round to b, a,
    // A.
    nodes.SortChildren(nullptr, false, [](TYOXExtTreeViewNode* x, TYOXExtTreeViewNode* y) {
        return x->Text().compare(y->Text());
    });
    EXPECT_EQ(nodes.GetFirstNode()->Text(), "b");
    // b was last before this sort, so its backward link has to be cleared when it becomes the
    // head.
    EXPECT_EQ(nodes.GetFirstNode()->GetPrevSibling(), nullptr);
    EXPECT_EQ(Chain(nodes.GetFirstNode()), (std::vector<std::string>{"b", "a", "A"}));
    // Deeper levels use the default comparison, in the same direction.
    EXPECT_EQ(Chain(b->GetFirstChild()), (std::vector<std::string>{"z", "y"}));
    EXPECT_EQ(nodes.DefaultCompare(b, b->GetFirstChild()), 0);  // different parents
}

TEST_F(TreeNodes, UpdateLockHoldsBackRefreshesUntilTheEnd)
{
    nodes.BeginUpdate();
    // Taken after BeginUpdate, so a refresh made by that call would not count against the
    // additions.
    const int before = host.refreshes;
    for (int i = 0; i < 10; ++i) nodes.Add(nullptr, "n");
    EXPECT_EQ(host.refreshes, before);
    nodes.EndUpdate();
    // One refresh stands for all ten additions.
    EXPECT_EQ(host.refreshes, before + 1);
}
