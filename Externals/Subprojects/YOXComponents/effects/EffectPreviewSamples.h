// Some effects mend faults that a clean sample picture does not have (interlacing, speckles), or
// change it too little to see at thumbnail size. Their previews start from a sample that has the
// fault and show it before and after, side by side.
#pragma once

#include <QImage>

namespace EffectPreviewSamples {

// Whether the effect's preview is a before-and-after picture.
bool ShowsBeforeAndAfter(long id);
// The sample as the effect's preview starts from it: combed for deinterlacing, speckled for the
// median filter, unchanged otherwise.
QImage Input(long id, const QImage& sample);
// The middle half of before beside the middle half of after, with a light line between them.
QImage BeforeAndAfter(const QImage& before, const QImage& after);

}  // namespace EffectPreviewSamples
