// TfrmCreateArchive: the dialog behind "Create Archive" and "Create E-mail". It lists the
// documents open in the main window with a check box, size and modification time each, and
// either packs the checked files into one ZIP file or hands them to the mail client. After an
// archive is written the user can open its folder or mail the archive at once.
#pragma once

#include "platform/vcl/Form.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDocumentList;
namespace AppCtrlEvents {
class CAdditionalEvents;
}
class QLabel;
class QLineEdit;
class QTreeWidget;
class QWidget;
class TsiLang;
class TspSkinButton;

class TfrmCreateArchive : public TForm {
public:
    explicit TfrmCreateArchive(TComponent* owner);
    ~TfrmCreateArchive() override;

    // Mode -209 (archive) or -210 (e-mail); the documents of the main window (not owned); the
    // folder the archive is proposed in.
    void Setup(int mode, CDocumentList* documents, const std::string& folder);
    int Mode() const { return mode_; }
    const std::string& ArchivePath() const { return archivePath_; }

    // Published handlers.
    void Form_OnShow(TComponent* sender);
    void btnCreate_OnClick(TComponent* sender);
    void btnOutputPath_OnClick(TComponent* sender);
    void siLang_OnChangeLanguage(TComponent* sender);
    void LayoutParameters();

    // What the dialog asks of the desktop; replaceable like every outside effect.
    // A new message with the files attached.
    std::function<bool(const std::vector<std::string>& files)> SendMail;
    // Shows the archive in the file manager.
    std::function<void(const std::string& path)> ShowInFileManager;
    // The save dialog: the chosen path, or empty when the user cancels.
    std::function<std::string(const std::string& proposed)> ChooseArchivePath;

    QLabel* LabelSelectCaption = nullptr;
    QWidget* PanelListView = nullptr;
    QTreeWidget* lvFiles = nullptr;
    QWidget* PanelArchiveParams = nullptr;
    QLabel* LabelParametersCaption = nullptr;
    QLabel* LabelArchiveName = nullptr;
    QLineEdit* txtArchiveName = nullptr;
    TspSkinButton* btnOutputPath = nullptr;
    QLabel* LabelPassword = nullptr;
    QLineEdit* txtPassword = nullptr;
    TspSkinButton* btnCreate = nullptr;
    TspSkinButton* btnCancel = nullptr;

private:
    void MailFiles(const std::vector<std::string>& files);
    // The archive path as the name box shows it without the focus.
    void ShowShortenedPath();
    void ShowFullPath();

    TsiLang* siLang = nullptr;
    // The name box shows the full path while it has the focus, the shortened one otherwise.
    std::unique_ptr<AppCtrlEvents::CAdditionalEvents> nameBoxHook_;
    CDocumentList* documents_ = nullptr;
    int mode_ = 0;
    std::string archivePath_;
    bool writing_ = false;
    std::string btnCreateEmail_;
    std::string msgCreateArchSuccess_;
    std::string msgCreateArchFail_;
    std::string msgNoFiles_;
};

// The dialog while it is shown from the main window; null otherwise.
extern TfrmCreateArchive* frmCreateArchive;
