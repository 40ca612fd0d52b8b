/*
 * Construction only forwards the owner and parent widget to TWinControl.
 */
#include "platform/vcl/CustomControl.h"

TCustomControl::TCustomControl(TComponent* owner, QWidget* parent) : TWinControl(owner, parent) {}
