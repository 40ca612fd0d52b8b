#include "engine/PagePrinter.h"

#include "engine/backends/DocumentBackend.h"
#include "platform/xml/DomDocument.h"
#include "platform/xml/XmlEscape.h"

#include <QPagedPaintDevice>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Half a point of slack: page sizes and paper sizes are rounded differently.
constexpr double kSlackPoints = 0.5;
// Page pictures go to the printer at its resolution. A printer that names none reports a
// coarse screen-like one (72 or 96 dpi): paper still gets 300. Above 600 dpi a page's picture
// grows to hundreds of megabytes and no eye tells the difference.
constexpr double kLeastPrintDpi = 300;
constexpr double kMostPrintDpi = 600;

QSizeF AreaPixels(QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    return device ? QSizeF(device->width(), device->height()) : QSizeF();
}

double DpiX(QPainter& painter) { return painter.device() ? painter.device()->logicalDpiX() : 72.0; }
double DpiY(QPainter& painter) { return painter.device() ? painter.device()->logicalDpiY() : 72.0; }

}  // namespace

void DrawTextLayer(QPainter& painter, QPointF origin, double sx, double sy, const std::vector<TextLine>& lines)
{
    QFont font(QStringLiteral("Sans"));
    for (const TextLine& line : lines) {
        const QString text = QString::fromStdString(line.text);
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(line.size * sy))));
        const double natural = QFontMetricsF(font, painter.device()).horizontalAdvance(text);
        if (natural <= 0) continue;
        painter.save();
        painter.setPen(QColor(0, 0, 0, 0));
        painter.setFont(font);
        // Stretched to the line's width on the page.
        painter.translate(origin.x() + line.x * sx, origin.y() + line.baseline * sy);
        painter.scale(line.width * sx / natural, 1);
        painter.drawText(QPointF(0, 0), text);
        painter.restore();
    }
}

PrintSettings ParsePrintSettings(const std::string& xml)
{
    PrintSettings settings;
    vpxml::DomDocument doc;
    if (doc.loadXML(vpxml::EscapeBareAmpersands(xml))) {
        bool ok = false;
        const int mode = QString::fromStdString(doc.selectSingleNode("//Mode").text()).trimmed().toInt(&ok);
        if (ok) settings.mode = mode;
    }
    settings.watermarks = ParseWatermarks(xml);
    return settings;
}

PrintResult TestPrintFit(QPainter& painter, const QSizeF* pageSize, int mode)
{
    if (!painter.isActive()) return PrintResult::Failed;
    if (mode != 2) return PrintResult::Printed;
    if (!pageSize) {
        // Printers have a paint rectangle inside the paper: what lies outside cannot print.
        auto* paged = dynamic_cast<QPagedPaintDevice*>(painter.device());
        if (!paged) return PrintResult::Printed;
        const QPageLayout layout = paged->pageLayout();
        const QRectF full = layout.fullRect(QPageLayout::Point);
        const QRectF paint = layout.paintRect(QPageLayout::Point);
        return paint.width() + kSlackPoints < full.width() || paint.height() + kSlackPoints < full.height()
                   ? PrintResult::OutOfArea
                   : PrintResult::Printed;
    }
    const QSizeF area = AreaPixels(painter);
    const double slackX = kSlackPoints * DpiX(painter) / 72, slackY = kSlackPoints * DpiY(painter) / 72;
    const double w = pageSize->width() * DpiX(painter) / 72, h = pageSize->height() * DpiY(painter) / 72;
    return w > area.width() + slackX || h > area.height() + slackY ? PrintResult::OutOfArea : PrintResult::Printed;
}

PrintResult PrintDocumentPage(QPainter& painter, DocumentBackend& document, int page, const PrintSettings& settings)
{
    if (!painter.isActive() || page < 0 || page >= document.PageCount()) return PrintResult::Failed;
    const PageSize size = document.PageSizeAt(page);
    if (size.width <= 0 || size.height <= 0) return PrintResult::Failed;
    const QSizeF points(size.width, size.height);
    if (settings.mode == 2 && TestPrintFit(painter, &points, 2) == PrintResult::OutOfArea) return PrintResult::OutOfArea;

    const QSizeF area = AreaPixels(painter);
    double sx = DpiX(painter) / 72, sy = DpiY(painter) / 72;
    QRectF target;
    if (settings.mode == 2) {
        target = QRectF(0, 0, size.width * sx, size.height * sy);
    } else {
        const double fit = std::min(area.width() / (size.width * sx), area.height() / (size.height * sy));
        sx *= fit;
        sy *= fit;
        const QSizeF scaled(size.width * sx, size.height * sy);
        target = QRectF((area.width() - scaled.width()) / 2, (area.height() - scaled.height()) / 2, scaled.width(),
                        scaled.height());
    }
    // sx and sy are device pixels per point of the page: the picture is drawn at the chosen
    // resolution and the painter scales it onto the sheet.
    const double deviceDpi = std::max(DpiX(painter), DpiY(painter));
    const double pictureDpi = std::clamp(deviceDpi, kLeastPrintDpi, kMostPrintDpi);
    const QImage picture = document.RenderPage(page, std::max(sx, sy) * pictureDpi / deviceDpi);
    if (picture.isNull()) return PrintResult::Failed;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
    DrawTextLayer(painter, target.topLeft(), sx, sy, document.PageText(page));
    for (const Watermark& mark : settings.watermarks) DrawWatermark(painter, target, std::min(sx, sy), mark);
    painter.restore();
    return PrintResult::Printed;
}

}  // namespace engine
