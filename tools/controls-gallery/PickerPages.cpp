// Pickers: the directory combo box and the colour scheme editor.
#include "Externals/Subprojects/YOXComponents/controls/YOXColorLinks.h"
#include "Externals/Subprojects/YOXComponents/controls/YOXDirectoryComboBox.h"
#include "tools/controls-gallery/Gallery.h"
#include "tools/controls-gallery/GalleryFamilies.h"

#include <QComboBox>
#include <QDir>
#include <QListView>
#include <QTreeWidget>
#include <QWidget>

namespace {
// Shows the directory combo box in two set-ups, then what its list looks like when open, and on a
// second page the colour scheme editor. The open list is a plain QListView on the model of the
// first combo box, so that box has to be filled and have its entry chosen before the view is made.
// The other controls are independent of each other.
void BuildDirectoryComboBox(GalleryPageContext& context)
{
    const std::string home = QDir::homePath().toStdString();
    const std::string temp = QDir::tempPath().toStdString();
    const struct {
        const char* caption;
        int select;
        bool special;
    } examples[] = {
        {"The folder chosen last", 0, true},
        {"Without the special folders", 1, false},
    };
    TYOXDirectoryComboBox* first = nullptr;
    for (const auto& e : examples) {
        QWidget* card = GalleryCard(context.page, e.caption, 300, 26);
        auto* combo = new TYOXDirectoryComboBox(context.owner, card);
        // The first example keeps the control's own defaults; the second switches off each of the
        // four folders by hand.
        if (!e.special) {
            combo->SpecialFolders().SetMyPictures(false);
            combo->SpecialFolders().SetMyMusic(false);
            combo->SpecialFolders().SetMyVideo(false);
            combo->SpecialFolders().SetMyDocuments(false);
        }
        combo->SetBounds(0, 0, 300, 26);
        combo->Add(temp, temp);
        combo->Add("Home", home);
        // Limits the choice to the last entry: if the list held a single entry, the wanted index 1
        // would become 0.
        combo->SetItemIndex(std::min(e.select, combo->Count() - 1));
        if (!first) first = combo;
    }
    // The entries as the list drops down: remembered folders, special folders, browse entry.
    QWidget* card = GalleryCard(context.page, "The list as it drops down", 300, 84);
    auto* view = new QListView(card);
    view->setGeometry(0, 0, 300, 84);
    // The model is shared and not copied, and setModel doesn't take ownership. Later changes to
    // the first combo box therefore show up here as well.
    view->setModel(first->ComboBox()->model());
    view->setIconSize(QSize(16, 16));
    view->setCurrentIndex(first->ComboBox()->model()->index(first->ItemIndex(), 0));
}

void BuildColorLinks(GalleryPageContext& context)
{
    QWidget* card = GalleryCard(context.page, "Colour schemes of a waveform display, default skin", 437, 257, true);
    auto* editor = new TYOXColorLinks(context.owner, card);
    // Gives the gallery's presets a registry key of their own.
    editor->SetRegistryPath("Software\\QELHOME\\ControlsGallery\\Colors");
    editor->SetSkinData(context.skin);
    editor->SetBounds(0, 0, 437, 257);
    QTreeWidget* list = editor->ElementList();
    // Row 6 is the seventh element. The check keeps the default choice if the list is shorter,
    // where topLevelItem would return null.
    if (list->topLevelItemCount() > 6) list->setCurrentItem(list->topLevelItem(6));
}
}  // namespace

void AddPickerPages(Gallery& gallery)
{
    gallery.Add({"directory-combo-box", "Directory combo box",
                 "Recently chosen folders, the user's special folders and a browse entry, each with its icon.",
                 BuildDirectoryComboBox});
    gallery.Add({"colour-scheme-editor", "Colour scheme editor",
                 "Fourteen display colours with a live preview, kept as named presets in the registry.", BuildColorLinks});
}
