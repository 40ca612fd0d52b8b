// The main window's menus: the document menu in step with the tabs, the menu items bound to
// the data module's actions, and the toolbar's archive and e-mail buttons without documents.
#include "app/MainForm.h"
#include "app/data/AppDataModule.h"
#include "app/frames/FrameExtractImages.h"
#include "app/ui/LanguageDataModule.h"
#include "Externals/Subprojects/YOXComponents/YOXTabControl.h"
#include "platform/lang/LanguageDispatcher.h"
#include "platform/vcl/ActionList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Timer.h"
#include "tests/app/DataModuleTestSupport.h"
#include "tests/app/ScriptedDialogs.h"

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
// Drives a real main window and its data module without a running event loop, and reads the
// outcome from menus, tabs, the document list and the module's timer. The fixture makes the module
// first and the window second for each test, and works on small files in a scratch folder. Most
// checks follow one path: a call or click on the window changes the documents, and the helpers
// then read the document menu and the tab strip separately so that the two can be compared. Where
// work is put off to the timer, a test checks the tag and the enabled flag instead of running the
// job.
class MainWindowMenus : public ::testing::Test {
protected:
    void SetUp() override
    {
        module = std::make_unique<TAppDataModule>(nullptr, std::vector<std::string>{});
        // With the timer stopped, no job of the module can start by itself, and a test that finds
        // it enabled later knows that the window started it.
        module->EventTimer()->SetEnabled(false);
        form = std::make_unique<TfrmMain>(nullptr);
    }
    void TearDown() override
    {
        // The window goes first because its menu items point to actions that the module owns.
        form.reset();
        module.reset();
    }
    // The file really exists on disk before the window gets its path; its type is passed in as 69.
    TDocumentInfo* Add(const std::string& name)
    {
        const fs::path path = folder / name;
        std::ofstream(path) << "text";
        return form->AddDocument(path.string(), 69);
    }
    // Reads the top level only, in menu order, so comparing with TabCaptions checks the order as
    // well as the names.
    std::vector<std::string> MenuCaptions() const
    {
        std::vector<std::string> captions;
        TMenuItem* items = form->PopupMenuFiles->Items();
        for (int i = 0; i < items->Count(); ++i) captions.push_back(items->Items(i)->Caption());
        return captions;
    }
    std::vector<std::string> TabCaptions() const
    {
        std::vector<std::string> captions;
        for (int i = 0; i < form->tabDocuments->Tabs()->Count(); ++i)
            captions.push_back(form->tabDocuments->Tabs()->Get(i));
        return captions;
    }
    // The item of that name in a menu's tree, or null.
    static TMenuItem* Find(TMenuItem* parent, const std::string& name)
    {
        // Goes depth first: an item is compared before its children, and the first match ends the
        // search. The parent passed in is not compared itself.
        for (int i = 0; i < parent->Count(); ++i) {
            TMenuItem* item = parent->Items(i);
            if (item->Name() == name) return item;
            if (TMenuItem* found = Find(item, name)) return found;
        }
        return nullptr;
    }
    // Whether item i of the document menu is the one marked as current.
    bool Marked(int i) const
    {
        // The index must be that of an existing item. Both signs are required, the check mark and
        // a draw handler, so a false result alone does not tell which one is missing.
        TMenuItem* item = form->PopupMenuFiles->Items()->Items(i);
        return item->Checked() && static_cast<bool>(item->OnDrawItem);
    }

    datamoduletest::ScratchFolder scratch;
    // Initialised from scratch, so it has to stay declared after it.
    fs::path folder{scratch.Path()};
    std::unique_ptr<TAppDataModule> module;
    std::unique_ptr<TfrmMain> form;
};
}  // namespace

TEST_F(MainWindowMenus, TheDocumentMenuKeepsInStepWithTheTabs)
{
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) Add(name);
    EXPECT_EQ(MenuCaptions(), TabCaptions());
    EXPECT_EQ(MenuCaptions().size(), 4u);

    // Closing the current document takes its item; closing all takes the rest.
    form->SelectDocument(1);
    // Index 1 is b.txt, so a, c and d remain in their old order.
    form->DeleteDocuments(pcCurrentDocument);
    EXPECT_EQ(MenuCaptions(), (std::vector<std::string>{"a.txt", "c.txt", "d.txt"}));
    EXPECT_EQ(MenuCaptions(), TabCaptions());
    // Which neighbour becomes current is left open; the menu and the tabs only have to agree on
    // it.
    EXPECT_EQ(form->CurrentMenuItem(), form->tabDocuments->TabIndex());
    EXPECT_TRUE(Marked(form->CurrentMenuItem()));

    // A document that stays open at close-all keeps its item beside its tab.
    form->Documents().Get(0)->IncludeState(dsPrinting);
    // Answers with 7 each message that closing raises; the variable has to outlive the
    // DeleteDocuments call below.
    dialogstest::ScriptedAnswers no = dialogstest::ScriptedAnswers::ForMessages([](TFormMessageDlg&) { return 7; });
    form->DeleteDocuments(pcAllDocumentsClosing);
    // Of a, c and d only the first was put into the printing state, so the other two go and a.txt
    // is left at index 0.
    EXPECT_EQ(MenuCaptions(), (std::vector<std::string>{"a.txt"}));
    EXPECT_EQ(MenuCaptions(), TabCaptions());
    EXPECT_TRUE(Marked(0));
}

TEST_F(MainWindowMenus, TheBoldItemFollowsCtrlTabAndTheMenuSelectsDocuments)
{
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) Add(name);
    form->SelectDocument(0);
    EXPECT_TRUE(Marked(0));
    bool handled = false;
    form->OnShortCut(form.get(), VK_TAB, {ssCtrl}, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(form->tabDocuments->TabIndex(), 1);
    EXPECT_EQ(form->CurrentMenuItem(), 1);
    EXPECT_TRUE(Marked(1));
    EXPECT_FALSE(Marked(0));
    // Marked(0) would already be false with the check mark gone; this makes sure that the draw
    // handler was taken off the old item too.
    EXPECT_FALSE(form->PopupMenuFiles->Items()->Items(0)->OnDrawItem);
    // From index 1 the first call goes back to 0, and the second passes the start and lands on 2,
    // the last of three.
    form->OnShortCut(form.get(), VK_TAB, {ssCtrl, ssShift}, handled);
    form->OnShortCut(form.get(), VK_TAB, {ssCtrl, ssShift}, handled);  // wraps to the last
    EXPECT_EQ(form->CurrentMenuItem(), 2);
    EXPECT_TRUE(Marked(2));

    // Choosing an item selects its document.
    form->MenuFilesItemClick(form->PopupMenuFiles->Items()->Items(0));
    EXPECT_EQ(form->tabDocuments->TabIndex(), 0);
    EXPECT_EQ(form->CurrentDocument(), form->Documents().Get(0));
    EXPECT_TRUE(Marked(0));

    // The menu draws the current item itself, in bold, and the others as plain items.
    QMenu* window = form->PopupMenuFiles->Window();
    // The menu was never opened, so it is given its proper size before it is drawn.
    window->adjustSize();
    // Grabbing paints the hidden window into an image, which runs the drawing code without popping
    // up the menu.
    const QImage shot = window->grab().toImage();
    EXPECT_FALSE(shot.isNull());
}

TEST_F(MainWindowMenus, MenuItemsAreBoundToTheirActions)
{
    struct Row {
        const char* item;
        const char* action;
        // The expected image index, with -1 for an item that has no image.
        int image;
    };
    // Some actions appear twice, once for the main menu and once for the tabs' popup menu, because
    // both items must share one action.
    const Row rows[] = {
        {"ppiAddFiles", "actAddFiles", 0},         {"mmiAddFolder", "actAddFolder", -1},
        {"mmiClose", "actDeleteFiles", -1},        {"mmiCloseAll", "actDeleteAll", -1},
        {"ppiPrint", "actPrint", 9},               {"mmiToPDF", "actToPDF", -1},
        {"mmiToDOC", "actToDOC", -1},              {"mmiToJPEG", "actToJPEG", -1},
        {"mmiExit", "actAppClose", -1},            {"ppiNextPage", "actNextPage", 2},
        {"ppiPrevPage", "actPrevPage", 1},         {"ppiZoomIn", "actZoomIn", 4},
        {"ppiZoomOut", "actZoomOut", 5},           {"mmiAutoScroll", "actAutoScroll", -1},
        {"mmiAScrollOn", "actAutoScrollSwitch", -1}, {"mmiAScrollSpeedUp", "actAutoScrollUp", -1},
        {"mmiAScrollSpeedDown", "actAutoScrollDown", -1}, {"mmiHelp", "actHelp", 7},
        {"mmiHomePage", "actHomePage", -1},        {"mmiSupport", "actSupport", -1},
        {"mmiEmail", "actEmail", -1},              {"mmiAbout", "actAbout", 6},
        {"ppiTabAddFiles", "actAddFiles", 0},      {"ppiTabPrint", "actPrint", 9},
        {"ppiTabClose", "actDeleteFiles", -1},     {"ppiTabCloseAll", "actDeleteAll", -1},
    };
    for (const Row& r : rows) {
        TMenuItem* item = Find(form->MainMenu->Items(), r.item);
        // The main menu is searched first, the tabs' popup menu only for names not found there.
        if (!item) item = Find(form->PopupMenuTabs->Items(), r.item);
        // Stops the test here, since the next checks dereference the item; the name tells which
        // row failed.
        ASSERT_NE(item, nullptr) << r.item;
        // Compares pointers: the item must hold the module's own action object, not one like it.
        EXPECT_EQ(item->Action(), module->Action(r.action)) << r.item;
        EXPECT_EQ(item->ImageIndex(), r.image) << r.item;
    }

    // The bar: File, View and Help; "Convert To" is there but hidden; the start page's item
    // has no action of its own.
    const QList<QAction*> bar = form->MainMenu->MenuBar()->actions();
    // Has to stop the test on a mismatch, as the three entries are indexed next.
    ASSERT_EQ(bar.size(), 3);
    EXPECT_EQ(bar[0]->text(), "File");
    EXPECT_EQ(bar[1]->text(), "View");
    EXPECT_EQ(bar[2]->text(), "Help");
    TMenuItem* convertTo = Find(form->MainMenu->Items(), "mmiConvertTo");
    ASSERT_NE(convertTo, nullptr);
    EXPECT_FALSE(convertTo->Handle()->isVisible());
    TMenuItem* welcome = Find(form->MainMenu->Items(), "ppiWelcomePage");
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(welcome->Action(), nullptr);

    // An action's shortcut works through the menu: Ctrl+F4 closes the current document.
    Add("a.txt");
    bool handled = false;
    // Function key codes are consecutive, so VK_F1 + 3 is F4.
    form->OnShortCut(form.get(), VK_F1 + 3, {ssCtrl}, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(form->Documents().Count(), 0);
    EXPECT_EQ(form->PopupMenuFiles->Items()->Count(), 0);
}

// The language action's own shortcut works though no menu shows the action, and so does the
// window's Alt+F12.
TEST(MainWindowLanguageKeys, CtrlShiftF12AndAltF12SwitchToTheNextLanguage)
{
    // Made before the module and the window, and as a local destroyed after them.
    TLanguageData language(nullptr);
    TAppDataModule module(nullptr, std::vector<std::string>{});
    module.EventTimer()->SetEnabled(false);
    TfrmMain form(nullptr);
    TLanguageDispatcher* dispatcher = language.LangDispatcher;
    // The later values 2 and 3 count on from this start, so another start ends the test.
    ASSERT_EQ(dispatcher->ActiveLanguage(), 1);
    bool handled = false;
    form.OnShortCut(&form, VK_F1 + 11, {ssCtrl, ssShift}, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(dispatcher->ActiveLanguage(), 2);
    // Cleared so that the next true can only come from the second key press.
    handled = false;
    form.OnShortCut(&form, VK_F1 + 11, {ssAlt}, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(dispatcher->ActiveLanguage(), 3);
    handled = false;
    form.OnShortCut(&form, VK_F1 + 11, {ssCtrl}, handled);  // no action has Ctrl+F12
    // Still 3: F12 with Ctrl alone matches neither Ctrl+Shift+F12 nor Alt+F12.
    EXPECT_EQ(dispatcher->ActiveLanguage(), 3);
}

TEST_F(MainWindowMenus, ArchiveAndMailWithoutDocumentsExplainAndOfferToAddFiles)
{
    struct Row {
        // A pointer to a member, so that one loop can click either button of the window.
        QPushButton* TfrmMain::*button;
        const char* text;
    };
    const Row rows[] = {
        {&TfrmMain::btnCreateArchive, "No documents opened. Need open document for create of archive"},
        {&TfrmMain::btnSendEmail, "No documents opened. Need open document for create of email"},
    };
    for (const Row& r : rows) {
        // The first row leaves the timer enabled with the add-files tag; without this reset the
        // second row would pass even if its button did nothing.
        module->EventTimer()->SetEnabled(false);
        module->EventTimer()->SetTag(0);
        std::vector<std::string> texts;
        dialogstest::ScriptedAnswers answers = dialogstest::ScriptedAnswers::ForMessages([&](TFormMessageDlg& dialog) {
            texts.push_back(dialog.MessageText());
            return mrDlgOk;
        });
        (form.get()->*r.button)->click();
        // Comparing the whole list also fails on a second message, not just on a wrong text.
        EXPECT_EQ(texts, (std::vector<std::string>{r.text}));
        // After OK the click only sets the job and starts the timer; adding files is left to the
        // timer's next run, which does not come here.
        EXPECT_EQ(module->EventTimer()->Tag(), jobAddFiles);
        EXPECT_TRUE(module->EventTimer()->Enabled());
    }
}

TEST_F(MainWindowMenus, ExtractingWithoutImagesExplainsAndWithoutDocumentsOffersToAddFiles)
{
    // Collects over both halves of the test: still empty after the first click, so the single
    // entry later belongs to the second.
    std::vector<std::string> texts;
    dialogstest::ScriptedAnswers answers = dialogstest::ScriptedAnswers::ForMessages([&](TFormMessageDlg& dialog) {
        texts.push_back(dialog.MessageText());
        return mrDlgOk;
    });
    form->FrameExtractImages->btnExtract->click();
    // Without documents the job is set directly, with no message first.
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(module->EventTimer()->Tag(), jobAddFiles);

    Add("a.txt");  // text has no images to extract
    form->FrameExtractImages->btnExtract->click();
    // Guards the access to the first text below.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "None of the open documents has images to extract.");
    EXPECT_FALSE(module->HasState(asExtracting));
}

TEST_F(MainWindowMenus, ATabsHintNamesTheDocumentAndWhetherTheTargetTakesIt)
{
    const fs::path path = folder / "report.pdf";
    std::ofstream(path) << "%PDF";
    TDocumentInfo* document = form->AddDocument(path.string(), 513);
    ASSERT_NE(document, nullptr);
    const std::string hint = form->TabHint(*document);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the hint begins with this text.
    EXPECT_EQ(hint.rfind("Document: report.pdf\nType: ", 0), 0u) << hint;
    EXPECT_NE(hint.find("\nDate Modified: "), std::string::npos) << hint;
    EXPECT_NE(hint.find("\nPath: " + folder.string()), std::string::npos) << hint;
    // The target in force at the start accepts the document, so the warning is absent until the
    // format changes below.
    EXPECT_EQ(hint.find("cannot be converted"), std::string::npos);
    form->SelectOutputFormat(69, 0);  // plain text takes no PDF
    // The hint is built again by a new call; the string taken earlier does not follow the change
    // of format.
    EXPECT_NE(form->TabHint(*document).find("\nThe document cannot be converted to the chosen format."),
              std::string::npos);
}
