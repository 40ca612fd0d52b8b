// How Qt's keys and modifiers map onto the control model's virtual keys and shift states.
#pragma once

#include "platform/vcl/ControlTypes.h"

#include <qnamespace.h>

namespace vcl {
// The virtual key of a Qt key, or 0 for keys the controls do not look at.
WORD VirtualKeyFrom(int qtKey);
TShiftState ShiftFrom(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
}  // namespace vcl
