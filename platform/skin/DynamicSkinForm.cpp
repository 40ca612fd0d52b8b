/*
 * Works out the form and its window state anew on each call, from the owner and its widget, so
 * there is no stored state to keep in step.
 */
#include "platform/skin/DynamicSkinForm.h"

#include "platform/vcl/Form.h"

#include <QWidget>

TspDynamicSkinForm::TspDynamicSkinForm(TComponent* owner) : TspSkinComponent(owner) {}

TForm* TspDynamicSkinForm::Form() const { return dynamic_cast<TForm*>(Owner()); }

TWindowState TspDynamicSkinForm::WindowState() const
{
    const TForm* form = Form();
    if (!form || !form->Widget()) return wsNormal;
    const Qt::WindowStates state = form->Widget()->windowState();
    // Qt states are flags that can be set together: a maximized window that is then minimized can
    // carry both, and counts as minimized.
    if (state & Qt::WindowMinimized) return wsMinimized;
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) return wsMaximized;
    return wsNormal;
}

TspDynamicSkinForm* TspDynamicSkinForm::FindOf(const TComponent* form)
{
    if (!form) return nullptr;
    for (int i = 0; i < form->ComponentCount(); ++i)
        if (auto* skinForm = dynamic_cast<TspDynamicSkinForm*>(form->Components(i))) return skinForm;
    return nullptr;
}
