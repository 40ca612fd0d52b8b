#include "engine/Watermark.h"

#include "platform/xml/DomDocument.h"
#include "platform/xml/DomNodeList.h"
#include "platform/xml/XmlEscape.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <type_traits>

namespace engine {
namespace {

bool Flag(const vpxml::DomNode& element, const char* name) { return element.getAttribute(name) == "1"; }

// A number of the attribute, or nothing when it is missing or no number.
template <typename T>
std::optional<T> Number(const vpxml::DomNode& element, const char* name)
{
    const std::string text = element.getAttribute(name);
    T value{};
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    // "nan" and "inf" read as numbers, yet no size or colour is made of them.
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value)) return std::nullopt;
    return value;
}

void ReadAttributes(const vpxml::DomNode& a, Watermark* mark)
{
    // Colours are 0x00BBGGRR in decimal.
    const uint32_t bgr = Number<uint32_t>(a, "brush-color1").value_or(0);
    const int alpha = Number<int>(a, "brush-alpha1").value_or(255);
    mark->colour = QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF, std::clamp(alpha, 0, 255));
    const std::string font = a.getAttribute("font-name");
    if (!font.empty()) mark->fontName = QString::fromStdString(font);
    mark->fontSize = std::clamp(Number<double>(a, "font-size").value_or(8.0), 8.0, 500.0);
    mark->bold = Flag(a, "font-bold");
    mark->italic = Flag(a, "font-italic");
    mark->underline = Flag(a, "font-underline");
    mark->strikeout = Flag(a, "font-strikeout");
}

}  // namespace

std::vector<Watermark> ParseWatermarks(const std::string& xml)
{
    std::vector<Watermark> marks;
    // One <Watermarks> element, or <Watermark> elements side by side: read inside a root of ours.
    std::string text = xml;
    if (text.rfind("<?xml", 0) == 0) text.erase(0, std::min(text.size(), text.find("?>") + 2));
    vpxml::DomDocument doc;
    if (!doc.loadXML("<marks>" + vpxml::EscapeBareAmpersands(text) + "</marks>")) return marks;
    for (const vpxml::DomNode& element : doc.selectNodes("//Watermark")) {
        Watermark mark;
        switch (Number<int>(element, "mode").value_or(0)) {
        case 0: mark.direction = Watermark::Horizontal; break;
        case 1: mark.direction = Watermark::UpperLeftToLowerRight; break;
        case 6: mark.direction = Watermark::Vertical; break;
        default: mark.direction = Watermark::LowerLeftToUpperRight; break;
        }
        mark.text = QString::fromStdString(element.getAttribute("text"));
        for (const vpxml::DomNode& attributes : element.selectNodes(".//Attributes")) ReadAttributes(attributes, &mark);
        if (!mark.text.isEmpty()) marks.push_back(mark);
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
