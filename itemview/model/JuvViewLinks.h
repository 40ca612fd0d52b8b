// What the model needs to know of the windows that show it. The container control and the views
// implement these; the model reaches them only through here, so it runs and is tested headless.
#pragma once

#include "itemview/model/JuvEventDescription.h"

class JuvCollection;
class JuvSelectedItems;
class JuvViewInterface;

// A container attached to a collection. It passes every collection notification on to its view.
class JuvContainerInterface : public JuvCollectionEvents {
public:
    // Called by the collection after attaching (with itself) and after detaching (with null).
    virtual void SetCollection(JuvCollection* collection) = 0;
    virtual JuvCollection* GetCollection() const = 0;
    // The view plugged into the container, or null.
    virtual JuvViewInterface* GetViewInterface() const = 0;
};

// A view: owns a selection, and reacts when that selection changes.
class JuvViewInterface {
public:
    virtual ~JuvViewInterface() = default;
    virtual JuvContainerInterface* GetContainerInterface() const = 0;
    virtual JuvSelectedItems* GetSelectedItems() const = 0;
    // Makes the focused item visible, raises the view's own event and repaints.
    virtual void OnSelectionChanged(JuvEventDescription* desc) = 0;
    // The sender of the selection's change event.
    virtual TComponent* GetViewComponent() = 0;
};
