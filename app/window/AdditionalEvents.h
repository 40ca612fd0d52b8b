// CAdditionalEvents: focus notifications for a control that has none of its own. It watches
// the control's events; the control is looked up through the holder (the form's field) at
// every event, so a control the form has let go of is never touched.
#pragma once

#include "platform/win/Messages.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>


namespace AppCtrlEvents {

class CAdditionalEvents : public QObject {
public:
    // Nothing is watched when the holder holds no control.
    template <class Control>
    explicit CAdditionalEvents(Control* const* holder)
        : CAdditionalEvents(std::function<QWidget*()>([holder] { return static_cast<QWidget*>(*holder); }))
    {
    }
    ~CAdditionalEvents() override;

    // A gain goes to OnSetFocus when set, else to OnFocusChange (true); a loss to
    // OnKillFocus, else to OnFocusChange (false). The control handles the event as before.
    std::function<void(QWidget* sender, TMessage& message)> OnSetFocus;
    std::function<void(QWidget* sender, TMessage& message)> OnKillFocus;
    std::function<void(QWidget* sender, bool focused)> OnFocusChange;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CAdditionalEvents(std::function<QWidget*()> holder);
    QWidget* Control() const;

    std::function<QWidget*()> holder_;
    QPointer<QWidget> hooked_;
};

}  // namespace AppCtrlEvents
