/*
 * Lists audio effects from a fixed table and draws one picture per effect. SetEffectsTypes
 * rebuilds the table from a set of category types; Fill then turns one category, or all of them,
 * into rows that hold a caption and an identifier, and DrawIcon maps the identifier to a picture.
 * Changing the types leaves the rows already shown as they are, so Fill has to be called again for
 * the list to follow.
 */
#include "Externals/Subprojects/YOXComponents/effects/AudioEffectListView.h"

void TAudioEffectListItem::DrawIcon(TCanvas* canvas, const TRect& rect)
{
    auto* list = dynamic_cast<TAudioEffectListView*>(ListView());
    if (effectID_ < 900 || !list) return;
    if (DrawRowSmallImage(list, canvas, rect)) return;
    // Pictures count from identifier 900: the compressor, 904, takes picture 4.
    DrawImageCentred(canvas, list->LargeImages(), int(effectID_ - 900), rect);
}

TAudioEffectListView::TAudioEffectListView(TComponent* owner, QWidget* parent) : TStaticListView(owner, parent)
{
    SetEffectsTypes({aetAmplitude, aetDelay, aetTimePitch, aetInvert, aetFilters});
}

std::unique_ptr<TStaticListItem> TAudioEffectListView::CreateListItem()
{
    return std::make_unique<TAudioEffectListItem>(this);
}

void TAudioEffectListView::SetEffectsTypes(const TAudioEffectsTypes& types)
{
    effectsTypes_ = types;
    table_.Categories.clear();
    // A category's index is its place among those chosen: with only aetDelay and aetFilters set,
    // Filters is category 1.
    if (types.count(aetAmplitude))
        table_.Categories.push_back({"Amplitude",
                                     {{900, "Amplify"}, {904, "Compressor"}, {905, "Expander"}, {908, "Fade"}, {911, "Normalize"},
                                      {914, "Silence"}, {916, "Vibrato"}}});
    if (types.count(aetDelay))
        table_.Categories.push_back(
            {"Delay effects", {{902, "Flanger"}, {903, "Chorus"}, {906, "Delay"}, {907, "Phaser"}, {913, "Reverb"}}});
    if (types.count(aetTimePitch)) table_.Categories.push_back({"Time/Pitch", {{912, "Pitch shift"}, {915, "Time stretch"}}});
    if (types.count(aetInvert)) table_.Categories.push_back({"Invert", {{909, "Invert"}}});
    if (types.count(aetFilters)) table_.Categories.push_back({"Filters", {{901, "Band filter"}, {910, "Noise remover"}}});
}

void TAudioEffectListView::Fill(long category)
{
    if (category < 0) category = -1;
    // Without the open update every AddItem would lay out the scroll bar and repaint again.
    BeginUpdate();
    Clear();
    const int n = GetEffectsCount(category);
    for (int i = 0; i < n; ++i) {
        auto* item = dynamic_cast<TAudioEffectListItem*>(AddItem());
        item->Caption = GetEffectName(category, i);
        item->SetEffectID(GetEffectID(category, i));
    }
    if (GetCount() > 0) {
        SetSelectedIndex(0);
        SetFocusedIndex(0);
    }
    EndUpdate();
}
