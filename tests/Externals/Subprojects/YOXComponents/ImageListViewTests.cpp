// The thumbnail list view: fitting, cell looks, the drag picture, the per-item thumbnail store
// and the store that decodes picture files in the background.
#include "ControlsTestSupport.h"
#include "Externals/Subprojects/YOXComponents/controls/ImageStreamStorage.h"
#include "Externals/Subprojects/YOXComponents/controls/ImagesStorage.h"
#include "Externals/Subprojects/YOXComponents/controls/ThumbnailFit.h"
#include "Externals/Subprojects/YOXComponents/controls/YOXImageListView.h"
#include "platform/vcl/Bitmap.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Hands the caller sole ownership of the picture, so the result can be moved straight into an
// item's SetImage.
std::unique_ptr<QImage> Solid(int w, int h, QColor colour = Qt::blue)
{
    auto image = std::make_unique<QImage>(w, h, QImage::Format_ARGB32);
    image->fill(colour);
    return image;
}

// QImage::save picks the file format from the extension in name, so "photo.jpg" becomes a JPEG and
// "wide.png" a PNG. A failed save is reported by EXPECT_TRUE, but the path is still returned and
// the test goes on.
std::string SavePicture(const QTemporaryDir& dir, const char* name, int w, int h)
{
    const QString path = dir.filePath(name);
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    EXPECT_TRUE(image.save(path));
    return path.toStdString();
}
}  // namespace

// Sizes are worked out by one scale for both sides, then the result is centred with the odd pixel
// going below. 800 x 600 shrinks to 100 x 75, and (100 - 75) / 2 = 12 gives rows 12 to 87. 1000 x
// 10 would shrink to 100 x 1, so the minimum of 20 takes over and the top becomes (100 - 20) / 2 =
// 40. 50 x 40 is not enlarged.
TEST(ThumbnailFit, FitsAndPlacesInTheBox)
{
    struct Case {
        const char* name;
        int w, h, minSize;
        TRect placed;
    } cases[] = {
        {"landscape fills the width, centred vertically", 800, 600, 0, TRect(0, 12, 100, 87)},
        {"smaller than the box: own size, centred", 50, 40, 0, TRect(25, 30, 75, 70)},
        {"thin strip raised to the minimum side", 1000, 10, 20, TRect(0, 40, 100, 60)},
        {"portrait fills the height", 300, 600, 0, TRect(25, 0, 75, 100)},
        {"nothing to fit", 0, 10, 0, TRect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlaceThumbnail(TSize(c.w, c.h), TRect(0, 0, 100, 100), c.minSize), c.placed);
    }
    // The same strip without placement: the height of 1 is raised to 20 because the box is 100
    // high. In the next call the box is only 10 high, less than the minimum, so the scaled height
    // stays.
    EXPECT_EQ(FitThumbnailSize(1000, 10, 100, 100, 20), TSize(100, 20));
    EXPECT_EQ(FitThumbnailSize(1000, 10, 100, 10, 20), TSize(100, 1));  // no room for the minimum
}

// The owner must stay declared before the view, because members are initialised in order of
// declaration and the view's constructor receives the owner's address.
struct ImageViewFixture : ::testing::Test {
    TComponent owner{nullptr};
    TYOXImageListView* view = new TYOXImageListView(&owner);

    // Inserts at the current count, which appends, so items keep the order of the Add calls. The
    // cast relies on the image view creating its items as TYOXImageListItem.
    TYOXImageListItem* Add(std::unique_ptr<QImage> image)
    {
        auto* item = static_cast<TYOXImageListItem*>(view->InsertItem(view->ItemsCount()));
        item->SetImage(std::move(image));
        return item;
    }
};

TEST_F(ImageViewFixture, ThumbnailsAreBuiltOnceAndDrawnFittedInTheCell)
{
    view->SetBounds(0, 0, 440, 400);
    view->SetShowCaption(false);
    view->SetItemWidth(100);
    view->SetItemHeight(100);
    // With the caption off and no skin set, the picture area is the whole cell; the thumbnail
    // sizes below depend on that.
    EXPECT_EQ(view->PictureRect(), TRect(0, 0, 100, 100));
    TYOXImageListItem* big = Add(Solid(800, 600));
    TYOXImageListItem* small = Add(Solid(50, 40));
    view->PaintImage();
    ASSERT_NE(big->Thumbnail().GetImage(), nullptr);
    // The large picture is scaled by 1/8 to fit the 100 x 100 cell, while the small one keeps its
    // own size.
    EXPECT_EQ(big->Thumbnail().GetImage()->size(), QSize(100, 75));
    EXPECT_EQ(small->Thumbnail().GetImage()->size(), QSize(50, 40));
    EXPECT_FALSE(big->ThumbnailDirty());
    // The second cell starts at x = 10 + 100 + 10.
    EXPECT_EQ(view->LastThumbnailRect(), TRect(120 + 25, 10 + 30, 120 + 75, 10 + 70));

    // Comparing addresses rather than pixels shows that a second paint reuses the thumbnail: a
    // rebuilt one could look the same and pass a pixel test.
    const QImage* before = big->Thumbnail().GetImage();
    view->PaintImage();
    EXPECT_EQ(big->Thumbnail().GetImage(), before);

    // Once resizing is ruled out the full-size source is dropped, but the thumbnail already built
    // from it must survive, as it can no longer be made again from the item.
    view->SetCanResizeImage(false);
    EXPECT_EQ(big->Image(), nullptr);
    EXPECT_EQ(big->Thumbnail().GetImage()->size(), QSize(100, 75));
}

TEST_F(ImageViewFixture, UnskinnedCaptionTakesOneTextLineAtTheBottom)
{
    view->SetBounds(0, 0, 440, 400);
    Add(Solid(10, 10));
    view->PaintImage();
    const int H = view->ItemHeight();
    const TRect caption = view->CaptionRect();
    EXPECT_GT(caption.Height(), 0);
    EXPECT_EQ(caption.Bottom, H);
    // Picture and caption share the cell without gap or overlap: the picture ends exactly where
    // the caption begins.
    EXPECT_EQ(view->PictureRect(), TRect(0, 0, view->ItemWidth(), caption.Top));
}

TEST_F(ImageViewFixture, DragPictureComposesUpToFourSelectedItemsAtHalfOpacity)
{
    view->SetBounds(0, 0, 440, 400);
    // Paints the item's area opaque red and turns the default drawing off, so the alpha measured
    // later comes from the drag picture's own blending and not from the cell's look.
    view->OnDrawItem = [](TYOXListViewer*, TBitmap* bmp, TYOXListItem*, TRect r, bool& defaultDraw) {
        bmp->Image().fill(Qt::transparent);
        QPainter(&bmp->Image()).fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), Qt::red);
        defaultDraw = false;
    };
    view->SetItemsCount(6);
    const int W = 90, H = 90, X = 10, Y = 10;
    struct Case {
        TYOXOrientation orientation;
        int selected;
        QSize size;
        // Top left corner of the last item drawn in the picture. With three items the third is
        // centred under the first two, at 90 / 2 + 10 / 2 = 50 across and 90 + 10 = 100 down. Five
        // items in the vertical layout give the same 190 x 190 picture as a full two by two block;
        // in the horizontal layout they give a row three cells wide, 3 * 90 + 2 * 10 = 290.
        QPoint lastItem;
    } cases[] = {
        {Vertical, 1, {W, H}, {0, 0}},
        {Vertical, 2, {2 * W + X, H}, {W + X, 0}},
        {Vertical, 3, {2 * W + X, 2 * H + Y}, {W / 2 + X / 2, H + Y}},
        {Vertical, 5, {2 * W + X, 2 * H + Y}, {W + X, H + Y}},
        {Horizontal, 5, {3 * W + 2 * X, 0}, {2 * (W + X), 0}},  // one row: the client's height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        view->SetOrientation(c.orientation);
        view->SetItemWidth(W);
        view->SetItemHeight(H);
        // Drops the selection left by the previous case, which would otherwise add to the number
        // of items composed.
        view->ClearSelection(false);
        for (int i = 0; i < c.selected; ++i) view->Items(i)->SetSelected(true);
        view->CreateDragImage();
        ASSERT_NE(view->DragImage(), nullptr);
        const QImage& image = const_cast<TBitmap*>(view->DragImage())->Image();
        // The horizontal row takes its height from the client area, so the expected value is read
        // from the view after layout instead of from the table.
        const QSize size(c.size.width(), c.orientation == Vertical ? c.size.height() : view->ItemHeight());
        EXPECT_EQ(image.size(), size);
        // Samples the middle of the last item, which proves both that it was drawn and that it
        // sits at the expected place. The tolerance of 2 allows for rounding around half of 255.
        const QRgb pixel = image.pixel(c.lastItem + QPoint(W / 2, H / 2));
        EXPECT_NEAR(qAlpha(pixel), 128, 2);
    }
    view->ClearSelection(false);
    view->CreateDragImage();  // nothing selected: no picture, in either layout
    EXPECT_EQ(view->DragImage(), nullptr);
}

TEST_F(ImageViewFixture, SkinnedBackgroundFollowsStateAndIgnoresForeignItemSections)
{
    DefaultSkin skin;
    view->SetSkinData(&skin.skin);
    view->SetBounds(0, 0, 440, 400);
    view->SetItemsCount(3);
    view->Items(1)->SetSkinDataName("YOXSimpleDiagram");  // a section of another control type
    view->Items(2)->SetSelected(true);
    view->ChangeSkinData();
    ASSERT_FALSE(view->PictureRect().IsEmpty());
    const std::unique_ptr<TBitmap> picture = view->PaintImage();
    const QImage& image = picture->Image();
    // Reads the pixel at the middle of a cell's picture area. The items hold no pictures, so this
    // is the background colour for that item's state.
    auto at = [&](int index) {
        const TRect r = view->ItemRect(view->Items(index));
        return image.pixel(r.Left + view->ItemWidth() / 2, r.Top + view->PictureRect().Height() / 2);
    };
    // Item 1 names a section that does not fit this control and must look like the plain item 0;
    // the selected item 2 must differ, which also shows that the skin is really drawn.
    EXPECT_EQ(at(0), at(1));
    EXPECT_NE(at(0), at(2));
}

TEST(ImagesStorageItem, TakesThePictureBackFromItsStreamUntilReplaced)
{
    TMemoryImageStreamStorage storage;
    ImagesStorageItem item;
    item.SetStorage(&storage);
    // rfind with start position 0 can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(item.StreamName().rfind("IMG_", 0), 0u);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Solid(30, 20)->save(&buffer, "PNG");
    storage.WriteStream(item.StreamName(), std::vector<uint8_t>(bytes.begin(), bytes.end()));
    storage.Lock(item.StreamName());
    EXPECT_EQ(item.GetImage(), nullptr);  // held open elsewhere: stays empty

    TMemoryImageStreamStorage open;
    open.WriteStream(item.StreamName(), std::vector<uint8_t>(bytes.begin(), bytes.end()));
    // The stream name stays the same when the storage changes, so the picture is found under it in
    // the second storage. The empty result from the locked stream must not have been remembered.
    item.SetStorage(&open);
    ASSERT_NE(item.GetImage(), nullptr);
    EXPECT_EQ(item.GetImage()->size(), QSize(30, 20));

    // A new picture also removes the old stream; if it remained, the replaced picture could be
    // read back later.
    item.SetImage(Solid(5, 5));
    EXPECT_FALSE(open.Contains(item.StreamName()));
    EXPECT_EQ(item.GetImage()->size(), QSize(5, 5));
    // The second storage is declared after the item and is therefore destroyed first. Detaching
    // here keeps the item from holding a pointer to a storage that is gone.
    item.SetStorage(nullptr);
}

TEST(ImagesStorage, DecodesFilesInTheBackgroundWithinItsCacheBudget)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string png = SavePicture(dir, "wide.png", 800, 600);
    const std::string jpeg = SavePicture(dir, "photo.jpg", 640, 480);
    const std::string tall = SavePicture(dir, "tall.png", 300, 600);
    // Has a picture's extension but no decodable content, to take the failure path.
    QFile broken(dir.filePath("broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\xFF\xD8 not really a picture");
    broken.close();
    const std::string bad = broken.fileName().toStdString();

    // Room for about two thumbnails of 100 x 75.
    ImagesStorage store(64 << 10, 2);
    store.SetBox(100, 100, 0);
    std::vector<std::string> arrived;
    // A failed file is announced as well, which is why four arrivals are expected below for three
    // good pictures.
    store.OnImageReady = [&](const std::string& path) { arrived.push_back(path); };
    for (const std::string& path : {png, jpeg, tall, bad}) store.Request(path, true);
    store.Request(png, true);  // already queued: asked once
    ASSERT_TRUE(WaitFor([&] { return store.PendingCount() == 0; }));
    EXPECT_EQ(arrived.size(), 4u);
    EXPECT_TRUE(store.Failed(bad));
    // At four bytes a pixel the three thumbnails need 30000 + 30000 + 20000 = 80000 bytes, more
    // than the 65536 allowed, so the store has to let something go.
    EXPECT_LE(store.CachedBytes(), 64 << 10);
    ASSERT_NE(store.Find(tall), nullptr);
    EXPECT_EQ(store.Find(tall)->size(), QSize(50, 100));
    EXPECT_EQ(ImagesStorage::DecodeFitted(jpeg, 100, 100, 0).size(), QSize(100, 75));
}

TEST_F(ImageViewFixture, FileItemsShowTheirThumbnailOnceDecoded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    view->SetBounds(0, 0, 440, 400);
    view->SetShowCaption(false);
    view->AddFiles({SavePicture(dir, "one.png", 400, 300)});
    EXPECT_EQ(view->ImageItem(0)->Caption(), "one.png");
    // This paint comes before the decoded picture has been taken in, so no thumbnail is drawn and
    // the rectangle stays empty.
    view->PaintImage();
    EXPECT_TRUE(view->LastThumbnailRect().IsEmpty());
    ASSERT_TRUE(WaitFor([&] { return view->FileStore().PendingCount() == 0; }));
    view->PaintImage();
    // 400 x 300 in the 90 x 90 cell becomes 90 x 67, the half pixel being cut off. The top offset
    // is (90 - 67) / 2 = 11 and the bottom 11 + 67 = 78, both counted from the cell's corner at
    // 10, 10.
    EXPECT_EQ(view->LastThumbnailRect(), TRect(10, 10 + 11, 100, 10 + 78));
}
