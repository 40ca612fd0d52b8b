/*
 * Draws a shadow around a form in a separate layered window that follows it. A colour image and an
 * opacity mask, from the skin or from SetShadowParam, are merged into premultiplied pixels by
 * UpdateShadowData; RenderShadow stretches those to the form's size and UpdateShadow decides
 * whether the window is moved, redrawn, hidden or refreshed later. One watcher, shared by all
 * shadows, filters the forms' events and hands them to ProcessFormEvent; it is created with the
 * first initialized shadow and deleted with the last. After a change to the images or the alpha,
 * UpdateShadowData has to run before UpdateShadow, or the old pixels are drawn.
 */
#include "Externals/Subprojects/YOXComponents/YOXFormShadow.h"

#include "Externals/Subprojects/YOXComponents/YOXFormShadowSkinData.h"
#include "platform/skin/DynamicSkinForm.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/LayeredWindow.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <map>
#include <vector>

// The one watcher of every shadowed form's window events (moves, sizes, state, activation).
class ShadowWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto [first, last] = shadows.equal_range(watched);
        // The targets are copied first because handling a Destroy event calls Remove, which erases
        // from the map and would invalidate the iterators.
        std::vector<TYOXFormShadow*> targets;
        for (auto it = first; it != last; ++it) targets.push_back(it->second);
        for (TYOXFormShadow* shadow : targets) shadow->ProcessFormEvent(event->type());
        return false;
    }
    // Takes out one entry for this shadow. The filter leaves the form only when no other shadow
    // still uses it.
    void Remove(QObject* form, TYOXFormShadow* shadow)
    {
        const auto [first, last] = shadows.equal_range(form);
        for (auto it = first; it != last; ++it) {
            if (it->second == shadow) {
                shadows.erase(it);
                break;
            }
        }
        if (shadows.find(form) == shadows.end()) form->removeEventFilter(this);
    }
    // A multimap, since several shadows may belong to the same form widget.
    std::multimap<QObject*, TYOXFormShadow*> shadows;
};

namespace {
ShadowWatcher* g_watcher = nullptr;
// Counts initialized shadows, not existing ones: a disabled shadow, or one whose owner is no
// TForm, is left out.
int g_shadowCount = 0;

// The source index along one axis: the near band is copied, the middle repeats the index after
// nearLast, and the far band (farSize wide) is copied from the image's far end. Clamped to the
// image, whatever the skin's points say.
int SourceIndex(int i, int target, int nearLast, int farSize, int imageSize)
{
    // With target 100, nearLast 14, farSize 15 and imageSize 40, indices 0 to 14 map to
    // themselves, 15 to 85 all give 15, and 86 to 99 give 26 to 39. The far band is tested first,
    // so it wins where a small target makes the bands overlap.
    int s;
    if (i > target - farSize)
        s = i + (imageSize - target);
    else if (i > nearLast)
        s = nearLast + 1;
    else
        s = i;
    return std::clamp(s, 0, imageSize - 1);
}
}  // namespace

class TYOXFormShadowPrivate {
public:
    bool initialized = false;
    bool enabled = true;
    // True from HandleForm to UnhandleForm. It differs from initialized, which stays true when the
    // form is destroyed and only the handling ends.
    bool formHandled = false;
    // Set while images from SetShadowParam are in use; skin changes are then ignored.
    bool customImages = false;
    bool hideOpaquePixels = true;
    int imageWidth = 0, imageHeight = 0;
    int leftSpacing = 0, topSpacing = 0, rightSpacing = 0, bottomSpacing = 0;
    // Together with rightWidth and bottomHeight this marks the bands of the image that are copied
    // unstretched.
    TPoint leftTop;
    int rightWidth = 0, bottomHeight = 0;
    std::string skinDataName = "FormShadow";
    TspDynamicSkinForm* skinForm = nullptr;
    std::unique_ptr<TLayeredWindow> shadowWindow;
    int alpha = 255;
    QImage pixels;      // premultiplied; rows top-down
    QImage image;       // colour image
    QImage alphaImage;  // blue byte = opacity
    QTimer updateTimer;
    // Goes null by itself when the widget is destroyed, so UnhandleForm and UpdateShadow can test
    // it.
    QPointer<QWidget> formWidget;
};

// The images and pixels are prepared before Initialize, whose first redraw needs them. The
// single-shot timer gathers deferred updates into one redraw.
TYOXFormShadow::TYOXFormShadow(TComponent* owner)
    : TspSkinComponent(owner), d(std::make_unique<TYOXFormShadowPrivate>())
{
    d->updateTimer.setInterval(5);
    d->updateTimer.setSingleShot(true);
    QObject::connect(&d->updateTimer, &QTimer::timeout, [this] { OnUpdateTimer(); });
    InitializeResources();
    UpdateShadowData();
    Initialize();
}

TYOXFormShadow::~TYOXFormShadow()
{
    Deinitialize();
}

bool TYOXFormShadow::Enabled() const { return d->enabled; }

void TYOXFormShadow::SetEnabled(bool enabled)
{
    if (enabled == d->enabled) return;
    // Stored before the call below, as Initialize refuses to run while enabled is false.
    d->enabled = enabled;
    if (enabled)
        Initialize();
    else
        Deinitialize();
}

int TYOXFormShadow::Alpha() const { return d->alpha; }

void TYOXFormShadow::SetAlpha(int alpha)
{
    // Clamped before the comparison, so 300 on a shadow already at 255 changes nothing.
    alpha = std::clamp(alpha, 0, 255);
    if (alpha == d->alpha) return;
    d->alpha = alpha;
    // The alpha is baked into the stored pixels, so they must be rebuilt before the redraw.
    UpdateShadowData();
    UpdateShadow(uaRedraw);
}

bool TYOXFormShadow::HideOpaquePixels() const { return d->hideOpaquePixels; }

void TYOXFormShadow::SetHideOpaquePixels(bool hide)
{
    if (hide == d->hideOpaquePixels) return;
    d->hideOpaquePixels = hide;
    UpdateShadowData();
    UpdateShadow(uaRedraw);
}

const std::string& TYOXFormShadow::SkinDataName() const { return d->skinDataName; }

void TYOXFormShadow::SetSkinDataName(const std::string& name)
{
    if (name == d->skinDataName) return;
    d->skinDataName = name;
    ChangeSkinData();
}

void TYOXFormShadow::SetSkinData(TspSkinData* skinData)
{
    TspSkinComponent::SetSkinData(skinData);
    ChangeSkinData();
}

void TYOXFormShadow::ChangeSkinData()
{
    if (d->customImages) return;
    InitializeResources();
    UpdateShadowData();
    UpdateShadow(uaRedraw);
}

void TYOXFormShadow::Notification(TComponent* component, TOperation operation)
{
    TspSkinComponent::Notification(component, operation);
    if (operation == opRemove) {
        // The owner is the target form; the shadow has to let go of its widget and window before
        // the form is gone.
        if (component == Owner()) UnhandleForm();
        // Forgets a skin form that is being removed, so that UpdateShadow does not ask it for its
        // state.
        if (component == d->skinForm) d->skinForm = nullptr;
    } else if (!d->skinForm) {
        // The first skin form to be announced is kept; later ones are ignored while it is set.
        if (auto* skinForm = dynamic_cast<TspDynamicSkinForm*>(component)) d->skinForm = skinForm;
    }
}

TForm* TYOXFormShadow::GetTargetForm() const { return dynamic_cast<TForm*>(Owner()); }

void TYOXFormShadow::InitializeResources()
{
    // Clearing both images first means that an early return below leaves no shadow:
    // UpdateShadowData then finds sizes that do not match, produces no pixels, and UpdateShadow
    // hides the window.
    d->image = QImage();
    d->alphaImage = QImage();
    TspSkinData* skin = SkinData();
    if (!skin || skin->Empty()) return;
    const int index = skin->GetControlIndex(d->skinDataName);
    if (index < 0) return;
    auto* data = skin->FindCtrl<TYOXFormShadowSkinData>(d->skinDataName);
    if (!data) return;
    const TBitmap* picture = skin->Picture(data->PictureIndex);
    const TRect r = data->SkinRect;
    // The mask is cut out of a larger skin picture, while the colour image is taken whole, so that
    // picture must have the size of SkinRect for a shadow to appear.
    if (picture && r.Right > r.Left && r.Bottom > r.Top)
        d->alphaImage = picture->Image().copy(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    if (data->FormImageIndex >= 0) {
        if (const TBitmap* colour = skin->Picture(data->FormImageIndex)) d->image = colour->Image();
    }
    d->imageWidth = d->alphaImage.width();
    d->imageHeight = d->alphaImage.height();
    d->leftSpacing = data->LeftSpacing;
    d->topSpacing = data->TopSpacing;
    d->rightSpacing = data->RightSpacing;
    d->bottomSpacing = data->BottomSpacing;
    d->leftTop = data->LTPoint;
    // RBPoint is measured from the top left of the image; the band is what lies beyond it. A width
    // of 40 and an X of 25 give 15.
    d->rightWidth = (r.Right - r.Left) - data->RBPoint.X;
    d->bottomHeight = (r.Bottom - r.Top) - data->RBPoint.Y;
}

// Uses the given images if both are present, equal in size and not empty. Any other call, such as
// one with null images, returns to the skin's images.
void TYOXFormShadow::SetShadowParam(const TBitmap* image, const TBitmap* alphaMask, TPoint leftTop,
                                    TPoint rightBottom, int leftSpacing, int topSpacing, int rightSpacing,
                                    int bottomSpacing)
{
    if (image && alphaMask && image->Width() == alphaMask->Width() && image->Height() == alphaMask->Height() &&
        !image->Empty()) {
        // Deep copies, so later changes to the caller's bitmaps do not reach the shadow.
        d->image = image->Image().copy();
        d->alphaImage = alphaMask->Image().copy();
        d->customImages = true;
        d->leftSpacing = leftSpacing;
        d->topSpacing = topSpacing;
        d->rightSpacing = rightSpacing;
        d->bottomSpacing = bottomSpacing;
        d->leftTop = leftTop;
        d->imageWidth = image->Width();
        d->imageHeight = image->Height();
        d->rightWidth = d->imageWidth - rightBottom.X;
        d->bottomHeight = d->imageHeight - rightBottom.Y;
    } else {
        d->customImages = false;
        InitializeResources();
    }
    UpdateShadowData();
    UpdateShadow(uaRedraw);
}

void TYOXFormShadow::UpdateShadowData()
{
    d->pixels = QImage();
    const int w = d->imageWidth, h = d->imageHeight;
    // The stored size and both images must agree, because the loop below reads them at the same x
    // and y.
    if (w < 1 || h < 1 || d->image.width() != w || d->image.height() != h || d->alphaImage.width() != w ||
        d->alphaImage.height() != h)
        return;
    const QImage colour = d->image.convertToFormat(QImage::Format_RGB32);
    const QImage mask = d->alphaImage.convertToFormat(QImage::Format_RGB32);
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        const QRgb* c = reinterpret_cast<const QRgb*>(colour.constScanLine(y));
        const QRgb* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            int a = qBlue(m[x]);
            // Tested on the raw mask value, before the alpha is applied; a fully opaque mask pixel
            // becomes fully transparent.
            if (d->hideOpaquePixels && a == 255) {
                o[x] = 0;
                continue;
            }
            // 255 is left out because the shift would darken it: 255 * 255 >> 8 is 254. With alpha
            // 128, a mask value of 200 gives 100.
            if (d->alpha != 255) a = (a * d->alpha) >> 8;
            // Premultiplied colours must not exceed their opacity, and the shift ensures that: at
            // opacity 100 a channel of 255 becomes 99.
            o[x] = qRgba((qRed(c[x]) * a) >> 8, (qGreen(c[x]) * a) >> 8, (qBlue(c[x]) * a) >> 8, a);
        }
    }
    d->pixels = out;
}

const QImage& TYOXFormShadow::ShadowPixels() const { return d->pixels; }

QImage TYOXFormShadow::RenderShadow(int width, int height) const
{
    if (width < 1 || height < 1 || d->pixels.isNull()) return {};
    const int iw = d->imageWidth, ih = d->imageHeight;
    QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
    // The column mapping is the same for all rows, so it is worked out once.
    std::vector<int> columns(width);
    for (int x = 0; x < width; ++x) columns[x] = SourceIndex(x, width, d->leftTop.X, d->rightWidth, iw);
    for (int y = 0; y < height; ++y) {
        // Rows are counted from the bottom: the lower band is the one that ends at leftTop.Y.
        const int fromBottom = height - 1 - y;
        const int sourceFromBottom = SourceIndex(fromBottom, height, d->leftTop.Y, d->bottomHeight, ih);
        // Turns the count from the bottom back into a top-down row. With both heights known, the
        // lowest target row (fromBottom 0) reads the last image row, ih - 1.
        const QRgb* src = reinterpret_cast<const QRgb*>(d->pixels.constScanLine(ih - 1 - sourceFromBottom));
        QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x) dst[x] = src[columns[x]];
    }
    return out;
}

// Returns false and changes nothing if the shadow is already initialized, disabled or not owned by
// a TForm. The watcher must exist before HandleForm, which gives up without it, and initialized
// must be set before UpdateShadow, which otherwise returns at once.
bool TYOXFormShadow::Initialize()
{
    if (d->initialized || !d->enabled || !GetTargetForm()) return false;
    if (!g_watcher) g_watcher = new ShadowWatcher;
    HandleForm();
    d->initialized = true;
    ++g_shadowCount;
    UpdateShadow(uaRedraw);
    return true;
}

void TYOXFormShadow::Deinitialize()
{
    if (!d->initialized || g_shadowCount <= 0) return;
    // Must come before the watcher is deleted, since it takes this shadow out of the watcher's
    // map.
    UnhandleForm();
    d->updateTimer.stop();
    if (g_shadowCount == 1) {
        delete g_watcher;
        g_watcher = nullptr;
    }
    d->initialized = false;
    --g_shadowCount;
}

void TYOXFormShadow::HandleForm()
{
    TForm* form = GetTargetForm();
    if (!form || !g_watcher) return;
    if (!d->shadowWindow) d->shadowWindow = std::make_unique<TLayeredWindow>();
    d->formWidget = form->Widget();
    // Looked up before the entry is added: the first shadow of a widget installs the filter, and
    // later ones share it.
    if (g_watcher->shadows.find(form->Widget()) == g_watcher->shadows.end()) form->Widget()->installEventFilter(g_watcher);
    g_watcher->shadows.emplace(form->Widget(), this);
    if (!d->skinForm) d->skinForm = TspDynamicSkinForm::FindOf(form);
    d->formHandled = true;
}

// Does nothing on a second call, so the Destroy event, the owner's removal and Deinitialize may
// each reach it.
void TYOXFormShadow::UnhandleForm()
{
    if (!d->formHandled) return;
    if (g_watcher && d->formWidget) g_watcher->Remove(d->formWidget, this);
    d->shadowWindow.reset();
    d->skinForm = nullptr;
    d->formHandled = false;
}

void TYOXFormShadow::UpdateShadow(UpdateAction action)
{
    TForm* form = GetTargetForm();
    if (!d->initialized || !d->shadowWindow || !form || !d->formWidget) return;
    TLayeredWindow* window = d->shadowWindow.get();
    if (!d->formHandled || d->pixels.isNull()) {
        window->Hide();
        return;
    }
    QWidget* widget = d->formWidget;
    TWindowState state = wsNormal;
    // A skin form's own window state takes precedence over the one Qt reports for the widget.
    if (d->skinForm)
        state = d->skinForm->WindowState();
    else if (widget->windowState() & Qt::WindowMinimized)
        state = wsMinimized;
    else if (widget->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        state = wsMaximized;
    // A shadow is shown just for a visible form in its normal state; minimized, maximized and
    // full-screen forms have none.
    if (!widget->isVisible() || state != wsNormal) {
        if (window->Visible()) window->Hide();
        return;
    }
    const QRect frame = widget->frameGeometry();
    const TPoint position(frame.left() - d->leftSpacing, frame.top() - d->topSpacing);
    // The spacings widen the frame on both sides: a frame 400 wide with spacings of 10 and 12
    // gives a shadow 422 wide, starting 10 to the left of it.
    const int width = frame.width() + d->leftSpacing + d->rightSpacing;
    const int height = frame.height() + d->topSpacing + d->bottomSpacing;
    switch (action) {
    case uaDeferred:
    case uaStateChanged:
        // Each start begins the 5 ms anew, so a burst of events ends in a single redraw. Returning
        // here leaves showing the window to that redraw.
        d->updateTimer.start();
        return;
    case uaMove:
        // The size is unchanged, so the pixels already in the window are kept.
        window->Move(position);
        break;
    case uaResize:
    case uaRedraw: {
        const QImage rendered = RenderShadow(width, height);
        if (!rendered.isNull()) window->UpdateLayered(position, rendered);
        break;
    }
    }
    // Comes after the update, so that a hidden window has its new place and image before it
    // appears.
    if (!window->Visible()) window->Show();
}

void TYOXFormShadow::OnUpdateTimer()
{
    d->updateTimer.stop();
    UpdateShadow(uaRedraw);
}

void TYOXFormShadow::ProcessFormEvent(int eventType)
{
    if (!d->initialized || !d->shadowWindow) return;
    switch (eventType) {
    case QEvent::Move:
        UpdateShadow(uaMove);
        break;
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        // A change to minimized or maximized also comes this way; UpdateShadow then hides the
        // window instead of rendering.
        UpdateShadow(uaResize);
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ActivationChange:
        UpdateShadow(uaStateChanged);
        break;
    case QEvent::Destroy:
        // Lets go of the widget while it still exists. eventFilter works on a copy of its targets,
        // so the removal does not disturb its loop.
        UnhandleForm();
        break;
    default:
        break;
    }
}

TLayeredWindow* TYOXFormShadow::ShadowWindow() const { return d->shadowWindow.get(); }
int TYOXFormShadow::ShadowCount() { return g_shadowCount; }
bool TYOXFormShadow::WatcherInstalled() { return g_watcher != nullptr; }
