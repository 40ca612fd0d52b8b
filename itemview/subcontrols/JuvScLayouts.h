// The sub-control layouts of one host. The host says which layout is active at a point and in
// which rectangle; the layouts find the sub-control there, keep the hot, pressed and captured
// state, and give each sub-control its mouse events and cursor.
#pragma once

#include "itemview/subcontrols/JuvOwnedList.h"
#include "itemview/subcontrols/JuvScLayout.h"
#include "itemview/subcontrols/JuvScEvents.h"

#include <string>

class TspSkinData;

class JuvScLayouts {
public:
    explicit JuvScLayouts(JuvSubControlsOwner* owner) : owner_(owner) {}
    virtual ~JuvScLayouts();
    JuvScLayouts(const JuvScLayouts&) = delete;
    JuvScLayouts& operator=(const JuvScLayouts&) = delete;

    static const char* const GlobalSkinPrefix;  // "SubControls"
    static const char* const IconsSkinPrefix;   // "Icons"

    virtual int Add(JuvScLayout* layout);
    virtual void Insert(int index, JuvScLayout* layout);
    virtual JuvScLayout* Extract(int index);
    virtual void Delete(int index);
    virtual void Clear();
    virtual void Move(int from, int to);
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseDblClick(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseLeave();
    // The first sub-control of a layout whose rectangle holds the point (edges included).
    virtual JuvSubControl* GetSubControlAt(int x, int y, int layout, const TRect& rect) const;
    virtual TCursor GetCursorAt(int x, int y, bool& handled);
    virtual void ChangeSkinData();
    virtual void SetSkinData(TspSkinData* skinData);
    virtual void SetSkinDataName(const std::string& name);
    virtual JuvScLayout* GetLayout(int index) const { return layouts_.Get(index); }
    virtual int GetCount() const { return layouts_.Count(); }

    JuvSubControlsOwner* GetOwner() const { return owner_; }
    TspSkinData* GetSkinData() const { return skinData_; }
    const std::string& GetSkinDataName() const { return skinDataName_; }

    // Read by sub-controls while an event is handled.
    bool LeftDown = false;
    bool RightDown = false;
    TPoint LeftDownPoint;
    TPoint RightDownPoint;
    TPoint MousePoint{-1, -1};
    bool Captured = false;
    TMouseButton CaptureButton = mbLeft;
    TPoint CapturePoint{-1, -1};
    int ActiveLayout = -1;
    TRect ActiveLayoutRect;

private:
    // The layout, its rectangle and the sub-control at a point.
    JuvSubControl* Hit(TPoint p, int& layout, TRect& rect) const;
    void ResetActive();
    void DropPress(TMouseButton button);
    static void UpdateLayoutSkinData(JuvScLayout* layout);
    void UpdateAllSkinData();

    JuvSubControlsOwner* owner_;
    JuvOwnedList<JuvScLayout> layouts_;
    TspSkinData* skinData_ = nullptr;
    std::string skinDataName_;
};
