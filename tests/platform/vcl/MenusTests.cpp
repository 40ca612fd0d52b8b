// Menus: shortcut texts, the item tree and what the built Qt menus show of it.
#include "platform/vcl/ActionList.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/KeyMapping.h"
#include "platform/vcl/Menus.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

TEST(MenuShortCuts, TextsMatchTheirKeysAndShiftStatesOnly)
{
    struct Row {
        const char* text;
        WORD key;
        TShiftState shift;
        bool matches;
    };
    // The shift state has to match exactly: a missing modifier fails, and so does an extra one. In
    // "Ctrl+Num++" the last plus is the key itself and not a separator. F keys count up from
    // VK_F1, so F4 is VK_F1 + 3. A text without a key, empty or ending in "Ctrl+", matches
    // nothing.
    const Row rows[] = {
        {"Ctrl+O", 'O', {ssCtrl}, true},
        {"Ctrl+O", 'O', {}, false},
        {"Ctrl+O", 'O', {ssCtrl, ssShift}, false},
        {"Ctrl+Shift+Tab", VK_TAB, {ssCtrl, ssShift}, true},
        {"Ctrl+Tab", VK_TAB, {ssCtrl, ssShift}, false},
        {"Ctrl+Num++", VK_ADD, {ssCtrl}, true},
        {"Ctrl+Num+-", VK_SUBTRACT, {ssCtrl}, true},
        {"Ctrl+F4", VK_F1 + 3, {ssCtrl}, true},
        {"Ctrl+Shift+F12", VK_F1 + 11, {ssCtrl, ssShift}, true},
        {"Ctrl+Left", VK_LEFT, {ssCtrl}, true},
        {"F1", VK_F1, {}, true},
        {"", 'O', {ssCtrl}, false},
        {"Ctrl+", 'O', {ssCtrl}, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ShortCutMatches(r.text, r.key, r.shift), r.matches) << r.text << " key " << r.key;
}

TEST(MenuItems, ParentsOwnAndFreeTheirItems)
{
    TPopupMenu menu(nullptr);
    auto* owner = new TComponent(nullptr);
    auto* gone = new TMenuItem(owner);  // created by a form that goes before the menu
    gone->SetCaption("gone");
    menu.Items()->Add(gone);
    // The owner frees the item while the menu still lists it. The item has to take itself out of
    // the menu, or the menu would keep a dangling pointer.
    delete owner;
    EXPECT_EQ(menu.Items()->Count(), 0);
    auto* a = new TMenuItem(nullptr);
    a->SetCaption("a");
    menu.Items()->Add(a);
    auto* b = new TMenuItem(nullptr);
    b->SetCaption("b");
    // Inserting at 0 pushes the first item to index 1, and the menu's order no longer follows the
    // order of creation.
    menu.Items()->Insert(0, b);
    ASSERT_EQ(menu.Items()->Count(), 2);
    EXPECT_EQ(a->MenuIndex(), 1);
    EXPECT_EQ(a->GetParentMenu(), &menu);
    // This removes b, which must not be used from here on; a moves back to index 0.
    menu.Items()->Delete(0);
    ASSERT_EQ(menu.Items()->Count(), 1);
    EXPECT_EQ(menu.Items()->Items(0), a);
    EXPECT_EQ(a->MenuIndex(), 0);
    QMenu* window = menu.Window();
    ASSERT_EQ(window->actions().size(), 1);
    EXPECT_EQ(window->actions()[0]->text(), "a");
}

TEST(MenuItems, RadioItemsUncheckEachOther)
{
    TPopupMenu menu(nullptr);
    TMenuItem* items[3];
    // The loop variable is a reference to the pointer, so the assignment fills the array itself.
    for (TMenuItem*& item : items) {
        item = new TMenuItem(nullptr);
        item->SetCaption("x");
        item->SetRadioItem(true);
        menu.Items()->Add(item);
    }
    items[0]->SetChecked(true);
    // Checking the third item must clear the first without a call on it. The Qt menu is asked for
    // afterwards and has to show the same state.
    items[2]->SetChecked(true);
    EXPECT_FALSE(items[0]->Checked());
    EXPECT_TRUE(items[2]->Checked());
    EXPECT_TRUE(menu.Window()->actions()[2]->isChecked());
    EXPECT_FALSE(menu.Window()->actions()[0]->isChecked());
}

TEST(MenuItems, BoundItemsShowTheActionAndRunIt)
{
    TActionList list(nullptr);
    TAction* action = list.Add("actPrint");
    action->Caption = "Print";
    action->ShortCut = "Ctrl+P";
    int runs = 0;
    action->OnExecute = [&](TComponent*) { ++runs; };

    QWidget window;
    new QVBoxLayout(&window);
    TMainMenu menu(nullptr, &window);
    auto* file = new TMenuItem(nullptr);
    file->SetCaption("File");
    menu.Items()->Add(file);
    auto* print = new TMenuItem(nullptr);
    print->SetAction(action);
    file->Add(print);
    auto* hidden = new TMenuItem(nullptr);
    hidden->SetCaption("Hidden");
    hidden->SetVisible(false);
    file->Add(hidden);

    // The Qt menu of an item with children is found through the item; its entries are the
    // children's handles.
    QMenu* fileMenu = menu.MenuOf(file);
    ASSERT_NE(fileMenu, nullptr);
    EXPECT_EQ(menu.MenuBar()->actions().size(), 1);
    // Qt shows the text after a tab in the shortcut column, so caption and shortcut travel in one
    // string.
    EXPECT_EQ(print->Handle()->text(), "Print\tCtrl+P");
    // A hidden item still has its Qt action, which is only made invisible.
    EXPECT_FALSE(hidden->Handle()->isVisible());

    // The action's state is read again when the menu opens.
    action->Enabled = false;
    action->Caption = "Print...";
    // Emitting the signal by hand runs the refresh that opening the menu would run, without a
    // popup on the screen.
    emit fileMenu->aboutToShow();
    EXPECT_FALSE(print->Handle()->isEnabled());
    EXPECT_EQ(print->Handle()->text(), "Print...\tCtrl+P");

    // A disabled action runs neither from the item nor from its shortcut.
    print->Click();
    EXPECT_FALSE(menu.IsShortCut('P', {ssCtrl}));
    action->Enabled = true;
    // A matching shortcut runs the action as well as reporting true; this is the first of the two
    // runs counted below.
    EXPECT_TRUE(menu.IsShortCut('P', {ssCtrl}));
    // The Qt action is still disabled from the last refresh, and Qt ignores trigger on a disabled
    // action. The refresh has to come first.
    emit fileMenu->aboutToShow();
    print->Handle()->trigger();  // runs once Qt is done with the menu
    // The triggered run waits in the event queue; without this call the count would still be 1.
    QApplication::processEvents();
    EXPECT_EQ(runs, 2);
}

TEST(MenuItems, AnOwnerDrawnItemDrawsItselfInItsPlace)
{
    TPopupMenu menu(nullptr);
    auto* plain = new TMenuItem(nullptr);
    plain->SetCaption("plain item");
    menu.Items()->Add(plain);
    auto* drawn = new TMenuItem(nullptr);
    drawn->SetCaption("drawn item");
    TRect seen;
    // The rectangle is captured by reference, so the test can compare afterwards where the item
    // was told to draw.
    drawn->OnDrawItem = [&](TMenuItem*, TCanvas* canvas, const TRect& rect, bool) {
        seen = rect;
        canvas->Brush()->Style = bsSolid;
        canvas->Brush()->Color = 0x0000FF;  // red
        canvas->FillRect(rect);
    };
    menu.Items()->Add(drawn);
    QMenu* window = menu.Window();
    // The menu is never shown, so it gets its size here, before the picture is taken and item
    // places are read.
    window->adjustSize();
    // Grabbing paints the menu and thereby calls the draw handler; the captured rectangle is only
    // meaningful after this line.
    const QImage shot = window->grab().toImage();
    const QRect place = window->actionGeometry(drawn->Handle());
    // The handler draws in the coordinates of the whole menu, so the top matches the item's place
    // and is not 0.
    EXPECT_EQ(seen.Top, place.top());
    EXPECT_EQ(seen.Height(), place.height());
    EXPECT_EQ(shot.pixelColor(place.center()), QColor(255, 0, 0));
    // The plain item must not be red, which shows that the handler's fill stayed in its own row.
    EXPECT_NE(shot.pixelColor(window->actionGeometry(plain->Handle()).center()), QColor(255, 0, 0));
}
