// Button groups: the action button line, the animated image buttons and the buttons panel.
#include "Externals/Subprojects/YOXComponents/controls/YOXActionButton.h"
#include "Externals/Subprojects/YOXComponents/controls/YOXAnimateButtons.h"
#include "Externals/Subprojects/YOXComponents/controls/YOXButtonsPanel.h"
#include "tools/controls-gallery/Gallery.h"
#include "tools/controls-gallery/GalleryFamilies.h"
#include "tools/controls-gallery/GalleryIcons.h"
#include "platform/skin/SkinButton.h"
#include "platform/vcl/Action.h"
#include "platform/vcl/ImageList.h"

#include <QWidget>

namespace {
// Tiles and Symbols are read with the same index, so entry i of one colours entry i of the other,
// and both need eight entries.
const QColor Tiles[] = {QColor(47, 111, 222), QColor(214, 92, 64), QColor(66, 160, 96), QColor(150, 90, 200),
                        QColor(230, 160, 40), QColor(60, 150, 170), QColor(120, 130, 145), QColor(200, 70, 130)};
const GallerySymbol Symbols[] = {GallerySymbol::Document, GallerySymbol::Picture, GallerySymbol::Music,
                                 GallerySymbol::Film,     GallerySymbol::Folder,  GallerySymbol::Star,
                                 GallerySymbol::Gear,     GallerySymbol::Plus};

// Makes a list of square pictures in which index i shows symbol i. A count above eight starts
// again from the first symbol because of the remainder. The list is created with the given owner,
// so callers don't delete it.
TImageList* Icons(TComponent* owner, int size, int count = 8)
{
    auto* list = new TImageList(owner);
    list->SetSize(size, size);
    for (int i = 0; i < count; ++i) list->Add(GalleryIcon(Symbols[i % 8], size, Tiles[i % 8]));
    return list;
}

void BuildActionLine(GalleryPageContext& context)
{
    // The left arrow goes in at index 0 and the right one at index 1; one list serves all the
    // examples.
    auto* arrows = new TImageList(context.owner);
    arrows->SetSize(9, 9);
    arrows->Add(GalleryArrow(false, 9, QColor(60, 66, 76)));
    arrows->Add(GalleryArrow(true, 9, QColor(60, 66, 76)));
    // The width is that of the card and of the line. 246 is three buttons of 84 less 3 pixels for
    // each of the two joints, while seven buttons need 588 and cannot fit into 360.
    const struct {
        const char* caption;
        std::vector<const char*> labels;
        int width;
    } examples[] = {
        {"Three segments", {"Pages", "Outline", "Notes"}, 246},
        {"One and two segments", {"All"}, 360},
        {"Wider than the panel: scroll buttons at the edges", {"January", "February", "March", "April", "May", "June", "July"}, 360},
    };
    for (const auto& e : examples) {
        QWidget* card = GalleryCard(context.page, e.caption, e.width, 24, true);
        auto* line = new TYOXActionButton(context.owner, card);
        line->SetBounds(0, 0, e.width, 24);
        line->SetSkinData(context.skin);
        line->SetImageList(arrows);
        line->SetIncrement(20);
        for (const char* label : e.labels) {
            TspSkinButton* b = line->AddButton();
            // Keeps the left edge that AddButton gave the button and sets only the top and the
            // size.
            b->SetBounds(b->Left(), 0, 84, 24);
            b->SetCaption(label);
        }
        // Called once all the buttons have their widths and captions.
        line->UpdateItems();
        // The one-label example shares its card with a second line of two buttons. That line
        // starts at 120, so the first is cut from 360 to 84 pixels to make room. 157 is twice 80
        // less 3 for the joint.
        if (e.labels.size() == 1) {
            auto* pair = new TYOXActionButton(context.owner, card);
            pair->SetBounds(120, 0, 157, 24);
            pair->SetSkinData(context.skin);
            for (const char* label : {"Before", "After"}) {
                TspSkinButton* b = pair->AddButton();
                b->SetBounds(b->Left(), 0, 80, 24);
                b->SetCaption(label);
            }
            pair->UpdateItems();
            line->SetBounds(0, 0, 84, 24);
        }
        // Only the seven months get here. The position is three times the increment of 20, so the
        // page shows the line already scrolled.
        if (e.labels.size() > 5) line->SetScrollValue(60);
    }
}

void BuildAnimateButtons(GalleryPageContext& context)
{
    const char* captions[] = {"Documents", "Pictures", "Music", "Videos"};
    // hot is the index of the button the pointer will be placed on.
    const struct {
        const char* caption;
        TYOXTypeAnimation type;
        int hot;
    } examples[] = {{"Cross-fade, second button hovered", abTransparent, 1}, {"Growing pictures, first button hovered", abStretch, 0}};
    for (const auto& e : examples) {
        QWidget* card = GalleryCard(context.page, e.caption, 200, 384);
        auto* buttons = new TYOXAnimateButtons(context.owner, card);
        buttons->SetBounds(0, 0, 200, 384);
        buttons->SetSkinData(context.skin);
        buttons->SetAnimationType(e.type);
        // Three lists hold the same four symbols in different sizes: 48 for the small pictures, 64
        // for the selected ones and 56 for the pressed ones.
        buttons->SetSmallImage(Icons(context.owner, 48, 4));
        buttons->SetSelectImage(Icons(context.owner, 64, 4));
        buttons->SetDownImage(Icons(context.owner, 56, 4));
        buttons->SetBtnInterval(44);
        buttons->SetTextOffset(34);
        // Has to come before the simulated mouse calls below, which take their positions from the
        // buttons' bounds.
        buttons->UpdateLayout();
        // captions has four entries, so the control must not hold more than four buttons; the
        // image lists are made with four pictures to match.
        for (int i = 0; i < buttons->ButtonsCount(); ++i) {
            buttons->Buttons(i)->Caption = captions[i];
            buttons->Buttons(i)->Hint = std::string("Open ") + captions[i];
        }
        buttons->Buttons(3)->Enabled = false;
        // Direct calls replace real mouse input, so the page looks the same each time. The third
        // button is clicked 5 pixels below its top edge, then the pointer moves to the hot one.
        buttons->MouseDown(mbLeft, TShiftState(), 100, buttons->Buttons(2)->BoundsRect.Top + 5);
        const TRect& hot = buttons->Buttons(e.hot)->BoundsRect;
        buttons->MouseMove(TShiftState(), 100, hot.Top + 5);
        for (int i = 0; i < 12; ++i) buttons->UpdateLayout();  // part way through the animation
    }
}

void BuildButtonsPanel(GalleryPageContext& context)
{
    // Both panels share this list. Its order matches names, so one index picks the caption and the
    // picture.
    TImageList* icons = Icons(context.owner, 24);
    const char* names[] = {"Word", "Images", "Audio", "Video", "Folder", "Starred", "Settings", "New"};
    // first and count select a run of names: 4 and 4 give Folder, Starred, Settings and New. Their
    // sum must not go above eight.
    const struct {
        const char* caption;
        int first, count;
        bool group;
    } examples[] = {{"Radio group: one button down", 0, 8, true}, {"Plain buttons, drag one onto another to swap", 4, 4, false}};
    for (const auto& e : examples) {
        const int height = e.count > 4 ? 128 : 66;
        QWidget* card = GalleryCard(context.page, e.caption, 248, height);
        auto* panel = new TYOXButtonsPanel(context.owner, card);
        panel->SetBounds(0, 0, 248, height);
        panel->SetSkinData(context.skin);
        panel->SetImageList(icons);
        panel->SetDragButtons(true);
        for (int i = 0; i < e.count; ++i) {
            // Each button gets an action of its own, made with the page's owner. The caption is
            // set only on the action, the picture index on both the action and the item.
            auto* action = new TAction(context.owner);
            action->Caption = names[e.first + i];
            action->ImageIndex = e.first + i;
            TYOXButtonItem* item = panel->Items()->Add();
            item->SetAction(action);
            item->SetImageIndex(e.first + i);
        }
        // Group style is switched on before an item is chosen; index 2 puts Audio down.
        if (e.group) {
            panel->SetGroupStyle(true);
            panel->SetItemIndex(2);
        }
    }
}
}  // namespace

void AddButtonGroupPages(Gallery& gallery)
{
    // Registration only stores the text and the builder; no control is made until the page is
    // built.
    gallery.Add({"action-button-line", "Action button line",
                 "A line of skin buttons that reads as one segmented bar; scroll buttons appear when it is too wide.",
                 BuildActionLine});
    gallery.Add({"animated-image-buttons", "Animated image buttons",
                 "A column of picture buttons; pointing at one fades or grows its picture, clicking keeps it down.",
                 BuildAnimateButtons});
    gallery.Add({"buttons-panel", "Buttons panel",
                 "A grid of big tool buttons bound to actions: a radio group, or buttons dragged to swap places.",
                 BuildButtonsPanel});
}
