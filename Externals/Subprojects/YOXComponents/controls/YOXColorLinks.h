// TYOXColorLinks: an editor of the colour scheme of a waveform display: fourteen named display
// elements with a colour each, a live preview that draws a small waveform scene in them, and
// named presets kept in the registry, one subkey per preset. The preset "Default Color Scheme"
// is created with built-in colours and can be neither overwritten nor deleted.
#pragma once

#include "Externals/Subprojects/YOXComponents/controls/YOXColorPreview.h"
#include "platform/vcl/CustomControl.h"

#include <QImage>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QTreeWidget;
class TspSkinButton;
class TspSkinData;
class TspSkinPanel;

struct TColorElement {
    const char* displayName;
    const char* valueName;  // the registry value of the element
    TColor builtIn;
};
// The display elements in their fixed order.
extern const std::array<TColorElement, ColorElementCount> ColorElements;

enum class TSaveResult { Saved, Cancelled, EmptyName, DefaultName, BadName };

class TYOXColorLinks : public TCustomControl {
public:
    explicit TYOXColorLinks(TComponent* owner, QWidget* parent = nullptr);
    ~TYOXColorLinks() override;

    const std::string& RootKey() const { return rootKey_; }
    // Only "HKEY_CURRENT_USER" and "HKEY_LOCAL_MACHINE" are taken.
    void SetRootKey(const std::string& value);
    const std::string& RegistryPath() const { return registryPath_; }
    // Loads the preset names (creating the default preset when missing).
    void SetRegistryPath(const std::string& value);
    TspSkinData* SkinData() const { return skinData_; }
    void SetSkinData(TspSkinData* value);

    // The modal windows and the colour dialog (tests answer them).
    std::function<void(const std::string& text)> ShowMessage;
    std::function<bool()> ConfirmOverwrite;
    std::function<bool(TColor& colour)> ColorDialog;

    const std::vector<std::string>& PresetNames() const { return presetNames_; }
    // The combo box's entries and selection.
    std::vector<std::string> ComboItems() const;
    int PresetIndex() const;
    const std::array<TColor, ColorElementCount>& Colors() const { return colours_; }
    int CurrentPreset() const { return currentPreset_; }
    QTreeWidget* ElementList() const { return elements_; }
    const QImage& Preview() const { return preview_; }

    // Choosing a preset in the combo box (what a click there does).
    void ChoosePreset(int index);
    // "Change Color...": the selected element's colour through the colour dialog.
    void ChangeColor();
    // The save window's Ok: validates the name, asks before overwriting, writes.
    TSaveResult TrySave(const std::string& name);
    // "Save As...": the save window.
    void SaveAs();
    // "Delete": the selected preset, unless it is the default one.
    void DeletePreset();

protected:
    void CreateWnd() override;
    void Resize() override;

private:
    void LoadPresetNames();
    void RebuildSwatches();
    void DrawPreview();
    void SavePreset(const std::string& name);
    void FillCombo();
    void* Root() const;

    std::string rootKey_ = "HKEY_CURRENT_USER";
    std::string registryPath_ = "SOFTWARE\\QEL\\Wavecraft\\Colors";
    bool loaded_ = false;
    TspSkinData* skinData_ = nullptr;
    std::array<TColor, ColorElementCount> colours_;
    std::vector<std::string> presetNames_;
    int currentPreset_ = -1;
    QImage preview_;

    TspSkinPanel* client_ = nullptr;
    QComboBox* combo_ = nullptr;
    TspSkinButton* saveButton_ = nullptr;
    TspSkinButton* deleteButton_ = nullptr;
    TspSkinButton* changeButton_ = nullptr;
    QTreeWidget* elements_ = nullptr;
    QLabel* previewLabel_ = nullptr;
};
