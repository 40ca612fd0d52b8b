/*
 * Keeps a combo box's items in step with a list of folders and tells a real choice of folder from
 * a request to browse. Each folder item carries a shared tagFolderInfo as item data; the browse
 * item carries none, and so yields an empty path. The combo's signals lead to ComboChange and
 * ComboActivated, while selecting_ silences changes made by the code itself. lastIndex_ remembers
 * the folder to return to when browsing comes to nothing. Attach must come before folders are
 * added or selected.
 */
#include "app/frames/ComboBoxCustom.h"

#include "platform/shell/ShellDrives.h"
#include "platform/shell/ShellFileInfo.h"
#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellKnownFolders.h"
#include "platform/com/BStr.h"
#include "utils/ShellUtils.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStyle>

#include <memory>
#include <utility>

using DestinationPath::tagFolderInfo;

Q_DECLARE_METATYPE(std::shared_ptr<tagFolderInfo>)

namespace {

// Null for no combo, for an index out of range such as the -1 of an empty selection, and for an
// item without folder data.
std::shared_ptr<tagFolderInfo> InfoOf(const QComboBox* combo, int index)
{
    if (!combo || index < 0 || index >= combo->count()) return nullptr;
    return combo->itemData(index).value<std::shared_ptr<tagFolderInfo>>();
}

bool SamePath(const std::string& a, const std::string& b)
{
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

CComboBoxCustom::CComboBoxCustom(TComponent* owner) : TComponent(owner) {}

CComboBoxCustom::~CComboBoxCustom()
{
    // The handlers capture this, so they must be cut off before clear changes the current index
    // and would call them.
    QObject::disconnect(changed_);
    QObject::disconnect(activated_);
    if (combo_) combo_->clear();
    if (desktop_) desktop_->Release();
}

void CComboBoxCustom::Attach(QComboBox* combo, bool withBrowse, const std::string& browseText)
{
    combo_ = combo;
    combo_->clear();
    // Long paths keep their start and their last folder.
    combo_->view()->setTextElideMode(Qt::ElideMiddle);
    hasBrowse_ = withBrowse;
    if (withBrowse) combo_->addItem(QString::fromStdString(browseText));
    // Connected after the browse item is added, because the first item of an empty combo becomes
    // current and would look like a request to browse.
    changed_ = QObject::connect(combo_, &QComboBox::currentIndexChanged, [this](int index) { ComboChange(index); });
    activated_ = QObject::connect(combo_, &QComboBox::activated, [this](int index) { ComboActivated(index); });
}

void CComboBoxCustom::AddSpecialFolders(const int* csidls, int count)
{
    if (!desktop_ && FAILED(SHGetDesktopFolder(&desktop_))) return;
    for (int i = 0; i < count; ++i) {
        LPITEMIDLIST pidl = nullptr;
        if (FAILED(SHGetSpecialFolderLocation(0, csidls[i], &pidl)) || !pidl) continue;
        const int index = AddFolder(pidl, false, false);
        // AddFolder may return an item that was already listed, which is then marked too; its -1
        // finds no info and is passed over.
        if (auto info = InfoOf(combo_, index)) info->special = 1;
        QELUTILS::DisposePIDL(pidl);
    }
}

int CComboBoxCustom::AddFolder(LPCITEMIDLIST pidl, bool insertTop, bool parsingName)
{
    if (!desktop_ && FAILED(SHGetDesktopFolder(&desktop_))) return -1;
    const std::string path = ShellPathFromIDList(pidl);
    if (path.empty()) return -1;
    switch (GetDriveTypeA(path)) {
    case DRIVE_REMOVABLE:
    case DRIVE_FIXED:
    case DRIVE_REMOTE:
    case DRIVE_RAMDISK: break;
    default: return -1;  // optical discs and what does not exist
    }
    for (int i = 0; i < combo_->count(); ++i)
        if (auto info = InfoOf(combo_, i); info && SamePath(info->path, path)) return i;

    auto info = std::make_shared<tagFolderInfo>();
    info->imageIndex = QELUTILS::ImageIndex(pidl, false, false);
    info->path = path;
    info->displayName = QELUTILS::DisplayName(desktop_, pidl, parsingName);
    if (info->displayName.empty()) info->displayName = path;
    // With insertTop a new folder goes below the browse item, at 1, or at 0 without one. A folder
    // found above keeps its place.
    const int index = insertTop ? (hasBrowse_ ? 1 : 0) : combo_->count();
    // Inserting can change the current index, by filling an empty combo or pushing the selected
    // item down; neither is the user's choice.
    selecting_ = true;
    QIcon icon = ShellImageListIcon(info->imageIndex);
    // Desktops without an icon theme give none: the style's own folder picture then.
    if (icon.isNull()) icon = combo_->style()->standardIcon(QStyle::SP_DirIcon);
    combo_->insertItem(index, icon, QString::fromStdString(info->displayName),
                       QVariant::fromValue(info));
    combo_->setItemData(index, QString::fromStdString(path), Qt::ToolTipRole);
    selecting_ = false;
    // An insertion at 1 moves the folder at 1 to 2, so the remembered index follows it.
    if (lastIndex_ >= index) ++lastIndex_;
    return index;
}

int CComboBoxCustom::AddPath(const std::string& path, bool insertTop, bool parsingName)
{
    if (!desktop_ && FAILED(SHGetDesktopFolder(&desktop_))) return -1;
    std::u16string wide = vpcom::Utf8ToUtf16(path);
    LPITEMIDLIST pidl = nullptr;
    if (FAILED(desktop_->ParseDisplayName(0, nullptr, wide.data(), nullptr, &pidl, nullptr)) || !pidl) return -1;
    const int index = AddFolder(pidl, insertTop, parsingName);
    // AddFolder keeps only text and an image index, so the list can be freed here.
    QELUTILS::DisposePIDL(pidl);
    return index;
}

std::string CComboBoxCustom::GetPath(int index) const
{
    if (!combo_) return {};
    if (index == kSelectedItem) index = combo_->currentIndex();
    auto info = InfoOf(combo_, index);
    return info ? info->path : std::string();
}

// The item's data owns the result, so the pointer is good only while the item stays in the combo.
const tagFolderInfo* CComboBoxCustom::FolderInfo(int index) const { return InfoOf(combo_, index).get(); }

void CComboBoxCustom::Select(int index)
{
    selecting_ = true;
    combo_->setCurrentIndex(index);
    selecting_ = false;
    // The browse item is never remembered as the last folder.
    if (index > 0 || !hasBrowse_) lastIndex_ = index;
}

void CComboBoxCustom::RenameBrowseItem(const std::string& text)
{
    if (hasBrowse_ && combo_->count() > 0) combo_->setItemText(0, QString::fromStdString(text));
}

void CComboBoxCustom::ComboChange(int index)
{
    if (selecting_) return;
    if (!hasBrowse_ || index != 0) {
        lastIndex_ = index;
        if (OnChange) OnChange(this);
        return;
    }
    if (!OnBrowse) return;
    browsedOnChange_ = true;
    bool handled = false;
    // With folder 2 selected before, the handler gets 2. If it sets handled, it must have made its
    // own selection; otherwise the index is read afresh below, as an insertion may have shifted
    // it.
    OnBrowse(this, lastIndex_, handled);
    // Back to the folder before; with none, the browse item stays shown.
    if (!handled) Select(lastIndex_ >= 0 ? lastIndex_ : 0);
}

void CComboBoxCustom::ComboActivated(int index)
{
    // Qt sends the index change before the activation. The exchange stands first so that each
    // activation clears the flag, whichever item it names.
    if (std::exchange(browsedOnChange_, false) || !hasBrowse_ || index != 0) return;
    ComboChange(0);
    // ComboChange set the flag again, but this activation is already under way; left set, it would
    // swallow the next one.
    browsedOnChange_ = false;
}
