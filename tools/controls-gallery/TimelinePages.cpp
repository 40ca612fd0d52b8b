// Timeline and diagram: the multi-trim timeline and the simple diagram.
#include "Externals/Subprojects/YOXComponents/controls/YOXMultyTrim.h"
#include "Externals/Subprojects/YOXComponents/controls/YOXSimpleDiagram.h"
#include "tools/controls-gallery/Gallery.h"
#include "tools/controls-gallery/GalleryFamilies.h"

#include <QWidget>

namespace {
// Three takes kept from an hour of recording, in seconds: start, end, fade-in end, fade-out start.
constexpr int kTakes[3][4] = {{240, 900, 300, 840}, {1500, 2280, 1560, 2160}, {2700, 3300, 2760, 3240}};

// Makes the timeline that all the examples start from: one hour in seconds, shown in full, with
// the three takes and the thumb at 1830, which is 30:30. The hour is set as the maximum before any
// position within it is used. Callers get the control back to add what their example is about.
TYOXMultyTrim* NewTimeline(GalleryPageContext& context, const std::string& caption, int height, bool skinned)
{
    QWidget* card = GalleryCard(context.page, caption, 640, height, true);
    auto* timeline = new TYOXMultyTrim(context.owner, card);
    timeline->SetBounds(0, 0, 640, height);
    if (skinned) timeline->SetSkinData(context.skin);
    timeline->SetMaxValue(3600);
    timeline->SetView(0, 3600);
    // Inserting at the current count appends, so the takes keep the table's order. The arguments
    // aren't in time order: the outer limits come first, then the inner ends of the fades. The
    // second take runs from 1500 to 2280, fading in for 60 seconds up to 1560 and out for 120 from
    // 2160.
    for (const auto& t : kTakes) timeline->Selections().Insert(timeline->Selections().GetCount())->SetRange(t[0], t[1], t[2], t[3]);
    timeline->SetValue(1830);
    return timeline;
}

void BuildMultyTrim(GalleryPageContext& context)
{
    NewTimeline(context, "Plain look: three takes kept from an hour, the thumb at 30:30", 32, false);

    TYOXMultyTrim* fades = NewTimeline(context, "With fade-in and fade-out parts, boundary marks and markers", 32, false);
    fades->SetUseFade(true);
    fades->SetShowBoundaryThumb(true);
    fades->Markers().Insert(0)->SetValue(1200);
    TYOXMTMarker* fixed = fades->Markers().Insert(1);
    // 3450 seconds is 57:30, after the end of the last take at 55:00.
    fixed->SetValue(3450);
    fixed->SetFixed(true);
    // Selects the movable marker at 20:00, so selected and fixed markers can be seen side by side.
    fades->SelectMarker(0);

    TYOXMultyTrim* zoom = NewTimeline(context, "Zoom: the lower line enlarges 20:00 to 40:00 of the upper one", 96, false);
    zoom->SetUseFade(true);
    // Replaces the full view set by NewTimeline. The 1200 seconds are a third of the hour and
    // contain the whole second take, while the first ends before them and the third starts after.
    zoom->SetView(1200, 2400);
    zoom->SetShowZoom(true);
    zoom->Markers().Insert(0)->SetValue(2000);

    TYOXMultyTrim* power = NewTimeline(context, "Power scale (Power 2): the start of the hour gets more room", 32, false);
    power->SetPower(2);
    power->SetLogariphmic(true);

    TYOXMultyTrim* skinned = NewTimeline(context, "Default skin, pointer over the end of the second take", 20, true);
    skinned->Markers().Insert(0)->SetValue(1200);
    // The pixel position depends on the bounds and the skin, which NewTimeline has already set.
    // One pixel to the left of 2280 is just inside the end of the second take.
    skinned->MouseMove(TShiftState(), skinned->ValueToPixel(2280, true, false, true) - 1, skinned->TrackRect().Top + 2);

    // The skin sets the height of the two lines.
    TYOXMultyTrim* skinnedZoom = NewTimeline(context, "Default skin with zoom on 20:00 to 40:00", 68, true);
    skinnedZoom->SetView(1200, 2400);
    skinnedZoom->SetShowZoom(true);
    skinnedZoom->Markers().Insert(0)->SetValue(2000);
}

void BuildSimpleDiagram(GalleryPageContext& context)
{
    // Monthly mean daily highs and lows (degrees Celsius) and rain (mm) of a central European city.
    const int highs[12] = {3, 5, 9, 15, 19, 22, 24, 24, 19, 14, 8, 4};
    // Each array holds one value per month, and its length must match the 12 given to
    // SetPointsCount and AddPoints.
    const int lows[12] = {-2, -2, 0, 4, 8, 12, 14, 14, 10, 6, 2, -1};
    const int rain[12] = {42, 33, 40, 37, 54, 69, 56, 58, 45, 37, 44, 55};

    QWidget* card = GalleryCard(context.page, "Default skin: highs as an area, lows as lines; four seasons", 300, 200);
    auto* climate = new TYOXSimpleDiagram(context.owner, card);
    climate->SetBounds(0, 0, 300, 200);
    climate->SetSkinData(context.skin);
    climate->SetPointsCount(12);
    climate->PointAxis().SetLabelsCount(12);
    // A fixed scale of whole fives: the labels step evenly from -5 to 25.
    climate->SetAutoScale(false);
    // The limits enclose all the data, from the lowest low of -2 to the highest high of 24.
    climate->SetMin(-5);
    climate->SetMax(25);
    // Seven labels make six steps of (25 + 5) / 6 = 5 degrees. Change the limits and this count
    // together, or the labels stop being whole fives.
    climate->ValueAxis().SetLabelsCount(7);
    TYOXDiagramSeries* high = climate->AddSeries();
    high->SetDrawType(dtArea);
    high->SetColor(RGB(230, 120, 60));
    high->SetAlphaBlend(true);
    // 170 of 255 is about two thirds opaque.
    high->SetAlphaBlendValue(170);
    high->AddPoints(12, highs);
    TYOXDiagramSeries* low = climate->AddSeries();
    low->SetDrawType(dtLines);
    low->SetColor(RGB(40, 100, 200));
    low->AddPoints(12, lows);
    // Four sections over twelve points give three months each.
    climate->SetSectionsCount(4);
    // The point is 20 pixels past the width of the first section, so it falls in the second. It is
    // worked out last because bounds, skin and section count all affect it.
    climate->MouseMove(TShiftState(), climate->DiagramRect().Left + climate->GetSectionWidth(0) + 20,
                       climate->DiagramRect().Top + 20);

    card = GalleryCard(context.page, "Plain look: rain per month as steps, dots on top", 300, 200);
    auto* wet = new TYOXSimpleDiagram(context.owner, card);
    wet->SetBounds(0, 0, 300, 200);
    wet->SetPointsCount(12);
    wet->PointAxis().SetLabelsCount(4);
    wet->SetAutoScale(false);
    // Leaves room above the wettest month, 69 mm.
    wet->SetMax(80);
    wet->ValueAxis().SetLabelsCount(5);
    // No draw type is set here: steps are what a new series starts with.
    TYOXDiagramSeries* bars = wet->AddSeries();
    bars->SetColor(RGB(70, 140, 220));
    bars->AddPoints(12, rain);
    // The same values again as a second series, added later so that its white dots lie on top of
    // the steps.
    TYOXDiagramSeries* dots = wet->AddSeries();
    dots->SetDrawType(dtDots);
    dots->SetColor(clWhite);
    dots->AddPoints(12, rain);
    // Two sections of six months each.
    wet->SetSectionsCount(2);
}
}  // namespace

void AddTimelinePages(Gallery& gallery)
{
    gallery.Add({"multy-trim", "Multi-trim timeline",
                 "Trimmed ranges, fades, markers and a thumb on a linear or power scale, with an optional zoom line.",
                 BuildMultyTrim});
    gallery.Add({"simple-diagram", "Simple diagram",
                 "Series of values as areas, lines, steps or dots over labelled axes, in sections the user can resize.",
                 BuildSimpleDiagram});
}
