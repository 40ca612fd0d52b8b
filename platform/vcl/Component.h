// TComponent: the root of the class library's objects. A component may have an owner; the
// owner frees everything it owns, last created first, when it is destroyed. A component freed
// on its own leaves its owner's list first.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TComponentPrivate;
class TComponent;

// Events are function members with the sender first.
using TNotifyEvent = std::function<void(TComponent* sender)>;

class TComponent {
public:
    explicit TComponent(TComponent* owner);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const;

    const std::string& Name() const;
    void SetName(const std::string& name);
    intptr_t Tag() const;
    void SetTag(intptr_t tag);

    // The owned components in creation order.
    int ComponentCount() const;
    TComponent* Components(int index) const;
    // An owned component by name (ASCII case ignored, as names are identifiers); null if none.
    TComponent* FindComponent(const std::string& name) const;

protected:
    // Frees the owned components, last first. Destructors of owners that must outlive their
    // parts' destruction (the application object and its event loop) call it early.
    void DestroyComponents();

private:
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);

    std::unique_ptr<TComponentPrivate> d;
};
