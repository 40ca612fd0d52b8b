// What the item views' controllers take and give: the key codes they answer, the scroll bar's
// state before the input, and the scroll the view should make after it.
#pragma once

#include "itemview/model/JuvGroupEvents.h"

// Key codes the item views answer.
struct JuvKeyCodes {
    static constexpr int kPageUp = 33, kPageDown = 34, kEnd = 35, kHome = 36;
    static constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kKeyA = 65;
};

// What the view should scroll after input: nothing, a row into view, or the vertical scroll bar to
// a position.
struct JuvScrollRequest {
    enum JuvScrollKind { srNone, srMakeVisible, srPosition };
    JuvScrollKind Kind = srNone;
    // srMakeVisible: the row of a plain view, or the occurrence of a grouped one.
    int Row = -1;
    JuvGroupedItemInfo Occurrence;
    // srPosition: the vertical scroll bar's new position.
    int Position = 0;
    friend bool operator==(const JuvScrollRequest&, const JuvScrollRequest&) = default;
};

// A run of rows of one group: items First to Last.
struct JuvGroupRowRun {
    int Group;
    int First;
    int Last;
    friend bool operator==(const JuvGroupRowRun&, const JuvGroupRowRun&) = default;
};

// The vertical scroll bar as it was before the input moved the focus (following the focus may
// scroll it already).
struct JuvScrollState {
    bool Visible = false;
    int Position = 0;
    int PageSize = 0;
};
