/*
 * Runs observer callbacks around a window's own handling of an event. The application filter finds
 * the window's primary observer, runs the enter side, sends the event on to the window itself,
 * runs the exit side and reports the event as handled; input and paint events get both sides first
 * and then their normal delivery. HandleForm joins an observer to its window and UnhandleForm
 * takes it out, passing the primary role on if needed. Initialize and Deinitialize must stay
 * paired through installed_, because their count decides when the filter is created and deleted.
 */
#include "Externals/Subprojects/YOXComponents/controls/YOXMessageObserver.h"

#include "platform/vcl/WinControl.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {
const char* Property = "PROP_OBSERVER_PTR";

UINT MessageOf(const QEvent* e)
{
    // Both activation events share one number, as do show and hide, so a callback has to look at
    // the event itself to tell them apart.
    switch (e->type()) {
    case QEvent::Resize: return WM_SIZE;
    case QEvent::Move: return WM_MOVE;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: return WM_ACTIVATE;
    case QEvent::FocusOut: return WM_KILLFOCUS;
    case QEvent::Show:
    case QEvent::Hide: return WM_SHOWWINDOW;
    default: return 0;
    }
}

// Input and painting are left to their own delivery; the exit side of those runs before it.
bool DeliveredHere(const QEvent* e)
{
    switch (e->type()) {
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::InputMethodQuery:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DeferredDelete: return false;
    default: return true;
    }
}
}  // namespace

// The one filter of the application: finds the observer a window's property names and runs
// it around the window's own handling of each event.
class ObserverFilter : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* e) override
    {
        // The sendEvent below brings the same event through this filter a second time. Finding it
        // in delivering_ lets that pass go straight to the window; without the check the filter
        // would call itself endlessly.
        if (!object->isWidgetType() || std::find(delivering_.begin(), delivering_.end(), e) != delivering_.end())
            return false;
        auto* window = static_cast<QWidget*>(object);
        TYOXMessageObserver* primary = TYOXMessageObserver::PrimaryOf(window);
        if (!primary) return false;
        const TObservedMessage message{window, MessageOf(e), e};
        primary->ProcessFormMessage(message);
        if (!DeliveredHere(e)) {
            // Looked up again rather than reusing primary, because an enter callback may have
            // detached that observer or handed its role to another.
            if (TYOXMessageObserver* p = TYOXMessageObserver::PrimaryOf(window)) p->ProcessFormRetMessage(message);
            return false;
        }
        // Handling the event can destroy the window, so the exit side runs only while guard still
        // points to it.
        QPointer<QWidget> guard(window);
        // A stack, since a window handling one event may send others that pass through here before
        // the first has finished.
        delivering_.push_back(e);
        QCoreApplication::sendEvent(window, e);
        delivering_.pop_back();
        if (guard)
            if (TYOXMessageObserver* p = TYOXMessageObserver::PrimaryOf(window)) p->ProcessFormRetMessage(message);
        return true;  // the window has handled it already
    }

    static int installed;
    static ObserverFilter* instance;

private:
    std::vector<QEvent*> delivering_;
};

int ObserverFilter::installed = 0;
ObserverFilter* ObserverFilter::instance = nullptr;

// No window is set yet, so Initialize returns false here; the observer is installed once SetTarget
// or SetTargetWindow supplies one.
TYOXMessageObserver::TYOXMessageObserver(TComponent* owner) : TComponent(owner) { Initialize(); }

// During destruction this call reaches the Deinitialize of this class, not an override in a
// derived one.
TYOXMessageObserver::~TYOXMessageObserver() { Deinitialize(); }

bool TYOXMessageObserver::HooksInstalled() { return ObserverFilter::instance != nullptr; }

TYOXMessageObserver* TYOXMessageObserver::PrimaryOf(const QWidget* window)
{
    return window ? static_cast<TYOXMessageObserver*>(window->property(Property).value<void*>()) : nullptr;
}

void TYOXMessageObserver::SetEnabled(bool value)
{
    // The target is kept while the observer is disabled, so enabling it again attaches it to the
    // same window.
    if (enabled_ == value) return;
    enabled_ = value;
    if (value) Initialize();
    else Deinitialize();
}

void TYOXMessageObserver::SetTarget(TWinControl* value)
{
    if (target_ == value) return;
    // This has to come first: while installed_ is set Initialize refuses to run, and the observer
    // would stay on the old window.
    Deinitialize();
    target_ = value;
    targetWindow_ = value ? value->Widget() : nullptr;
    if (value) Initialize();
}

void TYOXMessageObserver::SetTargetWindow(QWidget* window)
{
    // The same window reached through a control is not treated as unchanged, so that target_ gets
    // dropped.
    if (targetWindow_ == window && !target_) return;
    Deinitialize();
    target_ = nullptr;
    targetWindow_ = window;
    if (window) Initialize();
}

bool TYOXMessageObserver::Initialize()
{
    if (!enabled_ || !targetWindow_ || installed_ || !QCoreApplication::instance()) return false;
    if (!ObserverFilter::instance) {
        ObserverFilter::instance = new ObserverFilter;
        QCoreApplication::instance()->installEventFilter(ObserverFilter::instance);
    }
    HandleForm();
    installed_ = true;
    ++ObserverFilter::installed;
    return true;
}

void TYOXMessageObserver::Deinitialize()
{
    if (!installed_ || ObserverFilter::installed <= 0) return;
    if (window_) UnhandleForm();
    installed_ = false;
    // The last installed observer takes the filter away.
    if (--ObserverFilter::installed == 0) {
        delete ObserverFilter::instance;
        ObserverFilter::instance = nullptr;
    }
}

void TYOXMessageObserver::HandleForm()
{
    QWidget* window = targetWindow_;
    window_ = window;
    // A later observer joins the primary's list and leaves the property alone; overwriting it
    // would cut off those already attached.
    if (TYOXMessageObserver* primary = PrimaryOf(window)) primary->secondary_.push_back(this);
    else window->setProperty(Property, QVariant::fromValue<void*>(this));
    // A window that goes away takes its observers' link with it; its control is gone too.
    QObject::connect(window, &QObject::destroyed, window, [this, window] {
        if (PrimaryOf(window) == this) {
            const TObservedMessage message{window, WM_DESTROY, nullptr};
            ProcessFormMessage(message);
            ProcessFormRetMessage(message);
        }
    });
    attached_ = true;
}

void TYOXMessageObserver::UnhandleForm()
{
    if (!attached_) return;
    QWidget* window = window_;
    if (window) {
        QObject::disconnect(window, &QObject::destroyed, window, nullptr);
        TYOXMessageObserver* primary = PrimaryOf(window);
        if (primary == this) {
            if (secondary_.empty()) {
                window->setProperty(Property, QVariant());
            } else {
                // The first of the others becomes the window's observer and takes the rest.
                TYOXMessageObserver* next = secondary_.front();
                // With A as primary and B and C behind it, A's leaving gives B the property and a
                // list holding only C.
                next->secondary_.assign(secondary_.begin() + 1, secondary_.end());
                // Emptied so that this observer does not carry the old window's observers along to
                // its next one.
                secondary_.clear();
                window->setProperty(Property, QVariant::fromValue<void*>(next));
            }
        } else if (primary) {
            auto& list = primary->secondary_;
            list.erase(std::remove(list.begin(), list.end(), this), list.end());
        }
    }
    window_ = nullptr;
    attached_ = false;
}

bool TYOXMessageObserver::ProcessFormMessage(const TObservedMessage& message)
{
    if (!installed_ || message.window != window_) return false;
    if (OnWndProcEnter) OnWndProcEnter(message);
    // The loop runs over a copy because a callback that attaches or detaches an observer changes
    // secondary_ and would invalidate the iteration.
    const auto others = secondary_;
    for (TYOXMessageObserver* o : others) o->ProcessFormMessage(message);
    return true;
}

void TYOXMessageObserver::ProcessFormRetMessage(const TObservedMessage& message)
{
    if (!installed_ || message.window != window_) return;
    if (OnWndProcExit) OnWndProcExit(message);
    // Each of the others is reached once, even when one leaves the list on its way.
    const auto others = secondary_;
    for (TYOXMessageObserver* o : others) o->ProcessFormRetMessage(message);
    // Only the links to the window are dropped here. installed_ stays set, so the filter's count
    // is still taken down by a later Deinitialize.
    if (message.message == WM_DESTROY) {
        for (TYOXMessageObserver* o : others) {
            o->attached_ = false;
            o->window_ = nullptr;
            o->target_ = nullptr;
            o->targetWindow_ = nullptr;
        }
        secondary_.clear();
        attached_ = false;
        window_ = nullptr;
        target_ = nullptr;
        targetWindow_ = nullptr;
    }
}
