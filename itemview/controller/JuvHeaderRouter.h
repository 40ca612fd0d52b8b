// Which of the stack view's mouse events go to its column header and which to the rows, without a
// window. It remembers whether the pointer is over the header, so that a move across the strip's
// edge enters or leaves it. "Shown" is whether the view shows the header, "inside" whether the
// point lies in the header strip.
#pragma once

class JuvHeaderRouter {
public:
    // Who holds the view's mouse capture.
    enum JuvCapture { hcFree, hcColumns, hcOther };

    // What a move does: the header may get a move, then enter (followed by a move) or leave; the
    // rows get the move unless the pointer is over the header.
    struct JuvMoveRoute {
        bool HeaderMove = false;
        bool HeaderEnter = false;
        bool HeaderLeave = false;
        bool Rows = true;
        friend bool operator==(const JuvMoveRoute&, const JuvMoveRoute&) = default;
    };

    // Presses, double clicks and the pointer coming in go to the header when over it.
    static bool PressToHeader(bool shown, bool inside) { return shown && inside; }
    // A release goes to the header when the header holds the capture, or nobody does and it is
    // over the header.
    static bool ReleaseToHeader(bool shown, JuvCapture capture, bool inside)
    {
        return shown && (capture == hcColumns || (capture == hcFree && inside));
    }
    // Moves are the header's while it holds the capture or the pointer is over it.
    JuvMoveRoute Move(bool shown, JuvCapture capture, bool inside);
    // Leaving the view and hints go to the header when the pointer was last over it.
    bool LeaveToHeader(bool shown) const { return shown && inHeader_; }
    bool HintToHeader(bool shown) const { return shown && inHeader_; }
    bool InHeader() const { return inHeader_; }

private:
    bool inHeader_ = false;
};
