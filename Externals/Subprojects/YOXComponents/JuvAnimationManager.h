// JuvAnimationManager: drives the playing animations of its connectors from one thread timer.
// The timer runs at 10 ms times the smallest multiplier among the playing animations and is
// off while none plays; each timer tick advances Counter by the base units it stands for, and
// an animation ticks when Counter is a multiple of its multiplier.
#pragma once

#include <memory>
#include <vector>

class JuvAnimation;
class JuvAnimationConnector;
class JuvThreadTimer;

class JuvAnimationManager {
public:
    JuvAnimationManager();
    ~JuvAnimationManager();
    JuvAnimationManager(const JuvAnimationManager&) = delete;
    JuvAnimationManager& operator=(const JuvAnimationManager&) = delete;

    void AttachConnector(JuvAnimationConnector* c);
    void DetachConnector(JuvAnimationConnector* c);
    void ConnectAnimation(JuvAnimation* a);
    void DisconnectAnimation(JuvAnimation* a);
    void StopAll();
    void DisconnectAll();

    // Called by the animations.
    void AnimationStateChanged(JuvAnimation* a);
    void AnimationMultiplierChanged(JuvAnimation* a);
    // One timer tick (on the user-interface thread).
    void OnTimer(JuvThreadTimer* sender);

    JuvThreadTimer* Timer() const { return timer_.get(); }
    int Counter() const { return counter_; }
    const std::vector<JuvAnimationConnector*>& Connectors() const { return connectors_; }
    const std::vector<JuvAnimation*>& RunningAnimations() const { return running_; }
    const std::vector<JuvAnimation*>& IdleAnimations() const { return idle_; }

private:
    std::unique_ptr<JuvThreadTimer> timer_;
    std::vector<JuvAnimationConnector*> connectors_;
    std::vector<JuvAnimation*> running_;
    std::vector<JuvAnimation*> idle_;
    int counter_ = 0;
};
