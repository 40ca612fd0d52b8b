// TAppDataModule: the action list and the commands behind the actions. The rest of the module is
// in app/data, below the dialogs; this part opens the About window, so it sits above them.
#include "app/data/AppDataModule.h"

#include "app/dialogs/AboutForm.h"
#include "app/model/AppMessages.h"
#include "app/model/DocumentInfo.h"
#include "app/ui/AppSettings.h"
#include "app/ui/MessageDlg.h"
#include "Externals/ActiveXCtrls/IQELOfficeFile.h"
#include "platform/com/ComPtr.h"
#include "platform/lang/LanguageDispatcher.h"
#include "platform/lang/TranslationComponent.h"
#include "platform/vcl/ActionList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/PrintDialog.h"
#include "platform/vcl/SysUtils.h"
#include "utils/QELUtilsFiles.h"
#include "utils/QELUtilsStrings.h"
#include "platform/win/VersionInfo.h"

#include <functional>

namespace {
constexpr int printModeFit = 0;
constexpr int printModeAsIs = 2;

struct ActionRow {
    const char* name;
    const char* category;  // "" for none
    const char* caption;
    const char* shortCut;  // "" for none
    bool visible;
    std::function<void(TAppDataModule&, TAction&)> run;  // empty: no handler
};

// A target format: the two format actions of the menu's radio items mark themselves checked.
std::function<void(TAppDataModule&, TAction&)> Target(int code, int subCode, bool check = false)
{
    return [=](TAppDataModule& module, TAction& action) {
        if (check) action.Checked = true;
        if (module.MainWindow()) module.MainWindow()->SelectOutputFormat(code, subCode);
    };
}

// A command of the main window or its preview.
std::function<void(TAppDataModule&, TAction&)> Window(std::function<void(IAppMainWindow&)> run)
{
    return [run](TAppDataModule& module, TAction&) {
        if (module.MainWindow()) run(*module.MainWindow());
    };
}

const std::vector<ActionRow>& ActionTable()
{
    static const std::vector<ActionRow> rows = {
        {"actToPDF", "Formats", "To PDF", "", true, Target(513, 0, true)},
        {"actToDOC", "Formats", "To DOC", "", true, Target(66, 0, true)},
        {"actToHTML", "Formats", "To HTML", "", true, Target(70, 0)},
        {"actToODT", "Formats", "To ODT", "", true, Target(67, 0)},
        {"actToXLS", "Formats", "To XLS", "", true, nullptr},
        {"actToRTF", "Formats", "To RTF", "", true, Target(68, 0)},
        {"actToDOCX", "Formats", "To DOCX", "", true, Target(65, 0)},
        {"actToXLSX", "Formats", "To XLSX", "", true, nullptr},
        {"actToJPEG", "Formats", "To JPEG", "", true, Target(1024, 1025)},
        {"actToTXT", "Formats", "To TXT", "", true, Target(69, 0)},
        {"actAddFiles", "Files", "Add File(s)...", "Ctrl+O", true, Window([](IAppMainWindow& w) { w.OpenFilesDialog(); })},
        {"actAddFolder", "Files", "Add Folder...", "", false, nullptr},
        {"actDeleteFiles", "Files", "Close", "Ctrl+F4", true,
         Window([](IAppMainWindow& w) { w.DeleteDocuments(pcCurrentDocument); })},
        {"actDeleteAll", "Files", "Close All", "", true,
         Window([](IAppMainWindow& w) { w.DeleteDocuments(pcAllDocumentsClosing); })},
        {"actPrevFile", "Files", "Previous File", "Ctrl+Shift+Tab", true,
         Window([](IAppMainWindow& w) { w.SelectDocument(pcPrevious); })},
        {"actNextFile", "Files", "Next File", "Ctrl+Tab", true, Window([](IAppMainWindow& w) { w.SelectDocument(pcNext); })},
        {"actPrevPage", "DocActions", "Previous Page", "Ctrl+Left", true,
         Window([](IAppMainWindow& w) { w.NavigatePage(pcPrevious); })},
        {"actNextPage", "DocActions", "Next Page", "Ctrl+Right", true,
         Window([](IAppMainWindow& w) { w.NavigatePage(pcNext); })},
        {"actPrint", "DocActions", "Print", "Ctrl+P", true, [](TAppDataModule& m, TAction&) { m.Print(); }},
        {"actToImage", "Formats", "To Image", "", true, Target(1024, 0)},
        {"actPrintPage", "DocActions", "Print Page", "", true, nullptr},
        {"actAbout", "", "About", "", true, [](TAppDataModule& m, TAction&) { m.ShowAbout(); }},
        {"actZoomIn", "DocActions", "Zoom In", "Ctrl+Num++", true, Window([](IAppMainWindow& w) { w.Zoom(pcZoomIn); })},
        {"actZoomOut", "DocActions", "Zoom Out", "Ctrl+Num+-", true, Window([](IAppMainWindow& w) { w.Zoom(pcZoomOut); })},
        {"actZoomToPage", "DocActions", "Fit To Page", "Ctrl+0", true, Window([](IAppMainWindow& w) { w.Zoom(pcFitPage); })},
        {"actHelp", "", "Help", "F1", true, [](TAppDataModule& m, TAction&) { m.ShowHelp(); }},
        {"actChangeLanguage", "", "actChangeLanguage", "Ctrl+Shift+F12", true,
         [](TAppDataModule& m, TAction&) { m.NextLanguage(); }},
        {"actHomePage", "", "QEL Home Page", "", true,
         [](TAppDataModule& m, TAction&) { m.OpenWebPage(m.LocalizeUrl(AppSettings::HomePageUrl)); }},
        {"actSupport", "", "QEL Support Page", "", true,
         [](TAppDataModule& m, TAction&) { m.OpenWebPage(m.LocalizeUrl(AppSettings::SupportPageUrl)); }},
        {"actEmail", "", "E-mail us...", "", true, [](TAppDataModule& m, TAction&) { m.SendSupportMail(); }},
        {"actAppClose", "", "Exit", "", true,
         // The window disables it as it closes: a close declined (a job to keep) leaves it on.
         [](TAppDataModule&, TAction&) {
             if (Application && Application->MainForm()) Application->MainForm()->Close();
         }},
        {"actZoomToWidth", "DocActions", "Fit To Width", "Ctrl+1", true,
         Window([](IAppMainWindow& w) { w.Zoom(pcFitWidth); })},
        {"actCurrConvert", "DocActions", "Convert Current", "", false,
         Window([](IAppMainWindow& w) { w.ConvertCurrentDocument(); })},
        {"actSetAvailableFormat", "DocActions", "Set Available Format", "", false,
         [](TAppDataModule& m, TAction&) { m.SetFormatForCurrent(); }},
        {"actFindTarget", "Files", "Find Target", "", false, [](TAppDataModule& m, TAction&) { m.FindTarget(); }},
        {"actToEBook", "Formats", "To ePub", "", true, Target(2304, 0)},
        {"actAutoScroll", "DocActions", "Auto Scroll", "", true, [](TAppDataModule&, TAction&) {}},
        {"actAutoScrollSwitch", "DocActions", "Switch On", "", true,
         Window([](IAppMainWindow& w) { w.AutoScroll(pcAutoScroll, true); })},
        {"actAutoScrollUp", "DocActions", "Increase speed", "Ctrl+R", true,
         Window([](IAppMainWindow& w) { w.AutoScroll(pcAutoScrollFaster, true); })},
        {"actAutoScrollDown", "DocActions", "Decrease speed", "Ctrl+F", true,
         Window([](IAppMainWindow& w) { w.AutoScroll(pcAutoScrollSlower, true); })},
    };
    return rows;
}
}  // namespace

void TAppDataModule::CreateActions()
{
    ActionList = new TActionList(this);
    ActionList->SetName("ActionList");
    for (const ActionRow& row : ActionTable()) {
        TAction* action = ActionList->Add(row.name);
        action->Category = row.category;
        action->Caption = row.caption;
        action->ShortCut = row.shortCut;
        action->Visible = row.visible;
        if (action->Category == "Formats") action->GroupIndex = 1;
        if (!row.run) continue;
        action->OnExecute = [this, action, run = row.run](TComponent*) {
            if (action->Enabled) run(*this, *action);
        };
    }
}

void TAppDataModule::ApplyActionCaptions()
{
    for (const ActionRow& row : ActionTable())
        if (TAction* action = Action(row.name))
            action->Caption = siLang->GetTextOrDefault(std::string(row.name) + ".Caption", row.caption);
}

TAction* TAppDataModule::Action(const std::string& name) const { return ActionList ? ActionList->Find(name) : nullptr; }

void TAppDataModule::SetAvailableFormat(int16_t code)
{
    switch (code) {
    case 65: case 66: case 68: case 129: case 130: case 131: case 1026:
        if (TAction* action = Action("actToPDF")) action->Execute();
        break;
    case 513:
        if (TAction* action = Action("actToImage")) action->Execute();
        break;
    default:
        break;
    }
}

void TAppDataModule::SetFormatForCurrent()
{
    if (!mainWindow_) return;
    TDocumentInfo* document = mainWindow_->CurrentDocument();
    if (document && !mainWindow_->IsConvertible(*document)) SetAvailableFormat(document->Format());
}

void TAppDataModule::FindTarget()
{
    if (!mainWindow_) return;
    if (TDocumentInfo* document = mainWindow_->CurrentDocument()) OpenFolderOf(ExtractFilePath(document->FileName));
}

void TAppDataModule::NextLanguage()
{
    TLanguageDispatcher* dispatcher = siLang->LangDispatcher();
    if (!dispatcher) return;
    const int active = dispatcher->ActiveLanguage();
    dispatcher->SetActiveLanguage(active < dispatcher->LangCount() ? active + 1 : 1);
}

int TAppDataModule::CountPrinters() const { return PrinterCount ? PrinterCount() : 0; }

void TAppDataModule::ShowAbout()
{
    TFormAbout about(this);
    about.SetDocuments(IncludeTrailingPathDelimiter(ReadAppPath()) + "About.rtf", ReadPathToLicence());
    about.ShowModal();
}

void TAppDataModule::SendSupportMail()
{
    const std::string body = TFormAbout::SupportMailNote(siLang->LangDispatcher());
    const std::string program = win::ProgramPath();
    const std::string subject = "(" + QELUTILS::GetVersionInfo(program, "ProductName") + " " +
                                QELUTILS::GetVersionInfo(program, "FileVersion") + ")";
    const std::string link =
        QELUTILS::FormatString(AppSettings::QuestionMailTemplate, AppSettings::SupportEmail, subject, body);
    if (OpenMailLink) OpenMailLink(QELUTILS::ConvertToInternetSafe(link));
}

void TAppDataModule::Print()
{
    if (!mainWindow_) return;
    TDocumentInfo* document = mainWindow_->CurrentDocument();
    if (!document) return;
    if (CountPrinters() == 0) {
        ShowMessageDlg(Text("errPrint4"), mtInformation, mbOK);
        return;
    }
    // The office file comes with a reference of its own, released on every way out.
    ComPtr<IQELOfficeFile> file = ComPtr<IQELOfficeFile>::Attach(mainWindow_->OfficeFile(*document));
    if (!file) return;

    if (document->HasState(dsPreparing)) {
        ShowMessageDlg(QELUTILS::FormatString(Text("errPrint2"), ExtractFileName(document->FileName)), mtInformation, mbOK);
        return;
    }
    LONG permissions = 0;
    if (FAILED(file->get_Permissions(&permissions)) || (permissions & QELOF_PERMISSION_PRINT) == 0) {
        ShowMessageDlg(Text("errPrint3"), mtError, mbOK);
        return;
    }
    LONG pages = 0;
    if (FAILED(file->GetPageCount(&pages)) || pages <= 0) return;
    printDialog_->MinPage = 1;
    printDialog_->MaxPage = pages;
    printDialog_->ToPage = pages;
    file.Reset();
    if (!printDialog_->Execute()) return;

    std::unique_ptr<IDocumentPrintJob> job = CreatePrintJob ? CreatePrintJob(*document) : nullptr;
    if (!job) return;
    switch (printDialog_->PrintRange) {
    case prSelection: {
        // While the preview knows no page yet, the first page is the one shown.
        const int page = std::max(mainWindow_->PreviewCurrentPage(), 0) + 1;
        job->SetPageRange(page, page);
        break;
    }
    case prPageNums: job->SetPageRange(printDialog_->FromPage, printDialog_->ToPage); break;
    case prAllPages: break;
    }

    int mode = printModeAsIs;
    HRESULT result = job->TestPrint(printModeAsIs);
    if (result == E_PRINT_OUT_OF_AREA) {
        switch (ShowMessageDlg(Text("warnPrintOutOfArea"), mtConfirmation, mbYes | mbNo | mbCancel)) {
        case mrDlgYes: mode = printModeFit; result = S_OK; break;
        case mrDlgNo: result = S_OK; break;
        default: break;
        }
    }
    if (FAILED(result)) job->Terminate();
    const std::string watermark = UserWatermarkXml ? UserWatermarkXml() : std::string();
    // Started even when ended here: a terminated job prints nothing and frees itself.
    IDocumentPrintJob::Launch(std::move(job), "<Watermarks>" + watermark + "</Watermarks>", mode);
}
