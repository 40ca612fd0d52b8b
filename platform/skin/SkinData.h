// TspSkinData: the one skin of the application. A skin is an ini text plus pictures: the pack's
// sections ("VERSION", "PICTURES", "CURSORS", "FORMINFO", "POPUPWINDOW", "HINTWINDOW",
// "SKINAREAS", "SKINCOLORS", "SKINOBJECTS"), the control table "SKINCONTROLS" and one section
// per skin-data object. Skinned controls name this object as their skin data and pick their
// skin-data object by name.
//
// A load tells every registered skinned object that a change begins, clears the old skin,
// reads the new one and tells them again, so that each looks its object up anew. A damaged
// skin never stops a load: missing pictures stay empty slots, malformed values take their
// defaults, and everything met is listed in LoadReport().
#pragma once

#include "platform/vcl/Colors.h"
#include "platform/vcl/Component.h"

#include <memory>
#include <string>
#include <vector>

class TBitmap;
class TCustomIniFile;
class TspDataSkinControl;
class TspSkinData;
class TStoredSkin;
class TSkinResourceStrings;
class TspSkinDataPrivate;

// What a skinned control or component hears of its skin data.
class TspSkinAware {
public:
    virtual ~TspSkinAware() = default;
    // A load begins: drop every reference into the skin's objects.
    virtual void BeginChangeSkinData() {}
    // A load ended (or the skin was cleared): look the objects up again.
    virtual void ChangeSkinData() {}
    // The skin data object is going away.
    virtual void SkinDataRemoved(TspSkinData* skinData) {}
};

class TspSkinData : public TComponent {
public:
    explicit TspSkinData(TComponent* owner);
    ~TspSkinData() override;

    bool SkinnableForms() const;
    void SetSkinnableForms(bool on);
    bool SkinEffects() const;
    void SetSkinEffects(bool on);
    int SkinIndex() const;
    void SetSkinIndex(int index);

    // Loads the skin of the stored skin (null clears it). The stored skin must outlive this
    // object's use of it, as components of one owner do.
    TStoredSkin* StoredSkin() const;
    void SetStoredSkin(TStoredSkin* storedSkin);

    // The resource-string set the skin pack's windows use; null (built-in English) at first.
    TSkinResourceStrings* ResourceStrings() const;
    void SetResourceStrings(TSkinResourceStrings* strings);

    // --- Loading and saving ---------------------------------------------------------------
    // A skin file on disk; its pictures are files beside it.
    bool LoadFromFile(const std::string& path);
    // The text of a stored skin; its pictures come from the stored skin's picture folder.
    bool LoadCompressedStoredSkin(TStoredSkin* storedSkin);
    // Any ini text; pictures are read from pictureFolder ('/'-terminated or empty for none).
    void LoadFromCustomIniFile(TCustomIniFile* ini, const std::string& pictureFolder);
    void ClearSkin();

    // Writes the pack's sections, then the control table and the objects' sections.
    void SaveToCustomIniFile(TCustomIniFile* ini);
    // Replaces the file with the skin and writes the pictures beside it as PNG files.
    bool SaveToFile(const std::string& path);

    // The control table (see SkinControlTypes.h).
    void ReadCtrls(TCustomIniFile* ini);
    void WriteCtrls(TCustomIniFile* ini);
    // Splits an entry at its first colon; no colon gives an empty name and type.
    static void GetObjectTypeName(const std::string& entry, std::string& name, std::string& type);

    // True when a skin text was loaded; false when none is, or the last load failed.
    bool Loaded() const;
    bool Empty() const;
    // The text of the last loaded skin.
    const std::string& SkinText() const;
    // What the last load or save met: damaged entries and the fallbacks taken, and failures.
    const std::vector<std::string>& LoadReport() const;

    // --- The control list ------------------------------------------------------------------
    int CtrlCount() const;
    TspDataSkinControl* Ctrl(int index) const;
    // The first object of that exact name, or -1.
    int GetControlIndex(const std::string& name) const;
    // The object of that name when it is of class T (null otherwise).
    template <class T>
    T* FindCtrl(const std::string& name) const
    {
        const int index = GetControlIndex(name);
        return index < 0 ? nullptr : dynamic_cast<T*>(Ctrl(index));
    }
    // Appends an object the list then owns.
    void AddCtrl(TspDataSkinControl* object);

    // --- Pictures and colours ----------------------------------------------------------------
    int PictureCount() const;
    // Null for an index out of range or a picture that could not be read.
    TBitmap* Picture(int index) const;
    const std::string& PictureFileName(int index) const;
    // Appends a picture (owned; may be null for an empty slot); its index is returned.
    int AddPicture(const std::string& fileName, TBitmap* picture);

    // The colour table "SKINCOLORS": named colours in 0x00BBGGRR form.
    TColor GetColor(const std::string& name, TColor def = clNone) const;
    void SetColor(const std::string& name, TColor color);
    std::vector<std::string> ColorNames() const;

    // A value of one of the pack's other sections, kept as it was read.
    std::string PackValue(const std::string& section, const std::string& key, const std::string& def) const;
    void SetPackValue(const std::string& section, const std::string& key, const std::string& value);

    // --- Skinned objects -------------------------------------------------------------------
    void AddSkinAware(TspSkinAware* object);
    void RemoveSkinAware(TspSkinAware* object);

private:
    std::unique_ptr<TspSkinDataPrivate> d;
};
