// The effect lists: video effects with previews rendered by the image-transform engine,
// transitions between two pictures, and the audio effects with their pictures.
#include "Externals/ImageStudio/ImageStudio.h"
#include "Externals/Subprojects/YOXComponents/effects/AudioEffectListView.h"
#include "Externals/Subprojects/YOXComponents/effects/VideoComposeListView.h"
#include "Externals/Subprojects/YOXComponents/effects/VideoEffectListView.h"
#include "tools/controls-gallery/Gallery.h"
#include "tools/controls-gallery/GalleryFamilies.h"
#include "tools/controls-gallery/GalleryIcons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

namespace {

// The shapes in Landscape use fixed coordinates for this size, so changing it means moving them as
// well.
constexpr int kThumbW = 96, kThumbH = 72;

// A small landscape: sky, sun, hills and a house, with enough colour and edges for every
// effect to show.
QImage Landscape(const QColor& sky, const QColor& ground)
{
    // Shapes are painted from back to front, so each covers what lies under it: sky, sun, hills,
    // then the house.
    QImage image(kThumbW, kThumbH, QImage::Format_ARGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, kThumbH);
    g.setColorAt(0, sky.lighter(140));
    // The full sky colour is reached at 0.6 × 72, about 43 pixels down, close to where the hills
    // begin at 42. Below that it stays even.
    g.setColorAt(0.6, sky);
    p.fillRect(image.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 220, 80));
    p.drawEllipse(QPointF(74, 16), 9, 9);
    p.setBrush(ground);
    // Both hills are ellipses that run past the picture's edges. This one spans 42 to 102 from top
    // to bottom, and the 72-pixel height cuts it to a rounded crest.
    p.drawEllipse(QRectF(-30, 42, 100, 60));
    p.setBrush(ground.darker(130));
    p.drawEllipse(QRectF(40, 48, 90, 50));
    p.setBrush(QColor(200, 60, 50));
    // The roof's base lies at 42, where the wall begins, and overhangs it by 3 pixels on each
    // side.
    p.drawPolygon(QPolygonF({QPointF(18, 42), QPointF(30, 30), QPointF(42, 42)}));
    p.setBrush(QColor(240, 235, 220));
    p.drawRect(QRectF(21, 42, 18, 14));
    p.setBrush(QColor(70, 90, 140));
    // The door ends at 47 + 9 = 56, level with the foot of the wall at 42 + 14.
    p.drawRect(QRectF(27, 47, 6, 9));
    return image;
}

TCustomImageList* SampleImages(TComponent* owner)
{
    // Two pictures in contrasting colours, a blue sky at index 0 and an orange one at index 1, so
    // that a transition between them can be seen.
    auto* images = new TCustomImageList(owner);
    images->SetSize(kThumbW, kThumbH);
    images->Add(Landscape(QColor(90, 150, 220), QColor(80, 160, 70)));
    images->Add(Landscape(QColor(230, 130, 70), QColor(150, 120, 60)));
    return images;
}

TCustomImageList* SmallIcon(TComponent* owner)
{
    auto* icons = new TCustomImageList(owner);
    icons->SetSize(16, 16);
    // The only picture, at index 0.
    icons->Add(GalleryIcon(GallerySymbol::Film, 16, QColor(80, 130, 200)));
    return icons;
}

void BuildVideoEffects(GalleryPageContext& context)
{
    // Both builders that render previews make this call themselves, because pages are built on
    // demand and either may come first.
    RegisterImageStudioClasses();
    QWidget* card = GalleryCard(context.page, "All 71 effects in icon view (hover an item to play it)", 760, 440, true);
    auto* list = new TVideoEffectListView(context.owner, card);
    list->SetBounds(0, 0, 760, 440);
    // Pictures and logo are handed over before Fill, so they are in place when the previews are
    // made.
    list->SetLargeImages(SampleImages(context.owner));
    list->SetSmallImages(SmallIcon(context.owner));
    QImage logo = GalleryIcon(GallerySymbol::Star, 40, QColor(230, 190, 40));
    list->SetImage(logo);
    // -1 asks for all the effects; the Special list on the transitions page passes 1 instead.
    list->Fill(-1);
    // Previews follow the fill in the background; the page's picture waits for all of them.
    list->FlushPreviews();

    QWidget* mendCard = GalleryCard(context.page, "Effects that mend a fault: before | after", 360, 130);
    auto* mend = new TVideoEffectListView(context.owner, mendCard);
    mend->SetBounds(0, 0, 360, 130);
    mend->SetLargeImages(SampleImages(context.owner));
    // The first entry names std::pair so that the type of the list can be deduced; the plain
    // braces after it are converted to that type.
    for (const auto& [caption, id] : {std::pair{"Deinterlace", 210L}, {"Median", 211L}, {"Resample", 305L}}) mend->AddItem(caption, id);
    // This list has previews of its own, which the flush above did not cover.
    mend->FlushPreviews();
}

void BuildTransitions(GalleryPageContext& context)
{
    RegisterImageStudioClasses();
    QWidget* card = GalleryCard(context.page, "Transitions between two pictures, a third of the way", 760, 260, true);
    auto* list = new TVideoComposeListView(context.owner, card);
    list->SetBounds(0, 0, 760, 260);
    list->SetLargeImages(SampleImages(context.owner));
    list->Fill(-1);
    // Asks for every item once before the flush, so that none is left untouched because it lies
    // outside the visible part.
    for (int i = 0; i < list->GetCount(); ++i) list->GetItem(i);
    list->FlushPreviews();

    QWidget* audioCard = GalleryCard(context.page, "Audio effects in report view", 360, 200);
    auto* audio = new TAudioEffectListView(context.owner, audioCard);
    audio->SetBounds(0, 0, 360, 200);
    // Report and list views draw the small pictures, so these two lists get no large ones.
    audio->SetSmallImages(SmallIcon(context.owner));
    audio->SetViewStyle(vsReport);
    // Keeps a selected row visible while the list lacks the focus.
    audio->SetHideSelection(false);
    audio->Fill(-1);

    QWidget* specialCard = GalleryCard(context.page, "Video effects in list view: Special", 360, 200);
    auto* special = new TVideoEffectListView(context.owner, specialCard);
    special->SetBounds(0, 0, 360, 200);
    special->SetSmallImages(SmallIcon(context.owner));
    special->SetViewStyle(vsList);
    special->SetHideSelection(false);
    // Fills in one group only, the one the caption calls Special.
    special->Fill(1);
}

}  // namespace

void AddEffectListPages(Gallery& gallery)
{
    // The page builds its controls only when asked, so registering it starts no rendering.
    gallery.Add({"video-effect-list", "Video effect list",
                 "Effect previews rendered from a sample picture by the image-transform engine.", BuildVideoEffects});
    gallery.Add({"transition-list", "Transition and audio effect lists",
                 "Transitions rendered by the compose engine, and the static audio effect list.", BuildTransitions});
}
