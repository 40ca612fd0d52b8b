/*
 * Checks that the disabler switches off the visible controls inside a container and later gives
 * each one back the enabled state it had before. Each test builds a Form, hands its panel to a
 * TQELDisabler and toggles SetEnabled. SavedCount tells how many states are remembered, and Own
 * reads a control's own flag.
 */
#include "Externals/Subprojects/YOXComponents/controls/QELDisabler.h"
#include "platform/vcl/CustomControl.h"
#include "platform/vcl/GraphicControl.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {
// A panel with a visible enabled button, a visible disabled edit, a hidden check box, and two
// child panels (one visible, one hidden) holding one control each.
struct Form {
    // Declared first, since the initializers below pass its address.
    TComponent owner{nullptr};
    TCustomControl* panel = new TCustomControl(&owner);
    TCustomControl* button = new TCustomControl(&owner);
    TCustomControl* edit = new TCustomControl(&owner);
    TCustomControl* check = new TCustomControl(&owner);
    TCustomControl* inner = new TCustomControl(&owner);
    TGraphicControl* innerLabel = new TGraphicControl(&owner);
    TCustomControl* hiddenPanel = new TCustomControl(&owner);
    TCustomControl* hiddenEdit = new TCustomControl(&owner);
    Form()
    {
        for (TControl* c : std::initializer_list<TControl*>{button, edit, check, inner, hiddenPanel}) c->SetParent(panel);
        innerLabel->SetParent(inner);
        // hiddenEdit is not hidden itself; only its parent is, which tests that the walk stops at
        // a hidden panel.
        hiddenEdit->SetParent(hiddenPanel);
        edit->SetEnabled(false);
        check->Hide();
        hiddenPanel->Hide();
    }
};

// Qt sets WA_ForceDisabled on a widget disabled explicitly. Unlike isEnabled(), it does not
// reflect a disabled parent, so the two cases can be told apart.
bool Own(TControl* c) { return !c->Widget()->testAttribute(Qt::WA_ForceDisabled); }
}  // namespace

TEST(Disabler, DisablesVisibleControlsAndRestoresTheirOwnStates)
{
    Form f;
    TQELDisabler disabler(nullptr);
    disabler.SetDisabledControl(f.panel);
    disabler.SetEnabled(false);
    disabler.SetEnabled(false);  // a second switch saves nothing more
    EXPECT_EQ(disabler.SavedCount(), 4);  // button, edit, inner panel, its label
    EXPECT_TRUE(Own(f.panel));
    for (TControl* c : {static_cast<TControl*>(f.button), static_cast<TControl*>(f.edit),
                        static_cast<TControl*>(f.inner), static_cast<TControl*>(f.innerLabel)})
        EXPECT_FALSE(Own(c));
    EXPECT_TRUE(Own(f.check));
    EXPECT_TRUE(Own(f.hiddenPanel));
    EXPECT_TRUE(Own(f.hiddenEdit));

    disabler.SetEnabled(true);
    EXPECT_EQ(disabler.SavedCount(), 0);
    EXPECT_TRUE(Own(f.button));
    // The edit was disabled before the switch, so restoring must leave it disabled.
    EXPECT_FALSE(Own(f.edit));
    EXPECT_TRUE(Own(f.inner));
    EXPECT_TRUE(Own(f.innerLabel));
}

TEST(Disabler, SwitchingTheContainerWhileDisabledMovesTheSwitch)
{
    Form a, b;
    TQELDisabler disabler(nullptr);
    disabler.SetDisabledControl(a.panel);
    disabler.SetEnabled(false);
    disabler.SetDisabledControl(b.panel);
    EXPECT_TRUE(Own(a.button));
    EXPECT_FALSE(Own(b.button));
    // Still 4 and not 8: the states of the first panel were given back and dropped before those of
    // the second were saved.
    EXPECT_EQ(disabler.SavedCount(), 4);
}

TEST(Disabler, AControlFreedMeanwhileIsSkipped)
{
    Form f;
    TQELDisabler disabler(nullptr);
    disabler.SetDisabledControl(f.panel);
    disabler.SetEnabled(false);
    // The saved state for this button now refers to a deleted control; restoring must pass over it
    // and still reach the others.
    delete f.button;
    disabler.SetEnabled(true);
    EXPECT_TRUE(Own(f.inner));
}
