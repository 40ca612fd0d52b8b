/*
 * Runs and paints a strip of tabs with a content area below it, including scrolling, closing,
 * extra buttons and reordering by drag. UpdateViewportParams caches the areas and the scrolling
 * state, and GetTabRect derives tab positions from them for both painting and hit tests, so the
 * cache must be refreshed after a change of size, offsets or tab count. A mouse press is only
 * recorded in the FDown fields; the action follows on release over the same element. During a
 * drag, animation ticks move the insert mark and scroll the strip, and DragDrop then reorders the
 * list. Painting uses the tab skin if there is one and fixed colours otherwise.
 */
#include "Externals/Subprojects/YOXComponents/YOXTabControl.h"

#include "Externals/Subprojects/YOXComponents/JuvAnimation.h"
#include "Externals/Subprojects/YOXComponents/JuvAnimationConnector.h"
#include "Externals/Subprojects/YOXComponents/JuvAnimationManager.h"
#include "Externals/Subprojects/YOXComponents/YOXTabControlSkinData.h"
#include "platform/skin/SkinDataControls.h"
#include "platform/vcl/Bitmap.h"
#include "utils/DrawUtils.h"
#include "utils/QELUtilsStrings.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace {
// One animation manager for all tab strips of the process.
JuvAnimationManager* g_manager = nullptr;
// Number of living tab controls, used to find the last one, which deletes the manager. It is a
// plain counter without a lock, so the controls must be created and destroyed on one thread.
int g_instances = 0;

// These colours have three equal bytes each, so the blue-green-red order of TColor makes no
// difference here. A tinted colour would have to be written in that order.
constexpr TColor kStripBackground = 0xA6A6A6;
constexpr TColor kUnderTabsLine = 0x7D7D7D;
constexpr TColor kTabFill = 0xD5D5D5;
constexpr TColor kSelectedTabFill = 0xFFFFFF;
constexpr TColor kBorder = 0x7C7C7C;
constexpr TColor kButtonFill = 0xD5D5D5;
constexpr TColor kContent = 0x5F5F5F;
constexpr TColor kDropMark = 0xFFFFFF;

// Point tests of the strip include all four edges.
bool PtIn(const TRect& r, int x, int y) { return x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom; }
}  // namespace

// The callbacks set here capture this, so the destructor has to cut the connections before the
// members go.
TYOXTabControl::TYOXTabControl(TComponent* owner, QWidget* parent) : TspSkinCustomControl(owner, parent), FTabButtons(this)
{
    SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque});
    FTabs.OnChange = [this](TTabStrings*) { OnTabsChanged(); };
    FImagesLink.OnChange = [this](TChangeLink*) { Invalidate(); };
    // When an image list is freed, the pointer to it is dropped through the setter, so later
    // painting finds null instead of a dead list.
    FImagesLink.OnFree = [this](TChangeLink*) { SetImages(nullptr); };
    FScrollImagesLink.OnChange = [this](TChangeLink*) { Invalidate(); };
    FScrollImagesLink.OnFree = [this](TChangeLink*) { SetScrollImages(nullptr); };

    // The first control creates the shared manager; later ones attach to the same one.
    if (!g_manager) g_manager = new JuvAnimationManager();
    ++g_instances;
    FAnimationManager = g_manager;
    FAnimationConnector = std::make_unique<JuvAnimationConnector>();
    FAnimationConnector->AttachToManager(FAnimationManager);
    FDragAnimation = std::make_unique<JuvAnimation>();
    FDragAnimation->OnTick = [this](JuvAnimation* sender) { OnDragAnimationTick(sender); };
    FDragAnimation->Connect(FAnimationConnector.get());
    FDragAnimation->SetIntervalMultiplier(4);
}

// Unregisters from the image lists first, because they may outlive the control and would otherwise
// call into it. The tab list's handler is cleared so that it can't run on a half-destroyed object.
// The animation goes before its connector, and the connector leaves the manager before the manager
// may be deleted.
TYOXTabControl::~TYOXTabControl()
{
    if (FImages) FImages->UnRegisterChanges(&FImagesLink);
    if (FScrollImages) FScrollImages->UnRegisterChanges(&FScrollImagesLink);
    FTabs.OnChange = nullptr;
    FDragAnimation.reset();
    FAnimationConnector->DetachManager();
    FAnimationConnector.reset();
    if (g_instances == 1) {
        delete g_manager;
        g_manager = nullptr;
        g_instances = 0;
    } else {
        --g_instances;
    }
}

// --- Properties ------------------------------------------------------------------------------

void TYOXTabControl::SetTabIndex(int index)
{
    // A negative index passes this test and means that no tab is selected. No event is fired here;
    // ChangeSelectedTab is the path that asks and notifies the handlers.
    if (index == FTabIndex || index >= FTabs.Count()) return;
    FTabIndex = index;
    Invalidate();
}

void TYOXTabControl::SetTabHeight(int value)
{
    // The strip can't be taller than the control. A value equal to the height is accepted and
    // leaves an empty content area.
    if (value == FTabHeight || value < 1 || value > Height()) return;
    FTabHeight = value;
    UpdateViewportParams();
    Invalidate();
}

void TYOXTabControl::SetTabSpacing(int value)
{
    if (value == FTabSpacing || value < 0) return;
    FTabSpacing = value;
    // Spacing changes how many tabs fit but not the strip or the content area, so the scroll area
    // alone is recomputed.
    UpdateScrollArea();
    Invalidate();
}

void TYOXTabControl::SetTabsFrontOffset(int value)
{
    if (value == FTabsFrontOffset || value < 0) return;
    FTabsFrontOffset = value;
    UpdateViewportParams();
    Invalidate();
}

void TYOXTabControl::SetTabsRearOffset(int value)
{
    if (value == FTabsRearOffset || value < 0) return;
    FTabsRearOffset = value;
    UpdateViewportParams();
    Invalidate();
}

// Generates setters that ignore values below 1. The lower bound on the minimum width also keeps
// the divisor in GetMaxVisibleTabsCount positive when the spacing is 0.
#define VP_TAB_SCROLL_SETTER(Name, Field)                \
    void TYOXTabControl::Set##Name(int value)             \
    {                                                     \
        if (value == Field || value < 1) return;          \
        Field = value;                                    \
        UpdateScrollArea();                               \
        Invalidate();                                     \
    }
VP_TAB_SCROLL_SETTER(MinTabWidth, FMinTabWidth)
VP_TAB_SCROLL_SETTER(MaxTabWidth, FMaxTabWidth)
VP_TAB_SCROLL_SETTER(ScrollButtonWidth, FScrollButtonWidth)
VP_TAB_SCROLL_SETTER(ScrollButtonHeight, FScrollButtonHeight)
#undef VP_TAB_SCROLL_SETTER

void TYOXTabControl::SetImageSpacing(int value)
{
    // The spacing affects only what is drawn inside a tab, so a repaint is enough and no area is
    // recomputed.
    if (value == FImageSpacing) return;
    FImageSpacing = value;
    Invalidate();
}

void TYOXTabControl::SetWheelTabsCount(int value)
{
    // Zero is allowed and switches scrolling by wheel off; negative values are ignored.
    if (value >= 0) FWheelTabsCount = value;
}

void TYOXTabControl::SetTabsBackgroundTransparent(bool value)
{
    if (value == FTabsBackgroundTransparent) return;
    FTabsBackgroundTransparent = value;
    Invalidate();
}

void TYOXTabControl::SetTabs(const TStringList& tabs)
{
    FTabs.Assign(tabs);
    Invalidate();
}

void TYOXTabControl::SetTabButtons(TTabControlButtons*) {}

// The one link object moves from the old list to the new one, so it is unregistered before the
// pointer changes. Null is a valid value and means tabs without images.
void TYOXTabControl::SetImages(TCustomImageList* images)
{
    if (images == FImages) return;
    if (FImages) FImages->UnRegisterChanges(&FImagesLink);
    FImages = images;
    if (FImages) FImages->RegisterChanges(&FImagesLink);
    Invalidate();
}

void TYOXTabControl::SetScrollImages(TCustomImageList* images)
{
    if (images == FScrollImages) return;
    if (FScrollImages) FScrollImages->UnRegisterChanges(&FScrollImagesLink);
    FScrollImages = images;
    if (FScrollImages) FScrollImages->RegisterChanges(&FScrollImagesLink);
    Invalidate();
}

// The flag is read when a drag is about to start, so clearing it does not stop a drag that is
// already running.
void TYOXTabControl::SetAllowDragTabs(bool value) { FAllowDragTabs = value; }

void TYOXTabControl::SetDragTimerScrollInterval(int value)
{
    if (value >= 1) FDragTimerScrollInterval = value;
}

void TYOXTabControl::SetShowCloseButtonPolicy(ShowCloseButtonPolicyType value)
{
    if (value == FShowCloseButtonPolicy) return;
    FShowCloseButtonPolicy = value;
    Invalidate();
}

// --- Areas and geometry ----------------------------------------------------------------------

TRect TYOXTabControl::ComputeTabsArea() const { return TRect(0, 0, Width(), FTabHeight); }

// Returns an empty rectangle when the strip takes the full height; DrawSkinRect and
// DrawItemsDefault both skip it then.
TRect TYOXTabControl::ComputeContentArea() const
{
    return FTabHeight < Height() ? TRect(0, FTabHeight, Width(), Height()) : TRect();
}

// The scroll area is what remains of the strip after the offsets and the extra buttons. With a
// width of 400, offsets of 10, a spacing of 4 and one front button 20 wide, it runs from 34 to
// 390.
TRect TYOXTabControl::ComputeScrollArea() const
{
    TRect r = ComputeTabsArea();
    r.Left += FTabsFrontOffset;
    r.Right -= FTabsRearOffset;
    for (int k = 0; k < FTabButtons.GetCount(); ++k) {
        // Buttons placed after the tabs take their room from the right, like the rear ones. That
        // reserve is where they end up once the tabs fill the area.
        const TTabControlButton* b = FTabButtons.GetButton(k);
        if (b->AnchorPosition() == apkFront) r.Left += b->Width() + ButtonsSpacing();
        else r.Right -= b->Width() + ButtonsSpacing();
    }
    return r;
}

void TYOXTabControl::UpdateTabsArea() { FTabsArea = ComputeTabsArea(); }
void TYOXTabControl::UpdateContentArea() { FContentArea = ComputeContentArea(); }

// The strip scrolls when the tabs don't fit even at their minimum width. Ten tabs of at least 80
// with a spacing of 2 need 818 pixels, so an area of 700 scrolls and one of 818 does not.
bool TYOXTabControl::IsScrolling() const
{
    const int count = FTabs.Count();
    const TRect s = ComputeScrollArea();
    return count * FMinTabWidth + (count - 1) * FTabSpacing > s.Width();
}

void TYOXTabControl::UpdateScrollArea()
{
    // The area and the scrolling flag must be set in this order before the capacity is asked for,
    // because GetMaxVisibleTabsCount reads both cached values.
    FScrollArea = ComputeScrollArea();
    FScrolling = IsScrolling();
    const int count = FTabs.Count(), capacity = GetMaxVisibleTabsCount();
    // Pulls the first visible tab back so that the last page stays full. With 10 tabs, a capacity
    // of 4 and a first tab of 8, the first becomes 6.
    if (FScrolling && FFirstVisibleTab > 0 && count <= FFirstVisibleTab + capacity) FFirstVisibleTab = std::max(0, count - capacity);
}

// Refreshes the three cached areas together. Needed after a change of the control's size, the tab
// height or the front and rear offsets.
void TYOXTabControl::UpdateViewportParams()
{
    UpdateTabsArea();
    UpdateScrollArea();
    UpdateContentArea();
}

// Counts the tabs that fit at minimum width, after taking off both scroll buttons if they are
// shown. A row of n tabs has only n - 1 gaps, so one spacing is added to the room before dividing:
// with 400 pixels, a spacing of 2 and a minimum of 80, 402 / 82 gives 4.
int TYOXTabControl::GetMaxVisibleTabsCount() const
{
    int a = FScrollArea.Width();
    if (FScrolling) a -= 2 * (ButtonsSpacing() + FScrollButtonWidth);
    if (a < 1) return 1;
    // A strip narrower than one tab still shows one (the tab width would divide by zero).
    return std::max(1, (a + FTabSpacing) / (FTabSpacing + FMinTabWidth));
}

// Both ends are inclusive. Without tabs the range is 0 to -1, so loops over it do nothing.
// FFirstVisibleTab counts only while the strip scrolls and may hold an old value otherwise.
void TYOXTabControl::ShownRange(int& first, int& last) const
{
    const int count = FTabs.Count();
    if (FScrolling) {
        first = FFirstVisibleTab;
        last = std::min(count - 1, FFirstVisibleTab + GetMaxVisibleTabsCount() - 1);
    } else {
        first = 0;
        last = count - 1;
    }
}

// Gives tabs equal widths. A tab scrolled out of view still gets a rectangle, outside the visible
// run, so painting and hit tests take their range from ShownRange. An index outside the list gives
// an empty rectangle.
TRect TYOXTabControl::GetTabRect(int index) const
{
    const int count = FTabs.Count();
    if (index < 0 || index >= count) return TRect();
    const TRect& s = FScrollArea;
    double w, offset;
    if (FScrolling) {
        // When scrolling, the visible tabs are stretched beyond the minimum so that they fill the
        // room between the two scroll buttons.
        const double a = s.Right - s.Left + FTabSpacing - 2 * (ButtonsSpacing() + FScrollButtonWidth);
        w = a / GetMaxVisibleTabsCount() - FTabSpacing;
        offset = (FTabSpacing + w) * (index - FFirstVisibleTab) + FScrollButtonWidth + ButtonsSpacing();
    } else {
        // Without scrolling the tabs share the area, up to the maximum width. Four tabs in 400
        // pixels with a spacing of 2 get 402 / 4 - 2 = 98.5 each.
        w = std::min<double>(static_cast<double>(s.Right - s.Left + FTabSpacing) / count - FTabSpacing, FMaxTabWidth);
        offset = (FTabSpacing + w) * index;
    }
    TRect r;
    // Each position is computed from the fractional width and cut off only here, so rounding
    // losses don't add up along the strip.
    r.Left = static_cast<int>(std::trunc(s.Left + offset));
    r.Right = static_cast<int>(std::trunc(r.Left + w));
    r.Top = FTabsArea.Top;
    r.Bottom = FTabsArea.Bottom;
    return r;
}

// The button sits in the tab's top right corner, sized by the skin or 9 by 9 with an offset of 2
// without one. For a tab with right edge 198 and top 0 that gives 187 to 196 across and 2 to 11
// down.
TRect TYOXTabControl::GetCloseButtonRect(int index) const
{
    const TRect r = GetTabRect(index);
    if (r.IsEmpty()) return TRect();
    int w = 9, h = 9, ox = 2, oy = 2;
    if (FTabSkinData) {
        w = FTabSkinData->CloseButtonRect.Width();
        h = FTabSkinData->CloseButtonRect.Height();
        ox = FTabSkinData->ButtonOffsetX;
        oy = FTabSkinData->ButtonOffsetY;
    }
    return TRect(r.Right - ox - w, r.Top + oy, r.Right - ox, r.Top + oy + h);
}

// The forward button takes the right end of the scroll area and the backward button the left end,
// both centred vertically. GetTabRect leaves the same widths free, so the two calculations must
// change together.
TRect TYOXTabControl::GetForwardScrollButtonRect() const
{
    if (!FScrolling) return TRect();
    const TRect& s = FScrollArea;
    const int top = s.Top + (s.Height() - FScrollButtonHeight) / 2;
    return Bounds(s.Right - FScrollButtonWidth, top, FScrollButtonWidth, FScrollButtonHeight);
}

TRect TYOXTabControl::GetBackwardScrollButtonRect() const
{
    if (!FScrolling) return TRect();
    const TRect& s = FScrollArea;
    const int top = s.Top + (s.Height() - FScrollButtonHeight) / 2;
    return Bounds(s.Left, top, FScrollButtonWidth, FScrollButtonHeight);
}

// Buttons with the same anchor line up in index order: front ones from the left, rear ones from
// the right edge inwards, the others behind the last tab. An unknown index gives an empty
// rectangle.
TRect TYOXTabControl::GetTabsButtonRect(int index) const
{
    const TTabControlButton* b = FTabButtons.GetButton(index);
    if (!b) return TRect();
    const int spacing = ButtonsSpacing();
    int before = 0;
    for (int k = 0; k < index; ++k) {
        const TTabControlButton* o = FTabButtons.GetButton(k);
        if (o->AnchorPosition() == b->AnchorPosition()) before += o->Width() + spacing;
    }
    int x = 0;
    switch (b->AnchorPosition()) {
    case apkFront: x = FTabsFrontOffset + before; break;
    case apkRear: x = FTabsArea.Width() - FTabsRearOffset - before - b->Width(); break;
    case apkAfterTabs: {
        // If the tabs fit at maximum width, the button follows the last one: three tabs of 150
        // with a spacing of 2 put it 454 pixels into the area, plus its own spacing. Otherwise the
        // tabs fill the area and it starts behind the right edge.
        const int n = FTabs.Count();
        const TRect& s = FScrollArea;
        if (n == 0) x = s.Left;
        else if (n * FMaxTabWidth + (n - 1) * FTabSpacing < s.Width()) x = s.Left + n * FMaxTabWidth + (n - 1) * FTabSpacing;
        else x = s.Right;
        x += spacing + before;
        break;
    }
    }
    const int left = FTabsArea.Left + x;
    const int top = FTabsArea.Top + (FTabsArea.Height() - b->Height()) / 2;
    return TRect(left, top, left + b->Width(), top + b->Height());
}

// Edges count as inside, so with no spacing two neighbours can share a column of pixels; the left
// tab wins because the search runs from the left.
int TYOXTabControl::IndexOfTabAt(int x, int y) const
{
    if (FTabs.Count() == 0 || !PtIn(FScrollArea, x, y)) return -1;
    int first, last;
    ShownRange(first, last);
    for (int i = first; i <= last; ++i)
        if (PtIn(GetTabRect(i), x, y)) return i;
    return -1;
}

// The meaning of index depends on the returned kind: a tab, an extra button, or for scroll buttons
// 0 for forward and 1 for backward. MouseUp and DrawScrollButtons rely on the same numbering.
TTabsElementKind TYOXTabControl::GetTabsElementAt(int x, int y, int& index) const
{
    index = -1;
    if (!PtIn(FTabsArea, x, y)) return tekNone;
    const int tab = IndexOfTabAt(x, y);
    if (tab >= 0) {
        index = tab;
        // The close button is part of the selected tab's rectangle, so it has to be told apart
        // here. On other tabs the same spot counts as the tab.
        return tab == FTabIndex && PtIn(GetCloseButtonRect(tab), x, y) ? tekCloseButton : tekTab;
    }
    if (FScrolling && PtIn(GetForwardScrollButtonRect(), x, y)) {
        index = 0;
        return tekScrollButton;
    }
    if (FScrolling && PtIn(GetBackwardScrollButtonRect(), x, y)) {
        index = 1;
        return tekScrollButton;
    }
    for (int k = 0; k < FTabButtons.GetCount(); ++k)
        if (PtIn(GetTabsButtonRect(k), x, y)) {
            index = k;
            return tekTabButton;
        }
    return tekNone;
}

// Returns the gap where a dropped tab would go, from 0 to the tab count, or -1 outside the scroll
// area. The middle of a tab decides: with tabs at 0 to 100 and 102 to 202, x = 60 gives 1 and x =
// 160 gives 2.
int TYOXTabControl::IndexOfInsertTabAt(int x, int y) const
{
    if (FTabs.Count() == 0 || !PtIn(FScrollArea, x, y)) return -1;
    int first, last;
    ShownRange(first, last);
    auto mid = [this](int i) {
        const TRect r = GetTabRect(i);
        return r.Left + (r.Right - r.Left) / 2;
    };
    for (int i = first; i < last; ++i)
        if (mid(i) >= x) return i;
    return x <= mid(last) ? last : last + 1;
}

// --- Selection and the tab list --------------------------------------------------------------

void TYOXTabControl::ChangeSelectedTab(int index)
{
    // Selecting the current tab again ends here, so it fires no events.
    if (index == FTabIndex || index >= FTabs.Count()) return;
    bool accept = true;
    // The handler can refuse the change by clearing accept. OnChange runs after the index is set,
    // so it sees the new selection.
    if (OnChanging) OnChanging(this, index, accept);
    if (!accept) return;
    SetTabIndex(index);
    if (OnChange) OnChange(this);
    Invalidate();
}

// Keeps the selection within the list after a change: the first tab added gets selected, an
// emptied list gives -1, and an index past the end moves to the last tab. It goes through
// SetTabIndex, so OnChanging and OnChange are not fired.
void TYOXTabControl::OnTabsChanged()
{
    const int count = FTabs.Count();
    if (count > 0 && FTabIndex < 0) SetTabIndex(0);
    if (count == 0 && FTabIndex >= 0) {
        FTabIndex = -1;  // SetTabIndex(-1) with no tabs left
        Invalidate();
    }
    if (FTabIndex >= count) SetTabIndex(count - 1);
    UpdateScrollArea();
    const int capacity = GetMaxVisibleTabsCount();
    if (FScrolling && FFirstVisibleTab > 0 && capacity + FFirstVisibleTab >= count) FFirstVisibleTab = std::max(0, count - capacity);
    Invalidate();
}

void TYOXTabControl::CloseTab(int index)
{
    if (index < 0 || index >= FTabs.Count()) return;
    bool accept = true;
    if (OnTabCloseQuery) OnTabCloseQuery(this, index, accept);
    // The range is tested again because the query handler may itself have changed the list.
    if (!accept || index >= FTabs.Count()) return;
    FTabs.Delete(index);
    const int count = FTabs.Count();
    if (FTabIndex >= count) SetTabIndex(count - 1);
    UpdateScrollArea();
    // The tab list's change already keeps the last page full; going one further back would
    // hide the last tab although there is room for it.
    const int capacity = GetMaxVisibleTabsCount();
    if (FScrolling && FFirstVisibleTab > 0 && capacity + FFirstVisibleTab > count) FFirstVisibleTab = std::max(0, count - capacity);
    // The handler gets the index the tab had; by now the tab is gone and that index may belong to
    // its right neighbour.
    if (OnTabClose) OnTabClose(this, index);
    Invalidate();
}

// --- Scrolling -------------------------------------------------------------------------------

void TYOXTabControl::ScrollForward()
{
    if (!FScrolling) return;
    // Stops once the last tab is on the page, so no empty room appears behind it.
    if (GetMaxVisibleTabsCount() + FFirstVisibleTab < FTabs.Count()) {
        ++FFirstVisibleTab;
        Invalidate();
    }
}

void TYOXTabControl::ScrollBackward()
{
    if (!FScrolling) return;
    if (FFirstVisibleTab > 0) {
        --FFirstVisibleTab;
        Invalidate();
    }
}

// Scrolls as little as needed and leaves the selection alone. With a capacity of 4 and a first tab
// of 0, asking for tab 6 makes 3 the first, showing 3 to 6.
void TYOXTabControl::MakeVisible(int index)
{
    if (!FScrolling || index < 0 || index >= FTabs.Count()) return;
    const int capacity = GetMaxVisibleTabsCount();
    if (index < FFirstVisibleTab) FFirstVisibleTab = index;
    else if (index >= FFirstVisibleTab + capacity) FFirstVisibleTab = index - capacity + 1;
    Invalidate();
}

void TYOXTabControl::MouseWheelHandler(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    TspSkinCustomControl::MouseWheelHandler(shift, wheelDelta, mousePos);
    if (!FScrolling || FWheelTabsCount <= 0) return;
    const int count = FTabs.Count(), capacity = GetMaxVisibleTabsCount();
    // Only the sign of the delta counts; the step is FWheelTabsCount tabs for each call. With 10
    // tabs, a capacity of 4 and a step of 3, going forward from 5 ends at 6, the last full page.
    if (wheelDelta < 0) {
        FFirstVisibleTab += FWheelTabsCount;
        if (capacity + FFirstVisibleTab >= count) FFirstVisibleTab = std::max(0, count - capacity);
    } else {
        FFirstVisibleTab = std::max(0, FFirstVisibleTab - FWheelTabsCount);
    }
    Invalidate();
}

// --- Window ----------------------------------------------------------------------------------

void TYOXTabControl::CreateWnd()
{
    // Computes the areas for the first time with a window, because Resize skips the work until a
    // handle exists.
    TspSkinCustomControl::CreateWnd();
    UpdateViewportParams();
}

void TYOXTabControl::Resize()
{
    TspSkinCustomControl::Resize();
    if (HandleAllocated()) {
        UpdateViewportParams();
        Invalidate();
    }
}

void TYOXTabControl::CMEnabledChanged()
{
    TspSkinCustomControl::CMEnabledChanged();
    // Images are drawn according to Enabled(), so a change of that state needs a repaint.
    Invalidate();
}

void TYOXTabControl::ChangeSkinData()
{
    TspSkinCustomControl::ChangeSkinData();
    // The cast gives null if the skin has no object for this control or one of another type;
    // painting then falls back to the fixed colours. The base call comes first because
    // SkinObject() is read right after it.
    FTabSkinData = dynamic_cast<TYOXTabControlSkinData*>(SkinObject());
    FScrollButtonSkinIndex = FTabSkinData ? SkinData()->GetControlIndex(FTabSkinData->ScrollButtonSkinName) : -1;
    UpdateViewportParams();
    Invalidate();
}

// The skin objects are about to be replaced or are gone: forget the tab skin with them.
void TYOXTabControl::BeginChangeSkinData()
{
    TspSkinCustomControl::BeginChangeSkinData();
    FTabSkinData = nullptr;
    FScrollButtonSkinIndex = -1;
}

void TYOXTabControl::SkinDataRemoved(TspSkinData* skinData)
{
    // The pointer is cleared before the base call, so that nothing it triggers can reach the
    // removed skin object.
    FTabSkinData = nullptr;
    FScrollButtonSkinIndex = -1;
    TspSkinCustomControl::SkinDataRemoved(skinData);
    UpdateViewportParams();
}

// --- Mouse -----------------------------------------------------------------------------------

void TYOXTabControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TspSkinCustomControl::MouseDown(button, shift, x, y);
    if (CanFocus() && !Focused()) SetFocus();
    FDownPoint = TPoint(x, y);
    // A press with another button also clears the earlier record, so it can't complete a click
    // begun with the left one.
    FDownElement = tekNone;
    FDownIndex = -1;
    if (button == mbLeft) {
        FDownElement = GetTabsElementAt(x, y, FDownIndex);
        Invalidate();
    }
}

void TYOXTabControl::MouseMove(TShiftState shift, int x, int y)
{
    TspSkinCustomControl::MouseMove(shift, x, y);
    // A drag starts when a pressed tab has been moved more than 5 pixels along either axis: from x
    // = 100, 105 is still a click and 106 starts the drag. A negative FDragTabIndex means that no
    // drag is running, which keeps this from starting twice.
    if (FAllowDragTabs && PressInProgress() && FDownElement == tekTab && FDownIndex >= 0 && FDragTabIndex < 0 &&
        (std::abs(x - FDownPoint.X) > 5 || std::abs(y - FDownPoint.Y) > 5)) {
        // Set before the animation and the drag begin, since DragDrop and MouseUp read it to
        // recognise a tab drag.
        FDragTabIndex = FDownIndex;
        FDragAnimation->Play();
        BeginDrag(false, 0);
    }
    // The hover state stays frozen during a drag; the insert mark gives the feedback instead.
    if (FDragTabIndex >= 0) return;
    int index;
    const TTabsElementKind kind = GetTabsElementAt(x, y, index);
    // Repaints only when the pointer has reached another element, not on each move.
    if (kind != FHotElement || index != FHotIndex) {
        FHotElement = kind;
        FHotIndex = index;
        Invalidate();
    }
}

void TYOXTabControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TspSkinCustomControl::MouseUp(button, shift, x, y);
    // The release that ends a drag is not a click, so it must not select or close a tab.
    if (button == mbLeft && FDragTabIndex < 0) {
        int index;
        const TTabsElementKind kind = GetTabsElementAt(x, y, index);
        // The press is copied and cleared before an action runs, because the actions call outside
        // handlers, which must not find a press still recorded.
        const TTabsElementKind downKind = FDownElement;
        const int downIndex = FDownIndex;
        FDownPoint = TPoint(-1, -1);
        FDownElement = tekNone;
        FDownIndex = -1;
        // Pressing tab 2 and releasing on tab 3 does nothing; both the kind and the index have to
        // match.
        if (kind == downKind && index == downIndex) {
            switch (kind) {
            case tekCloseButton: CloseTab(index); break;
            case tekTab: ChangeSelectedTab(index); break;
            case tekScrollButton:
                if (index == 0) ScrollForward();
                else if (index == 1) ScrollBackward();
                break;
            case tekTabButton:
                if (TTabControlButton* b = FTabButtons.GetButton(index); b && b->OnClick) b->OnClick(this);
                break;
            case tekNone: break;
            }
        }
    }
    FDownPoint = TPoint(-1, -1);
    FDownElement = tekNone;
    FDownIndex = -1;
    Invalidate();
}

void TYOXTabControl::CMMouseLeave()
{
    TspSkinCustomControl::CMMouseLeave();
    // Only the hover is forgotten. A recorded press stays, so returning and releasing on the same
    // element still counts as a click.
    FHotElement = tekNone;
    FHotIndex = -1;
    Invalidate();
}

// --- Keyboard --------------------------------------------------------------------------------

bool TYOXTabControl::CNKeyDown(WORD& key, TShiftState shift)
{
    // With Ctrl, Tab selects the next tab and Shift+Tab the previous one, stopping at the ends
    // without wrapping. Ctrl with an arrow scrolls without changing the selection. Other keys go
    // to the base class.
    if (key != VK_TAB && key != VK_LEFT && key != VK_RIGHT) return TspSkinCustomControl::CNKeyDown(key, shift);
    if (shift.Contains(ssCtrl)) {
        if (key == VK_TAB && shift.Contains(ssShift)) {
            if (FTabIndex >= 1) {
                ChangeSelectedTab(FTabIndex - 1);
                // FTabIndex is read again after the change, so if a handler refused it, the tab
                // that is still selected is brought into view.
                MakeVisible(FTabIndex);
            }
        } else if (key == VK_TAB) {
            if (FTabIndex < FTabs.Count() - 1) {
                ChangeSelectedTab(FTabIndex + 1);
                MakeVisible(FTabIndex);
            }
        } else if (key == VK_LEFT) {
            ScrollBackward();
        } else {
            ScrollForward();
        }
    }
    return true;  // kept: never a dialog key that moves the focus away
}

// --- Tab drag --------------------------------------------------------------------------------

void TYOXTabControl::DragOver(TControl* source, int x, int y, TDragState state, bool& accept)
{
    TspSkinCustomControl::DragOver(source, x, y, state, accept);
    // Set after the base call, so the position decides: a drop is accepted over the scroll area
    // whatever the base class answered.
    accept = PtIn(FScrollArea, x, y);
}

// Reads the cursor position itself instead of waiting for mouse moves, so the strip keeps
// scrolling while the pointer rests near an end.
void TYOXTabControl::OnDragAnimationTick(JuvAnimation* sender)
{
    const TPoint p = ScreenToClient(CursorPos());
    const int insert = PtIn(FTabsArea, p.X, p.Y) ? IndexOfInsertTabAt(p.X, p.Y) : -1;
    if (insert != FInsertTabIndex) {
        FInsertTabIndex = insert;
        Invalidate();
    }
    if (sender->GetTime() >= FDragTimerScrollInterval) {
        // The zone that scrolls is as wide as a scroll button with its spacing. Only x is
        // compared, so a pointer beyond either end scrolls as well.
        const int edge = FScrollButtonWidth + ButtonsSpacing();
        if (p.X < FScrollArea.Left + edge) ScrollBackward();
        else if (p.X > FScrollArea.Right - edge) ScrollForward();
        // The tick count restarts after each test of the edges, whether or not the strip scrolled.
        sender->TickCount = 0;
    }
}

void TYOXTabControl::DragDrop(TControl* source, int x, int y)
{
    TspSkinCustomControl::DragDrop(source, x, y);
    const int d = FDragTabIndex;
    if (d < 0) return;
    // The gap is counted with the dragged tab still in place. A gap equal to its own index means
    // that it stays where it is.
    const int t = IndexOfInsertTabAt(x, y);
    if (t < 0 || t == d) return;
    // Saved before the move, because the list's change handler may adjust FTabIndex.
    const int selected = FTabIndex;
    // The selection stays with the same tab (the moved one included); the other tabs between
    // the two places shift by one.
    int newSelected = selected;
    if (t > d) {
        // Taking the tab out shifts the gap left by one. Dragging A of A B C D to gap 3 calls
        // Move(0, 2) and gives B C A D; if C was selected, its index goes from 2 to 1.
        FTabs.Move(d, t - 1);
        if (selected == d) newSelected = t - 1;
        else if (d < selected && selected < t) newSelected = selected - 1;
    } else {
        FTabs.Move(d, t);
        if (selected == d) newSelected = t;
        else if (t <= selected && selected < d) newSelected = selected + 1;
    }
    // The same tab stays selected under a new index, so the setter without events is used.
    SetTabIndex(newSelected);
    Invalidate();
}

// Has to run after DragDrop, which still needs FDragTabIndex. It also clears the mark and stops
// the ticks when nothing was dropped.
void TYOXTabControl::DoEndDrag(TControl* target, int x, int y)
{
    TspSkinCustomControl::DoEndDrag(target, x, y);
    FDragAnimation->Stop();
    FDragTabIndex = -1;
    FInsertTabIndex = -1;
    Invalidate();
}

// --- Painting --------------------------------------------------------------------------------

void TYOXTabControl::CreateControlDefaultImage(TBitmap* bitmap)
{
    bitmap->Canvas()->Font()->Assign(*DefaultFont());
    DrawItemsDefault(bitmap);
}

void TYOXTabControl::CreateControlSkinImage(TBitmap* bitmap)
{
    // A skin without data for this control gets the default picture, so the drawing methods behind
    // DrawItems can count on FTabSkinData.
    if (FTabSkinData) DrawItems(bitmap);
    else CreateControlDefaultImage(bitmap);
}

void TYOXTabControl::DrawItems(TBitmap* bitmap)
{
    DrawTabs(bitmap);
    DrawContent(bitmap);
}

// The order makes the layers: background, unselected tabs, buttons, the line under the strip, the
// selected tab and finally the insert mark.
void TYOXTabControl::DrawTabs(TBitmap* bitmap)
{
    TCanvas* canvas = bitmap->Canvas();
    const TYOXTabControlSkinData* skin = FTabSkinData;
    // The last pixel row is left out because the line under the tabs is drawn there.
    if (FTabsBackgroundTransparent) DrawParentBackground(bitmap, TRect(FTabsArea.Left, FTabsArea.Top, FTabsArea.Right, FTabsArea.Bottom - 1));
    else DrawSkinRect(bitmap, FTabsArea, skin->TabsBackgroundRectClient, skin->TabsBackgroundRect);
    int first, last;
    ShownRange(first, last);
    for (int i = first; i <= last; ++i)
        if (i != FTabIndex) DrawTab(bitmap, i);
    DrawButtons(bitmap);
    DrawScrollButtons(bitmap);
    canvas->Pen()->Color = skin->UnderTabsLineColor;
    canvas->Pen()->Style = psSolid;
    canvas->Pen()->Width = 1;
    canvas->MoveTo(FTabsArea.Left, FTabsArea.Bottom - 1);
    canvas->LineTo(FTabsArea.Right, FTabsArea.Bottom - 1);
    // Drawn after the line so that the selected tab covers it and joins the content area. It may
    // be scrolled out of view, hence the range test.
    if (FTabIndex >= first && FTabIndex <= last) DrawTab(bitmap, FTabIndex);
    const TRect mark = skin->InsertTabDeviderRect;
    if (FInsertTabIndex >= 0 && !mark.IsEmpty() && FTabs.Count() > 0) {
        const int dw = mark.Width();
        int left;
        TRect r;
        if (FInsertTabIndex < FTabs.Count()) {
            r = GetTabRect(FInsertTabIndex);
            // Centres the mark in the gap before the tab. With a tab at 110, a spacing of 10 and a
            // mark 6 wide, it starts at 102.
            left = r.Left - FTabSpacing + (FTabSpacing - dw) / 2;
        } else {
            r = GetTabRect(FTabs.Count() - 1);
            left = r.Right + (FTabSpacing - dw) / 2;
        }
        CopySkinPicture(bitmap, mark, left, r.Top, false);
    }
}

void TYOXTabControl::DrawTab(TBitmap* bitmap, int index)
{
    const TYOXTabControlSkinData* skin = FTabSkinData;
    if (!skin) return;
    TCanvas* canvas = bitmap->Canvas();
    const TRect r = GetTabRect(index);
    const bool selected = index == FTabIndex;
    // Hover looks are suspended while a press is in progress. Selection takes precedence over
    // hover in the picture and the font colour.
    const bool hot = FHotElement == tekTab && FHotIndex == index && !PressInProgress();
    const TRect picture = selected ? skin->FocusTabRect : hot ? skin->ActiveTabRect : skin->TabRect;
    DrawSkinRect(bitmap, r, skin->TabRectClient, picture);
    const TRect client = skin->TabRectClient;
    // The client rectangle is given within the skin picture, so its right and bottom margins are
    // carried over: a picture 50 wide with a client right of 45 leaves 5 pixels free, whatever the
    // tab's width.
    TRect t(r.Left + client.Left, r.Top + client.Top, r.Right - (picture.Width() - client.Right),
            r.Bottom - (picture.Height() - client.Bottom));
    if (FShowCloseButtonPolicy == scbpSelectedOnly && selected) {
        const TRect close = GetCloseButtonRect(index);
        TRect source = skin->CloseButtonRect;
        // The pressed picture needs both a press that began on the button and a pointer still over
        // it; dragging off shows the normal picture again.
        if (!PressInProgress() && FHotElement == tekCloseButton && FHotIndex == index) source = skin->CloseButtonActiveRect;
        else if (PressInProgress() && FDownElement == tekCloseButton && FDownIndex == index && FHotElement == tekCloseButton &&
                 FHotIndex == index)
            source = skin->CloseButtonDownRect;
        CopySkinPicture(bitmap, source, close.Left, close.Top, skin->ButtonTransparent);
        // Shortens the text area so that a long caption ends 2 pixels before the close button.
        t.Right = close.Left - 2;
    }
    // The font must be set before DrawTabContent, which measures and clips the caption with it.
    TFont* font = canvas->Font();
    font->SetName(skin->FontName);
    font->SetHeight(skin->FontHeight);
    font->SetStyle(skin->FontStyle);
    font->SetColor(selected ? skin->SelectedFontColor : hot ? skin->ActivedFontColor : skin->FontColor);
    DrawTabContent(bitmap, index, r, t);
}

void TYOXTabControl::DrawTabContent(TBitmap* bitmap, int index, const TRect& r, TRect t)
{
    TCanvas* canvas = bitmap->Canvas();
    // A handler takes over the whole content, including the image and the caption; the tab's
    // background is already painted.
    if (OnDrawTab) {
        OnDrawTab(this, canvas, index, t);
        return;
    }
    int offset = 0;
    if (FImages) {
        // By default a tab uses the image with its own index, if the list has one. A handler may
        // choose another; an index past the end or below zero means no image and no indent.
        int image = index < FImages->Count() ? index : -1;
        if (OnGetImageIndex) OnGetImageIndex(this, index, image);
        if (image >= FImages->Count()) image = -1;
        if (image >= 0) {
            FImages->Draw(canvas, t.Left, r.Top + (r.Height() - FImages->Height()) / 2, image, Enabled());
            offset = FImages->Width() + FImageSpacing;
        }
    }
    // The image has used up the width, so the caption is left out.
    if (offset >= t.Width()) return;
    // A clear brush keeps the text from painting a box over the tab's background. It is set back
    // to solid for the drawing that follows.
    canvas->Brush()->Style = bsClear;
    std::string text = FTabs[index];
    const int room = t.Width() - offset;
    if (canvas->TextWidth(text) > room) text = QELUTILS::ClipString(text, canvas, room);
    canvas->TextRect(t, t.Left + offset, r.Top + (r.Height() - canvas->TextHeight(text)) / 2, text);
    canvas->Brush()->Style = bsSolid;
}

// Draws the background of both extra buttons and scroll buttons with the skin's scroll-button
// entry, or with the default look if that entry is absent or of another type. The caller adds the
// image.
void TYOXTabControl::DrawButtonFace(TBitmap* bitmap, const TRect& b, TTabsElementKind kind, int index)
{
    const auto* buttonSkin = FTabSkinData && FScrollButtonSkinIndex >= 0
                                 ? dynamic_cast<const TspDataSkinButtonControl*>(SkinData()->Ctrl(FScrollButtonSkinIndex))
                                 : nullptr;
    if (buttonSkin) {
        const bool hot = FHotElement == kind && FHotIndex == index;
        const bool down = PressInProgress() && FDownElement == kind && FDownIndex == index && hot;
        const TRect picture = !PressInProgress() && hot ? buttonSkin->ActiveSkinRect : down ? buttonSkin->DownSkinRect : buttonSkin->SkinRect;
        DrawSkinRect(bitmap, b, buttonSkin->ClientRect, picture);
    } else {
        DrawButtonDefault(bitmap, b);
    }
}

void TYOXTabControl::DrawButtons(TBitmap* bitmap)
{
    TCustomImageList* images = FTabButtons.Images();
    for (int k = 0; k < FTabButtons.GetCount(); ++k) {
        const TRect b = GetTabsButtonRect(k);
        if (b.IsEmpty()) continue;
        DrawButtonFace(bitmap, b, tekTabButton, k);
        const int image = FTabButtons.GetButton(k)->ImageIndex();
        // Without a list or with an index outside it, the button shows just its face.
        if (images && image >= 0 && image < images->Count())
            images->Draw(bitmap->Canvas(), b.Left + (b.Width() - images->Width()) / 2, b.Top + (b.Height() - images->Height()) / 2, image, Enabled());
    }
}

void TYOXTabControl::DrawScrollButtons(TBitmap* bitmap)
{
    if (!FScrolling) return;
    // The order is fixed: position 0 is forward and 1 backward, as in GetTabsElementAt, and the
    // same number picks the image from the list.
    const TRect rects[2] = {GetForwardScrollButtonRect(), GetBackwardScrollButtonRect()};
    for (int k = 0; k < 2; ++k) {
        const TRect& b = rects[k];
        if (b.IsEmpty()) continue;
        DrawButtonFace(bitmap, b, tekScrollButton, k);
        if (FScrollImages && FScrollImages->Count() > k)
            FScrollImages->Draw(bitmap->Canvas(), b.Left + (b.Width() - FScrollImages->Width()) / 2,
                                b.Top + (b.Height() - FScrollImages->Height()) / 2, k, Enabled());
    }
}

void TYOXTabControl::DrawContent(TBitmap* bitmap)
{
    DrawSkinRect(bitmap, FContentArea, FTabSkinData->ContentRectClient, FTabSkinData->ContentRect);
}

// Follows the same layer order as DrawTabs, with plain fills and lines, so that here too the
// selected tab covers the line under the strip.
void TYOXTabControl::DrawItemsDefault(TBitmap* bitmap)
{
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->Style = bsSolid;
    canvas->Pen()->Style = psSolid;
    canvas->Pen()->Width = 1;
    if (FTabsBackgroundTransparent) {
        DrawParentBackground(bitmap, FTabsArea);
    } else {
        canvas->Brush()->Color = kStripBackground;
        canvas->FillRect(FTabsArea);
    }
    int first, last;
    ShownRange(first, last);
    for (int i = first; i <= last; ++i)
        if (i != FTabIndex) DrawTabDefault(bitmap, i);
    DrawButtons(bitmap);
    DrawScrollButtons(bitmap);
    canvas->Pen()->Color = kUnderTabsLine;
    canvas->MoveTo(FTabsArea.Left, FTabsArea.Bottom - 1);
    canvas->LineTo(FTabsArea.Right, FTabsArea.Bottom - 1);
    if (FTabIndex >= first && FTabIndex <= last) DrawTabDefault(bitmap, FTabIndex);
    if (FInsertTabIndex >= 0 && FTabs.Count() > 0) {
        TRect r;
        int x;
        if (FInsertTabIndex < FTabs.Count()) {
            r = GetTabRect(FInsertTabIndex);
            // Puts the line in the middle of the gap before the tab: with a spacing of 10 it lies
            // 5 pixels left of the tab's edge.
            x = r.Left + FTabSpacing / 2 - FTabSpacing;
        } else {
            r = GetTabRect(FTabs.Count() - 1);
            x = r.Right + FTabSpacing / 2;
        }
        canvas->Pen()->Color = kDropMark;
        canvas->Pen()->Width = 1;
        canvas->MoveTo(x, r.Top);
        canvas->LineTo(x, r.Bottom - 1);
    }
    if (!FContentArea.IsEmpty()) {
        canvas->Brush()->Color = kContent;
        canvas->Brush()->Style = bsSolid;
        canvas->FillRect(FContentArea);
    }
}

void TYOXTabControl::DrawTabDefault(TBitmap* bitmap, int index)
{
    TCanvas* canvas = bitmap->Canvas();
    const TRect r = GetTabRect(index);
    const bool selected = index == FTabIndex;
    canvas->Brush()->Style = bsSolid;
    canvas->Brush()->Color = selected ? kSelectedTabFill : kTabFill;
    canvas->FillRect(r);
    canvas->Pen()->Color = kBorder;
    canvas->Pen()->Width = 1;
    // The selected tab gets a border on three sides; the open bottom lets it run into the content
    // area.
    if (selected) {
        canvas->MoveTo(r.Left, r.Bottom);
        canvas->LineTo(r.Left, r.Top);
        canvas->LineTo(r.Right, r.Top);
        canvas->LineTo(r.Right, r.Bottom);
    } else {
        // The clear brush lets Rectangle draw just the border and keeps the fill made above.
        canvas->Brush()->Style = bsClear;
        canvas->Rectangle(r);
        canvas->Brush()->Style = bsSolid;
    }
    TRect t(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2);
    if (FShowCloseButtonPolicy == scbpSelectedOnly && selected) {
        const TRect c = GetCloseButtonRect(index);
        canvas->Pen()->Color = clBlack;
        canvas->Pen()->Width = 2;
        canvas->MoveTo(c.Left, c.Top);
        canvas->LineTo(c.Right, c.Bottom);
        canvas->MoveTo(c.Left, c.Bottom);
        canvas->LineTo(c.Right, c.Top);
        // The cross is drawn with a pen 2 wide, which must not carry over to the content or the
        // tabs drawn later.
        canvas->Pen()->Width = 1;
        t.Right = c.Left - 2;
    }
    DrawTabContent(bitmap, index, r, t);
}

void TYOXTabControl::DrawButtonDefault(TBitmap* bitmap, const TRect& rect)
{
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->Style = bsSolid;
    canvas->Brush()->Color = kButtonFill;
    canvas->Pen()->Color = kBorder;
    canvas->Pen()->Width = 1;
    canvas->Rectangle(rect);
}

void TYOXTabControl::DrawSkinRect(TBitmap* bitmap, const TRect& target, const TRect& client, const TRect& picture)
{
    // Missing skin data or an empty rectangle means that nothing is drawn. An element which a skin
    // doesn't define is therefore left out without an error.
    if (!SkinData() || !FTabSkinData || !bitmap || target.IsEmpty() || picture.IsEmpty() || client.IsEmpty()) return;
    const TBitmap* source = SkinData()->Picture(FTabSkinData->PictureIndex);
    if (!source) return;
    ::DrawSkinRect(source, bitmap, target, picture, client.TopLeft(), client.BottomRight());
}

void TYOXTabControl::DrawParentBackground(TBitmap* bitmap, const TRect& rect)
{
    if (rect.IsEmpty()) return;
    // The base method paints the background for the whole control, so it goes into a full-size
    // scratch bitmap. Its size is held at 1 or more in case the control has no extent.
    TBitmap whole(std::max(1, Width()), std::max(1, Height()), pf32bit);
    TspSkinCustomControl::DrawParentBackground(&whole);
    // Source and target are the same rectangle, so the part is copied to its own place without
    // scaling.
    bitmap->Canvas()->StretchDrawImage(rect, whole.Image(), rect, true);
}

void TYOXTabControl::CopySkinPicture(TBitmap* bitmap, const TRect& source, int x, int y, bool transparent)
{
    const TBitmap* picture = SkinData() && FTabSkinData ? SkinData()->Picture(FTabSkinData->PictureIndex) : nullptr;
    if (!picture || source.IsEmpty()) return;
    // Works on a copy with an alpha channel, so that clearing pixels below leaves the shared skin
    // picture untouched.
    QImage part = picture->Image().copy(source.Left, source.Top, source.Width(), source.Height()).convertToFormat(QImage::Format_ARGB32);
    if (transparent) {
        const TColor key = FTabSkinData->ButtonTransparentColor;
        // TColor keeps red in the lowest byte while QRgb keeps it in the third, so the channels
        // are taken apart and put together again: 0x0000FF becomes red, qRgb(255, 0, 0).
        const QRgb keyRgb = qRgb(key & 0xFF, (key >> 8) & 0xFF, (key >> 16) & 0xFF);
        for (int row = 0; row < part.height(); ++row) {
            // The alpha byte is left out of the comparison, so a match depends on the colour
            // alone. A matching pixel is set to 0, which is fully transparent.
            auto* line = reinterpret_cast<QRgb*>(part.scanLine(row));
            for (int col = 0; col < part.width(); ++col)
                if ((line[col] & 0xFFFFFF) == (keyRgb & 0xFFFFFF)) line[col] = 0;
        }
    }
    bitmap->Canvas()->DrawImage(x, y, part);
}
