/*
 * Keeps entries_ and the combo box's items in step, position by position, and turns a chosen
 * position into a directory name. Rebuild replaces the entries of the requested kinds, and the
 * settings objects trigger it through OnChange. Choices made by code go through SetItemIndex,
 * which corrects the index and passes it to ItemClick; user picks reach ItemClick directly.
 * CreateWnd fills the list before it restores the last choice, and the destructor writes the
 * choice and the remembered folders back to the registry.
 */
#include "Externals/Subprojects/YOXComponents/controls/YOXDirectoryComboBox.h"

#include "platform/registry/Registry.h"
#include "platform/shell/ShellKnownFolders.h"
#include "platform/vcl/StringList.h"
#include "utils/QELRegistry.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

// --- Settings objects ----------------------------------------------------------------------

namespace {
// Stores a changed value and tells which kind of entry it concerns.
template <class T>
void Change(T& field, const T& value, const TElementTypesEvent& onChange, TElementType kind)
{
    if (field == value) return;
    // The field is stored before the event because the handler rebuilds the entries from the new
    // value.
    field = value;
    if (onChange) onChange(TElementTypes{kind});
}
}  // namespace

void TSpecialFolders::Set(bool& field, bool value) { Change(field, value, OnChange, etSpecialFolder); }

// Copies the flags without calling OnChange, and the target keeps its own handler. A caller that
// wants the list to follow must rebuild it.
void TSpecialFolders::Assign(const TSpecialFolders& source)
{
    documents_ = source.documents_;
    video_ = source.video_;
    music_ = source.music_;
    pictures_ = source.pictures_;
}

void TBrowseDialog::SetEnabled(bool value) { Change(enabled_, value, OnChange, etBrowseItem); }
void TBrowseDialog::SetBrowseItem(const std::string& value) { Change(browseItem_, value, OnChange, etBrowseItem); }

void TBrowseDialog::Assign(const TBrowseDialog& source)
{
    enabled_ = source.enabled_;
    Title = source.Title;
    Options = source.Options;
}

// --- The control ---------------------------------------------------------------------------

namespace {
const TElementTypes AllKinds{etUserFolder, etSpecialFolder, etBrowseItem};

std::string StandardPath(TSpecialFolder folder)
{
    int csidl = CSIDL_PERSONAL;
    switch (folder) {
    case TSpecialFolder::Pictures: csidl = CSIDL_MYPICTURES; break;
    case TSpecialFolder::Music: csidl = CSIDL_MYMUSIC; break;
    case TSpecialFolder::Video: csidl = CSIDL_MYVIDEO; break;
    case TSpecialFolder::Documents: csidl = CSIDL_PERSONAL; break;
    }
    return ShellSpecialFolderPath(csidl);
}

bool FolderExists(const std::string& path)
{
    const QFileInfo info(QString::fromStdString(path));
    // A relative path is refused, since its meaning would change with the current directory.
    return !path.empty() && info.isAbsolute() && info.isDir();
}
}  // namespace

TYOXDirectoryComboBox::TYOXDirectoryComboBox(TComponent* owner, QWidget* parent)
    : TWinControl(owner, parent), combo_(new QComboBox(Widget()))
{
    auto* layout = new QVBoxLayout(Widget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(combo_);
    combo_->setIconSize(QSize(16, 16));
    SelectDirectory = [](const std::string& title, std::string& folder, QELSelDirParams options) {
        return QELUTILS::SelectDirectory(title, folder, options, 0);
    };
    SpecialFolderPath = StandardPath;
    specialFolders_.OnChange = [this](TElementTypes types) { Rebuild(types); };
    browseDialog_.OnChange = [this](TElementTypes types) { Rebuild(types); };
    // Qt emits activated for user picks but not for setCurrentIndex, so choices made by code have
    // to call ItemClick themselves.
    QObject::connect(combo_, &QComboBox::activated, Widget(), [this](int index) { ItemClick(index); });
}

TYOXDirectoryComboBox::~TYOXDirectoryComboBox()
{
    // In a destructor the virtual call reaches this class's DoSave, not an override. It must run
    // while entries_ still holds the folders to be written.
    DoSave();
    entries_.clear();
}

void TYOXDirectoryComboBox::CreateWnd()
{
    TWinControl::CreateWnd();
    // The stored choice is a position, so the list has to be complete before it is applied.
    Rebuild(AllKinds);
    LoadLastChoice();
}

const DIRINFO* TYOXDirectoryComboBox::Entry(int index) const
{
    return index >= 0 && index < Count() ? entries_[index].get() : nullptr;
}

std::string TYOXDirectoryComboBox::ItemText(int index) const { return combo_->itemText(index).toStdString(); }
int TYOXDirectoryComboBox::ItemIndex() const { return combo_->currentIndex(); }

int TYOXDirectoryComboBox::IconIndex(const std::string& path)
{
    // Icons are appended and not removed with their entries, so an ImageIndex handed out earlier
    // stays valid.
    icons_.push_back(QFileIconProvider().icon(QFileInfo(QString::fromStdString(path))));
    return static_cast<int>(icons_.size()) - 1;
}

void TYOXDirectoryComboBox::AddItem(int index, const std::string& text, std::unique_ptr<DIRINFO> info)
{
    // The first item inserted into an empty combo box becomes current; blocking the signals keeps
    // such side effects from reaching listeners.
    const QSignalBlocker block(combo_);
    const int at = std::clamp(index, 0, Count());
    const QIcon icon = info->ImageIndex >= 0 ? icons_[info->ImageIndex] : QIcon();
    combo_->insertItem(at, icon, QString::fromStdString(text));
    entries_.insert(entries_.begin() + at, std::move(info));
}

// The index must be valid. Without alsoItem the combo box keeps its item, and the positions no
// longer match entries_.
void TYOXDirectoryComboBox::RemoveEntry(int index, bool alsoItem)
{
    entries_.erase(entries_.begin() + index);
    if (alsoItem) {
        const QSignalBlocker block(combo_);
        combo_->removeItem(index);
    }
}

int TYOXDirectoryComboBox::FirstOf(TElementType kind) const
{
    for (int i = 0; i < Count(); ++i)
        if (entries_[i]->ElementType == kind) return i;
    return -1;
}

int TYOXDirectoryComboBox::LastOf(TElementType kind) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (entries_[i]->ElementType == kind) return i;
    return -1;
}

void TYOXDirectoryComboBox::ClearObjects(TElementTypes types, bool alsoItems)
{
    // Going backwards keeps the positions still to be visited unaffected by a removal.
    for (int i = Count() - 1; i >= 0; --i)
        if (types.Contains(entries_[i]->ElementType)) RemoveEntry(i, alsoItems);
}

void TYOXDirectoryComboBox::Clear() { ClearObjects(AllKinds, true); }

void TYOXDirectoryComboBox::AddUserFolder(const std::string& path, const std::string& displayName)
{
    if (!FolderExists(path)) return;  // a folder that is gone is dropped without a word
    auto info = std::make_unique<DIRINFO>();
    info->Path = path;
    info->DisplayName = displayName;
    info->ElementType = etUserFolder;
    info->ImageIndex = IconIndex(path);
    // New folders go to the top, so the remembered folders stand newest first.
    AddItem(0, displayName, std::move(info));
}

void TYOXDirectoryComboBox::AddSpecialFolder(TSpecialFolder folder)
{
    const std::string path = SpecialFolderPath ? SpecialFolderPath(folder) : std::string();
    if (!FolderExists(path)) return;
    auto info = std::make_unique<DIRINFO>();
    info->Path = path;
    info->DisplayName = QDir(QString::fromStdString(path)).dirName().toStdString();
    info->ElementType = etSpecialFolder;
    info->ImageIndex = IconIndex(path);
    // With three user folders at 0 to 2 the position is 3. LastOf returns -1 when there are none,
    // which gives 0 here; the folder then goes before the browse entry, or to the end if there is
    // none.
    int at = LastOf(etUserFolder) + 1;
    if (at == 0) at = FirstOf(etBrowseItem) >= 0 ? FirstOf(etBrowseItem) : Count();
    // Copied first because argument order is unspecified: info could already be moved from when
    // its DisplayName is read.
    const std::string text = info->DisplayName;
    AddItem(at, text, std::move(info));
}

void TYOXDirectoryComboBox::AddBrowseItem()
{
    if (!browseDialog_.Enabled()) return;
    auto info = std::make_unique<DIRINFO>();
    info->ElementType = etBrowseItem;
    info->DisplayName = browseDialog_.BrowseItem();
    // Path stays empty and ImageIndex -1, so the entry has no icon and works through OnClick
    // alone.
    info->OnClick = [this] { BrowseItemClick(); };
    const int last = LastOf(etSpecialFolder);
    AddItem(last >= 0 ? last + 1 : Count(), browseDialog_.BrowseItem(), std::move(info));
}

void TYOXDirectoryComboBox::Rebuild(TElementTypes types)
{
    // The selection is restored by position, not by folder, so another folder may be selected
    // afterwards.
    const int position = ItemIndex();
    rebuilding_ = true;
    ClearObjects(types, true);
    // User folders come first, then special ones, then the browse entry, because the later steps
    // place their entries relative to those already there. Remembered folders are read from the
    // registry, not carried over from the old list.
    if (types.Contains(etUserFolder) && autoSave_) LoadUserFolders();
    if (types.Contains(etSpecialFolder)) {
        if (specialFolders_.MyPictures()) AddSpecialFolder(TSpecialFolder::Pictures);
        if (specialFolders_.MyMusic()) AddSpecialFolder(TSpecialFolder::Music);
        if (specialFolders_.MyVideo()) AddSpecialFolder(TSpecialFolder::Video);
        if (specialFolders_.MyDocuments()) AddSpecialFolder(TSpecialFolder::Documents);
    }
    if (types.Contains(etBrowseItem)) AddBrowseItem();
    // SetItemIndex returns at once while this flag is set, so it must be cleared before the
    // selection is restored. That call also updates the directory name and may fire OnItemClick.
    rebuilding_ = false;
    SetItemIndex(position);
}

void TYOXDirectoryComboBox::DeleteUnnecessaryFolders()
{
    // Every remembered folder past the limit goes, however far the limit was lowered.
    int seen = 0;
    // After a removal the next entry has moved to position i, so i is not advanced. As new folders
    // are added at the top, the ones lowest in the list go first.
    for (int i = 0; i < Count();) {
        if (entries_[i]->ElementType == etUserFolder && ++seen > maxFoldersCount_) {
            RemoveEntry(i, true);
            continue;
        }
        ++i;
    }
}

void TYOXDirectoryComboBox::LoadUserFolders()
{
    if (registryKey_.empty()) return;
    QELRegistry registry(HKEY_CURRENT_USER, registryKey_);
    TStringList names;
    registry.ReadNames(&names);
    // The key holds two values per folder plus LastIndex: 7 names mean (7 - 1) / 2 = 3 folders. An
    // empty key gives -1 / 2, which truncates to 0. Other values under the key would upset this
    // count.
    const int k = std::min(maxFoldersCount_, (names.Count() - 1) / 2);
    // Read from the highest number down, because AddUserFolder inserts at the top; ItemPath0 is
    // added last and ends up first.
    for (int i = k - 1; i >= 0; --i) {
        const std::string n = std::to_string(i);
        AddUserFolder(registry.ReadString("ItemPath" + n, ""), registry.ReadString("ItemDisplayName" + n, ""));
    }
    DeleteUnnecessaryFolders();
}

void TYOXDirectoryComboBox::SaveUserFolders()
{
    if (registryKey_.empty() || !autoSave_) return;
    QELRegistry registry(HKEY_CURRENT_USER, registryKey_);
    TStringList names;
    registry.ReadNames(&names);
    // The old pairs are deleted before writing, so going from five folders to three leaves no
    // ItemPath3 or ItemPath4 behind. The count comes from the names read before the first
    // deletion.
    for (int i = 0; i < (names.Count() - 1) / 2; ++i) {
        registry.DeleteValue("ItemPath" + std::to_string(i));
        registry.DeleteValue("ItemDisplayName" + std::to_string(i));
    }
    int j = 0;
    for (const auto& e : entries_) {
        if (e->ElementType != etUserFolder) continue;
        registry.WriteString("ItemPath" + std::to_string(j), e->Path);
        registry.WriteString("ItemDisplayName" + std::to_string(j), e->DisplayName);
        ++j;
    }
}

void TYOXDirectoryComboBox::DoSave()
{
    // LastIndex is written even when autoSave_ is off. It comes before the folders because their
    // count from the value names assumes that it exists.
    if (!registryKey_.empty()) QELRegistry(HKEY_CURRENT_USER, registryKey_).WriteInteger("LastIndex", lastSelected_);
    SaveUserFolders();
}

void TYOXDirectoryComboBox::LoadLastChoice()
{
    if (registryKey_.empty()) return;
    // The current position is the fallback when no value is stored, and SetItemIndex corrects a
    // stored index that no longer fits the list.
    SetItemIndex(QELRegistry(HKEY_CURRENT_USER, registryKey_).ReadInteger("LastIndex", ItemIndex()));
}

void TYOXDirectoryComboBox::SetDefaultItemIndex()
{
    const QSignalBlocker block(combo_);
    // Selects nothing when the list is empty or starts with the browse entry, so a default choice
    // cannot open the dialog.
    combo_->setCurrentIndex(Count() > 0 && entries_[0]->ElementType != etBrowseItem ? 0 : -1);
}

void TYOXDirectoryComboBox::SetItemIndex(int index)
{
    if (rebuilding_) return;
    if (index < 0 || index >= Count()) index = 0;
    // Code never opens the folder dialog: a position on the browse entry counts as 0.
    if (const DIRINFO* e = Entry(index); e && e->ElementType == etBrowseItem) index = 0;
    // With five entries an index of 9 has become 0 by now. Position 0 takes the default path,
    // which may end at -1; ItemClick then clears the directory name.
    if (index != 0) {
        const QSignalBlocker block(combo_);
        combo_->setCurrentIndex(index);
    } else {
        SetDefaultItemIndex();
    }
    lastSelected_ = ItemIndex();
    ItemClick(ItemIndex());
}

void TYOXDirectoryComboBox::ItemClick(int index)
{
    if (ItemIndex() != index) {
        const QSignalBlocker block(combo_);
        combo_->setCurrentIndex(index);
    }
    const DIRINFO* e = Entry(index);
    if (!e) {
        directoryName_.clear();
        return;
    }
    // Returns before lastSelected_ and directoryName_ change, so the browse position is not
    // remembered as a choice. The handler picks the final entry itself through SetItemIndex.
    if (e->ElementType == etBrowseItem && e->OnClick) {
        e->OnClick();
        return;
    }
    directoryName_ = e->Path;
    // The hint and tooltip stay as they are while the drop-down list is open.
    if (!combo_->view()->isVisible()) {
        hint_ = e->Path;
        Widget()->setToolTip(QString::fromStdString(hint_));
    }
    lastSelected_ = index;
    if (OnItemClick) OnItemClick(this);
}

void TYOXDirectoryComboBox::BrowseItemClick()
{
    if (!browseDialog_.Enabled()) return;
    std::string folder;
    // Two entries mean that there is a folder besides the browse entry. The dialog then starts in
    // InitDirectory if that exists, otherwise in the first entry's folder.
    if (Count() >= 2) {
        folder = !browseDialog_.InitDirectory.empty() && FolderExists(browseDialog_.InitDirectory)
                     ? browseDialog_.InitDirectory
                     : entries_[0]->Path;
    }
    if (!SelectDirectory || !SelectDirectory(browseDialog_.Title, folder, browseDialog_.Options)) {
        // Cancelling moves the selection to the default entry rather than back to the previous
        // one.
        SetItemIndex(0);
        return;
    }
    // A folder already listed, special ones included, is selected instead of being added twice.
    // The comparison is exact, so a different spelling of the same path counts as new.
    for (int i = 0; i < Count(); ++i) {
        if (entries_[i]->ElementType != etBrowseItem && (entries_[i]->Path == folder || entries_[i]->DisplayName == folder)) {
            SetItemIndex(i);
            return;
        }
    }
    AddUserFolder(folder, folder);
    // The new folder stands at 0, so selecting it before the trimming is enough: removals further
    // down do not shift it.
    SetItemIndex(0);
    DeleteUnnecessaryFolders();
}

void TYOXDirectoryComboBox::Add(const std::string& displayName, const std::string& path)
{
    AddUserFolder(path, displayName);
    DeleteUnnecessaryFolders();
}

void TYOXDirectoryComboBox::SetMaxFoldersCount(int value)
{
    if (value < 0) return;
    maxFoldersCount_ = value;
    DeleteUnnecessaryFolders();
}

void TYOXDirectoryComboBox::SetRegistryKey(const std::string& key)
{
    if (registryKey_ == key) return;
    registryKey_ = key;
    // The folders of the old key leave the list without being saved; call DoSave first if they are
    // to be kept. The last choice is read afterwards because it refers to the new list.
    Rebuild(TElementTypes{etUserFolder});
    LoadLastChoice();
}

void TYOXDirectoryComboBox::SetBrowseDialog(const TBrowseDialog& value)
{
    if (&value == &browseDialog_) return;
    browseDialog_.Assign(value);
    // Assign is silent, so the browse entry has to be rebuilt here.
    Rebuild(TElementTypes{etBrowseItem});
}
