#include "platform/vcl/Form.h"

#include "platform/vcl/Application.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QShowEvent>
#include <QWidget>

namespace {
// The window of a form: hands the window manager's close request and the first show of
// each visible period to the form.
class FormWindow : public QWidget {
public:
    explicit FormWindow(TForm* form) : form_(form) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The form decides; it hides the window itself when closing goes ahead.
        event->ignore();
        form_->Close();
    }
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        if (!event->spontaneous() && form_->OnShow) form_->OnShow(form_);
    }

private:
    TForm* form_;
};
}  // namespace

class TFormPrivate {
public:
    std::unique_ptr<QWidget> window;
};

TForm::TForm(TComponent* owner) : TComponent(owner), d(std::make_unique<TFormPrivate>())
{
    d->window = std::make_unique<FormWindow>(this);
}

TForm::~TForm() = default;

QWidget* TForm::Widget() const { return d->window.get(); }

std::string TForm::Caption() const { return d->window->windowTitle().toStdString(); }
void TForm::SetCaption(const std::string& caption) { d->window->setWindowTitle(QString::fromStdString(caption)); }

bool TForm::Visible() const { return d->window->isVisible(); }
void TForm::Show() { d->window->show(); }
void TForm::Hide() { d->window->hide(); }

void TForm::Close()
{
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    if (!canClose) return;

    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    if (action == caNone) return;

    if (Application && Application->MainForm() == this) {
        Hide();
        Application->Terminate();
        return;
    }
    switch (action) {
    case caMinimize: d->window->showMinimized(); break;
    case caFree:
        Hide();
        // Freed once the event that closed it is over, as the form may still be on the stack.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, window = QPointer<QWidget>(d->window.get())] {
                if (window) delete this;
            },
            Qt::QueuedConnection);
        break;
    default: Hide(); break;
    }
}
