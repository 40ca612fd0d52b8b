/*
 * Works on plain pixels without keeping any state: one function smears and dims a caller's
 * four-byte pixels in place, the other builds a small striped tile.
 */
#include "Externals/Subprojects/YOXComponents/controls/YOXFaderPictures.h"

#include <algorithm>

void BlurDarken(std::vector<uint8_t>& pixels, int width, int height)
{
    const long long n = static_cast<long long>(width) * height;
    if (n <= 0 || static_cast<long long>(pixels.size()) < n * 4) return;
    const auto at = [&](long long pixel, int channel) -> uint8_t& {
        return pixels[static_cast<size_t>(std::clamp(pixel, 0LL, n - 1) * 4 + channel)];
    };
    for (long long p = 0; p + 2 < n; ++p)
        for (int c = 0; c < 4; ++c) {
            // Dividing seven samples by 8 also dims: a uniform 200 gives 1400 >> 3 = 175 at the
            // first pixel, and even seven times 255 gives 223, which fits the byte.
            int sum = 0;
            for (int k = -3; k <= 3; ++k) sum += at(p + k, c);
            at(p, c) = static_cast<uint8_t>(sum >> 3);
        }
    for (long long y = 3; y + 3 < height; ++y)
        for (long long x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int k = -3; k <= 3; ++k) sum += at((y + k) * width + x, c);
                at(y * width + x, c) = static_cast<uint8_t>(sum >> 3);
            }
    for (uint8_t& b : pixels) b = static_cast<uint8_t>(b * 0.7);
}

QImage FaderBackground()
{
    QImage image(40, 40, QImage::Format_Indexed8);
    QList<QRgb> palette(256, qRgb(0, 0, 0));
    palette[0] = qRgb(102, 102, 102);
    palette[1] = qRgb(117, 117, 117);
    image.setColorTable(palette);
    // Each side holds two whole periods of 20, so the stripes meet at the tile's edges.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) image.setPixel(x, y, (x + y) % 20 < 9 ? 0 : 1);
    return image;
}
