// Loads a folder of pictures (made here: JPEG photos with some PNGs) into the thumbnail list
// view and prints the time to the first screen of thumbnails, the time until every thumbnail
// is decoded, and the peak memory; beside it the same folder in a QListView in icon mode, written
// as a Qt developer would for the same job: a light list model of the files whose thumbnails a
// thread pool of as many threads decodes (scaled while decoding, as here) and hands to the
// model. Each side runs in a process of its own so that its peak memory is its own.
// Run by hand: thumbnail_list_bench [pictures] [decoding threads]
#include "Externals/Subprojects/YOXComponents/controls/ImagesStorage.h"
#include "Externals/Subprojects/YOXComponents/controls/YOXImageListView.h"
#include "bench/proc_status.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QLinearGradient>
#include <QListView>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
constexpr int kWidth = 800, kHeight = 600;

void MakePictures(const QString& folder, int count)
{
    for (int i = 0; i < count; ++i) {
        QImage image(1024, 768, QImage::Format_RGB32);
        QPainter p(&image);
        QLinearGradient sky(0, 0, 0, image.height());
        sky.setColorAt(0, QColor::fromHsv(i * 37 % 360, 110, 240));
        sky.setColorAt(1, QColor::fromHsv((i * 37 + 120) % 360, 160, 120));
        p.fillRect(image.rect(), sky);
        p.setBrush(QColor::fromHsv(i * 53 % 360, 90, 250));
        p.drawEllipse(QPoint(200 + i % 600, 250), 120, 120);
        p.end();
        const bool png = i % 5 == 4;
        image.save(QDir(folder).filePath(QString("photo-%1.%2").arg(i, 5, 10, QChar('0')).arg(png ? "png" : "jpg")),
                   png ? "PNG" : "JPEG", 85);
    }
}

void Settle() { QApplication::processEvents(QEventLoop::AllEvents, 5); }

// The thumbnail list view: first screen = every visible cell has its thumbnail.
int RunOurs(const QString& folder, int threads)
{
    QElapsedTimer clock;
    clock.start();
    std::vector<std::string> paths;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
        paths.push_back(QDir(folder).filePath(name).toStdString());
    TComponent owner(nullptr);
    auto* view = new TYOXImageListView(&owner);
    view->FileStore().SetThreadCount(threads);
    view->SetBounds(0, 0, kWidth, kHeight);
    view->Widget()->show();
    view->AddFiles(paths);
    view->LoadAllThumbnails();
    const int perRow = (kWidth - view->XBetweenItem()) / (view->ItemWidth() + view->XBetweenItem());
    const int onScreen = std::min<int>(view->ItemsCount(), perRow * (kHeight / (view->ItemHeight() + view->YBetweenItem()) + 1));
    auto firstScreenDone = [&] {
        for (int i = 0; i < onScreen; ++i)
            if (!view->FileStore().Find(view->ImageItem(i)->FileName())) return false;
        return true;
    };
    while (!firstScreenDone()) Settle();
    view->Widget()->repaint();
    const qint64 firstScreen = clock.elapsed();
    while (view->FileStore().PendingCount() > 0) Settle();
    const qint64 all = clock.elapsed();
    std::printf("thumbnail list view   %5d pictures  first screen %6lld ms  all %7lld ms  cache %5lld MB  peak %6ld MB\n",
                view->ItemsCount(), static_cast<long long>(firstScreen), static_cast<long long>(all),
                static_cast<long long>(view->FileStore().CachedBytes() >> 20), bench::PeakResidentKb() / 1024);
    return 0;
}

// The files of a folder and the thumbnails decoded so far.
class ThumbnailModel : public QAbstractListModel {
public:
    explicit ThumbnailModel(QStringList paths) : paths_(std::move(paths)), thumbnails_(paths_.size()) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : static_cast<int>(paths_.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid()) return {};
        if (role == Qt::DisplayRole) return QFileInfo(paths_[index.row()]).fileName();
        if (role == Qt::DecorationRole && !thumbnails_[index.row()].isNull()) return thumbnails_[index.row()];
        return {};
    }
    const QString& Path(int row) const { return paths_[row]; }
    bool Has(int row) const { return !thumbnails_[row].isNull(); }
    void Set(int row, QImage image)
    {
        thumbnails_[row] = std::move(image);
        ++done_;
        emit dataChanged(index(row), index(row), {Qt::DecorationRole});
    }
    int Done() const { return done_; }

private:
    QStringList paths_;
    std::vector<QImage> thumbnails_;
    int done_ = 0;
};

// QListView in icon mode: first screen = every visible cell has its thumbnail and is painted;
// all = every thumbnail decoded.
int RunQt(const QString& folder, int threads)
{
    QElapsedTimer clock;
    clock.start();
    QStringList paths;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) paths.append(QDir(folder).filePath(name));
    ThumbnailModel model(paths);
    const QSize box(90, 68);
    QListView view;
    view.setViewMode(QListView::IconMode);
    view.setIconSize(box);
    view.setGridSize(QSize(100, 100));
    view.setUniformItemSizes(true);
    view.resize(kWidth, kHeight);
    view.setModel(&model);
    view.show();
    QThreadPool pool;
    pool.setMaxThreadCount(threads);
    for (int row = 0; row < model.rowCount(); ++row) {
        pool.start([&model, &box, row, path = model.Path(row)] {
            QImageReader reader(path);
            reader.setAutoTransform(true);
            const QSize size = reader.size();
            if (size.isValid() && (size.width() > box.width() || size.height() > box.height()))
                reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio));
            QImage image = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QMetaObject::invokeMethod(&model, [&model, row, image = std::move(image)]() mutable { model.Set(row, std::move(image)); },
                                      Qt::QueuedConnection);
        });
    }
    const int perRow = kWidth / 100;
    const int onScreen = std::min<int>(model.rowCount(), perRow * (kHeight / 100 + 1));
    auto firstScreenDone = [&] {
        for (int i = 0; i < onScreen; ++i)
            if (!model.Has(i)) return false;
        return true;
    };
    while (!firstScreenDone()) Settle();
    view.viewport()->repaint();
    const qint64 firstScreen = clock.elapsed();
    while (model.Done() < model.rowCount()) Settle();
    const qint64 all = clock.elapsed();
    std::printf("QListView icon mode   %5d pictures  first screen %6lld ms  all %7lld ms                 peak %6ld MB\n",
                model.rowCount(), static_cast<long long>(firstScreen), static_cast<long long>(all), bench::PeakResidentKb() / 1024);
    return 0;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && QByteArray(argv[1]) == "--ours") {
        QApplication app(argc, argv);
        return RunOurs(QString::fromLocal8Bit(argv[2]), argc >= 4 ? std::atoi(argv[3]) : 3);
    }
    if (argc >= 3 && QByteArray(argv[1]) == "--qt") {
        QApplication app(argc, argv);
        return RunQt(QString::fromLocal8Bit(argv[2]), argc >= 4 ? std::atoi(argv[3]) : 3);
    }
    QApplication app(argc, argv);
    const int count = argc >= 2 ? std::atoi(argv[1]) : 2000;
    const QByteArray threads = argc >= 3 ? QByteArray(argv[2]) : QByteArray("3");
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    QElapsedTimer clock;
    clock.start();
    MakePictures(dir.path(), count);
    std::printf("%d pictures of 1024 x 768 made in %lld ms; view %d x %d, %s decoding threads\n", count,
                static_cast<long long>(clock.elapsed()), kWidth, kHeight, threads.constData());
    std::fflush(stdout);
    for (const char* side : {"--ours", "--qt"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {side, dir.path(), QString::fromLatin1(threads)});
        child.waitForFinished(-1);
    }
    return 0;
}
