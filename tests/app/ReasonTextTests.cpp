// A component's reason in the user's language: its template looked up in the language file, its
// arguments filled in; what the file lacks stays English.
#include "app/com/ReasonText.h"
#include "Externals/ActiveXCtrls/Reason.h"
#include "platform/lang/LanguageDispatcher.h"
#include "tests/app/DataModuleTestSupport.h"

#include <gtest/gtest.h>

TEST(ReasonText, ATemplateIsTranslatedWithItsArgumentsAndWhatTheFileLacksStaysEnglish)
{
    datamoduletest::ScratchFolder folder;
    TLanguageDispatcher german(nullptr);
    german.SetFileName(folder.Write("Vellumport.sib",
                                    "languages\tEnglish\tRussian\tGerman\n"
                                    "[Reasons]\n"
                                    "the disk is full\t\t\tder Datenträger ist voll\n"
                                    "the output %1 cannot be written: %2\t\t\t"
                                    "die Ausgabe %1 kann nicht geschrieben werden: %2\n"
                                    "page %1 cannot be drawn: %2\t\t\t%2 (Seite %1)\n"));
    ASSERT_TRUE(german.LoadAllFromFile()) << german.LastError();
    german.SetActiveLanguage(3);
    struct Case {
        const char* title;
        std::string reason;
        std::string german;
    } cases[] = {
        {"a fixed phrase", "the disk is full", "der Datenträger ist voll"},
        {"a path and a reason within", Reason("the output %1 cannot be written: %2", {"/srv/a.pdf", Because("the disk is full")}),
         "die Ausgabe /srv/a.pdf kann nicht geschrieben werden: der Datenträger ist voll"},
        {"the system's words stay", Reason("the output %1 cannot be written: %2", {"/srv/a.pdf", Because("Permission denied")}),
         "die Ausgabe /srv/a.pdf kann nicht geschrieben werden: Permission denied"},
        {"arguments in another order", Reason("page %1 cannot be drawn: %2", {3, Because("the disk is full")}),
         "der Datenträger ist voll (Seite 3)"},
        {"a reason the file lacks", Reason("the folder %1 is gone", {"/srv/out"}), "the folder /srv/out is gone"},
        // A name is shown as it is: its "%2" is no place, its marks no argument.
        {"a name of marks and places", Reason("the output %1 cannot be written: %2", {"/srv/%2\x03\x0E.pdf", Because("the disk is full")}),
         "die Ausgabe /srv/%2??.pdf kann nicht geschrieben werden: der Datenträger ist voll"},
        {"marks that do not pair up", "the \x0E" "disk\x03 is full", "the disk is full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(AppCOMEvents::ReasonText(c.reason, &german), c.german);
    }
    EXPECT_EQ(AppCOMEvents::ReasonText(cases[1].reason, nullptr),
              "the output /srv/a.pdf cannot be written: the disk is full");
    german.SetActiveLanguage(1);
    EXPECT_EQ(AppCOMEvents::ReasonText(cases[3].reason, &german), "page 3 cannot be drawn: the disk is full");
}
