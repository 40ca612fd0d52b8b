// TfrmMain: the main window of the program. Its constructor creates the conversion components
// (format checker, files cache, universal converter) and connects the converter's event sink;
// whether all of that succeeded decides whether start-up runs the message loop.
//
// The window: on the left the target buttons, the file-type row, the target's settings and
// the rename panel; on the right the document tabs over the preview's place, and the output
// folder, the status line and the convert button below. Its work is spread over three files:
// this one (building, showing, closing, keys and drops), MainFormDocuments (opening, tabs,
// closing documents, preparation), MainFormConversion (target, start, stop, progress, image
// extraction), MainFormMenus (the main menu, the document and tab menus, the toolbar's archive
// and e-mail commands) and MainFormPreview (the preview frame's host and what the window
// tells it).
#pragma once

#include "Externals/ActiveXCtrls/IQELOfficeFilesCache.h"
#include "Externals/ActiveXCtrls/IQELOfficeFormatChecker.h"
#include "Externals/ActiveXCtrls/IQELOfficeUniversalConverter.h"
#include "app/data/AppMainWindow.h"
#include "app/frames/PreviewOwner.h"
#include "app/model/ConvertionParams.h"
#include "app/model/DocumentList.h"
#include "app/model/FormatSet.h"
#include "app/window/MainWindowRules.h"
#include "platform/com/ComPtr.h"
#include "platform/vcl/Form.h"

#include <QPoint>

#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace AppCOMEvents {
class CDocConverterEvents;
}
namespace win {
class MessageTarget;
}
class CControlExpander;
class QComboBox;
class QLabel;
class QObject;
class QPushButton;
class QVBoxLayout;
class QWidget;
class TDocumentPrepare;
class TFrame;
class TFrameAdditional;
class TFrameExtract;
class TRollPanel;
class TSizedPanel;
class TFrameDocumentPreview;
class TFrameExtract;
class TMainMenu;
class TMenuItem;
class TPopupMenu;
class TFrameRename;
class TCustomImageList;
class TsiLang;
class TspSkinHint;
class TYOXTabControl;
struct TMessage;
class TCanvas;
struct TRect;

class TfrmMain : public TForm, public IAppMainWindow, public IPreviewOwner {
public:
    explicit TfrmMain(TComponent* owner);
    ~TfrmMain() override;

    IQELOfficeFormatChecker* FormatChecker() const { return m_FormatChecker.Get(); }
    IQELOfficeFilesCache* FilesCache() const override { return m_FilesCache.Get(); }
    IQELOfficeUniversalConverter* Converter() const { return m_Converter.Get(); }
    // Absent when the converter could not be created.
    AppCOMEvents::CDocConverterEvents* ConverterEvents() const { return m_ConverterEvents.Get(); }

    // --- IAppMainWindow ----------------------------------------------------------------------
    // Shown and mapped on the screen, so that messages raised now come over the window.
    bool IsWindowVisible() const override;
    bool IsClosing() const override { return closing_; }
    bool AskingToClose() const override { return askingToClose_; }
    void SelectOutputFormat(int code, int subCode) override;
    void RememberSubFormat(int code) override;
    void OpenFilesDialog() override;
    void AddFilesToList(std::vector<std::string>& files, bool announce) override;
    void DeleteDocuments(int selector) override;
    void SelectDocument(int selector) override;
    void ConvertCurrentDocument() override;
    bool IsConvertible(const TDocumentInfo& document) const override;
    TDocumentInfo* CurrentDocument() const override;
    IQELOfficeFile* OfficeFile(const TDocumentInfo& document) const override;
    std::string JobFolder(int selector) const override;
    void ResetAfterJob() override;
    std::string NotConvertedText() const override;
    std::string ConvertedText() const override;
    std::string MainText(const std::string& key) const override;
    HWND Handle() const override;
    void NavigatePage(int command) override;
    void Zoom(int command) override;
    void AutoScroll(int command, bool start) override;
    int PreviewCurrentPage() const override;
    HWND PreviewHandle() const override;

    // --- IPreviewOwner -----------------------------------------------------------------------
    void AddFiles() override;
    void OpenUrl(const std::string& settingName) override;
    std::string BuildUserWatermarkXml() override;
    int32_t LastProgress() const override;
    void WriteShowWelcomePage(bool show) override;
    void UpdateActions(const TPreviewActionStates& states) override;
    TAction* FindAction(const std::string& name) const override;

    // --- The window --------------------------------------------------------------------------
    // Parents a preview frame into the preview's place (client-aligned).
    void SetPreviewFrame(TFrame* frame);
    void Form_Show();
    void Form_CloseQuery(bool& canClose);
    void Form_Close();
    // Starts the conversion of all documents, or stops the running one.
    void btnStartConvert_Click();
    void StartConversion(int selector);
    void StopConversion();
    bool CheckBeforeConversion(int selector);
    // The extraction frame's button while no job runs: extracts the images of the documents.
    void FrameExtractImages_btnExtract_Click();
    // Hands a task to the converter with the window listening; false when it refused it.
    bool StartConverterTask(const std::u16string& task);
    void UpdateStatus();
    // Handles the window's messages (preparation, progress).
    void Dispatch(TMessage& message);

    // The converter's events, as the sink delivers them on this thread.
    void OnConverterProcess(LONG progress);
    // reason: the converter's words for why (it names the folder or the program that failed).
    void OnConverterError(LONG code, LONG id, const std::string& reason = {});
    void OnConverterFileStart(LONG id);
    void OnConverterFileComplete(LONG id);
    void OnConverterProcessFile(LONG id, LONG progress);
    void OnConverterComplete();

    // --- Menus and toolbar ---------------------------------------------------------------------
    // The document menu under the tab strip's menu button.
    void btnMenuFiles_Click();
    void btnAddTab_OnClick();
    void MenuFilesItemClick(TMenuItem* item);
    // Marks the current tab's item of the document menu: checked and drawn bold.
    void CheckCurrentMenuItem();
    void DrawCurrentMenuItem(TCanvas* canvas, const TRect& rect, TMenuItem* item);
    void PopupMenuFiles_OnPopup();
    void PopupMenuFiles_OnMenuClose();
    void btnCreateArchive_OnClick();
    void btnSendEmail_OnClick();
    void ppiWelcomePage_Click();
    void UpdateTabsLayout();
    // The tab strip's hints: a document's name, type, date and folder over its tab, the
    // commands over the two extra buttons.
    void tabDocuments_OnMouseMove(int x, int y);
    std::string TabHint(const TDocumentInfo& document) const;
    // The item of the document menu drawn as the current document; -1 for none.
    int CurrentMenuItem() const { return currentMenuItem_; }

    // A new document of the list with its tab and its item of the document menu (its file is
    // not opened; AddFilesToList does that).
    TDocumentInfo* AddDocument(const std::string& path, int16_t format);

    CDocumentList& Documents() { return documents_; }
    const MainWindowRules::JobCounters& Counters() const { return counters_; }
    int CurrentTarget() const { return target_; }
    const TFormatSet& AcceptedInputs() const { return params_.AcceptedInputs; }
    std::string OutputFolder() const;
    void SetOutputFolder(const std::string& folder);
    const std::string& TempFolder() const { return tempFolder_; }
    int PreparingCount() const;

    // --- Option panels of the left column (MainFormPanels) -------------------------------------
    // Makes room after a panel opened, when the column is too short for all of them.
    void FitOptionPanels(QWidget* panel);
    void PanelRename_ChangeRollState(TRollPanel* sender);
    void PanelExtractImages_ChangeRollState(TRollPanel* sender);
    // Rolls the rename or extraction panel when the point is on its caption strip.
    void PanelExtractImages_DblClick(TRollPanel* sender, QPoint point);
    void FrameAdditional_PanelSettings_ClickRollButton();
    void FrameAdditional_PanelSettings_DblClick(QPoint point);
    void PanelConvertOptions_Resize();
    // Closes the format settings and opens them again for the current target.
    void ShowFormatSettings(bool hasSettings, int expandStep);
    CControlExpander* FormatsExpander() const { return formatsExpander_.get(); }
    bool SettingsRolledByUser() const { return settingsRolledByUser_; }

    // Widgets (named as their objects, for tests and the skin).
    TYOXTabControl* tabDocuments = nullptr;
    QWidget* pnlPreview = nullptr;
    QComboBox* cmbPresetFormat = nullptr;
    QWidget* PanelFileType = nullptr;
    QComboBox* cmbOutputPath = nullptr;
    QPushButton* btnOutputPath = nullptr;
    QPushButton* btnConvert = nullptr;
    QPushButton* btnAddFiles = nullptr;
    QLabel* LabelAppStatus = nullptr;
    QWidget* PanelConvertOptions = nullptr;
    QWidget* PanelFormatsCaption = nullptr;
    QWidget* PanelButtons = nullptr;
    TSizedPanel* PanelFormatsAdditional = nullptr;
    TRollPanel* PanelRename = nullptr;
    TRollPanel* PanelExtractImages = nullptr;
    TFrameAdditional* FrameAdditional = nullptr;
    TFrameExtract* FrameExtractImages = nullptr;
    TFrameRename* FrameRename = nullptr;
    TFrameDocumentPreview* FramePreview = nullptr;
    QPushButton* btnCreateArchive = nullptr;
    QPushButton* btnSendEmail = nullptr;
    TMainMenu* MainMenu = nullptr;
    TPopupMenu* PopupMenuFiles = nullptr;
    TPopupMenu* PopupMenuTabs = nullptr;
    TCustomImageList* ilControls16 = nullptr;
    TCustomImageList* ilTabControls = nullptr;
    TspSkinHint* SkinHint = nullptr;
    TsiLang* siLang = nullptr;

private:
    void BuildWindow();
    QWidget* BuildOptionsColumn(QWidget* parent);
    QWidget* BuildRightColumn(QWidget* parent);
    // The format settings, rename and extraction panels, added to the column's layout.
    void BuildOptionPanels(QWidget* column, QVBoxLayout* layout);
    void CollapseSettingsToCaption();
    void FormatsExpander_AfterCollapse();
    void StopOptionPanels();
    void BuildTabImages();
    void BuildMenus();
    void AddTabButtons();
    // A menu item bound to an action of the data module, with an image of ilControls16.
    TMenuItem* ActionItem(TMenuItem* parent, const std::string& name, const std::string& action, int image = -1);
    TMenuItem* MenuLine(TMenuItem* parent);
    void AddFileMenuItem(const std::string& caption, int format);
    // Opens the archive dialog in a mode (-209 archive, -210 e-mail), or explains why not.
    void OpenArchiveDialog(int mode);
    void UpdateExtractButton();
    void cmbPresetFormat_Change();
    void btnOutputPath_Click();
    void tabDocuments_Change();
    void tabDocuments_TabCloseQuery(int index, bool& accept);
    void tabDocuments_TabClose(int index);
    void RefreshTabs();
    // Brings the tab strip, the document menu, the preview and the status line up to date
    // after documents came or went.
    void DocumentsChanged();
    void RemoveDocument(int index);
    // Asks about a document that is busy; false keeps it. yesToAll answers for the rest.
    bool ConfirmClose(TDocumentInfo& document, bool askAll, bool* yesToAll, bool* stopAll);
    void OnDocumentParsed(int32_t id, int32_t lastPage);
    void OnPrepareError(int32_t id, int32_t code);
    // Names the documents that could not be opened, with why, once none is being opened.
    void ReportUnreadable();
    // "name: why" for a document that a job to the current target would leave out.
    std::string WhyLeftOut(const TDocumentInfo& document) const;
    std::string UnreadableLine(const std::string& name, const std::string& why) const;
    // A component's reason in the active language.
    std::string ReasonText(const std::string& reason) const;
    // Why an office file failed, as it tells it; empty when it does not.
    static std::string LastErrorOf(IQELOfficeFile* file);
    void ReapPreparations();
    void UpdateButtons();
    bool HandleKey(WORD key, TShiftState shift);
    // Whether the focus is in a text box (its keys are text, not the preview's).
    static bool TypingText();
    void CreatePreview();
    // Shows the current tab's document in the preview, or empties it when no tab is left.
    void SyncPreview();
    // Tells the preview about a document (a message it handles); nothing before it exists.
    void NotifyPreview(UINT message, WPARAM wParam, LPARAM lParam);
    void NotifyDocState(int32_t id, WORD kind, SHORT value);
    void ConnectConverterEvents();
    // Whether a conversion or extraction job runs and has not ended or been stopped.
    bool JobRunning() const;
    // Asks whether to stop a running job when the window closes; true when the window may close
    // now. On Yes the job is stopped in view and false returned: its end closes the window.
    bool StopJobBeforeClosing();
    void CreateTempFolder();
    void RemoveTempFolder();
    std::string Tx(const std::string& key, const std::string& english) const;
    // Gives a label or button its translated text, now and at every change of language.
    void SetTranslatedText(QWidget* widget, const std::string& key, const std::string& english);
    void siLang_ChangeLanguage();
    // The file-type list's names in the active language.
    void TranslateFileTypes();

    ComPtr<IQELOfficeFormatChecker> m_FormatChecker;
    ComPtr<IQELOfficeFilesCache> m_FilesCache;
    ComPtr<IQELOfficeUniversalConverter> m_Converter;
    ComPtr<AppCOMEvents::CDocConverterEvents> m_ConverterEvents;

    std::unique_ptr<win::MessageTarget> messages_;
    std::unique_ptr<win::MessageTarget> previewMessages_;
    QObject* dropFilter_ = nullptr;
    TCustomImageList* TabImages = nullptr;
    std::vector<QPushButton*> formatButtons_;
    CDocumentList documents_;
    std::list<std::unique_ptr<TDocumentPrepare>> preparations_;
    std::unique_ptr<CControlExpander> formatsExpander_;
    QObject* optionPanelEvents_ = nullptr;
    bool settingsRolledByUser_ = false;
    bool targetHasSettings_ = false;
    _tagConvertionParams params_;
    MainWindowRules::JobCounters counters_;
    // The documents of the running or last job that were left out or failed, "name: why".
    std::vector<std::string> jobNotConverted_;
    // The documents of the running or last job that failed, by id.
    std::set<int32_t> failedInJob_;
    // The names of the documents the running or last job converted, in the order they were done.
    std::vector<std::string> jobConverted_;
    int32_t jobLeftOut_ = 0;
    // Documents that could not be opened and the user has not been told of yet, "name: why".
    std::vector<std::string> unreadable_;
    bool reportingUnreadable_ = false;
    int target_ = 0;
    int htmlMemory_ = 0;
    int imageMemory_ = 0;
    int ebookMemory_ = 0;
    int openPdfCount_ = 0;
    int openFilterIndex_ = 0;
    bool closing_ = false;
    bool closed_ = false;
    bool stoppingToClose_ = false;
    bool askingToClose_ = false;
    bool shown_ = false;
    std::string tempFolder_;
    struct TranslatedText {
        QWidget* widget;
        std::string key;
        std::string english;
    };
    std::vector<TranslatedText> captions_;
    // The top-level items of the main menu and their English captions.
    std::vector<std::pair<TMenuItem*, std::string>> menuCaptions_;
    TMenuItem* ppiWelcomePage = nullptr;
    int currentMenuItem_ = -1;
    int hoveredTab_ = -1;
    // The menu-item skin values changed while the document menu is open.
    struct SavedMenuItemSkin {
        bool held = false;
        int rect[4] = {0, 0, 0, 0};
        bool flag = false;
    } savedMenuItemSkin_;
};

extern TfrmMain* frmMain;
