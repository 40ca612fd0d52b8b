/*
 * Keeps the ownership tree. A component's owner pointer and its entry in the owner's list are
 * changed together, by InsertComponent and RemoveComponent, so that an object can be freed through
 * its owner or on its own. Destruction frees the owned components first and then unlinks the
 * object from its owner.
 */
#include "platform/vcl/Component.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

class TComponentPrivate {
public:
    TComponent* owner = nullptr;
    std::string name;
    intptr_t tag = 0;
    std::vector<TComponent*> components;
};

namespace {
bool SameIdentifier(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}
}  // namespace

TComponent::TComponent(TComponent* owner) : d(std::make_unique<TComponentPrivate>())
{
    if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent()
{
    // A derived destructor may have called this already; then the list is empty and nothing
    // happens.
    DestroyComponents();
    if (d->owner) d->owner->RemoveComponent(this);
}

TComponent* TComponent::Owner() const { return d->owner; }

const std::string& TComponent::Name() const { return d->name; }
void TComponent::SetName(const std::string& name) { d->name = name; }
intptr_t TComponent::Tag() const { return d->tag; }
void TComponent::SetTag(intptr_t tag) { d->tag = tag; }

int TComponent::ComponentCount() const { return static_cast<int>(d->components.size()); }

TComponent* TComponent::Components(int index) const
{
    // The range test also keeps a negative index from becoming a huge one in the cast below.
    if (index < 0 || index >= ComponentCount()) throw std::out_of_range("TComponent::Components");
    return d->components[static_cast<size_t>(index)];
}

TComponent* TComponent::FindComponent(const std::string& name) const
{
    // Unnamed components have an empty name, which an empty search would otherwise match.
    if (name.empty()) return nullptr;
    for (TComponent* c : d->components)
        if (SameIdentifier(c->Name(), name)) return c;
    return nullptr;
}

void TComponent::DestroyComponents()
{
    // Each destructor removes its component from the list; take them from the back.
    while (!d->components.empty()) delete d->components.back();
}

void TComponent::InsertComponent(TComponent* component)
{
    component->d->owner = this;
    d->components.push_back(component);
}

void TComponent::RemoveComponent(TComponent* component)
{
    auto& list = d->components;
    list.erase(std::remove(list.begin(), list.end(), component), list.end());
    component->d->owner = nullptr;
}
