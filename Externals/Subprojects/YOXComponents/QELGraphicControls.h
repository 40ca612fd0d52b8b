// TQELGraphicControls: the owned collection of a graphic panel's items. It passes each item's
// notifications on to its listeners (the panel): added, changed (nil sender: all), image list
// replaced. BeginUpdate/EndUpdate hold the changes back and end in one notification.
#pragma once

#include "Externals/Subprojects/YOXComponents/QELGraphicControl.h"

#include <memory>
#include <vector>

class TQELGraphicControls {
public:
    TQELGraphicControls();
    ~TQELGraphicControls();
    TQELGraphicControls(const TQELGraphicControls&) = delete;
    TQELGraphicControls& operator=(const TQELGraphicControls&) = delete;

    TQELGraphicControl* Add();
    void Delete(int index);
    void Clear();
    int Count() const { return int(items_.size()); }
    TQELGraphicControl* GetGraphicControl(int index) const;
    int IndexOf(const TQELGraphicControl* item) const;

    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();
    // A changed item (null: the whole collection).
    void Update(TQELGraphicControl* item);
    // The item asks the collection to notify (held back while updating).
    void Changed(TQELGraphicControl* item);

    void FreeItemsNotification(TQELLink* link);
    void RemoveFreeItemsNotification(TQELLink* link);

private:
    void ItemChanged(TQELLink* link);
    void Tell(TQELGraphicControl* sender, uint8_t kind, TspPngImageList* oldList = nullptr, TspPngImageList* newList = nullptr);

    std::vector<std::unique_ptr<TQELGraphicControl>> items_;
    std::vector<TQELLink*> listeners_;
    TQELLink link_;
    int updateCount_ = 0;
};
