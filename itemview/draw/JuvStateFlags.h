// The state of a drawn element and the skin-name prefix it selects, so that one skin holds a
// picture per state ("Selected.Focused." + "Solid", ...).
#pragma once

#include <cstdint>
#include <string>

enum JuvStateFlag : uint8_t { jsSelected = 1, jsFocused = 2, jsActivated = 4, jsDisabled = 8, jsPressed = 16 };
using JuvStateFlags = uint8_t;

// Each flag's name followed by ".", in the order Selected, Focused, Activated, Disabled, Pressed.
std::string JuvStateToNamePrefix(JuvStateFlags state);
