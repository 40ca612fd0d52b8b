#include "ControlsTestSupport.h"
#include "Externals/Subprojects/YOXComponents/YOXListSkinData.h"
#include "Externals/Subprojects/YOXComponents/controls/YOXSimpleDiagram.h"
#include "platform/vcl/Bitmap.h"

#include <QLocale>
#include <QTest>

#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace {
std::vector<int> Widths(const TYOXSimpleDiagram& d)
{
    std::vector<int> w;
    for (int i = 0; i < d.SectionsCount(); ++i) w.push_back(d.GetSectionWidth(i));
    return w;
}

// The x of the right border of section i.
int Border(const TYOXSimpleDiagram& d, int i)
{
    int x = d.DiagramRect().Left;
    for (int j = 0; j <= i; ++j) x += d.GetSectionWidth(j);
    return x;
}
}  // namespace

TEST(SimpleDiagram, CreatedState)
{
    TYOXSimpleDiagram d(nullptr);
    EXPECT_EQ(d.Width(), 200);
    EXPECT_EQ(d.Height(), 200);
    EXPECT_EQ(d.SectionsCount(), 1);
    EXPECT_EQ(d.GetSectionsWidth(), d.GetDiagramWidth());
    EXPECT_EQ(d.PointsCount(), 1);
    EXPECT_TRUE(d.AutoScale());
    EXPECT_TRUE(d.ShowGrid());
    EXPECT_EQ(d.DiagramOffset(), 5);
    EXPECT_EQ(d.PointAxis().LabelsCount(), 4);
    d.PointAxis().SetLabelsCount(1);  // below 2: ignored
    EXPECT_EQ(d.PointAxis().LabelsCount(), 4);
    // One point: the point axis shows one label and painting changes no property.
    EXPECT_EQ(d.PointLabels(), std::vector<int>{1});
    auto picture = d.PaintImage();
    EXPECT_EQ(d.PointAxis().LabelsCount(), 4);
    const TRect plot = d.DiagramRect();
    EXPECT_TRUE(Near(picture->Image().pixel(plot.Left + 20, plot.Top + 20), clBlack));
    EXPECT_TRUE(Near(picture->Image().pixel(plot.Left - 1, plot.Top + 20), clYellow));
}

TEST(SimpleDiagram, SectionsShareThePlotAndFollowTheDrag)
{
    TYOXSimpleDiagram d(nullptr);
    d.SetDiagramWidth(300);
    ASSERT_EQ(d.GetDiagramWidth(), 300);
    d.SetSectionsCount(3);
    EXPECT_EQ(Widths(d), (std::vector<int>{100, 100, 100}));
    d.SetSectionsCount(30);  // not below 300 / 10
    EXPECT_EQ(d.SectionsCount(), 3);

    d.Widget()->show();
    std::vector<std::tuple<int, int, int>> track;
    d.OnSectionTrack = [&](TComponent*, int i, int w, TSectionTrackState s) { track.emplace_back(i, w, s); };
    const int y = d.DiagramRect().Top + 10;
    const int x = Border(d, 0);
    QTest::mouseMove(d.Widget(), QPoint(x + 2, y));
    EXPECT_TRUE(d.SizeCursor());
    QTest::mousePress(d.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(x + 2, y));
    QTest::mouseMove(d.Widget(), QPoint(x + 2 + 95, y));
    EXPECT_EQ(Widths(d), (std::vector<int>{190, 10, 100}));
    QTest::mouseMove(d.Widget(), QPoint(x + 2 + 150, y));  // the next section is at its minimum
    EXPECT_EQ(Widths(d), (std::vector<int>{190, 10, 100}));
    QTest::mouseRelease(d.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(x + 2 + 150, y));
    EXPECT_EQ(track, (std::vector<std::tuple<int, int, int>>{{0, 100, tsTrackBegin}, {0, 190, tsTrackMove}, {0, 190, tsTrackEnd}}));

    // The active section follows the mouse inside the plot and clears outside.
    std::vector<int> active;
    d.OnChangeActiveSection = [&](TComponent*, int i) { active.push_back(i); };
    QTest::mouseMove(d.Widget(), QPoint(Border(d, 1) + 30, y));
    QTest::mouseMove(d.Widget(), QPoint(Border(d, 1) + 30, d.DiagramRect().Bottom + 5));
    EXPECT_EQ(active, (std::vector<int>{2, -1}));

    // A narrower plot takes the width from the last sections first, never below 10.
    d.SetDiagramWidth(150);
    EXPECT_EQ(Widths(d), (std::vector<int>{130, 10, 10}));
    d.SetSectionWidth(2, 3);  // the last section's neighbour is the one before
    EXPECT_EQ(Widths(d), (std::vector<int>{130, 10, 10}));
}

TEST(SimpleDiagram, SeriesPointsAndScale)
{
    TYOXSimpleDiagram d(nullptr);
    d.SetPointsCount(3);
    TYOXDiagramSeries* a = d.AddSeries();
    const int five[] = {2, 8, 5, -40, 90};
    a->AddPoints(5, five);
    EXPECT_EQ(a->Points(), (std::vector<int32_t>{2, 8, 5}));
    EXPECT_EQ(std::make_pair(a->Min(), a->Max()), std::make_pair(2.0, 8.0));
    d.SetPointsCount(5);
    EXPECT_EQ(a->Points(), (std::vector<int32_t>{2, 8, 5, 0, 0}));
    TYOXDiagramSeries* b = d.AddSeries();
    const int other[] = {-1, 5};
    b->AddPoints(2, other);
    EXPECT_EQ(std::make_pair(d.Min(), d.Max()), std::make_pair(-1L, 8L));
    d.SetMin(-5);  // ignored while scaling automatically
    EXPECT_EQ(d.Min(), -1);
    EXPECT_EQ(d.ValueToY(-1), d.DiagramRect().Bottom);
    EXPECT_EQ(d.ValueToY(8), d.DiagramRect().Top);
    EXPECT_EQ(d.SlotLeft(2), d.DiagramRect().Left + 2 * d.GetDiagramWidth() / 5);
    EXPECT_TRUE(d.MoveSeries(1, 0));
    EXPECT_EQ(d.GetSeries(0), b);
    EXPECT_FALSE(d.MoveSeries(0, 2));
    EXPECT_TRUE(d.DeleteSeries(0));
    EXPECT_EQ(std::make_pair(d.Min(), d.Max()), std::make_pair(2L, 8L));

    // A flat series gets a one-unit scale instead of dividing by zero.
    d.ClearSeries();
    const int flat[] = {7, 7, 7};
    d.AddSeries()->AddPoints(3, flat);
    EXPECT_EQ(std::make_pair(d.Min(), d.Max()), std::make_pair(7L, 8L));
    EXPECT_EQ(d.ValueToY(7), d.DiagramRect().Bottom);
    d.PaintImage();

    d.SetAutoScale(false);
    d.SetMax(3);  // not above Min
    EXPECT_EQ(d.Max(), 8);
    d.SetMin(0);
    d.SetMax(100);
    EXPECT_EQ(std::make_pair(d.Min(), d.Max()), std::make_pair(0L, 100L));
}

TEST(SimpleDiagram, Labels)
{
    TYOXSimpleDiagram d(nullptr);
    d.SetAutoScale(false);
    d.SetPointsCount(10);
    EXPECT_EQ(d.PointLabels(), (std::vector<int>{1, 4, 7, 10}));
    d.PointAxis().SetLabelsCount(20);  // more labels than points: one per point
    EXPECT_EQ(d.PointLabels(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    d.SetMax(100);
    EXPECT_EQ(d.ValueLabels(), (std::vector<std::string>{"0", "33", "66", "100"}));
    // A range narrower than the labels count steps in hundredths with the user's separator.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    d.SetMax(2);
    EXPECT_EQ(d.ValueLabels(), (std::vector<std::string>{"0", "0,66", "1,32", "2"}));
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(d.ValueLabels(), (std::vector<std::string>{"0", "0.66", "1.32", "2"}));
    QLocale::setDefault(saved);
}

TEST(SimpleDiagram, SkinColoursAndFont)
{
    DefaultSkin skin;
    TYOXSimpleDiagram d(nullptr);
    d.SetSkinData(&skin.skin);
    auto* s = dynamic_cast<TYOXSimpleDiagramSkinData*>(d.SkinObject());
    ASSERT_NE(s, nullptr);
    // The plot's background is see-through over the skin picture; the active section is a wash
    // of its colour inside an outline of it, so what lies under it still shows.
    d.SetSectionsCount(2);
    const TRect plot = d.DiagramRect();
    d.MouseMove(TShiftState(), plot.Right - 20, plot.Top + 20);
    auto picture = d.PaintImage();
    const QRgb inside = picture->Image().pixel(plot.Right - 20, plot.Top + 20);
    const QRgb outside = picture->Image().pixel(plot.Left + 20, plot.Top + 20);
    EXPECT_TRUE(Near(picture->Image().pixel(plot.Right - 20, plot.Top), s->ActiveSectionColor, 60));
    EXPECT_FALSE(Near(inside, s->ActiveSectionColor, 20));
    EXPECT_NE(inside, outside);
    EXPECT_FALSE(Near(outside, s->ActiveSectionColor));
    EXPECT_TRUE(Near(picture->Image().pixel(plot.Left - 1, plot.Top + 20), s->AxisColor));
}
