// TApplication: the program's application object over QApplication. It owns the forms and
// data modules that CreateForm makes (freed last first when it is destroyed), knows the main
// form (the first form created), runs the message loop and shows exceptions, those that event
// handlers let escape included (see HandleException).
//
// One exists per process, reachable as `Application` while it lives. The QApplication is made
// by Initialize unless one exists already (tests make their own); it outlives the forms.
#pragma once

#include "platform/vcl/Component.h"
#include "platform/win/WinTypes.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

class TForm;
class TApplicationPrivate;

class TApplication : public TComponent {
public:
    // argc and argv must live as long as the object (they are main's).
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    void Initialize();

    const std::string& Title() const;
    void SetTitle(const std::string& title);

    // Creates a form or data module owned by the application; the first TForm becomes the
    // main form. The reference is set once the constructor has returned.
    template <typename T>
    void CreateForm(T*& reference)
    {
        T* instance = new T(this);
        reference = instance;
        FormCreated(instance);
    }
    TForm* MainForm() const;

    // Shows the main form and processes events until Terminate (closing the main form calls
    // it). Returns at once when Terminate came first.
    void Run();
    void Terminate();
    bool Terminated() const;
    void ProcessMessages();

    // The standard exception display: the message in an error box captioned with the title; a
    // full stop is added when the last character sorts after '.' (letters, digits, '?' ...).
    void ShowException(const std::exception& e);
    // The end of an exception that an event handler let escape; called in its catch block. The
    // class library's exceptions are shown as ShowException shows them, and the program goes
    // on; any other exception is a fault of the program and ends it through std::terminate,
    // which the crash pack reports.
    static void HandleException();
    int MessageBox(const std::string& text, const std::string& caption, UINT flags);

    // The program's arguments after its own path (those the Qt application took out excepted),
    // byte for byte as given: names of files need not be UTF-8.
    std::vector<std::string> Arguments() const;

    // The program file's full path. Settable for programs that are hosted by another
    // executable (tests).
    std::string ExeName() const;
    void SetExeName(const std::string& path);

private:
    void FormCreated(TComponent* instance);

    std::unique_ptr<TApplicationPrivate> d;
};

extern TApplication* Application;
