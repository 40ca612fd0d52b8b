// A font of the drawing layer: family, size in pixels and style bits.
#pragma once

#include "platform/gdiplus/GdiplusTypes.h"

#include <QFont>

#include <string>

namespace Gdiplus {

class Font {
public:
    Font(const std::string& family, float emSize, int style = FontStyleRegular, Unit unit = UnitPixel);
    const QFont& ToQt() const { return font_; }
    int Style() const { return style_; }
    float Size() const { return size_; }

private:
    QFont font_;
    int style_;
    float size_;
};

}  // namespace Gdiplus
