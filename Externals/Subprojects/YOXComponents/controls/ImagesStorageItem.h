// ImagesStorageItem: holds one thumbnail picture in memory and, when a stream storage is
// attached, can take it back from the stream named after the item ("IMG_" and a number unique
// while the item lives).
#pragma once

#include <QImage>

#include <memory>
#include <string>

class TImageStreamStorage;

class ImagesStorageItem {
public:
    ImagesStorageItem() = default;
    ~ImagesStorageItem();
    ImagesStorageItem(const ImagesStorageItem&) = delete;
    ImagesStorageItem& operator=(const ImagesStorageItem&) = delete;

    TImageStreamStorage* Storage() const { return storage_; }
    // Not owned.
    void SetStorage(TImageStreamStorage* storage) { storage_ = storage; }
    std::string StreamName() const;

    // The held picture; when none is held it is read from the attached storage's stream.
    // Null when there is nothing.
    const QImage* GetImage();
    // Replaces the held picture (null: none) and drops the item's stream from the storage.
    void SetImage(std::unique_ptr<QImage> image);

private:
    TImageStreamStorage* storage_ = nullptr;
    std::unique_ptr<QImage> bitmap_;
};
