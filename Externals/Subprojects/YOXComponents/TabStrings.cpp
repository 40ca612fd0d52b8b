/*
 * Wraps a string list so that its owner hears of changes through OnChange. Each modifying method
 * edits the list and then calls Changed, which notifies at once or, inside BeginUpdate and
 * EndUpdate, only remembers that something happened.
 */
#include "Externals/Subprojects/YOXComponents/TabStrings.h"

int TTabStrings::Add(const std::string& text)
{
    const int index = list_.Add(text);
    Changed();
    return index;
}

void TTabStrings::Insert(int index, const std::string& text)
{
    list_.Insert(index, text);
    Changed();
}

void TTabStrings::Put(int index, const std::string& text)
{
    list_.Put(index, text);
    Changed();
}

void TTabStrings::Delete(int index)
{
    list_.Delete(index);
    Changed();
}

void TTabStrings::Move(int curIndex, int newIndex)
{
    if (curIndex == newIndex) return;
    const std::string text = list_.Get(curIndex);
    list_.Get(newIndex);  // range check before changing anything
    list_.Delete(curIndex);
    // newIndex counts after the removal: moving 0 to 2 in A B C leaves B C, then gives B C A.
    list_.Insert(newIndex, text);
    Changed();
}

void TTabStrings::Clear()
{
    if (list_.Empty()) return;
    list_.Clear();
    Changed();
}

void TTabStrings::Assign(const TStringList& other)
{
    list_.Assign(other);
    Changed();
}

void TTabStrings::EndUpdate()
{
    // Updates nest, and only the outermost end notifies, and only if something changed. A surplus
    // call is ignored.
    if (updating_ > 0 && --updating_ == 0 && pending_) Changed();
}

void TTabStrings::Changed()
{
    if (updating_ > 0) {
        pending_ = true;
        return;
    }
    pending_ = false;
    if (OnChange) OnChange(this);
}
