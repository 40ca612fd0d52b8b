// ImagesStorage: thumbnails of picture files for the thumbnail view. Files are decoded with
// Qt's image readers (JPEG, PNG, GIF, TIFF, WebP, as installed) and scaled to fit the box on a
// pool of worker threads; finished thumbnails come back on the interface thread and are kept
// in a cache bounded in bytes, least recently used first out.
#pragma once

#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ImagesStoragePrivate;

class ImagesStorage {
public:
    // threads 0: one fewer than the processor count, at least one.
    explicit ImagesStorage(int64_t cacheBytes = 128LL << 20, int threads = 0);
    ~ImagesStorage();
    ImagesStorage(const ImagesStorage&) = delete;
    ImagesStorage& operator=(const ImagesStorage&) = delete;

    // The box thumbnails are fitted into; a new box forgets every thumbnail.
    void SetBox(int width, int height, int minSize);
    int BoxWidth() const;
    int BoxHeight() const;

    // The thumbnail of the file when it is cached, else null. The pointer stays valid until
    // the next thumbnail arrives or the box changes.
    const QImage* Find(const std::string& path);
    // Queues a decode unless the file is cached, queued or known to be unreadable. Urgent ones
    // (what is on screen) go before the others.
    void Request(const std::string& path, bool urgent);
    // True when the file could not be read as a picture.
    bool Failed(const std::string& path) const;
    int PendingCount() const;
    // How many pictures are decoded at once.
    void SetThreadCount(int threads);
    int64_t CachedBytes() const;

    // Called on the interface thread for every thumbnail that arrives (or fails).
    std::function<void(const std::string& path)> OnImageReady;

    // Decodes a file straight to the size that fits the box (the reader scales while decoding
    // where its format allows). A null image when it cannot be read.
    static QImage DecodeFitted(const std::string& path, int boxWidth, int boxHeight, int minSize);

private:
    std::unique_ptr<ImagesStoragePrivate> d;
};
