#include "engine/Watermark.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// '&' that starts no entity becomes "&amp;", so a font name like "A&B" still reads.
QString EscapeStrayAmpersands(const QString& xml)
{
    static const QRegularExpression stray(QStringLiteral("&(?!(amp|lt|gt|quot|apos|#[0-9]+|#x[0-9A-Fa-f]+);)"));
    QString fixed = xml;
    fixed.replace(stray, QStringLiteral("&amp;"));
    return fixed;
}

bool Flag(const QXmlStreamAttributes& a, const char* name) { return a.value(QLatin1String(name)) == QLatin1String("1"); }

}  // namespace

std::vector<Watermark> ParseWatermarks(const std::string& xml)
{
    std::vector<Watermark> marks;
    QXmlStreamReader reader(EscapeStrayAmpersands(QString::fromStdString(xml)));
    Watermark current;
    bool inMark = false;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto a = reader.attributes();
            if (reader.name() == QLatin1String("Watermark")) {
                current = Watermark{};
                inMark = true;
                const int mode = a.value(QLatin1String("mode")).toInt();
                switch (mode) {
                case 0: current.direction = Watermark::Horizontal; break;
                case 1: current.direction = Watermark::UpperLeftToLowerRight; break;
                case 6: current.direction = Watermark::Vertical; break;
                default: current.direction = Watermark::LowerLeftToUpperRight; break;
                }
                current.text = a.value(QLatin1String("text")).toString();
            } else if (inMark && reader.name() == QLatin1String("Attributes")) {
                // Colours are 0x00BBGGRR in decimal.
                const uint bgr = a.value(QLatin1String("brush-color1")).toUInt();
                bool alphaOk = false;
                const int alpha = a.value(QLatin1String("brush-alpha1")).toInt(&alphaOk);
                current.colour = QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF,
                                        alphaOk ? std::clamp(alpha, 0, 255) : 255);
                const QString font = a.value(QLatin1String("font-name")).toString();
                if (!font.isEmpty()) current.fontName = font;
                bool sizeOk = false;
                const double size = a.value(QLatin1String("font-size")).toDouble(&sizeOk);
                current.fontSize = sizeOk ? std::clamp(size, 8.0, 500.0) : 8.0;
                current.bold = Flag(a, "font-bold");
                current.italic = Flag(a, "font-italic");
                current.underline = Flag(a, "font-underline");
                current.strikeout = Flag(a, "font-strikeout");
            }
        } else if (token == QXmlStreamReader::EndElement && reader.name() == QLatin1String("Watermark")) {
            if (inMark && !current.text.isEmpty()) marks.push_back(current);
            inMark = false;
        }
    }
    return marks;
}

void DrawWatermark(QPainter& painter, const QRectF& page, double pixelsPerPoint, const Watermark& mark)
{
    if (mark.text.isEmpty() || page.isEmpty()) return;
    QFont font(mark.fontName);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(mark.fontSize * pixelsPerPoint))));
    font.setBold(mark.bold);
    font.setItalic(mark.italic);
    font.setUnderline(mark.underline);
    font.setStrikeOut(mark.strikeout);

    double angle = 0;
    switch (mark.direction) {
    case Watermark::Horizontal: angle = 0; break;
    case Watermark::Vertical: angle = 90; break;
    case Watermark::UpperLeftToLowerRight: angle = std::atan2(page.height(), page.width()) * 180 / M_PI; break;
    case Watermark::LowerLeftToUpperRight: angle = -std::atan2(page.height(), page.width()) * 180 / M_PI; break;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setClipRect(page, Qt::IntersectClip);
    painter.translate(page.center());
    painter.rotate(angle);
    painter.setFont(font);
    painter.setPen(mark.colour);
    const QFontMetricsF metrics(font, painter.device());
    const QRectF box(-metrics.horizontalAdvance(mark.text) / 2, -metrics.height() / 2,
                     metrics.horizontalAdvance(mark.text), metrics.height());
    painter.drawText(box, Qt::AlignCenter, mark.text);
    painter.restore();
}

}  // namespace engine
