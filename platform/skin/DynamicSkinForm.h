// TspDynamicSkinForm: the component that skins the form owning it. Other components of the
// form (the form shadow) find it among the form's components and read the form's window state
// through it.
#pragma once

#include "platform/skin/SkinComponent.h"

class TForm;

enum TWindowState { wsNormal, wsMinimized, wsMaximized };

class TspDynamicSkinForm : public TspSkinComponent {
public:
    explicit TspDynamicSkinForm(TComponent* owner);

    // The owning form, or null when the owner is not a form.
    TForm* Form() const;
    // The form window's state now (wsNormal without a form).
    TWindowState WindowState() const;

    // The first skin form among a form's components, or null.
    static TspDynamicSkinForm* FindOf(const TComponent* form);
};
