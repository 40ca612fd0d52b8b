// TYOXMessageObserver: lets a component watch the messages (events) of another control's window
// without changing it: OnWndProcEnter before the window handles a message, OnWndProcExit after.
// One application-wide filter serves every observer and lives while at least one is installed;
// each watched window names its first observer in a window property, and that observer passes
// every message on to the others of the same window.
#pragma once

#include "platform/vcl/Component.h"
#include "platform/win/Messages.h"
#include "platform/win/WinTypes.h"

#include <QPointer>

#include <functional>
#include <vector>

class QEvent;
class QWidget;
class TWinControl;

// One message of a watched window: the window, the message number its event stands for (0 for
// events without one) and the event itself (null for WM_DESTROY).
struct TObservedMessage {
    QWidget* window = nullptr;
    UINT message = 0;
    QEvent* event = nullptr;
};

using TObserverEvent = std::function<void(const TObservedMessage& message)>;

class TYOXMessageObserver : public TComponent {
public:
    explicit TYOXMessageObserver(TComponent* owner);
    ~TYOXMessageObserver() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    TWinControl* Target() const { return target_; }
    void SetTarget(TWinControl* value);
    // Watches a window that is not a control (a form's window).
    QWidget* TargetWindow() const { return targetWindow_; }
    void SetTargetWindow(QWidget* window);

    TObserverEvent OnWndProcEnter;
    TObserverEvent OnWndProcExit;

    bool Installed() const { return installed_; }
    bool Attached() const { return attached_; }
    // Whether the shared filter is in place (some observer is installed).
    static bool HooksInstalled();
    // The observer a window's property names, or null.
    static TYOXMessageObserver* PrimaryOf(const QWidget* window);

    // Passes a message to this observer's events and on to the others of its window.
    bool ProcessFormMessage(const TObservedMessage& message);
    void ProcessFormRetMessage(const TObservedMessage& message);

protected:
    virtual bool Initialize();
    virtual void Deinitialize();
    virtual void HandleForm();
    virtual void UnhandleForm();

private:
    friend class ObserverFilter;
    bool enabled_ = true;
    bool installed_ = false;
    bool attached_ = false;
    TWinControl* target_ = nullptr;
    QPointer<QWidget> targetWindow_;
    QPointer<QWidget> window_;
    std::vector<TYOXMessageObserver*> secondary_;
};
