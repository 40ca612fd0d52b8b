// The watermark the application asks for: a line of text drawn across a page in one of four
// directions, with its font and a translucent colour. Read from the watermark XML
// (<Watermark mode="M" text="..."><Attributes .../></Watermark>, bare or inside <Watermarks>).
#pragma once

#include <QColor>
#include <QString>

#include <string>
#include <vector>

class QPainter;
class QRectF;

namespace engine {

struct Watermark {
    enum Direction { Horizontal = 0, UpperLeftToLowerRight = 1, Vertical = 6, LowerLeftToUpperRight = 7 };
    Direction direction = LowerLeftToUpperRight;
    QString text;
    QColor colour = QColor(0, 0, 0, 102);
    QString fontName = QStringLiteral("Sans");
    double fontSize = 72;  // points, 8 to 500
    bool bold = false, italic = false, underline = false, strikeout = false;
};

// Every watermark of the text; malformed ones are left out. The font name may carry an
// unescaped '&', as the application writes it.
std::vector<Watermark> ParseWatermarks(const std::string& xml);

// Draws the watermark over `page` (device pixels), `pixelsPerPoint` giving the font scale.
void DrawWatermark(QPainter& painter, const QRectF& page, double pixelsPerPoint, const Watermark& mark);

}  // namespace engine
