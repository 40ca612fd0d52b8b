// TYOXFormShadow: gives its owner form a soft drop shadow outside the form's window. The shadow
// is a layered window kept beside the form: it follows moves, is rendered again on resizes, and
// goes away while the form is hidden, minimised or maximised. Its pictures come from a
// "formshadow" skin object (an alpha image whose blue byte is the opacity, and a colour image)
// or from SetShadowParam. All shadows share one watcher of their forms' events.
#pragma once

#include "platform/skin/SkinComponent.h"
#include "platform/vcl/Types.h"

#include <QImage>

#include <memory>
#include <string>

class TBitmap;
class TForm;
class TLayeredWindow;
class TspDynamicSkinForm;
class TYOXFormShadowPrivate;

enum UpdateAction { uaResize = 0, uaMove = 1, uaDeferred = 2, uaStateChanged = 3, uaRedraw = 4 };

class TYOXFormShadow : public TspSkinComponent {
public:
    // The owner is the form to shadow.
    explicit TYOXFormShadow(TComponent* owner);
    ~TYOXFormShadow() override;

    bool Enabled() const;
    void SetEnabled(bool enabled);
    int Alpha() const;
    void SetAlpha(int alpha);
    bool HideOpaquePixels() const;
    void SetHideOpaquePixels(bool hide);
    const std::string& SkinDataName() const;
    void SetSkinDataName(const std::string& name);

    void SetSkinData(TspSkinData* skinData) override;
    void ChangeSkinData() override;
    void Notification(TComponent* component, TOperation operation) override;

    // Own pictures instead of the skin's; both must have the same size, else the skin is used.
    void SetShadowParam(const TBitmap* image, const TBitmap* alphaMask, TPoint leftTop, TPoint rightBottom,
                        int leftSpacing, int topSpacing, int rightSpacing, int bottomSpacing);

    TForm* GetTargetForm() const;
    bool Initialize();
    void Deinitialize();
    void UpdateShadow(UpdateAction action);
    // The premultiplied pixels (null image when there is no shadow).
    const QImage& ShadowPixels() const;
    // The shadow at a size: bands kept, one middle column and row repeated (null image when none).
    QImage RenderShadow(int width, int height) const;
    // The deferred update (the 5 ms one-shot timer ends here).
    void OnUpdateTimer();

    // The shadow window (null until the form is attached).
    TLayeredWindow* ShadowWindow() const;
    // Shadows counted process-wide, and whether their shared watcher is installed.
    static int ShadowCount();
    static bool WatcherInstalled();

private:
    friend class ShadowWatcher;
    void InitializeResources();
    void UpdateShadowData();
    void HandleForm();
    void UnhandleForm();
    void ProcessFormEvent(int eventType);
    std::unique_ptr<TYOXFormShadowPrivate> d;
};
