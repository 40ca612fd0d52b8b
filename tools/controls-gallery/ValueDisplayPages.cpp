// Value displays: the boundless slider, the disk space bar and the disk usage view.
#include "Externals/Subprojects/YOXComponents/controls/YOXBoundlessSlider.h"
#include "Externals/Subprojects/YOXComponents/controls/YOXDiskInfo.h"
#include "Externals/Subprojects/YOXComponents/controls/YOXDiskInfoView.h"
#include "tools/controls-gallery/Gallery.h"
#include "tools/controls-gallery/GalleryFamilies.h"

#include <QDir>
#include <QWidget>

namespace {
// Fills three gallery pages with sliders, disk bars and usage views, both skinned and plain. Each
// builder loops over a small table, makes a card for a row and creates the control inside it with
// the page context's owner, so a new variant is mostly a new row. Skin data is passed just to the
// skinned examples; the others keep the plain look. The registering function at the end hands the
// builders to the gallery, which runs them when the pages are built.
void BuildBoundlessSlider(GalleryPageContext& context)
{
    // `ticks` counts for the running rows alone; the progress rows leave it at 0 and take their
    // position from `skinned`.
    struct Example {
        const char* caption;
        bool skinned, progress;
        TYOXBlsSliderStyle style;
        TYOXBorderStyle border;
        int height, ticks;
        const char* text;
    } examples[] = {
        {"Default skin, running", true, false, bsGradient, sRect3D, 18, 60, ""},
        {"Default skin, progress at 65 %", true, true, bsGradient, sRect3D, 18, 0, "65 %"},
        {"Plain look, gradient thumb with caption", false, false, bsGradient, sFlatRect, 22, 80, "Converting..."},
        {"Plain look, progress at 45 %", false, true, bsGradient, sFlatRoundRect, 22, 0, ""},
        {"Plain look, group of thumbs", false, false, bsThumbs, sFlatRect, 16, 50, ""},
        {"Plain look, thumbs as progress", false, true, bsThumbs, sRect3D, 16, 0, ""},
    };
    for (const Example& e : examples) {
        QWidget* card = GalleryCard(context.page, e.caption, 360, e.height);
        auto* slider = new TYOXBoundlessSlider(context.owner, card);
        slider->SetBounds(0, 0, 360, e.height);
        if (e.skinned) slider->SetSkinData(context.skin);
        slider->SetBorderStyle(e.border);
        slider->SetSliderStyle(e.style);
        slider->SetCaption(e.text);
        if (e.progress) {
            slider->SetProgress(true);
            // The captions in the table name these positions, 65 for the skinned row and 45 for a
            // plain one, so both places have to change together.
            slider->SetPosition(e.skinned ? 65 : 45);
        } else {
            slider->SetRun(true);
            // Calling the timer handler directly moves the thumb on without waiting, so the page
            // opens with it already some way along: 60 steps in the first example.
            for (int i = 0; i < e.ticks; ++i) slider->Timer1Timer();
        }
    }
}

void BuildDiskInfo(GalleryPageContext& context)
{
    const std::string home = QDir::homePath().toStdString();
    struct Example {
        const char* caption;
        bool skinned, remaining;
    } examples[] = {
        {"Home folder's disk, default skin", true, false},
        {"With the space a job will take, default skin", true, true},
        {"Plain look", false, false},
        {"Plain look, with the space a job will take", false, true},
    };
    for (const Example& e : examples) {
        QWidget* card = GalleryCard(context.page, e.caption, 400, 80);
        auto* info = new TYOXDiskInfo(context.owner, card);
        info->SetBounds(0, 0, 400, 80);
        if (e.skinned) info->SetSkinData(context.skin);
        info->SetDiskLitter(home);
        info->SetEnableRemaining(e.remaining);
        // The leading 24.0 makes the whole product floating point. As int arithmetic, 24 * 1024 *
        // 1024 * 1024 = 25769803776 would overflow.
        if (e.remaining) info->setRemainingSpace(24.0 * 1024 * 1024 * 1024);
    }
}

void BuildDiskInfoView(GalleryPageContext& context)
{
    const double values[] = {25, 50, 83};
    for (double v : values) {
        // The cast to int keeps the caption short: std::to_string on the double would give
        // "25.000000". The values are whole numbers, so nothing is lost.
        QWidget* card = GalleryCard(context.page, "Default skin, " + std::to_string(static_cast<int>(v)) + " % used", 160, 40);
        auto* view = new TYOXDiskInfoView(context.owner, card);
        view->SetBounds(0, 0, 40, 40);
        view->SetSkinData(context.skin);
        view->SetValue(v);
    }
    QWidget* card = GalleryCard(context.page, "Plain look, 62 % used", 240, 24);
    // This view gets no skin data and so keeps its plain form, over the full 240 by 24 of the
    // card.
    auto* plain = new TYOXDiskInfoView(context.owner, card);
    plain->SetBounds(0, 0, 240, 24);
    plain->SetValue(62);
}
}  // namespace

void AddValueDisplayPages(Gallery& gallery)
{
    // The id also becomes part of the snapshot's file name, so it has to be usable in one; the
    // second text is the title in the list.
    gallery.Add({"boundless-slider", "Boundless slider",
                 "Endless activity as a running thumb, or progress between a minimum and a maximum.",
                 BuildBoundlessSlider});
    gallery.Add({"disk-space-bar", "Disk space bar",
                 "Used and free space of a disk, read again every three seconds, with an optional remaining part.",
                 BuildDiskInfo});
    gallery.Add({"disk-usage-view", "Disk usage view",
                 "One percentage as a pie over the skin's free-space picture, or as a two-colour bar.", BuildDiskInfoView});
}
