// Opening a protected document: the password loop and the restricted-permissions question.
#include "app/dialogs/SecurityForm.h"

#include "Externals/ActiveXCtrls/IQELOfficeFile.h"
#include "FakeOfficeFile.h"
#include "ScriptedDialogs.h"
#include "platform/com/ComObject.h"
#include "platform/com/DispatchImpl.h"
#include "platform/skin/SkinButton.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using dialogstest::ScriptedAnswers;

namespace {
// An office file whose document opens with one password (none when empty).
ComPtr<CFakeOfficeFile> MakeFile(const std::u16string& password) { return MakeFakeOfficeFile(password); }

struct Seen {
    int mode;
    std::string description;
    bool passwordShown;
};

// Types the next password of the list and presses OK; presses Cancel when the list is used up
// or the entry is "<cancel>". Records what each showing of the dialog looked like.
ScriptedAnswers TypePasswords(std::vector<std::string> passwords, std::vector<Seen>& seen)
{
    return ScriptedAnswers([passwords, &seen, next = size_t(0)](TForm& form) mutable {
        auto& dialog = dynamic_cast<TfrmCheckSecurity&>(form);
        seen.push_back({dialog.Mode(), dialog.LabelDescription->text().toStdString(),
                        dialog.EditPassword->isVisibleTo(dialog.Widget())});
        if (next >= passwords.size() || passwords[next] == "<cancel>") {
            dialog.btnCancel->Click();
            return 0;
        }
        dialog.EditPassword->setText(QString::fromStdString(passwords[next++]));
        dialog.btnOK->Click();
        return 0;
    });
}
}  // namespace

TEST(OpenProtectedDocument, AsksUntilThePasswordIsRight)
{
    auto file = MakeFile(u"s\u00e9same");
    std::vector<Seen> seen;
    auto answers = TypePasswords({"one", "", "three", "s\u00e9same"}, seen);
    EXPECT_TRUE(OpenProtectedDocument(file.Get(), "/home/u/Docs/Secret.pdf"));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].mode, smRequest);
    EXPECT_NE(seen[0].description.find("\"Secret.pdf\""), std::string::npos);
    EXPECT_EQ(seen[0].description.find("/home"), std::string::npos);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(seen[i].mode, smWrongPassword);
    EXPECT_NE(seen[1].description, seen[0].description);
    // Every try reaches the office file as typed, the empty one and non-ASCII ones included.
    EXPECT_EQ(file->tried, (std::vector<std::u16string>{u"one", u"", u"three", u"s\u00e9same"}));
    EXPECT_EQ(file->opens, 5);
    EXPECT_EQ(file->permissionReads, 1);
}

TEST(OpenProtectedDocument, CancelAndOtherFailuresOpenNothing)
{
    {
        auto file = MakeFile(u"pw");
        std::vector<Seen> seen;
        auto answers = TypePasswords({"wrong", "<cancel>"}, seen);
        EXPECT_FALSE(OpenProtectedDocument(file.Get(), "a.pdf"));
        EXPECT_EQ(seen.size(), 2u);
        EXPECT_EQ(file->permissionReads, 0);
    }
    {
        // Without a password, or failing for another reason: no dialog at all.
        std::vector<Seen> seen;
        auto answers = TypePasswords({}, seen);
        auto open = MakeFile(u"");
        EXPECT_TRUE(OpenProtectedDocument(open.Get(), "a.pdf"));
        EXPECT_EQ(open->permissionReads, 0);
        auto broken = MakeFile(u"pw");
        broken->openFailure = E_FAIL;
        EXPECT_FALSE(OpenProtectedDocument(broken.Get(), "a.pdf"));
        EXPECT_FALSE(OpenProtectedDocument(nullptr, "a.pdf"));
        EXPECT_TRUE(seen.empty());
    }
}

TEST(OpenProtectedDocument, TheWindowHandlesItsEventsWhileTheDocumentOpens)
{
    // The document lays itself out as the right password opens it; meanwhile an event posted
    // to this thread is handled, and the open ends only after it was.
    auto file = MakeFile(u"pw");
    std::atomic<bool> handled{false};
    std::atomic<bool> seenWhileOpen{false};
    const auto uiThread = std::this_thread::get_id();
    std::atomic<bool> offThread{true};
    file->whileOpening = [&] {
        offThread = offThread && std::this_thread::get_id() != uiThread;
        if (file->tried.empty()) return;
        QMetaObject::invokeMethod(qApp, [&] { handled = true; }, Qt::QueuedConnection);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!handled && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        seenWhileOpen = handled.load();
    };
    std::vector<Seen> seen;
    bool cancelled = true;
    {
        auto answers = TypePasswords({"pw"}, seen);
        EXPECT_TRUE(OpenProtectedDocument(file.Get(), "a.pdf", &cancelled));
    }
    EXPECT_FALSE(cancelled);
    EXPECT_TRUE(offThread);
    EXPECT_TRUE(seenWhileOpen);
}

TEST(OpenProtectedDocument, CancellingIsToldApartFromAFailure)
{
    auto file = MakeFile(u"pw");
    std::vector<Seen> seen;
    bool cancelled = false;
    {
        auto answers = TypePasswords({"<cancel>"}, seen);
        EXPECT_FALSE(OpenProtectedDocument(file.Get(), "a.pdf", &cancelled));
    }
    EXPECT_TRUE(cancelled);
    auto broken = MakeFile(u"");
    broken->openFailure = E_FAIL;
    EXPECT_FALSE(OpenProtectedDocument(broken.Get(), "a.pdf", &cancelled));
    EXPECT_FALSE(cancelled);
}

TEST(OpenProtectedDocument, RestrictedPermissionsAreAskedAboutWithoutThePasswordField)
{
    for (LONG permissions : {QELOF_PERMISSION_PRINT, QELOF_PERMISSION_MODIFY, 0}) {
        for (bool accept : {true, false}) {
            auto file = MakeFile(u"pw");
            file->permissions = permissions;
            std::vector<Seen> seen;
            auto answers = TypePasswords(accept ? std::vector<std::string>{"pw", "ok"} : std::vector<std::string>{"pw"}, seen);
            EXPECT_EQ(OpenProtectedDocument(file.Get(), "a.pdf"), accept);
            ASSERT_EQ(seen.size(), 2u);
            EXPECT_EQ(seen[1].mode, smRestricted);
            EXPECT_FALSE(seen[1].passwordShown);
            EXPECT_TRUE(seen[0].passwordShown);
        }
    }
}
