/*
 * Gives menus their look from the skin: a palette built from the skin's named colours, and the
 * width of the image column. ApplySkin passes the palette and the caller's font to the menu, while
 * ImageColumnWidth reads the menu item's skin data. Without a skin, each falls back to application
 * colours or a fixed width.
 */
#include "platform/skin/SkinMenu.h"

#include "platform/skin/SkinData.h"
#include "platform/skin/SkinDataControls.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/Menus.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QPalette>

namespace SkinMenu {

QPalette MenuPalette(const TspSkinData* skin)
{
    QPalette palette = QApplication::palette();
    if (!skin) return palette;
    // A colour the skin lacks comes back as clNone and leaves the application's colour in place.
    // Call order matters: cBtnText writes all colour groups, so cGrayText must follow it to keep
    // the Disabled text colours.
    auto set = [&](const char* name, std::initializer_list<QPalette::ColorRole> roles,
                   QPalette::ColorGroup group = QPalette::All) {
        const TColor colour = skin->GetColor(name, clNone);
        if (colour == clNone) return;
        for (QPalette::ColorRole role : roles) palette.setColor(group, role, ToQColor(ColorToRGB(colour)));
    };
    set("cBtnFace", {QPalette::Window, QPalette::Base, QPalette::Button});
    set("cBtnText", {QPalette::WindowText, QPalette::Text, QPalette::ButtonText});
    set("cHighLight", {QPalette::Highlight});
    set("cHighLightText", {QPalette::HighlightedText});
    set("cGrayText", {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}, QPalette::Disabled);
    set("cBtnShadow", {QPalette::Mid, QPalette::Dark});
    return palette;
}

void ApplySkin(TMenu* menu, const TspSkinData* skin, const QFont& font)
{
    if (menu) menu->SetLook(font, MenuPalette(skin));
}

// The lower-case name wins when both exist; null means there is no skin or neither name was found.
TspDataSkinCustomControl* FindMenuItemData(const TspSkinData* skin)
{
    if (!skin) return nullptr;
    for (const char* name : {"menuitem", "MENUITEM"})
        if (auto* data = skin->FindCtrl<TspDataSkinCustomControl>(name)) return data;
    return nullptr;
}

int ImageColumnWidth(const TspSkinData* skin)
{
    const TspDataSkinCustomControl* data = FindMenuItemData(skin);
    // A client rectangle starting at 30 gives a 30 pixel column; a left of 0 or less gives 26.
    return data && data->ClientRect.Left > 0 ? data->ClientRect.Left : 26;
}

}  // namespace SkinMenu
