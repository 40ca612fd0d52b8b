/*
 * Checks the ownership of components, the life of the main form and the reporting of exceptions.
 * Recorded parts append their creation and destruction to one shared event list, which the tests
 * compare with the expected order. The fixture builds a new application for each of its tests and
 * swaps the message box for a handler that only notes its arguments. Tests of the event loop queue
 * their actions with timers first, because Run does not return until the loop ends.
 */
#include "platform/vcl/Application.h"
#include "platform/vcl/DataModule.h"
#include "platform/vcl/Exception.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/MessageBox.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Outlives the single test, so each test that compares it has to start from an empty list.
std::vector<std::string> events;

// Records its construction and destruction under its name.
template <typename Base>
class Recorded : public Base {
public:
    explicit Recorded(TComponent* owner, std::string name = "") : Base(owner)
    {
        this->SetName(name);
        events.push_back("create " + name);
    }
    // This body runs before the base destructor, so the name can still be read, and a part logs
    // its own end before the parts it owns log theirs.
    ~Recorded() override { events.push_back("free " + this->Name()); }
};

// CreateForm passes nothing but the owner, so these types fix their names themselves for the log.
struct ModuleA : Recorded<TDataModule> {
    explicit ModuleA(TComponent* owner) : Recorded(owner, "ModuleA") {}
};
struct FormB : Recorded<TForm> {
    explicit FormB(TComponent* owner) : Recorded(owner, "FormB") {}
};
struct FormC : Recorded<TForm> {
    explicit FormC(TComponent* owner) : Recorded(owner, "FormC") {}
};

// Qt's application object keeps referring to argc and argv after its constructor returns, so they
// live at file scope and outlast each application built here. The argument is a char array because
// argv needs writable strings.
int argc = 1;
char arg0[] = "vcl-tests";
char* argv[] = {arg0, nullptr};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        events.clear();
        app = std::make_unique<TApplication>(argc, argv);
        app->Initialize();
        // Answers IDOK at once, so no real dialog waits for a user, and keeps the arguments for
        // the test to compare.
        vcl::SetMessageBoxHandler([this](const std::string& text, const std::string& caption, UINT flags) {
            boxes.push_back({text, caption, flags});
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it is taken out before the fixture is destroyed.
        // The reset after it does nothing where a test has already freed the application.
        vcl::SetMessageBoxHandler({});
        app.reset();
    }

    struct Box {
        std::string text, caption;
        UINT flags;
    };
    std::unique_ptr<TApplication> app;
    std::vector<Box> boxes;
};

}  // namespace

TEST(Component, OwnerFreesOwnedLastFirstAndForgetsFreedOnes)
{
    // This test has no fixture to clear the list for it.
    events.clear();
    {
        Recorded<TComponent> owner(nullptr, "owner");
        auto* first = new Recorded<TComponent>(&owner, "first");
        new Recorded<TComponent>(&owner, "second");
        auto* third = new Recorded<TComponent>(&owner, "third");
        third->SetTag(42);
        // Owned by first, so it does not count among the owner's three parts, and it is freed only
        // while first is being destroyed.
        new Recorded<TComponent>(first, "grandchild");

        EXPECT_EQ(owner.ComponentCount(), 3);
        // The name was set as "third": the search ignores case.
        EXPECT_EQ(owner.FindComponent("THIRD"), third);
        EXPECT_EQ(owner.FindComponent("grandchild"), nullptr);  // only direct parts
        EXPECT_EQ(owner.FindComponent(""), nullptr) << "unnamed parts are never found by name";
    }
    // The owner's own destructor body runs first, then its parts, last created first.
    std::vector<std::string> expected = {"create owner", "create first",  "create second", "create third",
                                         "create grandchild", "free owner", "free third", "free second",
                                         "free first",  "free grandchild"};
    EXPECT_EQ(events, expected);
}

TEST(Component, FreedPartLeavesItsOwner)
{
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    // The part must strike itself off the owner's list; otherwise the owner would delete it a
    // second time at the end of the test. The part b then moves up to index 0.
    delete a;
    ASSERT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(owner.Components(0), b);
    EXPECT_EQ(b->Owner(), &owner);
    EXPECT_THROW(owner.Components(1), std::out_of_range);
}

TEST_F(ApplicationTest, FirstFormBecomesMainFormAndPartsAreFreedInReverse)
{
    ModuleA* module = nullptr;
    FormB* b = nullptr;
    FormC* c = nullptr;
    app->CreateForm(module);
    EXPECT_EQ(app->MainForm(), nullptr) << "a data module never becomes the main form";
    app->CreateForm(b);
    app->CreateForm(c);
    EXPECT_EQ(app->MainForm(), b);
    EXPECT_EQ(Application, app.get());

    // Freed here rather than in TearDown, so that the destruction entries can be compared too.
    app.reset();
    std::vector<std::string> expected = {"create ModuleA", "create FormB", "create FormC",
                                         "free FormC",     "free FormB",   "free ModuleA"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(Application, nullptr);
}

TEST_F(ApplicationTest, ConstructorFailureLeavesNoPartBehind)
{
    struct Failing : TForm {
        // Thrown after the TForm constructor has finished, so C++ destroys the TForm base on the
        // way out. That has to remove the half-built form from the application's list, and the
        // caller's pointer must stay null.
        explicit Failing(TComponent* owner) : TForm(owner) { throw Exception("broken design"); }
    };
    Failing* form = nullptr;
    EXPECT_THROW(app->CreateForm(form), Exception);
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(app->ComponentCount(), 0);
    EXPECT_EQ(app->MainForm(), nullptr);
}

TEST_F(ApplicationTest, RunEndsWhenTheMainFormCloses)
{
    FormB* main = nullptr;
    FormC* other = nullptr;
    app->CreateForm(main);
    app->CreateForm(other);
    int shown = 0;
    main->OnShow = [&](TComponent*) { ++shown; };

    bool refuseOnce = true;
    // Refuses the first request and allows the second: canClose is false while refuseOnce is true,
    // and the flag is dropped for the next call.
    main->OnCloseQuery = [&](TComponent*, bool& canClose) {
        canClose = !refuseOnce;
        refuseOnce = false;
    };
    // Runs once the loop inside Run is turning. The captured locals are still alive then, because
    // Run returns before the test does.
    QTimer::singleShot(0, [&] {
        other->Show();
        other->Close();  // not the main form: only hides
        EXPECT_FALSE(other->Visible());
        EXPECT_FALSE(app->Terminated());
        main->Widget()->close();  // refused by OnCloseQuery
        EXPECT_TRUE(main->Visible());
        main->Widget()->close();
    });
    // A fallback so that a broken Close cannot hang the test.
    QTimer guard;
    guard.setSingleShot(true);
    // A single-shot timer is no longer active once it has fired, so isActive() after Run tells
    // which of the two ways ended the loop.
    QObject::connect(&guard, &QTimer::timeout, [] { QApplication::exit(1); });
    guard.start(5000);

    app->Run();
    EXPECT_TRUE(guard.isActive()) << "the loop ended through the guard, not through closing";
    EXPECT_TRUE(app->Terminated());
    EXPECT_FALSE(main->Visible());
    // The test never shows the main form itself, so this one showing comes from Run; the refused
    // close must not add another.
    EXPECT_EQ(shown, 1);
}

// Closing the main form while a modal form shows (a report, a question) still ends the program:
// it does not stay behind with its main window hidden.
TEST_F(ApplicationTest, RunEndsWhenTheMainFormClosesWhileAModalFormShows)
{
    FormB* main = nullptr;
    FormC* modal = nullptr;
    app->CreateForm(main);
    app->CreateForm(modal);
    // Stands for "ShowModal has not returned"; its return value overwrites it.
    int result = -1;
    QTimer::singleShot(0, [&] {
        // Queued before ShowModal, which blocks in a loop of its own; the close therefore happens
        // inside that loop, and both loops have to end.
        QTimer::singleShot(50, [&] { main->Close(); });
        result = modal->ShowModal();
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QApplication::exit(1); });
    guard.start(5000);

    app->Run();
    EXPECT_TRUE(guard.isActive()) << "the program ran on after its main form closed";
    EXPECT_TRUE(app->Terminated());
    EXPECT_FALSE(main->Visible());
    EXPECT_NE(result, -1) << "the modal form's loop did not end";
}

TEST_F(ApplicationTest, CloseActionNoneKeepsTheFormAndTerminateBeforeRunSkipsTheLoop)
{
    FormB* main = nullptr;
    app->CreateForm(main);
    // caNone cancels the close, so even the main form stays visible and the program is not
    // terminated.
    main->OnClose = [](TComponent*, TCloseAction& action) { action = caNone; };
    main->Show();
    main->Close();
    EXPECT_TRUE(main->Visible());
    EXPECT_FALSE(app->Terminated());

    app->Terminate();
    app->Run();  // returns at once instead of waiting for events
    EXPECT_TRUE(app->Terminated());
}

TEST_F(ApplicationTest, CloseActionFreeFreesTheFormOnceTheClosingCallIsOver)
{
    FormB* main = nullptr;
    FormC* other = nullptr;
    app->CreateForm(main);
    app->CreateForm(other);
    other->OnClose = [](TComponent*, TCloseAction& action) { action = caFree; };
    other->Show();
    other->Close();
    // Freeing the form inside Close would destroy the object whose method is still running, so the
    // deletion has to wait for the event loop.
    EXPECT_EQ(std::count(events.begin(), events.end(), "free FormC"), 0);  // still on the stack
    // Pumps events until the deletion is logged, for 100 rounds at most, so a form that is not
    // freed fails the count below instead of hanging the test. After this, other points to a
    // destroyed form.
    for (int i = 0; i < 100 && std::count(events.begin(), events.end(), "free FormC") == 0; ++i)
        QApplication::processEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), "free FormC"), 1);
}

TEST_F(ApplicationTest, ShowExceptionUsesTheErrorBoxWithTheTitle)
{
    app->SetTitle("Title");
    struct Case {
        std::string message;
        std::string shown;
    };
    // The cases fit a rule that adds a full stop when the last character sorts after '.' (46): 'l'
    // (108) and '?' (63) get one, while '.' itself and the space (32) do not. An empty message
    // stays empty.
    for (const Case& c : std::vector<Case>{{"Disk full", "Disk full."},
                                           {"Done.", "Done."},
                                           {"Why?", "Why?."},
                                           {"", ""},
                                           {"ends with space ", "ends with space "}}) {
        boxes.clear();
        app->ShowException(Exception(c.message));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.shown) << c.message;
        EXPECT_EQ(boxes[0].caption, "Title");
        EXPECT_EQ(boxes[0].flags, MB_OK | MB_ICONSTOP);
    }
    boxes.clear();
    // A standard exception gets the same full stop as the library's own.
    app->ShowException(std::runtime_error("plain"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "plain.");
}

// What an event handler lets escape ends where events are dispatched, never in Qt's loop or in
// the caller of Run: the class library's exception in its box, and the program goes on.
TEST_F(ApplicationTest, AClassLibraryExceptionFromAnEventHandlerIsShownAndTheProgramGoesOn)
{
    app->SetTitle("Title");
    bool after = false;
    // Two separate events: one throws, and the delivery of the other shows that dispatching went
    // on afterwards.
    QTimer::singleShot(0, [] { throw Exception("The folder name is not valid"); });
    QTimer::singleShot(0, [&] { after = true; });
    for (int i = 0; i < 100 && !after; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(after) << "the events after the exception were not delivered";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The folder name is not valid.");
    EXPECT_EQ(boxes[0].flags, MB_OK | MB_ICONSTOP);
}

// Any other exception is a fault of the program: it ends as std::terminate ends it (with the crash
// pack armed, in a crash report), not silently in the caller of the loop.
TEST(ApplicationDeathTest, AnyOtherExceptionFromAnEventHandlerEndsTheProgramAsAFault)
{
    // In this style the child process starts the test program afresh instead of continuing from a
    // fork, so the application is built in a clean process. The parent holds none, as this test
    // does not use the fixture.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            TApplication application(argc, argv);
            application.Initialize();
            QTimer::singleShot(0, [] {
                // Not derived from the library's Exception, so no box may swallow it. EXPECT_DEATH
                // looks for the type's name in what the dying process writes to stderr, and fails
                // if the loop below simply runs out.
                throw std::filesystem::filesystem_error("status", "/root/forbidden/out",
                                                        std::make_error_code(std::errc::permission_denied));
            });
            for (int i = 0; i < 100; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
        },
        "filesystem_error");
}

TEST_F(ApplicationTest, ExeNameIsTheRunningProgramUnlessSet)
{
    // The arguments passed in say "vcl-tests", so this name must come from the running program and
    // not from argv.
    EXPECT_NE(app->ExeName().find("vcl_application_tests"), std::string::npos) << app->ExeName();
    app->SetExeName("/opt/x/Program");
    EXPECT_EQ(app->ExeName(), "/opt/x/Program");
}
