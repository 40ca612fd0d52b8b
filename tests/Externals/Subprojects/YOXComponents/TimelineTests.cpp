/*
 * Checks the timeline control from its arithmetic up to its pixels. The first tests call the scale
 * and the selection list directly, without a widget. The later ones build a Timeline whose linear
 * track maps ten values to one pixel, drive it with mouse and wheel events or direct calls, and
 * read back values, event order and hit codes. The paint tests render with PaintImage and use
 * DrawLog to record what the control announces before drawing each element. Most expected
 * coordinates follow from 12 + value / 10 on the upper line.
 */
#include "ControlsTestSupport.h"
#include "Externals/Subprojects/YOXComponents/QELMediaSkinData.h"
#include "Externals/Subprojects/YOXComponents/controls/YOXMultyTrim.h"
#include "platform/vcl/Bitmap.h"

#include <QTest>

#include <tuple>
#include <vector>

#include <gtest/gtest.h>

// --- Scale ---------------------------------------------------------------------------------------

TEST(MultyTrimScale, ValueToPixelAndBack)
{
    const struct {
        bool power;
        int exponent, value, pixel;
    } cases[] = {
        {false, 4, 4500, 450}, {true, 4, 4500, 844},  // 900 x (1 - 0.5^4) = 843.75
        {true, 2, 4500, 675},  {false, 4, 0, 0},      {true, 4, 9000, 900}, {true, 4, 900, 310},
    };
    for (const auto& c : cases) {
        TYOXMTScale s{0, 9000, 10, 900, c.power, c.exponent};
        EXPECT_EQ(s.ValueToPixel(c.value, false, true), c.pixel + 10) << c.value << " power " << c.power;
        // Back again to within one pixel's worth of values.
        const int back = s.PixelToValue(c.pixel + 10, true);
        // A linear pixel spans 10 values. The power curve flattens towards the maximum: at 4500
        // with exponent 4 one pixel already spans about 20 values, so rounding to a whole pixel
        // costs more on the way back.
        EXPECT_NEAR(back, c.value, c.power ? 60 : 10) << c.value;
    }
    TYOXMTScale s{0, 9000, 10, 900, false, 4};
    EXPECT_EQ(s.ValueToPixel(4500, false, false), 450);  // a length adds no track edge
    EXPECT_EQ(s.ValueToPixel(20000, true, true), 910);   // clamped to the range
    // Without clamping the line simply continues past the track: 20000 / 10 + 10 = 2010.
    EXPECT_EQ(s.ValueToPixel(20000, false, true), 2010);
    // Minimum equals maximum here, so the usual formula would divide by zero. The early answer
    // ignores both clamping and the track start.
    TYOXMTScale flat{500, 500, 10, 900, false, 4};
    EXPECT_EQ(flat.ValueToPixel(777, true, true), 777);  // an empty range maps a value to itself
    // Halves round toward zero: 1.5 -> 1, -1.5 -> -1.
    TYOXMTScale halves{0, 2, 0, 3, false, 4};
    EXPECT_EQ(halves.ValueToPixel(1, false, true), 1);
    EXPECT_EQ(halves.ValueToPixel(-1, false, true), -1);
    EXPECT_EQ(RoundHalfTowardZero(2.5), 2);
    EXPECT_EQ(RoundHalfTowardZero(2.51), 3);
    // Power scale past the track ends, and a track of no width or a silly exponent.
    TYOXMTScale p{0, 9000, 10, 900, true, 4};
    // Pixel 2000 lies 1990 into a track of 900, where the inverse curve has no sensible result, so
    // the answer stops at the maximum. Pixel 0 lies before the track start at 10 and gives the
    // minimum.
    EXPECT_EQ(p.PixelToValue(2000, true), 9000);
    EXPECT_EQ(p.PixelToValue(0, true), 0);
    EXPECT_EQ((TYOXMTScale{0, 9000, 10, 0, false, 4}).PixelToValue(50, true), 0);
    // An exponent of 0 can't be inverted as a root. The result is the linear one: 450 of 900
    // pixels is half the range, 4500.
    EXPECT_EQ((TYOXMTScale{0, 9000, 10, 900, true, 0}).PixelToValue(460, true), 4500);
}

// --- Selections and markers ----------------------------------------------------------------------

TEST(MultyTrimSelections, SettersKeepThePointOrder)
{
    int changes = 0;
    TYOXMTSelections list([&] { ++changes; });
    TYOXMTSelection* s = list.Insert(0);
    s->SetRange(100, 200, 120, 180);
    EXPECT_EQ(std::make_tuple(s->SPos(), s->EPos(), s->FIN(), s->FOUT()), std::make_tuple(100, 200, 120, 180));
    s->SetRange(100, 200, 190, 180);  // fade-in after fade-out: ignored
    EXPECT_EQ(s->FIN(), 120);

    list.SetUseFade(true);
    // Snapshot taken before three setters that must be refused. Comparing it afterwards shows that
    // a refused call doesn't notify either, so listeners aren't told about a change that didn't
    // happen.
    const int before = changes;
    s->SetStart(150);  // beyond FIN with fades
    EXPECT_EQ(s->SPos(), 100);
    s->SetEnd(150);  // below FOUT with fades
    EXPECT_EQ(s->EPos(), 200);
    s->SetFadeIn(190);  // past FOUT
    EXPECT_EQ(s->FIN(), 120);
    EXPECT_EQ(changes, before);
    s->SetFadeOut(130);
    EXPECT_EQ(s->FOUT(), 130);

    list.SetUseFade(false);
    s->SetFadeIn(110);  // fades off: ignored
    EXPECT_EQ(s->FIN(), 120);
    // With fades off the start is limited by the end and no longer by the fade-in: 150 passes
    // here, though it was refused above.
    s->SetStart(150);  // without fades FIN follows the start
    EXPECT_EQ(std::make_tuple(s->SPos(), s->FIN()), std::make_tuple(150, 150));
    s->SetEnd(170);
    EXPECT_EQ(std::make_tuple(s->EPos(), s->FOUT()), std::make_tuple(170, 170));
    s->SetStart(171);  // beyond the end
    EXPECT_EQ(s->SPos(), 150);
    // An index outside the list gives a null pointer, on both sides of the valid range.
    EXPECT_EQ(list.GetSelection(1), nullptr);
    EXPECT_EQ(list.GetSelection(-1), nullptr);
}

// Both halves keep the original fade points, limited to their own side of the cut: the first takes
// the smaller of fade point and cut, the second the larger. Cutting 100..200 with fades 120 and
// 180 at 110 gives fades 110 and 110 on the left, 120 and 180 on the right.
TEST(MultyTrimSelections, SplitCutsAtThePosition)
{
    using Q = std::tuple<int, int, int, int>;
    const struct {
        int pos;
        Q first, second;
    } cases[] = {
        {150, {100, 150, 120, 150}, {150, 200, 150, 180}},  // between the fade points
        {110, {100, 110, 110, 110}, {110, 200, 120, 180}},  // inside the fade-in
        {190, {100, 190, 120, 180}, {190, 200, 190, 190}},  // inside the fade-out
        {180, {100, 180, 120, 180}, {180, 200, 180, 180}},  // on the fade-out point
    };
    auto quad = [](const TYOXMTSelection* s) { return Q{s->SPos(), s->EPos(), s->FIN(), s->FOUT()}; };
    for (const auto& c : cases) {
        TYOXMTSelections list;
        list.SetUseFade(true);
        list.Insert(0)->SetRange(100, 200, 120, 180);
        ASSERT_TRUE(list.Split(0, c.pos)) << c.pos;
        ASSERT_EQ(list.GetCount(), 2);
        EXPECT_EQ(quad(list.GetSelection(0)), c.first) << c.pos;
        EXPECT_EQ(quad(list.GetSelection(1)), c.second) << c.pos;
    }
    TYOXMTSelections list;
    list.Insert(0)->SetRange(100, 200, 100, 200);
    // A cut on an edge would leave one half empty, and a cut outside touches nothing, so both are
    // refused and the list keeps its single entry.
    for (int pos : {100, 200, 50, 250}) EXPECT_FALSE(list.Split(0, pos)) << pos;
    EXPECT_FALSE(list.Split(1, 150));
    EXPECT_EQ(list.GetCount(), 1);
}

// --- The control ---------------------------------------------------------------------------------

namespace {
// An unskinned timeline whose track runs 900 pixels from x = 12 (thumb 20 wide) over 0 .. 9000,
// so that value v sits at 12 + v / 10.
struct Timeline {
    explicit Timeline(int height = 40)
    {
        // 924 is the 900 pixel track plus 12 pixels on either side.
        tl.SetBounds(0, 0, 924, height);
        tl.Widget()->show();
    }
    // The first flag picks the upper line, which shows the full range; the zoom tests pass false
    // to measure on the lower one. On the linear scale 4500 gives 12 + 450 = 462.
    int Px(int v) const { return tl.ValueToPixel(v, true, false, true); }
    int TrackY() const { return (tl.TrackRect().Top + tl.TrackRect().Bottom) / 2; }
    // Sends a single move between press and release, so a drag of a selection edge raises one
    // changing event. The event lists in the tests below count on that.
    void Drag(QPoint from, QPoint to)
    {
        QTest::mousePress(tl.Widget(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(tl.Widget(), to);
        QTest::mouseRelease(tl.Widget(), Qt::LeftButton, Qt::NoModifier, to);
    }
    TYOXMultyTrim tl{nullptr};
};

// Returns start, end, fade-in and fade-out, the same order that SetRange takes.
std::tuple<int, int, int, int> Quad(const TYOXMTSelection* s) { return {s->SPos(), s->EPos(), s->FIN(), s->FOUT()}; }
}  // namespace

TEST(MultyTrim, CreatedValuesAndDegenerateRanges)
{
    Timeline t;
    EXPECT_EQ(t.tl.MaxValue(), 9000);
    EXPECT_TRUE(t.tl.JumpWhenClick);
    EXPECT_TRUE(t.tl.MouseSupport);
    EXPECT_EQ(t.tl.Power(), 4);
    EXPECT_EQ(t.tl.SizeSelectBar(), 10u);
    EXPECT_EQ(t.tl.TrackRect().Left, 12);
    EXPECT_EQ(t.tl.TrackRect().Width(), 900);
    EXPECT_EQ(t.Px(4500), 462);
    t.tl.SetLogariphmic(true);
    // The power curve puts 4500 at 844 pixels into the track, plus the track start at 12.
    EXPECT_EQ(t.Px(4500), 856);

    t.tl.SetMaxValue(0);
    EXPECT_EQ(t.Px(0), 0);  // a range ending at 0 draws everything at 0
    EXPECT_EQ(t.tl.PixelToValue(500, 0, true), 0);
    t.tl.SetMaxValue(9000);
    t.tl.SetBounds(0, 0, 20, 40);  // the thumb is as wide as the control
    // The thumb has no room to travel, so no pixel can stand for a particular value and the middle
    // of the range is returned.
    EXPECT_EQ(t.tl.PixelToValue(5, 0, true), 4500);

    // No size makes anything divide by zero.
    for (bool zoom : {false, true})
        for (int w : {0, 1, 3, 25}) {
            t.tl.SetShowZoom(zoom);
            t.tl.SetBounds(0, 0, w, w / 2);
            t.tl.Selections().Insert(0)->SetRange(100, 800, 100, 800);
            int index;
            t.tl.HitTest(1, 1, index);
            t.tl.MouseDown(mbLeft, TShiftState(), 1, 1);
            t.tl.MouseMove(TShiftState(), 2, 2);
            t.tl.MouseUp(mbLeft, TShiftState(), 2, 2);
            EXPECT_NE(t.tl.PaintImage(), nullptr);
        }
    t.tl.SetBounds(0, 0, 0, 0);
    EXPECT_EQ(t.tl.PixelToValue(7, 0, true), 7);  // no width: the pixel itself
}

TEST(MultyTrim, HitTestOnBothLines)
{
    // With zoom on, a height of 90 splits into three parts of 30: the upper line, the zoom window
    // strip from 30 to 60 and the lower line from 60.
    Timeline t(90);
    TYOXMultyTrim& tl = t.tl;
    tl.SetUseFade(true);
    tl.Selections().Insert(0)->SetRange(2000, 6000, 3000, 5000);
    tl.Selections().Insert(1)->SetRange(7000, 7100, 7000, 7100);  // 10 pixels: narrow grab widths
    tl.Markers().Insert(0)->SetValue(1000);
    TYOXMTMarker* fixed = tl.Markers().Insert(1);
    fixed->SetValue(8000);
    fixed->SetFixed(true);
    tl.SetValue(4000);
    // The view starts and ends exactly where selection 0 does, so the table can show that height
    // decides: y = 15 is on the selection band and finds the selection edge, while y = 5 or 25
    // finds the zoom edge.
    tl.SetView(2000, 6000);
    tl.SetShowZoom(true);
    ASSERT_EQ(tl.UpperLine().Bottom, 30);
    ASSERT_EQ(tl.LowerLine().Top, 60);
    auto lowerPx = [&](int v) { return tl.ValueToPixel(v, false, false, true); };
    // Codes are negated for hits on the lower line. Selection 1 has its fade points on its edges,
    // and there the fade handle is the one reported. Its 10 pixels are shared by two handles: an
    // offset of 4 still hits, 5 doesn't.
    const struct {
        int x, y, code, index;
    } cases[] = {
        {t.Px(4000), 15, mthThumb, -1},
        {t.Px(3000) + 2, 15, mthFadeIn, 0},
        {t.Px(5000) - 2, 15, mthFadeOut, 0},
        {t.Px(2000) + 2, 15, mthStart, 0},
        {t.Px(6000) - 2, 15, mthEnd, 0},
        {t.Px(2000) - 2, 16, mthNone, -1},  // one pixel outward only
        {t.Px(7000) + 4, 15, mthFadeIn, 1},
        {t.Px(7000) + 5, 15, mthNone, -1},  // between the shortened grab widths
        {t.Px(1000) + 9, 15, mthMarker, 0},
        {t.Px(8000) - 3, 15, mthFixedMarker, 1},
        {t.Px(2000) + 3, 5, mthZoomStart, -1},
        {t.Px(6000) - 3, 25, mthZoomEnd, -1},
        {t.Px(4000) + 40, 35, mthZoomWindow, -1},
        {t.Px(4000) + 40, 50, mthNone, -1},  // between the lines, below the zoom window
        {lowerPx(4000), 75, -mthThumb, -1},
        {lowerPx(3000) + 2, 75, -mthFadeIn, 0},
        {lowerPx(6000) - 2, 75, -mthEnd, 0},
    };
    for (const auto& c : cases) {
        int index = -2;
        EXPECT_EQ(tl.HitTest(c.x, c.y, index), c.code) << c.x << "," << c.y;
        // An index of -1 in the table means that the hit has no item number to compare, so
        // whatever HitTest left in index is not checked.
        if (c.index >= 0) {
            EXPECT_EQ(index, c.index) << c.x << "," << c.y;
        }
    }
    tl.Selections().GetSelection(0)->LockFadeIn = true;  // a locked handle cannot be grabbed
    int index;
    // The same pixel gave the fade-in in the table above. Locking it leaves nothing there, so no
    // other handle takes its place.
    EXPECT_EQ(tl.HitTest(t.Px(3000) + 2, 15, index), mthNone);
}

TEST(MultyTrimMouse, DraggingEdgesKeepsFadesAndNeighbours)
{
    Timeline t;
    TYOXMultyTrim& tl = t.tl;
    tl.SetUseFade(true);
    tl.Selections().Insert(0)->SetRange(1000, 3000, 1500, 2500);
    tl.Selections().Insert(1)->SetRange(3500, 5000, 3600, 4900);
    std::vector<int> types;
    tl.OnChangingSelection = [&](TComponent*, int, TQELTLSelChanging type, long, long, long, long, bool&) {
        types.push_back(type);
    };
    std::vector<int> changed;
    tl.OnChangeSelection = [&](TComponent*, int index) { changed.push_back(index); };
    const int y = t.TrackY();
    QTest::mouseMove(tl.Widget(), QPoint(t.Px(1000) + 2, y));  // hovering a handle marks its position
    EXPECT_EQ(tl.Cursor(), mtcMoveLB);
    // The hover value is the exact value of the handle, 1000, and not the 1020 under the pointer
    // two pixels further on. Away from handles it goes back to -1.
    EXPECT_EQ(tl.HoverValue(), 1000);
    QTest::mouseMove(tl.Widget(), QPoint(t.Px(7000), y));
    EXPECT_EQ(tl.Cursor(), mtcDefault);
    EXPECT_EQ(tl.HoverValue(), -1);

    // The start edge takes its fade-in along and stops where the fade-in reaches the fade-out.
    t.Drag({t.Px(1000) + 2, y}, {t.Px(2400), y});
    EXPECT_EQ(Quad(tl.Selections().GetSelection(0)), std::make_tuple(2000, 3000, 2500, 2500));
    // The second selection's start can touch the first one's end but not pass it.
    t.Drag({t.Px(3500) + 2, y}, {t.Px(2000), y});
    EXPECT_EQ(Quad(tl.Selections().GetSelection(1)), std::make_tuple(3000, 5000, 3100, 4900));
    // The end edge keeps the fade-out length and the fade points move on their own.
    t.Drag({t.Px(5000) - 2, y}, {t.Px(6000), y});
    EXPECT_EQ(Quad(tl.Selections().GetSelection(1)), std::make_tuple(3000, 6000, 3100, 5900));
    t.Drag({t.Px(3100) + 1, y}, {t.Px(3300), y});
    t.Drag({t.Px(5900) - 1, y}, {t.Px(5500), y});
    EXPECT_EQ(Quad(tl.Selections().GetSelection(1)), std::make_tuple(3000, 6000, 3300, 5500));
    // One entry for each of the five drags, in order: start, start, end, fade-in, fade-out.
    EXPECT_EQ(types, (std::vector<int>{1, 1, 2, 3, 4}));
    EXPECT_EQ(changed, (std::vector<int>{0, 1, 1, 1, 1}));
    EXPECT_EQ(tl.Value(), 0);  // the thumb stays unless asked to follow
}

TEST(MultyTrimMouse, RefusedChangeMovesNothing)
{
    Timeline t;
    TYOXMultyTrim& tl = t.tl;
    tl.Selections().Insert(0)->SetRange(1000, 3000, 1000, 3000);
    tl.MoveThumbIfMoveSelection = true;
    bool accept = false;
    // The handler's last argument decides whether the change is applied. Setting accept between
    // the drags lets the same handler refuse the first and allow the second.
    tl.OnChangingSelection = [&](TComponent*, int, TQELTLSelChanging, long, long, long, long, bool& a) { a = accept; };
    t.Drag({t.Px(3000) - 2, t.TrackY()}, {t.Px(4000), t.TrackY()});
    EXPECT_EQ(Quad(tl.Selections().GetSelection(0)), std::make_tuple(1000, 3000, 1000, 3000));
    // The thumb follows only an applied change, so a refusal leaves it at 0 even with
    // MoveThumbIfMoveSelection on. After the accepted drag it stands at 4000 with the edge.
    EXPECT_EQ(tl.Value(), 0);
    accept = true;
    t.Drag({t.Px(3000) - 8, t.TrackY()}, {t.Px(4000), t.TrackY()});
    EXPECT_EQ(tl.Selections().GetSelection(0)->EPos(), 4000);
    EXPECT_EQ(tl.Value(), 4000);
}

TEST(MultyTrimMouse, ClickJumpsAndThumbDragEnds)
{
    Timeline t;
    TYOXMultyTrim& tl = t.tl;
    std::vector<std::string> events;
    tl.OnChange = [&](TComponent*) { events.push_back("change"); };
    tl.OnEndChangingValue = [&](TComponent*) { events.push_back("end"); };
    tl.OnLastChange = [&](TComponent*) { events.push_back("last"); };
    tl.OnStartDragButton = [&](TComponent*) { events.push_back("start"); };

    // A click on the free track moves the value in one step, so it reports only the change and its
    // end. The start and last-change events belong to a real thumb drag, as the next part shows.
    QTest::mouseClick(tl.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(t.Px(6000), t.TrackY()));
    EXPECT_EQ(tl.Value(), 6000);
    EXPECT_EQ(events, (std::vector<std::string>{"change", "end"}));

    events.clear();
    // Caught 8 pixels right of its centre, the thumb moves by the distance of the drag and ends on
    // 7000, not on the 7080 under the pointer.
    t.Drag({t.Px(6000) + 8, 5}, {t.Px(7000) + 8, 5});  // the grab offset is kept
    EXPECT_EQ(tl.Value(), 7000);
    EXPECT_FALSE(tl.ThumbDragging());
    EXPECT_EQ(events, (std::vector<std::string>{"start", "change", "last", "end"}));

    tl.JumpWhenClick = false;
    QTest::mouseClick(tl.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(t.Px(2000), t.TrackY()));
    EXPECT_EQ(tl.Value(), 7000);
}

TEST(MultyTrimMouse, MarkersAndZoomWindow)
{
    Timeline t(90);
    TYOXMultyTrim& tl = t.tl;
    tl.Markers().Insert(0)->SetValue(1000);
    tl.Markers().Insert(1)->SetValue(8000);
    tl.SetView(2000, 4000);
    tl.SetShowZoom(true);
    std::vector<int> selected, changed;
    tl.OnSelectMarker = [&](TComponent*, int i) { selected.push_back(i); };
    tl.OnChangeMarker = [&](TComponent*, int i) { changed.push_back(i); };
    // The handler may rewrite the proposed value before it is stored. Integer division drops the
    // remainder, so 8530 becomes 85 x 100 = 8500.
    tl.OnChangingMarker = [](TComponent*, int, int& v) { v = v / 100 * 100; };  // snap to hundreds
    t.Drag({t.Px(8000), 15}, {t.Px(8530), 15});
    EXPECT_EQ(tl.Markers().GetMarker(1)->Value(), 8500);
    EXPECT_EQ(selected, std::vector<int>{1});
    EXPECT_EQ(changed, std::vector<int>{1});

    // The zoom window moves by its grab point and keeps its width.
    const int width = tl.ZoomRect().Width();
    // Moving 300 pixels on the upper line shifts the view by 3000 values, from 2000..4000 to
    // 5000..7000. The tolerance of 40 allows for a few pixels of rounding.
    t.Drag({tl.ZoomRect().Left + 5, 35}, {tl.ZoomRect().Left + 5 + 300, 35});
    EXPECT_EQ(tl.ZoomRect().Width(), width);
    EXPECT_NEAR(tl.StartView(), 5000, 40);
    EXPECT_NEAR(tl.EndView(), 7000, 40);
    EXPECT_EQ(tl.Value(), 0);  // no jump after moving the window
}

// --- Painting ------------------------------------------------------------------------------------

namespace {
// Records each element the control announces. The handler keeps a pointer to this object, so the
// log must stay alive and in place while the control can still paint.
struct DrawLog {
    explicit DrawLog(TYOXMultyTrim& tl)
    {
        tl.OnCustomDraw = [this](TComponent*, MTTypeDraw type, int index, bool up, TCanvas*, const TRect& rc, bool& def) {
            entries.push_back({type, index, up});
            rects.push_back(rc);
            // Setting the flag to false tells the control to leave out its own drawing of this
            // element. The entry is already recorded by then, so suppressed elements still appear
            // in the log.
            if (type == suppress) def = false;
        };
    }
    std::vector<int> Types() const
    {
        std::vector<int> t;
        for (const auto& e : entries) t.push_back(std::get<0>(e));
        return t;
    }
    std::vector<std::tuple<int, int, bool>> entries;
    // Filled together with entries, so the same index refers to the same element in both. Clearing
    // only one of them ends that match.
    std::vector<TRect> rects;
    int suppress = -1;
};
}  // namespace

TEST(MultyTrimPaint, CustomDrawOrderAndColours)
{
    Timeline t;
    TYOXMultyTrim& tl = t.tl;
    tl.SetUseFade(true);
    tl.Selections().Insert(0)->SetRange(1000, 3000, 1500, 2500);
    tl.Markers().Insert(0)->SetValue(6000);
    tl.SetValue(4500);
    DrawLog log(tl);
    std::unique_ptr<TBitmap> picture = tl.PaintImage();
    // This is also the stacking order: later elements cover earlier ones, which leaves the thumb
    // on top.
    EXPECT_EQ(log.Types(), (std::vector<int>{mtBackground, mtFadeIn, mtSelection, mtFadeOut, mtMarker, mtThumb}));
    // Only the part between the fade points counts as the selection body. A band of 10 in a height
    // of 40 runs from 15 to 25.
    EXPECT_EQ(log.rects[2], TRect(t.Px(1500), 15, t.Px(2500), 25));  // the band is SizeSelectBar high, centred
    const QImage& image = picture->Image();
    EXPECT_TRUE(Near(image.pixel(t.Px(2000), 20), clGreen));
    EXPECT_TRUE(Near(image.pixel(t.Px(1200), 20), clRed));
    EXPECT_TRUE(Near(image.pixel(t.Px(4500), 10), clBtnFace));  // the thumb at rest

    // Dragging the thumb colours it; the hover and position lines go with the background.
    tl.MouseDown(mbLeft, TShiftState(), t.Px(4500), 10);
    tl.PositionLineValue = 7000;
    tl.ShowPositionLine = true;
    picture = tl.PaintImage();
    EXPECT_TRUE(Near(picture->Image().pixel(t.Px(4500), 10), RGB(133, 146, 181)));
    // Ten pixels left of the centre is the left edge of the 20 pixel wide thumb, where the border
    // colour shows.
    EXPECT_TRUE(Near(picture->Image().pixel(t.Px(4500) - 10, 10), clNavy));
    EXPECT_TRUE(Near(picture->Image().pixel(t.Px(7000), 5), clRed));
    tl.MouseUp(mbLeft, TShiftState(), t.Px(4500), 10);

    log.entries.clear();
    log.suppress = mtBackground;
    picture = tl.PaintImage();
    EXPECT_EQ(log.Types(), (std::vector<int>{mtBackground, mtFadeIn, mtSelection, mtFadeOut, mtMarker, mtThumb}));
    // The position line at 7000 is still switched on. It disappears because it is drawn as part of
    // the suppressed background, while the elements after it are announced as before.
    EXPECT_FALSE(Near(picture->Image().pixel(t.Px(7000), 5), clRed));
}

TEST(MultyTrimPaint, ZoomAddsTheSecondLineAndItsElements)
{
    Timeline t(90);
    TYOXMultyTrim& tl = t.tl;
    tl.Selections().Insert(0)->SetRange(1000, 3000, 1000, 3000);
    tl.SetView(2000, 4000);
    tl.SetValue(8000);  // outside the view: no thumb on the lower line
    tl.SetShowZoom(true);
    DrawLog log(tl);
    tl.PaintImage();
    // The first six entries belong to the upper line and the zoom controls, the next two to the
    // lower line. The thumb comes last, after both lines, and only once.
    EXPECT_EQ(log.Types(), (std::vector<int>{mtBackground, mtSelection, mtZoomConnector, mtZoomStart, mtZoomEnd,
                                             mtZoomWindow, mtBackground, mtSelection, mtThumb}));
    EXPECT_TRUE(std::get<2>(log.entries[0]));
    EXPECT_FALSE(std::get<2>(log.entries[6]));
    EXPECT_EQ(log.rects[2], TRect(tl.TrackRect().Left, 30, tl.TrackRect().Right, 60));
    // On the lower line the selection is cut at the track's start.
    EXPECT_EQ(log.rects[7], TRect(tl.TrackRect().Left, 70, tl.ValueToPixel(3000, false, false, true), 80));
}

TEST(MultyTrimPaint, SkinSetsTheZoomHeightAndTheThumb)
{
    // Declared before the timeline, so it is destroyed after it: the control is given only a
    // pointer to the skin data.
    DefaultSkin skin;
    Timeline t(20);
    TYOXMultyTrim& tl = t.tl;
    tl.SetSkinData(&skin.skin);
    auto* s = dynamic_cast<TYOXMultyTrimSkinData*>(tl.SkinObject());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(tl.ThumbWidth(), s->ButtonRect.Width());
    EXPECT_EQ(tl.TrackRect().Top, s->TrackArea.Top);
    tl.SetShowZoom(true);
    // Zooming makes a skinned control set its own height from the skin: the full skin picture, the
    // gap between the scales and one more track area. The 20 pixels given above no longer count.
    EXPECT_EQ(tl.Height(), s->SkinRect.Height() + s->TrackArea.Height() + s->YBetweenScale);
    EXPECT_EQ(tl.LowerLine().Top, tl.Height() - (s->SkinRect.Height() - s->TrackArea.Top));
    tl.Selections().Insert(0)->SetRange(1000, 3000, 1000, 3000);
    tl.SetValue(2000);
    DrawLog log(tl);
    tl.PaintImage();
    // The skinned thumb is announced in its own bitmap's coordinates.
    const auto thumb = std::find_if(log.entries.begin(), log.entries.end(),
                                    [](const auto& e) { return std::get<0>(e) == mtThumb; });
    // Must stop the test when no thumb was announced, because the next line turns this iterator
    // into an index into rects.
    ASSERT_NE(thumb, log.entries.end());
    EXPECT_EQ(log.rects[thumb - log.entries.begin()], TRect(0, 0, s->ButtonRect.Width(), s->ButtonRect.Height()));
}

TEST(MultyTrimMouse, WheelStepsOnlyWithFocus)
{
    Timeline t;
    TYOXMultyTrim& tl = t.tl;
    tl.SetValue(100);
    int last = 0;
    tl.OnLastChange = [&](TComponent*) { ++last; };
    // Builds the wheel event by hand: 120 units of vertical angle are one notch in Qt, and a
    // negative delta means turning towards the user.
    auto turn = [&](int delta) {
        QWheelEvent e(QPointF(50, 20), tl.Widget()->mapToGlobal(QPointF(50, 20)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(tl.Widget(), &e);
    };
    turn(-120);  // not focusable: nothing
    EXPECT_EQ(tl.Value(), 100);
    tl.SetCanFocused(true);
    // Qt gives keyboard focus only within the active window, and activation may arrive later
    // through the event loop, hence the wait before the next turn.
    QApplication::setActiveWindow(tl.Widget());
    tl.SetFocus();
    ASSERT_TRUE(WaitFor([&] { return tl.Focused(); }));
    turn(-120);  // towards the user
    EXPECT_EQ(tl.Value(), 101);
    turn(120);
    turn(120);
    // One notch is one value, not one pixel: 100 goes to 101, back to 100 and then to 99.
    EXPECT_EQ(tl.Value(), 99);
    // Each of the three applied steps reports a finished change. The turn made without focus isn't
    // among them.
    EXPECT_EQ(last, 3);
    // The focused thumb shows it.
    auto picture = tl.PaintImage();
    EXPECT_TRUE(Near(picture->Image().pixel(tl.ValueToPixel(99, true, false, true), 10), RGB(182, 190, 210)));
}
