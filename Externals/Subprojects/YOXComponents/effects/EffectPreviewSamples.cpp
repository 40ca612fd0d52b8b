#include "Externals/Subprojects/YOXComponents/effects/EffectPreviewSamples.h"

#include <QPainter>

#include <algorithm>

namespace EffectPreviewSamples {

namespace {
constexpr long kDeinterlace = 210, kMedian = 211, kResample = 305;
}  // namespace

bool ShowsBeforeAndAfter(long id)
{
    return id == kDeinterlace || id == kMedian || id == kResample;
}

QImage Input(long id, const QImage& sample)
{
    QImage out = sample.convertToFormat(QImage::Format_ARGB32);
    if (id == kDeinterlace) {
        // The second field of a moving picture, caught a few pixels further on.
        const QImage shifted = out.copy();
        for (int y = 1; y < out.height(); y += 2) {
            auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
            const auto* from = reinterpret_cast<const QRgb*>(shifted.constScanLine(y));
            for (int x = 0; x < out.width(); ++x) row[x] = from[std::max(0, x - 4)];
        }
    } else if (id == kMedian) {
        // Salt and pepper, the same every time.
        unsigned seed = 12345;
        for (int y = 0; y < out.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x) {
                seed = seed * 1103515245u + 12345u;
                const unsigned r = (seed >> 16) % 100;
                if (r < 6) row[x] = r % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
            }
        }
    }
    return out;
}

QImage BeforeAndAfter(const QImage& before, const QImage& after)
{
    // The middle half of each, side by side: the same part of the picture before and after.
    QImage out = after.convertToFormat(QImage::Format_ARGB32);
    const int w = out.width(), half = w / 2;
    const QRect middle(w / 4, 0, half, out.height());
    QPainter p(&out);
    p.drawImage(QPoint(0, 0), before, middle);
    p.drawImage(QPoint(half, 0), after, middle);
    p.setPen(QColor(255, 255, 255, 220));
    p.drawLine(half, 0, half, out.height() - 1);
    return out;
}

}  // namespace EffectPreviewSamples
