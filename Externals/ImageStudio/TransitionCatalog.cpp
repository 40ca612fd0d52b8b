/*
 * Keeps the table of transitions and draws them. Count and At look entries up by position, while
 * Render works by identifier, so a new table entry also needs a case in Render. Fades and the push
 * paint the output directly; the other transitions build a path of the area already changed over
 * and leave the drawing to Reveal.
 */
#include "Externals/ImageStudio/TransitionCatalog.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <random>

// Built on first use and constant afterwards, so the pointers At returns into it stay valid. The
// order of the entries matters, as callers address them by position.
const std::vector<TransitionCategory>& TransitionCatalog::Categories()
{
    static const std::vector<TransitionCategory> categories = {
        {"Fades", {{1, "Cross Fade"}, {2, "Fade Through Black"}}},
        {"Wipes", {{10, "Wipe Left"}, {11, "Wipe Right"}, {12, "Wipe Up"}, {13, "Wipe Down"}}},
        {"Blinds", {{20, "Horizontal Blinds"}, {21, "Vertical Blinds"}, {22, "Checkerboard"}}},
        {"Shapes", {{30, "Iris"}, {31, "Diamond"}, {32, "Clock"}}},
        {"Motion", {{40, "Push Left"}, {41, "Dissolve"}}},
    };
    return categories;
}

int TransitionCatalog::Count(int category)
{
    const auto& all = Categories();
    // A category past the end counts as empty; any negative one sums all categories, 14 effects in
    // this table.
    if (category >= 0) return category < int(all.size()) ? int(all[category].effects.size()) : 0;
    int n = 0;
    for (const auto& c : all) n += int(c.effects.size());
    return n;
}

const TransitionInfo* TransitionCatalog::At(int category, int index)
{
    const auto& all = Categories();
    if (index < 0) return nullptr;
    if (category >= 0) {
        if (category >= int(all.size()) || index >= int(all[category].effects.size())) return nullptr;
        return &all[category].effects[index];
    }
    // Uses the index up category by category. Index 4 passes the 2 fades, becomes 2 and lands on
    // the third wipe, "Wipe Up".
    for (const auto& c : all) {
        if (index < int(c.effects.size())) return &c.effects[index];
        index -= int(c.effects.size());
    }
    return nullptr;
}

namespace {

// The second picture shown through a clip path over the first.
QImage Reveal(const QImage& from, const QImage& to, const QPainterPath& path)
{
    // Outside the path the first picture stays visible; the second is stretched to its size.
    QImage out = from.convertToFormat(QImage::Format_ARGB32);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath filled = path;
    filled.setFillRule(Qt::WindingFill);  // overlapping pieces must not cancel out
    p.setClipPath(filled);
    p.drawImage(QRectF(0, 0, out.width(), out.height()), to);
    return out;
}

}  // namespace

bool TransitionCatalog::Render(int id, int tilesWidth, int tilesHeight, const QImage& from, const QImage& to, double p,
                               QImage& out)
{
    const double w = from.width(), h = from.height();
    // Scripts supply the tile counts, and zero or less would break the divisions below.
    const int tw = std::max(1, tilesWidth), th = std::max(1, tilesHeight);
    p = std::clamp(p, 0.0, 1.0);
    QPainterPath path;
    switch (id) {
    case 1: {
        out = from.convertToFormat(QImage::Format_ARGB32);
        QPainter painter(&out);
        // Opacity p over the opaque first picture mixes the two: 0.3 shows 70% of the first and
        // 30% of an opaque second.
        painter.setOpacity(p);
        painter.drawImage(QRectF(0, 0, w, h), to);
        return true;
    }
    case 2: {
        out = QImage(from.size(), QImage::Format_ARGB32);
        out.fill(Qt::black);
        QPainter painter(&out);
        // The first half fades the old picture out over black, the second fades the new one in. At
        // 0.25 the old one has opacity 0.5, at 0.5 all is black, at 0.75 the new one has 0.5.
        painter.setOpacity(p < 0.5 ? 1 - p * 2 : p * 2 - 1);
        painter.drawImage(QRectF(0, 0, w, h), p < 0.5 ? from : to);
        return true;
    }
    // The wipes are named by the direction in which the edge moves. For width 100 and p 0.25 this
    // one uncovers 75 to 100, so the edge travels left from the right border.
    case 10: path.addRect(w * (1 - p), 0, w * p, h); break;
    case 11: path.addRect(0, 0, w * p, h); break;
    case 12: path.addRect(0, h * (1 - p), w, h * p); break;
    case 13: path.addRect(0, 0, w, h * p); break;
    case 20:
        // Each strip opens downwards from its own top edge. Only the row count matters here, and
        // only the column count for the vertical blinds.
        for (int i = 0; i < th; ++i) path.addRect(0, h * i / th, w, h / th * p);
        break;
    case 21:
        for (int i = 0; i < tw; ++i) path.addRect(w * i / tw, 0, w / tw * p, h);
        break;
    case 22:
        // Even cells open during the first half of p, odd ones during the second. At 0.25 even
        // cells are half open and odd ones closed; at 0.75 even cells are full and odd ones half
        // open.
        for (int i = 0; i < tw; ++i)
            for (int j = 0; j < th; ++j) {
                // Alternate cells lag half a step behind.
                const double q = std::clamp(p * 2 - ((i + j) % 2), 0.0, 1.0);
                path.addRect(w * i / tw, h * j / th, w / tw * q, h / th);
            }
        break;
    case 30: {
        // Half the diagonal is the distance from centre to corner, so the circle covers the
        // picture just at p 1: 800 by 600 gives radius 500.
        const double r = std::hypot(w, h) / 2 * p;
        path.addEllipse(QPointF(w / 2, h / 2), r, r);
        break;
    }
    case 31: {
        // The full width and height, not half of them, are needed for the diamond's sides to reach
        // the corners at p 1.
        const double dx = w * p, dy = h * p;
        path.moveTo(w / 2, h / 2 - dy);
        path.lineTo(w / 2 + dx, h / 2);
        path.lineTo(w / 2, h / 2 + dy);
        path.lineTo(w / 2 - dx, h / 2);
        path.closeSubpath();
        break;
    }
    case 32: {
        const double r = std::hypot(w, h);
        path.moveTo(w / 2, h / 2);
        // Starts at twelve o'clock; the negative angle sweeps clockwise. At p 0.25 the upper right
        // quarter is uncovered. The radius exceeds the distance to the corners, so the arc itself
        // never shows.
        path.arcTo(QRectF(w / 2 - r, h / 2 - r, 2 * r, 2 * r), 90, -360 * p);
        path.closeSubpath();
        break;
    }
    case 40: {
        out = QImage(from.size(), QImage::Format_ARGB32);
        QPainter painter(&out);
        // Both pictures move together: for width 100 and p 0.25 the old one sits at -25 and the
        // new one at 75.
        painter.drawImage(QRectF(-w * p, 0, w, h), from);
        painter.drawImage(QRectF(w * (1 - p), 0, w, h), to);
        return true;
    }
    case 41: {
        // Blocks of the tile grid, in a fixed shuffled order, change over one by one.
        const int cols = tw * 4, rows = th * 4;
        // The fixed seed gives the same order on every call. Each frame of a transition is drawn
        // on its own, so another order would make blocks already changed flip back.
        std::mt19937 rng(4242);
        std::vector<int> order(cols * rows);
        for (int i = 0; i < int(order.size()); ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), rng);
        // A grid of 8 by 6 gives 32 * 24 = 768 blocks, of which p 0.5 shows the first 384 in the
        // shuffled order.
        const int shown = int(std::lround(p * order.size()));
        // Positions are rounded down and sizes up with a pixel added, so neighbouring blocks
        // overlap and leave no gaps.
        for (int k = 0; k < shown; ++k)
            path.addRect(std::floor(w * (order[k] % cols) / cols), std::floor(h * (order[k] / cols) / rows),
                         std::ceil(w / cols) + 1, std::ceil(h / rows) + 1);
        break;
    }
    default: return false;
    }
    // Shared end of the cases that only built a path.
    out = Reveal(from, to, path);
    return true;
}
