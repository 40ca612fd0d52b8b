// The main window's conversion: the target, the start checks, start and stop, and the
// converter's progress on the status line.
#include "app/MainForm.h"

#include "app/com/DocConverterEvents.h"
#include "app/com/ReasonText.h"
#include "app/data/AppDataModule.h"
#include "app/frames/FrameExtractImages.h"
#include "app/frames/FrameFormatSettings.h"
#include "app/frames/FrameRename.h"
#include "app/frames/FrameSecurity.h"
#include "app/ui/MessageDlg.h"
#include "Externals/Subprojects/YOXComponents/YOXTabControl.h"
#include "platform/com/BString.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/ThreadHandoff.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "utils/QELUtilsStrings.h"

#include <filesystem>
#include <system_error>

namespace {
// The item data role of a file type's English name.
constexpr int kEnglishRole = Qt::UserRole + 1;
}  // namespace

// Rebuilds the shown names from the two values each item carries: the code in the default user
// role and the English name in kEnglishRole. Code 70, for instance, looks up "sFileType70" with
// the English name as the fallback. Because the source is the stored English and not the visible
// text, the method can run again after a language change without translating a translation.
void TfrmMain::TranslateFileTypes()
{
    for (int i = 0; i < cmbPresetFormat->count(); ++i) {
        const std::string english = cmbPresetFormat->itemData(i, kEnglishRole).toString().toStdString();
        const int code = cmbPresetFormat->itemData(i).toInt();
        cmbPresetFormat->setItemText(i, QString::fromStdString(Tx("sFileType" + std::to_string(code), english)));
    }
}

// Fills the combo box with the file types of the code's group, picks one from the subcode and the
// group's memories, then runs the change handler once. A code whose group has no types leaves the
// window and the current target as they were.
void TfrmMain::SelectOutputFormat(int code, int subCode)
{
    using namespace MainWindowRules;
    const std::vector<FileType> types = GroupFileTypes(code);
    if (types.empty()) return;
    const int selection = GroupSelection(code, subCode, htmlMemory_, imageMemory_, ebookMemory_);
    {
        // Clearing and refilling would otherwise emit index changes for half-built lists. The
        // block ends with this scope, and the explicit cmbPresetFormat_Change() at the end applies
        // the final choice, even when the index comes out the same as before.
        const QSignalBlocker block(cmbPresetFormat);
        cmbPresetFormat->clear();
        for (const FileType& type : types) {
            // The item starts without text; TranslateFileTypes() supplies it, so that call has to
            // come after the loop has stored both the code and the English name.
            cmbPresetFormat->addItem(QString(), type.code);
            cmbPresetFormat->setItemData(cmbPresetFormat->count() - 1, QString::fromStdString(type.text), kEnglishRole);
        }
        TranslateFileTypes();
        cmbPresetFormat->setCurrentIndex(selection);
    }
    // A group with a single type offers no choice, so the panel is hidden; with two or more it is
    // shown.
    PanelFileType->setVisible(types.size() > 1);
    // formatButtons_ and kTargetButtonGroups run in parallel: entry i of the table is the group of
    // button i. Adding or reordering buttons means changing both.
    for (size_t i = 0; i < formatButtons_.size(); ++i)
        if (kTargetButtonGroups[i] == code) formatButtons_[i]->setChecked(true);
    cmbPresetFormat_Change();
}

// Keeps one last choice for each of three groups, which SelectOutputFormat() hands to
// GroupSelection() when a group is opened again. Choosing 71 sets htmlMemory_ to 71 and leaves the
// other two memories alone; codes not listed here change nothing.
void TfrmMain::RememberSubFormat(int code)
{
    switch (code) {
    case 70: case 71: case 518: htmlMemory_ = code; break;
    case 1025: case 1026: case 1028: case 1029: imageMemory_ = code; break;
    case 72: case 73: case 74: ebookMemory_ = code; break;
    default: break;
    }
}

// Makes the current item the conversion target and derives from its code everything that depends
// on it: the accepted inputs, the output extension, the settings panels, the tabs and the status
// line.
void TfrmMain::cmbPresetFormat_Change()
{
    using namespace MainWindowRules;
    const int code = cmbPresetFormat->currentData().toInt();
    // An empty combo box, or an item without a code, reads as 0; the previous target then stays in
    // force.
    if (code == 0) return;
    target_ = code;
    // The group remembers the file type last chosen in it.
    RememberSubFormat(code);
    params_.TargetFormat = static_cast<int16_t>(code);
    // Has to be set before UpdateStatus() below, which counts the convertible documents against
    // this set.
    params_.AcceptedInputs = AcceptedInputsFor(code);
    params_.OutputExtension = FormatExtension(code);
    if (FrameAdditional) {
        FrameAdditional->ShowPanelsForFormat(static_cast<int16_t>(code));
        ShowFormatSettings(TargetHasSettings(code, openPdfCount_), SettingsExpandStep(code));
    }
    RefreshTabs();
    UpdateStatus();
}

// Answers with the folder that belongs to the selector. An unknown selector, or the extraction
// folder while its frame does not exist, gives an empty string.
std::string TfrmMain::JobFolder(int selector) const
{
    if (selector == pcOutputFolder) return params_.OutputFolder;
    if (selector == pcExtractionFolder && FrameExtractImages) return FrameExtractImages->GetDestinationFolder();
    return {};
}

// Decides whether a conversion may start, asking the user where needed, and prepares the job's
// counters and lists. These are replaced just before it returns true, so a refused start leaves
// the previous job's results in place. The selector is either pcAllDocuments or the index of one
// document in documents_.
bool TfrmMain::CheckBeforeConversion(int selector)
{
    using namespace MainWindowRules;
    if (AppDataModule && AppDataModule->HasState(asExtracting)) {
        ShowMessageDlg(Tx("errStartConvert1", "Images are being extracted. Wait until it ends or stop it first."),
                       mtInformation, mbOK);
        return false;
    }
    if (AppDataModule && (AppDataModule->HasState(asConverting) || AppDataModule->HasState(asStopped))) {
        ShowMessageDlg(Tx("errStartConvert2", "A conversion is already running."), mtInformation, mbOK);
        return false;
    }
    // With nothing open, the request turns into adding files; the conversion itself does not
    // follow from here.
    if (documents_.Count() == 0) {
        if (AppDataModule) AppDataModule->StartJob(jobAddFiles);
        return false;
    }
    // CountSelected() below gets its selection through params_, so the selector must be stored
    // first.
    params_.Selector = selector;
    // For a single document the count is 1. Since zero convertible documents end the method
    // earlier, the question about converting the others can come up only for pcAllDocuments.
    const int32_t count = selector == pcAllDocuments ? documents_.Count() : 1;
    const int32_t convertible = documents_.CountSelected(params_);
    tagTQELMsgDlgParams dialog;
    dialog.ExtraButtons = {MainText("btnHelp")};
    if (convertible == 0) {
        if (ShowMessageDlgEx(Tx("warnAllFiles", "None of the documents can be converted to the chosen format yet."),
                             mtInformation, mbOK, &dialog) == mrDlgExtra && AppDataModule)
            AppDataModule->ShowHelpTopic("::/QEL-Vellumport/Features/Conversion/table.htm");
        return false;
    }
    // Collects one finished line, name and reason, for each selected document that the target
    // cannot take. With five documents of which two do not fit, the list has two lines and the
    // heading says "2 of the documents"; the same lines later open the job's report.
    std::vector<std::string> leftOut;
    for (int32_t i = 0; i < documents_.Count(); ++i) {
        const TDocumentInfo* document = documents_.Get(i);
        if ((selector == pcAllDocuments || selector == i) &&
            !CDocumentList::IsConvertible(*document, params_.AcceptedInputs))
            leftOut.push_back(WhyLeftOut(*document));
    }
    if (convertible < count) {
        // One document left out has a sentence of its own: a count of one agrees in no language.
        const std::string heading =
            leftOut.size() == 1
                ? Tx("warnOneFileNamed", "One of the documents will not be converted:")
                : QELUTILS::FormatString(Tx("warnSomeFilesNamed", "%1 of the documents will not be converted:"),
                                         std::to_string(leftOut.size()));
        const std::string question =
            heading +
            "\n\n" + ListedLines(leftOut, kListedNames, Tx("sMoreFiles", "... and %1 more")) + "\n\n" +
            Tx("warnConvertOthers", "Convert the others?");
        const int answer = ShowMessageDlgEx(question, mtConfirmation, mbOK | mbCancel, &dialog);
        if (answer == mrDlgExtra && AppDataModule)
            AppDataModule->ShowHelpTopic("::/QEL-Vellumport/Features/Conversion/table.htm");
        // The help button counts as a refusal too: its topic opens and the conversion does not
        // start, so the user has to start again after reading.
        if (answer != mrDlgOk) return false;
    }
    // Protected PDF output needs its owner password: the security frame says why it refuses.
    if (target_ == 513 && FrameAdditional && FrameAdditional->FrameSecurity &&
        !FrameAdditional->FrameSecurity->ValidatePasswords())
        return false;
    // The job begins with the convertible documents as its size and nothing converted or failed;
    // the converter's events raise the other two numbers.
    counters_ = {convertible, 0, 0};
    failedInJob_.clear();
    jobConverted_.clear();
    // The size must be read before the next statement moves the list away. jobLeftOut_ stays fixed
    // during the job, while jobNotConverted_ grows as documents fail.
    jobLeftOut_ = static_cast<int32_t>(leftOut.size());
    jobNotConverted_ = std::move(leftOut);
    return true;
}

// The order of the tests decides which reason wins. A document that could not be read is reported
// first, since otherwise it could pass for one that is still being opened; the format is judged
// only once the document is parsed.
std::string TfrmMain::WhyLeftOut(const TDocumentInfo& document) const
{
    const std::string name = ExtractFileName(document.FileName);
    if (document.HasState(dsPrepareError)) return UnreadableLine(name, document.PrepareErrorText);
    if (document.HasState(dsPreparing) || !document.HasState(dsParsed))
        return name + ": " + Tx("sStillOpening", "is still being opened");
    if (!IsConvertible(document)) return name + ": " + Tx("sNotThisFormat", "cannot be converted to the chosen format");
    // Left out for an earlier failure of its own: that failure's reason.
    if (document.HasState(dsConvertFailed) && !document.ConvertErrorText.empty())
        return name + ": " + ReasonText(document.ConvertErrorText);
    return name + ": " + Tx("sConvertFailedOne", "the conversion failed");
}

std::string TfrmMain::ReasonText(const std::string& reason) const
{
    // The namespace is needed here: the bare name would find this one-argument method instead of
    // the function that takes a dispatcher. Without siLang, a null dispatcher is passed.
    return AppCOMEvents::ReasonText(reason, siLang ? siLang->LangDispatcher() : nullptr);
}

// Lists the documents left out before the start, followed by those that failed during the job in
// the order of their first error. Past kListedNames the rest is given as a number.
std::string TfrmMain::NotConvertedText() const
{
    using namespace MainWindowRules;
    return ListedLines(jobNotConverted_, kListedNames, Tx("sMoreFiles", "... and %1 more"));
}

std::string TfrmMain::ConvertedText() const
{
    using namespace MainWindowRules;
    return ListedLines(jobConverted_, kListedNames, Tx("sMoreFiles", "... and %1 more"));
}

// One button starts and stops. It also stops an image extraction, which is why
// UpdateExtractButton() gives it the stop caption. While a stop is pending, the click ends in
// StopConversion(), which then returns at once.
void TfrmMain::btnStartConvert_Click()
{
    // A job stopped by the user runs until the converter has answered for its documents.
    if (AppDataModule && (AppDataModule->HasState(asConverting) || AppDataModule->HasState(asExtracting) ||
                          AppDataModule->HasState(asStopped)))
        StopConversion();
    else StartConversion(pcAllDocuments);
}

void TfrmMain::ConvertCurrentDocument()
{
    // The tab index is used directly as the document index, so tabs and documents_ must keep the
    // same order. A negative index means that no tab is current.
    if (tabDocuments->TabIndex() >= 0) StartConversion(tabDocuments->TabIndex());
}

// Runs the checks, completes params_, builds the task and hands it to the converter. The folder,
// output names and options must be in place before GetConversionXml() reads params_. The
// converting state, the queued marks and the stop caption come after a successful start, so an
// early return leaves the window idle.
void TfrmMain::StartConversion(int selector)
{
    if (!m_Converter || !CheckBeforeConversion(selector)) return;
    params_.OutputFolder = IncludeTrailingPathDelimiter(OutputFolder());
    if (FrameRename && !FrameRename->AssignOutputNames(documents_, params_)) return;
    params_.OptionsXml = FrameAdditional ? FrameAdditional->BuildOptionsXml() : std::u16string();
    const std::u16string task = documents_.GetConversionXml(&params_);
    if (task.empty()) return;
    std::error_code error;
    // The error is not acted on at once: what counts is whether the folder exists afterwards. A
    // folder that was already there is fine; if the test below fails, this error explains why, or
    // failing that, the one from the test.
    std::filesystem::create_directories(params_.OutputFolder, error);
    // A folder under one the user may not enter cannot even be looked at: that is a reason too.
    std::error_code looked;
    if (!std::filesystem::is_directory(params_.OutputFolder, looked)) {
        if (!error) error = looked;
        // Which folder, and why, as the system tells it.
        ShowMessageDlg(Tx("errFileConvert1", "Error. Can't create destination folder.") + "\n\n" + OutputFolder() +
                           (error ? ": " + error.message() : std::string()),
                       mtError, mbOK);
        return;
    }
    if (!StartConverterTask(task)) return;
    if (AppDataModule) {
        AppDataModule->IncludeState(asConverting);
        AppDataModule->IncludeState(3);
    }
    documents_.MarkQueued(params_);
    // The shown document is announced as queued only if it was really marked, so one that was left
    // out of the job keeps its appearance.
    if (TDocumentInfo* shown = CurrentDocument(); shown && shown->HasState(dsQueued))
        NotifyDocState(shown->Id, dskQueued, 1);
    btnConvert->setText(QString::fromStdString(MainText("btnStopConvert")));
    UpdateStatus();
}

// Shared by conversion and extraction. The events are connected before Start() so that none raised
// early is lost. If the converter does not accept the task, the callbacks are taken off again and
// the caller returns before setting any job state.
bool TfrmMain::StartConverterTask(const std::u16string& task)
{
    ConnectConverterEvents();
    const vpcom::BString text(reinterpret_cast<const OLECHAR*>(task.c_str()));
    if (m_Converter->Start(text.Get()) == S_OK) return true;
    m_ConverterEvents->ClearCallbacks();
    return false;
}

// The extraction's counterpart to StartConversion(), using the same converter, events, counters
// and lists. Both refuse to start while the other runs, because two jobs would mix their results
// in that shared state.
void TfrmMain::FrameExtractImages_btnExtract_Click()
{
    using namespace MainWindowRules;
    if (AppDataModule && AppDataModule->HasState(asExtracting)) {
        ShowMessageDlg(Tx("errStartExtract2", "Images are already being extracted."), mtInformation, mbOK);
        return;
    }
    if (AppDataModule && (AppDataModule->HasState(asConverting) || AppDataModule->HasState(asStopped))) {
        ShowMessageDlg(Tx("errStartExtract1", "A conversion is running. Wait until it ends or stop it first."),
                       mtInformation, mbOK);
        return;
    }
    if (tabDocuments->Tabs()->Count() == 0) {
        if (AppDataModule) AppDataModule->StartJob(jobAddFiles);
        return;
    }
    const int32_t extractable = documents_.CountWithImages(ExtractableFormats);
    if (extractable == 0) {
        tagTQELMsgDlgParams dialog;
        dialog.ExtraButtons = {MainText("btnHelp")};
        if (ShowMessageDlgEx(Tx("warnExtractNoFiles", "None of the open documents has images to extract."),
                             mtInformation, mbOK, &dialog) == mrDlgExtra &&
            AppDataModule)
            AppDataModule->ShowHelpTopic("::/QEL-Vellumport/Features/ExtractImages.htm");
        return;
    }
    if (!m_Converter || !FrameExtractImages) return;
    const std::u16string task = FrameExtractImages->BuildExtractImagesXml(documents_);
    if (task.empty()) return;
    if (!StartConverterTask(task)) return;
    counters_ = {extractable, 0, 0};
    failedInJob_.clear();
    jobConverted_.clear();
    // Documents without images are not reported as left out, so both the list and its count start
    // empty, unlike in a conversion.
    jobNotConverted_.clear();
    jobLeftOut_ = 0;
    if (AppDataModule) AppDataModule->IncludeState(asExtracting);
    documents_.MarkJob(ExtractableFormats);
    // MarkJob() works by format, so the shown document is announced as queued by the same test.
    if (TDocumentInfo* shown = CurrentDocument(); shown && ExtractableFormats.Contains(shown->Format()))
        NotifyDocState(shown->Id, dskQueued, 1);
    UpdateExtractButton();
    UpdateStatus();
}

// During extraction both buttons carry the stop caption, since either one stops it. Afterwards
// only the extraction button is renamed here; ResetAfterJob() restores the caption of btnConvert.
void TfrmMain::UpdateExtractButton()
{
    const bool extracting = AppDataModule && AppDataModule->HasState(asExtracting);
    if (extracting) {
        const QString stop = QString::fromStdString(Tx("btnStopExtract", "Stop Extract!"));
        if (FrameExtractImages) FrameExtractImages->btnExtract->setText(stop);
        if (btnConvert) btnConvert->setText(stop);
    } else if (FrameExtractImages) {
        FrameExtractImages->btnExtract->setText(QString::fromStdString(Tx("btnExtractImage", "Extract Images")));
    }
}

// Routes the converter's callbacks to this window's handlers. OnConverterComplete() clears them,
// so they are connected anew for every task. The lambdas hold a bare this pointer: the window must
// outlive the connection.
void TfrmMain::ConnectConverterEvents()
{
    auto* sink = m_ConverterEvents.Get();
    if (!sink) return;
    sink->OnProcess = [this](AppCOMEvents::TEventSender, LONG progress) { OnConverterProcess(progress); };
    sink->OnError = [this](AppCOMEvents::TEventSender, LONG code, LONG id, const std::string& reason) {
        OnConverterError(code, id, reason);
    };
    sink->OnDestinationFileStart = [this](AppCOMEvents::TEventSender, LONG id) { OnConverterFileStart(id); };
    sink->OnDestinationFileComplete = [this](AppCOMEvents::TEventSender, LONG id) { OnConverterFileComplete(id); };
    sink->OnProcessFile = [this](AppCOMEvents::TEventSender, LONG id, LONG progress) { OnConverterProcessFile(id, progress); };
    sink->OnComplete = [this](AppCOMEvents::TEventSender) { OnConverterComplete(); };
}

void TfrmMain::StopConversion()
{
    // A second click changes nothing. The converter's events keep coming until the job's end:
    // each document still gets its answer (converted before the stop, or stopped), and the end
    // brings the report, which names both.
    if (AppDataModule) {
        if (AppDataModule->HasState(asStopped)) return;
        // asExtracting is deliberately not touched here: the test below still needs it to tell
        // whether the extraction button must be disabled as well. Once asConverting is gone,
        // UpdateStatus() shows the idle text.
        AppDataModule->ExcludeState(asConverting);
        AppDataModule->ExcludeState(3);
        AppDataModule->IncludeState(asStopped);
    }
    if (FrameExtractImages && AppDataModule && AppDataModule->HasState(asExtracting))
        FrameExtractImages->btnExtract->setEnabled(false);
    // Both buttons stay disabled while the job winds down; ResetAfterJob() enables them again.
    btnConvert->setEnabled(false);
    if (m_Converter) m_Converter->Stop();
}

// The test for asCompleted matters for extractions: OnConverterComplete() removes asConverting but
// leaves asExtracting set, so without it an extraction that has ended would still count as
// running.
bool TfrmMain::JobRunning() const
{
    // From a successful start until the converter reports the job's end or the user stops it.
    return AppDataModule && m_Converter &&
           (AppDataModule->HasState(asConverting) || AppDataModule->HasState(asExtracting)) &&
           !AppDataModule->HasState(asCompleted) && !AppDataModule->HasState(asStopped);
}

// Returns true when the window may close now, and false when the user declined or the job must end
// first. In the second case OnConverterComplete() calls Close() later.
bool TfrmMain::StopJobBeforeClosing()
{
    // The job stopped for closing has not ended yet: its end closes the window.
    if (stoppingToClose_) return false;
    if (!JobRunning()) return true;
    askingToClose_ = true;
    const int answer = ShowMessageDlg(Tx("askStopJobToClose", "A job is running. Stop it and close the program?"),
                                      mtConfirmation, mbYes | mbNo);
    askingToClose_ = false;
    if (answer != mrDlgYes) return false;
    // The job may have ended while the question was open: nothing is left to stop.
    if (!JobRunning()) return true;
    // Closing is decided: the job's report stays away, and so does any list of what the job did
    // not do: the user chose to stop it. The window stays as it is while the job stops, and says
    // so; the converter's last events (each document's end, then the job's) arrive meanwhile, and
    // the job's end closes the window.
    closing_ = true;
    // Set before Stop(), so that events arriving during the stop already take the closing branches
    // in OnConverterError() and OnConverterComplete().
    stoppingToClose_ = true;
    btnConvert->setEnabled(false);
    if (FrameExtractImages) FrameExtractImages->btnExtract->setEnabled(false);
    LabelAppStatus->setText(QString::fromStdString(Tx("capStoppingJob", "Stopping...")));
    m_Converter->Stop();
    return false;
}

// Returns documents, buttons and status line to idle. asExtracting must be cleared beforehand, or
// UpdateExtractButton() would put the stop caption back on the extraction button.
void TfrmMain::ResetAfterJob()
{
    documents_.ClearQueued();
    documents_.ClearJob();
    if (TDocumentInfo* shown = CurrentDocument()) NotifyDocState(shown->Id, dskJobEnded, 0);
    if (FrameExtractImages) FrameExtractImages->btnExtract->setEnabled(true);
    UpdateExtractButton();
    btnConvert->setText(QString::fromStdString(MainText("btnStartConvert")));
    btnConvert->setEnabled(true);
    UpdateStatus();
}

// --- Converter events ---------------------------------------------------------------------------

void TfrmMain::OnConverterProcess(LONG progress)
{
    if (AppDataModule) {
        AppDataModule->SetLastProgress(progress);
        // pcWholeJob stands where a document's id goes in the messages for single files, so the
        // receiver can tell overall progress from that of one document.
        AppDataModule->PostToCaller(WM_DOC_PROGRESS, static_cast<WPARAM>(pcWholeJob), progress);
    }
    NotifyPreview(WM_DOC_PROGRESS, static_cast<WPARAM>(pcWholeJob), progress);
}

void TfrmMain::OnConverterProcessFile(LONG id, LONG progress)
{
    TDocumentInfo* document = documents_.FindById(id);
    // Progress counts only between a document's start and its completion. A late report, or one
    // for an id no longer in the list, is dropped.
    if (!document || !document->HasState(dsOutputStarted)) return;
    document->Progress = progress;
    NotifyPreview(WM_DOC_PROGRESS, static_cast<WPARAM>(id), progress);
}

// Moves the document from queued to started and removes the mark of an earlier failure, so a retry
// begins afresh. The old error text may remain: WhyLeftOut() reads it only together with
// dsConvertFailed.
void TfrmMain::OnConverterFileStart(LONG id)
{
    TDocumentInfo* document = documents_.FindById(id);
    if (!document) return;
    document->ExcludeState(dsConvertFailed);
    document->ExcludeState(dsQueued);
    document->IncludeState(dsOutputStarted);
    if (AppDataModule) AppDataModule->PostToCaller(UM_FILE_STARTED, static_cast<WPARAM>(id), 0);
    NotifyDocState(id, dskOutputStarted, 1);
    UpdateStatus();
}

// Records a failure in two places: the job's report, once per document, and the document's own
// state, but only if the failure is the document's own. Unknown ids are ignored.
void TfrmMain::OnConverterError(LONG code, LONG id, const std::string& reason)
{
    TDocumentInfo* document = documents_.FindById(id);
    if (!document) return;
    if (stoppingToClose_) {
        // The user stopped the job to close: what the stop ended is stopped, not failed.
        document->ExcludeState(dsQueued);
        document->ExcludeState(dsOutputStarted);
        NotifyDocState(id, dskJobEnded, 0);
        RefreshTabs();
        return;
    }
    const bool ofDocument = MainWindowRules::FailureOfDocument(code);
    // A document fails once, however many errors it reports.
    if (failedInJob_.insert(id).second) {
        ++counters_.failed;
        const std::string why = reason.empty() ? Tx("sConvertFailedOne", "the conversion failed") : ReasonText(reason);
        jobNotConverted_.push_back(ExtractFileName(document->FileName) + ": " + why);
    }
    if (AppDataModule) AppDataModule->PostToCaller(UM_FILE_FAILED, static_cast<WPARAM>(id), 4);
    if (ofDocument) {
        document->IncludeState(dsError);
        document->IncludeState(dsConvertFailed);
        // The reason is stored as received and turned into readable text by WhyLeftOut() when
        // needed. The line in the job's report, by contrast, is finished text already.
        document->ConvertErrorText = reason;
        // From here Progress holds the error code, not an amount of progress; dsConvertFailed
        // tells the two meanings apart.
        document->Progress = code;
        NotifyDocState(id, dskConvertFailed, 1);
    } else {
        // The output, a program or the options failed, not the document: it stays as it was,
        // ready for the next job once the cause is mended; the report says what failed.
        document->ExcludeState(dsQueued);
        document->ExcludeState(dsOutputStarted);
        NotifyDocState(id, dskJobEnded, 0);
    }
    RefreshTabs();
    UpdateStatus();
}

void TfrmMain::OnConverterFileComplete(LONG id)
{
    TDocumentInfo* document = documents_.FindById(id);
    if (!document) return;
    document->ExcludeState(dsOutputStarted);
    // Completion can follow an error. A document already in failedInJob_ is not counted as
    // converted, so it does not appear in both lists.
    if (!failedInJob_.count(id)) {
        ++counters_.converted;
        jobConverted_.push_back(ExtractFileName(document->FileName));
    }
    if (AppDataModule) AppDataModule->PostToCaller(UM_FILE_COMPLETED, static_cast<WPARAM>(id), 0);
    NotifyDocState(id, dskJobEnded, 0);
    UpdateStatus();
}

// Ends the job for both conversion and extraction: it disconnects the events, exchanges the
// converting state for asCompleted, and then either closes the window or schedules the finished
// event.
void TfrmMain::OnConverterComplete()
{
    if (m_ConverterEvents) m_ConverterEvents->ClearCallbacks();
    if (AppDataModule) {
        AppDataModule->ExcludeState(asConverting);
        AppDataModule->ExcludeState(3);
        AppDataModule->IncludeState(asCompleted);
        AppDataModule->PostToCaller(UM_CONVERSION_FINISHED, 0, 0);
    }
    btnConvert->setEnabled(false);
    if (stoppingToClose_) {
        // The job stopped for closing has ended: the window closes, once this event is over.
        stoppingToClose_ = false;
        win::ThreadHandoff(Widget()).Post([this] { Close(); });
        return;
    }
    // The numbers are copied into the event now. With five documents, two left out and one of the
    // other three failing, it carries 1 failed and 2 left out. The closing branch above returns
    // first, so no finished event is posted for a job stopped to close.
    if (AppDataModule)
        AppDataModule->PostDeferredEvent({evConversionFinished, counters_.inJob, counters_.failed, jobLeftOut_}, 500);
    UpdateStatus();
}

// Shows the job's counters while asConverting is set, and otherwise the counts of open, preparing
// and convertible documents. An extraction does not set asConverting, so the idle text stays
// during it.
void TfrmMain::UpdateStatus()
{
    using namespace MainWindowRules;
    if (!LabelAppStatus) return;
    std::string text;
    if (AppDataModule && AppDataModule->HasState(asConverting)) {
        text = ConvertingStatus(
            Tx("sStatusConvert", "Convertion is processed: %1 files processing, %2 files finished, %3 files with errors"),
            counters_);
    } else {
        text = IdleStatus(Tx("sStatusIdle", "Note: %1 file(s) opened, %2 file(s) available for convetion"),
                          Tx("sStatusPrepare", "Note: %1 file(s) opened, %2 in progress, %3 file(s) available for convetion"),
                          documents_.Count(), documents_.CountByState(dsPreparing),
                          documents_.CountConvertible(params_.AcceptedInputs));
    }
    LabelAppStatus->setText(QString::fromStdString(text));
}
