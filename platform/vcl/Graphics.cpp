/*
 * Draws shapes, text and images through QPainter, and keeps fonts that report their changes. A
 * drawing call normally opens a PaintScope, which yields the lent painter with its state saved, a
 * fresh painter on the device, or nothing, and then nothing is painted. When the scope ends, its
 * clip, pen and brush changes are gone. Text sizes come from the canvas's own measurer, then the
 * shared default, then Qt's font metrics, or an estimate when no GUI application runs.
 */
#include "platform/vcl/Graphics.h"

#include "platform/vcl/Bitmap.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygon>
#include <QString>

#include <cmath>
#include <mutex>
#include <optional>

// --- Charsets ---------------------------------------------------------------------------

const char* CharsetEncoding(BYTE charset)
{
    // Charsets without a case of their own, such as SYMBOL_CHARSET, fall through to CP1252, so the
    // result is never null.
    switch (charset) {
    case SHIFTJIS_CHARSET: return "CP932";
    case HANGEUL_CHARSET: return "CP949";
    case GB2312_CHARSET: return "CP936";
    case CHINESEBIG5_CHARSET: return "CP950";
    case GREEK_CHARSET: return "CP1253";
    case TURKISH_CHARSET: return "CP1254";
    case HEBREW_CHARSET: return "CP1255";
    case ARABIC_CHARSET: return "CP1256";
    case BALTIC_CHARSET: return "CP1257";
    case RUSSIAN_CHARSET: return "CP1251";
    case THAI_CHARSET: return "CP874";
    case EASTEUROPE_CHARSET: return "CP1250";
    case 163: return "CP1258";  // Vietnamese
    default: return "CP1252";
    }
}

// --- Font -------------------------------------------------------------------------------

struct TFont::Data {
    std::string name = "Arial";
    int height = -11;  // 8 points at 96 pixels per inch
    TFontStyles style;
    TColor color = clWindowText;
    BYTE charset = DEFAULT_CHARSET;
};

TFont::TFont() : d(std::make_unique<Data>()) {}
// Copies the values but not OnChange, which starts empty, so changing the copy does not call the
// original's handler.
TFont::TFont(const TFont& other) : d(std::make_unique<Data>(*other.d)) {}
TFont& TFont::operator=(const TFont& other)
{
    // Goes through Assign so that this font keeps its own OnChange handler and the handler hears
    // of the new values.
    Assign(other);
    return *this;
}
TFont::~TFont() = default;

void TFont::Assign(const TFont& other)
{
    // Self-assignment is silent. Any other assignment notifies once, even if the values are equal,
    // unlike the setters, which skip equal values.
    if (this == &other)
        return;
    *d = *other.d;
    Changed();
}

void TFont::Changed()
{
    if (OnChange)
        OnChange(this);
}

const std::string& TFont::Name() const { return d->name; }
void TFont::SetName(const std::string& name)
{
    // An empty name is ignored, so the font keeps the name it had.
    if (name.empty() || name == d->name)
        return;
    d->name = name;
    Changed();
}

int TFont::Size() const
{
    // Size = -Height * 72 / PixelsPerInch, rounded.
    return static_cast<int>(std::lround(-d->height * 72.0 / PixelsPerInch));
}
void TFont::SetSize(int points)
{
    // Points become a negative pixel height: 8 points give 8 * 96 / 72 = 10.67, stored as -11, and
    // Size() turns -11 back into 8.25, rounded to 8. SetHeight does the comparison and the
    // notification.
    SetHeight(-static_cast<int>(std::lround(points * static_cast<double>(PixelsPerInch) / 72.0)));
}
int TFont::Height() const { return d->height; }
void TFont::SetHeight(int pixels)
{
    if (pixels == d->height)
        return;
    d->height = pixels;
    Changed();
}

TFontStyles TFont::Style() const { return d->style; }
void TFont::SetStyle(TFontStyles style)
{
    if (style == d->style)
        return;
    d->style = style;
    Changed();
}

TColor TFont::Color() const { return d->color; }
void TFont::SetColor(TColor color)
{
    if (color == d->color)
        return;
    d->color = color;
    Changed();
}

BYTE TFont::Charset() const { return d->charset; }
void TFont::SetCharset(BYTE charset)
{
    if (charset == d->charset)
        return;
    d->charset = charset;
    Changed();
}

QFont TFont::ToQFont() const
{
    // Colour and charset have no place in the QFont; UseFont passes the colour on as the painter's
    // pen. The sign of the height is dropped, so -11 and 11 give the same pixel size.
    QFont f(QString::fromStdString(d->name));
    // Height 0 means "the default size".
    f.setPixelSize(d->height == 0 ? 11 : std::abs(d->height));
    f.setBold(d->style.Contains(fsBold));
    f.setItalic(d->style.Contains(fsItalic));
    f.setUnderline(d->style.Contains(fsUnderline));
    f.setStrikeOut(d->style.Contains(fsStrikeOut));
    return f;
}

// --- Canvas -----------------------------------------------------------------------------

namespace {

// Guards g_defaultMeasurer, which is shared by all canvases; hold it only to copy, test or replace
// the function, not while calling it.
std::mutex g_measurerLock;
TTextMeasurer g_defaultMeasurer;

bool HaveGuiApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

TSize QtMeasure(const TFont& font, const std::string& text)
{
    // Must follow the same height rule as TFont::ToQFont, including 11 for height 0, so that
    // estimates match the font asked for.
    const int pixel = font.Height() == 0 ? 11 : std::abs(font.Height());
    if (!HaveGuiApplication()) {
        // Fonts need the GUI application; without one (a tool, a unit test) estimate a fixed
        // advance so that layout code still gets sensible numbers.
        const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        // The advance is half the pixel height, rounded up, for each UTF-16 unit. At 11 pixels
        // "abc" measures 3 * 6 = 18 wide and 11 + 2 = 13 high.
        return {static_cast<int>(s.size()) * ((pixel + 1) / 2), pixel + pixel / 5};
    }
    const QFontMetrics fm(font.ToQFont());
    return {fm.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))), fm.height()};
}

QString ToQString(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Built from width and height because QRect's own right and bottom are inclusive, while TRect
// excludes those edges.
QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

Qt::PenStyle ToQtPenStyle(TPenStyle style)
{
    switch (style) {
    case psDash: return Qt::DashLine;
    case psDot: return Qt::DotLine;
    case psDashDot: return Qt::DashDotLine;
    case psDashDotDot: return Qt::DashDotDotLine;
    case psClear: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

Qt::BrushStyle ToQtBrushStyle(TBrushStyle style)
{
    switch (style) {
    case bsClear: return Qt::NoBrush;
    case bsHorizontal: return Qt::HorPattern;
    case bsVertical: return Qt::VerPattern;
    case bsFDiagonal: return Qt::FDiagPattern;
    case bsBDiagonal: return Qt::BDiagPattern;
    case bsCross: return Qt::CrossPattern;
    case bsDiagCross: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
    }
}

}  // namespace

struct TCanvas::Data {
    TFont font;
    TPen pen;
    TBrush brush;
    // Neither the device nor the lent painter is owned, so both must stay alive while the canvas
    // may draw on them.
    QPaintDevice* device = nullptr;
    QPainter* lent = nullptr;
    bool hasClip = false;
    TRect clip;
    TPoint penPos;
    TTextMeasurer measurer;
};

// A painter for one drawing call: the lent one (state saved and restored) or a new one on the
// device. Inactive when the canvas has no target.
class TCanvas::PaintScope {
public:
    explicit PaintScope(const TCanvas& canvas) : m_canvas(canvas)
    {
        auto& d = *canvas.d;
        // The lent painter wins over the device, so that a paint pass keeps using the painter
        // already active on its target.
        if (d.lent) {
            m_painter = d.lent;
            m_painter->save();
        } else if (d.device && d.device->width() > 0 && d.device->height() > 0) {
            // The painter may fail to start, for instance when another one is already active on
            // the device. The scope then counts as having no target.
            m_own.emplace(d.device);
            m_painter = &*m_own;
            if (!m_painter->isActive())
                m_painter = nullptr;
        }
        if (m_painter) {
            // Both hints are off so that shapes and images land on whole pixels without blended
            // edges.
            m_painter->setRenderHint(QPainter::Antialiasing, false);
            m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
            // Intersecting keeps the clip the lent painter already had; the canvas's rectangle can
            // narrow it but not widen it.
            if (d.hasClip)
                m_painter->setClipRect(ToQRect(d.clip), Qt::IntersectClip);
        }
    }
    ~PaintScope()
    {
        // Pairs with the save() in the constructor; a painter of the scope's own simply ends with
        // m_own. The lent pointer is read again here, so BeginPaint and EndPaint must not be
        // called while a scope is alive.
        if (m_painter && m_canvas.d->lent)
            m_painter->restore();
    }
    QPainter* operator->() const { return m_painter; }
    explicit operator bool() const { return m_painter != nullptr; }
    QPainter* get() const { return m_painter; }

    void UsePen()
    {
        // UsePen, UseBrush and UseFont use the painter without a check, so callers test the scope
        // first.
        const TPen& p = m_canvas.d->pen;
        if (p.Style == psClear) {
            m_painter->setPen(Qt::NoPen);
            return;
        }
        QPen pen(ToQColor(p.Color));
        // Widths of zero or less draw as one pixel.
        pen.setWidth(std::max(1, p.Width));
        pen.setStyle(ToQtPenStyle(p.Style));
        // Thin aliased lines cover both of their end points.
        pen.setCapStyle(p.Width <= 1 ? Qt::SquareCap : Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        m_painter->setPen(pen);
    }
    void UseBrush()
    {
        const TBrush& b = m_canvas.d->brush;
        m_painter->setBrush(b.Style == bsClear ? QBrush(Qt::NoBrush) : QBrush(ToQColor(b.Color), ToQtBrushStyle(b.Style)));
    }
    void UseFont()
    {
        m_painter->setFont(m_canvas.d->font.ToQFont());
        // QPainter draws text in the pen's colour, so this replaces whatever UsePen had set.
        m_painter->setPen(ToQColor(m_canvas.d->font.Color()));
    }

private:
    const TCanvas& m_canvas;
    QPainter* m_painter = nullptr;
    std::optional<QPainter> m_own;
};

TCanvas::TCanvas() : d(std::make_unique<Data>()) {}
TCanvas::TCanvas(QPaintDevice* device) : TCanvas() { d->device = device; }
TCanvas::~TCanvas() = default;

TFont* TCanvas::Font() { return &d->font; }
const TFont* TCanvas::Font() const { return &d->font; }
TPen* TCanvas::Pen() { return &d->pen; }
TBrush* TCanvas::Brush() { return &d->brush; }

void TCanvas::SetDevice(QPaintDevice* device) { d->device = device; }
QPaintDevice* TCanvas::Device() const { return d->device; }
void TCanvas::BeginPaint(QPainter* painter) { d->lent = painter; }
void TCanvas::EndPaint() { d->lent = nullptr; }

TRect TCanvas::ClipRect() const
{
    // Returned as it was set, without intersecting it with the lent painter's clip or the device's
    // bounds.
    if (d->hasClip)
        return d->clip;
    if (d->lent && d->lent->hasClipping()) {
        // Rounds outwards to whole pixels, so the result does not cut off a partly covered edge.
        const QRect r = d->lent->clipBoundingRect().toAlignedRect();
        return Bounds(r.x(), r.y(), r.width(), r.height());
    }
    QPaintDevice* device = d->device ? d->device : (d->lent ? d->lent->device() : nullptr);
    if (!device)
        return {};
    return Bounds(0, 0, device->width(), device->height());
}

void TCanvas::SetClipRect(const TRect& rect)
{
    d->hasClip = true;
    d->clip = rect;
}

void TCanvas::ResetClipRect() { d->hasClip = false; }

void TCanvas::SetTextMeasurer(TTextMeasurer measurer) { d->measurer = std::move(measurer); }

void TCanvas::SetDefaultTextMeasurer(TTextMeasurer measurer)
{
    std::lock_guard lock(g_measurerLock);
    g_defaultMeasurer = std::move(measurer);
}

TSize TCanvas::TextExtent(const std::string& text) const
{
    if (d->measurer)
        return d->measurer(d->font, text);
    // The shared measurer is copied under the lock and called after it is released. A measurer can
    // therefore replace the default itself without deadlock, and a slow one does not hold up other
    // threads.
    TTextMeasurer fallback;
    {
        std::lock_guard lock(g_measurerLock);
        fallback = g_defaultMeasurer;
    }
    if (fallback)
        return fallback(d->font, text);
    return QtMeasure(d->font, text);
}

int TCanvas::TextWidth(const std::string& text) const { return TextExtent(text).cx; }
int TCanvas::TextHeight(const std::string& text) const { return TextExtent(text).cy; }

void TCanvas::FillRect(const TRect& rect)
{
    PaintScope p(*this);
    if (!p || rect.IsEmpty() || d->brush.Style == bsClear)
        return;
    p->fillRect(ToQRect(rect), QBrush(ToQColor(d->brush.Color), ToQtBrushStyle(d->brush.Style)));
}

void TCanvas::FrameRect(const TRect& rect)
{
    PaintScope p(*this);
    if (!p || rect.IsEmpty())
        return;
    // The frame takes the brush's colour, not the pen's, and ignores the brush style. For (0, 0,
    // 10, 5) it fills rows 0 and 4 and columns 0 and 9.
    const QColor c = ToQColor(d->brush.Color);
    p->fillRect(QRect(rect.Left, rect.Top, rect.Width(), 1), c);
    p->fillRect(QRect(rect.Left, rect.Bottom - 1, rect.Width(), 1), c);
    p->fillRect(QRect(rect.Left, rect.Top, 1, rect.Height()), c);
    p->fillRect(QRect(rect.Right - 1, rect.Top, 1, rect.Height()), c);
}

void TCanvas::Rectangle(const TRect& rect)
{
    PaintScope p(*this);
    if (!p || rect.IsEmpty())
        return;
    if (d->brush.Style != bsClear)
        p->fillRect(ToQRect(rect), QBrush(ToQColor(d->brush.Color), ToQtBrushStyle(d->brush.Style)));
    if (d->pen.Style != psClear) {
        p.UsePen();
        // The inside is already filled, so the outline is drawn without a brush. QPainter's
        // drawRect covers one pixel more than the given size: for a width of 10 it gets 9 and
        // touches columns 0 to 9.
        p->setBrush(Qt::NoBrush);
        // A one-pixel outline on the rectangle's own pixels.
        p->drawRect(QRect(rect.Left, rect.Top, rect.Width() - 1, rect.Height() - 1));
    }
}

void TCanvas::Ellipse(const TRect& rect)
{
    PaintScope p(*this);
    if (!p || rect.IsEmpty())
        return;
    p.UsePen();
    p.UseBrush();
    // One less in each direction, as in Rectangle, so that the outline stays inside the excluded
    // right and bottom edges.
    p->drawEllipse(QRect(rect.Left, rect.Top, rect.Width() - 1, rect.Height() - 1));
}

void TCanvas::MoveTo(int x, int y) { d->penPos = {x, y}; }

void TCanvas::LineTo(int x, int y)
{
    {
        PaintScope p(*this);
        if (p && d->pen.Style != psClear) {
            p.UsePen();
            // The end point itself is not drawn, as with the window system's lines.
            const int dx = x - d->penPos.X, dy = y - d->penPos.Y;
            // The longer axis gives the number of pixel steps, and the line is shortened by one of
            // them. From (0, 0) to (10, 4) there are 10 steps, k is 0.9 and the line ends at (9,
            // 4). A single step leaves just the start point, and zero steps draw nothing.
            const int steps = std::max(std::abs(dx), std::abs(dy));
            if (steps == 1)
                p->drawPoint(d->penPos.X, d->penPos.Y);
            else if (steps > 1) {
                const double k = (steps - 1.0) / steps;
                p->drawLine(QPoint(d->penPos.X, d->penPos.Y),
                            QPoint(d->penPos.X + static_cast<int>(std::lround(dx * k)), d->penPos.Y + static_cast<int>(std::lround(dy * k))));
            }
        }
    }
    // The position moves even when there is no target or the pen is clear, so a chain of LineTo
    // calls stays in step.
    d->penPos = {x, y};
}

TPoint TCanvas::PenPos() const { return d->penPos; }

void TCanvas::Polyline(const std::vector<TPoint>& points)
{
    PaintScope p(*this);
    if (!p || points.size() < 2)
        return;
    // The points go to Qt as they are, without the shortening that LineTo applies to its end.
    p.UsePen();
    QPolygon poly;
    for (const TPoint& pt : points)
        poly << QPoint(pt.X, pt.Y);
    p->drawPolyline(poly);
}

void TCanvas::Polygon(const std::vector<TPoint>& points)
{
    PaintScope p(*this);
    if (!p || points.size() < 2)
        return;
    p.UsePen();
    p.UseBrush();
    QPolygon poly;
    for (const TPoint& pt : points)
        poly << QPoint(pt.X, pt.Y);
    // Qt joins the last point to the first; where the shape crosses itself, the default odd-even
    // rule decides what is filled.
    p->drawPolygon(poly);
}

TColor TCanvas::Pixel(int x, int y) const
{
    // Only an image can be read back. Other devices, a missing device and points outside the image
    // give clNone, and the clip rectangle plays no part.
    auto* image = dynamic_cast<QImage*>(d->device);
    if (!image || !image->valid(x, y))
        return clNone;
    return FromQColor(image->pixelColor(x, y));
}

void TCanvas::SetPixel(int x, int y, TColor color)
{
    // Writing straight into the image avoids starting a painter for each pixel, so bounds and clip
    // are checked by hand. With a lent painter the call goes through it instead, so that its clip
    // and transform apply.
    if (auto* image = dynamic_cast<QImage*>(d->device); image && !d->lent) {
        if (image->valid(x, y) && (!d->hasClip || d->clip.Contains({x, y})))
            image->setPixelColor(x, y, ToQColor(color));
        return;
    }
    PaintScope p(*this);
    if (p)
        p->fillRect(QRect(x, y, 1, 1), ToQColor(color));
}

void TCanvas::TextOut(int x, int y, const std::string& text)
{
    // One measurement serves both the background and the pen's advance, so an injected measurer
    // controls both.
    const TSize size = TextExtent(text);
    {
        PaintScope p(*this);
        if (p) {
            if (d->brush.Style != bsClear)
                p->fillRect(QRect(x, y, size.cx, size.cy), ToQColor(d->brush.Color));
            if (HaveGuiApplication()) {
                p.UseFont();
                // drawText places the baseline, while y is the top of the cell, hence the ascent:
                // with y = 20 and an ascent of 12 the baseline is at 32.
                const QFontMetrics fm(p->font());
                p->drawText(QPoint(x, y + fm.ascent()), ToQString(text));
            }
        }
    }
    // The pen moves even if nothing was drawn, so runs of text can be laid out without a target; y
    // stays at the top of the cell.
    d->penPos = {x + size.cx, y};
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const std::string& text)
{
    PaintScope p(*this);
    if (!p)
        return;
    // This clip lasts only for the current call, as the scope's end discards it.
    p->setClipRect(ToQRect(rect), Qt::IntersectClip);
    // The fill comes before the test for empty text, so drawing an empty string still clears the
    // cell.
    if (d->brush.Style != bsClear)
        p->fillRect(ToQRect(rect), ToQColor(d->brush.Color));
    if (text.empty() || !HaveGuiApplication())
        return;
    p.UseFont();
    const QFontMetrics fm(p->font());
    p->drawText(QPoint(x, y + fm.ascent()), ToQString(text));
}

int TCanvas::DrawText(const std::string& text, TRect& rect, UINT flags)
{
    int align = 0;
    // DT_CENTER wins if DT_RIGHT is set as well. Vertical placement counts only with
    // DT_SINGLELINE, and word wrapping only without it.
    if (flags & DT_CENTER)
        align |= Qt::AlignHCenter;
    else if (flags & DT_RIGHT)
        align |= Qt::AlignRight;
    else
        align |= Qt::AlignLeft;
    if (flags & DT_SINGLELINE) {
        align |= Qt::TextSingleLine;
        if (flags & DT_VCENTER)
            align |= Qt::AlignVCenter;
        else if (flags & DT_BOTTOM)
            align |= Qt::AlignBottom;
        else
            align |= Qt::AlignTop;
    } else {
        align |= Qt::AlignTop;
        if (flags & DT_WORDBREAK)
            align |= Qt::TextWordWrap;
    }
    QString s = ToQString(text);
    if (flags & DT_CALCRECT) {
        bool injected = static_cast<bool>(d->measurer);
        {
            std::lock_guard lock(g_measurerLock);
            injected = injected || static_cast<bool>(g_defaultMeasurer);
        }
        // An injected measurer must also decide here, or layout would mix its widths with Qt's.
        // This path takes the plain extent of the text and does not wrap it.
        if (injected || !HaveGuiApplication()) {
            const TSize size = TextExtent(text);
            rect.Right = rect.Left + size.cx;
            rect.Bottom = rect.Top + size.cy;
            return size.cy;
        }
        const QFontMetrics fm(d->font.ToQFont());
        // Wrapping uses the rectangle's current width, so the caller sets that first. Left and Top
        // stay put: at (10, 20) a text of 50 by 13 gives Right 60 and Bottom 33.
        const QRect r = fm.boundingRect(ToQRect(rect), align, s);
        rect.Right = rect.Left + r.width();
        rect.Bottom = rect.Top + r.height();
        return r.height();
    }
    PaintScope p(*this);
    if (!p || !HaveGuiApplication())
        return TextHeight(text);
    p.UseFont();
    if (!(flags & DT_NOCLIP))
        p->setClipRect(ToQRect(rect), Qt::IntersectClip);
    // Text that already fits the width is left unchanged.
    if (flags & DT_END_ELLIPSIS)
        s = QFontMetrics(p->font()).elidedText(s, Qt::ElideRight, rect.Width());
    QRect bounds;
    // Qt reports the area the laid-out text needs, so the returned height can exceed that of the
    // rectangle.
    p->drawText(ToQRect(rect), align, s, &bounds);
    return bounds.height();
}

void TCanvas::Draw(int x, int y, const TBitmap* bitmap)
{
    if (!bitmap || bitmap->Empty())
        return;
    DrawImage(x, y, bitmap->DrawableImage());
}

void TCanvas::StretchDraw(const TRect& rect, const TBitmap* bitmap)
{
    if (!bitmap || bitmap->Empty())
        return;
    const QImage image = bitmap->DrawableImage();
    StretchDrawImage(rect, image, Bounds(0, 0, image.width(), image.height()));
}

void TCanvas::DrawImage(int x, int y, const QImage& image)
{
    PaintScope p(*this);
    if (p && !image.isNull())
        p->drawImage(QPoint(x, y), image);
}

void TCanvas::StretchDrawImage(const TRect& dest, const QImage& image, const TRect& source, bool replace)
{
    PaintScope p(*this);
    if (!p || image.isNull() || dest.IsEmpty() || source.IsEmpty())
        return;
    // Source mode writes alpha as it is instead of blending; the mode is dropped again when the
    // scope ends.
    if (replace)
        p->setCompositionMode(QPainter::CompositionMode_Source);
    // Equal sizes need no scaling, so the source pixels are drawn directly, without an
    // intermediate image.
    if (dest.Width() == source.Width() && dest.Height() == source.Height()) {
        p->drawImage(QPoint(dest.Left, dest.Top), image, ToQRect(source));
        return;
    }
    // Nearest-neighbour scaling of exactly the source pixels.
    const QImage part = image.copy(ToQRect(source));
    // Fast transformation repeats or skips whole pixels and mixes no colours: going from 2 by 2 to
    // 4 by 4, each pixel becomes a 2 by 2 block.
    p->drawImage(QPoint(dest.Left, dest.Top), part.scaled(dest.Width(), dest.Height(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas* source, const TRect& sourceRect)
{
    if (!source)
        return;
    auto* image = dynamic_cast<QImage*>(source->d->device);
    if (!image)
        return;
    // When both canvases draw on the same image, the pixels are read from a copy, because with
    // overlapping rectangles the drawing could overwrite pixels still to be read.
    if (image == dynamic_cast<QImage*>(d->device)) {
        const QImage copy = image->copy();
        StretchDrawImage(dest, copy, sourceRect, true);
        return;
    }
    StretchDrawImage(dest, *image, sourceRect, true);
}

bool TCanvas::Paint(const std::function<void(QPainter& painter)>& draw)
{
    PaintScope p(*this);
    if (!p || !draw)
        return false;
    // Painter state that draw changes does not leak into later canvas calls. A device takes one
    // painter at a time, so without a lent painter draw should use its argument, not the canvas's
    // own calls.
    draw(*p.get());
    return true;
}
