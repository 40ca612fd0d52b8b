/*
 * Holds one panel item's settings and draws it from data derived from them. Setters store a value,
 * rebuild what depends on it (the bitmaps or the scaled rectangles) and then notify the collection
 * through CanChanged, which stays silent while updating_ is set. Paint reads only the derived
 * bitmaps and rectangles, so a change to their sources must go through those rebuild steps. It
 * draws the background first, then the icon, then the caption.
 */
#include "Externals/Subprojects/YOXComponents/QELGraphicControl.h"

#include "Externals/Subprojects/YOXComponents/QELCaptionMarkup.h"
#include "Externals/Subprojects/YOXComponents/QELGraphicControls.h"
#include "platform/skin/PngImageList.h"
#include "platform/vcl/Colors.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {
// Rounds halves up for non-negative values: 5 at 1.5 is 7.5, plus 0.5 gives 8.
int Scale(int v, double a) { return int(std::trunc(v * a + 0.5)); }

// 0x00BBGGRR to opaque 0xFFRRGGBB.
uint32_t ColorToArgb(TColor c)
{
    // The mask drops the top byte; 0x00102030 then becomes 0xFF302010.
    const uint32_t v = uint32_t(c) & 0xFFFFFF;
    return 0xFF000000u | ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

QColor ToQColor(uint32_t argb) { return QColor::fromRgba(argb); }
}  // namespace

TQELGraphicControl::TQELGraphicControl(TQELGraphicControls* collection)
    : collection_(collection), iconColor_(clNone)
{
    updating_ = true;  // the collection hears of a new item once, when it is added
    // The bounds are set before the handlers are attached, so these defaults trigger no
    // recalculation.
    for (TQELGraphicControlRect* r : {&startRect_, &iconStartRect_, &textStartRect_}) {
        r->SetBounds(0, 0, 50, 50);
        r->OnRectChange = [this](TQELGraphicControlRect* s) { RectChange(s); };
        r->OnRectCanChange = [this](TQELGraphicControlRect* s, TRect& p, bool& a) { RectCanChange(s, p, a); };
    }
    font_.OnChange = [this](TFont*) { CanChanged(false); };
    // The factors are 1.0 already; the calls are made for CalculateRects, which fills the work
    // rectangles from the default bounds.
    SetAspect(0, 1.0);
    SetAspect(1, 1.0);
    updating_ = false;
}

// The callback captures this, so a font change signalled during destruction must not reach it.
TQELGraphicControl::~TQELGraphicControl() { font_.OnChange = nullptr; }

int TQELGraphicControl::Index() const { return collection_ ? collection_->IndexOf(this) : -1; }

// A null sender tells the collection that more than this item is affected. Nothing is remembered
// while updating_ is set: EndUpdate only clears the flag, so changes made in between are not
// announced by it.
void TQELGraphicControl::CanChanged(bool allItems)
{
    if (updating_ || !collection_) return;
    collection_->Changed(allItems ? nullptr : this);
}

// The return leaves the setter itself, so an equal value causes no notification. The macro expands
// to several statements and must stand as a whole function body, not under an unbraced if.
#define QEL_SETTER(name, field)      \
    if (field == name) return;       \
    field = name;                    \
    CanChanged(false)

void TQELGraphicControl::SetVisible(bool v) { QEL_SETTER(v, visible_); }
void TQELGraphicControl::SetCaption(const std::string& caption) { QEL_SETTER(caption, caption_); }
void TQELGraphicControl::SetColor(TColor color) { QEL_SETTER(color, color_); }
void TQELGraphicControl::SetIconColor(TColor color) { QEL_SETTER(color, iconColor_); }
void TQELGraphicControl::SetCursor(Qt::CursorShape cursor) { QEL_SETTER(cursor, cursor_); }
void TQELGraphicControl::SetTextAntiAlias(bool on) { QEL_SETTER(on, textAntiAlias_); }
#undef QEL_SETTER

// Enabled is not a field of its own but the absence of gsDisabled in statuses_. SetStatuses can
// therefore change it too, and does so without a notification.
void TQELGraphicControl::SetEnabled(bool enabled)
{
    if (enabled == Enabled()) return;
    if (enabled)
        statuses_.Exclude(gsDisabled);
    else
        statuses_.Include(gsDisabled);
    CanChanged(false);
}

// No CanChanged here: the notification is left to font_.OnChange, which the constructor connects.
void TQELGraphicControl::SetFont(const TFont& font) { font_.Assign(font); }

void TQELGraphicControl::SetStringAlign(int index, Gdiplus::StringAlignment align)
{
    // Index 0 is horizontal; any other index is vertical.
    Gdiplus::StringAlignment& slot = index == 0 ? hAlign_ : vAlign_;
    if (slot == align) return;
    slot = align;
    CanChanged(false);
}

void TQELGraphicControl::SetIconImageIndex(int index)
{
    if (index == iconIndex_) return;
    iconIndex_ = index;
    // Rebuilt before the notification, so that a repaint it causes finds the new bitmap.
    SetIconImageGdi();
    CanChanged(false);
}

void TQELGraphicControl::SetBackgroundImageIndex(int index)
{
    if (index == backgroundIndex_) return;
    backgroundIndex_ = index;
    SetBackgroundImageGdi();
    CanChanged(false);
}

// The slot refers to iconImages_ or backgroundImages_, and icon must name the same one, since it
// selects the bitmap to rebuild. Listeners are called even while updating_ is set. During the call
// the getter already returns the new list, but the bitmap still comes from the old one.
void TQELGraphicControl::ReplaceList(TspPngImageList*& slot, TspPngImageList* list, bool icon)
{
    if (slot == list) return;
    TspPngImageList* old = slot;
    slot = list;
    // Iterates over a copy, because a callback may add or remove links and so invalidate iterators
    // of listeners_.
    for (TQELLink* l : std::vector<TQELLink*>(listeners_)) {
        l->sender = this;
        l->kind = 3;
        l->oldList = old;
        l->newList = list;
        if (l->callback) l->callback(l);
    }
    if (icon)
        SetIconImageGdi();
    else
        SetBackgroundImageGdi();
    CanChanged(false);
}

void TQELGraphicControl::SetIconImages(TspPngImageList* list) { ReplaceList(iconImages_, list, true); }
void TQELGraphicControl::SetBackgroundImages(TspPngImageList* list) { ReplaceList(backgroundImages_, list, false); }

void TQELGraphicControl::SetIconImage(const QImage& image)
{
    iconImage_ = image;
    SetIconImageGdi();
    CanChanged(false);
}

void TQELGraphicControl::SetBackgroundImage(const QImage& image)
{
    backgroundImage_ = image;
    SetBackgroundImageGdi();
    CanChanged(false);
}

// The pointer is only compared, not read. One list may serve both slots, hence two separate tests.
// Unlike ReplaceList, this does not call the listeners.
void TQELGraphicControl::RemoveImageList(TspPngImageList* list)
{
    if (backgroundImages_ == list) {
        backgroundImages_ = nullptr;
        SetBackgroundImageGdi();
    }
    if (iconImages_ == list) {
        iconImages_ = nullptr;
        SetIconImageGdi();
    }
    CanChanged(false);
}

namespace {
// The picture when it holds an image, else the list's entry, else nothing.
std::unique_ptr<Gdiplus::Bitmap> GdiCopy(const QImage& picture, TspPngImageList* list, int index)
{
    if (!picture.isNull()) return std::make_unique<Gdiplus::Bitmap>(picture);
    // The index starts at -1, which selects no entry. With a null result Paint falls back to the
    // plain colour.
    if (list && index >= 0 && index < list->Count()) {
        const QImage entry = list->PngImage(index);
        if (!entry.isNull()) return std::make_unique<Gdiplus::Bitmap>(entry);
    }
    return nullptr;
}
}  // namespace

void TQELGraphicControl::SetIconImageGdi() { iconGdi_ = GdiCopy(iconImage_, iconImages_, iconIndex_); }
void TQELGraphicControl::SetBackgroundImageGdi()
{
    backgroundGdi_ = GdiCopy(backgroundImage_, backgroundImages_, backgroundIndex_);
}

// Moves or resizes the whole item, so the notification covers all items.
void TQELGraphicControl::SetAspect(int index, double factor)
{
    (index == 0 ? aspectX_ : aspectY_) = factor;
    CalculateRects(true);
}

void TQELGraphicControl::SetOffset(int index, double offset)
{
    (index == 0 ? offsetX_ : offsetY_) = std::trunc(offset + 0.5);
    CalculateRects(true);
}

// Icon and text rectangles are relative to the item's corner, so rect_ must be computed first.
// With left 10, width 50, factor 2 and offset 5, rect_ starts at 25 and is 100 wide; an icon with
// left 4 then lands at 8 + 25 = 33.
void TQELGraphicControl::CalculateRects(bool allItems)
{
    auto scaled = [this](TQELGraphicControlRect& r) {
        return Gdiplus::RectF(float(Scale(r.Left(), aspectX_)), float(Scale(r.Top(), aspectY_)),
                              float(Scale(r.Width(), aspectX_)), float(Scale(r.Height(), aspectY_)));
    };
    rect_ = scaled(startRect_);
    rect_.X += float(offsetX_);
    rect_.Y += float(offsetY_);
    iconRect_ = scaled(iconStartRect_);
    iconRect_.X += rect_.X;
    iconRect_.Y += rect_.Y;
    textRect_ = scaled(textStartRect_);
    textRect_.X += rect_.X;
    textRect_.Y += rect_.Y;
    CanChanged(allItems);
}

// A new item rectangle is reported for all items, a new icon or text rectangle for this item only.
void TQELGraphicControl::RectChange(TQELGraphicControlRect* sender) { CalculateRects(sender == &startRect_); }

// Keeps the icon and text rectangles inside the item by editing the proposal in place; the allow
// flag is left alone. The item's own rectangle passes unchanged.
void TQELGraphicControl::RectCanChange(TQELGraphicControlRect* sender, TRect& p, bool&)
{
    if (sender == &startRect_) return;
    if (p.Left < 0) {
        // Shifts instead of cutting, so the width survives: -10 to 20 becomes 0 to 30.
        p.Right -= p.Left;
        p.Left = 0;
    }
    if (p.Top < 0) {
        p.Bottom -= p.Top;
        p.Top = 0;
    }
    if (p.Right < 0) p.Right = p.Left;
    if (p.Bottom < 0) p.Bottom = p.Top;
    // These are unscaled sizes, like the proposal. Clipping can leave an empty rectangle: 60 to 80
    // in an item 50 wide becomes 50 to 50.
    const int w = startRect_.Width(), h = startRect_.Height();
    p.Left = std::min(p.Left, w);
    p.Right = std::min(p.Right, w);
    p.Top = std::min(p.Top, h);
    p.Bottom = std::min(p.Bottom, h);
}

// Writes most fields directly and notifies at the end instead of once per setter. Factors, offsets
// and listeners stay this item's own, and of the statuses only gsDisabled is taken over.
void TQELGraphicControl::Assign(const TQELGraphicControl& o)
{
    font_.Assign(o.font_);
    // Goes before the other two rectangles, because RectCanChange clips those to the current size
    // of startRect_.
    startRect_.Assign(o.startRect_);
    iconStartRect_.Assign(o.iconStartRect_);
    textStartRect_.Assign(o.textStartRect_);
    iconImage_ = o.iconImage_;
    backgroundImage_ = o.backgroundImage_;
    iconIndex_ = o.iconIndex_;
    backgroundIndex_ = o.backgroundIndex_;
    // The copied indexes are looked up in this item's own lists, so the same index may give
    // another picture than in the source.
    SetIconImageGdi();
    SetBackgroundImageGdi();
    caption_ = o.caption_;
    hAlign_ = o.hAlign_;
    vAlign_ = o.vAlign_;
    visible_ = o.visible_;
    SetEnabled(o.Enabled());
    color_ = o.color_;
    iconColor_ = o.iconColor_;
    Tag = o.Tag;
    Name = o.Name;
    cursor_ = o.cursor_;
    Hint = o.Hint;
    ShowHint = o.ShowHint;
    CanChanged(false);
}

// Adding a link twice has no effect. The pointer is not owned, and ReplaceList writes through it,
// so a link must be removed before it is destroyed.
void TQELGraphicControl::FreeItemsNotification(TQELLink* link)
{
    if (std::find(listeners_.begin(), listeners_.end(), link) == listeners_.end()) listeners_.push_back(link);
}

void TQELGraphicControl::RemoveFreeItemsNotification(TQELLink* link)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), link), listeners_.end());
}

Gdiplus::Font TQELGraphicControl::GdiFont() const
{
    int style = 0;
    const TFontStyles s = font_.Style();
    if (s.Contains(fsBold)) style |= Gdiplus::FontStyleBold;
    if (s.Contains(fsItalic)) style |= Gdiplus::FontStyleItalic;
    if (s.Contains(fsUnderline)) style |= Gdiplus::FontStyleUnderline;
    if (s.Contains(fsStrikeOut)) style |= Gdiplus::FontStyleStrikeout;
    // The smaller factor keeps the text from outgrowing the tighter direction: height -12 with
    // factors 2 and 1.5 gives 18. The sign is dropped because VCL font heights may be negative.
    const float size = float(std::trunc(std::min(aspectX_, aspectY_) * std::abs(font_.Height()) + 0.5));
    return Gdiplus::Font(font_.Name(), size, style);
}

void TQELGraphicControl::Paint(Gdiplus::Graphics& graphics)
{
    if (!visible_) return;
    if (backgroundGdi_)
        graphics.DrawImage(backgroundGdi_.get(), rect_);
    else if (color_ != clNone)
        graphics.FillRectangle(Gdiplus::SolidBrush(Gdiplus::Color(ColorToArgb(color_))), rect_);
    if (iconGdi_)
        graphics.DrawImage(iconGdi_.get(), iconRect_);
    else if (iconColor_ != clNone)
        graphics.FillRectangle(Gdiplus::SolidBrush(Gdiplus::Color(ColorToArgb(iconColor_))), iconRect_);
    DrawCaption(graphics);
}

// Lays out the caption without its mark-up, places the lines vertically by hand and stores the
// result in textBounds_. An early return leaves the earlier textBounds_ in place.
void TQELGraphicControl::DrawCaption(Gdiplus::Graphics& graphics)
{
    QPainter* painter = graphics.Painter();
    if (caption_.empty() || !painter) return;
    std::string plain = caption_;
    const std::vector<TStringColor> ranges = ParseCaptionMarkup(plain);
    const Gdiplus::Font font = GdiFont();
    const QColor fontColor = ToQColor(ColorToArgb(font_.Color()));
    const QString text = QString::fromStdString(plain);

    // One layout of the plain text; the coloured parts are formats over it, so every character
    // stays where the plain layout puts it.
    QTextLayout layout(text, font.ToQt());
    QTextOption option;
    Gdiplus::StringFormat format;
    format.SetAlignment(hAlign_);
    // Only the horizontal part is passed on; the vertical alignment is worked out below from the
    // total height.
    option.setAlignment(Qt::Alignment(Gdiplus::Graphics::AlignmentFlags(format) & Qt::AlignHorizontal_Mask));
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    for (const TStringColor& r : ranges) {
        QTextLayout::FormatRange f;
        // The ranges count UTF-8 bytes while Qt counts UTF-16 units, so the text before and inside
        // each range is converted to measure it. In "éa" a range on the a starts at byte 3; the
        // two bytes before it are one unit, so f.start is 1.
        f.start = int(QString::fromStdString(plain.substr(0, size_t(std::max(0, r.start - 1)))).size());
        f.length = int(QString::fromStdString(plain.substr(size_t(std::max(0, r.start - 1)), size_t(r.length))).size());
        f.format.setForeground(r.color == 0xFFFFFFFFu ? fontColor : ToQColor(r.color));
        f.format.setFontUnderline(r.underline);
        formats.append(f);
    }
    layout.setFormats(formats);
    double height = 0;
    layout.beginLayout();
    // A line has to get its width before its height is known. An invalid line means that the text
    // is used up.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(textRect_.Width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    double top = textRect_.Y;
    if (vAlign_ == Gdiplus::StringAlignmentCenter)
        top += (textRect_.Height - height) / 2;
    else if (vAlign_ == Gdiplus::StringAlignmentFar)
        top += textRect_.Height - height;

    painter->save();
    painter->setRenderHint(QPainter::TextAntialiasing, textAntiAlias_);
    // Intersecting keeps a clip already set on the painter, and save and restore confine this one
    // to the caption.
    painter->setClipRect(textRect_.ToQt(), Qt::IntersectClip);
    painter->setPen(fontColor);
    layout.draw(painter, QPointF(textRect_.X, top));
    painter->restore();
    // Bounds of the laid-out text at its drawn position, not cut to textRect_.
    const QRectF bounds = layout.boundingRect().translated(textRect_.X, top);
    textBounds_ = Gdiplus::RectF::FromQt(bounds);
}

void TQELGraphicControl::NeedTextRect(Gdiplus::Graphics& graphics, const std::string& text, int& lines,
                                      Gdiplus::RectF& bounds)
{
    // Parsing edits its argument, so it works on a copy; the ranges are not needed for measuring.
    // The text may differ from the item's caption, and textBounds_ is left alone.
    std::string plain = text;
    ParseCaptionMarkup(plain);
    Gdiplus::StringFormat format;
    format.SetAlignment(hAlign_);
    format.SetLineAlignment(vAlign_);
    graphics.MeasureString(plain, GdiFont(), textRect_, format, &bounds, &lines);
}
