/*
 * Resizes and destroys a real control to check the observers that report its messages and the
 * fader that lays an overlay over it, then checks the fader's pictures on their own. The observer
 * tests collect the observers' calls and the control's own resize event in one log, so the order
 * of entries is what they compare. The fader tests call the timer handler by hand, one call per
 * tick, which makes each alpha value predictable without waiting. The picture tests need no window
 * and look at single pixels or bytes.
 */
#include "ControlsTestSupport.h"
#include "Externals/Subprojects/YOXComponents/controls/YOXFaderPictures.h"
#include "Externals/Subprojects/YOXComponents/controls/YOXFormFader.h"
#include "Externals/Subprojects/YOXComponents/controls/YOXMessageObserver.h"
#include "platform/vcl/CustomControl.h"
#include "platform/vcl/Timer.h"

#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
// A shown form with one control in it.
struct Form {
    // The control is constructed with this window as its parent, so the window has to be declared
    // before it.
    QWidget window;
    TCustomControl control{nullptr, &window};
    std::vector<std::string> log;
    Form()
    {
        window.resize(400, 300);
        control.SetBounds(20, 30, 200, 100);
        window.show();
        // Connected only after the first sizing and showing, so that set-up leaves no entry in the
        // log.
        control.OnResize = [this](TComponent*) { log.push_back("resize"); };
    }
    // Only size messages are logged, because other messages passing through would make the
    // expected lists unpredictable. The handlers keep a pointer to this form, so it must live as
    // long as they can be called.
    void Watch(TYOXMessageObserver& o, const std::string& name)
    {
        o.OnWndProcEnter = [this, name](const TObservedMessage& m) {
            if (m.message == WM_SIZE) log.push_back(name + " enter");
        };
        o.OnWndProcExit = [this, name](const TObservedMessage& m) {
            if (m.message == WM_SIZE) log.push_back(name + " exit");
        };
        // Attached last, when both handlers are in place.
        o.SetTarget(&control);
    }
};
}  // namespace

TEST(MessageObserver, ObserversOfOneWindowAllSeeItsMessagesAroundItsOwnHandling)
{
    Form f;
    // Created with new so that the test can remove it while the second observer is still attached.
    auto* first = new TYOXMessageObserver(nullptr);
    TYOXMessageObserver second(nullptr);
    f.Watch(*first, "first");
    f.Watch(second, "second");
    EXPECT_EQ(TYOXMessageObserver::PrimaryOf(f.control.Widget()), first);
    // The width has to differ from the current one to bring a size message: 200 becomes 210 here
    // and 220 below.
    f.control.SetBounds(20, 30, 210, 100);
    // The exit calls run in the same order as the enter calls, not nested in reverse.
    EXPECT_EQ(f.log, (std::vector<std::string>{"first enter", "second enter", "resize", "first exit", "second exit"}));

    delete first;  // the second one carries on as the window's observer
    EXPECT_EQ(TYOXMessageObserver::PrimaryOf(f.control.Widget()), &second);
    f.log.clear();
    f.control.SetBounds(20, 30, 220, 100);
    EXPECT_EQ(f.log, (std::vector<std::string>{"second enter", "resize", "second exit"}));
}

TEST(MessageObserver, TheSharedFilterLivesWhileAnObserverIsInstalled)
{
    Form f;
    TYOXMessageObserver a(nullptr), b(nullptr);
    a.SetTarget(&f.control);
    b.SetTarget(&f.control);
    EXPECT_TRUE(TYOXMessageObserver::HooksInstalled());
    a.SetEnabled(false);
    EXPECT_TRUE(TYOXMessageObserver::HooksInstalled());
    b.SetEnabled(false);
    EXPECT_FALSE(TYOXMessageObserver::HooksInstalled());
    EXPECT_EQ(TYOXMessageObserver::PrimaryOf(f.control.Widget()), nullptr);
    // Enabling is enough to attach again: the observer has kept its target, so SetTarget is not
    // repeated.
    b.SetEnabled(true);
    EXPECT_TRUE(TYOXMessageObserver::HooksInstalled());
    EXPECT_TRUE(b.Attached());
}

TEST(MessageObserver, AWindowThatGoesAwayIsLetGo)
{
    // On the heap, so that the control can be destroyed while both observers still exist.
    auto* f = new Form;
    TYOXMessageObserver a(nullptr), b(nullptr);
    int destroyed = 0;
    for (TYOXMessageObserver* o : {&a, &b}) {
        o->SetTarget(&f->control);
        // The comparison adds 1 for a destroy message and 0 for others, so two observers give 2.
        o->OnWndProcExit = [&](const TObservedMessage& m) { destroyed += m.message == WM_DESTROY; };
    }
    delete f;
    EXPECT_EQ(destroyed, 2);
    EXPECT_FALSE(a.Attached());
    EXPECT_FALSE(b.Attached());
    QWidget later;  // new windows pass untouched
    later.resize(50, 50);
    later.show();
}

TEST(FormFader, FadesInAndOutInTicks)
{
    Form f;
    TYOXFormFader fader(nullptr);
    fader.SetOwner(&f.control);
    ASSERT_NE(fader.Overlay(), nullptr);
    // The overlay covers the control, not the 400 by 300 window around it.
    EXPECT_EQ(fader.Overlay()->size(), QSize(200, 100));
    fader.Show();
    EXPECT_EQ(fader.Timer()->Interval(), 20);
    EXPECT_EQ(fader.AlphaBlendValue(), 0);
    // Fifteen steps of 12 end at 180. The timer is still on after the last step, and the next tick
    // only switches it off.
    for (int i = 1; i <= 15; ++i) {
        fader.ProcessTimer();
        EXPECT_EQ(fader.AlphaBlendValue(), 12 * i);
    }
    EXPECT_TRUE(fader.Timer()->Enabled());
    fader.ProcessTimer();
    EXPECT_FALSE(fader.Timer()->Enabled());
    EXPECT_EQ(fader.AlphaBlendValue(), 180);  // keeps its last alpha
    EXPECT_TRUE(fader.Shown());

    fader.Hide();
    for (int i = 14; i >= 0; --i) {
        fader.ProcessTimer();
        EXPECT_EQ(fader.AlphaBlendValue(), 12 * i);
    }
    EXPECT_TRUE(fader.Overlay()->isVisible());
    fader.ProcessTimer();  // the sixteenth tick closes the overlay
    EXPECT_FALSE(fader.Overlay()->isVisible());
    EXPECT_FALSE(fader.Shown());
    EXPECT_FALSE(fader.Timer()->Enabled());
}

TEST(FormFader, StepsOfTheOtherEffectsAndShortFades)
{
    Form f;
    TYOXFormFader fader(nullptr);
    fader.SetFadeEffect(enBlur);
    fader.SetOwner(&f.control);
    fader.Show();
    fader.ProcessTimer();
    EXPECT_EQ(fader.AlphaBlendValue(), 16);  // 254 / 15 a tick
    fader.ProcessTimer();
    // The fraction is kept between ticks: 2 * 254 / 15 is 33.9, cut to 33, while adding a rounded
    // 16 twice would give 32.
    EXPECT_EQ(fader.AlphaBlendValue(), 33);
    EXPECT_EQ(fader.Picture().size(), QSize(200, 100));

    fader.SetFadeTime(5);  // shorter than one tick: one step, no division by zero
    fader.Show();
    fader.ProcessTimer();
    EXPECT_EQ(fader.AlphaBlendValue(), 254);
}

TEST(FormFader, TheOverlayFollowsTheControl)
{
    Form f;
    TYOXFormFader fader(nullptr);
    fader.SetFadeEffect(enTexture);
    fader.SetOwner(&f.control);
    fader.Show();
    f.control.SetBounds(20, 30, 250, 100);  // 50 wider
    EXPECT_EQ(fader.Overlay()->size(), QSize(250, 100));
    // Compared in screen coordinates, since the overlay is placed on the screen and not inside the
    // form.
    EXPECT_EQ(fader.Overlay()->pos(), f.control.Widget()->mapToGlobal(QPoint(0, 0)));
    const QImage texture = fader.Picture();  // filled again at the new size
    ASSERT_EQ(texture.size(), QSize(250, 100));
    EXPECT_EQ(texture.pixel(0, 0), qRgb(102, 102, 102));
    EXPECT_EQ(texture.pixel(9, 0), qRgb(117, 117, 117));

    fader.Hide();  // while hiding, size changes are not followed
    f.control.SetBounds(20, 30, 260, 100);
    EXPECT_EQ(fader.Overlay()->width(), 250);
}

TEST(FaderPictures, StripedTextureTiles)
{
    const QImage tile = FaderBackground();
    ASSERT_EQ(tile.size(), QSize(40, 40));
    EXPECT_EQ(tile.format(), QImage::Format_Indexed8);
    int dark = 0;
    // Counts one period of 20 columns, in which 9 are dark and 11 are not.
    for (int x = 0; x < 20; ++x) dark += tile.pixel(x, 5) == qRgb(102, 102, 102);
    EXPECT_EQ(dark, 9);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            ASSERT_EQ(tile.pixel(x, y), tile.pixel((x + 20) % 40, y));
            // Adding 39 modulo 40 goes one row up without turning negative: (39, 0) is compared
            // with (0, 39), so the stripes also join across the edges of neighbouring tiles.
            ASSERT_EQ(tile.pixel(x, y), tile.pixel((x + 1) % 40, (y + 39) % 40));  // rises to the right
        }
}

TEST(FaderPictures, BlurStaysInsideThePictureAndDarkens)
{
    const struct {
        int width, height;
    } sizes[] = {{1, 1}, {2, 3}, {7, 9}, {40, 30}};
    for (const auto& s : sizes) {
        // Four bytes per pixel, all at 255. The small sizes matter because a blur has few or no
        // neighbours to read there.
        std::vector<uint8_t> pixels(static_cast<size_t>(s.width) * s.height * 4, 255);
        BlurDarken(pixels, s.width, s.height);
        // Seven neighbours over eight, times 0.7 (one pixel has no third-last pixel to blur).
        const uint8_t first = s.width * s.height < 3 ? 178 : static_cast<uint8_t>(((255 * 7) >> 3) * 0.7);
        EXPECT_EQ(pixels.front(), first) << s.width << "x" << s.height;
        // 255 * 0.7 is 178.5, cut to 178. Blurring an all-white picture can only lower a byte
        // further, so this bound holds for each one; a blurred first byte is 223 * 0.7, cut to
        // 156.
        for (uint8_t b : pixels) ASSERT_LE(b, 178);
    }
    std::vector<uint8_t> black(40 * 30 * 4, 0);
    BlurDarken(black, 40, 30);
    EXPECT_TRUE(std::all_of(black.begin(), black.end(), [](uint8_t b) { return b == 0; }));
}
