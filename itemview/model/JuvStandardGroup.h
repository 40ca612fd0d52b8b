// The ready-made group: a caption and a list of item references (not owned). Every edit
// notifies the collection with the group's index.
#pragma once

#include "itemview/model/JuvGroup.h"
#include "itemview/model/JuvPointerList.h"

#include <string>

class JuvStandardGroup : public JuvGroup {
public:
    explicit JuvStandardGroup(JuvGroups* owner) : JuvGroup(owner) {}

    int IndexOf(JuvItem* item) const override;
    int GetItemsCount() const override { return items_.Count(); }
    JuvItem* GetItem(int index) const override;
    // Drops every reference to the item, so that no group keeps an item its collection let go.
    void OnCollectionRemoveItem(JuvItem* item) override;
    // A caption change notifies with no descriptor: views repaint, selections ignore it.
    virtual void SetCaption(const std::string& caption);

    const std::string& GetCaption() const { return caption_; }
    // Appends (a second reference to the same item is allowed).
    int Add(JuvItem* item);
    void Insert(int index, JuvItem* item);
    void Delete(int index);
    void Clear();
    void Move(int from, int to);

private:
    void Notify(int oldIndex, int newIndex);

    std::string caption_;
    JuvPointerList<JuvItem> items_;
};
