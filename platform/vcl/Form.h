// TForm: a top-level window over a QWidget. Closing runs OnCloseQuery (may refuse), then
// OnClose (chooses what closing does); closing the application's main form ends the
// application's message loop.
#pragma once

#include "platform/vcl/Component.h"

#include <functional>
#include <memory>
#include <string>

class QWidget;
class TFormPrivate;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TComponent* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TComponent* sender, bool& canClose)>;

class TForm : public TComponent {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    // The window; controls of the form are its children.
    QWidget* Widget() const;

    std::string Caption() const;
    void SetCaption(const std::string& caption);

    bool Visible() const;
    void Show();
    void Hide();
    // Asks OnCloseQuery, then acts on OnClose's choice (hide by default).
    void Close();

    TNotifyEvent OnShow;
    TCloseQueryEvent OnCloseQuery;
    TCloseEvent OnClose;

private:
    friend class TFormPrivate;
    std::unique_ptr<TFormPrivate> d;
};
