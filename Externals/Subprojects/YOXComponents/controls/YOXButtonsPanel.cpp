/*
 * Turns collection changes into live buttons and mouse events on those buttons into clicks or
 * swaps. The collection's callbacks create or delete a button, copy an item's settings to it and
 * lay out the grid again. A left press records the button's position; the release then counts as a
 * click, unless enough movement in between has started a drag. A drop exchanges data between two
 * items and leaves both buttons in place. Collection callbacks are cut off before the panel's
 * members go away.
 */
#include "Externals/Subprojects/YOXComponents/controls/YOXButtonsPanel.h"

#include "platform/vcl/Action.h"

#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace {
// Shared by the panel's buttons in group style; outside it they get group 0.
constexpr int GroupIndex = 7;
// In pixels, tested on each axis separately.
constexpr int DragDistance = 5;
}  // namespace

TYOXDragButton::TYOXDragButton(TComponent* owner, QWidget* parent) : TspSkinButton(owner, parent)
{
    TControlStyle style = ControlStyle();
    style.Include(csDisplayDragImage);
    SetControlStyle(style);
}

TYOXButtonsPanel::TYOXButtonsPanel(TComponent* owner, QWidget* parent)
    : TspSkinPanel(owner, parent), items_(std::make_unique<TYOXButtonsCollection>())
{
    SetSkinDataName("panel");
    TControlStyle style = ControlStyle();
    style.Include(csDisplayDragImage);
    SetControlStyle(style);
    // Wired before any item can exist, so buttons_ follows the collection from its first item on.
    items_->OnItemChange = [this](TYOXButtonItem* item, TCollectionNotification action) { ItemChange(item, action); };
    items_->OnUpdate = [this](TYOXButtonItem* item) {
        if (item) Redraw(item);
        else Redraw();
    };
    imageLink_.OnFree = [this](TChangeLink*) { imageList_ = nullptr; };
}

TYOXButtonsPanel::~TYOXButtonsPanel()
{
    // Both Redraw methods return at once when this is set, so nothing touches the buttons during
    // teardown. The list must also let go of imageLink_, which is a member and dies with the
    // panel.
    destroying_ = true;
    if (imageList_) imageList_->UnRegisterChanges(&imageLink_);
    items_->OnItemChange = nullptr;
    items_->OnUpdate = nullptr;
}

void TYOXButtonsPanel::ItemChange(TYOXButtonItem* item, TCollectionNotification action)
{
    switch (action) {
    case cnAdded:
        // The button has to be registered first, because Redraw(item) finds it by the item's ID.
        AddButton(item);
        Redraw(item);
        break;
    case cnExtracting:
    case cnDeleting:
        DeleteButton(item);
        break;
    }
    // During a deletion the item is still in the collection, so its cell stays empty here; the
    // collection's own Update after the erase closes the gap.
    Redraw();
}

void TYOXButtonsPanel::AddButton(TYOXButtonItem* item) { buttons_.emplace_back(item->ID(), CreateButton(item)); }

void TYOXButtonsPanel::DeleteButton(TYOXButtonItem* item)
{
    const auto it = std::find_if(buttons_.begin(), buttons_.end(), [&](const auto& e) { return e.first == item->ID(); });
    if (it == buttons_.end()) return;
    delete it->second;
    buttons_.erase(it);
}

TYOXDragButton* TYOXButtonsPanel::CreateButton(TYOXButtonItem*)
{
    // The panel owns the button. The item is not needed here: its action, image and skin name are
    // applied by Redraw(item).
    auto* button = new TYOXDragButton(this);
    button->SetParent(this);
    // The size comes from the panel's button width and height, not from the skin.
    button->SetUseSkinSize(false);
    button->SetCanFocused(false);
    button->SetTabStop(false);
    button->SetLayout(blGlyphTop);
    button->SetShowHint(true);
    button->OnMouseDown = [this](TControl* s, TMouseButton b, TShiftState, int x, int y) { ButtonMouseDown(s, b, x, y); };
    button->OnMouseUp = [this](TControl* s, TMouseButton b, TShiftState, int x, int y) { ButtonMouseUp(s, b, x, y); };
    button->OnMouseMove = [this](TControl* s, TShiftState, int x, int y) { ButtonMouseMove(s, x, y); };
    // The drag handlers don't capture the panel, since the source may belong to another one; both
    // panels are found through the buttons' parents. A source of another kind leaves accept as it
    // was.
    button->OnDragOver = [](TControl* s, TControl* source, int, int, TDragState, bool& accept) {
        if (dynamic_cast<TYOXDragButton*>(source)) accept = CanDrop(source, s);
    };
    button->OnDragDrop = [](TControl* s, TControl* source, int, int) { DropButton(source, s); };
    button->OnStartDrag = [this](TControl*) { Invalidate(); };
    button->Show();
    return button;
}

TYOXDragButton* TYOXButtonsPanel::ButtonOf(const TYOXButtonItem* item) const
{
    // A null item matches nothing, so ButtonAt gives null for a position outside the collection.
    for (const auto& [id, button] : buttons_)
        if (item && id == item->ID()) return button;
    return nullptr;
}

TYOXDragButton* TYOXButtonsPanel::ButtonAt(int index) const { return ButtonOf(items_->Items(index)); }

int TYOXButtonsPanel::IndexOf(const TspSkinButton* button) const
{
    for (const auto& [id, b] : buttons_)
        if (b == button) return items_->IndexOfID(id);
    return -1;
}

int TYOXButtonsPanel::IndexOf(const TBasicAction* action) const
{
    for (int i = 0; i < items_->Count(); ++i) {
        const TYOXDragButton* b = ButtonAt(i);
        // Compares the action the button holds; a null action finds the first button without one.
        if (b && b->Action() == action) return i;
    }
    return -1;
}

int TYOXButtonsPanel::IndexAt(int x, int y) const
{
    // The outermost pixel row and column at the left and top count as outside too.
    if (x <= 0 || x >= ClientWidth() || y <= 0 || y >= ClientHeight()) return -1;
    for (int i = 0; i < items_->Count(); ++i) {
        const TYOXDragButton* b = ButtonAt(i);
        if (b && Bounds(b->Left(), b->Top(), b->Width(), b->Height()).Contains(TPoint(x, y))) return i;
    }
    return -1;
}

int TYOXButtonsPanel::CalcButtonsCountInRow() const
{
    // A row of n buttons has only n - 1 gaps, so one gap is added to the width before dividing.
    // With the default sizes and a width of 240, (240 + 2 - 8) / 58 gives 4, and those take 4 * 56
    // + 3 * 2 + 8 = 238.
    return (ClientWidth() + buttonMargin_ - 2 * margin_) / (buttonWidth_ + buttonMargin_);
}

int TYOXButtonsPanel::CalcButtonsCountInCol() const
{
    return (ClientHeight() + buttonMargin_ - 2 * margin_) / (buttonHeight_ + buttonMargin_);
}

void TYOXButtonsPanel::Redraw(TYOXButtonItem* item)
{
    TYOXDragButton* b = ButtonOf(item);
    if (destroying_ || !b) return;
    // The standard skin name is set first, so an item whose own name has been cleared falls back
    // to it.
    b->SetSkinDataName("bigtoolbutton");
    b->SetBounds(b->Left(), b->Top(), buttonWidth_, buttonHeight_);
    b->SetGroupIndex(groupStyle_ ? GroupIndex : 0);
    b->SetAction(item->Action());
    b->SetImageIndex(item->ImageIndex());
    if (!item->SkinDataName().empty()) b->SetSkinDataName(item->SkinDataName());
    b->SetImageList(imageList_);
    b->SetSkinData(SkinData());
}

void TYOXButtonsPanel::Redraw()
{
    if (destroying_) return;
    const int n = CalcButtonsCountInRow();
    // A panel too narrow for one button keeps the old positions; this also prevents a division by
    // zero below.
    if (n <= 0) return;
    for (int i = 0; i < items_->Count(); ++i) {
        TYOXDragButton* b = ButtonAt(i);
        if (!b) continue;
        // With 4 buttons in a row and the default sizes, item 5 is in row 1, column 1: top 1 * 56
        // + 4 = 60, left 1 * 58 + 4 = 62.
        const int top = (i / n) * (buttonHeight_ + buttonMargin_) + margin_;
        const int left = (i % n) * (buttonWidth_ + buttonMargin_) + margin_;
        b->SetBounds(left, top, b->Width(), b->Height());
    }
}

void TYOXButtonsPanel::Resize()
{
    TspSkinPanel::Resize();
    Redraw();
}

// --- Clicks and dragging -----------------------------------------------------------------

void TYOXButtonsPanel::ButtonMouseDown(TControl* sender, TMouseButton button, int x, int y)
{
    if (button != mbLeft) return;
    pressed_ = true;
    pressPoint_ = TPoint(x, y);
    pressedIndex_ = IndexOf(dynamic_cast<TspSkinButton*>(sender));
}

void TYOXButtonsPanel::ButtonMouseUp(TControl* sender, TMouseButton button, int x, int y)
{
    if (button != mbLeft) return;
    const bool wasPressed = pressed_;
    pressed_ = false;
    // The release point in the panel's coordinates.
    const int px = sender->Left() + x, py = sender->Top() + y;
    // Releasing over another button or a gap is no click. The press must also have found a valid
    // item, as two results of -1 would match as well.
    if (wasPressed && IndexAt(px, py) == pressedIndex_ && pressedIndex_ >= 0 && OnButtonClick)
        OnButtonClick(this, pressedIndex_);
}

void TYOXButtonsPanel::ButtonMouseMove(TControl* sender, int x, int y)
{
    if (!pressed_ || !dragButtons_) return;
    // Moving 5 pixels along an axis still counts as a click; 6 starts the drag.
    if (std::abs(x - pressPoint_.X) <= DragDistance && std::abs(y - pressPoint_.Y) <= DragDistance) return;
    // A drag, not a click: the release no longer counts as one.
    pressPoint_ = TPoint();
    pressed_ = false;
    sender->BeginDrag(true);
    Invalidate();
}

bool TYOXButtonsPanel::CanDrop(TControl* source, TControl* target)
{
    auto* dragged = dynamic_cast<TYOXDragButton*>(source);
    if (!dragged || !target || target == source) return false;
    auto* sourcePanel = dynamic_cast<TYOXButtonsPanel*>(dragged->Parent());
    auto* targetPanel = dynamic_cast<TYOXButtonsPanel*>(target->Parent());
    // Only the receiving panel's setting is tested here; the source panel's was tested before the
    // drag began.
    return sourcePanel && targetPanel && targetPanel->DragButtons();
}

void TYOXButtonsPanel::DropButton(TControl* source, TControl* target)
{
    auto* dragged = dynamic_cast<TYOXDragButton*>(source);
    auto* onto = dynamic_cast<TYOXDragButton*>(target);
    if (!dragged || !onto) return;
    auto* sourcePanel = dynamic_cast<TYOXButtonsPanel*>(dragged->Parent());
    auto* targetPanel = dynamic_cast<TYOXButtonsPanel*>(onto->Parent());
    if (!sourcePanel || !targetPanel) return;
    const int si = sourcePanel->IndexOf(dragged), ti = targetPanel->IndexOf(onto);
    TYOXButtonItem* sourceItem = sourcePanel->items_->Items(si);
    TYOXButtonItem* targetItem = targetPanel->items_->Items(ti);
    if (!sourceItem || !targetItem) return;

    // Kept aside because the source item is overwritten first. Skin names are not exchanged; they
    // stay with their items.
    TBasicAction* sourceAction = sourceItem->Action();
    const int sourceImage = sourceItem->ImageIndex();
    sourceItem->SetAction(targetItem->Action());
    sourceItem->SetImageIndex(targetItem->ImageIndex());
    sourcePanel->Redraw(sourceItem);
    dragged->Invalidate();
    targetItem->SetAction(sourceAction);
    targetItem->SetImageIndex(sourceImage);
    targetPanel->Redraw(targetItem);

    // If the selected button took part in the swap, it now carries another action, which is
    // executed so that the selection takes effect. Outside group style ItemIndex is -1 and neither
    // line runs.
    if (sourcePanel->ItemIndex() == si && dragged->Action()) dragged->Action()->Execute();
    if (targetPanel->ItemIndex() == ti && targetItem->Action()) targetItem->Action()->Execute();
}

// --- Group style and settings ------------------------------------------------------------

void TYOXButtonsPanel::SetGroupStyle(bool value)
{
    if (groupStyle_ == value) return;
    groupStyle_ = value;
    for (const auto& entry : buttons_) entry.second->SetGroupIndex(value ? GroupIndex : 0);
    // Switching the style on selects the first item, which also executes its action and reports a
    // click. groupStyle_ must already be set, or SetItemIndex would return at once.
    if (value && !buttons_.empty()) SetItemIndex(0);
}

int TYOXButtonsPanel::ItemIndex() const
{
    if (!groupStyle_) return -1;
    for (int i = 0; i < items_->Count(); ++i) {
        const TYOXDragButton* b = ButtonAt(i);
        if (b && b->Down()) return i;
    }
    return -1;
}

void TYOXButtonsPanel::SetItemIndex(int index)
{
    if (!groupStyle_) return;
    TYOXDragButton* b = ButtonAt(index);
    // A position without a button, such as -1, clears the selection without executing or reporting
    // anything. Buttons not bound to a TAction are left as they are.
    if (!b) {
        for (const auto& entry : buttons_) {
            if (auto* action = dynamic_cast<TAction*>(entry.second->Action())) {
                action->Checked = false;
                entry.second->SetDown(false);
            }
        }
        return;
    }
    auto* action = dynamic_cast<TAction*>(b->Action());
    if (!action) return;
    // The state is set before Execute and OnButtonClick, so both handlers already see the new
    // selection. Selecting from code is thus reported like a user's click.
    action->Checked = true;
    b->SetDown(true);
    action->Execute();
    if (OnButtonClick) OnButtonClick(this, index);
}

void TYOXButtonsPanel::SetButtonWidth(int value)
{
    if (value == buttonWidth_ || value < 6) return;
    buttonWidth_ = value;
    // The layout pass keeps each button's current size, so existing buttons must be resized before
    // it runs.
    for (const auto& entry : buttons_) entry.second->SetWidth(value);
    Redraw();
}

void TYOXButtonsPanel::SetButtonHeight(int value)
{
    if (value == buttonHeight_ || value < 6) return;
    buttonHeight_ = value;
    for (const auto& entry : buttons_) entry.second->SetHeight(value);
    Redraw();
}

void TYOXButtonsPanel::SetButtonMargin(int value)
{
    if (value == buttonMargin_ || value < 0) return;
    buttonMargin_ = value;
    Redraw();
}

void TYOXButtonsPanel::SetMargin(int value)
{
    if (value == margin_ || value < 0) return;
    margin_ = value;
    Redraw();
}

void TYOXButtonsPanel::SetImageList(TCustomImageList* list)
{
    if (imageList_ == list) return;
    // Without this, freeing the old list later would clear the pointer to the new one through the
    // shared link.
    if (imageList_) imageList_->UnRegisterChanges(&imageLink_);
    imageList_ = list;
    if (list) list->RegisterChanges(&imageLink_);
    for (const auto& entry : buttons_) entry.second->SetImageList(list);
}

void TYOXButtonsPanel::SetSkinData(TspSkinData* skinData)
{
    // Buttons created later pick up the panel's skin in Redraw(item).
    for (const auto& entry : buttons_) entry.second->SetSkinData(skinData);
    TspSkinPanel::SetSkinData(skinData);
}
