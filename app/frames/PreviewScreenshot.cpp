#include "app/frames/PreviewScreenshot.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

namespace {

QFont Bold(QFont font)
{
    font.setBold(true);
    return font;
}

}  // namespace

CPreviewScreenshot::CPreviewScreenshot(QWidget* parent) : QWidget(parent)
{
    // The picture covers the whole control: nothing underneath needs drawing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CPreviewScreenshot::~CPreviewScreenshot() = default;

void CPreviewScreenshot::SetSourcePanel(QWidget* panel)
{
    picture_ = QImage();
    source_ = panel;
    if (!panel) return;
    picture_ = QImage(panel->size(), QImage::Format_RGB32);
    setGeometry(panel->geometry());
}

void CPreviewScreenshot::SetShadePicture(const QImage& picture) { shade_ = picture; }

void CPreviewScreenshot::SetText(const std::string& text)
{
    if (text == text_) return;
    text_ = text;
    lines_.clear();
    textBlock_ = QRect();
    const QStringList parts = QString::fromStdString(text).split(QRegularExpression("\r\n|\r|\n"));
    const QFontMetrics plain(font());
    const QFontMetrics bold(Bold(font()));
    int widest = 0, bottom = 0;
    for (const QString& part : parts) {
        _tagString line;
        const int open = part.indexOf("<b>");
        const int close = part.indexOf("</b>");
        line.bold = open >= 0 && close >= 0;
        line.text = (line.bold ? part.mid(open + 3, close - open - 3) : part).toStdString();
        // Measured as it stands, mark-up included.
        const QFontMetrics& metrics = line.bold ? bold : plain;
        const int w = metrics.horizontalAdvance(part);
        const int h = metrics.height();
        line.rect = QRect(0, bottom, w, h);
        bottom += h;
        widest = std::max(widest, w);
        lines_.push_back(line);
    }
    for (_tagString& line : lines_) line.rect.setWidth(widest);
    textBlock_ = QRect(0, 0, widest, bottom);
}

void CPreviewScreenshot::Capture()
{
    if (!source_) return;
    setGeometry(source_->geometry());
    if (picture_.size() != source_->size()) picture_ = QImage(source_->size(), QImage::Format_RGB32);
    if (picture_.isNull()) return;
    picture_.fill(Qt::black);
    // The panel draws itself and its children, whatever covers it on the screen.
    source_->render(&picture_, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    QPainter painter(&picture_);
    if (!shade_.isNull()) painter.drawImage(picture_.rect(), shade_);
    if (text_.empty()) return;
    const int dy = (picture_.height() - textBlock_.height()) / 2;
    painter.setPen(palette().color(QPalette::WindowText));
    for (const _tagString& line : lines_) {
        painter.setFont(line.bold ? Bold(font()) : font());
        // Centred across the whole picture, which centres it in the block as well: the block's
        // width is the widest line's rounded advance, which may fall short of the line's drawn
        // width by a fraction and cut its end. Only a line wider than the picture is cut.
        const QRect box(0, dy + line.rect.top(), picture_.width(), line.rect.height());
        const QString shown = painter.fontMetrics().elidedText(QString::fromStdString(line.text), Qt::ElideRight,
                                                               std::max(box.width(), 1));
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, shown);
    }
}

void CPreviewScreenshot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

void CPreviewScreenshot::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    update();
}

void CPreviewScreenshot::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (OnMouseUp) OnMouseUp(event->button());
}
