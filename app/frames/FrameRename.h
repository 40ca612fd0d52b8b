// TFrameRename: how converted files are named. A preset list of output-name profiles, the
// fixed text of the chosen preset and a live example; at the start of a conversion it names
// every document of the job and makes the names unique, asking the user about names that
// occur twice in the job and about files that already exist in the output folder.
#pragma once

#include "app/model/NameProfileList.h"
#include "platform/vcl/Frame.h"

#include <string>
#include <vector>

class CDocumentList;
class QComboBox;
class QLabel;
class TsiLang;
class TYOXFileNameEdit;
struct _tagConvertionParams;

// The input of one conflict check.
struct _CheckFileParams {
    struct Entry {
        std::string name;
        // The document's list position + 1; 0 for none.
        int object = 0;
    };
    std::vector<Entry> names;
    std::string folder;
    // With its dot.
    std::string extension;
    // The outputs are folders: an entry of any kind with the name is in the way, not only a file.
    bool folders = false;
    int current = -1;
};

// Conflict flags of CheckName.
constexpr int cfDuplicate = 1;
constexpr int cfExists = 2;

class TFrameRename : public TFrame {
public:
    TFrameRename(TComponent* owner, QWidget* parent);
    ~TFrameRename() override;

    // Names the documents of the job and resolves conflicts; false when the user cancelled or
    // no unique name was found (the conversion must not start).
    bool AssignOutputNames(CDocumentList& documents, const _tagConvertionParams& params);
    bool CheckNameConflicts(_CheckFileParams& params);
    int CheckName(const std::string& name, const _CheckFileParams& params) const;

    void cmbPresetName_Change();
    void RenameText_Change();
    void siLang_ChangeLanguage();

    NameProfiles::NameProfileList& Presets() { return presets_; }
    const std::string& DefaultText() const { return defaultText_; }

    QLabel* spSkinStdLabel2 = nullptr;
    QComboBox* cmbPresetName = nullptr;
    QLabel* lblText = nullptr;
    TYOXFileNameEdit* txtRenameCaption = nullptr;
    QLabel* spSkinStdLabel1 = nullptr;
    QLabel* LabelExample = nullptr;
    TsiLang* siLang = nullptr;

private:
    NameProfiles::NameProfile* SelectedPreset() const;
    void FillPresetList();
    void SetExample(const std::string& text);

    std::string defaultText_;
    NameProfiles::NameProfileList presets_;
    // Message texts, refreshed at every language change.
    std::string warnSimilarNames_;
    std::string warnExistsNames_;
    std::string msgBtnRename_;
    std::string msgBtnReplace_;
    std::string msgBtnCancel_;
    std::string msgCheckApplyAll_;
};
