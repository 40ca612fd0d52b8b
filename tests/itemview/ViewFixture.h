// Test doubles for the views: a host that stands in for the container's window and logs what the
// view asks of it, a view of fixed 25-pixel rows, an item view counting what it draws, and a
// manual clock over the shared animation manager.
#pragma once

#include "Externals/Subprojects/YOXComponents/JuvAnimationManager.h"
#include "ModelFixtures.h"
#include "itemview/draw/JuvDrawDescriptor.h"
#include "itemview/draw/JuvRects.h"
#include "itemview/model/JuvItemList.h"
#include "itemview/model/JuvSelectedItems.h"
#include "itemview/view/JuvContainer.h"
#include "itemview/view/JuvItemView.h"
#include "itemview/view/JuvView.h"
#include "itemview/view/JuvViewHost.h"

#include <QImage>

#include <algorithm>
#include <string>
#include <vector>

class FakeHost : public JuvViewHost {
public:
    TRect ClientRect() const override { return Client; }
    bool IsEnabled() const override { return Enabled; }
    void SetMouseCapture() override { Log.push_back("capture"); }
    void ReleaseMouseCapture() override { Log.push_back("release"); }
    TPoint MousePos() const override { return Mouse; }
    int GetCursor() const override { return Cursor; }
    void SetCursor(int cursor) override { Cursor = cursor; }
    bool CanFocus() const override { return true; }
    bool HasFocus() const override { return Focused; }
    void SetFocus() override { Focused = true; }
    void RequestRepaint() override { ++Repaints; }
    void BeginDrag() override { Log.push_back("drag"); }
    void PopupContextMenu(TPoint at) override { Log.push_back("menu " + std::to_string(at.X) + "," + std::to_string(at.Y)); }
    void ShowHint(TPoint at, const std::string& text) override { Log.push_back("hint " + text + " @" + std::to_string(at.Y)); }
    void HideHint() override {}
    void ShowDragWindow(TPoint at, const QImage& picture) override
    {
        DragPicture = picture;
        Log.push_back("dragwindow " + std::to_string(picture.width()) + "x" + std::to_string(picture.height()) + " @" +
                      std::to_string(at.X) + "," + std::to_string(at.Y));
    }
    void MoveDragWindow(TPoint at) override { Log.push_back("dragmove " + std::to_string(at.X) + "," + std::to_string(at.Y)); }
    void HideDragWindow() override { Log.push_back("dragwindow hide"); }

    TRect Client{0, 0, 200, 100};
    bool Enabled = true;
    TPoint Mouse;
    int Cursor = 0;
    bool Focused = false;
    int Repaints = 0;
    std::vector<std::string> Log;
    QImage DragPicture;
};

using ValueList = JuvItemList<JuvCollection>;

// Rows of 25 pixels over the whole visible width; the vertical bar takes 16 pixels when shown.
class RowView : public JuvView {
public:
    static constexpr int kRow = 25;
    RowView() : JuvView(nullptr) {}

    JuvItem* GetItemAt(int x, int y, TRect& rect, int& index) override
    {
        index = -1;
        JuvCollection* c = GetCollection();
        if (!c || !JuvPointInRectStrict(VisibleArea(), {x, y})) return nullptr;
        const int i = (y - VisibleArea().Top + ScrollOffsetY()) / kRow;
        if (i < 0 || i >= c->GetCount()) return nullptr;
        index = i;
        rect = GetItemRect(i);
        return c->GetItem(i);
    }
    TRect GetItemRect(int index) override
    {
        const int top = VisibleArea().Top + index * kRow - ScrollOffsetY();
        return {VisibleArea().Left, top, VisibleArea().Right, top + kRow};
    }
    void MakeVisible(int, bool) override {}
    int GetScrollIncrementSizeY(bool forward, int position) override
    {
        // Distance to the next row boundary.
        if (forward) return kRow - position % kRow;
        const int back = position % kRow;
        return -(back ? back : kRow);
    }
    std::vector<int> Drawn;

protected:
    TRect ComputeBackgroundRect() override
    {
        TRect r = GetContainer() ? GetContainer()->Host()->ClientRect() : TRect();
        if (GetContainer() && GetContainer()->VerticalScrollBar().Visible) r.Right -= GetContainer()->Host()->ScrollBarExtent();
        return r;
    }
    TRect ComputeVisibleArea() override { return BackgroundRect(); }
    TRect ComputeVisibleItemsRect() override { return VisibleArea(); }
    TSize ComputeItemsBound() override
    {
        ++BoundComputations;
        return {0, GetCollection() ? GetCollection()->GetCount() * kRow : 0};
    }
    void DrawItems(JuvDrawDescriptor* desc) override
    {
        JuvCollection* c = GetCollection();
        JuvItemView* iv = GetItemView();
        if (!c || !iv) return;
        const int first = ScrollOffsetY() / kRow;
        const int last = std::min(c->GetCount() - 1, (ScrollOffsetY() + VisibleArea().Height() - 1) / kRow);
        for (int i = first; i <= last; ++i) {
            const TRect r = GetItemRect(i);
            desc->GetDrawRect() = r;
            Drawn.push_back(i);
            iv->DrawItem(c->GetItem(i), desc, GetItemState(i, r));
        }
    }

public:
    int BoundComputations = 0;
};

// Plugs a view, an item view and a collection into a container, in that order.
inline void Plug(JuvContainer& container, JuvView& view, JuvItemView& itemView, JuvCollection& collection)
{
    container.SetView(&view);
    container.SetItemView(&itemView);
    container.SetCollection(&collection);
}

// Takes them out again in the reverse order, before the parts go away.
inline void Unplug(JuvContainer& container)
{
    container.SetCollection(nullptr);
    container.SetItemView(nullptr);
    container.SetView(nullptr);
}

class CountingItemView : public JuvItemView {
public:
    CountingItemView() : JuvItemView(nullptr) {}
    void DrawItem(JuvItem*, JuvDrawDescriptor*, JuvStateFlags state) override { States.push_back(state); }
    std::string GetHintText(int, int) override { return Hint; }
    std::vector<JuvStateFlags> States;
    std::string Hint;
};

// A container with a view, an item view and a list of n items, laid out in a 200 x 100 window.
struct ViewRig {
    explicit ViewRig(int n = 20)
    {
        List.BeginUpdate();
        for (int i = 0; i < n; ++i) List.Add(new ValueItem(i));
        List.EndUpdate();
        Plug(Container, View, ItemView, List);
    }
    ~ViewRig()
    {
        Unplug(Container);
    }
    // One tick of the shared animation timer, at its current interval.
    void Tick(int n = 1)
    {
        for (int i = 0; i < n; ++i) Container.AnimationManager()->OnTimer(nullptr);
    }
    JuvSelectedItems& Selection() { return *View.GetSelectedItems(); }

    FakeHost Host;
    JuvContainer Container{&Host};
    ValueList List{nullptr};
    RowView View;
    CountingItemView ItemView;
};
