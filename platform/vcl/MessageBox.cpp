/*
 * Turns MB_* flags into a Qt message box and the pressed button back into an ID* code.
 * ShowMessageBox asks an installed handler first; without one it splits the flags into a button
 * set and an icon, runs the box and maps its result. The handler slot is shared by all threads
 * under one mutex, and a box comes up only when an application object exists.
 */
#include "platform/vcl/MessageBox.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QString>

#include <mutex>
#include <utility>

namespace {
// Where a message goes that no box can show.
Q_LOGGING_CATEGORY(lcMessageBox, "vellumport.vcl", QtWarningMsg)

std::mutex handlerMutex;
// Callers hold handlerMutex while they use the returned reference. The static is built on the
// first call, so a handler can be installed during static initialisation.
vcl::MessageBoxHandler& Handler()
{
    static vcl::MessageBoxHandler handler;
    return handler;
}

struct ButtonSet {
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton escape;
};

// The low four bits choose the buttons: 0x33 gives 3, so Yes, No and Cancel. Unlisted values,
// MB_OK among them, get a single OK. Each set also names the button that Esc or closing stands
// for, so closing a Yes/No box answers IDNO.
ButtonSet ButtonsFor(UINT flags)
{
    switch (flags & 0xF) {
    case MB_OKCANCEL: return {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel};
    case MB_ABORTRETRYIGNORE: return {QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Abort};
    case MB_YESNOCANCEL: return {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel};
    case MB_YESNO: return {QMessageBox::Yes | QMessageBox::No, QMessageBox::No};
    case MB_RETRYCANCEL: return {QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Cancel};
    default: return {QMessageBox::Ok, QMessageBox::Ok};
    }
}

QMessageBox::Icon IconFor(UINT flags)
{
    switch (flags & 0xF0) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

int ResultOf(int button)
{
    switch (button) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Abort: return IDABORT;
    case QMessageBox::Retry: return IDRETRY;
    case QMessageBox::Ignore: return IDIGNORE;
    default: return IDCANCEL;
    }
}
}  // namespace

namespace vcl {

int ShowMessageBox(const std::string& text, const std::string& caption, UINT flags)
{
    // The handler is copied under the lock and called after its release; one that itself shows a
    // message or replaces the handler would otherwise block on the non-recursive mutex.
    MessageBoxHandler handler;
    {
        std::lock_guard lock(handlerMutex);
        handler = Handler();
    }
    if (handler) return handler(text, caption, flags);

    const ButtonSet set = ButtonsFor(flags);
    if (!QApplication::instance()) {
        // No application object (a fault very early in start-up): the text still reaches the
        // user, and the box counts as closed without a choice.
        qCWarning(lcMessageBox, "%s: %s", caption.c_str(), text.c_str());
        return set.buttons == QMessageBox::Ok ? IDOK : IDCANCEL;
    }

    QMessageBox box(IconFor(flags), QString::fromStdString(caption), QString::fromStdString(text), set.buttons);
    box.setEscapeButton(set.escape);
    return ResultOf(box.exec());
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    std::lock_guard lock(handlerMutex);
    return std::exchange(Handler(), std::move(handler));
}

}  // namespace vcl
