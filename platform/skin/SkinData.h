// TSkinDataObject: the one skin of the application. Skinned forms and controls name it as
// their skin data; it loads its skin from a stored skin and may carry a resource-string set
// for the skin pack's own texts.
#pragma once

#include "platform/vcl/Component.h"

#include <memory>
#include <string>

class TStoredSkin;
class TSkinResourceStrings;
class TSkinDataObjectPrivate;

class TSkinDataObject : public TComponent {
public:
    explicit TSkinDataObject(TComponent* owner);
    ~TSkinDataObject() override;

    bool SkinnableForms() const;
    void SetSkinnableForms(bool on);
    bool SkinEffects() const;
    void SetSkinEffects(bool on);
    int SkinIndex() const;
    void SetSkinIndex(int index);

    // Loads the skin from the stored skin (null unloads). The stored skin must outlive this
    // object's use of it, as components of one owner do.
    TStoredSkin* StoredSkin() const;
    void SetStoredSkin(TStoredSkin* storedSkin);
    // True when a skin text was loaded; the text of the stored skin's main file.
    bool Loaded() const;
    const std::string& SkinText() const;

    // The resource-string set the skin pack's windows use; null (built-in English) at first.
    TSkinResourceStrings* ResourceStrings() const;
    void SetResourceStrings(TSkinResourceStrings* strings);

private:
    std::unique_ptr<TSkinDataObjectPrivate> d;
};
