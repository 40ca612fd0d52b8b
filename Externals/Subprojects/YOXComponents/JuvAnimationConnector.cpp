/*
 * Keeps a group of animations and passes its members on to whichever manager the group is attached
 * to. Membership survives a change of manager. Connector and manager call each other when
 * attaching and detaching, so each updates its own record before calling and the nested call
 * returns at once.
 */
#include "Externals/Subprojects/YOXComponents/JuvAnimationConnector.h"

#include "Externals/Subprojects/YOXComponents/JuvAnimation.h"
#include "Externals/Subprojects/YOXComponents/JuvAnimationManager.h"

#include <algorithm>

JuvAnimationConnector::~JuvAnimationConnector()
{
    DisconnectAllAnimations();
    DetachManager();
}

void JuvAnimationConnector::AttachToManager(JuvAnimationManager* m)
{
    if (m == manager_) return;
    DetachManager();
    manager_ = m;
    if (!m) return;
    m->AttachConnector(this);
    // Walks a copy, so the loop stays valid should a call change the group.
    for (JuvAnimation* a : std::vector<JuvAnimation*>(animations_)) m->ConnectAnimation(a);
}

void JuvAnimationConnector::DetachManager()
{
    if (!manager_) return;
    JuvAnimationManager* old = manager_;
    for (JuvAnimation* a : std::vector<JuvAnimation*>(animations_)) old->DisconnectAnimation(a);
    // Cleared only after the animations have left, and before DetachConnector, whose call back
    // into this method then ends at the null check.
    manager_ = nullptr;
    old->DetachConnector(this);
}

void JuvAnimationConnector::ConnectAnimation(JuvAnimation* a)
{
    // An animation belongs to one connector at a time.
    if (!a || a->connector_) return;
    animations_.push_back(a);
    a->connector_ = this;
    if (manager_) manager_->ConnectAnimation(a);
}

void JuvAnimationConnector::DisconnectAnimation(JuvAnimation* a)
{
    auto it = a ? std::find(animations_.begin(), animations_.end(), a) : animations_.end();
    if (it == animations_.end()) return;
    animations_.erase(it);
    a->connector_ = nullptr;
    if (manager_) manager_->DisconnectAnimation(a);
}

void JuvAnimationConnector::DisconnectAllAnimations()
{
    while (!animations_.empty()) {
        JuvAnimation* first = animations_.front();
        first->Disconnect();
        // An animation that did not leave (it belongs to us by list only) is taken out here.
        if (!animations_.empty() && animations_.front() == first) DisconnectAnimation(first);
    }
}
