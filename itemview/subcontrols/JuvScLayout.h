// An ordered list of sub-controls (owned) placed in one rectangle of the host.
#pragma once

#include "itemview/subcontrols/JuvOwnedList.h"
#include "itemview/subcontrols/JuvSubControl.h"

class JuvDrawDescriptor;
class JuvScLayouts;

class JuvScLayout {
public:
    JuvScLayout();
    virtual ~JuvScLayout();
    JuvScLayout(const JuvScLayout&) = delete;
    JuvScLayout& operator=(const JuvScLayout&) = delete;

    virtual void Draw(JuvDrawDescriptor* desc);
    // Takes the control over; returns its index.
    virtual int Add(JuvSubControl* control);
    virtual void Insert(int index, JuvSubControl* control);
    // Hands a control back to the caller.
    virtual JuvSubControl* Extract(int index);
    virtual void Delete(int index);
    virtual void Clear();
    virtual void Move(int from, int to);
    virtual JuvSubControl* GetSubControl(int index) const;
    virtual int GetCount() const { return controls_.Count(); }
    virtual void SetOwner(JuvScLayouts* owner) { owner_ = owner; }

    JuvScLayouts* GetOwner() const { return owner_; }

private:
    JuvScLayouts* owner_ = nullptr;
    JuvOwnedList<JuvSubControl> controls_;
};
