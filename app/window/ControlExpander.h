// CControlExpander: opens and closes a panel by moving its height, step by step, to its
// maximum or minimum constraint, with callbacks before and after. Between steps the
// application's events are handled, so the window stays alive, and the animation waits a
// moment; when the main window starts closing (AnimationRunning false) it stops at once.
#pragma once

#include <atomic>
#include <functional>

class TSizedPanel;

// True while the program runs; cleared when the main window starts closing. Every expander
// animation ends as soon as it is false.
extern std::atomic<bool> AnimationRunning;

class CControlExpander {
public:
    CControlExpander();

    // The step becomes a tenth of the panel's current height.
    void SetPanel(TSizedPanel* panel, bool expanded);
    // Pixels per step: below 0 jumps to the end at once, 0 leaves the height alone.
    void SetStep(int step) { step_ = step; }
    int Step() const { return step_; }
    bool Expanded() const { return expanded_; }
    TSizedPanel* Panel() const { return panel_; }

    void Expand();
    void Collapse();

    std::function<void(TSizedPanel* sender)> OnBeforeExpand;
    std::function<void(TSizedPanel* sender, bool done)> OnAfterExpand;
    std::function<void(TSizedPanel* sender)> OnBeforeCollapse;
    std::function<void(TSizedPanel* sender, bool done)> OnAfterCollapse;
    void ClearCallbacks();

    // What runs between two steps (the application's events, a pause of 5 ms); tests give
    // their own.
    std::function<void()> ProcessMessages;
    std::function<void(int milliseconds)> Sleep;

private:
    void Move(int target);

    TSizedPanel* panel_ = nullptr;
    int step_ = 10;
    bool expanded_ = true;
};
