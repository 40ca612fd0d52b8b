/*
 * Creates controls whose widget refuses focus by click or Tab.
 */
#include "platform/vcl/GraphicControl.h"

#include <QWidget>

TGraphicControl::TGraphicControl(TComponent* owner, QWidget* parent) : TControl(owner, parent)
{
    Widget()->setFocusPolicy(Qt::NoFocus);
}
