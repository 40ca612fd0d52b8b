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
    int IndexOf(const T* item) const
    {
        const auto it = std::find(items_.begin(), items_.end(), item);
        return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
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
};
