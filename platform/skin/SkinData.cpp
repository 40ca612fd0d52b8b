/*
 * Keeps one skin in memory and moves it between ini text, picture files and the registered skinned
 * objects. LoadFromFile and LoadCompressedStoredSkin both obtain an ini and hand it to
 * LoadFromCustomIniFile, which fills the pictures, colours, other pack values and control objects
 * in that order. Every replacement of the skin runs between a BeginChangeSkinData and a
 * ChangeSkinData round, because clearing destroys the objects that listeners may point to. Saving
 * walks the same containers back into an ini. Problems met on either way are collected in one
 * report, which the next load, clear or save starts afresh.
 */
#include "platform/skin/SkinData.h"

#include "platform/files/PathParts.h"
#include "platform/skin/IniFiles.h"
#include "platform/skin/SkinControlTypes.h"
#include "platform/skin/SkinDataControls.h"
#include "platform/skin/SkinValues.h"
#include "platform/skin/StoredSkin.h"
#include "platform/vcl/Bitmap.h"

#include <QImage>

#include <algorithm>
#include <set>
#include <utility>

namespace {
// Drives three things: which sections are loaded, the order they are saved in, and which names
// IsPackSection denies to objects. "PICTURES" and "SKINCOLORS" have containers of their own; the
// others end up in packValues.
const char* const PackSections[] = {"VERSION", "PICTURES", "CURSORS", "FORMINFO", "POPUPWINDOW",
                                    "HINTWINDOW", "SKINAREAS", "SKINCOLORS", "SKINOBJECTS"};
const char* const ControlsSection = "SKINCONTROLS";

using Values = std::vector<std::pair<std::string, std::string>>;

// A slot stays in the list even when its bitmap is null. Skin objects refer to pictures by
// position, so dropping a failed one would shift every later index.
struct PictureSlot {
    std::string fileName;
    std::unique_ptr<TBitmap> bitmap;
};

// A picture name from a skin is a plain file name inside the skin's folder.
bool IsPlainFileName(const std::string& name)
{
    // The name is appended to a folder path, so separators and the dot names are refused: "up.png"
    // passes, "../up.png" does not. Used before reading a picture and again before writing one.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

// The entries of a numbered section ("count" and keys 0, 1, ...) that the file can hold: the
// count, cut to just past the highest numbered key present, so that a damaged count never makes
// the loader walk or allocate past what the text carries.
int EntryCount(TCustomIniFile* ini, const std::string& section, std::vector<std::string>& report)
{
    // With count=5 and the keys 0, 1 and 7, key 7 is not below the count, so the result is 2 and
    // the cut is reported. With count=3 and the keys 0 and 2 the result is 3, and the caller meets
    // the gap at 1 as an empty string. A negative count gives 0 without a report.
    const int count = ini->ReadInteger(section, "count", 0);
    int held = 0;
    for (const std::string& key : ini->ReadSection(section)) {
        // Skips "count" itself and anything not written as std::to_string would write it, since
        // entries are later looked up in that form: "01" would never be found. The length limit
        // keeps std::stoll within range.
        if (key.empty() || key.size() > 10 || (key.size() > 1 && key[0] == '0') ||
            !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const long long index = std::stoll(key);
        // The index is below an int count here, so neither the cast nor the + 1 can overflow.
        if (index < count) held = std::max(held, static_cast<int>(index) + 1);
    }
    if (count > held)
        report.push_back("[" + section + "] count=" + std::to_string(count) + ": the section holds only " +
                         std::to_string(held) + " entries; the rest are left out");
    return held;
}

// Sections of the skin itself, which no object's section may take the place of.
bool IsPackSection(const std::string& name)
{
    return name == ControlsSection ||
           std::any_of(std::begin(PackSections), std::end(PackSections), [&](const char* s) { return name == s; });
}

}  // namespace

class TspSkinDataPrivate {
public:
    bool skinnableForms = true;
    bool skinEffects = false;
    int skinIndex = 0;
    // Not owned, like the resource strings below.
    TStoredSkin* storedSkin = nullptr;
    TSkinResourceStrings* resourceStrings = nullptr;

    bool loaded = false;
    std::string skinText;
    std::vector<std::string> report;
    // Owned, in control table order. Names may repeat; lookup returns the first.
    std::vector<std::unique_ptr<TspDataSkinControl>> controls;
    std::vector<PictureSlot> pictures;
    std::vector<std::pair<std::string, TColor>> colors;
    // Section name with its keys and values, both in the order they were read, so that a save
    // keeps that order.
    std::vector<std::pair<std::string, Values>> packValues;  // the other pack sections
    // Not owned. Each object must take itself out before it dies, or the next Notify would call a
    // dead pointer.
    std::vector<TspSkinAware*> aware;

    // Calls each registered object once, in order of registration. The loop runs over a copy
    // because a callback may add or remove entries, which would invalidate iterators into the live
    // list. An object added during a round is not told until the next one.
    template <class F>
    void Notify(F call)
    {
        // An object may leave the list while it is told; tell only those still in it.
        const std::vector<TspSkinAware*> snapshot = aware;
        for (TspSkinAware* object : snapshot)
            if (std::find(aware.begin(), aware.end(), object) != aware.end()) call(object);
    }
    // Drops the skin but keeps the report, the registered objects and the settings. Callers send
    // BeginChangeSkinData first, since the control objects are destroyed here, and set the report
    // themselves.
    void Clear()
    {
        controls.clear();
        pictures.clear();
        colors.clear();
        packValues.clear();
        skinText.clear();
        loaded = false;
    }
    void ReadPictures(TCustomIniFile* ini, const std::string& folder);
    void CheckPictureIndex(const TspDataSkinControl* object, const char* key, int index);
};

// Adds exactly one slot for each index, whatever goes wrong, so that pictures[i] always belongs to
// key i. A missing key reads as an empty name, which fails the file name check and is reported.
void TspSkinDataPrivate::ReadPictures(TCustomIniFile* ini, const std::string& folder)
{
    const int count = EntryCount(ini, "PICTURES", report);
    for (int i = 0; i < count; ++i) {
        PictureSlot slot;
        slot.fileName = ini->ReadString("PICTURES", std::to_string(i), "");
        if (!IsPlainFileName(slot.fileName)) {
            report.push_back("picture " + std::to_string(i) + " \"" + slot.fileName +
                             "\": not a file name of the skin's folder; left empty");
        } else if (folder.empty()) {
            report.push_back("picture " + std::to_string(i) + " \"" + slot.fileName + "\": the skin has no picture folder");
        } else {
            QImage image(QString::fromStdString(folder + slot.fileName));
            if (image.isNull()) {
                report.push_back("picture " + std::to_string(i) + " \"" + slot.fileName + "\": missing or unreadable; left empty");
            } else {
                slot.bitmap = std::make_unique<TBitmap>();
                slot.bitmap->SetImage(image);
            }
        }
        pictures.push_back(std::move(slot));
    }
}

// Only reports; the index in the object stays as it was read. -1 means no picture and passes
// silently. With two pictures loaded, 0 and 1 are in range, while 2 or -2 is reported as no such
// picture.
void TspSkinDataPrivate::CheckPictureIndex(const TspDataSkinControl* object, const char* key, int index)
{
    if (index == -1) return;
    if (index < -1 || index >= static_cast<int>(pictures.size()))
        report.push_back("[" + object->IDName + "] " + key + "=" + std::to_string(index) +
                         ": no such picture; the control draws without it");
    else if (!pictures[index].bitmap)
        report.push_back("[" + object->IDName + "] " + key + "=" + std::to_string(index) +
                         ": the picture is missing; the control draws without it");
}

TspSkinData::TspSkinData(TComponent* owner) : TComponent(owner), d(std::make_unique<TspSkinDataPrivate>()) {}

TspSkinData::~TspSkinData()
{
    // Runs while the private data still exists, so a listener can drop its pointer or even
    // unregister during the call.
    d->Notify([this](TspSkinAware* o) { o->SkinDataRemoved(this); });
}

bool TspSkinData::SkinnableForms() const { return d->skinnableForms; }
void TspSkinData::SetSkinnableForms(bool on) { d->skinnableForms = on; }
bool TspSkinData::SkinEffects() const { return d->skinEffects; }
void TspSkinData::SetSkinEffects(bool on) { d->skinEffects = on; }
int TspSkinData::SkinIndex() const { return d->skinIndex; }
void TspSkinData::SetSkinIndex(int index) { d->skinIndex = index; }

TStoredSkin* TspSkinData::StoredSkin() const { return d->storedSkin; }

// Setting the same stored skin again loads it again. The load's result is not returned here;
// Loaded() and LoadReport() tell how it went.
void TspSkinData::SetStoredSkin(TStoredSkin* storedSkin)
{
    d->storedSkin = storedSkin;
    if (storedSkin) LoadCompressedStoredSkin(storedSkin);
    else ClearSkin();
}

TSkinResourceStrings* TspSkinData::ResourceStrings() const { return d->resourceStrings; }
void TspSkinData::SetResourceStrings(TSkinResourceStrings* strings) { d->resourceStrings = strings; }

bool TspSkinData::LoadFromFile(const std::string& path)
{
    TMemIniFile ini(path);
    // A file that cannot be read and one without any section are treated alike: the previous skin
    // is cleared too, and the report holds the single reason.
    if (!ini.LastError().empty() || ini.ReadSections().empty()) {
        d->Notify([](TspSkinAware* o) { o->BeginChangeSkinData(); });
        d->Clear();
        d->report = {ini.LastError().empty() ? path + ": not a skin file" : ini.LastError()};
        d->Notify([](TspSkinAware* o) { o->ChangeSkinData(); });
        return false;
    }
    LoadFromCustomIniFile(&ini, files::FolderOf(path));
    // True means that a skin text was found, not that it was free of damage; LoadReport() may
    // still list entries.
    return true;
}

bool TspSkinData::LoadCompressedStoredSkin(TStoredSkin* storedSkin)
{
    // A null stored skin and one without readable text share the failure path below.
    std::optional<std::string> text = storedSkin ? storedSkin->Text() : std::nullopt;
    if (!text) {
        d->Notify([](TspSkinAware* o) { o->BeginChangeSkinData(); });
        d->Clear();
        d->report = {"the stored skin is empty or damaged; controls draw their built-in look"};
        d->Notify([](TspSkinAware* o) { o->ChangeSkinData(); });
        return false;
    }
    auto ini = TMemIniFile::FromText(*text);
    LoadFromCustomIniFile(ini.get(), storedSkin->PictureFolder());
    // Has to follow the load, whose Clear would empty it again. Listeners told during the load
    // still see the text as the ini gives it.
    d->skinText = std::move(*text);
    return true;
}

void TspSkinData::LoadFromCustomIniFile(TCustomIniFile* ini, const std::string& pictureFolder)
{
    // Must come before Clear, which destroys the control objects.
    d->Notify([](TspSkinAware* o) { o->BeginChangeSkinData(); });
    d->Clear();
    d->report.clear();
    {
        // Gathers what the value readers and ReadCtrls pass to SkinValues::Report in this skin's
        // report. The block ends the scope before the listeners are told.
        SkinValues::TReportScope scope(&d->report);
        d->skinText = ini->Text();
        d->ReadPictures(ini, pictureFolder);
        for (const std::string& key : ini->ReadSection("SKINCOLORS")) {
            const int value = ini->ReadInteger("SKINCOLORS", key, clNone);
            d->colors.emplace_back(key, value);
        }
        for (const char* section : PackSections) {
            if (std::string(section) == "PICTURES" || std::string(section) == "SKINCOLORS") continue;
            // A section the skin lacks is not stored, so PackValue answers with the caller's
            // default for it.
            if (!ini->SectionExists(section)) continue;
            Values values;
            for (const std::string& key : ini->ReadSection(section)) values.emplace_back(key, ini->ReadString(section, key, ""));
            d->packValues.emplace_back(section, std::move(values));
        }
        ReadCtrls(ini);
        // Can only run now that both the pictures and the control objects have been read.
        for (const auto& object : d->controls) {
            d->CheckPictureIndex(object.get(), "pictureindex", object->PictureIndex);
            d->CheckPictureIndex(object.get(), "maskpictureindex", object->MaskPictureIndex);
        }
    }
    // Set before the notification: TspSkinCustomEdit, for one, asks Empty() in its ChangeSkinData
    // and would otherwise find no object.
    d->loaded = true;
    d->Notify([](TspSkinAware* o) { o->ChangeSkinData(); });
}

void TspSkinData::ClearSkin()
{
    d->Notify([](TspSkinAware* o) { o->BeginChangeSkinData(); });
    d->Clear();
    d->report.clear();
    d->Notify([](TspSkinAware* o) { o->ChangeSkinData(); });
}

// For "a:b:c" the name is "a" and the type "b:c", because only the first colon splits.
void TspSkinData::GetObjectTypeName(const std::string& entry, std::string& name, std::string& type)
{
    const size_t colon = entry.find(':');
    if (colon == std::string::npos) {
        name.clear();
        type.clear();
        return;
    }
    name = entry.substr(0, colon);
    type = entry.substr(colon + 1);
}

void TspSkinData::ReadCtrls(TCustomIniFile* ini)
{
    // A skin without a control table still counts as loaded; its pictures, colours and pack values
    // remain usable.
    if (!ini->ValueExists(ControlsSection, "count")) {
        SkinValues::Report("no control table: controls draw their built-in look");
        return;
    }
    const int count = EntryCount(ini, ControlsSection, d->report);
    for (int i = 0; i < count; ++i) {
        const std::string entry = ini->ReadString(ControlsSection, std::to_string(i), "");
        std::string name, type;
        GetObjectTypeName(entry, name, type);
        std::unique_ptr<TspDataSkinControl> object(SkinControlTypes::Create(type, name));
        // A skipped entry leaves no gap in the list: if entry 1 of three is unknown, entry 2
        // becomes control 1. Controls are therefore to be found by name, not by table number.
        if (!object) {
            SkinValues::Report("control table entry " + std::to_string(i) + " \"" + entry + "\": unknown type; skipped");
            continue;
        }
        if (!ini->SectionExists(name)) SkinValues::Report("[" + name + "]: no section; all values are defaults");
        object->LoadFromFile(ini);
        d->controls.push_back(std::move(object));
    }
}

// Chooses the objects to save first and writes them afterwards, so that the count matches and the
// entries are numbered without gaps. With three objects of which the second repeats the first
// one's name, count is 2 and the third is written as entry 1.
void TspSkinData::WriteCtrls(TCustomIniFile* ini)
{
    // Otherwise entries of a longer, older table would remain behind the new ones.
    ini->EraseSection(ControlsSection);
    // Each object's section is named by the object. A second object of a name would erase and
    // overwrite the first one's section, and after a reload the name would find the second
    // one's values; only the first of a name (the one lookup finds) is written. Names are
    // compared as the file holds them: two that differ only by a line break and a blank meet
    // there.
    std::set<std::string> written;
    std::vector<TspDataSkinControl*> objects;
    for (const auto& object : d->controls) {
        if (!written.insert(TCustomIniFile::OneLine(object->IDName)).second) {
            d->report.push_back("[" + object->IDName + "]: a second object of this name is not saved");
            continue;
        }
        if (IsPackSection(object->IDName)) {
            // Its section would replace the skin's own section of that name.
            d->report.push_back("[" + object->IDName + "]: the name of a section of the skin itself; the object is not saved");
            continue;
        }
        // Reported but still written: "a:b" with type T becomes the entry "a:b:T", which reads
        // back as name "a" and type "b:T".
        if (object->IDName.find(':') != std::string::npos)
            d->report.push_back("[" + object->IDName + "]: a name with a colon cannot be read back from the control table");
        objects.push_back(object.get());
    }
    ini->WriteInteger(ControlsSection, "count", static_cast<int>(objects.size()));
    for (size_t i = 0; i < objects.size(); ++i) {
        ini->WriteString(ControlsSection, std::to_string(i),
                         objects[i]->IDName + ":" + SkinControlTypes::TypeNameOf(objects[i]));
        objects[i]->SaveToFile(ini);
    }
}

// Replaces only the sections the skin knows. Other sections already in the ini, such as those of
// objects since removed, stay, which is why SaveToFile starts from an empty text. The report of
// the last load is dropped here.
void TspSkinData::SaveToCustomIniFile(TCustomIniFile* ini)
{
    d->report.clear();
    for (const char* section : PackSections) {
        const std::string name = section;
        ini->EraseSection(name);
        if (name == "PICTURES") {
            ini->WriteInteger(name, "count", PictureCount());
            // Names of empty slots are written as well, so the picture indices hold after a
            // reload.
            for (int i = 0; i < PictureCount(); ++i) ini->WriteString(name, std::to_string(i), d->pictures[i].fileName);
        } else if (name == "SKINCOLORS") {
            for (const auto& [key, color] : d->colors) SkinValues::WriteColor(ini, name, key, color);
        } else {
            for (const auto& [packSection, values] : d->packValues)
                if (packSection == name)
                    for (const auto& [key, value] : values) ini->WriteString(name, key, value);
        }
    }
    WriteCtrls(ini);
}

bool TspSkinData::SaveToFile(const std::string& path)
{
    // The file is emptied first: the saved text is the skin alone, written in one step.
    TMemIniFile ini(path);
    ini.SetText("");
    SaveToCustomIniFile(&ini);
    const std::string folder = files::FolderOf(path);
    bool ok = true;
    for (const auto& slot : d->pictures) {
        // An empty slot or a name that is not a plain file name is passed over without making the
        // save fail.
        if (!slot.bitmap || !IsPlainFileName(slot.fileName)) continue;
        // Written as PNG whatever extension the name has. A failure is noted and makes the result
        // false, but the other pictures and the ini are still written.
        if (!slot.bitmap->Image().save(QString::fromStdString(folder + slot.fileName), "PNG")) {
            d->report.push_back(folder + slot.fileName + ": the picture could not be written");
            ok = false;
        }
    }
    if (!ini.UpdateFile()) {
        d->report.push_back(ini.LastError());
        return false;
    }
    return ok;
}

bool TspSkinData::Loaded() const { return d->loaded; }
bool TspSkinData::Empty() const { return !d->loaded; }
const std::string& TspSkinData::SkinText() const { return d->skinText; }
const std::vector<std::string>& TspSkinData::LoadReport() const { return d->report; }

int TspSkinData::CtrlCount() const { return static_cast<int>(d->controls.size()); }

// The pointer stays owned by the list and is valid only until the next load or clear.
TspDataSkinControl* TspSkinData::Ctrl(int index) const
{
    return index >= 0 && index < CtrlCount() ? d->controls[index].get() : nullptr;
}

int TspSkinData::GetControlIndex(const std::string& name) const
{
    for (int i = 0; i < CtrlCount(); ++i)
        if (d->controls[i]->IDName == name) return i;
    return -1;
}

// Takes ownership and ignores null. It neither notifies the listeners nor marks the skin as
// loaded, so a skin built only through this call still answers true to Empty().
void TspSkinData::AddCtrl(TspDataSkinControl* object)
{
    if (object) d->controls.emplace_back(object);
}

int TspSkinData::PictureCount() const { return static_cast<int>(d->pictures.size()); }

TBitmap* TspSkinData::Picture(int index) const
{
    return index >= 0 && index < PictureCount() ? d->pictures[index].bitmap.get() : nullptr;
}

const std::string& TspSkinData::PictureFileName(int index) const
{
    // The function returns a reference, so an index out of range needs a string that outlives the
    // call.
    static const std::string none;
    return index >= 0 && index < PictureCount() ? d->pictures[index].fileName : none;
}

// Takes ownership of the bitmap. The new slot goes to the end, so earlier indices stay valid: with
// three pictures present the result is 3.
int TspSkinData::AddPicture(const std::string& fileName, TBitmap* picture)
{
    d->pictures.push_back(PictureSlot{fileName, std::unique_ptr<TBitmap>(picture)});
    return PictureCount() - 1;
}

TColor TspSkinData::GetColor(const std::string& name, TColor def) const
{
    for (const auto& [key, color] : d->colors)
        if (key == name) return color;
    return def;
}

// Changes an existing colour in place, keeping its position in the table, or appends a new one.
// Listeners are not told; the new value counts when they next ask.
void TspSkinData::SetColor(const std::string& name, TColor color)
{
    for (auto& [key, value] : d->colors)
        if (key == name) {
            value = color;
            return;
        }
    d->colors.emplace_back(name, color);
}

std::vector<std::string> TspSkinData::ColorNames() const
{
    std::vector<std::string> names;
    for (const auto& entry : d->colors) names.push_back(entry.first);
    return names;
}

std::string TspSkinData::PackValue(const std::string& section, const std::string& key, const std::string& def) const
{
    for (const auto& [name, values] : d->packValues)
        if (name == section)
            for (const auto& [k, v] : values)
                if (k == key) return v;
    return def;
}

// Updates the key, adds it to its section, or creates the section, whichever is the first that
// applies. A save writes only the sections of PackSections, without "PICTURES" and "SKINCOLORS",
// so a value set under another name lives in memory only.
void TspSkinData::SetPackValue(const std::string& section, const std::string& key, const std::string& value)
{
    for (auto& [name, values] : d->packValues) {
        if (name != section) continue;
        for (auto& [k, v] : values)
            if (k == key) {
                v = value;
                return;
            }
        values.emplace_back(key, value);
        return;
    }
    d->packValues.emplace_back(section, Values{{key, value}});
}

void TspSkinData::AddSkinAware(TspSkinAware* object)
{
    // The duplicate check keeps Notify from calling an object twice in a round.
    if (object && std::find(d->aware.begin(), d->aware.end(), object) == d->aware.end()) d->aware.push_back(object);
}

// Does nothing for an object that is not registered, and may be called from inside a notification.
void TspSkinData::RemoveSkinAware(TspSkinAware* object) { std::erase(d->aware, object); }
