/*
 * Paints numeric series over two labelled axes and lets the mouse resize vertical sections laid
 * over the plot. Changes that affect scale, font or size end in ChangeDiagramRect, which derives
 * the value range, margins, plot_ and section widths, then marks the cached plot bitmap stale.
 * DrawItems paints from that state and has DrawPlot rebuild the bitmap when it is stale. MouseMove
 * finds the section and border under the pointer, MouseDown starts a drag from that border, and
 * MouseUp ends it. Section and highlight changes need just a repaint, since the bitmap does not
 * contain them.
 */
#include "Externals/Subprojects/YOXComponents/controls/YOXSimpleDiagram.h"

#include "Externals/Subprojects/YOXComponents/YOXListSkinData.h"
#include "platform/vcl/Bitmap.h"

#include <QCursor>
#include <QLocale>
#include <QPainter>
#include <QPolygon>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {
constexpr int kMinSectionWidth = 10;
constexpr int kLabelGap = 4;
// Reach in pixels on either side of a border, so a border can be grabbed in a strip 11 pixels
// wide.
constexpr int kBorderTolerance = 5;

// Fractional labels follow the user's decimal separator.
std::string FloatText(double v)
{
    QLocale locale;
    // No grouping, so that fractional labels match the whole ones made by std::to_string. The 'g'
    // format drops trailing zeros: 0.50 is shown as 0.5.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(v, 'g', 15).toStdString();
}
}  // namespace

TYOXSimpleDiagram::TYOXSimpleDiagram(TComponent* owner, QWidget* parent) : TspSkinCustomControl(owner, parent)
{
    SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks});
    SetSkinDataName("YOXSimpleDiagram");
    // Moves must arrive without a pressed button too: the highlight and hotBorder_, which
    // MouseDown relies on, come from them.
    Widget()->setMouseTracking(true);
    pointAxis_.OnChange = [this] { ChangeDiagramRect(); };
    valueAxis_.OnChange = [this] { ChangeDiagramRect(); };
    font_.Assign(*DefaultFont());
    SetBounds(Left(), Top(), 200, 200);
    // Start with one section; ResizeComponent then trims it to the plot width, which is smaller
    // than the control by the margins.
    sections_ = {200};
    ResizeComponent();
}

// Defined here because the header only forward-declares TBitmap, and destroying plotBitmap_ needs
// the complete type.
TYOXSimpleDiagram::~TYOXSimpleDiagram() = default;

TYOXSimpleDiagramSkinData* TYOXSimpleDiagram::Skin() const
{
    // Null when there is no skin object or it has another type; callers test for that and fall
    // back to the unskinned state.
    return dynamic_cast<TYOXSimpleDiagramSkinData*>(SkinObject());
}

// --- Properties ----------------------------------------------------------------------------------

void TYOXSimpleDiagram::SetSectionsCount(int count)
{
    const int w = plot_.Width();
    if (count < 1 || count >= w / kMinSectionWidth) return;
    sections_.assign(count, w / count);
    // The last section takes the rounding remainder, so the widths sum to the plot width: 189
    // pixels in 4 sections give 47, 47, 47 and 48.
    sections_.back() = w - w / count * (count - 1);
    Invalidate();
}

void TYOXSimpleDiagram::SetShowGrid(bool value)
{
    showGrid_ = value;
    Relayout();
}

void TYOXSimpleDiagram::SetAutoScale(bool value)
{
    autoScale_ = value;
    // Switching off keeps the range computed last as the fixed one, so nothing has to be laid out
    // again.
    if (value) Relayout();
}

void TYOXSimpleDiagram::SetMin(long value)
{
    // Under auto scale the next layout would overwrite the value. Keeping min_ below max_ protects
    // ValueToY from a zero span. To move a range from 0..10 up to 20..30, set the maximum first,
    // or 20 is refused here.
    if (autoScale_ || value >= max_) return;
    min_ = value;
    Relayout();
}

void TYOXSimpleDiagram::SetMax(long value)
{
    // Mirror of SetMin: when a range moves down past its old minimum, the minimum has to be set
    // first.
    if (autoScale_ || value <= min_) return;
    max_ = value;
    Relayout();
}

void TYOXSimpleDiagram::SetPointsCount(int value)
{
    if (value < 1) return;
    pointsCount_ = value;
    // The series share one point count, which also sets the slot width, so they are resized
    // together with it.
    for (auto& s : series_) s->Resize(value);
    Relayout();
}

void TYOXSimpleDiagram::SetAxisPenStyle(TPenStyle value)
{
    axisPenStyle_ = value;
    Redraw();
}

void TYOXSimpleDiagram::SetDiagramOffset(int value)
{
    // Measured against the present plot, which already excludes the current margins. The offset is
    // a lower bound for each margin; labels may claim more.
    if (value < 0 || value >= plot_.Width() / 2 || value >= plot_.Height() / 2) return;
    diagramOffset_ = value;
    Relayout();
}

void TYOXSimpleDiagram::Redraw()
{
    // Forces DrawPlot at the next paint. Use this when grid, series, scale or colours change; a
    // plain Invalidate reuses the cached bitmap.
    plotDirty_ = true;
    Invalidate();
}

// --- Series --------------------------------------------------------------------------------------

TYOXDiagramSeries* TYOXSimpleDiagram::InsertSeries(int index)
{
    auto series = std::make_unique<TYOXDiagramSeries>(pointsCount_);
    // A changed value can widen the automatic range, which can widen the labels and so shrink the
    // plot; hence a full layout and not just a redraw.
    series->OnChange = [this] { ChangeDiagramRect(); };
    TYOXDiagramSeries* result = series.get();
    // The diagram owns the series. The returned pointer survives MoveSeries, which moves only the
    // owning pointer, but not DeleteSeries or ClearSeries.
    series_.insert(series_.begin() + std::clamp(index, 0, GetSeriesCount()), std::move(series));
    return result;
}

TYOXDiagramSeries* TYOXSimpleDiagram::AddSeries() { return InsertSeries(GetSeriesCount()); }

bool TYOXSimpleDiagram::MoveSeries(int from, int to)
{
    const int n = GetSeriesCount();
    if (from < 0 || from >= n || to < 0 || to >= n) return false;
    auto series = std::move(series_[from]);
    series_.erase(series_.begin() + from);
    // The target index counts after the removal: moving 0 to 2 in A, B, C, D gives B, C, A, D.
    // Order decides which series is painted on top, not the scale, so a redraw is enough.
    series_.insert(series_.begin() + to, std::move(series));
    Redraw();
    return true;
}

bool TYOXSimpleDiagram::DeleteSeries(int index)
{
    if (index < 0 || index >= GetSeriesCount()) return false;
    series_.erase(series_.begin() + index);
    // Without the deleted series the automatic range may shrink; a fixed range leaves the layout
    // as it is.
    if (autoScale_)
        Relayout();
    else
        Redraw();
    return true;
}

void TYOXSimpleDiagram::ClearSeries()
{
    series_.clear();
    Relayout();
}

TYOXDiagramSeries* TYOXSimpleDiagram::GetSeries(int index) const
{
    return index >= 0 && index < GetSeriesCount() ? series_[index].get() : nullptr;
}

// --- Sections ------------------------------------------------------------------------------------

int TYOXSimpleDiagram::GetSectionWidth(int index) const
{
    return index >= 0 && index < SectionsCount() ? sections_[index] : 0;
}

int TYOXSimpleDiagram::GetSectionsWidth() const { return std::accumulate(sections_.begin(), sections_.end(), 0); }

void TYOXSimpleDiagram::SetSectionWidth(int index, int width)
{
    if (index < 0 || index >= SectionsCount() || width == sections_[index] || SectionsCount() < 2) return;
    // The right neighbour pays for the change, or the left one for the last section, so the total
    // width stays equal.
    const int neighbour = index == SectionsCount() - 1 ? index - 1 : index + 1;
    const int sum = sections_[index] + sections_[neighbour];
    // Both sections keep the minimum: with widths 50 and 50, a request for 200 on the first gives
    // 90 and 10.
    width = std::min(std::max(width, kMinSectionWidth), sum - kMinSectionWidth);
    sections_[index] = width;
    sections_[neighbour] = sum - width;
    Invalidate();
}

void TYOXSimpleDiagram::SetDiagramWidth(int width)
{
    // The margin is what the control spends around the plot; adding it turns a plot width into a
    // control width.
    const int margin = Width() - plot_.Width();
    if (width > margin) SetWidth(width + margin);
}

void TYOXSimpleDiagram::SetDiagramHeight(int height)
{
    const int margin = Height() - plot_.Height();
    if (height > margin) SetHeight(height + margin);
}

// --- Layout --------------------------------------------------------------------------------------

void TYOXSimpleDiagram::Resize()
{
    ResizeComponent();
    TspSkinCustomControl::Resize();
}

void TYOXSimpleDiagram::ResizeComponent()
{
    const TYOXSimpleDiagramSkinData* s = Skin();
    if (s && !s->SkinRect.IsEmpty()) {
        const TRect& r = s->SkinRect;
        // The inner area keeps its distance from the skin's edges while the control grows. With a
        // skin from 0 to 100 and RBPoint.X at 95, a control 200 wide gets its right edge at 195.
        component_ = TRect(s->LTPoint.X, s->LTPoint.Y, Width() + r.Left + s->RBPoint.X - r.Right,
                           Height() + r.Top + s->RBPoint.Y - r.Bottom);
    } else {
        component_ = TRect(0, 0, Width(), Height());
    }
    ChangeDiagramRect();
}

void TYOXSimpleDiagram::ChangeDiagramRect()
{
    // Layout runs outside painting, so a throwaway bitmap supplies a canvas for measuring text.
    TBitmap scratch(1, 1);
    TCanvas* c = scratch.Canvas();
    c->Font()->Assign(font_);
    const int th = c->TextHeight("123,");
    // Each margin starts at the offset and is raised to the largest need; the needs are not added
    // up.
    int left = diagramOffset_, top = diagramOffset_, right = diagramOffset_, bottom = diagramOffset_;

    if (autoScale_) {
        // Seed from the first series and not from 0 and 1, which would otherwise pull themselves
        // into a range such as 50..80.
        min_ = series_.empty() ? 0 : static_cast<long>(series_.front()->Min());
        max_ = series_.empty() ? 1 : static_cast<long>(series_.front()->Max());
        for (const auto& s : series_) {
            min_ = std::min(min_, static_cast<long>(s->Min()));
            max_ = std::max(max_, static_cast<long>(s->Max()));
        }
        // A flat series still needs a scale: it is drawn on the bottom line of a one-unit range.
        if (max_ <= min_) max_ = min_ + 1;
    }
    if (valueAxis_.Visible() && valueAxis_.ShowLabels()) {
        // Value labels are centred on their line, so the top and bottom ones stick out of the plot
        // by half a text height.
        top = std::max(top, th / 2 + 2);
        bottom = std::max(bottom, th / 2 + 2);
        // Both ends are measured because a negative minimum can be wider than the maximum, as with
        // -100 and 50.
        int labelWidth = std::max(c->TextWidth(std::to_string(max_)), c->TextWidth(std::to_string(min_)));
        if (max_ - min_ < valueAxis_.LabelsCount()) labelWidth += c->TextWidth(",00");
        left = std::max(left, labelWidth + kLabelGap + 2);
    }
    if (pointAxis_.Visible() && pointAxis_.ShowLabels()) {
        // Point labels are centred on their slot, so the first and last may reach past the plot by
        // half their width.
        left = std::max(left, c->TextWidth("0") / 2 + 2);
        right = std::max(right, c->TextWidth(std::to_string(pointsCount_)) / 2 + 2);
        bottom = std::max(bottom, th + kLabelGap + 2);
    }
    // The maximum keeps the plot from turning inside out when the margins exceed the control; it
    // then has zero width or height.
    plot_ = TRect(component_.Left + left, component_.Top + top, std::max(component_.Left + left, component_.Right - right),
                  std::max(component_.Top + top, component_.Bottom - bottom));

    // Fit the sections to the plot: the last ones give up width first, the last takes a surplus.
    const int w = plot_.Width();
    // Positive when the sections are too wide. Three sections of 100 in a plot of 150 miss 150:
    // the last gives 90, the middle one 60, leaving 100, 40 and 10. None is pushed below the
    // minimum here, so in a very narrow plot the sum can stay above the plot width.
    int missing = GetSectionsWidth() - w;
    for (int i = SectionsCount() - 1; i >= 0 && missing > 0; --i) {
        const int give = std::min(missing, std::max(0, sections_[i] - kMinSectionWidth));
        sections_[i] -= give;
        missing -= give;
    }
    if (missing < 0 && !sections_.empty()) sections_.back() -= missing;
    Redraw();
}

int TYOXSimpleDiagram::ValueToY(double v) const
{
    // The minimum lies on plot_.Bottom and the maximum on plot_.Top. With range 0..10, bottom 105
    // and height 100, the value 5 lands on 55. Values outside a fixed range fall outside the plot.
    const double span = static_cast<double>(max_) - min_;
    return plot_.Bottom - static_cast<int>((v - min_) / span * plot_.Height());
}

int TYOXSimpleDiagram::SlotLeft(int i) const
{
    // Multiplying before dividing keeps rounding from adding up: 150 points on 200 pixels put slot
    // 149 at 198, while a rounded slot width of 1 would put it at 149. The 64-bit product avoids
    // overflow.
    return plot_.Left + static_cast<int>(static_cast<long long>(i) * plot_.Width() / std::max(1, pointsCount_));
}

int TYOXSimpleDiagram::SlotCentre(int i) const
{
    return SlotLeft(i) + plot_.Width() / std::max(1, pointsCount_) / 2;
}

std::vector<std::pair<double, std::string>> TYOXSimpleDiagram::ValueLabelList() const
{
    std::vector<std::pair<double, std::string>> labels{{static_cast<double>(min_), std::to_string(min_)}};
    const int n = valueAxis_.LabelsCount();
    const long span = max_ - min_;
    for (int j = 1; j <= n - 2; ++j) {
        // Whole steps if the range is wider than the label count: 0..100 with 4 labels gives 0,
        // 33, 66 and 100, the last gap taking the remainder. Otherwise steps are cut to
        // hundredths: 0..1 with 5 labels gives 0.25, 0.5 and 0.75 in between. With fewer than 3
        // labels the loop is skipped and just the two ends remain, so n - 1 is not zero here.
        if (n < span) {
            const long v = min_ + j * (span / (n - 1));
            labels.emplace_back(v, std::to_string(v));
        } else {
            const double v = min_ + j * (span * 100 / (n - 1)) / 100.0;
            labels.emplace_back(v, FloatText(v));
        }
    }
    labels.emplace_back(static_cast<double>(max_), std::to_string(max_));
    return labels;
}

std::vector<std::string> TYOXSimpleDiagram::ValueLabels() const
{
    std::vector<std::string> texts;
    for (const auto& l : ValueLabelList()) texts.push_back(l.second);
    return texts;
}

std::vector<int> TYOXSimpleDiagram::PointLabels() const
{
    // The point axis never shows more labels than points (the property itself is kept).
    const int n = std::min<int>(pointAxis_.LabelsCount(), pointsCount_);
    std::vector<int> labels;
    // Evenly spaced from point 1, with the last point added afterwards: 20 points and 5 labels
    // give 1, 6, 11, 16 and 20. With one label the loop does not run, which also avoids dividing
    // by zero.
    for (int j = 0; j + 2 <= n; ++j) labels.push_back(1 + j * (pointsCount_ / (n - 1)));
    labels.push_back(pointsCount_);
    return labels;
}

// --- Painting ------------------------------------------------------------------------------------

void TYOXSimpleDiagram::ChangeSkinData()
{
    TspSkinCustomControl::ChangeSkinData();
    if (const TYOXSimpleDiagramSkinData* s = Skin()) {
        bgColor_ = s->BGColor;
        gridColor_ = s->GridColor;
        axisColor_ = s->AxisColor;
        activeColor_ = s->ActiveSectionColor;
        lineColor_ = s->LineSectionColor;
        fontColor_ = s->FontColor;
        font_.SetName(s->FontName);
        font_.SetHeight(s->FontHeight);
        font_.SetStyle(s->FontStyle);
    }
    // Needed after the colours and font are taken over: the skin's inner area and text size change
    // the margins, and the redraw it ends in drops a bitmap painted in the old colours.
    ResizeComponent();
}

void TYOXSimpleDiagram::CreateControlDefaultImage(TBitmap* bitmap)
{
    TCanvas* c = bitmap->Canvas();
    c->Brush()->Color = bgColor_;
    c->FillRect(ClientRect());
    DrawItems(c);
}

void TYOXSimpleDiagram::CreateControlSkinImage(TBitmap* bitmap)
{
    TspSkinCustomControl::CreateControlSkinImage(bitmap);
    DrawItems(bitmap->Canvas());
}

void TYOXSimpleDiagram::DrawItems(TCanvas* canvas)
{
    if (activeSection_ >= 0 && activeSection_ < SectionsCount()) {
        // A light wash in the active-section colour with an outline: the grid and every series
        // still show through it.
        const int left = plot_.Left + std::accumulate(sections_.begin(), sections_.begin() + activeSection_, 0);
        const QRect r(left, plot_.Top, sections_[activeSection_], plot_.Height());
        canvas->Paint([&](QPainter& p) {
            QColor colour = ToQColor(ColorToRGB(activeColor_));
            colour.setAlpha(60);
            p.fillRect(r, colour);
            colour.setAlpha(200);
            p.setPen(colour);
            p.setBrush(Qt::NoBrush);
            // With a one-pixel pen Qt draws the right and bottom edges just outside the rectangle,
            // so it is shrunk by one to stay within the section.
            p.drawRect(r.adjusted(0, 0, -1, -1));
        });
    }

    canvas->Pen()->Color = axisColor_;
    canvas->Pen()->Width = 2;
    canvas->Pen()->Style = psSolid;
    if (valueAxis_.Visible()) {
        // The axes run just outside the plot, so the plot bitmap drawn later does not cover their
        // main strokes.
        canvas->MoveTo(plot_.Left - 1, plot_.Top);
        canvas->LineTo(plot_.Left - 1, plot_.Bottom + 2);
    }
    if (pointAxis_.Visible()) {
        canvas->MoveTo(plot_.Left - 1, plot_.Bottom + 2);
        canvas->LineTo(plot_.Right, plot_.Bottom + 2);
    }
    canvas->Pen()->Width = 1;

    canvas->Font()->Assign(font_);
    canvas->Font()->SetColor(fontColor_);
    // A clear brush lets the text go onto the background without a filled box; it is set back to
    // solid below.
    canvas->Brush()->Style = bsClear;
    if (valueAxis_.Visible() && valueAxis_.ShowLabels()) {
        for (const auto& [v, text] : ValueLabelList()) {
            const int y = ValueToY(v);
            canvas->TextOut(plot_.Left - kLabelGap - canvas->TextWidth(text), y - canvas->TextHeight(text) / 2, text);
        }
    }
    if (pointAxis_.Visible() && pointAxis_.ShowLabels()) {
        for (int label : PointLabels()) {
            const std::string text = std::to_string(label);
            canvas->TextOut(SlotCentre(label - 1) - canvas->TextWidth(text) / 2, plot_.Bottom + kLabelGap, text);
        }
    }
    canvas->Brush()->Style = bsSolid;

    // Hovering and dragging borders repaint often, so the series are drawn anew only after a
    // Redraw.
    if (plotDirty_ || !plotBitmap_) DrawPlot();
    canvas->Draw(plot_.Left, plot_.Top, plotBitmap_.get());

    canvas->Pen()->Color = lineColor_;
    int x = plot_.Left;
    // Inner borders only: the right edge of the last section is the plot edge and cannot be
    // dragged.
    for (int i = 0; i + 1 < SectionsCount(); ++i) {
        x += sections_[i];
        canvas->MoveTo(x, plot_.Top);
        canvas->LineTo(x, plot_.Bottom);
    }
}

void TYOXSimpleDiagram::DrawPlot()
{
    // An empty plot still gets a bitmap of one pixel, so that DrawItems has something to draw.
    const int w = std::max(1, plot_.Width()), h = std::max(1, plot_.Height());
    plotBitmap_ = std::make_unique<TBitmap>(w, h, pf32bit);
    plotBitmap_->SetTransparent(true);
    // Pixels left in the background colour stay see-through, which keeps the section highlight and
    // the skin background visible behind the plot.
    plotBitmap_->SetTransparentColor(bgColor_);
    TCanvas* c = plotBitmap_->Canvas();
    c->Brush()->Color = bgColor_;
    c->FillRect(TRect(0, 0, w, h));
    // ValueToY, SlotLeft and SlotCentre give control coordinates; subtracting the plot origin
    // turns them into bitmap coordinates.
    const int dx = plot_.Left, dy = plot_.Top;

    if (showGrid_) {
        c->Pen()->Color = gridColor_;
        c->Pen()->Width = 1;
        c->Pen()->Style = axisPenStyle_;
        c->MoveTo(0, h - 1);
        c->LineTo(w, h - 1);
        if (valueAxis_.LabelsCount() > 2) {
            const auto labels = ValueLabelList();
            // The first label is the minimum, whose line is left out when the point axis already
            // marks the bottom.
            for (size_t j = pointAxis_.Visible() ? 1 : 0; j < labels.size(); ++j) {
                int y = ValueToY(labels[j].first) - dy;
                // The minimum maps to h, one row below the bitmap; it is lifted above the base
                // line at h - 1.
                if (y >= h - 1) y = h - 2;
                c->MoveTo(0, y);
                c->LineTo(w, y);
            }
        }
        for (int label : PointLabels()) {
            const int x = SlotCentre(label - 1) - dx;
            c->MoveTo(x, 0);
            c->LineTo(x, h);
        }
        c->Pen()->Style = psSolid;
    }

    c->Paint([&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, false);
        const int slot = plot_.Width() / std::max(1, pointsCount_);
        // Steps and areas close at the value 0, not at the bottom, so negative values hang down
        // from it. If 0 is below the range the shape runs off the bitmap and is clipped: with
        // range 10..20 and height 100, zero lies at row 200.
        const int zero = ValueToY(0) - dy;
        for (const auto& s : series_) {
            QColor colour = ToQColor(ColorToRGB(s->Color()));
            colour.setAlpha(s->AlphaBlend() ? s->AlphaBlendValue() : 255);
            const auto& points = s->Points();
            const int n = static_cast<int>(points.size());
            if (n == 0) continue;
            auto yOf = [&](int i) { return ValueToY(points[i]) - dy; };
            auto centre = [&](int i) { return SlotCentre(i) - dx; };
            switch (s->DrawType()) {
            case dtSteps: {
                QPolygon shape;
                for (int i = 0; i < n; ++i) {
                    // Two corners per point make a flat top as wide as the slot; the polygon joins
                    // neighbouring tops by itself.
                    shape << QPoint(SlotLeft(i) - dx, yOf(i)) << QPoint(SlotLeft(i) - dx + slot, yOf(i));
                }
                shape << QPoint(SlotLeft(n - 1) - dx + slot, zero) << QPoint(SlotLeft(0) - dx, zero);
                p.setPen(Qt::NoPen);
                p.setBrush(colour);
                p.drawPolygon(shape);
                break;
            }
            case dtDots:
                p.setPen(Qt::NoPen);
                p.setBrush(colour);
                for (int i = 0; i < n; ++i) p.drawEllipse(QRect(centre(i) - 1, yOf(i) - 1, 3, 3));
                break;
            case dtLines:
                p.setPen(QPen(colour, 2));
                // Lines join neighbouring points, so a series with a single point shows nothing in
                // this style.
                for (int i = 0; i + 1 < n; ++i) p.drawLine(centre(i), yOf(i), centre(i + 1), yOf(i + 1));
                break;
            case dtArea: {
                QPolygon shape;
                for (int i = 0; i < n; ++i) shape << QPoint(centre(i), yOf(i));
                shape << QPoint(centre(n - 1), zero) << QPoint(centre(0), zero);
                p.setPen(Qt::NoPen);
                p.setBrush(colour);
                p.drawPolygon(shape);
                break;
            }
            }
        }
    });
    plotDirty_ = false;
}

// --- Mouse ---------------------------------------------------------------------------------------

void TYOXSimpleDiagram::SetActiveSection(int index)
{
    // Mouse moves call this constantly; the event is raised only on a real change. The index is
    // stored first, so a handler asking ActiveSection gets the new one, with -1 for none.
    if (index == activeSection_) return;
    activeSection_ = index;
    if (OnChangeActiveSection) OnChangeActiveSection(this, index);
    Invalidate();
}

void TYOXSimpleDiagram::UpdateCursor()
{
    const bool size = CanSectionsResize ? hotBorder_ >= 0 : activeSection_ >= 0;
    // sizeCursor_ remembers what was set last, so the widget's cursor is touched only when the
    // state flips.
    if (size == sizeCursor_) return;
    sizeCursor_ = size;
    if (size)
        Widget()->setCursor(QCursor(Qt::SizeHorCursor));
    else
        Widget()->unsetCursor();
}

void TYOXSimpleDiagram::MouseMove(TShiftState shift, int x, int y)
{
    // During a drag the highlight and hotBorder_ stay frozen, so the drag keeps its section even
    // if the pointer strays.
    if (trackedSection_ >= 0 && CanSectionsResize) {
        const int i = trackedSection_;
        // Computed from the position and width at the press, not from the previous move, so
        // overshoot at a limit does not build up. Pressed at 120 with width 50, a move to 135
        // gives 65.
        int width = std::max(x - trackStartX_ + trackStartWidth_, kMinSectionWidth);
        if (i + 1 < SectionsCount()) width = std::min(width, sections_[i] + sections_[i + 1] - kMinSectionWidth);
        // The width is already limited here, so pulling further against a limit raises no more
        // events.
        if (width != sections_[i]) {
            SetSectionWidth(i, width);
            Invalidate();
            if (OnSectionTrack) OnSectionTrack(this, i, sections_[i], tsTrackMove);
        }
    } else {
        int section = -1;
        // A single section is not highlighted, as it would cover the whole plot.
        if (SectionsCount() > 1 && x >= plot_.Left && x < plot_.Right && y >= plot_.Top && y < plot_.Bottom) {
            int right = plot_.Left;
            for (int i = 0; i < SectionsCount(); ++i) {
                right += sections_[i];
                if (x < right) {
                    section = i;
                    break;
                }
            }
        }
        SetActiveSection(section);
        hotBorder_ = -1;
        if (CanSectionsResize) {
            int right = plot_.Left;
            for (int i = 0; i + 1 < SectionsCount(); ++i) {
                right += sections_[i];
                // hotBorder_ is the section left of the border, the one whose width a drag
                // changes. If two borders are equally in reach, the left one wins.
                if (std::abs(x - right) <= kBorderTolerance) {
                    hotBorder_ = i;
                    break;
                }
            }
        }
        UpdateCursor();
    }
    TspSkinCustomControl::MouseMove(shift, x, y);
}

void TYOXSimpleDiagram::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft && hotBorder_ >= 0 && CanSectionsResize) {
        // Relies on the last MouseMove having set hotBorder_; the start position and width stay
        // fixed for the whole drag.
        trackedSection_ = hotBorder_;
        trackStartX_ = x;
        trackStartWidth_ = sections_[trackedSection_];
        if (OnSectionTrack) OnSectionTrack(this, trackedSection_, trackStartWidth_, tsTrackBegin);
    }
    TspSkinCustomControl::MouseDown(button, shift, x, y);
}

void TYOXSimpleDiagram::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    SetMouseCapture(false);
    if (trackedSection_ >= 0) {
        const int i = trackedSection_;
        // Cleared before the event, so a handler already finds the drag finished. The release of
        // any button ends it.
        trackedSection_ = -1;
        if (OnSectionTrack) OnSectionTrack(this, i, sections_[i], tsTrackEnd);
    }
    TspSkinCustomControl::MouseUp(button, shift, x, y);
}

void TYOXSimpleDiagram::CMMouseLeave()
{
    // No further move arrives to clear the highlight once the pointer is outside, so listeners get
    // their -1 from here.
    SetActiveSection(-1);
    TspSkinCustomControl::CMMouseLeave();
}
