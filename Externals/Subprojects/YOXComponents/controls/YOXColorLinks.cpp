/*
 * Edits a set of display colours and stores named sets of them as registry subkeys, one integer
 * value per colour. Choosing a preset reads its key into colours_, from which the element icons
 * and the preview are drawn. Changing a colour alters only colours_; TrySave writes them under a
 * name. The table order ties everything together: index i means the same element in ColorElements,
 * in colours_ and in the tree. The preset names are kept in presetNames_ and in the combo box, so
 * saving and deleting update both.
 */
#include "Externals/Subprojects/YOXComponents/controls/YOXColorLinks.h"

#include "platform/skin/SkinButton.h"
#include "platform/skin/SkinPanel.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/SysUtils.h"
#include "platform/registry/Registry.h"
#include "utils/QELRegistry.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

// Each row holds the text shown, the registry value name and the built-in colour. Renaming a value
// name makes presets already saved read the built-in colour for that element.
const std::array<TColorElement, ColorElementCount> ColorElements = {{
    {"DigitalWaveform", "DigWaveform", 0xABF01C},
    {"AnalogWaveform", "AnalogWaveform", 0x567E00},
    {"EnvelopWaveform", "EnvWaveform", 0xA00000},
    {"EnvelopBorder", "EnvBorder", 0xFFFF80},
    {"Background", "Background", 0x000000},
    {"CenterLine", "CenterLine", 0x2626A4},
    {"Select", "Select", 0xFFFFFF},
    {"Grid", "Grid", 0x4F2C04},
    {"Cursor", "Cursor", 0x00FFFF},
    {"Play Cursor", "PlayCursor", 0xFFFFFF},
    {"Boundary", "Boundary", 0x9F876F},
    {"FontMarker", "Marker", 0xFFFFFF},
    {"RangeMarkerBackground", "RangeMarker", 0x414141},
    {"Marker Border", "MarkerBorder", 0xFFBC24},
}};

namespace {
// Also the name of the registry key, so changing it would create a second default beside the
// stored one.
const char* DefaultPreset = "Default Color Scheme";
const char* TextEmptyName = "Preset name can't be empty";
const char* TextNoOverwrite = "The Default Preset cannot be overwritten.";
const char* TextNoDelete = "The default color scheme can not be deleted.";
const char* TextOverwrite = "The preset name already exists. \nOverwrite existing preset?";
const char* TextBadName = "A preset name cannot contain \"\\\" or \"/\".";

QPixmap Swatch(TColor colour)
{
    QPixmap swatch(16, 16);
    swatch.fill(Qt::transparent);
    QPainter p(&swatch);
    p.fillRect(QRect(1, 1, 14, 14), ToQColor(ColorToRGB(colour)));
    p.setPen(Qt::black);
    // Qt's outline is one pixel larger than the given size, so 13 by 13 lands exactly on the edge
    // of the 14 by 14 fill.
    p.drawRect(QRect(1, 1, 13, 13));
    return swatch;
}

void Warning(QWidget* owner, const std::string& text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning!"), QString::fromStdString(text), QMessageBox::Ok, owner);
    box.exec();
}
}  // namespace

TYOXColorLinks::TYOXColorLinks(TComponent* owner, QWidget* parent) : TCustomControl(owner, parent)
{
    // Needed before any preset is loaded, as LoadPresetNames may write these values out as the
    // default preset.
    for (int i = 0; i < ColorElementCount; ++i) colours_[i] = ColorElements[i].builtIn;

    client_ = new TspSkinPanel(this);
    client_->SetParent(this);
    client_->SetBounds(0, 0, 437, 257);
    QWidget* area = client_->Widget();
    auto* group = new QGroupBox(QStringLiteral("Color Scheme"), area);
    group->setGeometry(2, 0, 428, 58);
    combo_ = new QComboBox(group);
    combo_->setGeometry(9, 23, 236, 22);
    saveButton_ = new TspSkinButton(this, group);
    saveButton_->SetBounds(253, 21, 80, 25);
    saveButton_->SetCaption("Save As...");
    deleteButton_ = new TspSkinButton(this, group);
    deleteButton_->SetBounds(340, 21, 80, 25);
    deleteButton_->SetCaption("Delete");
    elements_ = new QTreeWidget(area);
    elements_->setGeometry(2, 68, 176, 153);
    elements_->setHeaderLabels({QStringLiteral("Display Elements")});
    elements_->setRootIsDecorated(false);
    elements_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    elements_->header()->setSectionResizeMode(QHeaderView::Stretch);
    changeButton_ = new TspSkinButton(this);
    changeButton_->SetParentWidget(area);
    changeButton_->SetBounds(1, 229, 177, 25);
    changeButton_->SetCaption("Change Color...");
    previewLabel_ = new QLabel(area);
    previewLabel_->setGeometry(189, 68, 241, 185);

    // The dialogs sit behind replaceable functions, so the logic can run without them.
    // ConfirmOverwrite and ColorDialog may be empty, which acts as a refusal; ShowMessage is
    // called untested and must stay set.
    ShowMessage = [this](const std::string& text) { Warning(Widget(), text); };
    ConfirmOverwrite = [this] {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning!"), QString::fromStdString(TextOverwrite),
                        QMessageBox::Ok | QMessageBox::Cancel, Widget());
        return box.exec() == QMessageBox::Ok;
    };
    ColorDialog = [this](TColor& colour) {
        const QColor chosen = QColorDialog::getColor(ToQColor(ColorToRGB(colour)), Widget());
        if (!chosen.isValid()) return false;
        colour = FromQColor(chosen);
        return true;
    };
    // Qt sends activated only for a user's choice, not for setCurrentIndex, so code that selects
    // an entry calls ChoosePreset itself.
    QObject::connect(combo_, &QComboBox::activated, Widget(), [this](int index) { ChoosePreset(index); });
    QObject::connect(elements_, &QTreeWidget::itemDoubleClicked, Widget(), [this] { ChangeColor(); });
    SetBounds(Left(), Top(), 437, 257);
    saveButton_->OnClick = [this](TComponent*) { SaveAs(); };
    deleteButton_->OnClick = [this](TComponent*) { DeletePreset(); };
    changeButton_->OnClick = [this](TComponent*) { ChangeColor(); };
}

TYOXColorLinks::~TYOXColorLinks() = default;

void* TYOXColorLinks::Root() const { return rootKey_ == "HKEY_LOCAL_MACHINE" ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

void TYOXColorLinks::SetRootKey(const std::string& value)
{
    // Other strings, including different letter case, are ignored. Nothing is reloaded here, so
    // set the root before the registry path to list the presets from it.
    if (value == "HKEY_CURRENT_USER" || value == "HKEY_LOCAL_MACHINE") rootKey_ = value;
}

void TYOXColorLinks::SetRegistryPath(const std::string& value)
{
    registryPath_ = value;
    // Works before the window exists: the tree has no rows yet, but the names, combo box and
    // preview are already filled.
    LoadPresetNames();
    RebuildSwatches();
    FillCombo();
}

void TYOXColorLinks::SetSkinData(TspSkinData* value)
{
    // A null skin is ignored and the previous one stays in use.
    if (!value) return;
    skinData_ = value;
    client_->SetSkinData(value);
    for (TspSkinButton* b : {saveButton_, deleteButton_, changeButton_}) b->SetSkinData(value);
}

void TYOXColorLinks::LoadPresetNames()
{
    // Tells CreateWnd that the names are already there, so it doesn't read them a second time.
    loaded_ = true;
    QELRegistry presets(Root(), registryPath_);
    TStringList names;
    presets.ReadSubKeys(&names);  // creates the key when missing
    if (!presets.KeyExists(DefaultPreset)) {
        // Writes the colours held at this moment, which are the built-in ones until a preset is
        // read or a colour is changed. The names are then read again to include the new key.
        SavePreset(DefaultPreset);
        presets.ReadSubKeys(&names);
    }
    presetNames_.clear();
    for (int i = 0; i < names.Count(); ++i) presetNames_.push_back(names[i]);
    // The default preset always comes first.
    const auto it = std::find_if(presetNames_.begin(), presetNames_.end(), [](const std::string& n) { return SameText(n, DefaultPreset); });
    // A swap, not a shift: A, B, Default becomes Default, B, A.
    if (presetNames_.size() >= 2 && it != presetNames_.end()) std::iter_swap(presetNames_.begin(), it);
}

void TYOXColorLinks::SavePreset(const std::string& name)
{
    QELRegistry preset(Root(), registryPath_ + "\\" + name);
    // All elements are written each time, so overwriting a preset leaves none of its old colours
    // behind.
    for (int i = 0; i < ColorElementCount; ++i) preset.WriteInteger(ColorElements[i].valueName, colours_[i]);
}

void TYOXColorLinks::FillCombo()
{
    combo_->clear();
    for (const std::string& name : presetNames_) combo_->addItem(QString::fromStdString(name));
    if (!presetNames_.empty()) {
        combo_->setCurrentIndex(0);
        // Reads the first preset into colours_, so refilling the list drops colour changes that
        // were not saved.
        ChoosePreset(0);
    }
}

void TYOXColorLinks::CreateWnd()
{
    TCustomControl::CreateWnd();
    // The window can be created more than once; without clearing, the element rows would be
    // doubled.
    elements_->clear();
    for (const TColorElement& e : ColorElements) new QTreeWidgetItem(elements_, {QString::fromUtf8(e.displayName)});
    if (!loaded_) LoadPresetNames();
    RebuildSwatches();
    FillCombo();
}

void TYOXColorLinks::Resize()
{
    TCustomControl::Resize();
    if (client_) client_->SetBounds(0, 0, Width(), Height());
}

std::vector<std::string> TYOXColorLinks::ComboItems() const
{
    std::vector<std::string> items;
    for (int i = 0; i < combo_->count(); ++i) items.push_back(combo_->itemText(i).toStdString());
    return items;
}

int TYOXColorLinks::PresetIndex() const { return combo_->currentIndex(); }

void TYOXColorLinks::ChoosePreset(int index)
{
    // Recorded even when the index is out of range; in that case the colours stay as they are and
    // are only drawn again.
    currentPreset_ = index;
    if (index >= 0 && index < combo_->count()) {
        // A preset that lacks a value (or was removed elsewhere) reads the built-in colour.
        QELRegistry preset(Root(), registryPath_ + "\\" + combo_->itemText(index).toStdString());
        for (int i = 0; i < ColorElementCount; ++i)
            colours_[i] = preset.ReadInteger(ColorElements[i].valueName, ColorElements[i].builtIn);
    }
    RebuildSwatches();
}

void TYOXColorLinks::RebuildSwatches()
{
    // Bounded by both counts, since the tree is empty until CreateWnd has run.
    for (int i = 0; i < elements_->topLevelItemCount() && i < ColorElementCount; ++i)
        elements_->topLevelItem(i)->setIcon(0, QIcon(Swatch(colours_[i])));
    DrawPreview();
}

void TYOXColorLinks::DrawPreview()
{
    preview_ = DrawColorPreview(colours_, previewLabel_->width(), previewLabel_->height());
    previewLabel_->setPixmap(QPixmap::fromImage(preview_));
}

void TYOXColorLinks::ChangeColor()
{
    QTreeWidgetItem* item = elements_->currentItem();
    // An item can be current without being selected, and then nothing is changed.
    if (!item || !item->isSelected() || !ColorDialog) return;
    const int i = elements_->indexOfTopLevelItem(item);
    TColor colour = colours_[i];
    if (!ColorDialog(colour)) return;
    // The colours no longer match a stored preset. The combo box still shows the name last chosen,
    // and the registry is untouched until a save.
    currentPreset_ = -1;
    colours_[i] = colour;
    item->setIcon(0, QIcon(Swatch(colour)));
    item->setSelected(false);
    item->setSelected(true);
    DrawPreview();
}

TSaveResult TYOXColorLinks::TrySave(const std::string& name)
{
    // Catches an empty name as well as one made only of spaces. Other names are saved with their
    // spaces as typed.
    if (name.find_first_not_of(' ') == std::string::npos) {
        ShowMessage(TextEmptyName);
        return TSaveResult::EmptyName;
    }
    if (SameText(name, DefaultPreset)) {
        ShowMessage(TextNoOverwrite);
        return TSaveResult::DefaultName;
    }
    // A separator would reach another key (the default preset's among them).
    if (name.find_first_of("\\/") != std::string::npos) {
        ShowMessage(TextBadName);
        return TSaveResult::BadName;
    }
    const auto items = ComboItems();
    // Letter case is ignored because registry key names ignore it too: "Night" and "night" would
    // be the same key.
    const bool exists = std::any_of(items.begin(), items.end(), [&](const std::string& n) { return SameText(n, name); });
    if (exists && !(ConfirmOverwrite && ConfirmOverwrite())) return TSaveResult::Cancelled;
    // Reached for a new name or after a confirmed overwrite; the refusals above leave the registry
    // and the lists unchanged.
    SavePreset(name);
    if (!exists) {
        presetNames_.push_back(name);
        combo_->addItem(QString::fromStdString(name));
        combo_->setCurrentIndex(combo_->count() - 1);
        // Reads back the values just written, so the colours stay the same while the new preset
        // becomes the selected one.
        ChoosePreset(combo_->count() - 1);
    }
    currentPreset_ = combo_->currentIndex();
    return TSaveResult::Saved;
}

void TYOXColorLinks::SaveAs()
{
    QDialog window(Widget());
    window.setWindowTitle(QStringLiteral("Save Color Scheme"));
    window.setFixedSize(336, 72);
    auto* label = new QLabel(QStringLiteral("Save Color Scheme as:"), &window);
    label->move(10, 7);
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(10, 28, 225, 22);
    auto* ok = new QPushButton(QStringLiteral("Ok"), &window);
    ok->setGeometry(245, 9, 80, 25);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &window);
    cancel->setGeometry(245, 39, 80, 25);
    QObject::connect(cancel, &QPushButton::clicked, &window, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, &window, [&] {
        // The window closes only after a successful save; after a rejected name or a declined
        // overwrite it stays open for another try. Capturing by reference works because exec
        // blocks until the window closes.
        if (TrySave(edit->text().toStdString()) == TSaveResult::Saved) window.accept();
    });
    window.exec();
}

void TYOXColorLinks::DeletePreset()
{
    const int index = combo_->currentIndex();
    if (index < 0) return;
    const std::string name = combo_->itemText(index).toStdString();
    // Tested by name, not by position, so the default stays protected wherever it is in the list.
    if (SameText(name, DefaultPreset)) {
        ShowMessage(TextNoDelete);
        return;
    }
    QELRegistry(Root(), registryPath_).DeleteKey(name);
    // An exact comparison is enough here, as the combo box text was copied from this list.
    presetNames_.erase(std::remove(presetNames_.begin(), presetNames_.end(), name), presetNames_.end());
    combo_->removeItem(index);
    combo_->setCurrentIndex(0);
    // The selection falls back to the first entry, whose colours must be loaded explicitly to
    // replace those of the deleted preset.
    ChoosePreset(0);
}
