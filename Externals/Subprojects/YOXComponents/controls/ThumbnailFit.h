// How a picture is fitted into a thumbnail box, keeping its aspect ratio.
#pragma once

#include "platform/vcl/Types.h"

// The size a thumbnail of a source picture takes in the box: the box's width or height with the
// other side from the source's ratio (truncated), that side raised to minSize when the box has
// room for it. An empty size for an empty source or box.
TSize FitThumbnailSize(int sourceWidth, int sourceHeight, int boxWidth, int boxHeight, int minSize);

// Where a thumbnail of the given size is drawn in the box: at its own size, centred, when both
// sides are smaller than the box; otherwise fitted as above and centred on the other axis.
TRect PlaceThumbnail(TSize thumbnail, const TRect& box, int minSize);
