// JuvAnimationConnector: a client's group of animations, attached to a manager as a whole, so
// that a client moving between managers moves its connector.
#pragma once

#include <vector>

class JuvAnimation;
class JuvAnimationManager;

class JuvAnimationConnector {
public:
    JuvAnimationConnector() = default;
    ~JuvAnimationConnector();
    JuvAnimationConnector(const JuvAnimationConnector&) = delete;
    JuvAnimationConnector& operator=(const JuvAnimationConnector&) = delete;

    void AttachToManager(JuvAnimationManager* m);
    void DetachManager();
    void ConnectAnimation(JuvAnimation* a);
    void DisconnectAnimation(JuvAnimation* a);
    void DisconnectAllAnimations();

    JuvAnimationManager* Manager() const { return manager_; }
    const std::vector<JuvAnimation*>& Animations() const { return animations_; }

private:
    std::vector<JuvAnimation*> animations_;
    JuvAnimationManager* manager_ = nullptr;
};
