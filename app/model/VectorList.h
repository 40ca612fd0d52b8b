// CVectorList: an ordered list of pointers that owns its elements. Removing an element
// destroys it; out-of-range indexes are ignored. The destructor frees the array only:
// owners call Clear first (a derived list's destructor does).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <typename T>
class CVectorList {
public:
    CVectorList() = default;
    CVectorList(const CVectorList&) = delete;
    CVectorList& operator=(const CVectorList&) = delete;
    virtual ~CVectorList() = default;

    // Destroys the element at index and closes the gap.
    virtual void Delete(int32_t index) {
        if (!ValidIndex(index)) return;
        T* item = items_[index];
        items_.erase(items_.begin() + index);
        delete item;
    }
    // Destroys every element; the list is empty afterwards.
    virtual void Clear() {
        std::vector<T*> items;
        items.swap(items_);
        for (T* item : items) delete item;
    }
    virtual void Exchange(int32_t i, int32_t j) {
        if (ValidIndex(i) && ValidIndex(j)) std::swap(items_[i], items_[j]);
    }
    // Position of the pointer (compared by identity), -1 when absent.
    virtual int32_t IndexOf(const T* item) const {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i] == item) return static_cast<int32_t>(i);
        return -1;
    }

    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    T* Get(int32_t index) const { return ValidIndex(index) ? items_[index] : nullptr; }
    // Takes ownership of item.
    void Add(T* item) { items_.push_back(item); }
    // Removes the first element from the list without destroying it (null when empty).
    T* TakeFirst() {
        if (items_.empty()) return nullptr;
        T* item = items_.front();
        items_.erase(items_.begin());
        return item;
    }

protected:
    bool ValidIndex(int32_t index) const { return index >= 0 && static_cast<size_t>(index) < items_.size(); }
    // Removes the slot without destroying the element (for lists whose elements are shared).
    T* Detach(int32_t index) {
        T* item = items_[index];
        items_.erase(items_.begin() + index);
        return item;
    }

private:
    std::vector<T*> items_;
};
