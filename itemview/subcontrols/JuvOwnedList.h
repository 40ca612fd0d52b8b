// An ordered list that owns its elements, with the range checks the layout lists share: edits
// out of range do nothing.
#pragma once

#include <memory>
#include <vector>

template <class T>
class JuvOwnedList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    T* Get(int index) const { return index >= 0 && index < Count() ? items_[index].get() : nullptr; }
    // Ownership passes only when this returns true; after false the caller still owns the item. An
    // index equal to Count() appends.
    bool Insert(int index, T* item)
    {
        if (!item || index < 0 || index > Count())
            return false;
        items_.insert(items_.begin() + index, std::unique_ptr<T>(item));
        return true;
    }
    T* Extract(int index)
    {
        if (index < 0 || index >= Count())
            return nullptr;
        // Released before the erase, which would otherwise destroy the element being handed back.
        T* item = items_[index].release();
        items_.erase(items_.begin() + index);
        return item;
    }
    void Delete(int index)
    {
        if (index >= 0 && index < Count())
            items_.erase(items_.begin() + index);
    }
    void Clear()
    {
        while (!items_.empty())
            Delete(0);
    }
    // The target index counts after the element has been taken out: with A, B, C, Move(0, 2) gives
    // B, C, A and Move(2, 0) gives C, A, B.
    void Move(int from, int to)
    {
        if (from < 0 || to < 0 || from >= Count() || to >= Count())
            return;
        auto item = std::move(items_[from]);
        items_.erase(items_.begin() + from);
        items_.insert(items_.begin() + to, std::move(item));
    }

private:
    std::vector<std::unique_ptr<T>> items_;
};
