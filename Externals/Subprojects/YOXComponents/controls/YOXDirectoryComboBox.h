// TYOXDirectoryComboBox: a drop-down list for choosing a folder. It lists, in this order, the
// folders the user chose recently (remembered in the registry), the user's special folders
// (pictures, music, videos, documents) and a browse entry that opens the folder dialog. Every
// entry shows the folder's icon; the chosen folder's path is DirectoryName.
#pragma once

#include "platform/vcl/ControlTypes.h"
#include "platform/vcl/WinControl.h"
#include "utils/ShellUtils.h"

#include <QIcon>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QComboBox;

enum TElementType : uint8_t { etUserFolder = 0, etSpecialFolder = 1, etBrowseItem = 2 };
using TElementTypes = TSmallSet<TElementType>;
using TElementTypesEvent = std::function<void(TElementTypes value)>;

// One entry of the list.
struct DIRINFO {
    int ImageIndex = -1;
    std::string Path;
    std::string DisplayName;
    TElementType ElementType = etUserFolder;
    std::function<void()> OnClick;
};

// Which special folders are listed.
class TSpecialFolders {
public:
    bool MyDocuments() const { return documents_; }
    void SetMyDocuments(bool value) { Set(documents_, value); }
    bool MyVideo() const { return video_; }
    void SetMyVideo(bool value) { Set(video_, value); }
    bool MyMusic() const { return music_; }
    void SetMyMusic(bool value) { Set(music_, value); }
    bool MyPictures() const { return pictures_; }
    void SetMyPictures(bool value) { Set(pictures_, value); }
    void Assign(const TSpecialFolders& source);

    TElementTypesEvent OnChange;

private:
    void Set(bool& field, bool value);
    bool documents_ = true, video_ = true, music_ = true, pictures_ = true;
};

// The browse entry and the folder dialog's settings.
class TBrowseDialog {
public:
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    const std::string& BrowseItem() const { return browseItem_; }
    void SetBrowseItem(const std::string& value);
    // Copies Enabled, Title and Options.
    void Assign(const TBrowseDialog& source);

    std::string Title = "Select Directory";
    QELSelDirParams Options;
    std::string InitDirectory;
    TElementTypesEvent OnChange;

private:
    bool enabled_ = true;
    std::string browseItem_ = "<Browse...>";
};

// The special folders, in the order they are added.
enum class TSpecialFolder { Pictures, Music, Video, Documents };

class TYOXDirectoryComboBox : public TWinControl {
public:
    explicit TYOXDirectoryComboBox(TComponent* owner, QWidget* parent = nullptr);
    ~TYOXDirectoryComboBox() override;

    TSpecialFolders& SpecialFolders() { return specialFolders_; }
    TBrowseDialog& BrowseDialog() { return browseDialog_; }
    // Copies the settings; the caller keeps its object.
    void SetBrowseDialog(const TBrowseDialog& value);
    const std::string& DirectoryName() const { return directoryName_; }
    const std::string& RegistryKey() const { return registryKey_; }
    void SetRegistryKey(const std::string& key);
    bool AutoSave() const { return autoSave_; }
    void SetAutoSave(bool value) { autoSave_ = value; }
    int MaxFoldersCount() const { return maxFoldersCount_; }
    // Negative values are ignored.
    void SetMaxFoldersCount(int value);
    const std::string& Hint() const { return hint_; }

    TNotifyEvent OnItemClick;

    // Where the folder dialog and the special folders come from (tests replace them).
    std::function<bool(const std::string& title, std::string& folder, QELSelDirParams options)> SelectDirectory;
    std::function<std::string(TSpecialFolder folder)> SpecialFolderPath;

    // --- The list ------------------------------------------------------------------------
    int Count() const { return static_cast<int>(entries_.size()); }
    const DIRINFO* Entry(int index) const;
    std::string ItemText(int index) const;
    int ItemIndex() const;
    // An index outside the list becomes 0; 0 goes through the default choice. The browse
    // entry is never chosen this way.
    void SetItemIndex(int index);
    // Adds a remembered folder and keeps the limit.
    void Add(const std::string& displayName, const std::string& path);
    void Clear();
    int FirstOf(TElementType kind) const;
    int LastOf(TElementType kind) const;
    // Removes the entries of the given kinds (from the combo's items only when alsoItems).
    void ClearObjects(TElementTypes types, bool alsoItems);
    // Builds the entries of the given kinds anew.
    virtual void Rebuild(TElementTypes types);
    // Reads and selects the last choice.
    void LoadLastChoice();
    // Writes the last choice and the remembered folders.
    virtual void DoSave();
    // The user picking entry index (what a click in the list does).
    void ItemClick(int index);

    QComboBox* ComboBox() const { return combo_; }

protected:
    void CreateWnd() override;
    virtual void AddItem(int index, const std::string& text, std::unique_ptr<DIRINFO> info);

private:
    void AddUserFolder(const std::string& path, const std::string& displayName);
    void AddSpecialFolder(TSpecialFolder folder);
    void AddBrowseItem();
    void BrowseItemClick();
    void LoadUserFolders();
    void SaveUserFolders();
    void DeleteUnnecessaryFolders();
    void SetDefaultItemIndex();
    void RemoveEntry(int index, bool alsoItem);
    int IconIndex(const std::string& path);

    QComboBox* combo_;
    std::vector<std::unique_ptr<DIRINFO>> entries_;
    std::vector<QIcon> icons_;
    TSpecialFolders specialFolders_;
    TBrowseDialog browseDialog_;
    std::string directoryName_;
    std::string registryKey_;
    std::string hint_;
    bool autoSave_ = true;
    int maxFoldersCount_ = 8;
    int lastSelected_ = -1;
    bool rebuilding_ = false;
};
