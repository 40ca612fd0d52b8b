// The pictures of the main window's menus and tab-strip buttons, drawn at start-up.
#pragma once

class TCustomImageList;

namespace MenuImages {
// ilControls16: 0 add files, 1 previous page, 2 next page, 3 close, 4 zoom in, 5 zoom out,
// 6 about, 7 help, 8 convert, 9 print.
void FillControls16(TCustomImageList* list);
// ilTabControls: 0 scroll back, 1 scroll forward, 2 add files, 3 the document menu.
void FillTabControls(TCustomImageList* list);
}  // namespace MenuImages
