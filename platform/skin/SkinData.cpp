#include "platform/skin/SkinDataObject.h"

#include "platform/skin/SkinResourceStrings.h"
#include "platform/skin/StoredSkin.h"

class TSkinDataObjectPrivate {
public:
    bool skinnableForms = true;
    bool skinEffects = false;
    int skinIndex = 0;
    TStoredSkin* storedSkin = nullptr;
    bool loaded = false;
    std::string skinText;
    TSkinResourceStrings* resourceStrings = nullptr;
};

TSkinDataObject::TSkinDataObject(TComponent* owner)
    : TComponent(owner), d(std::make_unique<TSkinDataObjectPrivate>())
{
}
TSkinDataObject::~TSkinDataObject() = default;

bool TSkinDataObject::SkinnableForms() const { return d->skinnableForms; }
void TSkinDataObject::SetSkinnableForms(bool on) { d->skinnableForms = on; }
bool TSkinDataObject::SkinEffects() const { return d->skinEffects; }
void TSkinDataObject::SetSkinEffects(bool on) { d->skinEffects = on; }
int TSkinDataObject::SkinIndex() const { return d->skinIndex; }
void TSkinDataObject::SetSkinIndex(int index) { d->skinIndex = index; }

TStoredSkin* TSkinDataObject::StoredSkin() const { return d->storedSkin; }

void TSkinDataObject::SetStoredSkin(TStoredSkin* storedSkin)
{
    d->storedSkin = storedSkin;
    d->loaded = false;
    d->skinText.clear();
    if (!storedSkin) return;
    if (auto text = storedSkin->Text()) {
        d->skinText = std::move(*text);
        d->loaded = true;
    }
}

bool TSkinDataObject::Loaded() const { return d->loaded; }
const std::string& TSkinDataObject::SkinText() const { return d->skinText; }

TSkinResourceStrings* TSkinDataObject::ResourceStrings() const { return d->resourceStrings; }
void TSkinDataObject::SetResourceStrings(TSkinResourceStrings* strings) { d->resourceStrings = strings; }
