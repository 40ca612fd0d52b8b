// TThread: a worker thread of the class library. It is created suspended and runs Execute
// once Resume starts it; Terminate only raises a flag that Execute looks at. Synchronize runs a
// call on the interface thread and waits for it. With FreeOnTerminate the object deletes itself
// on the interface thread once Execute has returned; nobody may hold it after Resume then.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class QThread;

class TThread {
public:
    TThread();
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // Starts the thread; once only.
    void Resume();
    bool Suspended() const { return suspended_; }
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    // Waits until Execute has returned (never call it on a thread that frees itself).
    void WaitFor();
    // The name debuggers and the system's thread list show.
    void SetName(const std::string& name);

    std::atomic<bool> FreeOnTerminate{false};

protected:
    virtual void Execute() = 0;
    // Runs the call on the interface thread and returns when it has run. Called there, it runs
    // at once; without an application object nothing runs.
    static void Synchronize(const std::function<void()>& call);
    // Handles the events queued for objects of the calling thread.
    static void ProcessThreadMessages();

private:
    void Run();

    std::unique_ptr<QThread> thread_;
    std::string name_;
    bool suspended_ = true;
    std::atomic<bool> terminated_{false};
};
