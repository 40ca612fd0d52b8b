// TYOXButtonsPanel: a skinned panel laying out a grid of big tool buttons, one per item of its
// collection, filling rows from left to right. The buttons can act as a radio group (one down
// at a time, its action checked and executed), report clicks, and, with DragButtons on, be
// dragged onto a button of this or another buttons panel, which swaps the two items' actions
// and images. Buttons and items are matched by the item's ID, and positions are always
// collection positions, so that inserting or moving items keeps clicks and drops right.
#pragma once

#include "Externals/Subprojects/YOXComponents/controls/YOXButtonsCollection.h"
#include "platform/skin/SkinButton.h"
#include "platform/skin/SkinPanel.h"

#include <functional>
#include <memory>
#include <vector>

class TBasicAction;
class TCustomImageList;

// The button a buttons panel creates; it can be dragged onto another one.
class TYOXDragButton : public TspSkinButton {
public:
    explicit TYOXDragButton(TComponent* owner, QWidget* parent = nullptr);
};

class TYOXButtonsPanel : public TspSkinPanel {
public:
    explicit TYOXButtonsPanel(TComponent* owner, QWidget* parent = nullptr);
    ~TYOXButtonsPanel() override;

    TYOXButtonsCollection* Items() const { return items_.get(); }
    void SetItems(const TYOXButtonsCollection& items) { items_->Assign(items); }

    TCustomImageList* ImageList() const { return imageList_; }
    void SetImageList(TCustomImageList* list);
    int ButtonWidth() const { return buttonWidth_; }
    void SetButtonWidth(int value);
    int ButtonHeight() const { return buttonHeight_; }
    void SetButtonHeight(int value);
    int ButtonMargin() const { return buttonMargin_; }
    void SetButtonMargin(int value);
    int Margin() const { return margin_; }
    void SetMargin(int value);
    bool GroupStyle() const { return groupStyle_; }
    void SetGroupStyle(bool value);
    // -1 outside group style; else the position of the first button that is down.
    int ItemIndex() const;
    void SetItemIndex(int index);
    bool DragButtons() const { return dragButtons_; }
    void SetDragButtons(bool value) { dragButtons_ = value; }

    std::function<void(TComponent* sender, int index)> OnButtonClick;

    // The button of the item at a collection position, or null.
    TYOXDragButton* ButtonAt(int index) const;
    // The collection position of a button's item, or -1.
    int IndexOf(const TspSkinButton* button) const;
    // The position of the first button bound to the action, or -1.
    int IndexOf(const TBasicAction* action) const;
    // The position of the button under a point in client coordinates, or -1.
    int IndexAt(int x, int y) const;
    int CalcButtonsCountInRow() const;
    int CalcButtonsCountInCol() const;

    // The layout of all buttons.
    void Redraw();
    // One button's settings from its item.
    void Redraw(TYOXButtonItem* item);

    // Whether a dragged button may be dropped on target.
    static bool CanDrop(TControl* source, TControl* target);
    // Swaps the actions and images of the dragged button's item and the target's.
    static void DropButton(TControl* source, TControl* target);

    void SetSkinData(TspSkinData* skinData) override;

protected:
    void Resize() override;
    virtual void ItemChange(TYOXButtonItem* item, TCollectionNotification action);

private:
    void AddButton(TYOXButtonItem* item);
    void DeleteButton(TYOXButtonItem* item);
    TYOXDragButton* CreateButton(TYOXButtonItem* item);
    TYOXDragButton* ButtonOf(const TYOXButtonItem* item) const;
    void ButtonMouseDown(TControl* sender, TMouseButton button, int x, int y);
    void ButtonMouseUp(TControl* sender, TMouseButton button, int x, int y);
    void ButtonMouseMove(TControl* sender, int x, int y);

    std::unique_ptr<TYOXButtonsCollection> items_;
    // Item IDs and their buttons, in the order the items were added.
    std::vector<std::pair<int, TYOXDragButton*>> buttons_;
    bool groupStyle_ = false;
    int buttonWidth_ = 56;
    int buttonHeight_ = 54;
    int buttonMargin_ = 2;
    int margin_ = 4;
    TCustomImageList* imageList_ = nullptr;
    TChangeLink imageLink_;  // forgets the list when it is freed
    int pressedIndex_ = -1;
    bool pressed_ = false;
    TPoint pressPoint_;
    bool dragButtons_ = false;
    bool destroying_ = false;
};
