/*
 * Keeps a tree of menu items and mirrors it in Qt menus. A structural change or a new caption goes
 * from the item up to its root and the menu there, whose Rebuild makes the Qt actions anew;
 * enabled and checked states are set on the live action, and RefreshMenu reads all states again
 * when a menu opens. Choosing an entry posts a click that reaches the item's Click after Qt has
 * finished. Items own their sub-items, and the root belongs to its menu; actions and image lists
 * are only referred to.
 */
#include "platform/vcl/Menus.h"

#include "platform/vcl/ActionList.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImageList.h"
#include "platform/vcl/KeyMapping.h"

#include <QAction>
#include <QBoxLayout>
#include <QIcon>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QStyleOptionMenuItem>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <optional>

namespace {
// The key of a shortcut text's last part; 0 when unknown.
WORD ShortCutKey(const std::string& name)
{
    // For letters and digits the virtual key is the upper-case character code, so "s" gives 'S',
    // 0x53.
    if (name.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(name[0])));
        if (std::isalnum(c)) return c;
        return 0;
    }
    if (name == "Tab") return VK_TAB;
    if (name == "Left") return VK_LEFT;
    if (name == "Right") return VK_RIGHT;
    if (name == "Up") return VK_UP;
    if (name == "Down") return VK_DOWN;
    if (name == "Num++") return VK_ADD;
    if (name == "Num+-") return VK_SUBTRACT;
    // "F12" gives VK_F1 + 11; "F0" and "F25" fall through to 0. A lone "F" was taken as a letter
    // above.
    if (name.size() >= 2 && name[0] == 'F' && std::all_of(name.begin() + 1, name.end(), ::isdigit)) {
        const int n = std::stoi(name.substr(1));
        if (n >= 1 && n <= 24) return static_cast<WORD>(VK_F1 + n - 1);
    }
    return 0;
}

// The text shown for a shortcut: the keypad keys as the desktop names them.
std::string ShortCutDisplay(const std::string& shortCut)
{
    std::string text = shortCut;
    // "Ctrl+Num++" becomes "Ctrl+Num+Plus". Only the shown text changes; matching uses the stored
    // form.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"Num++", "Num+Plus"}, {"Num+-", "Num+Minus"}}) {
        const size_t at = text.find(from);
        if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    return text;
}
}  // namespace

bool ShortCutMatches(const std::string& shortCut, WORD key, TShiftState shift)
{
    if (shortCut.empty() || key == 0) return false;
    std::string rest = shortCut;
    bool ctrl = false, alt = false, shiftKey = false;
    // Strips known prefixes in any order rather than splitting at each plus, so "Ctrl+Num++"
    // leaves "Num++" whole. The size tests keep a bare "Ctrl+", which then yields no key.
    for (;;) {
        if (rest.rfind("Ctrl+", 0) == 0 && rest.size() > 5) ctrl = true, rest.erase(0, 5);
        else if (rest.rfind("Shift+", 0) == 0 && rest.size() > 6) shiftKey = true, rest.erase(0, 6);
        else if (rest.rfind("Alt+", 0) == 0 && rest.size() > 4) alt = true, rest.erase(0, 4);
        else break;
    }
    // The modifiers must agree exactly: "Ctrl+S" does not match Ctrl+Shift+S. An unknown key name
    // gives 0, which cannot equal key after the test at the top.
    return ShortCutKey(rest) == key && ctrl == shift.Contains(ssCtrl) && alt == shift.Contains(ssAlt) &&
           shiftKey == shift.Contains(ssShift);
}

// --- Items -------------------------------------------------------------------------------------

class TMenuItemPrivate {
public:
    std::string caption;
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    bool radio = false;
    int imageIndex = -1;
    // Not owned. While set, its caption and states are shown instead of the item's own.
    TAction* action = nullptr;
    TMenuItem* parent = nullptr;
    TMenu* menu = nullptr;  // set on a menu's root item only
    std::vector<TMenuItem*> items;
    // Turns null by itself when a rebuild deletes the action.
    QPointer<QAction> handle;
    // Lets a deferred click find out whether its item still exists.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    // What the item shows: the action's values while one is bound.
    std::string ShownCaption() const { return action ? action->Caption : caption; }
    bool ShownEnabled() const { return action ? action->Enabled : enabled; }
    bool ShownVisible() const { return action ? action->Visible : visible; }
    bool ShownChecked() const { return action ? action->Checked : checked; }
    std::string ShownText() const
    {
        std::string text = ShownCaption();
        // Qt shows what follows the tab in the shortcut column; the key itself is handled by
        // IsShortCut.
        if (action && !action->ShortCut.empty()) text += "\t" + ShortCutDisplay(action->ShortCut);
        return text;
    }
};

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), d(std::make_unique<TMenuItemPrivate>()) {}

TMenuItem::~TMenuItem()
{
    *d->alive = false;
    // The sub-items go while this item still knows them.
    Clear();
    // Null when the parent's Clear is deleting this item, which then needs neither the list nor a
    // rebuild per item.
    if (d->parent) {
        auto& siblings = d->parent->d->items;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        d->parent->Changed();
    }
}

std::string TMenuItem::Caption() const { return d->caption; }
void TMenuItem::SetCaption(const std::string& caption)
{
    d->caption = caption;
    Changed();
}
bool TMenuItem::Enabled() const { return d->enabled; }
void TMenuItem::SetEnabled(bool on)
{
    d->enabled = on;
    // Goes to the live action without a rebuild. With a TAction bound, that one decides, so the
    // value is only stored.
    if (d->handle && !d->action) d->handle->setEnabled(on);
}
bool TMenuItem::Visible() const { return d->visible; }
void TMenuItem::SetVisible(bool on)
{
    d->visible = on;
    Changed();
}
bool TMenuItem::Checked() const { return d->checked; }
void TMenuItem::SetChecked(bool on)
{
    d->checked = on;
    // All radio items under one parent form a single group; a separator does not split it.
    if (on && d->radio && d->parent)
        for (TMenuItem* sibling : d->parent->d->items)
            if (sibling != this && sibling->d->radio) {
                sibling->d->checked = false;
                if (sibling->d->handle && !sibling->d->action) sibling->d->handle->setChecked(false);
            }
    if (d->handle && !d->action) {
        d->handle->setCheckable(on || d->radio);
        d->handle->setChecked(on);
    }
    if (d->handle)
        if (auto* widget = qobject_cast<QWidget*>(d->handle->parent())) widget->update();
}
bool TMenuItem::RadioItem() const { return d->radio; }
void TMenuItem::SetRadioItem(bool on) { d->radio = on; }
int TMenuItem::ImageIndex() const { return d->imageIndex; }
void TMenuItem::SetImageIndex(int index)
{
    d->imageIndex = index;
    Changed();
}
TAction* TMenuItem::Action() const { return d->action; }
void TMenuItem::SetAction(TAction* action)
{
    d->action = action;
    Changed();
}

int TMenuItem::Count() const { return static_cast<int>(d->items.size()); }
TMenuItem* TMenuItem::Items(int index) const
{
    return index >= 0 && index < Count() ? d->items[static_cast<size_t>(index)] : nullptr;
}
void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }
void TMenuItem::Insert(int index, TMenuItem* item)
{
    // A refused item is not taken over and stays with the caller. An item that already has a
    // parent is refused, so it cannot be in two lists and be deleted twice.
    if (!item || item == this || item->d->parent || index < 0 || index > Count()) return;
    item->d->parent = this;
    d->items.insert(d->items.begin() + index, item);
    Changed();
}
void TMenuItem::Delete(int index)
{
    // The item's destructor takes it out of the list and rebuilds the menu.
    if (TMenuItem* item = Items(index)) delete item;
}
void TMenuItem::Clear()
{
    if (d->items.empty()) return;
    // Without a rebuild per item: the items leave the list first.
    std::vector<TMenuItem*> items;
    items.swap(d->items);
    for (TMenuItem* item : items) {
        // Keeps the item's destructor from searching this list and rebuilding.
        item->d->parent = nullptr;
        delete item;
    }
    Changed();
}
int TMenuItem::IndexOf(const TMenuItem* item) const
{
    const auto at = std::find(d->items.begin(), d->items.end(), item);
    return at == d->items.end() ? -1 : static_cast<int>(at - d->items.begin());
}
int TMenuItem::MenuIndex() const { return d->parent ? d->parent->IndexOf(this) : -1; }
TMenuItem* TMenuItem::Parent() const { return d->parent; }
TMenu* TMenuItem::GetParentMenu() const
{
    const TMenuItem* item = this;
    while (item->d->parent) item = item->d->parent;
    // Null for a tree not yet attached to a menu, since only a menu's root has it set.
    return item->d->menu;
}
QAction* TMenuItem::Handle() const { return d->handle.data(); }

void TMenuItem::Click()
{
    if (d->action) d->action->Execute();
    else if (d->enabled && OnClick) OnClick(this);
}

void TMenuItem::Changed()
{
    // Without a menu above it nothing happens, so a subtree can be put together before it is
    // inserted, with one rebuild then.
    if (TMenu* menu = GetParentMenu()) menu->Rebuild();
}

// --- Menus -------------------------------------------------------------------------------------

namespace {
// A Qt menu built from items: draws the owner-drawn ones over Qt's drawing and reads the
// actions' states again each time it opens.
class MenuWindow : public QMenu {
public:
    explicit MenuWindow(QWidget* parent) : QMenu(parent) {}

    struct Entry {
        QPointer<QAction> action;
        TMenuItem* item;
    };
    // The item pointers are bare, so the entries have to be renewed whenever items go; FillMenu
    // does that along with the actions.
    std::vector<Entry> entries;

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override
    {
        QMenu::initStyleOption(option, action);
        // Qt draws an owner-drawn item's background and highlight only; the item draws the rest.
        if (painting_ && OwnerDrawn(action)) {
            option->text.clear();
            option->icon = QIcon();
            option->checkType = QStyleOptionMenuItem::NotCheckable;
            option->checked = false;
        }
    }

    void paintEvent(QPaintEvent* event) override
    {
        // Set only around Qt's own painting: when Qt measures an item, the text and icon stay in
        // the option, so the item keeps room for them.
        painting_ = true;
        QMenu::paintEvent(event);
        painting_ = false;
        QPainter painter(this);
        for (const Entry& e : entries) {
            if (!e.action || !e.action->isVisible() || !e.item->OnDrawItem) continue;
            const QRect r = actionGeometry(e.action);
            if (!r.intersects(event->rect())) continue;
            const bool selected = activeAction() == e.action && e.action->isEnabled();
            const QPalette& p = palette();
            TCanvas canvas;
            canvas.BeginPaint(&painter);
            canvas.Font()->SetName(font().family().toStdString());
            // pointSize() is -1 for a font set in pixels; 9 is used then.
            canvas.Font()->SetSize(font().pointSize() > 0 ? font().pointSize() : 9);
            canvas.Font()->SetColor(FromQColor(
                !e.action->isEnabled() ? p.color(QPalette::Disabled, QPalette::WindowText)
                                       : p.color(selected ? QPalette::HighlightedText : QPalette::WindowText)));
            canvas.Brush()->Style = bsClear;
            // TRect ends are one past the last pixel, while QRect::right() is the last pixel
            // itself: an item 100 wide from 0 has right() 99 and passes 100.
            e.item->OnDrawItem(e.item, &canvas, TRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1), selected);
            canvas.EndPaint();
        }
    }

private:
    bool OwnerDrawn(const QAction* action) const
    {
        for (const Entry& e : entries)
            if (e.action == action) return static_cast<bool>(e.item->OnDrawItem);
        return false;
    }

    bool painting_ = false;
};
}  // namespace

class TMenuPrivate {
public:
    // Not shown itself; its sub-items are the top entries.
    std::unique_ptr<TMenuItem> root;
    TCustomImageList* images = nullptr;
    TChangeLink imagesLink;
    bool destroying = false;
    std::optional<QFont> font;
    std::optional<QPalette> palette;
    // Runs deferred clicks; goes with the menu, and the clicks it has not run with it.
    std::unique_ptr<QObject> clicks = std::make_unique<QObject>();
};

TMenu::TMenu(TComponent* owner) : TComponent(owner), d(std::make_unique<TMenuPrivate>())
{
    d->root = std::make_unique<TMenuItem>(nullptr);
    d->root->d->menu = this;
    d->imagesLink.OnChange = [this](TChangeLink*) { Rebuild(); };
    // No rebuild here: the icons already made are separate pixmaps.
    d->imagesLink.OnFree = [this](TChangeLink*) { d->images = nullptr; };
}

TMenu::~TMenu()
{
    // Deleting the root clears its items and so calls Rebuild, when the derived class that builds
    // the widgets is already destroyed. The flag stops it.
    d->destroying = true;
    if (d->images) d->images->UnRegisterChanges(&d->imagesLink);
    d->root.reset();
}

TMenuItem* TMenu::Items() const { return d->root.get(); }
TCustomImageList* TMenu::Images() const { return d->images; }
void TMenu::SetImages(TCustomImageList* images)
{
    if (d->images == images) return;
    // The old list goes first: UnRegisterChanges sets the link's Sender to null and would wipe the
    // one set by the new list.
    if (d->images) d->images->UnRegisterChanges(&d->imagesLink);
    d->images = images;
    if (images) images->RegisterChanges(&d->imagesLink);
    Rebuild();
}

void TMenu::SetLook(const QFont& font, const QPalette& palette)
{
    d->font = font;
    d->palette = palette;
    // NewWindow applies the look to each menu it makes, so the sub-menus get it by being made
    // again.
    Rebuild();
}

void TMenu::ApplyLook(QWidget* widget) const
{
    if (d->font) widget->setFont(*d->font);
    if (d->palette) widget->setPalette(*d->palette);
}

QMenu* TMenu::NewWindow(QWidget* parent)
{
    auto* window = new MenuWindow(parent);
    ApplyLook(window);
    return window;
}

void TMenu::Rebuild()
{
    if (d->destroying || !d->root) return;
    BuildWidgets();
}

namespace {
bool FindShortCut(TMenuItem* parent, WORD key, TShiftState shift)
{
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        // Only items with a bound action have a shortcut. The search goes depth first and the
        // first match decides at its level; it returns right after Execute, which may change the
        // items being walked.
        if (TAction* action = item->Action(); action && ShortCutMatches(action->ShortCut, key, shift)) {
            if (!action->Enabled) return false;
            action->Execute();
            return true;
        }
        if (FindShortCut(item, key, shift)) return true;
    }
    return false;
}
}  // namespace

bool TMenu::IsShortCut(WORD key, TShiftState shift) { return FindShortCut(d->root.get(), key, shift); }

void TMenu::FillMenu(QMenu* menu, TMenuItem* parent)
{
    auto* window = dynamic_cast<MenuWindow*>(menu);
    // clear() leaves the sub-menus, so they are removed here, while the actions still lead to
    // them. It is deleteLater because the rebuild may have been started from within one of them.
    for (QAction* old : menu->actions())
        if (old->menu()) old->menu()->deleteLater();
    menu->clear();
    if (window) window->entries.clear();
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        TMenuItemPrivate& p = *item->d;
        QAction* action = nullptr;
        if (item->IsLine()) {
            action = menu->addSeparator();
        } else if (item->Count() > 0) {
            QMenu* sub = NewWindow(menu);
            sub->setTitle(QString::fromStdString(p.ShownCaption()));
            FillMenu(sub, item);
            QObject::connect(sub, &QMenu::aboutToShow, [this, sub] { RefreshMenu(sub); });
            action = menu->addMenu(sub);
        } else {
            action = menu->addAction(QString::fromStdString(p.ShownText()));
            // The item can be deleted between the click and the timer; its destructor sets the
            // flag to false, and the lock fails once the flag is gone.
            std::weak_ptr<bool> alive = p.alive;
            // The command runs once the menu has closed and Qt is done with its item, so that
            // it may change the menu.
            QObject::connect(action, &QAction::triggered, d->clicks.get(), [item, alive, clicks = d->clicks.get()] {
                QTimer::singleShot(0, clicks, [item, alive] {
                    if (auto on = alive.lock(); on && *on) item->Click();
                });
            });
        }
        if (!item->IsLine() && d->images && p.imageIndex >= 0 && p.imageIndex < d->images->Count())
            action->setIcon(QIcon(QPixmap::fromImage(d->images->Image(p.imageIndex))));
        p.handle = action;
        if (window) window->entries.push_back({action, item});
    }
    RefreshMenu(menu);
}

// TMainMenu ties its bar actions to the top items with this, which MenuOf and the item setters
// rely on.
void TMenu::SetHandle(TMenuItem* item, QAction* action) { item->d->handle = action; }

void TMenu::RefreshMenu(QMenu* menu)
{
    auto* window = dynamic_cast<MenuWindow*>(menu);
    if (!window) return;
    for (const auto& e : window->entries) {
        if (!e.action) continue;
        const TMenuItemPrivate& p = *e.item->d;
        e.action->setVisible(p.ShownVisible());
        if (e.item->IsLine()) continue;
        e.action->setEnabled(p.ShownEnabled());
        if (e.item->Count() > 0) {
            e.action->setText(QString::fromStdString(p.ShownCaption()));
            continue;
        }
        e.action->setText(QString::fromStdString(p.ShownText()));
        // Qt toggles a checkable action when it is clicked, so the check is set again from the
        // item. An entry neither checked nor radio is not checkable and does not toggle.
        e.action->setCheckable(p.ShownChecked() || p.radio);
        e.action->setChecked(p.ShownChecked());
    }
}

// --- Main menu ---------------------------------------------------------------------------------

TMainMenu::TMainMenu(TComponent* owner, QWidget* window) : TMenu(owner)
{
    bar_ = new QMenuBar(window);
    bar_->setObjectName("MainMenu");
    if (window && window->layout()) window->layout()->setMenuBar(bar_);
}

TMainMenu::~TMainMenu() = default;

QMenuBar* TMainMenu::MenuBar() const { return bar_.data(); }

void TMainMenu::BuildWidgets()
{
    // The bar is a child of the window and may go before this menu.
    if (!bar_) return;
    ApplyLook(bar_);
    for (QAction* old : bar_->actions())
        if (old->menu()) old->menu()->deleteLater();
    bar_->clear();
    TMenuItem* root = Items();
    for (int i = 0; i < root->Count(); ++i) {
        TMenuItem* item = root->Items(i);
        QMenu* menu = NewWindow(bar_);
        menu->setTitle(QString::fromStdString(item->Action() ? item->Action()->Caption : item->Caption()));
        FillMenu(menu, item);
        QObject::connect(menu, &QMenu::aboutToShow, [this, menu] { RefreshMenu(menu); });
        QAction* action = bar_->addMenu(menu);
        action->setVisible(item->Visible());
        SetHandle(item, action);
    }
}

QMenu* TMainMenu::MenuOf(const TMenuItem* item) const
{
    return item && item->Handle() ? item->Handle()->menu() : nullptr;
}

// --- Pop-up menu -------------------------------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner) {}

// Created without a parent, so no Qt object deletes it.
TPopupMenu::~TPopupMenu() { delete window_; }

QMenu* TPopupMenu::Window() const
{
    // Made on first use; until then BuildWidgets has nothing to fill.
    if (!window_) {
        auto* self = const_cast<TPopupMenu*>(this);
        self->window_ = self->NewWindow(nullptr);
        self->window_->setObjectName(QString::fromStdString(Name()));
        // The timer has window_ as its context, so OnClose is dropped if the window is gone by
        // then.
        QObject::connect(window_, &QMenu::aboutToHide, [self] {
            // After Qt has finished with the closing menu.
            QTimer::singleShot(0, self->window_, [self] {
                if (self->OnClose) self->OnClose(self);
            });
        });
        self->FillMenu(window_, Items());
    }
    return window_;
}

void TPopupMenu::BuildWidgets()
{
    if (window_) FillMenu(window_, Items());
}

void TPopupMenu::Popup(int x, int y)
{
    // Comes first, so the handler can still change the items, the look or Alignment.
    if (OnPopup) OnPopup(this);
    QMenu* menu = Window();
    ApplyLook(menu);
    // Filled each time, since changes such as a TAction's caption do not cause a rebuild here, and
    // the size below depends on the texts.
    FillMenu(menu, Items());
    const QSize size = menu->sizeHint();
    QPoint at(x, y);
    // With x = 300 and a menu 120 wide, paRight puts its left edge at 180 and paCenter at 240.
    if (Alignment == paRight) at.rx() -= size.width();
    else if (Alignment == paCenter) at.rx() -= size.width() / 2;
    menu->popup(at);
}
