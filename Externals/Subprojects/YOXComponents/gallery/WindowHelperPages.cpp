// Window-level helpers: the control-tree disabler.
#include "Externals/Subprojects/YOXComponents/controls/QELDisabler.h"
#include "Externals/Subprojects/YOXComponents/gallery/Gallery.h"
#include "Externals/Subprojects/YOXComponents/gallery/GalleryFamilies.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/vcl/WinControl.h"

namespace {
// Builds the same form on two cards that differ just in their title and in the final SetEnabled
// call: true leaves the form working, false switches off everything in it.
void BuildDisabler(GalleryPageContext& context)
{
    const bool states[] = {true, false};
    for (bool enabled : states) {
        QWidget* card = GalleryCard(context.page, enabled ? "Disabler enabled: the form works" : "Disabler disabled: everything inside is off", 320, 150);
        auto* container = new TWinControl(context.owner, card);
        container->SetBounds(0, 0, 320, 150);
        // Constructing the layout with the widget installs it there. The three controls have that
        // same widget as their Qt parent, so they are deleted with it.
        auto* layout = new QVBoxLayout(container->Widget());
        layout->setContentsMargins(0, 0, 0, 0);
        auto* name = new QLineEdit(QStringLiteral("Quarterly report"), container->Widget());
        auto* fit = new QCheckBox(QStringLiteral("Fit pages to width"), container->Widget());
        fit->setChecked(true);
        auto* convert = new QPushButton(QStringLiteral("Convert"), container->Widget());
        layout->addWidget(name);
        layout->addWidget(fit);
        layout->addWidget(convert);
        layout->addStretch(1);
        auto* disabler = new TQELDisabler(context.owner);
        // The form is complete by now, so both calls meet a container that already holds its three
        // controls.
        disabler->SetDisabledControl(container);
        disabler->SetEnabled(enabled);
    }
}
}  // namespace

// Hands BuildDisabler over uncalled, because it needs a page and an owner from a
// GalleryPageContext.
void AddWindowHelperPages(Gallery& gallery)
{
    gallery.Add({"control-tree-disabler", "Control-tree disabler",
                 "Switches off every visible control inside a container and later restores each one's own state.",
                 BuildDisabler});
}
