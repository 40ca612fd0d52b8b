// The look every dialog and frame of the program shares: the application's skin and language
// (when their data modules exist) and the skin's named colours.
#pragma once

#include "platform/vcl/Colors.h"

#include <string>

class QColor;
class TLanguageDispatcher;
class TsiLang;
class TspSkinData;

namespace DialogLook {
// The application's skin, or null before the skin module exists (then controls draw their
// built-in look).
TspSkinData* Skin();
// A colour of the skin's colour table, or the system colour given.
TColor SkinColor(const std::string& name, TColor fallback);
QColor SkinQColor(const std::string& name, TColor fallback);
// Attaches a form's translation component to the application's language, when there is one.
void AttachLanguage(TsiLang* lang);
}  // namespace DialogLook
