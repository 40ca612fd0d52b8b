/*
 * Edits trimmed ranges and markers so that a refused or unchanged value leaves them alone and an
 * accepted one is stored before its callback runs. List operations such as Split combine these
 * edits with Add, which hands a new item the list's own callback.
 */
#include "Externals/Subprojects/YOXComponents/controls/YOXMTSelections.h"

#include <algorithm>

// With fades the start cannot pass FIN, so a caller moving it further must raise FIN first.
void TYOXMTSelection::SetStart(int v)
{
    if (v == sPos_ || v > (useFade_ ? fin_ : ePos_)) return;
    sPos_ = v;
    if (!useFade_) fin_ = v;
    Changed();
}

void TYOXMTSelection::SetEnd(int v)
{
    if (v == ePos_ || v < (useFade_ ? fout_ : sPos_)) return;
    ePos_ = v;
    if (!useFade_) fout_ = v;
    Changed();
}

void TYOXMTSelection::SetFadeIn(int v)
{
    if (!useFade_ || v == fin_ || v > fout_) return;
    fin_ = v;
    Changed();
}

void TYOXMTSelection::SetFadeOut(int v)
{
    if (!useFade_ || v == fout_ || v < fin_) return;
    fout_ = v;
    Changed();
}

void TYOXMTSelection::SetRange(int start, int end, int fadeIn, int fadeOut)
{
    if (!(start <= fadeIn && fadeIn <= fadeOut && fadeOut <= end)) return;
    sPos_ = start;
    ePos_ = end;
    fin_ = fadeIn;
    fout_ = fadeOut;
    Changed();
}

void TYOXMTSelections::SetUseFade(bool value)
{
    useFade_ = value;
    for (auto& s : items_) s->SetUseFade(value);
    Changed();
}

TYOXMTSelection* TYOXMTSelections::Insert(int index)
{
    auto item = std::make_unique<TYOXMTSelection>();
    item->SetUseFade(useFade_);
    return Add(index, std::move(item));
}

// For points 0, 20, 80, 100 (start, fade-in, fade-out, end), a cut at 50 gives 0, 20, 50, 50 and
// 50, 50, 80, 100.
bool TYOXMTSelections::Split(int index, int pos)
{
    TYOXMTSelection* s = GetSelection(index);
    if (!s || pos <= s->SPos() || pos >= s->EPos()) return false;
    const int start = s->SPos(), end = s->EPos(), fin = s->FIN(), fout = s->FOUT();
    auto first = std::make_unique<TYOXMTSelection>();
    first->SetUseFade(s->UseFade());
    // The cut point takes the place of whichever fade point it passes.
    if (pos < fin) {
        first->SetRange(start, pos, pos, pos);
        s->SetRange(pos, end, std::max(fin, pos), fout);
    } else if (pos < fout) {
        first->SetRange(start, pos, fin, pos);
        s->SetRange(pos, end, pos, fout);
    } else {
        first->SetRange(start, pos, fin, fout);
        s->SetRange(pos, end, pos, pos);
    }
    // The second part has already reported its new range, so for that one callback the list does
    // not yet hold the first part.
    Add(index, std::move(first));
    return true;
}

void TYOXMTMarker::SetValue(int value)
{
    if (value == value_) return;
    value_ = value;
    if (OnChange) OnChange();
}

void TYOXMTMarker::SetFixed(bool value)
{
    if (value == fixed_) return;
    fixed_ = value;
    if (OnChange) OnChange();
}
