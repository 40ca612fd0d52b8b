/*
 * Tracks the pointer over the column header and answers each event with a request. Move finds the
 * divider that a later Press grabs, so it has to come first. While a column is tracked, Move only
 * resizes and Leave changes nothing, until Release ends it.
 */
#include "itemview/controller/JuvHeaderController.h"

#include <algorithm>

JuvHeaderRequest JuvHeaderController::Press(TMouseButton button, TPoint p, const JuvColumnsLayouter& layout)
{
    JuvHeaderRequest r;
    if (divider_ != -1 && (button == mbLeft || button == mbRight)) {
        trackStartX_ = p.X;
        trackStartWidth_ = layout.Cells[divider_].Width;
        tracked_ = divider_;
        r.Track = JuvHeaderRequest::tkBegin;
        r.Column = tracked_;
        r.Width = trackStartWidth_;
        // Returning here leaves pressed_ unset, so the release that ends a resize is not taken for
        // a click.
        return r;
    }
    const int column = layout.ColumnAt(p.X, p.Y);
    if (column != -1) {
        pressed_ = column;
        r.Repaint = true;
    }
    return r;
}

JuvHeaderRequest JuvHeaderController::Move(TPoint p, const JuvColumnsLayouter& layout, int reach, int minWidth,
                                           bool dividersGrabbable)
{
    JuvHeaderRequest r;
    if (tracked_ != -1) {
        // The width is measured from the press, not from the last move: 120 wide and grabbed at x
        // 300, the column is 150 wide at x 330.
        const int w = std::max(p.X + trackStartWidth_ - trackStartX_, minWidth);
        if (w == layout.Cells[tracked_].Width) return r;
        r.Track = JuvHeaderRequest::tkMove;
        r.Column = tracked_;
        r.Width = w;
        r.Repaint = true;
        return r;
    }
    const int hot = layout.ColumnAt(p.X, p.Y);
    if (hot != hot_) {
        hot_ = hot;
        r.Repaint = true;
    }
    if (!dividersGrabbable) return r;
    const int divider = layout.DividerAt(p.X, reach);
    if (divider != divider_) {
        divider_ = divider;
        r.Cursor = divider != -1 ? JuvHeaderRequest::ccSplit : JuvHeaderRequest::ccRestore;
    }
    return r;
}

JuvHeaderRequest JuvHeaderController::Release(TPoint p, const JuvColumnsLayouter& layout)
{
    JuvHeaderRequest r;
    if (pressed_ != -1) {
        if (pressed_ == hot_ && pressed_ == layout.ColumnAt(p.X, p.Y)) r.Click = pressed_;
        // The press ends even when the pointer was released elsewhere and no click is reported.
        pressed_ = -1;
        r.Repaint = true;
    }
    if (hot_ != -1 && !layout.InArea(p.X, p.Y)) {
        hot_ = -1;
        r.Repaint = true;
    }
    if (tracked_ != -1) {
        r.Track = JuvHeaderRequest::tkEnd;
        r.Column = tracked_;
        tracked_ = -1;
        // Within the strip's height divider_ stays, so another press can grab it again without a
        // move between.
        if (p.Y < layout.Area.Top || p.Y > layout.Area.Bottom) {
            divider_ = -1;
            r.Cursor = JuvHeaderRequest::ccRestore;
        }
    }
    return r;
}

JuvHeaderRequest JuvHeaderController::Leave()
{
    JuvHeaderRequest r;
    if (tracked_ != -1) return r;
    if (hot_ != -1) {
        hot_ = -1;
        r.Repaint = true;
    }
    if (divider_ != -1) {
        divider_ = -1;
        r.Cursor = JuvHeaderRequest::ccRestore;
    }
    return r;
}
