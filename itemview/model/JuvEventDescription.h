// Change descriptors of the item-view framework. A raiser builds one descriptor per change and
// hands the same object to every receiver in turn; receivers read it during the call only and
// tell the kinds apart by dynamic_cast, ignoring kinds they do not know.
#pragma once

#include <functional>

class TComponent;

class JuvEventDescription {
public:
    virtual ~JuvEventDescription() = default;
};

// (-1, n): inserted at n; (n, -1): removed from n; (a, b): moved from a to b. Equal positions,
// or two negative ones, change nothing.
class JuvCollectionEventDesc : public JuvEventDescription {
public:
    JuvCollectionEventDesc(int oldIndex, int newIndex) : OldIndex(oldIndex), NewIndex(newIndex) {}
    int OldIndex;
    int NewIndex;
};

// Shared event type of every change event of the framework.
using JuvEventNotify = std::function<void(TComponent* sender, JuvEventDescription* desc)>;

// What a collection tells its listeners (selection, containers, views), in this order of
// declaration.
class JuvCollectionEvents {
public:
    virtual ~JuvCollectionEvents() = default;
    virtual void OnCollectionBeginUpdate() = 0;
    virtual void OnCollectionEndUpdate() = 0;
    virtual void OnCollectionChange(JuvEventDescription* desc) = 0;
};
