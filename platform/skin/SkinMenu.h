// The skin's look of menus: the main menu bar and the pop-up menus take the colour table's face,
// text, highlight and grey-text colours, and the skin's menu-item object (looked up by name)
// holds the item settings a window may change while one of its menus is open.
#pragma once

class QFont;
class QPalette;
class TMenu;
class TspDataSkinCustomControl;
class TspSkinData;

namespace SkinMenu {
// The menu colours of a skin; Qt's palette for the colours the skin does not name.
QPalette MenuPalette(const TspSkinData* skin);
// Gives a menu the skin's colours and a font.
void ApplySkin(TMenu* menu, const TspSkinData* skin, const QFont& font);
// The skin's menu-item object: "menuitem", else "MENUITEM"; null when the skin has neither.
TspDataSkinCustomControl* FindMenuItemData(const TspSkinData* skin);
// The width of the image column of menu items: the first value of the menu-item object's
// client rectangle when the skin has one, else the width Qt reserves.
int ImageColumnWidth(const TspSkinData* skin);
}  // namespace SkinMenu
