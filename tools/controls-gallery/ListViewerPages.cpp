// List viewers: the owner-drawn list viewer and the thumbnail list view over a folder of
// pictures that the page paints and saves when it is built.
#include "Externals/Subprojects/YOXComponents/controls/ImagesStorage.h"
#include "Externals/Subprojects/YOXComponents/controls/YOXImageListView.h"
#include "Externals/Subprojects/YOXComponents/controls/YOXListViewer.h"
#include "tools/controls-gallery/Gallery.h"
#include "tools/controls-gallery/GalleryFamilies.h"
#include "tools/controls-gallery/GalleryIcons.h"
#include "platform/vcl/ImageList.h"
#include "platform/vcl/Bitmap.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QWidget>

#include <cmath>
#include <string>
#include <vector>

namespace {
// The folder of sample pictures; removed with the page.
class PictureFolder : public QObject {
public:
    explicit PictureFolder(QObject* parent) : QObject(parent) {}
    // QTemporaryDir creates the directory when it is constructed and deletes it with its contents
    // when destroyed. The QObject parent sets that lifetime, and the files have to stay while
    // thumbnails are still being decoded from them.
    QTemporaryDir dir;
};

// A landscape: sky, sun, two rows of hills and a lake, in colours that vary with the seed.
QImage PaintScene(int seed, int width, int height)
{
    // A new QImage holds undefined pixels; the sky fill below covers the whole image, so no
    // separate clearing is needed.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Steps of 37 degrees keep neighbouring seeds well apart: seed 9 gives 333, seed 10 wraps
    // round to 10. The other hues are offsets from this one, each wrapped again because fromHsv
    // takes hues below 360.
    const int hue = (seed * 37) % 360;
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor::fromHsv(hue, 120, 240));
    sky.setColorAt(0.6, QColor::fromHsv((hue + 30) % 360, 60, 255));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromHsv((hue + 180) % 360, 90, 255));
    // Used as a radius, so the sun is a third of the shorter side across. Its centre moves between
    // 2/8 and 6/8 of the width: seed 7 at width 800 puts it at 800 * 4 / 8 = 400.
    const int sun = std::min(width, height) / 6;
    p.drawEllipse(QPoint(width * (2 + seed % 5) / 8, height / 4), sun, sun);
    for (int layer = 0; layer < 2; ++layer) {
        QPainterPath hills;
        // The far hills swing around 55% of the height and the near ones around 70%. The far row
        // is drawn first so that the near one overlaps it.
        const double base = height * (0.55 + 0.15 * layer);
        hills.moveTo(0, height);
        // About forty steps across the picture, 20 pixels each at width 800. The lower limit of 1
        // matters below 40 pixels, where the division gives 0 and the loop would never end.
        for (int x = 0; x <= width; x += std::max(1, width / 40))
            hills.lineTo(x, base - height * 0.12 * std::sin((x * (1.5 + layer) / width + seed * 0.7) * 3.14159));
        hills.lineTo(width, height);
        // The near row is more saturated and darker: saturation 180 and value 110, against 140 and
        // 160 for the far one.
        p.setBrush(QColor::fromHsv((hue + 90 + layer * 20) % 360, 140 + layer * 40, 160 - layer * 50));
        p.drawPath(hills);
    }
    // The lake is partly transparent, so the feet of the hills show through it.
    p.setBrush(QColor(70, 120, 180, 160));
    p.drawRect(QRectF(0, height * 0.86, width, height * 0.14));
    return image;
}

// Paints `count` pictures of several shapes and formats into the folder; their paths.
std::vector<std::string> MakeSamplePictures(const QString& folder, int count)
{
    // Support for TIFF and WebP depends on the Qt image plugins installed, so these two are used
    // only if Qt reports that it can write them.
    const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
    std::vector<QByteArray> formats = {"jpg", "png"};
    for (const char* extra : {"tif", "webp"})
        if (writable.contains(extra)) formats.push_back(extra);
    const QSize shapes[] = {{800, 600}, {640, 480}, {480, 640}, {1024, 512}, {600, 600}, {320, 240}};
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        const QSize size = shapes[i % std::size(shapes)];
        // Shapes and formats cycle independently. With all four formats available, i = 7 takes
        // shape 7 % 6 = 1, which is 640 x 480, and format 7 % 4 = 3, which is WebP.
        const QByteArray& format = formats[static_cast<size_t>(i) % formats.size()];
        // The number is padded to two digits, as in picture-01.jpg, so sorting by name keeps the
        // order of creation up to 99 pictures.
        const QString path = QDir(folder).filePath(QString("picture-%1.%2").arg(i + 1, 2, 10, QChar('0')).arg(format));
        // A picture that can't be saved is left out of the result, so every returned path names a
        // file that was written. The 85 is the quality handed to the image writer.
        if (PaintScene(i, size.width(), size.height()).save(path, format.constData(), 85)) paths.push_back(path.toStdString());
    }
    return paths;
}

// Lets the background decodes of what is on screen arrive, for at most two seconds.
void WaitForThumbnails(TYOXImageListView* view)
{
    QElapsedTimer clock;
    clock.start();
    // Runs the event loop in slices of up to 20 ms so that finished decodes can be delivered to
    // this thread. When the time is up it returns without an error, and whatever is still pending
    // can arrive later.
    while (view->FileStore().PendingCount() > 0 && clock.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void BuildThumbnailListView(GalleryPageContext& context)
{
    auto* folder = new PictureFolder(context.page);
    const std::vector<std::string> pictures = MakeSamplePictures(folder->dir.path(), 14);

    QWidget* card = GalleryCard(context.page, "A folder of pictures: two selected, the pointer over a third", 660, 290, true);
    auto* grid = new TYOXImageListView(context.owner, card);
    grid->SetSkinData(context.skin);
    grid->SetBounds(0, 0, 660, 290);
    grid->SetItemWidth(112);
    grid->SetItemHeight(112);
    grid->AddFiles(pictures);
    grid->LoadAllThumbnails();
    grid->Items(1)->SetSelected(true);
    grid->Items(2)->SetSelected(true);
    // The cell's place follows from the bounds, the item size and the files, so it is read after
    // all of them are set. The fifth picture isn't among the selected ones, so its hot state shows
    // by itself.
    const TRect hot = grid->ItemRect(grid->Items(4));
    grid->MouseMove({}, hot.Left + 20, hot.Top + 20);

    card = GalleryCard(context.page, "One row between big scroll buttons, captions off", 660, 118, true);
    auto* arrows = new TImageList(context.owner);
    arrows->SetSize(12, 12);
    // Left arrow first, right arrow second. The tab strip page fills its scroll images in the
    // opposite order, so the two lists aren't interchangeable.
    arrows->Add(GalleryArrow(false, 12, QColor(40, 40, 40)));
    arrows->Add(GalleryArrow(true, 12, QColor(40, 40, 40)));
    auto* strip = new TYOXImageListView(context.owner, card);
    strip->SetButtonImage(arrows);
    strip->SetSkinData(context.skin);
    strip->SetOrientation(Horizontal);
    strip->SetShowCaption(false);
    strip->SetBounds(0, 0, 660, 118);
    strip->SetSaveAspect(true);
    strip->AddFiles(pictures);
    strip->LoadAllThumbnails();
    strip->Items(3)->SetSelected(true);

    // Both lists have asked for their thumbnails by now, so events handled while waiting for the
    // grid can serve the strip too. Each call has its own time limit, which can add up to about
    // four seconds for the page.
    WaitForThumbnails(grid);
    WaitForThumbnails(strip);
}

void BuildListViewer(GalleryPageContext& context)
{
    // Owner-drawn cells: a coloured tile with its number, framed when selected.
    auto drawTile = [](TYOXListViewer*, TBitmap* bmp, TYOXListItem* item, TRect r, bool&) {
        QPainter p(&bmp->Image());
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the one-pixel outline on pixel centres, where antialiasing
        // leaves it sharp instead of spreading it over two pixels.
        const QRectF cell(r.Left + 0.5, r.Top + 0.5, r.Width() - 1, r.Height() - 1);
        p.setPen(item->Selected() ? QPen(QColor(47, 111, 222), 2) : QPen(QColor(190, 196, 206)));
        // The hue depends on the index alone, so a tile's colour follows its position: index 13
        // gives 377 % 360 = 17. Under the pointer the tile only becomes more saturated.
        p.setBrush(QColor::fromHsv((item->Index() * 29) % 360, item->Hot() ? 110 : 70, 245));
        p.drawRoundedRect(cell, 6, 6);
        p.setPen(QColor(40, 48, 60));
        p.drawText(cell, Qt::AlignCenter, QString::number(item->Index() + 1));
    };
    // A card of 56-pixel tiles, 320 wide.
    auto tiles = [&](const char* caption, int height, int count) {
        QWidget* card = GalleryCard(context.page, caption, 320, height);
        auto* viewer = new TYOXListViewer(context.owner, card);
        viewer->SetBounds(0, 0, 320, height);
        viewer->SetItemWidth(56);
        viewer->SetItemHeight(56);
        viewer->SetItemsCount(count);
        // drawTile captures nothing, so the viewer can go on calling it after this function has
        // returned.
        viewer->OnDrawItem = drawTile;
        return viewer;
    };
    // Both ends belong to the range and indices start at 0, so the tiles captioned 6 to 10 are
    // selected.
    tiles("Rows of cells: a range selected with Shift", 210, 30)->SelectRange(5, 9);

    auto* spread = tiles("Gaps widen to fill the row", 210, 9);
    spread->SetMinInterval(8);
    spread->SetAutoSize(astInterval);
    spread->Items(4)->SetSelected(true);

    auto* band = tiles("Rubber band over empty space", 150, 8);
    // The press has to miss every cell, since it is the empty space under it that starts a rubber
    // band. No release follows, which leaves the band on show.
    band->MouseDown(mbLeft, {}, 4, 4);
    band->MouseMove(TShiftState{ssLeft}, 150, 100);  // over cells 1, 2, 5 and 6

    auto* move = tiles("Moving two items: drag picture and insertion mark", 150, 8);
    move->SetCanMoveItem(true);
    // The two items are selected before the press on the first of them, so that the drag carries
    // both.
    move->SelectRange(0, 1);
    const TRect grab = move->ItemRect(move->Items(0));
    move->MouseDown(mbLeft, {}, grab.Left + 20, grab.Top + 20);
    // The drag is played in two moves with the button held: 10 pixels sideways from the grab
    // point, then on to the target. It is never released, so the items keep their old order.
    move->MouseMove(TShiftState{ssLeft}, grab.Left + 30, grab.Top + 20);
    move->MouseMove(TShiftState{ssLeft}, 214, 100);
}
}  // namespace

void AddListViewerPages(Gallery& gallery)
{
    gallery.Add({"list-viewer", "List viewer",
                 "Equal cells in rows, drawn by their owner; Shift, Ctrl and a rubber band select, dragging reorders.",
                 BuildListViewer});
    gallery.Add({"thumbnail-list-view", "Thumbnail list view",
                 "Pictures decoded and scaled in the background, on skinned cells for the normal, hot and selected states.",
                 BuildThumbnailListView});
}
