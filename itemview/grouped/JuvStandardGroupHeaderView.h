// The ready-made group header: the group's caption, a separator line under the header and an
// expand/collapse button at the right (or left) edge. Clicking the button toggles the group.
#pragma once

#include "itemview/grouped/JuvGroupHeaderView.h"

class JuvScButton;

class JuvStandardGroupHeaderView : public JuvGroupHeaderView {
public:
    static constexpr const char* IconExpandedPrefix = "IconExpanded";
    static constexpr const char* IconCollapsedPrefix = "IconCollapsed";

    explicit JuvStandardGroupHeaderView(TComponent* owner);

    void DrawGroupHeader(JuvGroup* group, JuvDrawDescriptor* desc) override;
    virtual void SetExpandButtonAtLeft(bool atLeft);
    bool GetExpandButtonAtLeft() const { return atLeft_; }
    JuvScButton* GetExpandButton() const;

protected:
    int SubControlsGetActiveLayoutAt(TPoint pt, TRect& rect) override;
    void SubControlsOnEvent(JuvScEventDescription* desc) override;

private:
    bool atLeft_ = false;
};
