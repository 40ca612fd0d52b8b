// TYOXTabControl: the skinned strip of document tabs. A row of text tabs with optional images,
// a close button on the selected tab, extra buttons before the tabs, after the last tab or at
// the rear end, two scroll buttons when the tabs do not fit, and a content area below. Tabs
// may be dragged to a new place; a shared animation moves the drop mark and scrolls the strip
// while the mouse rests near its ends.
#pragma once

#include "Externals/Subprojects/YOXComponents/TabControlButtons.h"
#include "Externals/Subprojects/YOXComponents/TabStrings.h"
#include "platform/skin/SkinCustomControl.h"
#include "platform/vcl/ImageList.h"

#include <functional>
#include <memory>

// Only declared here. The std::unique_ptr members of the class below need the complete
// JuvAnimation and JuvAnimationConnector wherever they are destroyed, so the constructor and
// destructor have to be defined in a source file that includes both full definitions.
class JuvAnimation;
class JuvAnimationConnector;
class JuvAnimationManager;
class TYOXTabControl;
class TYOXTabControlSkinData;

enum ShowCloseButtonPolicyType { scbpSelectedOnly = 0, scbpSelectedAndActivated = 1, scbpAll = 2 };
// What lies under a point; with it goes the tab index, the extra-button index, or 0 for the
// forward and 1 for the backward scroll button.
enum TTabsElementKind { tekNone = 0, tekTab = 1, tekCloseButton = 2, tekTabButton = 3, tekScrollButton = 4 };

using TTabCloseQueryEvent = std::function<void(TYOXTabControl* sender, int columnIndex, bool& accept)>;
using TTabCloseEvent = std::function<void(TYOXTabControl* sender, int index)>;
using TTabChangingEvent = std::function<void(TYOXTabControl* sender, int columnIndex, bool& accept)>;
using TTabDrawEvent = std::function<void(TYOXTabControl* sender, TCanvas* canvas, int tabIndex, const TRect& rect)>;
using TTabGetImageIndexEvent = std::function<void(TYOXTabControl* sender, int index, int& newValue)>;

// Keeps three groups of state: the stored layout (three areas, the scrolling flag and the first
// visible tab), the mouse state (what was pressed and what is hot) and the drag state. An index of
// -1 stands for none in the selection, mouse and drag fields.
class TYOXTabControl : public TspSkinCustomControl {
public:
    // The owner is the VCL component that frees this control, while the parent is the Qt widget it
    // sits in; the two are independent, and the parent may be left null.
    explicit TYOXTabControl(TComponent* owner, QWidget* parent = nullptr);
    ~TYOXTabControl() override;

    // --- Properties -------------------------------------------------------------------------
    int TabIndex() const { return FTabIndex; }
    virtual void SetTabIndex(int index);
    int TabHeight() const { return FTabHeight; }
    virtual void SetTabHeight(int value);
    int TabSpacing() const { return FTabSpacing; }
    virtual void SetTabSpacing(int value);
    int TabsFrontOffset() const { return FTabsFrontOffset; }
    virtual void SetTabsFrontOffset(int value);
    int TabsRearOffset() const { return FTabsRearOffset; }
    virtual void SetTabsRearOffset(int value);
    int MinTabWidth() const { return FMinTabWidth; }
    virtual void SetMinTabWidth(int value);
    int MaxTabWidth() const { return FMaxTabWidth; }
    virtual void SetMaxTabWidth(int value);
    int ScrollButtonWidth() const { return FScrollButtonWidth; }
    virtual void SetScrollButtonWidth(int value);
    int ScrollButtonHeight() const { return FScrollButtonHeight; }
    virtual void SetScrollButtonHeight(int value);
    int ImageSpacing() const { return FImageSpacing; }
    virtual void SetImageSpacing(int value);
    int WheelTabsCount() const { return FWheelTabsCount; }
    virtual void SetWheelTabsCount(int value);
    bool TabsBackgroundTransparent() const { return FTabsBackgroundTransparent; }
    virtual void SetTabsBackgroundTransparent(bool value);
    TTabStrings* Tabs() { return &FTabs; }
    virtual void SetTabs(const TStringList& tabs);
    TTabControlButtons* TabButtons() { return &FTabButtons; }
    // The button list cannot be replaced: ignored.
    virtual void SetTabButtons(TTabControlButtons* buttons);
    TCustomImageList* Images() const { return FImages; }
    // The list is kept as a plain pointer with a TChangeLink beside it, through which a VCL image
    // list reports its changes. The scroll button images have their own pointer and link, so the
    // two lists can be replaced separately.
    virtual void SetImages(TCustomImageList* images);
    TCustomImageList* ScrollImages() const { return FScrollImages; }
    virtual void SetScrollImages(TCustomImageList* images);
    bool AllowDragTabs() const { return FAllowDragTabs; }
    virtual void SetAllowDragTabs(bool value);
    int DragTimerScrollInterval() const { return FDragTimerScrollInterval; }
    virtual void SetDragTimerScrollInterval(int value);
    ShowCloseButtonPolicyType ShowCloseButtonPolicy() const { return FShowCloseButtonPolicy; }
    virtual void SetShowCloseButtonPolicy(ShowCloseButtonPolicyType value);

    // An event without a handler is an empty std::function, and calling it throws
    // std::bad_function_call, so each needs a test before the call. The query events answer
    // through the accept reference, not through a return value.
    TTabCloseQueryEvent OnTabCloseQuery;
    TTabCloseEvent OnTabClose;
    TTabChangingEvent OnChanging;
    TNotifyEvent OnChange;
    TTabDrawEvent OnDrawTab;
    // The handler gets the image index by reference and can overwrite newValue to show another
    // image for that tab.
    TTabGetImageIndexEvent OnGetImageIndex;

    // --- Operations -------------------------------------------------------------------------
    // Asks OnTabCloseQuery, deletes the tab, then OnTabClose.
    virtual void CloseTab(int index);
    virtual int IndexOfTabAt(int x, int y) const;
    // Empty for an index outside the tabs.
    virtual TRect GetTabRect(int index) const;
    // The index counts the extra buttons of TabButtons(), not the tabs.
    virtual TRect GetTabsButtonRect(int index) const;
    TRect GetCloseButtonRect(int index) const;
    virtual void MakeVisible(int index);
    // Scrolling() returns the stored FScrolling flag, whereas this method is virtual and can be
    // answered differently by a subclass.
    virtual bool IsScrolling() const;
    int GetMaxVisibleTabsCount() const;
    virtual TRect GetForwardScrollButtonRect() const;
    virtual TRect GetBackwardScrollButtonRect() const;
    // The return value and the index only have meaning together: index 1 is the backward button
    // with tekScrollButton, but a tab with tekTab and an extra button with tekTabButton. Check the
    // kind before using the index.
    virtual TTabsElementKind GetTabsElementAt(int x, int y, int& index) const;
    // Selection by the user: OnChanging (which may refuse), then OnChange.
    virtual void ChangeSelectedTab(int index);
    virtual int IndexOfInsertTabAt(int x, int y) const;
    void ScrollForward();
    void ScrollBackward();
    virtual void UpdateTabsArea();
    virtual void UpdateScrollArea();
    virtual void UpdateContentArea();
    virtual void UpdateViewportParams();

    // State, for the owner and for tests.
    TRect TabsArea() const { return FTabsArea; }
    TRect ScrollArea() const { return FScrollArea; }
    TRect ContentArea() const { return FContentArea; }
    bool Scrolling() const { return FScrolling; }
    int FirstVisibleTab() const { return FFirstVisibleTab; }
    int InsertTabIndex() const { return FInsertTabIndex; }
    int DragTabIndex() const { return FDragTabIndex; }
    TTabsElementKind HotElement() const { return FHotElement; }
    int HotIndex() const { return FHotIndex; }
    // Borrowed pointer: the control keeps ownership, so the caller must not delete it, and it is
    // null while no animation is held.
    JuvAnimation* DragAnimation() const { return FDragAnimation.get(); }
    // One step of the drag animation (normally every 40 ms while dragging).
    virtual void OnDragAnimationTick(JuvAnimation* sender);

    void ChangeSkinData() override;
    void BeginChangeSkinData() override;

protected:
    // These three are const and return their rectangle by value, so they cannot store it in the
    // area fields themselves. A subclass that wants another geometry can override them one by one.
    virtual TRect ComputeTabsArea() const;
    virtual TRect ComputeScrollArea() const;
    virtual TRect ComputeContentArea() const;
    virtual void DrawItemsDefault(TBitmap* bitmap);
    virtual void DrawTabDefault(TBitmap* bitmap, int index);
    virtual void DrawButtonDefault(TBitmap* bitmap, const TRect& rect);
    virtual void DrawItems(TBitmap* bitmap);
    virtual void DrawTabs(TBitmap* bitmap);
    virtual void DrawTab(TBitmap* bitmap, int index);
    virtual void DrawButtons(TBitmap* bitmap);
    virtual void DrawScrollButtons(TBitmap* bitmap);
    virtual void DrawContent(TBitmap* bitmap);
    virtual void DrawParentBackground(TBitmap* bitmap, const TRect& rect);

    void SkinDataRemoved(TspSkinData* skinData) override;
    void CreateWnd() override;
    void Resize() override;
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void CMMouseLeave() override;
    void CMEnabledChanged() override;
    void MouseWheelHandler(TShiftState shift, int wheelDelta, TPoint mousePos) override;
    bool CNKeyDown(WORD& key, TShiftState shift) override;
    // By the VCL convention DragOver and DragDrop run on the control under the mouse, and DragOver
    // tells through accept whether a drop is welcome there. DoEndDrag runs on the control where
    // the drag began, with a null target when the drop was not accepted.
    void DragOver(TControl* source, int x, int y, TDragState state, bool& accept) override;
    void DragDrop(TControl* source, int x, int y) override;
    void DoEndDrag(TControl* target, int x, int y) override;

private:
    void OnTabsChanged();
    void ShownRange(int& first, int& last) const;
    // The starting point (-1, -1) means no press, while (0, 0) is a valid press in the corner.
    // Both coordinates must be non-negative, so a point such as (5, -1) also counts as no press.
    bool PressInProgress() const { return FDownPoint.X >= 0 && FDownPoint.Y >= 0; }
    int ButtonsSpacing() const { return FTabButtons.ButtonsSpacing(); }
    // Text and image of a tab (steps shared by both looks), inside the text rectangle.
    void DrawTabContent(TBitmap* bitmap, int index, const TRect& tabRect, TRect textRect);
    void DrawSkinRect(TBitmap* bitmap, const TRect& target, const TRect& client, const TRect& picture);
    void DrawButtonFace(TBitmap* bitmap, const TRect& rect, TTabsElementKind kind, int index);
    void CopySkinPicture(TBitmap* bitmap, const TRect& source, int x, int y, bool transparent);

    int FTabIndex = -1;
    int FTabHeight = 20;
    int FTabSpacing = 2;
    int FTabsFrontOffset = 5;
    int FTabsRearOffset = 5;
    // The limits have separate setters, so the order matters when both move: to go from 30..100 to
    // 120..150, raise the maximum first, or the new minimum 120 meets the old maximum 100.
    int FMinTabWidth = 30;
    int FMaxTabWidth = 100;
    int FScrollButtonWidth = 20;
    int FScrollButtonHeight = 20;
    int FImageSpacing = 2;
    int FWheelTabsCount = 1;
    bool FTabsBackgroundTransparent = false;
    // Held by value, so the pointers from Tabs() and TabButtons() stay valid exactly as long as
    // the control and must not be deleted.
    TTabStrings FTabs;
    TTabControlButtons FTabButtons;
    TCustomImageList* FImages = nullptr;
    TCustomImageList* FScrollImages = nullptr;
    TChangeLink FImagesLink;
    TChangeLink FScrollImagesLink;
    bool FAllowDragTabs = false;
    int FDragTimerScrollInterval = 500;
    ShowCloseButtonPolicyType FShowCloseButtonPolicy = scbpSelectedOnly;

    // The public accessors return these rectangles as stored, without computing them again, so
    // they are only as fresh as the last layout update.
    TRect FTabsArea, FScrollArea, FContentArea;
    bool FScrolling = false;
    int FFirstVisibleTab = 0;
    TPoint FDownPoint{-1, -1};
    // Kind and index of the pressed element, to be changed together with FDownPoint so that the
    // three describe the same press.
    TTabsElementKind FDownElement = tekNone;
    int FDownIndex = -1;
    // Same kind and index pair for the hot element; an index left over from another kind would
    // point at the wrong thing.
    TTabsElementKind FHotElement = tekNone;
    int FHotIndex = -1;
    int FDragTabIndex = -1;
    int FInsertTabIndex = -1;
    // Null until skin data is found, so code that reads it has to allow for null.
    TYOXTabControlSkinData* FTabSkinData = nullptr;
    int FScrollButtonSkinIndex = -1;

    JuvAnimationManager* FAnimationManager = nullptr;
    // Members are destroyed in reverse order of declaration, so FDragAnimation goes first and the
    // connector after it. Keep this order when adding fields.
    std::unique_ptr<JuvAnimationConnector> FAnimationConnector;
    std::unique_ptr<JuvAnimation> FDragAnimation;
};
