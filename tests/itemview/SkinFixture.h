// Skin data built in memory: one "juvskindata" section over a generated picture, and pixel
// helpers for the drawing tests.
#pragma once

#include "Externals/Subprojects/YOXComponents/JuvSkinData.h"
#include "platform/skin/SkinData.h"
#include "platform/vcl/Bitmap.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <string>
#include <utility>
#include <vector>

struct SkinRect {
    std::string Name;  // added in this order: keep them sorted by name
    TRect Rect;
    TRect Client;      // relative to Rect
};

struct MemorySkin {
    // fill paints the picture; the section is named "juvtest".
    MemorySkin(int width, int height, const std::function<void(QPainter&)>& fill, const std::vector<SkinRect>& rects)
    {
        auto* picture = new TBitmap(width, height, pf32bit);
        {
            QPainter p(&picture->Image());
            fill(p);
        }
        auto* section = new JuvSkinData("juvtest");
        section->PictureIndex = Skin.AddPicture("test.png", picture);
        for (const SkinRect& r : rects)
            section->AddRect(r.Name, r.Rect, r.Client);
        Skin.AddCtrl(section);
    }
    TspSkinData Skin{nullptr};
};

inline QRgb Pixel(TBitmap& bitmap, int x, int y)
{
    return bitmap.Image().pixel(x, y) | 0xFF000000u;
}

// A 30 x 30 picture of nine 10 x 10 blocks, each its own colour: the corners red, green, blue
// and yellow, the edges grey shades, the middle white-ish.
inline std::vector<QRgb> NineColours()
{
    return {qRgb(255, 0, 0), qRgb(100, 100, 100), qRgb(0, 255, 0), qRgb(110, 110, 110), qRgb(240, 240, 200),
            qRgb(120, 120, 120), qRgb(0, 0, 255), qRgb(130, 130, 130), qRgb(255, 255, 0)};
}

inline void PaintNine(QPainter& p)
{
    const std::vector<QRgb> colours = NineColours();
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            p.fillRect(col * 10, row * 10, 10, 10, QColor(colours[row * 3 + col]));
}
