/*
 * Shares one timer among the playing animations. Connected animations sit in idle_ while stopped
 * or paused and in running_ while playing; their state changes arrive through
 * AnimationStateChanged, which moves them and retunes the timer. Because multipliers are powers of
 * two, the smallest divides all the others, so counting in steps of the smallest hits each
 * animation's multiples exactly.
 */
#include "Externals/Subprojects/YOXComponents/JuvAnimationManager.h"

#include "Externals/Subprojects/YOXComponents/JuvAnimation.h"
#include "Externals/Subprojects/YOXComponents/JuvAnimationConnector.h"
#include "Externals/Subprojects/YOXComponents/JuvThreadTimer.h"

#include <algorithm>

namespace {
template <typename T>
bool Contains(const std::vector<T*>& list, T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

template <typename T>
void Remove(std::vector<T*>& list, T* item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}
}  // namespace

JuvAnimationManager::JuvAnimationManager() : timer_(std::make_unique<JuvThreadTimer>())
{
    timer_->SetEnabled(false);
    timer_->OnTimer = [this](JuvThreadTimer* sender) { OnTimer(sender); };
}

JuvAnimationManager::~JuvAnimationManager()
{
    // Stopping the animations still uses the timer, so it is released afterwards.
    DisconnectAll();
    timer_.reset();
}

void JuvAnimationManager::AttachConnector(JuvAnimationConnector* c)
{
    if (!c || Contains(connectors_, c)) return;
    // Listed before the call, so that the nested AttachConnector finds the connector and returns.
    connectors_.push_back(c);
    c->AttachToManager(this);
}

void JuvAnimationManager::DetachConnector(JuvAnimationConnector* c)
{
    if (!Contains(connectors_, c)) return;
    Remove(connectors_, c);
    c->DetachManager();
}

void JuvAnimationManager::ConnectAnimation(JuvAnimation* a)
{
    // An animation that already has a manager is ignored; it must be disconnected there first.
    if (!a || a->manager_) return;
    a->manager_ = this;
    idle_.push_back(a);
}

void JuvAnimationManager::DisconnectAnimation(JuvAnimation* a)
{
    if (!a || a->manager_ != this) return;
    // Stop moves a playing animation from running_ to idle_ through AnimationStateChanged, which
    // is why only idle_ is searched next.
    a->Stop();
    if (Contains(idle_, a)) {
        a->manager_ = nullptr;
        Remove(idle_, a);
    }
}

void JuvAnimationManager::StopAll()
{
    // With the timer off first, AnimationStateChanged returns before it recomputes the interval
    // for each stopped animation.
    timer_->SetEnabled(false);
    timer_->SetInterval(10);
    while (!running_.empty()) {
        JuvAnimation* first = running_.front();
        first->Stop();
        if (!running_.empty() && running_.front() == first) Remove(running_, first);  // never loop forever
    }
}

void JuvAnimationManager::DisconnectAll()
{
    StopAll();
    while (!connectors_.empty()) {
        JuvAnimationConnector* first = connectors_.front();
        first->DetachManager();
        if (!connectors_.empty() && connectors_.front() == first) Remove(connectors_, first);
    }
    // What remains after the connectors have gone was connected to the manager directly.
    while (!idle_.empty()) {
        JuvAnimation* first = idle_.front();
        DisconnectAnimation(first);
        if (!idle_.empty() && idle_.front() == first) Remove(idle_, first);
    }
}

void JuvAnimationManager::AnimationStateChanged(JuvAnimation* a)
{
    if (a->State() == asPlaying) {
        if (!Contains(idle_, a)) return;
        if (!running_.empty()) {
            // The interval in base units of 10 ms. If it is 8 and an animation with multiplier 2
            // starts, the timer goes from 80 to 20 ms; one with 16 leaves it at 80. Either way
            // counting restarts.
            const int cur = timer_->Interval() / 10;
            if (cur != a->IntervalMultiplier()) {
                timer_->SetInterval(10 * std::min(a->IntervalMultiplier(), cur));
                counter_ = 0;
            }
        } else {
            timer_->SetInterval(10 * a->IntervalMultiplier());
            counter_ = 0;
            timer_->SetEnabled(true);
        }
        Remove(idle_, a);
        running_.push_back(a);
        return;
    }
    // Stopping an animation that was paused ends here, since it is in idle_ already.
    if (!Contains(running_, a)) return;
    Remove(running_, a);
    idle_.push_back(a);
    if (!timer_->Enabled()) return;
    if (running_.empty()) {
        timer_->SetEnabled(false);
    } else {
        int smallest = running_.front()->IntervalMultiplier();
        // The one that left may have been the fastest, so the interval can grow: with 2 gone and 8
        // and 16 left, it becomes 80 ms.
        for (JuvAnimation* r : running_) smallest = std::min(smallest, r->IntervalMultiplier());
        timer_->SetInterval(10 * smallest);
    }
    counter_ = 0;
}

void JuvAnimationManager::AnimationMultiplierChanged(JuvAnimation* a)
{
    // This can only shorten the interval. A timer faster than needed does no harm, as the counter
    // still decides who ticks.
    timer_->SetInterval(10 * std::min(a->IntervalMultiplier(), timer_->Interval() / 10));
}

void JuvAnimationManager::OnTimer(JuvThreadTimer*)
{
    // At an interval of 80 ms the counter runs 8, 16, 24, so multiplier 8 ticks each time and 16
    // every second time.
    counter_ += timer_->Interval() / 10;
    // Uses an index and rereads the size, because a tick handler may start or stop animations and
    // change running_.
    for (size_t i = 0; i < running_.size(); ++i) {
        JuvAnimation* a = running_[i];
        if (counter_ % a->IntervalMultiplier() == 0) a->DoAnimationTick();
    }
}
