/*
 * Animates a panel's height on the calling thread, in a loop that handles application events
 * between steps. Expand and Collapse choose the target from the panel's constraints and leave the
 * stepping to Move. Because events run inside that loop, the state may change under it, so the
 * running flag is tested again after each move.
 */
#include "app/window/ControlExpander.h"

#include "app/window/SizedPanel.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <thread>

std::atomic<bool> AnimationRunning{true};

namespace {
constexpr int kPauseMs = 5;
}  // namespace

CControlExpander::CControlExpander()
    : ProcessMessages([] { QCoreApplication::processEvents(); }),
      Sleep([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); })
{
}

void CControlExpander::SetPanel(TSizedPanel* panel, bool expanded)
{
    panel_ = panel;
    expanded_ = expanded;
    // Integer division: a height of 95 gives step 9, and a height below 10 gives 0, with which
    // Move does nothing.
    step_ = panel ? panel->Height() / 10 : 0;
}

void CControlExpander::ClearCallbacks()
{
    OnBeforeExpand = nullptr;
    OnAfterExpand = nullptr;
    OnBeforeCollapse = nullptr;
    OnAfterCollapse = nullptr;
}

void CControlExpander::Move(int target)
{
    if (!panel_ || step_ == 0) return;
    if (step_ < 0) {
        panel_->SetHeight(target);
        return;
    }
    // Events handled between steps may close the window: the running flag is cleared first,
    // and a panel that went is not touched again.
    const QPointer<TSizedPanel> panel(panel_);
    while (AnimationRunning && panel && panel_->Height() != target) {
        const int height = panel_->Height();
        // The last step is cut to land exactly on the target: from 95 towards 100 with step 9 the
        // next height is 100, not 104.
        const int next = height < target ? std::min(height + step_, target) : std::max(height - step_, target);
        panel_->SetHeight(next);
        // A height the panel refuses (outside its bounds) would never reach the target.
        if (panel_->Height() == height) break;
        if (ProcessMessages) ProcessMessages();
        if (Sleep) Sleep(kPauseMs);
    }
}

void CControlExpander::Expand()
{
    if (!AnimationRunning) return;
    if (OnBeforeExpand) OnBeforeExpand(panel_);
    if (panel_) {
        const int target = panel_->MaxHeight();
        if (panel_->Height() < target || step_ < 0) Move(target);
    }
    // Set even when there is no panel or the move ended early.
    expanded_ = true;
    if (AnimationRunning && OnAfterExpand) OnAfterExpand(panel_, true);
}

void CControlExpander::Collapse()
{
    if (!AnimationRunning) return;
    if (OnBeforeCollapse) OnBeforeCollapse(panel_);
    if (panel_) {
        const int target = panel_->MinHeight();
        if (panel_->Height() > target || step_ < 0) Move(target);
    }
    expanded_ = false;
    if (AnimationRunning && OnAfterCollapse) OnAfterCollapse(panel_, true);
}
