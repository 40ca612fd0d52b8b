// The main window as the host of the preview frame: it creates the frame, answers what the
// frame asks of it, forwards the preview commands of the actions and tells the frame what
// happens to the documents.
#include "app/MainForm.h"

#include "app/data/AppDataModule.h"
#include "app/frames/FrameFormatSettings.h"
#include "app/frames/FramePreview.h"
#include "app/model/AppMessages.h"
#include "app/ui/AppSettings.h"
#include "app/ui/DialogLook.h"
#include "platform/skin/SkinMenu.h"
#include "platform/vcl/Menus.h"
#include "Externals/Subprojects/YOXComponents/YOXTabControl.h"
#include "platform/vcl/ActionList.h"
#include "platform/win/Messages.h"

#include <QString>

void TfrmMain::CreatePreview()
{
    FramePreview = new TFrameDocumentPreview(this, pnlPreview, this);
    FramePreview->Widget()->setObjectName("FramePreview");
    SetPreviewFrame(FramePreview);
    SkinMenu::ApplySkin(FramePreview->PopupMenuPreview, DialogLook::Skin(), Widget()->font());
    previewMessages_ = std::make_unique<win::MessageTarget>([this](TMessage& message) {
        message.Result = FramePreview && FramePreview->Dispatch(message.Msg, message.WParam, message.LParam) ? 1 : 0;
    });
    FrameAdditional->OnSettingsChanged = [this](TComponent*) { NotifyPreview(WM_DOC_COMMAND, static_cast<WPARAM>(pcSettingsChanged), 0); };
}

void TfrmMain::NotifyPreview(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (FramePreview && !closed_) FramePreview->Dispatch(message, wParam, lParam);
}

void TfrmMain::NotifyDocState(int32_t id, WORD kind, SHORT value)
{
    NotifyPreview(WM_DOC_DOCSTATE, static_cast<WPARAM>(id), MakeDocStateParam(kind, value));
}

void TfrmMain::SyncPreview()
{
    if (!FramePreview || closed_) return;
    TDocumentInfo* current = CurrentDocument();
    TDocumentInfo* shown = FramePreview->GetCurrentDocument();
    if (!current) {
        // The last document may have let go of the preview already (closing it does): the
        // preview still goes back to its empty state.
        FramePreview->CloseDocument();
        FramePreview->ClearPreview();
        return;
    }
    if (current == shown) return;
    FramePreview->CloseDocument();
    FramePreview->SelectDocument(current);
    FramePreview->OpenDocumentInViewers();
}

// --- IAppMainWindow: the preview's commands ------------------------------------------------------

void TfrmMain::NavigatePage(int command)
{
    if (FramePreview) FramePreview->NavigatePage(command);
}

void TfrmMain::Zoom(int command)
{
    if (FramePreview) FramePreview->ZoomCommand(command);
}

void TfrmMain::AutoScroll(int command, bool start)
{
    if (FramePreview) FramePreview->AutoScroll(command, start);
}

int TfrmMain::PreviewCurrentPage() const { return FramePreview ? FramePreview->GetCurrentPage() : -1; }

HWND TfrmMain::PreviewHandle() const { return previewMessages_ ? previewMessages_->Handle() : 0; }

// --- IPreviewOwner ------------------------------------------------------------------------------

void TfrmMain::AddFiles()
{
    TAction* a = AppDataModule ? AppDataModule->Action("actAddFiles") : nullptr;
    if (!a || !a->Execute()) OpenFilesDialog();
}

void TfrmMain::OpenUrl(const std::string& settingName)
{
    if (!AppDataModule) return;
    const char* url = settingName == "UserGuidesUrl"       ? AppSettings::UserGuidesUrl
                      : settingName == "OnlineHelpPageUrl" ? AppSettings::OnlineHelpPageUrl
                                                           : nullptr;
    if (url) AppDataModule->OpenWebPage(AppDataModule->LocalizeUrl(url));
}

std::string TfrmMain::BuildUserWatermarkXml()
{
    return FrameAdditional ? QString::fromStdU16String(FrameAdditional->BuildUserWatermarkXml()).toStdString()
                           : std::string();
}

int32_t TfrmMain::LastProgress() const { return AppDataModule ? AppDataModule->LastProgress() : 0; }

void TfrmMain::WriteShowWelcomePage(bool show)
{
    if (AppDataModule) AppDataModule->WriteShowWelcomePage(show);
}

TAction* TfrmMain::FindAction(const std::string& name) const
{
    return AppDataModule ? AppDataModule->Action(name) : nullptr;
}

void TfrmMain::UpdateActions(const TPreviewActionStates& states)
{
    if (!AppDataModule) return;
    const std::pair<const char*, bool> enabled[] = {
        {"actPrevPage", states.prevPage},         {"actNextPage", states.nextPage},
        {"actZoomIn", states.zoom},               {"actZoomOut", states.zoom},
        {"actZoomToPage", states.zoom},           {"actZoomToWidth", states.zoom},
        {"actAutoScroll", states.autoScroll},     {"actAutoScrollSwitch", states.autoScroll},
        {"actAutoScrollUp", states.autoScroll},   {"actAutoScrollDown", states.autoScroll},
    };
    for (const auto& [name, on] : enabled)
        if (TAction* a = AppDataModule->Action(name)) a->Enabled = on;
    if (TAction* a = AppDataModule->Action("actAutoScrollSwitch"); a && !states.autoScrollCaption.empty())
        a->Caption = states.autoScrollCaption;
}
