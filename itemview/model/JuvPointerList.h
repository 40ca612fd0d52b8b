// An ordered list of pointers it does not own, with range-checked edits that answer whether
// they changed anything (so that callers notify only real changes).
#pragma once

#include <algorithm>
#include <vector>

template <class T>
class JuvPointerList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    T* Get(int index) const { return index >= 0 && index < Count() ? items_[index] : nullptr; }
    // The position found last is tried first: runs of edits on one element cost no search.
    int IndexOf(const T* item) const
    {
        if (hint_ < Count() && items_[hint_] == item)
            return hint_;
        const auto it = std::find(items_.begin(), items_.end(), item);
        if (it == items_.end())
            return -1;
        hint_ = static_cast<int>(it - items_.begin());
        return hint_;
    }
    // Nothing unless 0 <= index <= count.
    bool Insert(int index, T* item)
    {
        if (index < 0 || index > Count())
            return false;
        items_.insert(items_.begin() + index, item);
        return true;
    }
    bool Delete(int index)
    {
        if (index < 0 || index >= Count())
            return false;
        items_.erase(items_.begin() + index);
        return true;
    }
    // Both positions in range (equal ones included).
    bool Move(int from, int to)
    {
        if (from < 0 || to < 0 || from >= Count() || to >= Count())
            return false;
        T* item = items_[from];
        items_.erase(items_.begin() + from);
        items_.insert(items_.begin() + to, item);
        return true;
    }

private:
    std::vector<T*> items_;
    mutable int hint_ = 0;
};
