// TTabStrings: the tab texts of the tab strip, a list of strings that reports every change
// (the class library's string list with its change notification).
#pragma once

#include "platform/vcl/StringList.h"

#include <functional>
#include <string>

class TTabStrings {
public:
    int Count() const { return list_.Count(); }
    const std::string& Get(int index) const { return list_.Get(index); }
    const std::string& operator[](int index) const { return list_.Get(index); }
    int IndexOf(const std::string& text) const { return list_.IndexOf(text); }
    const TStringList& Strings() const { return list_; }

    int Add(const std::string& text);
    void Insert(int index, const std::string& text);
    void Put(int index, const std::string& text);
    void Delete(int index);
    // Moves the entry at curIndex so that it ends at newIndex.
    void Move(int curIndex, int newIndex);
    void Clear();
    void Assign(const TStringList& other);
    // Groups changes: one notification at the end.
    void BeginUpdate() { ++updating_; }
    void EndUpdate();

    std::function<void(TTabStrings* sender)> OnChange;

private:
    void Changed();

    TStringList list_;
    int updating_ = 0;
    bool pending_ = false;
};
