// Test doubles for the item-view model: an item with a value, a fake container and view that
// log what reaches them, and a log formatter for selection descriptors.
#pragma once

#include "itemview/model/JuvCollection.h"
#include "itemview/model/JuvItem.h"
#include "itemview/model/JuvSelectedItemsGrouped.h"
#include "itemview/model/JuvViewLinks.h"

#include <memory>
#include <string>
#include <vector>

struct ValueItem : JuvItem {
    explicit ValueItem(int v) : Value(v) {}
    int Value;
};

// "select 3", "deselect 2", "clear -1", "g.select 0/1" (item/group) ...
inline std::string DescribeChange(JuvEventDescription* desc)
{
    static const char* const kinds[] = {"select", "deselect", "clear", "selectall", "focus"};
    if (auto* d = dynamic_cast<JuvSelectionChangeEventDesc*>(desc))
        return std::string(kinds[d->Kind]) + " " + std::to_string(d->ItemIndex);
    if (auto* d = dynamic_cast<JuvSelectionChangeEventDescGrouped*>(desc))
        return std::string("g.") + kinds[d->Kind] + " " + std::to_string(d->Info.ItemIndex) + "/" +
               std::to_string(d->Info.GroupIndex);
    if (auto* d = dynamic_cast<JuvCollectionEventDesc*>(desc))
        return "change " + std::to_string(d->OldIndex) + "," + std::to_string(d->NewIndex);
    return "other";
}

class FakeContainer;

// A view with a selection of its own, logging every selection change it hears.
class FakeView : public JuvViewInterface {
public:
    explicit FakeView(bool grouped = false)
        : Selection(grouped ? new JuvSelectedItemsGrouped(static_cast<JuvViewInterface*>(this))
                            : new JuvSelectedItems(static_cast<JuvViewInterface*>(this)))
    {
    }
    JuvContainerInterface* GetContainerInterface() const override { return Container; }
    JuvSelectedItems* GetSelectedItems() const override { return Selection.get(); }
    void OnSelectionChanged(JuvEventDescription* desc) override { Log.push_back(DescribeChange(desc)); }
    TComponent* GetViewComponent() override { return nullptr; }

    JuvContainerInterface* Container = nullptr;
    std::unique_ptr<JuvSelectedItems> Selection;
    std::vector<std::string> Log;
};

// A container logging the collection notifications; it passes changes to its view's selection
// as the real container and view do.
class FakeContainer : public JuvContainerInterface {
public:
    explicit FakeContainer(FakeView* view = nullptr, std::vector<std::string>* log = nullptr, std::string name = "c")
        : View(view), Log(log), Name(std::move(name))
    {
        if (View)
            View->Container = this;
    }
    // A container leaves its collection when it goes, as the real one does.
    ~FakeContainer() override
    {
        if (Collection)
            Collection->DetachContainer(this);
    }
    void SetCollection(JuvCollection* collection) override
    {
        Collection = collection;
        ++SetCollectionCalls;
        if (View)
            View->Selection->OnCollectionConnected();
    }
    JuvCollection* GetCollection() const override { return Collection; }
    JuvViewInterface* GetViewInterface() const override { return View; }
    void OnCollectionBeginUpdate() override { Write("begin"); }
    void OnCollectionEndUpdate() override
    {
        Write(std::string("end") + (Collection && Collection->IsCollectionUpdating() ? " (updating)" : ""));
    }
    void OnCollectionChange(JuvEventDescription* desc) override
    {
        Write(DescribeChange(desc));
        if (View)
            View->Selection->OnCollectionChange(desc);
    }

    JuvCollection* Collection = nullptr;
    FakeView* View;
    std::vector<std::string>* Log;
    std::string Name;
    int SetCollectionCalls = 0;

private:
    void Write(const std::string& s)
    {
        if (Log)
            Log->push_back(Name + ": " + s);
    }
};

// Logs every change a selection delivers through its OnChange.
inline void LogSelection(JuvSelectedItems* selection, std::vector<std::string>& log)
{
    selection->OnChange = [&log](TComponent*, JuvEventDescription* desc) { log.push_back(DescribeChange(desc)); };
}

// The entries of a selection in selection order.
inline std::vector<int> Entries(const JuvSelectedItems* s)
{
    std::vector<int> out;
    for (int i = 0; i < s->GetCount(); ++i)
        out.push_back(s->GetItemIndex(i));
    return out;
}
