/*
 * Keeps one picture in memory and, when it has none, decodes it from the item's stream and holds
 * on to the result.
 */
#include "Externals/Subprojects/YOXComponents/controls/ImagesStorageItem.h"

#include "Externals/Subprojects/YOXComponents/controls/ImageStreamStorage.h"

#include <cstdint>

ImagesStorageItem::~ImagesStorageItem()
{
    if (storage_) storage_->DestroyElement(StreamName());
}

std::string ImagesStorageItem::StreamName() const
{
    // A later item may get the same address, which is why the destructor removes the stream.
    return "IMG_" + std::to_string(reinterpret_cast<std::uintptr_t>(this));
}

const QImage* ImagesStorageItem::GetImage()
{
    if (!bitmap_ && storage_) {
        if (const auto bytes = storage_->ReadStream(StreamName())) {
            QImage image = QImage::fromData(bytes->data(), static_cast<int>(bytes->size()));
            // Unreadable bytes leave nothing held, so the next call tries again.
            if (!image.isNull()) bitmap_ = std::make_unique<QImage>(std::move(image));
        }
    }
    return bitmap_.get();
}

void ImagesStorageItem::SetImage(std::unique_ptr<QImage> image)
{
    bitmap_.reset();
    if (storage_) storage_->DestroyElement(StreamName());
    bitmap_ = std::move(image);
}
