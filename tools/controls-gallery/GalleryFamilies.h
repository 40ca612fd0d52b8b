// One registration function per control family. To add a family: write its pages in a file of
// their own, declare its function here and call it in AddGalleryPages.
#pragma once

class Gallery;

void AddTabStripPages(Gallery& gallery);
void AddButtonGroupPages(Gallery& gallery);
void AddValueDisplayPages(Gallery& gallery);
void AddGradientPages(Gallery& gallery);
void AddPickerPages(Gallery& gallery);
void AddWindowHelperPages(Gallery& gallery);
void AddListViewerPages(Gallery& gallery);
void AddTimelinePages(Gallery& gallery);
void AddTreeViewPages(Gallery& gallery);
void AddTimeCodePages(Gallery& gallery);
void AddEffectListPages(Gallery& gallery);
void AddGroupedItemViewPages(Gallery& gallery);
void AddStackItemViewPages(Gallery& gallery);

// Every family in the order the gallery lists them.
void AddGalleryPages(Gallery& gallery);
