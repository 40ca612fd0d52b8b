/*
 * Turns picture files into thumbnails on a thread pool and keeps the results in a cache that the
 * interface thread reads. Request marks a path as pending and starts a worker, which only decodes;
 * its result is posted back, and the posted step moves the path from pending to the cache or to
 * the failed set. These sets therefore need no lock. SetBox makes all earlier results void, and a
 * generation number tells late ones apart.
 */
#include "Externals/Subprojects/YOXComponents/controls/ImagesStorage.h"

#include "Externals/Subprojects/YOXComponents/controls/ThumbnailFit.h"
#include "platform/win/ThreadHandoff.h"

#include <QCache>
#include <QImageReader>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

class ImagesStoragePrivate {
public:
    QThreadPool pool;
    // Carries the finished decodes to the interface thread; closing it drops late ones.
    win::ThreadHandoff interfaceThread;
    QCache<QString, QImage> cache;
    // Paths queued or being decoded; a second Request for one of them does nothing.
    QSet<QString> pending;
    // Unreadable paths, kept until the box changes so that they are not decoded again and again.
    QSet<QString> failed;
    int boxWidth = 0, boxHeight = 0, minSize = 0;
    // Bumped with every box change so that decodes for an old box are thrown away.
    int generation = 0;
};

ImagesStorage::ImagesStorage(int64_t cacheBytes, int threads) : d(std::make_unique<ImagesStoragePrivate>())
{
    // The cache counts cost in kilobytes so that large budgets fit its int.
    d->cache.setMaxCost(static_cast<qsizetype>(std::max<int64_t>(cacheBytes >> 10, 1)));
    // Eight processors give seven workers, leaving one for the interface thread.
    if (threads <= 0) threads = std::max(1, QThread::idealThreadCount() - 1);
    d->pool.setMaxThreadCount(threads);
}

ImagesStorage::~ImagesStorage()
{
    // Workers still running post through the handoff: let them finish before it goes.
    d->pool.clear();
    // Clearing the pool drops only tasks not yet started; the running ones hold raw pointers to
    // this object.
    d->pool.waitForDone();
    d->interfaceThread.Close();
}

void ImagesStorage::SetBox(int width, int height, int minSize)
{
    if (width == d->boxWidth && height == d->boxHeight && minSize == d->minSize) return;
    d->boxWidth = width;
    d->boxHeight = height;
    d->minSize = minSize;
    ++d->generation;
    d->pool.clear();
    d->cache.clear();
    // Tasks dropped from the queue never report back, so their keys must be removed here or the
    // files could not be requested again.
    d->pending.clear();
    d->failed.clear();
}

int ImagesStorage::BoxWidth() const { return d->boxWidth; }
int ImagesStorage::BoxHeight() const { return d->boxHeight; }

const QImage* ImagesStorage::Find(const std::string& path)
{
    return d->cache.object(QString::fromStdString(path));
}

bool ImagesStorage::Failed(const std::string& path) const
{
    return d->failed.contains(QString::fromStdString(path));
}

void ImagesStorage::SetThreadCount(int threads)
{
    d->pool.setMaxThreadCount(std::max(1, threads));
}

int ImagesStorage::PendingCount() const { return static_cast<int>(d->pending.size()); }

int64_t ImagesStorage::CachedBytes() const { return static_cast<int64_t>(d->cache.totalCost()) << 10; }

void ImagesStorage::Request(const std::string& path, bool urgent)
{
    const QString key = QString::fromStdString(path);
    if (d->boxWidth <= 0 || d->boxHeight <= 0) return;
    if (d->cache.contains(key) || d->failed.contains(key) || d->pending.contains(key)) return;
    d->pending.insert(key);
    // Copied now, because SetBox may change the members while the worker runs.
    const int w = d->boxWidth, h = d->boxHeight, minSize = d->minSize, generation = d->generation;
    const win::ThreadHandoff handoff = d->interfaceThread;
    ImagesStoragePrivate* state = d.get();
    d->pool.start(
        [this, state, handoff, path, key, w, h, minSize, generation] {
            QImage image = DecodeFitted(path, w, h, minSize);
            handoff.Post(
                [this, state, key, path, generation, image = std::move(image)]() mutable {
                    // A stale result must not touch pending either: the same path may already be
                    // queued for the new box.
                    if (generation != state->generation) return;
                    state->pending.remove(key);
                    if (image.isNull()) {
                        state->failed.insert(key);
                    } else {
                        // A 200 x 150 picture at four bytes a pixel is 120000 bytes and costs 117;
                        // tiny ones still cost 1.
                        const qsizetype cost = std::max<qsizetype>(image.sizeInBytes() >> 10, 1);
                        state->cache.insert(key, new QImage(std::move(image)), cost);
                    }
                    if (OnImageReady) OnImageReady(path);
                });
        },
        urgent ? 1 : 0);
}

QImage ImagesStorage::DecodeFitted(const std::string& path, int boxWidth, int boxHeight, int minSize)
{
    QImageReader reader(QString::fromStdString(path));
    reader.setAutoTransform(true);
    QSize size = reader.size();
    // The reader reports the size as stored, before the turn: 4000 x 3000 with a quarter turn is
    // shown as 3000 x 4000.
    if (size.isValid() && (reader.transformation() & QImageIOHandler::TransformationRotate90)) size.transpose();
    QImage image;
    if (size.isValid()) {
        const TSize fit = FitThumbnailSize(size.width(), size.height(), boxWidth, boxHeight, minSize);
        // Pictures smaller than the box keep their size; larger ones are scaled while decoding.
        if (fit.cx > 0 && fit.cy > 0 && (size.width() > fit.cx || size.height() > fit.cy)) {
            QSize scaled(fit.cx, fit.cy);
            // Scaling happens before the turn, so the size goes back to the stored orientation.
            if (reader.transformation() & QImageIOHandler::TransformationRotate90) scaled.transpose();
            reader.setScaledSize(scaled);
        }
        image = reader.read();
    } else {
        image = reader.read();
        // The format gave no size in advance, so the picture is decoded whole and scaled
        // afterwards.
        if (!image.isNull()) {
            const TSize fit = FitThumbnailSize(image.width(), image.height(), boxWidth, boxHeight, minSize);
            if (image.width() > fit.cx || image.height() > fit.cy)
                image = image.scaled(fit.cx, fit.cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    }
    if (image.isNull()) return image;
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
