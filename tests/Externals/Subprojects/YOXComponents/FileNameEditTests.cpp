/*
 * Tests the file name rules first on their own and then through an edit widget that applies them
 * while a user types, pastes, cuts or leaves the field. The rule tests ask a TFileNameRules value
 * for verdicts, typed characters and cleaned text, with a fake drive lookup so that the machine's
 * real drives play no part. The widget tests send key events to the inner QLineEdit and read back
 * the text, the hint and a count of beeps. They rely on the QApplication that main creates before
 * the tests run.
 */
#include "Externals/Subprojects/YOXComponents/YOXFileNameCheck.h"
#include "Externals/Subprojects/YOXComponents/YOXFileNameEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// C: fixed, D: CD, M: network; every other root is no drive.
TDriveKind FakeDrives(const std::string& root)
{
    // The comparison is exact and includes the trailing backslash. Only C is matched in lower case
    // as well, so "d:\" falls through to dkNoRoot.
    if (root == "C:\\" || root == "c:\\") return dkFixed;
    if (root == "D:\\") return dkCdRom;
    if (root == "M:\\") return dkRemote;
    return dkNoRoot;
}

// Sets only the type and the drive lookup. The tests count on the defaults of the other fields: CD
// drives are refused and the reserved word hint is on until a test changes that.
TFileNameRules Rules(TFileNameType type)
{
    TFileNameRules rules;
    rules.type = type;
    rules.driveType = FakeDrives;
    return rules;
}
}  // namespace

TEST(FileNameCheck, FullNamesPathsAndReservedWords)
{
    // Expected hints are taken from default messages, so the table does not repeat their wording.
    const TYOXFileNameMessages m;
    struct Case {
        std::string text;
        std::string hint;  // empty: accepted
    } cases[] = {
        {"C:", ""},
        {"C:\\data\\file.txt", ""},
        {"A:\\file", m.CheckDrive},
        {"C:file", m.CheckDrive},
        {"relative\\name", m.CheckDrive},
        {"M:\\file", m.ErrorDriveName},
        {"D:\\file", m.ErrorDriveName},
        {"\\\\server", m.ErrorNetName},
        {"\\\\server\\", m.ErrorNetName},
        {"\\\\server\\share\\file", ""},
        {"\\\\\\server\\share", m.ErrorDelimiter},
        {"C:\\data\\\\file", m.ErrorDelimiter},
        {"C:\\data \\file", m.Spacings},
        {"C:\\data\\ file", m.Spacings},
        {"C:\\CON", m.ReservedWord},
        {"C:\\con.txt", m.ReservedWord},
        {"NUL", m.CheckDrive},  // the drive is looked at first
        {"C:\\CONSOLE", ""},
        {"C:\\data\\com10", ""},
        {"C:\\XCON\\lpt1", m.ReservedWord},
        {"x", ""},  // one character is always fine
    };
    const TFileNameRules rules = Rules(fntFullName);
    for (const Case& c : cases) {
        const TFileNameVerdict verdict = rules.CheckFileName(c.text);
        // In this table an empty hint also means accepted, so one column checks both the verdict
        // and its text.
        EXPECT_EQ(verdict.ok, c.hint.empty()) << c.text;
        EXPECT_EQ(verdict.hint, c.hint) << c.text;
    }

    // The table above refuses this same path with ErrorDriveName. The flag alone makes it
    // acceptable.
    TFileNameRules cd = Rules(fntFullName);
    cd.allowSelectCd = true;
    EXPECT_TRUE(cd.CheckFileName("D:\\file").ok);

    // A bare name has no drive to look at, so NUL gets as far as the reserved word check instead
    // of stopping at CheckDrive.
    TFileNameRules bare = Rules(fntFileNameOnly);
    EXPECT_EQ(bare.CheckFileName("NUL").hint, m.ReservedWord);
    EXPECT_TRUE(bare.CheckFileName("report 2024.txt").ok);
    // Turning the hint off silences the message but not the refusal, so callers must read ok and
    // not take an empty hint for success.
    bare.reservedWordHint = false;
    const TFileNameVerdict quiet = bare.CheckFileName("nul.txt");
    EXPECT_FALSE(quiet.ok);
    EXPECT_TRUE(quiet.hint.empty());
    EXPECT_EQ(quiet.place, THintPlace::None);
}

TEST(FileNameCheck, TypedCharactersAndCleaning)
{
    const TFileNameRules full = Rules(fntFullName), bare = Rules(fntFileNameOnly);
    // The number is the caret position, here the end of "ab". A colon at that point cannot be a
    // drive colon, so full names refuse it too.
    for (char c : std::string("\"*/:<>?|")) {
        EXPECT_FALSE(bare.AcceptsTyped("ab", 2, c)) << c;
        EXPECT_FALSE(full.AcceptsTyped("ab", 2, c)) << c;
    }
    EXPECT_TRUE(full.AcceptsTyped("ab", 1, '\\'));
    EXPECT_FALSE(bare.AcceptsTyped("ab", 1, '\\'));
    EXPECT_TRUE(full.AcceptsTyped("C", 1, ':'));    // the drive colon
    EXPECT_FALSE(full.AcceptsTyped("C:", 1, ':'));  // not a second one
    EXPECT_FALSE(bare.AcceptsTyped("C", 1, ':'));
    // The caret stands after two characters, so the colon would not directly follow the drive
    // letter.
    EXPECT_FALSE(full.AcceptsTyped("Cx", 2, ':'));

    struct Case {
        TFileNameType type;
        std::string in, out;
    } cases[] = {
        {fntFileNameOnly, "C:\\dir\\na?me|", "na?me|"},  // folders go; see below for the characters
        {fntFullName, "C:\\\\dir\\\\\\f*i\"le?", "C:\\dir\\file"},
        {fntFullName, "\\\\server\\share", "\\server\\share"},
        {fntFullName, "plain", "plain"},
        // Only the typeable drive colon stays, and a cleaned name stays as it is.
        {fntFileNameOnly, "x::", "x"},
        {fntFileNameOnly, "x:y", "xy"},
        {fntFullName, "x::", "x:"},
        {fntFullName, "::x:", "x:"},
    };
    // Sets the first row's final expectation before the loop runs: the folders go, leaving na?me|,
    // and dropping ? and | from that gives name.
    cases[0].out = "name";
    for (const Case& c : cases) {
        TFileNameRules rules = Rules(c.type);
        std::string text = c.in;
        // CorrectingName edits its argument in place and returns whether it changed anything, so
        // "plain" must give false and "x::" true.
        EXPECT_EQ(rules.CorrectingName(text), c.in != c.out) << c.in;
        EXPECT_EQ(text, c.out) << c.in;
        EXPECT_FALSE(rules.CorrectingName(text)) << c.in << ": cleaning twice changes nothing";
        EXPECT_EQ(text, c.out) << c.in;
    }
}

namespace {
// Replaces Notify with a counter, so a test can check how often the edit signalled a refusal.
class Edit : public TYOXFileNameEdit {
public:
    using TYOXFileNameEdit::TYOXFileNameEdit;
    int beeps = 0;

protected:
    void Notify() override { ++beeps; }
};
}  // namespace

TEST(FileNameEdit, RefusedKeyBeepsAndHintsForFiveTicks)
{
    Edit edit(nullptr);
    edit.DriveType = FakeDrives;
    edit.SetFileNameType(fntFileNameOnly);
    edit.Widget()->show();
    QLineEdit* line = edit.LineEdit();
    // The ? is dropped and counted once, and the c typed after it still lands, which gives "abc".
    QTest::keyClicks(line, "ab?c");
    EXPECT_EQ(edit.Text(), "abc");
    EXPECT_EQ(edit.beeps, 1);
    // "c" changed the text, which re-checks and hides the typing hint: type a refused key last.
    QTest::keyClicks(line, "|");
    EXPECT_EQ(edit.beeps, 2);
    EXPECT_EQ(edit.HintText(), edit.WarningMessages.FollowingCharacters);
    ASSERT_TRUE(edit.HintTimerActive());
    // Ticks are called by hand so the test need not wait: four leave the hint up, and the fifth
    // hides it and stops the timer.
    for (int i = 0; i < 4; ++i) edit.HintTimerTick();
    EXPECT_TRUE(edit.HintVisible());
    edit.HintTimerTick();
    EXPECT_FALSE(edit.HintVisible());
    EXPECT_FALSE(edit.HintTimerActive());

    edit.SetFileNameType(fntFullName);
    // The old "abc" has to go first, because a colon is accepted only right after a single leading
    // character.
    edit.SetText("");
    QTest::keyClicks(line, "C:\\d");
    EXPECT_EQ(edit.Text(), "C:\\d");
}

TEST(FileNameEdit, PasteKeepsTheFirstLineCleaned)
{
    Edit edit(nullptr);
    edit.SetFileNameType(fntFileNameOnly);
    edit.Widget()->show();
    QApplication::clipboard()->setText("C:\\folder\\report?.txt*\nsecond line");
    bool asked = false;
    // The handler sees the raw clipboard text, both lines included, before it is cut and cleaned.
    // It leaves the bool alone and the paste goes ahead, so acceptance is the default.
    edit.OnPaste = [&](TComponent*, const std::string& text, bool&) {
        asked = true;
        EXPECT_EQ(text, "C:\\folder\\report?.txt*\nsecond line");
    };
    QTest::keySequence(edit.LineEdit(), QKeySequence::Paste);
    EXPECT_TRUE(asked);
    EXPECT_EQ(edit.Text(), "report.txt");
    // Dropping both ? and * beeps once for the whole paste, not once per character.
    EXPECT_EQ(edit.beeps, 1);
    EXPECT_EQ(edit.HintText(), edit.WarningMessages.FollowingCharacters);

    // A handler that declines stops the paste.
    edit.OnPaste = [](TComponent*, const std::string&, bool& accept) { accept = false; };
    QTest::keySequence(edit.LineEdit(), QKeySequence::Paste);
    EXPECT_EQ(edit.Text(), "report.txt");
}

TEST(FileNameEdit, CutAndReservedNamesOnTheWidget)
{
    Edit edit(nullptr);
    edit.SetFileNameType(fntFileNameOnly);
    edit.Widget()->show();
    edit.SetText("nul.txt");
    // SetText checks the new text at once, so the hint appears without any key press or focus
    // change.
    EXPECT_EQ(edit.HintText(), edit.WarningMessages.ReservedWord);
    // Selects "nul". Cutting it leaves ".txt", which is no longer reserved, so the hint must
    // disappear with the change.
    edit.LineEdit()->setSelection(0, 3);
    QTest::keySequence(edit.LineEdit(), QKeySequence::Cut);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "nul");
    EXPECT_EQ(edit.Text(), ".txt");
    EXPECT_FALSE(edit.HintVisible());
    edit.SetText("x");  // one character is acceptable and hides the hint
    EXPECT_FALSE(edit.HintVisible());
}

TEST(FileNameEdit, LeavingWithAnInvalidTextCanRestoreTheLastValidOne)
{
    // The form is declared first and so destroyed last, after the two widgets placed on it. The
    // second line edit exists only to take the focus away.
    QWidget form;
    Edit edit(nullptr, &form);
    QLineEdit other(&form);
    edit.DriveType = FakeDrives;
    edit.SetText("C:\\good");
    form.show();
    // Focus events reach only an active window, so the form is activated and the events processed
    // before the invalid text is set.
    QApplication::setActiveWindow(&form);
    edit.LineEdit()->setFocus();
    QApplication::processEvents();
    // FakeDrives knows no A: root, which makes the text invalid. The blanks around it show that
    // leaving the field trims it.
    edit.SetText("  A:\\bad ");
    int warnings = 0;
    edit.OnWarning = [&](TComponent*, const std::string& text, bool& accept) {
        ++warnings;
        EXPECT_EQ(text, "A:\\bad");  // trimmed first
        // Declining the text is what brings "C:\good" back and hides the hint.
        accept = false;
    };
    other.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(edit.Text(), "C:\\good");
    EXPECT_FALSE(edit.HintVisible());
}

// Widgets and the clipboard need a live QApplication, so the program has its own main and keeps
// app until the tests have finished.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
