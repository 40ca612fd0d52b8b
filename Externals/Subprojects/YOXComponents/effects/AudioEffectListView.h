// TAudioEffectListView: the audio effects by category; each item shows the picture of
// LargeImages chosen by its identifier (identifier - 900). Nothing is rendered or animated.
#pragma once

#include "Externals/Subprojects/YOXComponents/effects/EffectCategories.h"
#include "Externals/Subprojects/YOXComponents/effects/StaticListView.h"

#include <set>

// These values choose what goes into the table; they are not category indexes, which shift when a
// type is left out.
enum tagAudioEffectsType { aetAmplitude = 0, aetDelay = 1, aetTimePitch = 2, aetInvert = 3, aetFilters = 4 };
using TAudioEffectsTypes = std::set<tagAudioEffectsType>;

class TAudioEffectListItem : public TStaticListItem {
public:
    explicit TAudioEffectListItem(TStaticListView* owner) : TStaticListItem(owner) {}

    long EffectID() const { return effectID_; }
    void SetEffectID(long id) { effectID_ = id; }
    void DrawIcon(TCanvas* canvas, const TRect& rect) override;

private:
    // Stays -1 until Fill sets it, and DrawIcon draws nothing for identifiers below 900.
    long effectID_ = -1;
};

class TAudioEffectListView : public TStaticListView {
public:
    explicit TAudioEffectListView(TComponent* owner, QWidget* parent = nullptr);

    const TAudioEffectsTypes& EffectsTypes() const { return effectsTypes_; }
    void SetEffectsTypes(const TAudioEffectsTypes& types);
    int GetCategoriesCount() const { return table_.GetCategoriesCount(); }
    std::string GetCategoryName(long index) const { return table_.GetCategoryName(index); }
    int GetEffectsCount(long category) const { return table_.GetEffectsCount(category); }
    std::string GetEffectName(long category, long index) const { return table_.GetEffectName(category, index); }
    // With a negative category the index runs on from one category to the next: with all types
    // chosen, index 7 is the first delay effect, 902. Outside the table the result is -1.
    long GetEffectID(long category, long index) const { return table_.GetEffectID(category, index); }
    void Fill(long category);

protected:
    // Fill casts each new item to TAudioEffectListItem and uses it unchecked, so an override must
    // return that type or one derived from it.
    std::unique_ptr<TStaticListItem> CreateListItem() override;

private:
    TAudioEffectsTypes effectsTypes_;
    EffectCategories table_;
};
