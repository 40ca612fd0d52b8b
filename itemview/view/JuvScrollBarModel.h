// The state of one of the container's scroll bars, kept apart from any widget so that layout and
// scrolling run headless. Max is inclusive: usable positions run from Min to Max - PageSize + 1.
// The container's widget mirrors this model and writes user moves back through SetPosition.
#pragma once

#include <functional>

class JuvScrollBarModel {
public:
    enum Kind { sbHorizontal, sbVertical };
    explicit JuvScrollBarModel(Kind kind) : kind_(kind) {}

    Kind GetKind() const { return kind_; }
    int Position() const { return position_; }
    // Clamps into the usable positions; runs OnChange when the position changes.
    void SetPosition(int position);
    int LastPosition() const;
    bool AtStart() const { return position_ <= Min; }
    bool AtEnd() const { return position_ >= Max - PageSize; }

    int Min = 0;
    int Max = 0;
    int PageSize = 0;
    int SmallChange = 1;
    int LargeChange = 1;
    bool Enabled = false;
    bool Visible = false;

    std::function<void(JuvScrollBarModel* sender)> OnChange;

private:
    Kind kind_;
    int position_ = 0;
};
