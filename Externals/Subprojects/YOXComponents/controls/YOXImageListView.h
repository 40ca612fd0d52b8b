// TYOXImageListView: the list viewer for pictures. Each cell shows a thumbnail, fitted to the
// cell's picture area with its aspect ratio kept, above a caption line, on a cell background
// that follows the item's state (normal, hot, selected). With a thumbnail-browser skin section
// the backgrounds are drawn once per state into a strip and copied per cell; an item may name
// a section of its own. An item's picture is either an image handed to it or a picture file,
// whose thumbnail the view's ImagesStorage decodes in the background.
#pragma once

#include "Externals/Subprojects/YOXComponents/controls/ImagesStorageItem.h"
#include "Externals/Subprojects/YOXComponents/controls/YOXListViewer.h"
#include "platform/vcl/Bitmap.h"

#include <QImage>

#include <memory>
#include <string>

class ImagesStorage;
class TImageStreamStorage;
class TYOXImageListView;

// A cell look: the background of the three states side by side and where picture and caption go.
struct TYOXCellLook {
    std::unique_ptr<TBitmap> strip;  // 3W x H: normal, hot, selected
    TRect pictureRect;
    TRect captionRect;
};

class TYOXImageListItem : public TYOXListItem {
public:
    explicit TYOXImageListItem(TYOXListViewer* owner) : TYOXListItem(owner) {}

    // The source picture (null: none); setting one marks the thumbnail for rebuilding.
    const QImage* Image() const { return image_.get(); }
    void SetImage(std::unique_ptr<QImage> image);
    // A picture file shown through the view's image store (the item keeps no pixels of it).
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& fileName) { fileName_ = fileName; }
    ImagesStorageItem& Thumbnail() { return thumbnail_; }
    bool CanResizeImage() const { return canResizeImage_; }
    // Off frees the source picture; the thumbnail stays as it is.
    void SetCanResizeImage(bool value);
    bool ThumbnailDirty() const { return thumbnailDirty_; }
    void SetThumbnailDirty(bool value) { thumbnailDirty_ = value; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption) { caption_ = caption; }

    void BuildThumbnail(int boxWidth, int boxHeight, int minSize, bool force);

private:
    friend class TYOXImageListView;
    std::unique_ptr<QImage> image_;
    std::string fileName_;
    ImagesStorageItem thumbnail_;
    bool canResizeImage_ = true;
    bool thumbnailDirty_ = false;
    std::string caption_;
    std::unique_ptr<TYOXCellLook> ownLook_;
};

class TYOXImageListView : public TYOXListViewer {
public:
    explicit TYOXImageListView(TComponent* owner, QWidget* parent = nullptr);
    ~TYOXImageListView() override;

    bool ShowCaption() const { return showCaption_; }
    void SetShowCaption(bool value);
    bool CanResizeImage() const { return canResizeImage_; }
    void SetCanResizeImage(bool value);
    int MinImageSize() const { return minImageSize_; }
    void SetMinImageSize(int value) { minImageSize_ = value; }

    TYOXImageListItem* ImageItem(int index) const { return static_cast<TYOXImageListItem*>(Items(index)); }
    // Appends one item per picture file, captioned with the file's name.
    void AddFiles(const std::vector<std::string>& paths);
    // Queues the thumbnails of every file item, those on screen first.
    void LoadAllThumbnails();
    ImagesStorage& FileStore() { return *fileStore_; }

    // The attached stream storage for the item thumbnails (not owned; null: none).
    void SetStorage(TImageStreamStorage* storage);

    const TRect& PictureRect() const { return look_.pictureRect; }
    const TRect& CaptionRect() const { return look_.captionRect; }
    // Where the item's thumbnail was last drawn, in the bitmap it was drawn into.
    TRect LastThumbnailRect() const { return lastThumbnailRect_; }
    const TBitmap* DragImage() const { return dragImage_.get(); }
    void CreateDragImage() override;

    void ChangeSkinData() override;

protected:
    std::unique_ptr<TYOXListItem> CreateItem() override;
    void ItemNotify(TYOXListItem* item, int kind, int* value1, int* value2) override;
    void DrawItem(TBitmap* bitmap, TYOXListItem* item, TRect rect) override;
    void ItemSizeChanged() override;

private:
    TYOXThumbnailBrowserData* Section(const std::string& name) const;
    void RebuildCellLook();
    void BuildLook(TYOXCellLook& look, const TYOXThumbnailBrowserData& section);
    void CaptionFont(TFont* font) const;
    int CaptionHeight();
    const QImage* ThumbnailOf(TYOXImageListItem* item);

    bool showCaption_ = true;
    bool canResizeImage_ = true;
    int minImageSize_ = 0;
    TYOXCellLook look_;
    bool sectionCached_ = false;
    TImageStreamStorage* storage_ = nullptr;
    std::unique_ptr<ImagesStorage> fileStore_;
    std::unique_ptr<TBitmap> measure_;
    TRect lastThumbnailRect_;
};
