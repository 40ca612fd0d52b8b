/*
 * Turns play, stop and pause requests into state changes and reports them to the manager, which in
 * turn calls DoAnimationTick while the animation plays. Joining and leaving go through the
 * connector, which keeps both back pointers in step.
 */
#include "Externals/Subprojects/YOXComponents/JuvAnimation.h"

#include "Externals/Subprojects/YOXComponents/JuvAnimationConnector.h"
#include "Externals/Subprojects/YOXComponents/JuvAnimationManager.h"

JuvAnimation::JuvAnimation(IAnimationReceiver* receiver) : receiver_(receiver) {}

JuvAnimation::~JuvAnimation() { Disconnect(); }

void JuvAnimation::Play()
{
    if (state_ == asPlaying || !manager_) return;
    state_ = asPlaying;
    manager_->AnimationStateChanged(this);
}

void JuvAnimation::Stop()
{
    if (state_ == asStopped || !manager_) return;
    state_ = asStopped;
    // Only stopping resets the count; after a pause GetTime goes on from where it was.
    TickCount = 0;
    manager_->AnimationStateChanged(this);
}

void JuvAnimation::Pause()
{
    if (state_ == asPaused || !manager_) return;
    state_ = asPaused;
    manager_->AnimationStateChanged(this);
}

void JuvAnimation::Connect(JuvAnimationConnector* c)
{
    if (c == connector_) return;
    // ConnectAnimation ignores an animation that still has a connector, so the old one is left
    // first.
    Disconnect();
    if (c) c->ConnectAnimation(this);
}

void JuvAnimation::Disconnect()
{
    if (!connector_) return;
    Stop();
    connector_->DisconnectAnimation(this);
}

void JuvAnimation::AnimationTick()
{
    if (receiver_) receiver_->OnAnimationTick(this);
    if (OnTick) OnTick(this);
}

void JuvAnimation::DoAnimationTick()
{
    ++TickCount;
    AnimationTick();
}

// For example, 3 ticks at multiplier 8 give 240 ms.
double JuvAnimation::GetTime() const { return static_cast<double>(TickCount) * multiplier_ * 10.0; }

void JuvAnimation::SetIntervalMultiplier(int n)
{
    // A power of two shares no bit with its predecessor: 8 & 7 is 0, but 6 & 5 is 4.
    if (n < 1 || (n & (n - 1)) != 0) return;
    multiplier_ = n;
    if (manager_) manager_->AnimationMultiplierChanged(this);
}
