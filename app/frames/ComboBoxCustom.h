// CComboBoxCustom: turns a combo box into a list of folders with their shell icons and, first,
// a "Browse..." item. Choosing the browse item asks OnBrowse; unless that handles it, the
// previous folder is selected again.
#pragma once

#include "platform/vcl/Component.h"
#include "platform/shell/ShellTypes.h"

#include <QComboBox>
#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

struct IShellFolder;

namespace DestinationPath {
// What each folder item carries; the browse item has none.
struct tagFolderInfo {
    uint8_t special = 0;  // 1 for a shell special folder
    int imageIndex2 = -1;
    int imageIndex = 0;   // in the system image list
    std::string path;
    std::string displayName;
};
}  // namespace DestinationPath

// Selector for GetPath: the selected item.
constexpr int kSelectedItem = -217;

class CComboBoxCustom : public TComponent {
public:
    using TBrowseEvent = std::function<void(CComboBoxCustom* sender, int lastIndex, bool& handled)>;

    explicit CComboBoxCustom(TComponent* owner);
    ~CComboBoxCustom() override;

    // Clears the combo and takes it over; with a browse item, that text becomes item 0.
    void Attach(QComboBox* combo, bool withBrowse, const std::string& browseText);
    // Appends the shell's special folders (CSIDL values) that exist, marked special.
    void AddSpecialFolders(const int* csidls, int count);
    // Index of the new or existing (same path, case ignored) item; -1 for no file-system folder
    // or a drive of a kind folders are not kept on (optical discs).
    int AddFolder(LPCITEMIDLIST pidl, bool insertTop, bool parsingName);
    int AddPath(const std::string& path, bool insertTop, bool parsingName);
    // The item's folder; "" for the browse item or a bad index. kSelectedItem: the selected one.
    std::string GetPath(int index) const;
    const DestinationPath::tagFolderInfo* FolderInfo(int index) const;
    int LastIndex() const { return lastIndex_; }
    // Selects an item without taking it for a browse request.
    void Select(int index);
    void RenameBrowseItem(const std::string& text);

    // A folder item was chosen.
    TNotifyEvent OnChange;
    TBrowseEvent OnBrowse;

private:
    void ComboChange(int index);
    // Choosing the browse item while it is already selected (no folder listed) changes nothing.
    void ComboActivated(int index);

    // The combo belongs to the form, which may free it before the helper.
    QPointer<QComboBox> combo_;
    QMetaObject::Connection changed_, activated_;
    // The browse item was handled by the change that comes before its activation.
    bool browsedOnChange_ = false;
    IShellFolder* desktop_ = nullptr;
    bool hasBrowse_ = false;
    int lastIndex_ = -1;
    bool selecting_ = false;
};
