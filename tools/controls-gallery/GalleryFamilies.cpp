/*
 * Runs the registration functions of the families one after another on one gallery; as Add
 * appends, the order of these calls is the order of the pages.
 */
#include "tools/controls-gallery/GalleryFamilies.h"

void AddGalleryPages(Gallery& gallery)
{
    AddTabStripPages(gallery);
    AddButtonGroupPages(gallery);
    AddValueDisplayPages(gallery);
    AddGradientPages(gallery);
    AddPickerPages(gallery);
    AddWindowHelperPages(gallery);
    AddListViewerPages(gallery);
    AddTimelinePages(gallery);
    AddTreeViewPages(gallery);
    AddTimeCodePages(gallery);
    AddEffectListPages(gallery);
    AddGroupedItemViewPages(gallery);
    AddStackItemViewPages(gallery);
}
