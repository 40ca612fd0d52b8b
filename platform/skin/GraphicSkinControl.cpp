/*
 * Gives a skinned control a transparent child widget and forwards that widget's paint events to
 * the virtual Paint. The control registers with its skin data, which calls back when the skin
 * changes or goes away. In between, it keeps only the index of its skin object, found by name in
 * ChangeSkinData and turned into a pointer on demand by SkinObject.
 */
#include "platform/skin/GraphicSkinControl.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <algorithm>

class GraphicSkinWidget : public QWidget {
public:
    GraphicSkinWidget(TspGraphicSkinControl* control, QWidget* parent) : QWidget(parent), control_(control)
    {
        // No background of its own: the parent shows through.
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TspGraphicSkinControl* control_;
};

class TspGraphicSkinControlPrivate {
public:
    // Becomes null by itself when the parent widget deletes its child first.
    QPointer<QWidget> widget;
    // Set only when the widget was made without a parent; otherwise it stays null.
    std::unique_ptr<QWidget> owned;
    TspSkinData* skinData = nullptr;
    std::string skinDataName;
    bool alphaBlend = false;
    int alphaValue = 255;
    // Position of the skin object in skinData; -1 while there is none.
    int index = -1;
};

void GraphicSkinWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The alpha value is scaled to 0..1, so 51 gives an opacity of 0.2.
    if (control_->d->alphaBlend) painter.setOpacity(control_->d->alphaValue / 255.0);
    control_->Paint(painter);
}

TspGraphicSkinControl::TspGraphicSkinControl(TComponent* owner, QWidget* parent)
    : TComponent(owner), d(std::make_unique<TspGraphicSkinControlPrivate>())
{
    auto* widget = new GraphicSkinWidget(this, parent);
    d->widget = widget;
    if (!parent) d->owned.reset(widget);
}

TspGraphicSkinControl::~TspGraphicSkinControl()
{
    // Unregister first, or the skin data would keep a pointer to a destroyed control.
    if (d->skinData) d->skinData->RemoveSkinAware(this);
    // A parented widget is deleted here, unless its parent already did so, because its paint event
    // uses this control. A widget without a parent goes with the owned pointer.
    if (!d->owned && d->widget) delete d->widget.data();
}

QWidget* TspGraphicSkinControl::Widget() const { return d->widget; }
void TspGraphicSkinControl::SetBounds(int left, int top, int width, int height) { d->widget->setGeometry(left, top, width, height); }

TspSkinData* TspGraphicSkinControl::SkinData() const { return d->skinData; }

void TspGraphicSkinControl::SetSkinData(TspSkinData* skinData)
{
    // Setting the same skin data again must not register the control twice.
    if (d->skinData == skinData) return;
    if (d->skinData) d->skinData->RemoveSkinAware(this);
    d->skinData = skinData;
    if (skinData) skinData->AddSkinAware(this);
    ChangeSkinData();
}

const std::string& TspGraphicSkinControl::SkinDataName() const { return d->skinDataName; }

void TspGraphicSkinControl::SetSkinDataName(const std::string& name)
{
    d->skinDataName = name;
    ChangeSkinData();
}

bool TspGraphicSkinControl::AlphaBlend() const { return d->alphaBlend; }
void TspGraphicSkinControl::SetAlphaBlend(bool on) { d->alphaBlend = on; d->widget->update(); }
int TspGraphicSkinControl::AlphaBlendValue() const { return d->alphaValue; }
void TspGraphicSkinControl::SetAlphaBlendValue(int value) { d->alphaValue = std::clamp(value, 0, 255); d->widget->update(); }

TspDataSkinControl* TspGraphicSkinControl::SkinObject() const
{
    return d->skinData && d->index >= 0 ? d->skinData->Ctrl(d->index) : nullptr;
}

// Until ChangeSkinData looks the name up again, SkinObject returns null rather than an object at
// an outdated index.
void TspGraphicSkinControl::BeginChangeSkinData() { d->index = -1; }

void TspGraphicSkinControl::ChangeSkinData()
{
    d->index = d->skinData && !d->skinData->Empty() ? d->skinData->GetControlIndex(d->skinDataName) : -1;
    if (d->widget) d->widget->update();
}

void TspGraphicSkinControl::SkinDataRemoved(TspSkinData*)
{
    // Forgetting the pointer also keeps the destructor from calling RemoveSkinAware on skin data
    // that is gone.
    d->skinData = nullptr;
    d->index = -1;
}
