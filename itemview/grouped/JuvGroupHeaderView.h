// The group-header delegate of a grouped view: paints one header into a rectangle and receives
// the mouse, keyboard and hint events over headers. Linked to exactly one grouped view, the link
// kept on both sides. Painting is left to derived classes.
#pragma once

#include "itemview/view/JuvViewDelegate.h"

class JuvDrawDescriptor;
class JuvGroup;
class JuvGroupedView;

class JuvGroupHeaderView : public JuvViewDelegate {
public:
    static constexpr const char* GlobalSkinPrefix = "GroupHeaderViews";
    static constexpr const char* DefaultSkinPrefix = "Default";

    explicit JuvGroupHeaderView(TComponent* owner);
    ~JuvGroupHeaderView() override;

    virtual void DrawGroupHeader(JuvGroup* group, JuvDrawDescriptor* desc) = 0;
    // Draws the header into rect, leaving the descriptor's state as it was.
    void DrawGroupHeaderIn(JuvGroup* group, JuvDrawDescriptor* desc, const TRect& rect);
    // Edges included.
    virtual bool GroupHitTest(int x, int y, JuvGroup* group, const TRect& rect);
    virtual int GetCursorAt(int x, int y, bool& handled);

    virtual void SetView(JuvGroupedView* view);
    JuvGroupedView* GetView() const { return view_; }
    JuvView* DelegateView() const override;
    // Shows the trimmed hint text at the mouse; blank texts show nothing.
    virtual void DoShowHint(int x, int y);

private:
    JuvGroupedView* view_ = nullptr;
};
