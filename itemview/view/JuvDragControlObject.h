// The object that travels with a drag onto a container: where it came from (a container of this
// process, or nothing for data from another program), the files it carries, and whether the
// target under the mouse takes it, which picks the cursor shown and the drag picture drawn.
#pragma once

#include "platform/vcl/ControlTypes.h"
#include "platform/vcl/Types.h"

#include <string>
#include <vector>

class JuvContainer;

class JuvDragControlObject {
public:
    // The cursor over a target that refuses the drop.
    static constexpr TCursor crNoDrop = -13;

    explicit JuvDragControlObject(JuvContainer* source) : source_(source) {}

    // The container whose items are dragged; null for data from outside.
    JuvContainer* Source() const { return source_; }
    // Stores whether the target takes the drop and answers the cursor for it.
    TCursor GetDragCursor(bool accepted, int x, int y);

    // Whether the target under the mouse takes the drop; false until a target said so.
    bool Accepted = false;
    // The source container's drag cursor, shown over a target that takes the drop.
    TCursor DragCursor = crDrag;
    // Local file paths: what an outside drop brings, or what a source offers other programs.
    std::vector<std::string> Files;
    // The container that took the drop, and where (its client coordinates); null until then.
    JuvContainer* Target = nullptr;
    TPoint DropPoint{0, 0};

private:
    JuvContainer* source_;
};
