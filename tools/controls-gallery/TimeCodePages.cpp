// Time codes: the mask spin edit in its formats.
#include "Externals/Subprojects/YOXComponents/YOXMaskSpin.h"
#include "tools/controls-gallery/Gallery.h"
#include "tools/controls-gallery/GalleryFamilies.h"

#include <QWidget>

namespace {
// Shows the mask spin edit in five formats and once disabled. Values are in milliseconds whatever
// the format displays: 3723456 is 3600000 + 120000 + 3000 + 456, or 1:02:03.456. Each control gets
// its format first, then its value and last the selected part, as the later settings depend on the
// earlier ones.
void BuildMaskSpin(GalleryPageContext& context)
{
    // In minutes 3723456 would be 62:03.456, above the 59:59.999 that the fourth format can show,
    // so that row demonstrates the limit. 754000 is 12 * 60 + 34 seconds, or 12:34.
    const struct {
        const char* caption;
        timeFormat format;
        int32_t value;
        TYOXMaskSpinSelection part;
    } examples[] = {
        {"Hours to milliseconds, the milliseconds selected", hhmmsszzz, 3723456, ssMSec},
        {"Hours to hundredths", hhmmsszz, 3723456, ssSec},
        {"Hours and minutes", hhmm, 3723456, ssMin},
        {"Minutes to milliseconds, limited to 59:59.999", mmsszzz, 3723456, ssMSec},
        {"Minutes and seconds", mmss, 754000, ssSec},
    };
    for (const auto& e : examples) {
        QWidget* card = GalleryCard(context.page, e.caption, 140, 21);
        auto* spin = new TYOXMaskSpin(context.owner, card);
        spin->SetSkinData(context.skin);
        spin->SetFormat(e.format);
        spin->SetValue(e.value);
        spin->SetBounds(0, 0, 140, 21);
        // The part must be one that the format displays: hours and minutes, for example, have no
        // milliseconds to select.
        spin->SetSelection(e.part);
    }
    QWidget* card = GalleryCard(context.page, "Disabled", 140, 21);
    auto* spin = new TYOXMaskSpin(context.owner, card);
    spin->SetSkinData(context.skin);
    // Five seconds, in the format a new control starts with.
    spin->SetValue(5000);
    spin->SetBounds(0, 0, 140, 21);
    spin->SetEnabled(false);
}
}  // namespace

void AddTimeCodePages(Gallery& gallery)
{
    gallery.Add({"mask-spin", "Mask spin edit",
                 "A time code in milliseconds: typed digits are corrected after a pause, the up-down and the "
                 "arrow keys change the part under the caret.",
                 BuildMaskSpin});
}
