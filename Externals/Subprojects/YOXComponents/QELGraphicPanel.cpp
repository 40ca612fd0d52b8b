/*
 * Turns a layout size into a work rectangle, scales the items to it, and paints them over the
 * background. Size changes run through SetLayoutSize, which renews the cache, then the work
 * rectangle, then the items, each step using the one before. Changes in the collection arrive
 * through the link at ChangeItem, which scales new items, requests repaints and drops pointers to
 * items that are gone. The mouse methods test every item against the point, store its new statuses
 * and let ChangeStatus repaint and report the difference.
 */
#include "Externals/Subprojects/YOXComponents/QELGraphicPanel.h"

#include "platform/skin/PngImageList.h"
#include "platform/vcl/Colors.h"

#include <QPainter>
#include <QToolTip>
#include <QWidget>

#include <cmath>

// The panel's state. The layout size is kept apart from the widget's size because GetSnapShot lays
// the panel out at another size for a while.
class TQELCustomGraphicPanelPrivate {
public:
    std::unique_ptr<TQELGraphicControls> controls = std::make_unique<TQELGraphicControls>();
    TQELLink link;
    TColor color = 0xFFFFFF;
    // Set when the cache's pixels are out of date; the next PaintGdi redraws them, so several
    // setters in a row cost one redraw.
    bool backgroundDirty = true;
    // Null while there is no picture to draw; PaintGdi then fills with the colour directly.
    std::unique_ptr<Gdiplus::Bitmap> backgroundCache;
    QImage backgroundImage;
    TspPngImageList* backgroundImages = nullptr;
    int backgroundIndex = -1;
    bool updating = false;
    // -1 means not set yet; Loaded then takes the widget's size, unless the style is ssNormal.
    int startWidth = -1, startHeight = -1;
    SmoothingQualityMode smoothing = sqmNone;
    TShowStyle showStyle = ssNormal;
    // Where the picture is drawn, and the origin from which the items are offset.
    Gdiplus::RectF workRect;
    int layoutWidth = 0, layoutHeight = 0;
    // These three point into the collection and own nothing. pressed lasts from button down to
    // button up, clicked keeps the result of the last MouseUp, and hot follows MouseMove.
    TQELGraphicControl* pressed = nullptr;
    TQELGraphicControl* clicked = nullptr;
    TQELGraphicControl* hot = nullptr;
};

namespace {
Gdiplus::SmoothingMode ToGdi(SmoothingQualityMode m)
{
    return m == sqmHighSpeed ? Gdiplus::SmoothingModeHighSpeed
           : m == sqmHighQuality ? Gdiplus::SmoothingModeHighQuality
                                 : Gdiplus::SmoothingModeNone;
}

// TColor keeps red in the low byte and ARGB keeps blue there, so the two are swapped and alpha is
// made opaque: 0x0000FF becomes 0xFFFF0000. The top byte is dropped, so clNone has to be tested by
// the caller.
uint32_t ColorToArgb(TColor c)
{
    const uint32_t v = uint32_t(c) & 0xFFFFFF;
    return 0xFF000000u | ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}
}  // namespace

TQELCustomGraphicPanel::TQELCustomGraphicPanel(TComponent* owner, QWidget* parent)
    : TBitmapGraphicControl(owner, parent), p(std::make_unique<TQELCustomGraphicPanelPrivate>())
{
    p->link.callback = [this](TQELLink* link) { ChangeItem(link); };
    // Registered before the first item can be added, so that each new item reaches ChangeItem and
    // gets the current scale.
    p->controls->FreeItemsNotification(&p->link);
    p->layoutWidth = Widget()->width();
    p->layoutHeight = Widget()->height();
    SetWorkRect();
}

TQELCustomGraphicPanel::~TQELCustomGraphicPanel()
{
    // Members are destroyed in reverse order, so link goes before controls; without this the
    // collection would be left with a pointer to a dead link.
    p->controls->RemoveFreeItemsNotification(&p->link);
    p->hot = p->pressed = p->clicked = nullptr;
}

TQELGraphicControls* TQELCustomGraphicPanel::GraphicControls() const { return p->controls.get(); }
TColor TQELCustomGraphicPanel::Color() const { return p->color; }

void TQELCustomGraphicPanel::SetColor(TColor color)
{
    if (color == p->color) return;
    p->color = color;
    p->backgroundDirty = true;
    Widget()->update();
}

int TQELCustomGraphicPanel::StartWidth() const { return p->startWidth; }
int TQELCustomGraphicPanel::StartHeight() const { return p->startHeight; }
TShowStyle TQELCustomGraphicPanel::ShowStyle() const { return p->showStyle; }

void TQELCustomGraphicPanel::SetStartWidth(int width)
{
    if (width == p->startWidth) return;
    p->startWidth = width;
    // The work rectangle comes first, because ScaleItem reads it for the factors and offsets.
    SetWorkRect();
    SetProportionSize();
    Widget()->update();
}

void TQELCustomGraphicPanel::SetStartHeight(int height)
{
    if (height == p->startHeight) return;
    p->startHeight = height;
    SetWorkRect();
    SetProportionSize();
    Widget()->update();
}

void TQELCustomGraphicPanel::SetShowStyle(TShowStyle style)
{
    if (style == p->showStyle) return;
    p->showStyle = style;
    SetWorkRect();
    SetProportionSize();
    Widget()->update();
}

SmoothingQualityMode TQELCustomGraphicPanel::Smoothing() const { return p->smoothing; }
void TQELCustomGraphicPanel::SetSmoothing(SmoothingQualityMode mode)
{
    if (mode == p->smoothing) return;
    p->smoothing = mode;
    p->backgroundDirty = true;
    Widget()->update();
}

void TQELCustomGraphicPanel::SetBackgroundImage(const QImage& image)
{
    p->backgroundImage = image;
    RebuildBackground();
    Widget()->update();
}

void TQELCustomGraphicPanel::SetBackgroundImages(TspPngImageList* list)
{
    if (list == p->backgroundImages) return;
    p->backgroundImages = list;
    RebuildBackground();
    Widget()->update();
}

void TQELCustomGraphicPanel::SetBackgroundImageIndex(int index)
{
    if (index == p->backgroundIndex) return;
    p->backgroundIndex = index;
    RebuildBackground();
    Widget()->update();
}

void TQELCustomGraphicPanel::RemoveImageList(TspPngImageList* list)
{
    // Cleared before RebuildBackground runs, so that the cache is dropped when the list was the
    // only source of a picture.
    if (p->backgroundImages == list) p->backgroundImages = nullptr;
    for (int i = 0; i < p->controls->Count(); ++i) p->controls->GetGraphicControl(i)->RemoveImageList(list);
    RebuildBackground();
    Widget()->update();
}

Gdiplus::RectF TQELCustomGraphicPanel::WorkRect() const { return p->workRect; }
TQELGraphicControl* TQELCustomGraphicPanel::GetActiveControl() const { return p->hot; }
// This is a flag and not a count as in the collection: one EndUpdate ends any number of
// BeginUpdate calls.
void TQELCustomGraphicPanel::BeginUpdate() { p->updating = true; }
void TQELCustomGraphicPanel::EndUpdate() { p->updating = false; }

// The background cache exists only when there is a picture to draw.
void TQELCustomGraphicPanel::RebuildBackground()
{
    p->backgroundDirty = true;
    // The index is not checked against the list here. With index 7 and a list of 3 the cache still
    // exists, and PaintGdi draws no picture into it.
    const bool listEntry = p->backgroundImages && p->backgroundIndex != -1;
    if (p->backgroundImage.isNull() && !listEntry) {
        p->backgroundCache.reset();
        return;
    }
    // A bitmap of the right size is kept, and the dirty flag set above has it redrawn.
    if (p->backgroundCache && p->backgroundCache->GetWidth() == p->layoutWidth &&
        p->backgroundCache->GetHeight() == p->layoutHeight)
        return;
    p->backgroundCache = std::make_unique<Gdiplus::Bitmap>(p->layoutWidth, p->layoutHeight);
}

// Outside ssKeepAspect, or without a positive design size, the whole layout is used. Otherwise the
// largest centred box of the design's proportions is taken. For a design of 400 x 200 the ratio is
// 0.5: a 300 x 300 layout gives a box 150 high at (0, 75), while a 400 x 100 layout is too low for
// 200, so the box is 200 wide at (100, 0).
void TQELCustomGraphicPanel::SetWorkRect()
{
    const float w = float(p->layoutWidth), h = float(p->layoutHeight);
    p->workRect = Gdiplus::RectF(0, 0, w, h);
    if (p->showStyle == ssKeepAspect && p->startWidth > 0 && p->startHeight > 0) {
        const double ratio = double(p->startHeight) / p->startWidth;
        const double boxHeight = w * ratio;
        if (h >= boxHeight) {
            p->workRect = Gdiplus::RectF(0, float((h - boxHeight) / 2), w, float(boxHeight));
        } else {
            const double boxWidth = h / ratio;
            p->workRect = Gdiplus::RectF(float((w - boxWidth) / 2), 0, float(boxWidth), h);
        }
    }
}

void TQELCustomGraphicPanel::ScaleItem(TQELGraphicControl* item)
{
    // A design size of 0 (or less) would divide by zero: that axis keeps the factor 1.
    double ax = 1.0, ay = 1.0;
    // Here each axis scales by itself: a design width of 400 in a layout of 600 gives 1.5,
    // whatever the height does.
    if (p->showStyle == ssProportional) {
        if (p->startWidth > 0) ax = double(p->layoutWidth) / p->startWidth;
        if (p->startHeight > 0) ay = double(p->layoutHeight) / p->startHeight;
    } else if (p->showStyle == ssKeepAspect && p->startWidth > 0 && p->startHeight > 0) {
        // Both factors come out equal, as the box has the design's proportions: 300 / 400 and 150
        // / 200 are both 0.75.
        ax = p->workRect.Width / p->startWidth;
        ay = p->workRect.Height / p->startHeight;
    }
    item->SetAspect(0, ax);
    item->SetAspect(1, ay);
    item->SetOffset(0, p->workRect.X);
    item->SetOffset(1, p->workRect.Y);
}

void TQELCustomGraphicPanel::SetProportionSize()
{
    // Holds back what the items report while they are scaled one by one. The matching EndUpdate
    // sends a single null-sender change, which repaints the whole panel, or leaves that to an
    // outer update still open.
    p->controls->BeginUpdate();
    for (int i = 0; i < p->controls->Count(); ++i) ScaleItem(p->controls->GetGraphicControl(i));
    p->controls->EndUpdate();
}

void TQELCustomGraphicPanel::SetLayoutSize(int width, int height)
{
    p->layoutWidth = width;
    p->layoutHeight = height;
    RebuildBackground();
    SetWorkRect();
    SetProportionSize();
}

void TQELCustomGraphicPanel::Loaded()
{
    TBitmapGraphicControl::Loaded();
    // Has to come before SetLayoutSize, which needs the design size. A panel loaded 640 wide
    // without a StartWidth starts at factor 1 and reaches 2 at 1280 in ssProportional. A stored 0
    // is kept, as the test is for negative values.
    if (p->showStyle != ssNormal) {
        if (p->startWidth < 0) p->startWidth = Widget()->width();
        if (p->startHeight < 0) p->startHeight = Widget()->height();
    }
    SetLayoutSize(Widget()->width(), Widget()->height());
}

void TQELCustomGraphicPanel::Resize()
{
    TBitmapGraphicControl::Resize();
    SetLayoutSize(Widget()->width(), Widget()->height());
}

QImage TQELCustomGraphicPanel::GetSnapShot(int width, int height)
{
    Gdiplus::Bitmap target(width, height);
    // Items and background are really laid out at the requested size, and the call after the block
    // puts them back to the widget's size. During BeginUpdate PaintGdi returns at once, so nothing
    // is drawn into the target.
    SetLayoutSize(width, height);
    {
        // The block ends the drawing on target before its image is read.
        Gdiplus::Graphics graphics(&target);
        PaintGdi(graphics, Gdiplus::RectF(0, 0, float(width), float(height)));
    }
    SetLayoutSize(Widget()->width(), Widget()->height());
    return target.Image();
}

void TQELCustomGraphicPanel::PaintGdi(Gdiplus::Graphics& graphics, const Gdiplus::RectF& rect)
{
    if (p->updating) return;
    const Gdiplus::SolidBrush brush(Gdiplus::Color(ColorToArgb(p->color)));
    if (p->backgroundDirty && p->backgroundCache) {
        Gdiplus::Graphics cache(p->backgroundCache.get());
        cache.SetSmoothingMode(ToGdi(p->smoothing));
        if (p->color != clNone)
            cache.FillRectangle(brush, Gdiplus::RectF(0, 0, float(p->layoutWidth), float(p->layoutHeight)));
        QImage picture = p->backgroundImage;
        // The panel's own image wins; the list is used only without one, and only for an index it
        // really has.
        if (picture.isNull() && p->backgroundImages && p->backgroundIndex >= 0 &&
            p->backgroundIndex < p->backgroundImages->Count())
            picture = p->backgroundImages->PngImage(p->backgroundIndex);
        if (!picture.isNull()) {
            const Gdiplus::Bitmap bitmap(picture);
            // The picture is stretched to the work rectangle, so the bands beside it in
            // ssKeepAspect show just the panel colour.
            cache.DrawImage(&bitmap, p->workRect);
        }
        p->backgroundDirty = false;
    }
    graphics.SetSmoothingMode(ToGdi(p->smoothing));
    // Source mode replaces the pixels along with their alpha, so a clNone background comes out
    // transparent instead of being blended with what was there. SourceOver is set again below so
    // that the items blend over it.
    if (QPainter* painter = graphics.Painter()) painter->setCompositionMode(QPainter::CompositionMode_Source);
    if (p->backgroundCache)
        graphics.DrawImage(p->backgroundCache.get(), rect, rect.X, rect.Y, rect.Width, rect.Height);
    else
        graphics.FillRectangle(p->color == clNone ? Gdiplus::SolidBrush(Gdiplus::Color(0)) : brush, rect);
    if (QPainter* painter = graphics.Painter()) painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (int i = 0; i < p->controls->Count(); ++i) {
        TQELGraphicControl* item = p->controls->GetGraphicControl(i);
        if (rect.IntersectsWith(item->Rect())) item->Paint(graphics);
    }
}

bool TQELCustomGraphicPanel::ControlContainsPoint(TQELGraphicControl* item, float x, float y)
{
    if (!item || !item->Visible() || !item->Enabled()) return false;
    const Gdiplus::RectF r = item->Rect();
    // The right and bottom edges are outside, so touching items never both match: an item at X 10
    // with width 20 takes x from 10 up to, but not including, 30. The handler is asked only for
    // points inside and can turn the hit down.
    bool inside = r.X <= x && x < r.X + r.Width && r.Y <= y && y < r.Y + r.Height;
    if (inside && OnControlMouseEnter) OnControlMouseEnter(item, int(x), int(y), inside);
    return inside;
}

// Call it after SetStatuses, with the statuses from before; equal sets cause neither repaint nor
// event.
void TQELCustomGraphicPanel::ChangeStatus(TQELGraphicControl* item, TControlStatuses old)
{
    if (item->Statuses() == old) return;
    RepaintControl(item);
    if (OnChangeStatus) OnChangeStatus(item, old);
}

void TQELCustomGraphicPanel::MouseDown(Qt::MouseButton button, int x, int y)
{
    if (button != Qt::LeftButton) return;
    p->pressed = nullptr;
    for (int i = 0; i < p->controls->Count(); ++i) {
        TQELGraphicControl* item = p->controls->GetGraphicControl(i);
        const TControlStatuses old = item->Statuses();
        TControlStatuses s = old;
        if (ControlContainsPoint(item, float(x), float(y))) {
            s.Include(gsPressed).Include(gsSelected).Include(gsHot);
            // Every item under the point gets the statuses, but the last one, painted on top, is
            // remembered as pressed.
            p->pressed = item;
        } else {
            // Only a left press takes gsSelected away; MouseUp, MouseMove and MouseLeave leave it
            // alone.
            s.Exclude(gsPressed).Exclude(gsSelected).Exclude(gsHot);
        }
        item->SetStatuses(s);
        ChangeStatus(item, old);
    }
    UpdateCursor();
}

void TQELCustomGraphicPanel::MouseUp(Qt::MouseButton button, int x, int y)
{
    if (button != Qt::LeftButton) return;
    TQELGraphicControl* released = nullptr;
    for (int i = 0; i < p->controls->Count(); ++i) {
        TQELGraphicControl* item = p->controls->GetGraphicControl(i);
        const TControlStatuses old = item->Statuses();
        TControlStatuses s = old;
        if (ControlContainsPoint(item, float(x), float(y))) {
            s.Exclude(gsPressed).Include(gsHot);
            released = item;
        } else {
            s.Exclude(gsPressed).Exclude(gsHot);
        }
        item->SetStatuses(s);
        ChangeStatus(item, old);
    }
    // Pressing on one item and releasing on another gives null. Click and DblClick report this
    // value, so it must be settled before pressed is cleared.
    p->clicked = released == p->pressed ? released : nullptr;
    UpdateCursor();
    p->pressed = nullptr;
}

void TQELCustomGraphicPanel::MouseMove(int x, int y)
{
    TQELGraphicControl* hot = nullptr;
    for (int i = 0; i < p->controls->Count(); ++i) {
        TQELGraphicControl* item = p->controls->GetGraphicControl(i);
        const TControlStatuses old = item->Statuses();
        TControlStatuses s = old;
        if (ControlContainsPoint(item, float(x), float(y))) {
            s.Include(gsHot);
            hot = item;
        } else {
            // Moving off an item ends its pressed look but keeps p->pressed, so coming back and
            // releasing there still counts as a click.
            s.Exclude(gsHot).Exclude(gsPressed);
        }
        item->SetStatuses(s);
        ChangeStatus(item, old);
    }
    if (hot != p->hot) {
        p->hot = hot;
        // Hides the hint of the item just left.
        QToolTip::hideText();
    }
    UpdateCursor();
}

void TQELCustomGraphicPanel::MouseLeave()
{
    for (int i = 0; i < p->controls->Count(); ++i) {
        TQELGraphicControl* item = p->controls->GetGraphicControl(i);
        const TControlStatuses old = item->Statuses();
        TControlStatuses s = old;
        item->SetStatuses(s.Exclude(gsHot).Exclude(gsPressed));
        ChangeStatus(item, old);
    }
}

void TQELCustomGraphicPanel::Click()
{
    if (OnClick) OnClick(this, p->clicked);
}

void TQELCustomGraphicPanel::DblClick()
{
    if (OnDblClick) OnDblClick(this, p->clicked);
}

std::string TQELCustomGraphicPanel::HintAt(int, int)
{
    // The position is ignored in favour of the hot item. If that item has ShowHint off the result
    // is empty, with no fallback to the panel's hint.
    if (p->hot) return p->hot->ShowHint ? p->hot->Hint : std::string();
    return ShowOnlyControlsHint ? std::string() : Hint;
}

void TQELCustomGraphicPanel::UpdateCursor()
{
    // An arrow counts as no cursor of its own: unsetCursor lets the widget inherit its parent's
    // cursor again.
    if (p->hot && p->hot->Cursor() != Qt::ArrowCursor && Widget()->isVisible())
        Widget()->setCursor(p->hot->Cursor());
    else
        Widget()->unsetCursor();
}

void TQELCustomGraphicPanel::RepaintControl(TQELGraphicControl* item)
{
    if (p->updating) return;
    const Gdiplus::RectF r = item->Rect();
    // One pixel is added on each side to make up for the truncation. An item at X 10.5 with width
    // 20 gives left 9 and width 31 - 9 = 22.
    const int left = int(r.X) - 1, top = int(r.Y) - 1;
    Widget()->update(left, top, int(r.X + r.Width) + 1 - left, int(r.Y + r.Height) + 1 - top);
}

void TQELCustomGraphicPanel::ChangeItem(TQELLink* link)
{
    switch (link->kind) {
    case 2:
        // IndexOf compares addresses only, so a held pointer to a deleted item is never followed.
        if (!link->sender) {
            // Items may have gone: forget the ones the mouse held.
            for (TQELGraphicControl** held : {&p->hot, &p->pressed, &p->clicked})
                if (*held && p->controls->IndexOf(*held) < 0) *held = nullptr;
            if (!p->updating) Widget()->update();
        } else {
            RepaintControl(link->sender);
            UpdateCursor();
        }
        break;
    case 0:
        if (link->sender) {
            link->sender->BeginUpdate();
            ScaleItem(link->sender);
            link->sender->EndUpdate();
        }
        break;
    default:
        break;
    }
}
