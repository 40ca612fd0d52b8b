// JuvAnimation: one animation of the in-house controls. It ticks on the user-interface thread
// at 10 ms times its interval multiplier (a power of two) while it plays, counts its ticks and
// tells the elapsed animation time from them. State changes need a manager: an animation that
// is not connected to one does not play.
#pragma once

#include <functional>

class JuvAnimation;
class JuvAnimationConnector;
class JuvAnimationManager;

class IAnimationReceiver {
public:
    virtual void OnAnimationTick(JuvAnimation* animation) = 0;

protected:
    ~IAnimationReceiver() = default;
};

enum JuvAnimationState { asStopped = 0, asPlaying = 1, asPaused = 2 };

class JuvAnimation {
public:
    explicit JuvAnimation(IAnimationReceiver* receiver = nullptr);
    virtual ~JuvAnimation();
    JuvAnimation(const JuvAnimation&) = delete;
    JuvAnimation& operator=(const JuvAnimation&) = delete;

    virtual void Play();
    virtual void Stop();
    virtual void Pause();
    // Moves the animation into connector c (null: out of its connector).
    virtual void Connect(JuvAnimationConnector* c);
    virtual void Disconnect();

    // Counts one tick and runs AnimationTick.
    void DoAnimationTick();
    // Elapsed animation time in milliseconds: ticks x multiplier x 10 (not wall-clock time).
    double GetTime() const;

    int TickCount = 0;
    int IntervalMultiplier() const { return multiplier_; }
    // Takes only powers of two (1, 2, 4, ...).
    void SetIntervalMultiplier(int n);
    JuvAnimationState State() const { return state_; }
    JuvAnimationManager* Manager() const { return manager_; }
    JuvAnimationConnector* Connector() const { return connector_; }
    IAnimationReceiver* Receiver() const { return receiver_; }

    std::function<void(JuvAnimation* sender)> OnTick;

protected:
    // The receiver's OnAnimationTick, then OnTick.
    virtual void AnimationTick();

private:
    friend class JuvAnimationManager;
    friend class JuvAnimationConnector;

    JuvAnimationState state_ = asStopped;
    int multiplier_ = 8;
    JuvAnimationManager* manager_ = nullptr;
    JuvAnimationConnector* connector_ = nullptr;
    IAnimationReceiver* receiver_;
};
