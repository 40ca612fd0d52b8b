#include "platform/vcl/Form.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/KeyMapping.h"
#include "platform/win/ThreadHandoff.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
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

    TForm* Form() const { return form_; }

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

// Offers every key press to the form of the focused control before the control sees it.
class ShortCutFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !receiver->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(receiver);
        // A key the target did not take travels up its parents; the form sees it once, at the
        // target.
        QWidget* focus = QApplication::focusWidget();
        if (focus && widget != focus && widget->isAncestorOf(focus)) return false;
        auto* window = dynamic_cast<FormWindow*>(widget->window());
        if (!window || !window->Form()->OnShortCut) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const WORD vk = vcl::VirtualKeyFrom(key->key(), key->modifiers());
        if (vk == 0) return false;
        bool handled = false;
        window->Form()->OnShortCut(window->Form(), vk, vcl::ShiftFrom(key->modifiers(), QApplication::mouseButtons()),
                                   handled);
        return handled;
    }
};

void EnsureShortCutFilter()
{
    // Parented to the application object, so a later application gets a filter of its own.
    static QPointer<QObject> filter;
    QCoreApplication* app = QCoreApplication::instance();
    if (filter || !app) return;
    filter = new ShortCutFilter(app);
    app->installEventFilter(filter);
}

// Shared, so that a handler that replaces itself while it runs stays alive until it returns,
// and keeps its state across the forms it answers.
std::shared_ptr<TForm::TModalHandler> g_modalHandler;
}  // namespace

class TFormPrivate {
public:
    std::unique_ptr<QWidget> window;
    bool modal = false;
    int modalResult = mrNone;
    QEventLoop* loop = nullptr;
};

TForm::TForm(TComponent* owner) : TComponent(owner), d(std::make_unique<TFormPrivate>())
{
    d->window = std::make_unique<FormWindow>(this);
    EnsureShortCutFilter();
}

TForm::~TForm() = default;

QWidget* TForm::Widget() const { return d->window.get(); }

TForm* TForm::OfWidget(const QWidget* widget)
{
    auto* window = widget ? dynamic_cast<FormWindow*>(widget->window()) : nullptr;
    return window ? window->Form() : nullptr;
}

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

    if (d->modal) {
        // A modal form is hidden by ShowModal once its loop ends.
        SetModalResult(d->modalResult == mrNone ? mrCancel : d->modalResult);
        return;
    }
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
        win::ThreadHandoff(d->window.get()).Post([this] { delete this; });
        break;
    default: Hide(); break;
    }
}

int TForm::ShowModal()
{
    d->modalResult = mrNone;
    d->modal = true;
    d->window->setWindowModality(Qt::ApplicationModal);
    Show();
    if (g_modalHandler) {
        const std::shared_ptr<TModalHandler> handler = g_modalHandler;
        const int result = (*handler)(*this);
        if (result != mrNone) d->modalResult = result;
        if (d->modalResult == mrNone) d->modalResult = mrCancel;
    } else if (d->modalResult == mrNone) {
        QEventLoop loop;
        d->loop = &loop;
        loop.exec(QEventLoop::DialogExec);
        d->loop = nullptr;
    }
    d->modal = false;
    Hide();
    d->window->setWindowModality(Qt::NonModal);
    return d->modalResult;
}

bool TForm::Modal() const { return d->modal; }
int TForm::ModalResult() const { return d->modalResult; }

void TForm::SetModalResult(int result)
{
    d->modalResult = result;
    if (result != mrNone && d->loop) d->loop->quit();
}

TForm::TModalHandler TForm::SetModalHandler(TModalHandler handler)
{
    TModalHandler previous = g_modalHandler ? *g_modalHandler : TModalHandler();
    g_modalHandler = handler ? std::make_shared<TModalHandler>(std::move(handler)) : nullptr;
    return previous;
}
