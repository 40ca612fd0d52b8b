// The real transform engine and compose component: every effect of the video effect list and
// every transition renders a picture of its own from a sample frame.
#include "Externals/ActiveXCtrls/IQELImageStudio.h"
#include "Externals/ImageStudio/ImageStudio.h"
#include "Externals/Subprojects/YOXComponents/effects/VideoEffectScripts.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Runtime.h"
#include "utils/media/MediaData.h"

#include <QGuiApplication>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

// The coordinates in Sample are fixed and rely on this size: the rectangle ends at x = 85, the
// last stroke at x = 93 and the strokes at y = 70. A smaller frame would cut shapes off.
constexpr int kW = 96, kH = 72;

// A sample with soft gradients, saturated shapes and fine detail, so that colour, filter and
// geometry effects all have something to change.
QImage Sample()
{
    // A new QImage has undefined pixels; the gradient fill covers all of them before the shapes go
    // on top.
    QImage image(kW, kH, QImage::Format_ARGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, kW, kH);
    g.setColorAt(0, QColor(70, 100, 140));
    g.setColorAt(1, QColor(190, 160, 100));
    p.fillRect(image.rect(), g);
    p.setBrush(QColor(200, 40, 40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(8, 10, 30, 30));
    p.setBrush(QColor(40, 160, 60));
    p.drawRect(QRect(55, 36, 30, 24));
    p.setPen(QPen(Qt::white, 1));
    for (int x = 0; x < kW; x += 6) p.drawLine(x, 62, x + 3, 70);
    return image;
}

// Wraps a picture as a video frame for the engine's inputs; null when the conversion fails.
// Picture is the way back.
ComPtr<IUnknown> Frame(const QImage& image)
{
    // Kept in a local because constBits points into it and must stay valid during the call below.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    IQELUncompressedVideoFrame* frame = nullptr;
    if (!Kor3::ByteArrayToVideoData(argb.constBits(), argb.width(), argb.height(), &frame, false)) return nullptr;
    // Attach takes over the reference received through the out pointer instead of adding a second
    // one.
    return ComPtr<IUnknown>::Attach(frame);
}

// Reads a frame back through its media data interface. The result is RGB32, so alpha plays no part
// in the comparisons; a missing frame or a failed step gives a null image.
QImage Picture(IUnknown* frame)
{
    ComPtr<IQELMediaData> media;
    if (!frame || FAILED(frame->QueryInterface(__uuidof(IQELMediaData), media.AsVoidOut()))) return {};
    std::unique_ptr<TBitmap> bitmap;
    if (!Kor3::VideoDataToBitmap(media.Get(), bitmap)) return {};
    return bitmap->Image().convertToFormat(QImage::Format_RGB32);
}

// Mean difference per channel, 0..255.
double Difference(const QImage& a, const QImage& b)
{
    // Pictures of different sizes count as wholly different. A null result from Render set against
    // the sample therefore scores 255, which fails a "less than" check but passes a "greater than"
    // one.
    if (a.size() != b.size()) return 255;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    // Three channels for each pixel: a change of 12 in one channel over the whole picture gives a
    // mean of 4.
    return sum / (3.0 * a.width() * a.height());
}

class ImageStudioTest : public ::testing::Test {
protected:
    // Runs once, before the first SetUp, because CoCreateInstance can find the engine and the
    // compose component only after their classes are registered.
    static void SetUpTestSuite() { ASSERT_EQ(RegisterImageStudioClasses(), S_OK); }

    void SetUp() override
    {
        // A new engine for each test, so inputs and scripts set by one test do not reach the next.
        ASSERT_EQ(CoCreateInstance(CLSID_ImageTransforms(), nullptr, CLSCTX_INPROC_SERVER, __uuidof(IImageTransforms),
                                   engine.AsVoidOut()),
                  S_OK);
        sample = Sample();
        ASSERT_EQ(engine->SetInputImage(0, Frame(sample).Get()), S_OK);
    }

    // Renders one script at a time; null on any failure.
    QImage Render(const std::string& elements, double time)
    {
        // The calls report twice: an HRESULT for the call and this flag for its outcome. A
        // malformed script returns S_OK with the flag false, so both are checked.
        VARIANT_BOOL ok = VARIANT_FALSE;
        engine->SetFrameTime(time);
        if (FAILED(engine->SetXml(VideoEffectScripts::Script(elements).c_str(), &ok)) || !ok) return {};
        // Reset so that the success of SetXml cannot pass for that of Transform.
        ok = VARIANT_FALSE;
        if (FAILED(engine->Transform(&ok)) || !ok) return {};
        ComPtr<IUnknown> out;
        if (FAILED(engine->GetOutputImage(0, out.ReleaseAndGetAddressOf()))) return {};
        return Picture(out.Get());
    }

    ComPtr<IImageTransforms> engine;
    QImage sample;
};

TEST_F(ImageStudioTest, EveryEffectChangesTheSampleInItsOwnWay)
{
    // The second input, for effects that combine two pictures. Its 40 by 30 size matches the
    // rectangle given to each effect below.
    QImage overlay(40, 30, QImage::Format_ARGB32);
    overlay.fill(QColor(250, 230, 20));
    ASSERT_EQ(engine->SetInputImage(1, Frame(overlay).Get()), S_OK);
    ASSERT_FALSE(Render(VideoEffectScripts::PaintSettings(0x804000), 0).isNull());

    const QImage source = sample.convertToFormat(QImage::Format_RGB32);
    std::map<long, QImage> outputs;
    for (const auto& category : VideoEffectScripts::BuildTable({vetAdjust, vetSpecial, vetEffect, vetTransform, vetDraw, vetText}))
        for (const auto& effect : category.Effects) {
            // The rectangle is centred in the frame: (96 - 40) / 2 = 28 and (72 - 30) / 2 = 21, so
            // it runs from (28, 21) to (68, 51).
            const std::string element =
                VideoEffectScripts::EffectElement(effect.ID, -1, TRect((kW - 40) / 2, (kH - 30) / 2, (kW + 40) / 2, (kH + 30) / 2));
            // The start progress is scaled to a frame time and its fraction dropped: 0.555 gives
            // 55.
            const QImage out = Render(element, std::floor(VideoEffectScripts::StartProgress(effect.ID) * 100));
            // Has to come before the comparisons, since a null image would score 255 and pass them
            // both.
            ASSERT_FALSE(out.isNull()) << effect.Name;
            EXPECT_GT(Difference(out, source), 1.0) << effect.Name << " leaves the sample as it was";
            // Compares with each earlier output, so every pair is met once: 71 effects make 2485
            // comparisons.
            for (const auto& [id, other] : outputs)
                EXPECT_GT(Difference(out, other), 0.5) << effect.Name << " looks like effect " << id;
            outputs[effect.ID] = out;
        }
    // The map is keyed by effect ID. Adding or removing an effect in the table means changing this
    // number.
    EXPECT_EQ(outputs.size(), 71u);
}

TEST_F(ImageStudioTest, NoEffectOrOutsideItsTimeLeavesTheSample)
{
    const QImage source = sample.convertToFormat(QImage::Format_RGB32);
    // Exactly zero, not a tolerance: an untouched picture must come through Frame, the engine and
    // Picture without any rounding.
    EXPECT_EQ(Difference(Render("", 100), source), 0.0);
    // An unknown element is accepted and skipped. Had the script been refused, Render would return
    // null and the difference would be 255.
    EXPECT_EQ(Difference(Render("<ImageTransform-Unknown></ImageTransform-Unknown>", 100), source), 0.0);
    // The timeline runs from 10 to 220: before it and after it the picture is untouched.
    const std::string invert = VideoEffectScripts::EffectElement(106, -1, {});
    EXPECT_EQ(Difference(Render(invert, 5), source), 0.0);
    EXPECT_EQ(Difference(Render(invert, 225), source), 0.0);
    // Fading in, the effect grows.
    EXPECT_LT(Difference(Render(invert, 40), source), Difference(Render(invert, 100), source));

    // Starts as true so that the check after the malformed script sees a value the call itself
    // wrote.
    VARIANT_BOOL ok = VARIANT_TRUE;
    EXPECT_EQ(engine->SetXml("<transforms><unclosed></transforms>", &ok), S_OK);
    EXPECT_FALSE(ok);
    // Well-formed, but with a different root element, which is refused in the same way.
    EXPECT_EQ(engine->SetXml("<other/>", &ok), S_OK);
    EXPECT_FALSE(ok);
}

TEST_F(ImageStudioTest, EveryTransitionGoesFromTheFirstPictureToTheSecond)
{
    ComPtr<IImageCompose3> compose;
    ASSERT_EQ(CoCreateInstance(CLSID_ImageCompose3(), nullptr, CLSCTX_INPROC_SERVER, __uuidof(IImageCompose3),
                               compose.AsVoidOut()),
              S_OK);
    EXPECT_EQ(compose->SetComposeParam("EffectsType", 2), S_OK);
    LONG count = 0, tw = 0, th = 0;
    // The same first argument goes to the count, the ID and the name calls, so index i means the
    // same transition in all three.
    ASSERT_EQ(compose->GetEffectsCount(-1, &count), S_OK);
    ASSERT_GT(count, 5);
    compose->get_TilesWidth(&tw);
    compose->get_TilesHeight(&th);
    EXPECT_GT(tw, 0);
    EXPECT_GT(th, 0);

    QImage second(kW, kH, QImage::Format_ARGB32);
    second.fill(QColor(20, 40, 200));
    // Transitions go from input 1 to input 2; input 0 still holds the sample from SetUp.
    ASSERT_EQ(engine->SetInputImage(1, Frame(sample).Get()), S_OK);
    ASSERT_EQ(engine->SetInputImage(2, Frame(second).Get()), S_OK);
    const QImage from = sample.convertToFormat(QImage::Format_RGB32), to = second.convertToFormat(QImage::Format_RGB32);

    std::map<LONG, QImage> middles;
    for (LONG i = 0; i < count; ++i) {
        LONG id = 0;
        std::string name;
        ASSERT_EQ(compose->GetEffectAt(-1, i, &id), S_OK);
        ASSERT_EQ(compose->GetEffectName(-1, i, &name), S_OK);
        ASSERT_GT(id, 0);
        const std::string element = "<ImageCompose-Render effectid=\"" + std::to_string(id) + "\" tileswidth=\"" +
                                    std::to_string(tw) + "\" tilesheight=\"" + std::to_string(th) +
                                    "\"> <timeline type=\"1\" begin=\"0\" end=\"80\" fadein=\"60\" fadeout=\"0\" "
                                    "completeness=\"1.0\" /></ImageCompose-Render>";
        // The script's timeline runs from 0 to 80, so -10 lies before it and 90 after it, where
        // only one of the two pictures may show.
        EXPECT_LT(Difference(Render(element, -10), from), 0.5) << name;
        EXPECT_LT(Difference(Render(element, 90), to), 0.5) << name;
        // Time 20 lies inside the 60 units of fade-in, so the picture must differ clearly from
        // both ends.
        const QImage middle = Render(element, 20);
        EXPECT_GT(Difference(middle, from), 5.0) << name;
        EXPECT_GT(Difference(middle, to), 5.0) << name;
        for (const auto& [other, picture] : middles) EXPECT_GT(Difference(middle, picture), 1.0) << name << " looks like " << other;
        middles[id] = middle;
    }
    std::string name;
    // The index one past the last is refused.
    EXPECT_NE(compose->GetEffectName(-1, count, &name), S_OK);
}

}  // namespace

int main(int argc, char** argv)
{
    // Must exist before any test uses Qt's GUI classes, for instance to draw text, and must live
    // until the tests have run.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
