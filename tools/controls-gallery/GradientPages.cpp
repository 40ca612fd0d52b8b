// Gradients: the gradient panel and the gradient selector.
#include "Externals/Subprojects/YOXComponents/controls/YOXGradientPanel.h"
#include "Externals/Subprojects/YOXComponents/controls/YOXGradientSelector.h"
#include "tools/controls-gallery/Gallery.h"
#include "tools/controls-gallery/GalleryFamilies.h"

#include <QWidget>

namespace {
// Turns two tables of examples into cards: for each row a builder gets a titled parent widget from
// GalleryCard and puts one control of the same size inside it, created with the page context's
// owner. The table fields then go straight into the control's setters, so a new example needs a
// new row and no new code. AddGradientPages hands both builders to the gallery as functions,
// together with the key, title and description of their pages.
void BuildGradientPanel(GalleryPageContext& context)
{
    // The fading row has the same green at both ends, so what changes across that panel is its
    // opacity and not its hue.
    struct Example {
        const char* caption;
        TColor start, end;
        bool vertical, transparent, skinned;
    } examples[] = {
        {"Horizontal", RGB(47, 111, 222), RGB(222, 233, 251), false, false, false},
        {"Vertical: start colour at the bottom", RGB(36, 92, 190), RGB(250, 250, 251), true, false, false},
        {"Fading to transparent over the page", RGB(96, 170, 96), RGB(96, 170, 96), false, true, false},
        {"Colours from the default skin", clHighlight, clWindow, false, false, true},
    };
    for (const Example& e : examples) {
        QWidget* card = GalleryCard(context.page, e.caption, 320, 80);
        auto* panel = new TYOXGradientPanel(context.owner, card);
        panel->SetBounds(0, 0, 320, 80);
        panel->SetStartColor(e.start);
        panel->SetEndColor(e.end);
        panel->SetVerticalGradient(e.vertical);
        panel->SetTransporent(e.transparent);
        // Only the last row gets the skin. Its colours are the symbolic clHighlight and clWindow,
        // where the other rows have fixed RGB values.
        if (e.skinned) panel->SetSkinData(context.skin);
    }
}

void BuildGradientSelector(GalleryPageContext& context)
{
    // A TColor literal holds blue in its high byte and red in its low one: 0xF0CAA6 is red 166,
    // green 202, blue 240, a light blue.
    struct Example {
        const char* caption;
        TYOXGradientType type;
        TColor start, end;
        bool hover;
    } examples[] = {
        {"A new selector: from the top", fromTop, clWhite, 0xF0CAA6, false},
        {"From the bottom-left corner", fromDownLeft, RGB(255, 214, 170), RGB(47, 111, 222), false},
        {"Pointer over the preview: colour swatches", fromLeft, RGB(250, 250, 251), RGB(96, 170, 96), true},
    };
    for (const Example& e : examples) {
        QWidget* card = GalleryCard(context.page, e.caption, 160, 120);
        auto* selector = new TYOXGradientSelector(context.owner, card);
        selector->SetBounds(0, 0, 160, 120);
        selector->SetGradientType(e.type);
        selector->SetStartColor(e.start);
        selector->SetEndColor(e.end);
        // The point is the centre of the 160 x 120 control, so the bounds have to be set before
        // this call.
        if (e.hover) selector->MouseMove(TShiftState(), 80, 60);
    }
}
}  // namespace

void AddGradientPages(Gallery& gallery)
{
    gallery.Add({"gradient-panel", "Gradient panel",
                 "A two-colour linear gradient, horizontal or vertical, optionally fading to transparent.",
                 BuildGradientPanel});
    gallery.Add({"gradient-selector", "Gradient selector",
                 "Arrows choose the direction; over the preview, swatches open a colour dialog for either end.",
                 BuildGradientSelector});
}
