/*
 * Translates family, size and style bits into a QFont once, at construction.
 */
#include "platform/gdiplus/GdiplusFont.h"

#include <algorithm>

namespace Gdiplus {

Font::Font(const std::string& family, float emSize, int style, Unit) : style_(style), size_(emSize)
{
    font_.setFamily(QString::fromStdString(family));
    // Qt needs a whole, positive pixel size: 12.5 becomes 13 and 0.3 becomes 1, while Size() keeps
    // the original.
    font_.setPixelSize(std::max(1, int(emSize + 0.5f)));
    font_.setBold(style & FontStyleBold);
    font_.setItalic(style & FontStyleItalic);
    font_.setUnderline(style & FontStyleUnderline);
    font_.setStrikeOut(style & FontStyleStrikeout);
}

}  // namespace Gdiplus
