/*
 * Turns one named effect element and a source picture into a new picture of the same size. Render
 * looks the name up in a table of small functions, lets the one it finds work at full strength,
 * then mixes the result with the source by the strength the element's timeline gives for that
 * time. The functions work through WithMagick, which hands the pixels to ImageMagick and back,
 * through WithPainter, which paints on a copy with QPainter, or through both in turn. PaintState
 * gathers pen, brush and font from the Set elements through Apply, so those must be applied before
 * the drawing elements that use them are rendered.
 */
#include "Externals/ImageStudio/EffectRenderer.h"

#include <Magick++.h>

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <sstream>

namespace {

// Holds references to what Render was given, so it is good for the length of one effect call. An
// effect must not keep it or hand out something that refers to it.
struct Context {
    const EffectElement& e;
    const QImage& src;
    double time;
    const PaintState& paint;
    const QImage& overlay;
};

using EffectOp = std::function<QImage(const Context&)>;

// Render calls this before it touches an image of the library. With call_once the first caller
// does the set-up, and callers on other threads wait until it is done.
void InitializeLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Magick::InitializeMagick(nullptr);
        // Thumbnails are small: threads cost more than they give, and the machine is shared.
        Magick::ResourceLimits::thread(1);
    });
}

// A size taken as it is, not fitted to the picture's aspect.
Magick::Geometry ExactSize(size_t width, size_t height)
{
    Magick::Geometry g(width, height);
    // Without this flag the library fits the picture inside the box and keeps its shape: a 100 x
    // 50 picture sized to 80 x 80 would come out as 80 x 40.
    g.aspect(true);
    return g;
}

Magick::Image ToMagick(const QImage& image)
{
    // Brings whatever format the source has to four bytes a pixel. Rows of that format need no
    // padding, so the library can read the buffer as one unbroken run of pixels.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // Format_ARGB32 lies in memory as B, G, R, A on the machines we build for.
    Magick::Image m(argb.width(), argb.height(), "BGRA", Magick::CharPixel, argb.constBits());
    // From here on the picture counts as opaque: the source's transparency is dropped and the
    // operations work on colour alone.
    m.matte(false);
    return m;
}

// May resize m itself, so the caller must be done with it.
QImage FromMagick(Magick::Image& m, const QSize& size)
{
    // Operations such as a wave or a rotation can change the size. Stretching back here is what
    // lets Blend lay the result over the source pixel for pixel.
    if (static_cast<int>(m.columns()) != size.width() || static_cast<int>(m.rows()) != size.height()) {
        m.resize(ExactSize(size.width(), size.height()));
    }
    QImage out(size, QImage::Format_ARGB32);
    // Writes straight into the buffer of out, in the byte order that ToMagick reads.
    m.write(0, 0, size.width(), size.height(), "BGRA", Magick::CharPixel, out.bits());
    return out;
}

// The picture after a chain of operations of the image library.
QImage WithMagick(const QImage& src, const std::function<void(Magick::Image&)>& op)
{
    Magick::Image m = ToMagick(src);
    // op changes m in place and runs before this function returns, so the lambdas passed in may
    // capture the caller's locals by reference.
    op(m);
    return FromMagick(m, src.size());
}

// The picture with something painted over it.
QImage WithPainter(const QImage& src, const std::function<void(QPainter&, double w, double h)>& draw)
{
    // QImage shares its data until it is written to, so painting on out leaves src as it was, even
    // when the format already fits and nothing had to be converted.
    QImage out = src.convertToFormat(QImage::Format_ARGB32);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, out.width(), out.height());
    return out;
}

// Mixes the untouched picture with the finished effect. Strengths within a thousandth of 0 or 1
// skip the painting and give one of the two as it is.
QImage Blend(const QImage& src, const QImage& full, double strength)
{
    if (strength >= 0.999) return full;
    QImage out = src.convertToFormat(QImage::Format_ARGB32);
    if (strength <= 0.001) return out;
    QPainter p(&out);
    // With opaque pictures the result is full * strength + src * (1 - strength): at strength 0.25
    // a source value of 100 and an effect value of 200 give 125.
    p.setOpacity(strength);
    p.drawImage(0, 0, full);
    return out;
}

// Takes a fraction from 0 to 1 to the scale of the library's pixel values. That scale depends on
// how the library was built: 0.5 becomes 127.5 with 8-bit values and 32767.5 with 16-bit ones.
double OfRange(double fraction)
{
    using MagickCore::Quantum;
    // QuantumRange is a macro whose text may name the type Quantum without its namespace, hence
    // the using above.
    return fraction * QuantumRange;
}

// Coordinates of the drawing effects: fractions of the picture with metric 3, pixels else.
struct Metric {
    // The size of the source in pixels. On a picture 200 wide, X(0.1) is 20 when relative is set
    // and stays 0.1 of a pixel when it is not.
    double w, h;
    bool relative;
    double X(double v) const { return relative ? v * w : v; }
    double Y(double v) const { return relative ? v * h : v; }
};

Metric MetricOf(const Context& c)
{
    // The test is against 0, so any other value of metric means fractions.
    return {double(c.src.width()), double(c.src.height()), c.e.Number("metric", 3) != 0};
}

// The rectangle is built from two corners, not from a corner and a size. On a 200 x 100 picture
// the fallback values give (20, 10) to (180, 90). If right is less than left, the width comes out
// negative.
QRectF RectOf(const Context& c)
{
    const Metric m = MetricOf(c);
    return QRectF(QPointF(m.X(c.e.Number("left", 0.1)), m.Y(c.e.Number("top", 0.1))),
                  QPointF(m.X(c.e.Number("right", 0.9)), m.Y(c.e.Number("bottom", 0.9))));
}

// Reads x and y in pairs parted by white space. Reading ends at the first thing that is not a
// number, and a last x without its y is dropped: "0.1 0.2 0.5" gives one point. Empty text gives
// an empty polygon.
QPolygonF PointsOf(const Context& c)
{
    const Metric m = MetricOf(c);
    std::istringstream in(c.e.Text("points"));
    QPolygonF poly;
    double x = 0, y = 0;
    while (in >> x >> y) poly << QPointF(m.X(x), m.Y(y));
    return poly;
}

// Sets pen and brush from the paint state and must run before the shape is drawn. Open shapes pass
// solid as false and get no fill; for closed ones the element can still switch the fill off with
// solid set to 0.
void UsePaint(QPainter& p, const Context& c, bool solid)
{
    QPen pen(c.paint.penColor);
    // The width goes to the pen unscaled: metric has no say in it.
    pen.setWidthF(c.paint.penSize);
    p.setPen(pen);
    p.setBrush(solid && c.e.Number("solid", 1) != 0 ? QBrush(c.paint.brushColor) : Qt::NoBrush);
}

QFont FontOf(const Context& c, double heightFraction)
{
    QFont f(c.paint.fontName);
    // The height follows the picture, so text keeps its proportion at different sizes: 0.125 on a
    // picture 240 high gives 30 pixels. The floor of 6 also keeps the size above zero, which Qt
    // demands.
    f.setPixelSize(std::max(6, int(heightFraction * c.src.height())));
    f.setBold(c.paint.bold);
    f.setItalic(c.paint.italic);
    return f;
}

// Inverts the picture inside a path.
QImage InvertInside(const QImage& src, const QPainterPath& path)
{
    QImage inverted = src.convertToFormat(QImage::Format_ARGB32);
    // By default this inverts the colours and leaves alpha alone.
    inverted.invertPixels();
    QImage out = src.convertToFormat(QImage::Format_ARGB32);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    // The clip confines the inverted copy to the path, so pixels outside it keep the values of the
    // source.
    p.setClipPath(path);
    p.drawImage(0, 0, inverted);
    return out;
}

// Builds a pie slice, or a ring segment when inner has an area. Angles are in degrees and, as Qt
// counts them, run counter-clockwise from three o'clock.
QPainterPath SectorPath(const QRectF& outer, const QRectF& inner, double start, double sweep)
{
    QPainterPath path;
    path.arcMoveTo(outer, start);
    path.arcTo(outer, start, sweep);
    // An empty rectangle, such as QRectF() or one scaled down to nothing, asks for a pie, whose
    // sides meet at the centre.
    if (inner.isEmpty()) {
        path.lineTo(outer.center());
    } else {
        // The inner arc runs backwards, so the outline goes round without crossing itself. With
        // start 120 and sweep 120 the outer arc goes from 120 to 240 and this one from 240 to 120.
        // arcTo adds the straight side that joins them.
        path.arcTo(inner, start + sweep, -sweep);
    }
    path.closeSubpath();
    return path;
}

QImage Distorted(const QImage& src, Magick::DistortImageMethod method, std::vector<double> args)
{
    // The two settings must come before distort: they make places that map outside the picture
    // black. The last argument, false, keeps the canvas at the source's size instead of growing it
    // to hold the whole distorted picture.
    return WithMagick(src, [&](Magick::Image& m) {
        m.backgroundColor(Magick::Color("black"));
        m.virtualPixelMethod(Magick::BackgroundVirtualPixelMethod);
        m.distort(method, args.size(), args.data(), false);
    });
}

// The fraction of time is cut off, so times within one whole unit give the same random sequence
// and the next unit gives another: 3.7 seeds with 3 * 7919 + 17 = 23774.
std::mt19937 Seeded(double time) { return std::mt19937(static_cast<unsigned>(time) * 7919u + 17u); }

using EffectTable = std::map<std::string, EffectOp>;

// Colour adjustments.
EffectTable ColourAdjustments()
{
    // The entries are keyed by the element name that Render looks up. The second argument of
    // Number is the value to fall back on.
    return {
        {"ImageTransform-AdjustBrightness",
         [](const Context& c) {
             const double level = c.e.Number("level", 100);
             // modulate takes brightness, saturation and hue in percent, with 100 for no change.
             // Level 100 gives 160 percent brightness and level 0 leaves the picture alone.
             return WithMagick(c.src, [&](Magick::Image& m) { m.modulate(100 + level * 0.6, 100, 100); });
         }},
        {"ImageTransform-AdjustBrightnessEx",
         [](const Context& c) {
             // Turns a percentage into a gamma: 50 gives 1.5, which brightens the channel. The
             // floor keeps gamma above zero: -95 would give 0.05 and is raised to 0.1.
             auto g = [&](const char* k) { return std::max(0.1, 1.0 + c.e.Number(k, 0) / 100.0); };
             return WithMagick(c.src, [&](Magick::Image& m) { m.gamma(g("levelred"), g("levelgreen"), g("levelblue")); });
         }},
        {"ImageTransform-AdjustContrast",
         [](const Context& c) {
             const double level = c.e.Number("level", 10);
             // The curve is steepest at the middle of the range, so tones are pushed away from mid
             // grey. Level 10 gives a strength of 8, and level 0 still gives 3.
             return WithMagick(c.src, [&](Magick::Image& m) { m.sigmoidalContrast(1, 3 + level / 2, OfRange(0.5)); });
         }},
        {"ImageTransform-AdjustGamma",
         [](const Context& c) {
             const double level = c.e.Number("level", 10);
             // Level 0 is gamma 1, no change; the fallback level of 10 gives gamma 2.
             return WithMagick(c.src, [&](Magick::Image& m) { m.gamma(1.0 + level / 10.0); });
         }},
        {"ImageTransform-AdjustEqualize",
         [](const Context& c) { return WithMagick(c.src, [](Magick::Image& m) { m.equalize(); }); }},
        {"ImageTransform-AdjustGrayscale",
         [](const Context& c) {
             // The text must be exactly "true". The choice decides what grey means: halfway
             // between the strongest and weakest channel, or a sum weighted by how bright each
             // colour looks.
             const bool desaturate = c.e.Text("desaturate") == "true";
             return WithMagick(c.src, [&](Magick::Image& m) {
                 m.grayscale(desaturate ? MagickCore::LightnessPixelIntensityMethod : MagickCore::Rec709LumaPixelIntensityMethod);
             });
         }},
        {"ImageTransform-AdjustInvert",
         [](const Context& c) { return WithMagick(c.src, [](Magick::Image& m) { m.negate(); }); }},
        {"ImageTransform-AdjustAutocontrast",
         [](const Context& c) {
             return WithMagick(c.src, [&](Magick::Image& m) {
                 const double pixels = double(m.columns()) * m.rows();
                 // Both points are counts of pixels, taken from the dark end. In a 100 x 100
                 // picture they are 500 and 9500, so about the darkest 5 percent turn black and
                 // the brightest 5 percent white.
                 m.contrastStretch(pixels * 0.05, pixels * 0.95);
             });
         }},
        {"ImageTransform-AdjustAutolevels",
         [](const Context& c) { return WithMagick(c.src, [](Magick::Image& m) { m.autoLevel(); }); }},
        {"ImageTransform-AdjustHue",
         [](const Context& c) {
             const double angle = c.e.Number("angle", 120);
             // The library counts hue so that 100 is no turn and 200 is half the colour circle. An
             // angle of 120 gives 166.7, a third of a turn.
             return WithMagick(c.src, [&](Magick::Image& m) { m.modulate(100, 100, 100 + angle / 180.0 * 100); });
         }},
        {"ImageTransform-AdjustSaturation",
         [](const Context& c) {
             const double level = c.e.Number("level", 50);
             // Level 50 doubles the saturation to 200 percent, 0 keeps it, and -50 brings it down
             // to grey.
             return WithMagick(c.src, [&](Magick::Image& m) { m.modulate(100, 100 + level * 2, 100); });
         }},
        {"ImageTransform-AdjustPosterize",
         [](const Context& c) {
             // The floor is applied before the conversion to an unsigned type, so a negative
             // number cannot turn into a huge count.
             const size_t levels = size_t(std::max(2.0, c.e.Number("levels", 4)));
             return WithMagick(c.src, [&](Magick::Image& m) { m.posterize(levels); });
         }},
        {"ImageTransform-AdjustTemperature",
         [](const Context& c) {
             const double k = c.e.Number("level", 100) / 200.0;
             // Raises red, lowers blue and lifts green a little. Level 100 gives k = 0.5 and
             // gammas of 1.5, 1.125 and 0.5. At level 200 blue would reach 0, and the floor holds
             // it at 0.1.
             return WithMagick(c.src, [&](Magick::Image& m) { m.gamma(1.0 + k, 1.0 + k / 4, std::max(0.1, 1.0 - k)); });
         }},
        {"ImageTransform-AdjustColorize",
         [](const Context& c) {
             const Magick::ColorRGB tint(c.e.Number("levelred", 255) / 255.0, c.e.Number("levelgreen", 100) / 255.0,
                                         c.e.Number("levelblue", 100) / 255.0);
             // The levels are scaled from 0..255 to the 0..1 that ColorRGB expects, and the tint
             // is then mixed in at 50 percent.
             return WithMagick(c.src, [&](Magick::Image& m) { m.colorize(50, tint); });
         }},
        {"ImageTransform-AdjustThreshold",
         [](const Context& c) {
             const double level = c.e.Number("level", 100) / 255.0;
             const bool gray = c.e.Number("grayscale", 1) != 0;
             return WithMagick(c.src, [&](Magick::Image& m) {
                 // Greying first makes the comparison below rest on the weighted brightness of the
                 // pixel. A level of 100 puts the limit at 100 / 255 = 0.392 of the range.
                 if (gray) m.grayscale(MagickCore::Rec709LumaPixelIntensityMethod);
                 m.threshold(OfRange(level));
             });
         }},
        {"ImageTransform-AdjustSepia",
         [](const Context& c) {
             const double darkness = c.e.Number("darkness", 20) / 100.0;
             return WithMagick(c.src, [&](Magick::Image& m) {
                 m.sepiaTone(OfRange(0.8));
                 // Darkening comes after the toning, so it works on the finished sepia picture.
                 // Darkness counts half: 20 leaves 90 percent brightness and 100 leaves 50.
                 m.modulate(100 - darkness * 50, 100, 100);
             });
         }},
    };
}

// Filters.
EffectTable Filters()
{
    return {
        {"ImageTransform-EffectBlur",
         [](const Context& c) {
             const double level = c.e.Number("level", 100);
             // A radius of 0 lets the library choose a window that suits the second number, the
             // spread. Level 100 gives a spread of 1.5 and level 0 still 0.5.
             return WithMagick(c.src, [&](Magick::Image& m) { m.blur(0, 0.5 + level / 100.0); });
         }},
        {"ImageTransform-EffectSharpen",
         [](const Context& c) {
             const double level = c.e.Number("level", 100);
             // The third number is how much of the detail is added back: level 100 gives 3. The
             // threshold of 0 lets even faint differences be sharpened.
             return WithMagick(c.src, [&](Magick::Image& m) { m.unsharpmask(0, 1.0, 1.0 + level / 50.0, 0); });
         }},
        {"ImageTransform-EffectMosaic",
         [](const Context& c) {
             const int size = std::max(2, int(c.e.Number("size", 5)));
             return WithMagick(c.src, [&](Magick::Image& m) {
                 const size_t w = m.columns(), h = m.rows();
                 // sample picks pixels without averaging. With size 5 a 100 x 80 picture shrinks
                 // to 20 x 16, and the next step blows each pixel up to a 5 x 5 block. The floor
                 // of 1 keeps a picture smaller than a block from shrinking to nothing.
                 m.sample(Magick::Geometry(std::max<size_t>(1, w / size), std::max<size_t>(1, h / size)));
                 m.sample(ExactSize(w, h));
             });
         }},
        {"ImageTransform-EffectGaussianBlur",
         [](const Context& c) {
             const double size = c.e.Number("size", 2);
             return WithMagick(c.src, [&](Magick::Image& m) { m.blur(0, size * 1.6); });
         }},
        {"ImageTransform-EffectNoise",
         [](const Context& c) {
             const bool mono = c.e.Number("monochrome", 1) != 0;
             return WithMagick(c.src, [&](Magick::Image& m) {
                 if (!mono) {
                     m.addNoise(MagickCore::GaussianNoise);
                     return;
                 }
                 // Grey grain laid over the picture keeps its colours.
                 Magick::Image grain(Magick::Geometry(m.columns(), m.rows()), Magick::Color("gray50"));
                 // The noise falls on the three channels separately, so the grain is coloured
                 // until the next line folds it to grey.
                 grain.addNoise(MagickCore::GaussianNoise);
                 grain.grayscale(MagickCore::Rec709LumaPixelIntensityMethod);
                 // Mid grey changes nothing in an overlay, so just the grain's departures from it
                 // lighten or darken the picture.
                 m.composite(grain, 0, 0, MagickCore::OverlayCompositeOp);
             });
         }},
        {"ImageTransform-EffectDiffuse",
         [](const Context& c) {
             // The distance is a fraction of the width whatever metric says: 0.03 on a picture 200
             // wide lets pixels wander up to 6 pixels. The floor of 1 keeps some effect on tiny
             // pictures.
             const size_t amount = size_t(std::max(1.0, c.e.Number("distance", 0.03) * c.src.width()));
             return WithMagick(c.src, [&](Magick::Image& m) { m.spread(amount); });
         }},
        {"ImageTransform-EffectMotionBlur",
         [](const Context& c) {
             const double angle = c.e.Number("angle", 45), distance = c.e.Number("distance", 4);
             // The arguments are reach, spread and angle. Distance 4 gives a reach of 8 and a
             // spread of 2.
             return WithMagick(c.src, [&](Magick::Image& m) { m.motionBlur(distance * 2, distance / 2, angle); });
         }},
        {"ImageTransform-EffectEmboss",
         [](const Context& c) {
             const double angle = c.e.Number("angle", 30);
             // Treats the picture as a relief lit from the given compass angle at a height of 30
             // degrees. The false asks for the grey light map instead of the picture's own
             // colours.
             return WithMagick(c.src, [&](Magick::Image& m) { m.shade(angle, 30, false); });
         }},
        {"ImageTransform-EffectMinimal",
         [](const Context& c) {
             const std::string kernel = "Square:" + std::to_string(int(std::max(1.0, c.e.Number("size", 1))));
             // Erosion gives each pixel the darkest value under the kernel, so dark areas grow.
             // "Square:1" covers 3 x 3 pixels and "Square:2" covers 5 x 5.
             return WithMagick(c.src, [&](Magick::Image& m) { m.morphology(MagickCore::ErodeMorphology, kernel); });
         }},
        {"ImageTransform-EffectMaximal",
         [](const Context& c) {
             const std::string kernel = "Square:" + std::to_string(int(std::max(1.0, c.e.Number("size", 1))));
             // The counterpart of the erosion above: the brightest value under the kernel wins, so
             // light areas grow.
             return WithMagick(c.src, [&](Magick::Image& m) { m.morphology(MagickCore::DilateMorphology, kernel); });
         }},
        {"ImageTransform-EffectDeinterlace",
         [](const Context& c) {
             return WithMagick(c.src, [](Magick::Image& m) {
                 const size_t w = m.columns(), h = m.rows();
                 m.sample(Magick::Geometry(w, std::max<size_t>(1, h / 2)));
                 m.sample(ExactSize(w, h));
             });
         }},
        {"ImageTransform-EffectMedian",
         [](const Context& c) {
             // The type is the window's reach: 2 takes the median of each 5 x 5 square.
             const double radius = std::clamp(int(c.e.Number("type", 2)), 1, 4);
             return WithMagick(c.src, [&](Magick::Image& m) { m.medianFilter(radius); });
         }},
    };
}

// Special effects.
EffectTable SpecialEffects()
{
    return {
        {"ImageTransform-EffectCinema",
         [](const Context& c) {
             QImage aged = WithMagick(c.src, [](Magick::Image& m) {
                 m.sepiaTone(OfRange(0.7));
                 m.addNoise(MagickCore::GaussianNoise);
             });
             // One generator places both scratches and specks, and they jump once per whole unit
             // of time. The grain above comes from the library's own random source and does not
             // follow this seed.
             std::mt19937 rng = Seeded(c.time);
             return WithPainter(aged, [&](QPainter& p, double w, double h) {
                 p.setPen(QPen(QColor(30, 20, 10, 200), 1));
                 for (int i = 0; i < 3; ++i) {
                     const double x = std::uniform_real_distribution<>(0, w)(rng);
                     p.drawLine(QPointF(x, 0), QPointF(x, h));
                 }
                 p.setBrush(QColor(20, 15, 10, 220));
                 p.setPen(Qt::NoPen);
                 for (int i = 0; i < 4; ++i)
                     p.drawEllipse(QPointF(std::uniform_real_distribution<>(0, w)(rng), std::uniform_real_distribution<>(0, h)(rng)), 1.5, 1.5);
             });
         }},
        {"ImageTransform-EffectGlass",
         [](const Context& c) {
             const size_t radius = size_t(std::max(1.0, c.e.Number("radius", 1)));
             return WithMagick(c.src, [&](Magick::Image& m) {
                 // Scattering roughens the picture as seen through uneven glass, the light blur
                 // softens single stray pixels, and the last step brightens it and takes out some
                 // colour.
                 m.spread(radius * 2);
                 m.blur(0, 0.6);
                 m.modulate(110, 80, 100);
             });
         }},
        {"ImageTransform-EffectGlassMosaic",
         [](const Context& c) {
             // Tile sizes are fractions of the picture: 0.1875 of 160 pixels is 30. The floor of 4
             // also guarantees that the line loops below move forward and end.
             const double tw = std::max(4.0, c.e.Number("width", 0.1875) * c.src.width());
             const double th = std::max(4.0, c.e.Number("height", 0.25) * c.src.height());
             QImage tiles = WithMagick(c.src, [&](Magick::Image& m) {
                 const size_t w = m.columns(), h = m.rows();
                 m.scale(Magick::Geometry(std::max<size_t>(1, size_t(w / tw * 2)), std::max<size_t>(1, size_t(h / th * 2))));
                 // resize interpolates between the few pixels left, where the mosaic filter's
                 // sample would give hard blocks, so neighbouring colours run into each other.
                 m.resize(ExactSize(w, h));
             });
             return WithPainter(tiles, [&](QPainter& p, double w, double h) {
                 p.setPen(QPen(QColor(255, 255, 255, 140), 1));
                 for (double x = tw; x < w; x += tw) p.drawLine(QPointF(x, 0), QPointF(x, h));
                 for (double y = th; y < h; y += th) p.drawLine(QPointF(0, y), QPointF(w, y));
             });
         }},
        {"ImageTransform-EffectWaterColor",
         [](const Context& c) {
             const double size = c.e.Number("size", 1);
             return WithMagick(c.src, [&](Magick::Image& m) {
                 // Oil painting gives each pixel the commonest tone around it, which makes flat
                 // patches. The step after it lifts saturation to 130 percent.
                 m.oilPaint(1 + size);
                 m.modulate(105, 130, 100);
             });
         }},
        {"ImageTransform-EffectPencilSketch",
         [](const Context& c) { return WithMagick(c.src, [](Magick::Image& m) { m.charcoal(0, 0.8); }); }},
        {"ImageTransform-EffectGlow",
         [](const Context& c) {
             const double level = c.e.Number("level", 70);
             return WithMagick(c.src, [&](Magick::Image& m) {
                 // The copy takes its own pixels once it is changed, so blurring the halo leaves m
                 // sharp for the composite. Level 70 gives a spread of 4.5.
                 Magick::Image halo = m;
                 halo.blur(0, 1 + level / 20);
                 // Screen can lighten but not darken, so bright areas bleed outwards and dark
                 // detail stays in place.
                 m.composite(halo, 0, 0, MagickCore::ScreenCompositeOp);
             });
         }},
        {"ImageTransform-EffectWind",
         [](const Context& c) {
             const double length = c.e.Number("length", -0.1);
             // The sign of length is used just for the direction, its size for the reach: -0.1 on
             // a picture 200 wide gives 20 pixels at 180 degrees.
             const double distance = std::max(2.0, std::abs(length) * c.src.width());
             return WithMagick(c.src, [&](Magick::Image& m) { m.motionBlur(distance, distance / 3, length < 0 ? 180 : 0); });
         }},
        {"ImageTransform-EffectGrayOut",
         [](const Context& c) { return WithMagick(c.src, [](Magick::Image& m) { m.modulate(90, 25, 100); }); }},
        {"ImageTransform-EffectSnow",
         [](const Context& c) {
             const int count = int(c.e.Number("count", 100));
             const double size = c.e.Number("size", 5);
             QColor flake = ColorFromDecimal(c.e.Text("color", "16777215"), Qt::white);
             flake.setAlpha(int(c.e.Number("alpha", 192)));
             // The seed is fixed, so the flakes have the same places and sizes at every time and
             // only fall moves them. Seeding by time would make them flicker instead of fall.
             std::mt19937 rng(12345);
             return WithPainter(c.src, [&](QPainter& p, double w, double h) {
                 p.setPen(Qt::NoPen);
                 p.setBrush(flake);
                 // The snow falls one picture height in 100 units of time. In a picture 200 high,
                 // time 25 gives a fall of 50, and a flake that started at 180 wraps round to 30.
                 const double fall = std::fmod(c.time, 100.0) / 100.0 * h;
                 for (int i = 0; i < count; ++i) {
                     const double x = std::uniform_real_distribution<>(0, w)(rng);
                     const double y = std::fmod(std::uniform_real_distribution<>(0, h)(rng) + fall, h);
                     // The upper bound is held at 1 or more, so it stays above the lower bound of
                     // 0.5 as the distribution requires. Size 5 gives radii from 0.5 to 2.5.
                     const double r = std::uniform_real_distribution<>(0.5, std::max(1.0, size / 2))(rng);
                     p.drawEllipse(QPointF(x, y), r, r);
                 }
             });
         }},
        {"ImagePaint-DrawPuzzle",
         [](const Context& c) {
             // At least one row and one column, since the piece size is found by dividing by them.
             const int rows = std::max(1, int(c.e.Number("rows", 4))), cols = std::max(1, int(c.e.Number("columns", 4)));
             QImage raised = WithMagick(c.src, [](Magick::Image& m) { m.modulate(105, 100, 100); });
             return WithPainter(raised, [&](QPainter& p, double w, double h) {
                 // The knob is measured against the shorter side of a piece. A 200 x 100 picture
                 // in 4 x 4 pieces has pieces of 50 x 25 and knobs 4.25 across.
                 const double cw = w / cols, ch = h / rows, knob = std::min(cw, ch) * c.e.Number("sidefactor", 0.17);
                 QPainterPath path;
                 for (int i = 1; i < cols; ++i) {
                     path.moveTo(i * cw, 0);
                     path.lineTo(i * cw, h);
                     // The centre lies half a knob to the right of the seam, so the circle just
                     // touches it. There is one in the middle of each piece's side.
                     for (int j = 0; j < rows; ++j) path.addEllipse(QPointF(i * cw + knob / 2, (j + 0.5) * ch), knob / 2, knob / 2);
                 }
                 for (int j = 1; j < rows; ++j) {
                     path.moveTo(0, j * ch);
                     path.lineTo(w, j * ch);
                     for (int i = 0; i < cols; ++i) path.addEllipse(QPointF((i + 0.5) * cw, j * ch + knob / 2), knob / 2, knob / 2);
                 }
                 p.setBrush(Qt::NoBrush);
                 p.setPen(QPen(QColor(0, 0, 0, 200), 1.5));
                 p.drawPath(path);
                 // The same path is drawn twice, dark and then light one pixel down and right,
                 // which makes the cuts look bevelled. The shift holds for what is painted after
                 // it.
                 p.translate(1, 1);
                 p.setPen(QPen(QColor(255, 255, 255, 160), 1));
                 p.drawPath(path);
             });
         }},
        {"ImageTransform-EffectNewsprint",
         [](const Context& c) {
             return WithMagick(c.src, [](Magick::Image& m) {
                 // With the channels equal, they dither alike and the dots come out black or white
                 // instead of coloured.
                 m.grayscale(MagickCore::Rec709LumaPixelIntensityMethod);
                 m.orderedDither("h4x4a");
             });
         }},
        {"ImageTransform-EffectTVSimulation",
         [](const Context& c) {
             const int interline = std::max(2, int(c.e.Number("interline", 5)));
             QImage rolled = WithMagick(c.src, [&](Magick::Image& m) {
                 // The picture rolls down with time, and rows pushed out at the bottom come back
                 // at the top. With 100 rows, time 120 gives 108, which wraps to 8.
                 m.roll(0, size_t(std::fmod(c.time * 0.9, double(m.rows()))));
                 m.blur(0, 0.6);
             });
             return WithPainter(rolled, [&](QPainter& p, double w, double h) {
                 p.setPen(QPen(QColor(0, 0, 0, 150), 1));
                 // The division is between whole numbers: 5 gives a line every 3 pixels and the
                 // least value, 2, a line every 2, so the step cannot be zero.
                 for (int y = 0; y < h; y += interline / 2 + 1) p.drawLine(QPointF(0, y), QPointF(w, y));
                 p.fillRect(QRectF(0, h * 0.45, w, h * 0.05), QColor(255, 255, 255, 90));
             });
         }},
        {"ImagePaint-DrawTimer",
         [](const Context& c) {
             const Metric m = MetricOf(c);
             // These corners have keys of their own, so RectOf cannot read them; the handling of
             // metric is the same.
             const QRectF r(QPointF(m.X(c.e.Number("rect-left", 0.25)), m.Y(c.e.Number("rect-top", 0.77))),
                            QPointF(m.X(c.e.Number("rect-right", 0.75)), m.Y(c.e.Number("rect-bottom", 0.9))));
             // Ten units of time make a second, and negative times show as zero. Time 36615 gives
             // 3661 seconds, drawn as 01:01:01. Hours are not wrapped, so from 100 on they take
             // three digits.
             const int seconds = int(std::max(0.0, c.time) / 10);
             const QString text = QString::asprintf("%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
             return WithPainter(c.src, [&](QPainter& p, double, double) {
                 // Font and colours come from the element itself; the paint state has no part in
                 // the timer.
                 QFont f(c.e.Text("font-name", "Arial").c_str());
                 f.setPixelSize(std::max(6, int(c.e.Number("font-size", 0.15) * c.src.height())));
                 f.setBold(c.e.Number("font-bold", 1) != 0);
                 p.setFont(f);
                 p.setPen(QColor(0, 0, 0, int(c.e.Number("shadow-alpha", 120))));
                 // The shadow goes down first, one pixel off, so that the text painted next covers
                 // all but its rim.
                 p.drawText(r.translated(1, 1), Qt::AlignCenter, text);
                 p.setPen(ColorFromDecimal(c.e.Text("brush-color1", "16382457"), Qt::white));
                 p.drawText(r, Qt::AlignCenter, text);
             });
         }},
        {"ImagePaint-DrawFilm",
         [](const Context& c) {
             const QColor border = ColorFromDecimal(c.e.Text("filmsbordercolor", "6316128"), Qt::darkGray);
             const QColor mid = ColorFromDecimal(c.e.Text("filmsmidcolor", "2105376"), Qt::black);
             return WithPainter(c.src, [&](QPainter& p, double w, double h) {
                 // With a factor of 20 a picture 200 wide gets a band of 20 pixels on either side.
                 // The floor of 4 limits a band to half the width, so the two can meet but not
                 // overlap.
                 const double band = w / std::max(4.0, c.e.Number("widefactor", 20)) * 2;
                 for (double x : {0.0, w - band}) {
                     p.fillRect(QRectF(x, 0, band, h), mid);
                     p.setPen(border);
                     p.setBrush(QColor(230, 230, 230));
                     // Holes are 0.6 of a band high and start 1.2 bands apart, so hole and gap are
                     // equal. The first starts 0.3 down, half a gap.
                     for (double y = band * 0.3; y < h; y += band * 1.2)
                         p.drawRoundedRect(QRectF(x + band * 0.25, y, band * 0.5, band * 0.6), 1, 1);
                 }
             });
         }},
    };
}

// Geometry.
EffectTable Geometry()
{
    return {
        {"ImageTransform-TransformFlip",
         [](const Context& c) {
             const bool vertical = c.e.Number("vertical", 0) != 0;
             // flip swaps top and bottom, flop swaps left and right.
             return WithMagick(c.src, [&](Magick::Image& m) { vertical ? m.flip() : m.flop(); });
         }},
        {"ImageTransform-TransformPerspective",
         [](const Context& c) {
             // These are the coordinates of the last column and row, one less than the size,
             // because the points below name corner pixels.
             const double w = c.src.width() - 1, h = c.src.height() - 1;
             const double inset = w * std::tan(c.e.Number("angle", 60) * M_PI / 180.0) / 8;
             // The numbers come in fours: a source point, then where it goes. The top corners move
             // inwards by inset and the bottom ones stay, so the top seems to lean away. At 60
             // degrees inset is about 0.22 of w.
             return Distorted(c.src, MagickCore::PerspectiveDistortion,
                              {0, 0, inset, 0, w, 0, w - inset, 0, 0, h, 0, h, w, h, w, h});
         }},
        {"ImageTransform-TransformSkew",
         [](const Context& c) {
             const double w = c.src.width() - 1, h = c.src.height() - 1;
             const double shift = h * std::tan(c.e.Number("angle", 60) * M_PI / 180.0) / 6;
             // Three point pairs settle an affine mapping. Both top corners move right by shift
             // and the bottom left stays, so the fourth corner follows by itself and the sides
             // stay parallel.
             return Distorted(c.src, MagickCore::AffineDistortion, {0, 0, shift, 0, w, 0, w + shift, 0, 0, h, 0, h});
         }},
        {"ImageTransform-TransformShift",
         [](const Context& c) {
             const Metric m = MetricOf(c);
             const double x = m.X(c.e.Number("offsetx", 0.5)), y = m.Y(c.e.Number("offsety", 0.5));
             return WithPainter(c.src, [&](QPainter& p, double w, double h) {
                 // The black must go down first: it covers the old picture and shows where the
                 // moved one no longer reaches. c.src can still be drawn, as p paints on a copy.
                 p.fillRect(QRectF(0, 0, w, h), Qt::black);
                 // The picture moves by half the offset: 0.5 on a picture 200 wide shifts it by 50
                 // pixels.
                 p.drawImage(QPointF(x / 2, y / 2), c.src);
             });
         }},
        {"ImageTransform-TransformRotate",
         [](const Context& c) {
             // A single argument is an angle, turned about the centre. Half the element's angle is
             // used, so 180 turns the picture by 90 degrees.
             return Distorted(c.src, MagickCore::ScaleRotateTranslateDistortion, {c.e.Number("angle", 180) / 2});
         }},
        {"ImageTransform-TransformResample",
         [](const Context& c) {
             const double times = std::max(2.0, c.e.Number("times", 3));
             return WithMagick(c.src, [&](Magick::Image& m) {
                 const size_t w = m.columns(), h = m.rows();
                 m.resize(Magick::Geometry(std::max<size_t>(1, size_t(w / times)), std::max<size_t>(1, size_t(h / times))));
                 // Back to the old size pixel for pixel, so the lost resolution shows.
                 m.sample(ExactSize(w, h));
             });
         }},
        {"ImageTransform-TransformZoom",
         [](const Context& c) {
             // Two arguments are scale and angle: zoom 30 enlarges to 1.3 about the centre, with
             // no turn.
             return Distorted(c.src, MagickCore::ScaleRotateTranslateDistortion, {1.0 + c.e.Number("zoom", 30) / 100.0, 0});
         }},
        {"ImageTransform-TransformMirror",
         [](const Context& c) {
             QImage mirrored = c.src.mirrored(true, false);
             const double level = c.e.Number("level", 50) / 100.0;
             return WithPainter(c.src, [&](QPainter& p, double w, double h) {
                 const double x = w * level;
                 // Left of x the source stays; right of it the mirrored copy shows, taken from the
                 // same place. In a picture 200 wide at level 50, column 150 shows source column
                 // 49.
                 p.drawImage(QRectF(x, 0, w - x, h), mirrored, QRectF(x, 0, w - x, h));
             });
         }},
        {"ImageTransform-TransformTwirl",
         [](const Context& c) {
             const double degrees = c.e.Number("angle", 90) * c.e.Number("degree", 2);
             return WithMagick(c.src, [&](Magick::Image& m) { m.swirl(degrees); });
         }},
        {"ImageTransform-TransformSphere",
         [](const Context& c) {
             const double degree = c.e.Number("degree", 2);
             // A negative amount pushes the picture outwards from the centre instead of pulling it
             // in: degree 2 gives -0.6.
             return WithMagick(c.src, [&](Magick::Image& m) { m.implode(-0.3 * degree); });
         }},
        {"ImageTransform-TransformCylinder",
         [](const Context& c) {
             const double degree = c.e.Number("degree", 2);
             // The last two numbers add up to 1, which holds the scale at the distance of the
             // nearer edges while the middle grows. Degree 2 gives 0.3 and 0.7, so the centre is
             // enlarged about 1 / 0.7 times.
             return Distorted(c.src, MagickCore::BarrelDistortion, {0.0, 0.0, 0.15 * degree, 1.0 - 0.15 * degree});
         }},
        {"ImageTransform-TransformWave",
         [](const Context& c) {
             const double amplitude = std::max(1.0, c.e.Number("amplitude", 0.02) * c.src.height() * 2);
             const double peaks = std::max(1.0, c.e.Number("peaks", 5));
             return WithMagick(c.src, [&](Magick::Image& m) {
                 const size_t w = m.columns(), h = m.rows();
                 m.backgroundColor(Magick::Color("black"));
                 // The wave makes the picture taller by twice the amplitude, half above and half
                 // below. Its length is the width over the peaks: 200 / 5 gives 40 pixels.
                 m.wave(amplitude, double(w) / peaks);
                 // Cuts the middle h rows out of the taller picture. Without this, FromMagick
                 // would squeeze the added margins in.
                 m.crop(Magick::Geometry(w, h, 0, ssize_t(amplitude)));
                 // A crop remembers its place on the old canvas; setting the page drops that
                 // offset.
                 m.page(Magick::Geometry(w, h));
             });
         }},
        {"ImageTransform-TransformRipple",
         [](const Context& c) {
             const double omega = std::max(1.0, c.e.Number("omega", 6));
             return WithMagick(c.src, [&](Magick::Image& m) {
                 const size_t w = m.columns(), h = m.rows();
                 const double amplitude = std::max(1.0, w * 0.03);
                 m.backgroundColor(Magick::Color("black"));
                 // wave moves pixels up and down only, so the picture is laid on its side, waved
                 // and turned back, which makes the shift go left and right. While it lies so, its
                 // width is h, hence h in the wave length.
                 m.rotate(90);
                 m.wave(amplitude, double(h) / omega * 2);
                 m.rotate(-90);
                 // The turns can leave an offset on the canvas, and the crop counts from the
                 // canvas. Clearing it first puts the cut where it is meant to be.
                 m.page(Magick::Geometry(0, 0));
                 // After the turn back the added margin lies at left and right, so the cut starts
                 // amplitude pixels in from the left: 6 on a picture 200 wide.
                 m.crop(Magick::Geometry(w, h, ssize_t(amplitude), 0));
                 m.page(Magick::Geometry(w, h));
             });
         }},
    };
}

// Drawing with the pen and brush in force.
EffectTable Drawing()
{
    return {
        {"ImagePaint-DrawLine",
         [](const Context& c) {
             const Metric m = MetricOf(c);
             return WithPainter(c.src, [&](QPainter& p, double, double) {
                 UsePaint(p, c, false);
                 p.drawLine(QPointF(m.X(c.e.Number("x1", 0.1)), m.Y(c.e.Number("y1", 0.1))),
                            QPointF(m.X(c.e.Number("x2", 0.9)), m.Y(c.e.Number("y2", 0.9))));
             });
         }},
        {"ImagePaint-DrawRectangle",
         [](const Context& c) {
             return WithPainter(c.src, [&](QPainter& p, double, double) {
                 UsePaint(p, c, true);
                 p.drawRect(RectOf(c));
             });
         }},
        {"ImagePaint-DrawInvRectangle",
         [](const Context& c) {
             // Pen and brush play no part here: the path serves as the clip for InvertInside.
             QPainterPath path;
             path.addRect(RectOf(c));
             return InvertInside(c.src, path);
         }},
        {"ImagePaint-DrawEllipse",
         [](const Context& c) {
             return WithPainter(c.src, [&](QPainter& p, double, double) {
                 UsePaint(p, c, true);
                 p.drawEllipse(RectOf(c));
             });
         }},
        {"ImagePaint-DrawInvEllipse",
         [](const Context& c) {
             QPainterPath path;
             path.addEllipse(RectOf(c));
             return InvertInside(c.src, path);
         }},
        {"ImagePaint-DrawPolyline",
         [](const Context& c) {
             return WithPainter(c.src, [&](QPainter& p, double, double) {
                 UsePaint(p, c, false);
                 p.drawPolyline(PointsOf(c));
             });
         }},
        {"ImagePaint-DrawPolygon",
         [](const Context& c) {
             return WithPainter(c.src, [&](QPainter& p, double, double) {
                 UsePaint(p, c, true);
                 p.drawPolygon(PointsOf(c));
             });
         }},
        {"ImagePaint-DrawPie",
         [](const Context& c) {
             return WithPainter(c.src, [&](QPainter& p, double, double) {
                 UsePaint(p, c, true);
                 p.drawPath(SectorPath(RectOf(c), QRectF(), c.e.Number("startangle", 120), c.e.Number("sweepangle", 120)));
             });
         }},
        {"ImagePaint-DrawSimplePie",
         [](const Context& c) {
             const Metric m = MetricOf(c);
             const QPointF center(m.X(c.e.Number("centerx", 0.5)), m.Y(c.e.Number("centery", 0.5)));
             // The radius is scaled by the height for both directions, so the shape stays a circle
             // in a picture that is not square: 0.3 of a 200 x 100 picture is 30 pixels.
             const double r = m.Y(c.e.Number("radius", 0.3));
             return WithPainter(c.src, [&](QPainter& p, double, double) {
                 UsePaint(p, c, true);
                 p.drawPath(SectorPath(QRectF(center - QPointF(r, r), center + QPointF(r, r)), QRectF(),
                                       c.e.Number("startangle", 120), c.e.Number("sweepangle", 120)));
             });
         }},
        {"ImagePaint-DrawSector",
         [](const Context& c) {
             const QRectF outer = RectOf(c);
             const double ratio = c.e.Number("radiusratio", 0.35);
             // Shares the centre of outer and scales both sides: with an outer of 160 x 80 and a
             // ratio of 0.35 it is 56 x 28. A ratio of 0 leaves it empty, and SectorPath then
             // draws a pie.
             const QRectF inner(outer.center() - QPointF(outer.width(), outer.height()) * ratio / 2,
                                QSizeF(outer.width() * ratio, outer.height() * ratio));
             return WithPainter(c.src, [&](QPainter& p, double, double) {
                 UsePaint(p, c, true);
                 p.drawPath(SectorPath(outer, inner, c.e.Number("startangle", 120), c.e.Number("sweepangle", 120)));
             });
         }},
        {"ImagePaint-DrawSimpleSector",
         [](const Context& c) {
             const Metric m = MetricOf(c);
             const QPointF center(m.X(c.e.Number("centerx", 0.5)), m.Y(c.e.Number("centery", 0.5)));
             const double r1 = m.Y(c.e.Number("radius1", 0.1)), r2 = m.Y(c.e.Number("radius2", 0.3));
             return WithPainter(c.src, [&](QPainter& p, double, double) {
                 UsePaint(p, c, true);
                 // radius2 is the outer edge and radius1 the hole, and SectorPath takes them in
                 // that order.
                 p.drawPath(SectorPath(QRectF(center - QPointF(r2, r2), center + QPointF(r2, r2)),
                                       QRectF(center - QPointF(r1, r1), center + QPointF(r1, r1)),
                                       c.e.Number("startangle", 120), c.e.Number("sweepangle", 120)));
             });
         }},
        {"ImagePaint-DrawBorder",
         [](const Context& c) {
             // Half the size goes to each side. With 0.2 a 200 x 100 picture keeps an inner area
             // of 160 x 80.
             const double size = c.e.Number("size", 0.2) / 2;
             return WithPainter(c.src, [&](QPainter& p, double w, double h) {
                 QPainterPath frame;
                 frame.addRect(0, 0, w, h);
                 QPainterPath inner;
                 inner.addRoundedRect(QRectF(w * size, h * size, w * (1 - 2 * size), h * (1 - 2 * size)), 6, 6);
                 // Taking the inner shape out of the frame leaves a ring, so the middle of the
                 // picture is not painted over.
                 p.fillPath(frame.subtracted(inner), c.paint.brushColor);
             });
         }},
        {"ImagePaint-DrawTextSimple",
         [](const Context& c) {
             const Metric m = MetricOf(c);
             return WithPainter(c.src, [&](QPainter& p, double, double) {
                 p.setFont(FontOf(c, c.paint.fontSize));
                 p.setPen(c.paint.penColor);
                 const QPointF at(m.X(c.e.Number("left", 0.25)), m.Y(c.e.Number("top", 0.2)));
                 // The box is as large as the whole picture and starts at the given corner, so
                 // that corner alone decides where the text begins.
                 p.drawText(QRectF(at, QSizeF(m.w, m.h)), Qt::AlignLeft | Qt::AlignTop, c.e.Text("text").c_str());
             });
         }},
        {"ImagePaint-DrawTextInRect",
         [](const Context& c) {
             const QRectF r = RectOf(c);
             return WithPainter(c.src, [&](QPainter& p, double, double) {
                 p.fillRect(r, QColor(255, 255, 255, 120));
                 // The text is sized by the rectangle, not by the font size in the paint state: a
                 // rectangle 80 high in a picture 100 high gives 64 pixels.
                 p.setFont(FontOf(c, r.height() / c.src.height() * 0.8));
                 p.setPen(c.paint.penColor);
                 p.drawText(r, Qt::AlignCenter, c.e.Text("text").c_str());
             });
         }},
        {"ImagePaint-DrawCredits",
         [](const Context& c) {
             // The text rolls up through the picture as time goes on.
             const double phase = std::fmod(std::max(0.0, c.time), 100.0) / 100.0;
             return WithPainter(c.src, [&](QPainter& p, double w, double h) {
                 p.fillRect(QRectF(0, 0, w, h), QColor(0, 0, 0, 110));
                 p.setFont(FontOf(c, c.paint.fontSize));
                 p.setPen(Qt::white);
                 // Starts with the text just below the picture and ends with its top 0.2 of the
                 // height above it. In a picture 200 high, halfway through the cycle of 100 units,
                 // y is 80. Then it begins again.
                 const double y = h - phase * h * 1.2;
                 p.drawText(QRectF(0, y, w, h * 0.3), Qt::AlignHCenter | Qt::AlignTop, c.e.Text("text").c_str());
             });
         }},
        {"ImagePaint-DrawImageFromBuffer",
         [](const Context& c) {
             // With no picture to lay over, the source is returned in the same format as the other
             // results.
             if (c.overlay.isNull()) return c.src.convertToFormat(QImage::Format_ARGB32);
             const QRectF r = RectOf(c);
             // The overlay is stretched to fill the rectangle; its own proportions are not kept.
             return WithPainter(c.src, [&](QPainter& p, double, double) { p.drawImage(r, c.overlay); });
         }},
    };
}

// Every effect by name, one family after another.
const EffectTable& Effects()
{
    // Built on first use, and the language makes other threads wait for that. Afterwards the table
    // is only read, so lookups need no lock.
    static const EffectTable table = [] {
        EffectTable all;
        // merge moves over names not yet present, so if two families shared a name, the earlier
        // family in this list would win.
        for (EffectTable (*family)() : {ColourAdjustments, Filters, SpecialEffects, Geometry, Drawing}) all.merge(family());
        return all;
    }();
    return table;
}

}  // namespace

// The number holds red in its lowest byte, then green, then blue: 255 is pure red and 16711680
// pure blue. The colour comes out opaque, and callers that want transparency set alpha afterwards.
QColor ColorFromDecimal(const std::string& text, const QColor& fallback)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // end stays at the start when there is no number to read, as with empty text. Digits followed
    // by other characters still count.
    if (end == text.c_str() || v < 0) return fallback;
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// Returns true when e was a Set element and has been taken into the state, where it holds until a
// later one replaces it. Other elements return false and change nothing.
bool PaintState::Apply(const EffectElement& e)
{
    if (e.name == "ImagePaint-SetPen") {
        // A missing or unreadable colour keeps the present one, and so does size. Alpha is not
        // carried over: without it the pen goes back to opaque.
        penColor = ColorFromDecimal(e.Text("color"), penColor);
        penColor.setAlpha(int(e.Number("alpha", 255)));
        penSize = e.Number("size", penSize);
        return true;
    }
    if (e.name == "ImagePaint-SetBrush") {
        brushColor = ColorFromDecimal(e.Text("color1"), brushColor);
        brushColor.setAlpha(int(e.Number("alpha1", 255)));
        return true;
    }
    if (e.name == "ImagePaint-SetFont") {
        // The present values serve as fallbacks, so an element that names just the size leaves
        // face, bold and italic as they were.
        fontName = QString::fromStdString(e.Text("name", fontName.toStdString()));
        fontSize = e.Number("size", fontSize);
        bold = e.Number("bold", bold) != 0;
        italic = e.Number("italic", italic) != 0;
        return true;
    }
    return false;
}

// The Set elements are not in the table, so this returns false for them; they are for
// PaintState::Apply.
bool EffectRenderer::Knows(const std::string& name) { return Effects().count(name) != 0; }

QImage EffectRenderer::Render(const EffectElement& element, const QImage& source, double time, const PaintState& paint,
                              const QImage& overlay)
{
    InitializeLibrary();
    auto it = Effects().find(element.name);
    const double strength = element.timeline.Strength(time);
    // An unknown name or a moment when the element has no strength gives back the source, changed
    // at most in format, without running an effect.
    if (it == Effects().end() || strength <= 0) return source.convertToFormat(QImage::Format_ARGB32);
    // The effect works as if at full strength and knows nothing of the timeline's strength; Blend
    // alone applies that.
    const QImage full = it->second(Context{element, source, time, paint, overlay});
    return Blend(source, full, strength);
}
