// The base view over grouped collections: items are addressed as occurrences (an item in one of
// its groups), selection by mouse and item state work on occurrences, and an optional header view
// paints group headers and takes the input over them. Where groups, headers and items lie is left
// to derived views.
#pragma once

#include "itemview/controller/JuvGroupedController.h"
#include "itemview/model/JuvGroupEvents.h"
#include "itemview/view/JuvView.h"

class JuvGroup;
class JuvGroupHeaderView;
class JuvGroupedCollection;
class JuvSelectedItemsGrouped;

class JuvGroupedView : public JuvView, public JuvKeyCodes {
public:
    explicit JuvGroupedView(TComponent* owner);
    ~JuvGroupedView() override;

    // The group whose header (headerOnly) or whole area lies under the point, with that rectangle.
    virtual JuvGroup* GetGroupAt(int x, int y, bool headerOnly, TRect& rect) = 0;
    virtual void MakeVisibleGrouped(JuvGroupedItemInfo info, bool smooth) = 0;
    // The occurrence under the point and its rectangle (rect may be null).
    virtual JuvGroupedItemInfo GetItemAtGrouped(int x, int y, TRect* rect) = 0;
    virtual TRect GetItemRectGrouped(JuvGroupedItemInfo info) = 0;

    virtual JuvGroupedItemInfo GetActiveItemIndexGrouped(TRect* rect);
    virtual bool IsItemActiveGrouped(JuvGroupedItemInfo info, const TRect& rect);
    virtual JuvStateFlags GetItemStateGrouped(JuvGroupedItemInfo info, const TRect& rect);
    virtual void SetGroupHeaderView(JuvGroupHeaderView* headerView);
    JuvGroupHeaderView* GetGroupHeaderView() const { return header_; }
    // The nearest visible, expanded, non-empty group before or after i; -1 for none.
    virtual int FindPrevGroupIndex(int i);
    virtual int FindNextGroupIndex(int i);
    // Edges included.
    virtual bool GroupHitTest(int x, int y, JuvGroup* group, const TRect& rect);

    JuvGroupedCollection* GetGroupedCollection() const;
    JuvSelectedItemsGrouped* GetSelectedItemsGrouped() const;
    // The collection's item of an occurrence, or null.
    JuvItem* ItemOf(JuvGroupedItemInfo info) const;
    // Selects the occurrences between info and the anchor (the last selected entry), walking
    // through every group between them and selecting the anchor last.
    void ItemShiftSelectionGrouped(JuvGroupedItemInfo info);

    int GetCursorAt(int x, int y, bool& handled) override;
    // The header view follows the view's skin.
    void SetSkinData(TspSkinData* skinData) override;
    void SetSkinDataName(const std::string& name) override;
    void ChangeSkinData() override;
    void DispatchMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void DispatchMouseMove(TShiftState shift, int x, int y) override;
    void DispatchMouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DispatchMouseDblClick(TMouseButton button, TShiftState shift, int x, int y) override;
    void DispatchMouseEnter(int x, int y) override;
    void DispatchMouseLeave() override;
    void DispatchShowHint(int x, int y) override;
    void DispatchKeyDown(int& key, bool& handled) override;
    void DispatchKeyUp(int& key, bool& handled) override;
    void DispatchKeyPress(int& key, bool& handled) override;
    void DispatchKillFocus() override;

protected:
    void MakeFocusedVisible(JuvEventDescription* desc) override;
    void AfterMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseClick(TMouseButton button, TShiftState shift, int x, int y) override;

    // Ctrl and Shift at the moment of a key, from the window.
    TShiftState CurrentKeys() const;
    // The controller of this view's occurrences and the given selection (this view's).
    JuvGroupedController Controller(JuvSelectedItemsGrouped& selection) const;

private:
    bool HeaderHasCapture() const;
    int FindGroupIndex(int from, int step);

    JuvGroupHeaderView* header_ = nullptr;
};
