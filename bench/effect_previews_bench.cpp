// Renders the 71 video effect previews at thumbnail size (96 x 72) and prints: the time the
// fill keeps the interface thread (the list shows at once), the time until every preview has
// arrived from the worker thread, and the longest pass on the interface thread; beside it the same
// previews rendered in one go at fill time, as a list that renders while it fills would block.
// Run by hand: effect_previews_bench [rounds]
#include "Externals/ImageStudio/ImageStudio.h"
#include "Externals/Subprojects/YOXComponents/effects/VideoEffectListView.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

QImage Sample()
{
    QImage image(96, 72, QImage::Format_ARGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 96, 72);
    g.setColorAt(0, QColor(90, 150, 220));
    g.setColorAt(1, QColor(80, 160, 70));
    p.fillRect(image.rect(), g);
    p.setBrush(QColor(200, 60, 50));
    p.drawEllipse(QRect(10, 10, 30, 30));
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    if (FAILED(RegisterImageStudioClasses())) {
        std::fprintf(stderr, "effect_previews_bench: the engines are not available\n");
        return 1;
    }
    TCustomImageList images(nullptr);
    images.SetSize(96, 72);
    images.Add(Sample());

    double fillMs = 0, doneMs = 0, longestPassMs = 0, syncMs = 0;
    for (int r = 0; r < rounds; ++r) {
        TVideoEffectListView list(nullptr);
        list.SetLargeImages(&images);
        list.FlushPreviews();
        QElapsedTimer clock;
        clock.start();
        list.Fill(-1);
        fillMs += clock.nsecsElapsed() / 1e6;
        QElapsedTimer pass;
        while (list.PendingPreviews() > 0) {
            pass.start();
            app.processEvents(QEventLoop::AllEvents);
            longestPassMs = std::max(longestPassMs, pass.nsecsElapsed() / 1e6);
        }
        doneMs += clock.nsecsElapsed() / 1e6;

        TVideoEffectListView blocking(nullptr);
        blocking.SetLargeImages(&images);
        blocking.FlushPreviews();
        clock.start();
        blocking.Fill(-1);
        blocking.FlushPreviews();
        syncMs += clock.nsecsElapsed() / 1e6;
    }
    // The slowest single preview: what one background pass may at worst take.
    TVideoEffectListView single(nullptr);
    single.SetLargeImages(&images);
    single.Fill(-1);
    single.FlushPreviews();
    double slowestMs = 0;
    std::string slowest;
    for (int i = 0; i < single.GetCount(); ++i) {
        auto* item = dynamic_cast<TVideoEffectListItem*>(single.GetItem(i));
        QElapsedTimer clock;
        clock.start();
        item->UpdateImage();
        single.FlushPreviews();
        const double ms = clock.nsecsElapsed() / 1e6;
        if (ms > slowestMs) slowestMs = ms, slowest = item->Caption;
    }
    std::printf("71 effect previews at 96x72, mean of %d rounds\n", rounds);
    std::printf("  effect list, worker thread:     fill shows in %.2f ms, all previews in %.1f ms, longest interface-thread pass %.1f ms\n",
                fillMs / rounds, doneMs / rounds, longestPassMs);
    std::printf("  rendering while filling:        interface blocked %.1f ms (%.2f ms a preview)\n", syncMs / rounds,
                syncMs / rounds / 71);
    std::printf("  slowest single preview:         %s, %.1f ms\n", slowest.c_str(), slowestMs);
    return 0;
}
