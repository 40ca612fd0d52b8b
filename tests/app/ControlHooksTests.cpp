// The expander's animation on a clock of the test's own (no real pauses) and the focus hook.
#include "app/window/AdditionalEvents.h"
#include "app/window/ControlExpander.h"
#include "app/window/SizedPanel.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using AppCtrlEvents::CAdditionalEvents;

namespace {
// An expander over a panel of height 120 with constraints 40 and 200; the heights each step
// reached, the pauses and what the callbacks saw are recorded.
struct Animation {
    explicit Animation(int height = 120)
    {
        panel.SetConstraints(40, 200);
        panel.SetHeight(height);
        expander.SetPanel(&panel, false);
        expander.ProcessMessages = [this] {
            heights.push_back(panel.Height());
            if (onStep) onStep();
        };
        expander.Sleep = [this](int ms) { pauses.push_back(ms); };
        expander.OnBeforeExpand = [this](TSizedPanel*) { calls.push_back("before expand"); };
        expander.OnAfterExpand = [this](TSizedPanel*, bool done) { calls.push_back(done ? "after expand" : "?"); };
        expander.OnBeforeCollapse = [this](TSizedPanel*) { calls.push_back("before collapse"); };
        expander.OnAfterCollapse = [this](TSizedPanel*, bool done) { calls.push_back(done ? "after collapse" : "?"); };
    }
    ~Animation() { AnimationRunning = true; }

    TSizedPanel panel;
    CControlExpander expander;
    std::vector<int> heights;
    std::vector<int> pauses;
    std::vector<std::string> calls;
    std::function<void()> onStep;
};
}  // namespace

TEST(ControlExpander, StepsTowardTheConstraints)
{
    struct Case {
        const char* title;
        std::optional<int> step;  // none: as SetPanel chose it
        bool expand;
        std::vector<int> heights;
        int final;
    };
    const Case cases[] = {
        {"a tenth of the height, the last step shorter", std::nullopt, true, {132, 144, 156, 168, 180, 192, 200}, 200},
        {"collapse in steps of 30", 30, false, {90, 60, 40}, 40},
        {"a negative step jumps without a pause", -1, false, {}, 40},
        {"a step of 0 leaves the height", 0, true, {}, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Animation a;
        if (c.step) a.expander.SetStep(*c.step);
        if (c.expand) a.expander.Expand();
        else a.expander.Collapse();
        EXPECT_EQ(a.heights, c.heights);
        EXPECT_EQ(a.pauses, std::vector<int>(c.heights.size(), 5));
        EXPECT_EQ(a.panel.Height(), c.final);
        EXPECT_EQ(a.expander.Expanded(), c.expand);
        EXPECT_EQ(a.calls, (std::vector<std::string>{c.expand ? "before expand" : "before collapse",
                                                      c.expand ? "after expand" : "after collapse"}));
    }
}

TEST(ControlExpander, SetPanelTakesATenthOfTheHeight)
{
    Animation a;
    EXPECT_EQ(a.expander.Step(), 12);
    TSizedPanel small;
    small.SetHeight(9);
    a.expander.SetPanel(&small, true);
    EXPECT_EQ(a.expander.Step(), 0);
}

TEST(ControlExpander, ClosingTheWindowStopsTheAnimationAtOnce)
{
    Animation a;
    // The window starts closing while the second step's events are handled.
    a.onStep = [&] {
        if (a.heights.size() == 2) AnimationRunning = false;
    };
    a.expander.Expand();
    EXPECT_EQ(a.heights, (std::vector<int>{132, 144}));
    EXPECT_EQ(a.calls, std::vector<std::string>{"before expand"});
    // Nothing moves any more while the window closes.
    a.expander.Collapse();
    EXPECT_EQ(a.panel.Height(), 144);
    EXPECT_EQ(a.calls, std::vector<std::string>{"before expand"});
}

namespace {
struct FocusRecord {
    std::vector<std::string> events;
};

void FocusOn(QWidget* widget)
{
    widget->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}
}  // namespace

TEST(AdditionalEvents, FocusGoesToTheMostSpecificCallback)
{
    QWidget form;
    QWidget* txtPageNumber = new QLineEdit(&form);
    QLineEdit* other = new QLineEdit(&form);
    form.show();
    QApplication::setActiveWindow(&form);
    FocusOn(other);

    std::vector<std::string> events;
    CAdditionalEvents hook(&txtPageNumber);
    hook.OnFocusChange = [&](QWidget* sender, bool focused) {
        EXPECT_EQ(sender, txtPageNumber);
        events.push_back(focused ? "change in" : "change out");
    };
    FocusOn(txtPageNumber);
    FocusOn(other);
    hook.OnSetFocus = [&](QWidget*, TMessage& m) { events.push_back("set " + std::to_string(m.Msg)); };
    hook.OnKillFocus = [&](QWidget*, TMessage& m) { events.push_back("kill " + std::to_string(m.Msg)); };
    FocusOn(txtPageNumber);
    FocusOn(other);
    EXPECT_EQ(events, (std::vector<std::string>{"change in", "change out", "set 7", "kill 8"}));
    // The control still handles its focus itself.
    EXPECT_TRUE(other->hasFocus());
}

TEST(AdditionalEvents, AnEmptyHolderIsNeverTouched)
{
    QWidget* control = nullptr;
    {
        CAdditionalEvents hook(&control);  // nothing to hook
    }
    QWidget* edit = new QLineEdit;
    control = edit;
    auto hook = std::make_unique<CAdditionalEvents>(&control);
    // The form lets go of the control and frees it; the hook then leaves it alone.
    delete edit;
    control = nullptr;
    hook.reset();
    SUCCEED();
}
