// TQELGraphicControl: one item of a graphic panel: a rectangle with an optional background, an
// optional icon and a caption with colour mark-up, laid out in design coordinates and scaled
// with the panel. Every change ends in the collection's notification, so the panel repaints.
#pragma once

#include "Externals/Subprojects/YOXComponents/QELGraphicControlRect.h"
#include "platform/gdiplus/GdiplusBitmap.h"
#include "platform/gdiplus/GdiplusGraphics.h"
#include "platform/vcl/Graphics.h"

#include <QImage>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TQELGraphicControl;
class TQELGraphicControls;
class TspPngImageList;

enum TControlStatus : uint8_t { gsNormal = 0, gsDisabled = 1, gsSelected = 2, gsHot = 3, gsPressed = 4 };

class TControlStatuses {
public:
    constexpr TControlStatuses() = default;
    constexpr TControlStatuses(std::initializer_list<TControlStatus> s)
    {
        for (TControlStatus v : s) bits_ |= uint8_t(1u << v);
    }
    constexpr bool Contains(TControlStatus s) const { return bits_ & (1u << s); }
    constexpr TControlStatuses& Include(TControlStatus s) { bits_ |= uint8_t(1u << s); return *this; }
    constexpr TControlStatuses& Exclude(TControlStatus s) { bits_ &= uint8_t(~(1u << s)); return *this; }
    friend constexpr bool operator==(TControlStatuses, TControlStatuses) = default;

private:
    uint8_t bits_ = 0;
};

// A notification between items, collection and panel: 0 item added, 2 item (or, with no
// sender, the whole collection) changed, 3 an item's image list replaced.
struct TQELLink {
    std::function<void(TQELLink* link)> callback;
    TQELGraphicControl* sender = nullptr;
    uint8_t kind = 0;
    TspPngImageList* oldList = nullptr;
    TspPngImageList* newList = nullptr;
};

class TQELGraphicControl {
public:
    explicit TQELGraphicControl(TQELGraphicControls* collection);
    ~TQELGraphicControl();
    TQELGraphicControl(const TQELGraphicControl&) = delete;
    TQELGraphicControl& operator=(const TQELGraphicControl&) = delete;

    TQELGraphicControls* Collection() const { return collection_; }
    int Index() const;

    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool Enabled() const { return !statuses_.Contains(gsDisabled); }
    void SetEnabled(bool enabled);
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TColor IconColor() const { return iconColor_; }
    void SetIconColor(TColor color);
    // A cursor of the panel while the mouse is over the item (Qt::ArrowCursor: the panel's own).
    Qt::CursorShape Cursor() const { return cursor_; }
    void SetCursor(Qt::CursorShape cursor);
    std::string Hint;
    bool ShowHint = false;
    bool TextAntiAlias() const { return textAntiAlias_; }
    void SetTextAntiAlias(bool on);
    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font);
    Gdiplus::StringAlignment StringHAlign() const { return hAlign_; }
    Gdiplus::StringAlignment StringVAlign() const { return vAlign_; }
    void SetStringAlign(int index, Gdiplus::StringAlignment align);
    int Tag = 0;
    std::string Name;

    TQELGraphicControlRect& StartRect() { return startRect_; }
    TQELGraphicControlRect& IconStartRect() { return iconStartRect_; }
    TQELGraphicControlRect& TextStartRect() { return textStartRect_; }

    int IconImageIndex() const { return iconIndex_; }
    void SetIconImageIndex(int index);
    int BackgroundImageIndex() const { return backgroundIndex_; }
    void SetBackgroundImageIndex(int index);
    TspPngImageList* IconImages() const { return iconImages_; }
    void SetIconImages(TspPngImageList* list);
    TspPngImageList* BackgroundImages() const { return backgroundImages_; }
    void SetBackgroundImages(TspPngImageList* list);
    // Pictures that win over the image lists when they hold an image.
    const QImage& IconImage() const { return iconImage_; }
    void SetIconImage(const QImage& image);
    const QImage& BackgroundImage() const { return backgroundImage_; }
    void SetBackgroundImage(const QImage& image);
    // An image list that goes away: the item forgets it.
    void RemoveImageList(TspPngImageList* list);

    TControlStatuses Statuses() const { return statuses_; }
    void SetStatuses(TControlStatuses statuses) { statuses_ = statuses; }

    // Scale (index 0 x, 1 y) and offset of the work rectangle.
    void SetAspect(int index, double factor);
    void SetOffset(int index, double offset);
    void CalculateRects(bool allItems);
    Gdiplus::RectF Rect() const { return rect_; }
    Gdiplus::RectF IconRect() const { return iconRect_; }
    Gdiplus::RectF TextRect() const { return textRect_; }
    Gdiplus::RectF TextBounds() const { return textBounds_; }

    void BeginUpdate() { updating_ = true; }
    void EndUpdate() { updating_ = false; }
    void CanChanged(bool allItems);
    // Copies everything but TextAntiAlias and the image lists.
    void Assign(const TQELGraphicControl& other);

    void FreeItemsNotification(TQELLink* link);
    void RemoveFreeItemsNotification(TQELLink* link);

    void Paint(Gdiplus::Graphics& graphics);
    // The caption measured in the text rectangle (mark-up removed).
    void NeedTextRect(Gdiplus::Graphics& graphics, const std::string& text, int& lines, Gdiplus::RectF& bounds);

private:
    void RectChange(TQELGraphicControlRect* sender);
    void RectCanChange(TQELGraphicControlRect* sender, TRect& proposed, bool& allow);
    void SetIconImageGdi();
    void SetBackgroundImageGdi();
    void ReplaceList(TspPngImageList*& slot, TspPngImageList* list, bool icon);
    Gdiplus::Font GdiFont() const;
    void DrawCaption(Gdiplus::Graphics& graphics);

    TQELGraphicControls* collection_;
    bool visible_ = true;
    TControlStatuses statuses_{gsNormal};
    double aspectX_ = 1.0, aspectY_ = 1.0, offsetX_ = 0, offsetY_ = 0;
    std::string caption_;
    TColor color_ = 0;
    TColor iconColor_;
    Qt::CursorShape cursor_ = Qt::ArrowCursor;
    bool textAntiAlias_ = false;
    TFont font_;
    Gdiplus::StringAlignment hAlign_ = Gdiplus::StringAlignmentCenter, vAlign_ = Gdiplus::StringAlignmentCenter;
    bool updating_ = false;
    TQELGraphicControlRect startRect_, iconStartRect_, textStartRect_;
    int iconIndex_ = -1, backgroundIndex_ = -1;
    TspPngImageList* iconImages_ = nullptr;
    TspPngImageList* backgroundImages_ = nullptr;
    QImage iconImage_, backgroundImage_;
    std::unique_ptr<Gdiplus::Bitmap> iconGdi_, backgroundGdi_;
    std::vector<TQELLink*> listeners_;
    Gdiplus::RectF rect_, iconRect_, textRect_, textBounds_;
};
