// TCustomImageList: a list of pictures of one size that controls draw by index. Controls that
// show pictures of a list register a change link: they hear of every change and of the list's
// destruction (when they must forget it).
#pragma once

#include "platform/vcl/Component.h"

#include <QImage>

#include <functional>
#include <vector>

class TBitmap;
class TCanvas;
class TCustomImageList;

class TChangeLink {
public:
    TChangeLink() = default;
    ~TChangeLink();
    TChangeLink(const TChangeLink&) = delete;
    TChangeLink& operator=(const TChangeLink&) = delete;

    TCustomImageList* Sender = nullptr;
    std::function<void(TChangeLink*)> OnChange;
    // The list is being destroyed (Sender is still set while this runs).
    std::function<void(TChangeLink*)> OnFree;
};

class TCustomImageList : public TComponent {
public:
    explicit TCustomImageList(TComponent* owner);
    ~TCustomImageList() override;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Clears the list when the size changes.
    void SetSize(int width, int height);
    int Count() const { return static_cast<int>(images_.size()); }

    // Adds a picture, scaled to the list's size when it differs; its index.
    int Add(const QImage& image);
    int Add(const TBitmap* bitmap);
    void Delete(int index);
    void Clear();
    // The picture (32 bits with alpha); empty out of range.
    QImage Image(int index) const;
    // Draws picture index at (x, y); a disabled picture is drawn grey and faded.
    void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true) const;

    void RegisterChanges(TChangeLink* link);
    void UnRegisterChanges(TChangeLink* link);

    std::function<void(TCustomImageList* sender)> OnChange;

private:
    void Changed();

    int width_ = 16;
    int height_ = 16;
    std::vector<QImage> images_;
    std::vector<TChangeLink*> links_;
};

using TImageList = TCustomImageList;
