/*
 * Forwards posted calls to a ThreadHandoff, which the destructor closes before it is destroyed.
 */
#include "engine/plumbing/ThreadEventQueue.h"

namespace engine {

ThreadEventQueue::ThreadEventQueue() = default;

ThreadEventQueue::~ThreadEventQueue() { handoff_.Close(); }

void ThreadEventQueue::Post(std::function<void()> call) { handoff_.Post(std::move(call)); }

}  // namespace engine
