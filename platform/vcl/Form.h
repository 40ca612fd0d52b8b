// TForm: a top-level window over a QWidget. Closing runs OnCloseQuery (may refuse), then
// OnClose (chooses what closing does); closing the application's main form ends the
// application's message loop.
//
// ShowModal shows the form modally and runs an event loop until ModalResult becomes non-zero
// (a button sets it; closing the form sets mrCancel). A modal handler, when installed, answers
// every modal form in place of the user: the form is built and shown as always, and the
// handler reads it, works its controls or returns a result; that is how tests script dialogs.
#pragma once

#include "platform/vcl/Component.h"
#include "platform/vcl/ControlTypes.h"

#include <functional>
#include <memory>
#include <string>

class QWidget;
class TFormPrivate;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TComponent* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TComponent* sender, bool& canClose)>;
// A key pressed anywhere in the form, before the focused control sees it; handled keeps it.
using TShortCutEvent = std::function<void(TComponent* sender, WORD key, TShiftState shift, bool& handled)>;

constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

class TForm : public TComponent {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    // The window; controls of the form are its children.
    QWidget* Widget() const;
    // The form whose window holds a widget, or null.
    static TForm* OfWidget(const QWidget* widget);

    std::string Caption() const;
    void SetCaption(const std::string& caption);

    bool Visible() const;
    void Show();
    void Hide();
    // Asks OnCloseQuery, then acts on OnClose's choice (hide by default).
    void Close();

    // Shows the form modally; returns the modal result once it is set. The form is hidden,
    // not freed, afterwards.
    int ShowModal();
    bool Modal() const;
    int ModalResult() const;
    // A non-zero result ends a running ShowModal.
    void SetModalResult(int result);

    // Answers modal forms instead of the user: called with each form ShowModal has shown; a
    // non-zero return is the result, 0 keeps whatever result the handler's actions set (mrCancel
    // when none). An empty handler restores the user. Returns the previous handler.
    using TModalHandler = std::function<int(TForm& form)>;
    static TModalHandler SetModalHandler(TModalHandler handler);

    TNotifyEvent OnShow;
    TShortCutEvent OnShortCut;
    TCloseQueryEvent OnCloseQuery;
    TCloseEvent OnClose;

private:
    friend class TFormPrivate;
    std::unique_ptr<TFormPrivate> d;
};
