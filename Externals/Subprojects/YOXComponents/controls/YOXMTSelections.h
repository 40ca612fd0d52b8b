// The editable objects of the multi-trim timeline: trimmed ranges (selections) with optional
// fade-in and fade-out parts, and markers. Plain data with change callbacks, so they can be
// edited and tested without a window.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using TYOXMTChange = std::function<void()>;

// An ordered list that owns its items and reports every change of its membership.
template <class T>
class TYOXMTOwningList {
public:
    explicit TYOXMTOwningList(TYOXMTChange onChange) : onChange_(std::move(onChange)) {}

    int GetCount() const { return static_cast<int>(items_.size()); }
    void Delete(int index)
    {
        if (index < 0 || index >= GetCount()) return;
        items_.erase(items_.begin() + index);
        Changed();
    }
    void Clear()
    {
        items_.clear();
        Changed();
    }

protected:
    // Null outside the list.
    T* Item(int index) const { return index >= 0 && index < GetCount() ? items_[index].get() : nullptr; }
    // Puts a new item at index (clamped into the list); items report their changes like the list.
    T* Add(int index, std::unique_ptr<T> item)
    {
        item->OnChange = onChange_;
        T* result = item.get();
        items_.insert(items_.begin() + std::clamp(index, 0, GetCount()), std::move(item));
        Changed();
        return result;
    }
    void Changed() const
    {
        if (onChange_) onChange_();
    }
    std::vector<std::unique_ptr<T>> items_;

private:
    TYOXMTChange onChange_;
};

// One trimmed range. Invariant SPos <= FIN <= FOUT <= EPos; without fades FIN = SPos and
// FOUT = EPos.
class TYOXMTSelection {
public:
    int SPos() const { return sPos_; }
    int EPos() const { return ePos_; }
    int FIN() const { return fin_; }
    int FOUT() const { return fout_; }
    bool UseFade() const { return useFade_; }
    void SetUseFade(bool value) { useFade_ = value; }

    // Each setter ignores a value that would break the order of the points.
    void SetStart(int v);
    void SetEnd(int v);
    void SetFadeIn(int v);
    void SetFadeOut(int v);
    void SetRange(int start, int end, int fadeIn, int fadeOut);

    // A locked handle cannot be grabbed and its boundary mark is not drawn.
    bool LockStart = false, LockEnd = false, LockFadeIn = false, LockFadeOut = false;
    TYOXMTChange OnChange;

private:
    void Changed() const
    {
        if (OnChange) OnChange();
    }
    int sPos_ = 0, ePos_ = 0, fin_ = 0, fout_ = 0;
    bool useFade_ = false;
};

// The ordered selections of a timeline.
class TYOXMTSelections : public TYOXMTOwningList<TYOXMTSelection> {
public:
    explicit TYOXMTSelections(TYOXMTChange onChange = {}) : TYOXMTOwningList(std::move(onChange)) {}

    TYOXMTSelection* GetSelection(int index) const { return Item(index); }
    bool UseFade() const { return useFade_; }
    void SetUseFade(bool value);
    // A new selection with all points 0 at index (clamped into the list); the caller sets its range.
    TYOXMTSelection* Insert(int index);
    // Cuts the selection at index in two at pos (strictly inside it); the first part is a new
    // selection before it. False when there is no such selection or pos is not inside.
    bool Split(int index, int pos);

private:
    bool useFade_ = false;
};

class TYOXMTMarker {
public:
    int Value() const { return value_; }
    void SetValue(int value);
    // A fixed marker cannot be dragged.
    bool Fixed() const { return fixed_; }
    void SetFixed(bool value);
    TYOXMTChange OnChange;

private:
    int value_ = 0;
    bool fixed_ = false;
};

// The ordered markers of a timeline.
class TYOXMTMarkers : public TYOXMTOwningList<TYOXMTMarker> {
public:
    explicit TYOXMTMarkers(TYOXMTChange onChange = {}) : TYOXMTOwningList(std::move(onChange)) {}

    TYOXMTMarker* GetMarker(int index) const { return Item(index); }
    // A new marker at value 0, not fixed, at index (clamped into the list).
    TYOXMTMarker* Insert(int index) { return Add(index, std::make_unique<TYOXMTMarker>()); }
};
