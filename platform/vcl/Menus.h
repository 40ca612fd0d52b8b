// Menus: the main menu of a window and pop-up menus, as trees of TMenuItem.
//
// The item tree is the menu; Qt's menu bar and menu windows are built from it whenever the tree
// changes and before a pop-up opens. An item bound to an action shows the action's caption,
// shortcut, enabled, visible and checked state (read again each time its menu opens) and runs
// the action when chosen. An item with OnDrawItem draws itself over the place Qt laid out for
// it. A caption of "-" makes a separator.
#pragma once

#include "platform/vcl/Component.h"
#include "platform/vcl/ControlTypes.h"
#include "platform/vcl/Types.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QFont;
class QPalette;
class QMenu;
class QMenuBar;
class QWidget;
class TAction;
class TCanvas;
class TCustomImageList;
class TMenu;
class TMenuItemPrivate;
class TMenuPrivate;

class TMenuItem;
// Draws an owner-drawn item: canvas of the menu window, the item's rectangle, highlighted or not.
using TMenuDrawItemEvent =
    std::function<void(TMenuItem* sender, TCanvas* canvas, const TRect& rect, bool selected)>;

// Whether a key with its shift state is the shortcut text ("Ctrl+O", "Ctrl+Shift+Tab",
// "Ctrl+Num++", "F1"). An empty text matches nothing.
bool ShortCutMatches(const std::string& shortCut, WORD key, TShiftState shift);

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;

    // Own values; while an action is bound, the action's values are shown instead.
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    bool Enabled() const;
    void SetEnabled(bool on);
    bool Visible() const;
    void SetVisible(bool on);
    bool Checked() const;
    void SetChecked(bool on);
    // Checked items of one parent with RadioItem set uncheck each other.
    bool RadioItem() const;
    void SetRadioItem(bool on);
    // An index into the menu's image list; -1 for none.
    int ImageIndex() const;
    void SetImageIndex(int index);
    bool IsLine() const { return Caption() == "-"; }

    TAction* Action() const;
    void SetAction(TAction* action);

    // Sub-items. An item is freed by its owner or its parent, whichever goes first (items
    // without an owner by their parent); Delete frees it at once.
    int Count() const;
    TMenuItem* Items(int index) const;
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Delete(int index);
    void Clear();
    int IndexOf(const TMenuItem* item) const;
    // The item's place among its parent's items; -1 without a parent.
    int MenuIndex() const;
    TMenuItem* Parent() const;
    // The menu the item belongs to, or null.
    TMenu* GetParentMenu() const;

    // Runs the bound action (when enabled), else OnClick.
    void Click();

    TNotifyEvent OnClick;
    // Set: the item draws itself (see TMenuDrawItemEvent).
    TMenuDrawItemEvent OnDrawItem;

    // Qt's item for this menu item while its menu is built; null otherwise.
    QAction* Handle() const;

private:
    friend class TMenu;
    friend class TMenuPrivate;
    void Changed();
    std::unique_ptr<TMenuItemPrivate> d;
};

// What a menu shares: the root item and the image list.
class TMenu : public TComponent {
public:
    explicit TMenu(TComponent* owner);
    ~TMenu() override;

    TMenuItem* Items() const;
    TCustomImageList* Images() const;
    void SetImages(TCustomImageList* images);

    // Runs the item whose action's shortcut the key is; false when no enabled item has it.
    bool IsShortCut(WORD key, TShiftState shift);
    // Builds Qt's menus from the items again (done on every change).
    void Rebuild();
    // The font and colours of the menu windows and the bar (Qt's own until set).
    void SetLook(const QFont& font, const QPalette& palette);

protected:
    // A new menu window with the menu's look.
    QMenu* NewWindow(QWidget* parent);
    // Gives a widget the menu's look, when one is set.
    void ApplyLook(QWidget* widget) const;
    // Qt's menus to fill: the bar's menus or the pop-up's window.
    virtual void BuildWidgets() = 0;
    // Fills a Qt menu with the items of parent, recursively.
    void FillMenu(QMenu* menu, TMenuItem* parent);
    // Reads the bound actions' states into the built items of a Qt menu.
    void RefreshMenu(QMenu* menu);
    // Records Qt's item built for a menu item.
    static void SetHandle(TMenuItem* item, QAction* action);

private:
    friend class TMenuItem;
    friend class TMenuPrivate;
    std::unique_ptr<TMenuPrivate> d;
};

// The main menu: a menu bar at the top of a window.
class TMainMenu : public TMenu {
public:
    // The bar is placed at the top of the window's layout.
    TMainMenu(TComponent* owner, QWidget* window);
    ~TMainMenu() override;
    QMenuBar* MenuBar() const;
    // The Qt menu of a top-level item, or null.
    QMenu* MenuOf(const TMenuItem* item) const;

protected:
    void BuildWidgets() override;

private:
    // The bar is the window's child and may go before the menu does.
    QPointer<QMenuBar> bar_;
};

enum TPopupAlignment { paLeft, paRight, paCenter };

class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent* owner);
    ~TPopupMenu() override;

    TPopupAlignment Alignment = paLeft;
    // Runs before the menu is shown, and when it has closed.
    TNotifyEvent OnPopup;
    TNotifyEvent OnClose;

    // Shows the menu at a screen point, aligned by Alignment; returns at once.
    void Popup(int x, int y);
    // The menu window (built on first use).
    QMenu* Window() const;

protected:
    void BuildWidgets() override;

private:
    QMenu* window_ = nullptr;
};
