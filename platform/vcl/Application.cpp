#include "platform/vcl/Application.h"

#include "platform/com/Runtime.h"
#include "platform/vcl/Exception.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/MessageBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QThread>

#include <exception>
#include <filesystem>
#include <system_error>

TApplication* Application = nullptr;

namespace {
// Every event of the program is delivered here, so this is where an event handler's work begins
// and where an exception it lets escape ends: it must not unwind through Qt.
class EventDispatch : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            TApplication::HandleException();
            return false;
        }
    }
};
}  // namespace

class TApplicationPrivate {
public:
    int* argc = nullptr;
    char** argv = nullptr;
    std::unique_ptr<QApplication> ownQApp;
    std::string title;
    std::string exeName;
    TForm* mainForm = nullptr;
    bool terminated = false;
    bool comInitialized = false;
};

TApplication::TApplication(int& argc, char** argv) : TComponent(nullptr), d(std::make_unique<TApplicationPrivate>())
{
    d->argc = &argc;
    d->argv = argv;
    Application = this;
}

TApplication::~TApplication()
{
    // Forms and modules go first, while the QApplication they were made under still exists.
    DestroyComponents();
    // Components the forms created are released by now: unused servers can be unloaded.
    if (d->comInitialized) CoUninitialize();
    d->ownQApp.reset();
    if (Application == this) Application = nullptr;
}

void TApplication::Initialize()
{
    // The user-interface thread creates the program's components.
    if (!d->comInitialized) d->comInitialized = SUCCEEDED(CoInitialize(nullptr));
    if (!QApplication::instance()) d->ownQApp = std::make_unique<EventDispatch>(*d->argc, d->argv);
    if (!d->title.empty()) QApplication::setApplicationDisplayName(QString::fromStdString(d->title));
}

const std::string& TApplication::Title() const { return d->title; }

void TApplication::SetTitle(const std::string& title)
{
    d->title = title;
    if (QApplication::instance()) QApplication::setApplicationDisplayName(QString::fromStdString(title));
}

TForm* TApplication::MainForm() const { return d->mainForm; }

void TApplication::FormCreated(TComponent* instance)
{
    if (d->mainForm) return;
    if (auto* form = dynamic_cast<TForm*>(instance)) d->mainForm = form;
}

void TApplication::Run()
{
    if (d->terminated) return;
    if (d->mainForm) d->mainForm->Show();
    if (!d->terminated && QApplication::instance()) QApplication::exec();
}

void TApplication::Terminate()
{
    d->terminated = true;
    // Every loop ends, a modal form's as well. quit() would first ask each window to close and
    // give up while one stays visible (a modal form does until its loop is over), leaving the
    // program running with its main window hidden.
    if (QApplication::instance()) QCoreApplication::exit(0);
}

bool TApplication::Terminated() const { return d->terminated; }

void TApplication::ProcessMessages()
{
    if (QApplication::instance()) QApplication::processEvents();
}

void TApplication::ShowException(const std::exception& e)
{
    std::string message;
    if (auto* libraryException = dynamic_cast<const Exception*>(&e))
        message = libraryException->Message();
    else
        message = e.what();
    if (!message.empty()) {
        // The class library's rule: a full stop after any last character that sorts after '.'.
        if (static_cast<unsigned char>(message.back()) > '.') message += '.';
    }
    MessageBox(message, d->title, MB_OK | MB_ICONSTOP);
}

void TApplication::HandleException()
{
    // The box is a window: only the interface thread may show it.
    const bool showable = Application && QCoreApplication::instance() &&
                          QThread::currentThread() == QCoreApplication::instance()->thread();
    try {
        throw;
    } catch (const Exception& e) {
        if (!showable) std::terminate();
        Application->ShowException(e);
    } catch (...) {
        // Nothing else is thrown for the user to read: the program is at fault, and the fault
        // handler reports it (the exception's kind and text) as it reports a signal.
        std::terminate();
    }
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, UINT flags)
{
    return vcl::ShowMessageBox(text, caption, flags);
}

std::vector<std::string> TApplication::Arguments() const
{
    std::vector<std::string> arguments;
    for (int i = 1; d->argv && i < *d->argc; ++i)
        if (d->argv[i]) arguments.emplace_back(d->argv[i]);
    return arguments;
}

std::string TApplication::ExeName() const
{
    if (!d->exeName.empty()) return d->exeName;
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return path.string();
    return d->argv && *d->argc > 0 && d->argv[0] ? std::string(d->argv[0]) : std::string();
}

void TApplication::SetExeName(const std::string& path) { d->exeName = path; }
