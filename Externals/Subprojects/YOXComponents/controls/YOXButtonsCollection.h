// The items of a buttons panel: each binds an action, an image index and an optional skin
// item to one button. The collection reports additions and removals (OnItemChange) and changes
// of an item or of the order (OnUpdate, with null for "everything").
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TBasicAction;
class TYOXButtonsCollection;

enum TCollectionNotification : uint8_t { cnAdded, cnExtracting, cnDeleting };

class TYOXButtonItem {
public:
    explicit TYOXButtonItem(TYOXButtonsCollection* collection, int id);

    // Unique within the collection, kept for the item's life.
    int ID() const { return id_; }
    // The item's position; setting it moves the item.
    int Index() const;
    void SetIndex(int index);

    TBasicAction* Action() const { return action_; }
    void SetAction(TBasicAction* action);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    const std::string& SkinDataName() const { return skinDataName_; }
    void SetSkinDataName(const std::string& name);

    // Copies the action, the image index and the skin item.
    void Assign(const TYOXButtonItem& source);

private:
    void Changed();

    TYOXButtonsCollection* collection_;
    int id_;
    TBasicAction* action_ = nullptr;
    int imageIndex_ = -1;
    std::string skinDataName_;
};

class TYOXButtonsCollection {
public:
    TYOXButtonsCollection() = default;
    virtual ~TYOXButtonsCollection();
    TYOXButtonsCollection(const TYOXButtonsCollection&) = delete;
    TYOXButtonsCollection& operator=(const TYOXButtonsCollection&) = delete;

    TYOXButtonItem* Add();
    TYOXButtonItem* Insert(int index);
    void Delete(int index);
    void Clear();
    // Replaces the items with copies of the other collection's.
    void Assign(const TYOXButtonsCollection& source);
    int Count() const { return static_cast<int>(items_.size()); }
    // Null outside 0 .. Count - 1.
    TYOXButtonItem* Items(int index) const;
    int IndexOf(const TYOXButtonItem* item) const;
    // The position of the item with that ID, or -1.
    int IndexOfID(int id) const;
    void Move(int from, int to);

    std::function<void(TYOXButtonItem* item, TCollectionNotification action)> OnItemChange;
    std::function<void(TYOXButtonItem* item)> OnUpdate;

protected:
    virtual void DoItemChange(TYOXButtonItem* item, TCollectionNotification action);
    virtual void Notify(TYOXButtonItem* item, TCollectionNotification action);
    virtual void Update(TYOXButtonItem* item);

private:
    friend class TYOXButtonItem;
    std::vector<std::unique_ptr<TYOXButtonItem>> items_;
    int nextId_ = 0;
};
