// Reading back what text drawing left on a bitmap, for the canvas and drawing-helper tests.
#pragma once

#include "platform/vcl/Bitmap.h"

#include <utility>

// The rows that hold a pixel darker than mid grey.
inline std::pair<int, int> InkRows(TBitmap& bmp)
{
    int first = -1, last = -1;
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x)
            if (GetGValue(bmp.Canvas()->Pixel(x, y)) < 128) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}
