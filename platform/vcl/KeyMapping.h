// How Qt's keys and modifiers map onto the control model's virtual keys and shift states.
#pragma once

#include "platform/vcl/ControlTypes.h"

#include <qnamespace.h>

// The keypad's plus and minus (the window system's values).
constexpr WORD VK_ADD = 0x6B;
constexpr WORD VK_SUBTRACT = 0x6D;

namespace vcl {
// The virtual key of a Qt key, or 0 for keys the controls do not look at.
WORD VirtualKeyFrom(int qtKey);
// The same, with the digits of the numeric keypad as the keypad's own keys.
WORD VirtualKeyFrom(int qtKey, Qt::KeyboardModifiers modifiers);
TShiftState ShiftFrom(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
// False for buttons the controls do not look at.
bool ButtonFrom(Qt::MouseButton button, TMouseButton& out);
}  // namespace vcl
