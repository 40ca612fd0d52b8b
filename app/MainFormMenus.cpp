// The main window's menus: the main menu, the document menu behind the tab strip's menu button
// (one item per document, in tab order, the current one drawn bold), the tab strip's context
// menu, and the toolbar's archive and e-mail commands.
#include "app/MainForm.h"

#include "app/data/AppDataModule.h"
#include "app/dialogs/ArchiveCreateForm.h"
#include "app/frames/FramePreview.h"
#include "app/ui/DialogLook.h"
#include "app/ui/MessageDlg.h"
#include "app/window/MenuImages.h"
#include "Externals/Subprojects/YOXComponents/YOXTabControl.h"
#include "platform/skin/SkinDataControls.h"
#include "platform/skin/SkinHint.h"
#include "platform/skin/SkinMenu.h"
#include "platform/vcl/ActionList.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImageList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SysUtils.h"

#include <QCursor>
#include <QDateTime>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace {
// Archive dialog modes.
constexpr int kModeArchive = -209;
constexpr int kModeEmail = -210;
}  // namespace

TMenuItem* TfrmMain::ActionItem(TMenuItem* parent, const std::string& name, const std::string& action, int image)
{
    auto* item = new TMenuItem(this);
    item->SetName(name);
    if (TAction* a = AppDataModule ? AppDataModule->Action(action) : nullptr) item->SetAction(a);
    else item->SetCaption(action);
    item->SetImageIndex(image);
    parent->Add(item);
    return item;
}

TMenuItem* TfrmMain::MenuLine(TMenuItem* parent)
{
    auto* item = new TMenuItem(this);
    item->SetCaption("-");
    parent->Add(item);
    return item;
}

void TfrmMain::BuildMenus()
{
    MainMenu = new TMainMenu(this, Widget());
    MainMenu->SetName("MainMenu");
    MainMenu->SetImages(ilControls16);
    auto topLevel = [this](const std::string& name, const std::string& english) {
        auto* item = new TMenuItem(this);
        item->SetName(name);
        item->SetCaption(Tx(name + ".Caption", english));
        MainMenu->Items()->Add(item);
        menuCaptions_.push_back({item, english});
        return item;
    };

    TMenuItem* file = topLevel("mmiFile", "File");
    ActionItem(file, "ppiAddFiles", "actAddFiles", 0);
    ActionItem(file, "mmiAddFolder", "actAddFolder");
    ActionItem(file, "mmiClose", "actDeleteFiles");
    ActionItem(file, "mmiCloseAll", "actDeleteAll");
    MenuLine(file);
    ActionItem(file, "ppiPrint", "actPrint", 9);
    auto* convertTo = new TMenuItem(this);
    convertTo->SetName("mmiConvertTo");
    convertTo->SetCaption(Tx("mmiConvertTo.Caption", "Convert To"));
    convertTo->SetVisible(false);
    file->Add(convertTo);
    ActionItem(convertTo, "mmiToPDF", "actToPDF")->SetRadioItem(true);
    ActionItem(convertTo, "mmiToDOC", "actToDOC")->SetRadioItem(true);
    ActionItem(convertTo, "mmiToJPEG", "actToJPEG");
    MenuLine(file);
    ActionItem(file, "mmiExit", "actAppClose");

    TMenuItem* view = topLevel("mmiView", "View");
    ActionItem(view, "ppiNextPage", "actNextPage", 2);
    ActionItem(view, "ppiPrevPage", "actPrevPage", 1);
    MenuLine(view);
    ActionItem(view, "ppiZoomIn", "actZoomIn", 4);
    ActionItem(view, "ppiZoomOut", "actZoomOut", 5);
    MenuLine(view);
    TMenuItem* autoScroll = ActionItem(view, "mmiAutoScroll", "actAutoScroll");
    ActionItem(autoScroll, "mmiAScrollOn", "actAutoScrollSwitch");
    MenuLine(autoScroll);
    ActionItem(autoScroll, "mmiAScrollSpeedUp", "actAutoScrollUp");
    ActionItem(autoScroll, "mmiAScrollSpeedDown", "actAutoScrollDown");

    TMenuItem* help = topLevel("mmiHelpMenu", "Help");
    ActionItem(help, "mmiHelp", "actHelp", 7);
    ppiWelcomePage = new TMenuItem(this);
    ppiWelcomePage->SetName("ppiWelcomePage");
    ppiWelcomePage->SetCaption(Tx("ppiWelcomePage.Caption", "Welcome Page"));
    ppiWelcomePage->OnClick = [this](TComponent*) { ppiWelcomePage_Click(); };
    help->Add(ppiWelcomePage);
    MenuLine(help);
    ActionItem(help, "mmiHomePage", "actHomePage");
    ActionItem(help, "mmiSupport", "actSupport");
    ActionItem(help, "mmiEmail", "actEmail");
    MenuLine(help);
    ActionItem(help, "mmiAbout", "actAbout", 6);

    // The document menu: filled as documents open, right-aligned under its button.
    PopupMenuFiles = new TPopupMenu(this);
    PopupMenuFiles->SetName("PopupMenuFiles");
    PopupMenuFiles->Alignment = paRight;
    PopupMenuFiles->SetImages(TabImages);
    PopupMenuFiles->OnPopup = [this](TComponent*) { PopupMenuFiles_OnPopup(); };
    PopupMenuFiles->OnClose = [this](TComponent*) { PopupMenuFiles_OnMenuClose(); };
    PopupMenuFiles->Items()->Clear();

    PopupMenuTabs = new TPopupMenu(this);
    PopupMenuTabs->SetName("PopupMenuTabs");
    PopupMenuTabs->SetImages(ilControls16);
    ActionItem(PopupMenuTabs->Items(), "ppiTabAddFiles", "actAddFiles", 0);
    ActionItem(PopupMenuTabs->Items(), "ppiTabPrint", "actPrint", 9);
    ActionItem(PopupMenuTabs->Items(), "ppiTabClose", "actDeleteFiles");
    ActionItem(PopupMenuTabs->Items(), "ppiTabCloseAll", "actDeleteAll");
    QWidget* strip = tabDocuments->Widget();
    strip->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(strip, &QWidget::customContextMenuRequested, [this, strip](const QPoint& at) {
        const QPoint global = strip->mapToGlobal(at);
        PopupMenuTabs->Popup(global.x(), global.y());
    });

    SkinHint = new TspSkinHint(this);
    SkinHint->SetSkinData(DialogLook::Skin());
    tabDocuments->OnMouseMove = [this](TControl*, TShiftState, int x, int y) { tabDocuments_OnMouseMove(x, y); };
    tabDocuments->OnMouseLeave = [this](TComponent*) {
        hoveredTab_ = -1;
        SkinHint->HideHint();
    };

    for (TMenu* menu : std::initializer_list<TMenu*>{MainMenu, PopupMenuFiles, PopupMenuTabs})
        SkinMenu::ApplySkin(menu, DialogLook::Skin(), Widget()->font());
}

void TfrmMain::AddTabButtons()
{
    // Two buttons of a tab's height beside the tabs: the document menu and "add files".
    TTabControlButtons* buttons = tabDocuments->TabButtons();
    buttons->SetImages(ilTabControls);
    if (buttons->GetCount() > 0) return;
    const int size = tabDocuments->TabHeight();
    TTabControlButton* menu = buttons->Add();
    menu->SetWidth(size);
    menu->SetHeight(size);
    menu->SetImageIndex(3);
    menu->SetAnchorPosition(apkRear);
    menu->OnClick = [this](TComponent*) { btnMenuFiles_Click(); };
    TTabControlButton* add = buttons->Add();
    add->SetWidth(size);
    add->SetHeight(size);
    add->SetImageIndex(2);
    add->SetAnchorPosition(apkAfterTabs);
    add->OnClick = [this](TComponent*) { btnAddTab_OnClick(); };
    UpdateTabsLayout();
}

void TfrmMain::UpdateTabsLayout()
{
    if (!tabDocuments) return;
    const bool any = tabDocuments->Tabs()->Count() > 0;
    tabDocuments->SetTabsRearOffset(0);
    tabDocuments->SetTabsFrontOffset(any ? 10 : 0);
    tabDocuments->TabButtons()->SetButtonsSpacing(any ? 2 : 0);
    tabDocuments->Invalidate();
}

// --- Tab hints ----------------------------------------------------------------------------------

std::string TfrmMain::TabHint(const TDocumentInfo& document) const
{
    // Date values count days from 30 December 1899, in local time.
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    const QDateTime modified = epoch.addMSecs(static_cast<qint64>(document.LastWriteTime * 86400000.0));
    std::string folder = ExtractFilePath(document.FileName);
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::string hint = Tx("cDocument", "Document") + ": " + ExtractFileName(document.FileName) + "\n" +
                       Tx("cType", "Type") + ": " + document.TypeName + "\n" + Tx("cDateModified", "Date Modified") +
                       ": " + QLocale::system().toString(modified, QLocale::ShortFormat).toStdString() + "\n" +
                       Tx("cPath", "Path") + ": " + folder;
    if (document.HasState(dsPrepareError))
        hint += "\n" + WhyLeftOut(document);
    else if (target_ != 0 && !IsConvertible(document))
        hint += "\n" + Tx("hintDocNotAvailable", "The document cannot be converted to the chosen format.");
    return hint;
}

void TfrmMain::tabDocuments_OnMouseMove(int x, int y)
{
    const QPoint cursor = QCursor::pos();
    const TPoint at{cursor.x() + 12, cursor.y() + 20};
    int index = -1;
    const TTabsElementKind kind = tabDocuments->GetTabsElementAt(x, y, index);
    if (kind != tekTab) {
        if (kind == tekTabButton && index == 1) {
            TAction* add = AppDataModule ? AppDataModule->Action("actAddFiles") : nullptr;
            if (add) SkinHint->ActivateHint(at, add->Caption);
        } else if (kind == tekTabButton && index == 0) {
            SkinHint->ActivateHint(at, Tx("btnMenuFiles", "Opened documents"));
        } else {
            SkinHint->HideHint();
        }
        return;
    }
    if (index == hoveredTab_) return;
    SkinHint->HideHint();
    hoveredTab_ = index;
    if (const TDocumentInfo* document = documents_.Get(index)) SkinHint->ActivateHint(at, TabHint(*document));
}

// --- The document menu ---------------------------------------------------------------------------

void TfrmMain::AddFileMenuItem(const std::string& caption, int format)
{
    using namespace MainWindowRules;
    auto* item = new TMenuItem(this);
    item->SetCaption(caption);
    item->SetImageIndex(TabImageIndex(format));
    item->SetRadioItem(true);
    item->OnClick = [this](TComponent* sender) { MenuFilesItemClick(static_cast<TMenuItem*>(sender)); };
    PopupMenuFiles->Items()->Add(item);
}

void TfrmMain::btnMenuFiles_Click()
{
    if (PopupMenuFiles->Items()->Count() > 0) {
        const TRect button = tabDocuments->GetTabsButtonRect(0);
        const QPoint corner = tabDocuments->Widget()->mapToGlobal(QPoint(button.Right, button.Bottom + 1));
        PopupMenuFiles->Popup(corner.x(), corner.y());
    }
    tabDocuments->Widget()->setFocus();
}

void TfrmMain::MenuFilesItemClick(TMenuItem* item)
{
    if (!item) return;
    item->SetChecked(true);
    SelectDocument(item->MenuIndex());
}

void TfrmMain::CheckCurrentMenuItem()
{
    TMenuItem* items = PopupMenuFiles ? PopupMenuFiles->Items() : nullptr;
    if (!items) return;
    const int current = tabDocuments->TabIndex();
    if (current < 0 || current >= items->Count()) {
        currentMenuItem_ = -1;
        return;
    }
    // Only the current item draws itself; the others are Qt's plain items.
    for (int i = 0; i < items->Count(); ++i)
        if (i != current) items->Items(i)->OnDrawItem = nullptr;
    TMenuItem* item = items->Items(current);
    item->SetChecked(true);
    item->OnDrawItem = [this](TMenuItem* sender, TCanvas* canvas, const TRect& rect, bool) {
        DrawCurrentMenuItem(canvas, rect, sender);
    };
    currentMenuItem_ = current;
}

void TfrmMain::DrawCurrentMenuItem(TCanvas* canvas, const TRect& rect, TMenuItem* item)
{
    TFontStyles style = canvas->Font()->Style();
    if (item->Checked()) style.Include(fsBold);
    canvas->Font()->SetStyle(style);
    // The caption is centred in the text part of the item: right of the image column and
    // clear of the submenu arrow's place.
    const int column = SkinMenu::ImageColumnWidth(DialogLook::Skin());
    TRect text(rect.Left + column, rect.Top, rect.Right - 16, rect.Bottom);
    const int height = canvas->TextHeight(item->Caption());
    text.Top = rect.Top + (rect.Height() - height) / 2 + 2;
    text.Bottom = text.Top + height;
    std::string caption = item->Caption();
    canvas->DrawText(caption, text, DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    if (TabImages && item->ImageIndex() >= 0) {
        const int x = rect.Left + (column - TabImages->Width()) / 2;
        const int y = rect.Top + (rect.Height() - TabImages->Height()) / 2;
        TabImages->Draw(canvas, x, y, item->ImageIndex(), item->Enabled());
    }
}

void TfrmMain::PopupMenuFiles_OnPopup()
{
    // While the document menu is open its items reserve a wider image column.
    TspDataSkinCustomControl* data = SkinMenu::FindMenuItemData(DialogLook::Skin());
    if (!data || savedMenuItemSkin_.held) return;
    savedMenuItemSkin_ = {true,
                          {data->ClientRect.Left, data->ClientRect.Top, data->ClientRect.Right, data->ClientRect.Bottom},
                          data->StretchEffect};
    data->ClientRect.Left = 31;
    data->StretchEffect = true;
}

void TfrmMain::PopupMenuFiles_OnMenuClose()
{
    TspDataSkinCustomControl* data = SkinMenu::FindMenuItemData(DialogLook::Skin());
    if (!savedMenuItemSkin_.held) return;
    savedMenuItemSkin_.held = false;
    if (!data) return;
    const int* r = savedMenuItemSkin_.rect;
    data->ClientRect = TRect(r[0], r[1], r[2], r[3]);
    data->StretchEffect = savedMenuItemSkin_.flag;
}

void TfrmMain::btnAddTab_OnClick()
{
    TAction* a = AppDataModule ? AppDataModule->Action("actAddFiles") : nullptr;
    if (a && a->Enabled) a->Execute();
}

// --- Toolbar and Help menu -----------------------------------------------------------------------

void TfrmMain::OpenArchiveDialog(int mode)
{
    if (documents_.Count() == 0) {
        const std::string text =
            mode == kModeArchive
                ? Tx("warnCreateArch", "No documents opened. Need open document for create of archive")
                : Tx("warnCreateEmail", "No documents opened. Need open document for create of email");
        ShowMessageDlg(text, mtInformation, mbOK);
        if (AppDataModule) AppDataModule->StartJob(jobAddFiles);
        return;
    }
    TfrmCreateArchive dialog(this);
    frmCreateArchive = &dialog;
    dialog.Setup(mode, &documents_, OutputFolder());
    dialog.ShowModal();
    frmCreateArchive = nullptr;
}

void TfrmMain::btnCreateArchive_OnClick() { OpenArchiveDialog(kModeArchive); }

void TfrmMain::btnSendEmail_OnClick() { OpenArchiveDialog(kModeEmail); }

void TfrmMain::ppiWelcomePage_Click()
{
    if (FramePreview && !FramePreview->StartPageShown()) FramePreview->ShowStartPage();
}
