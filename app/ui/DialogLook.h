// The look every dialog and frame of the program shares: the application's skin and language
// (when their data modules exist) and the skin's named colours.
#pragma once

#include "platform/vcl/Colors.h"

#include <string>

class QColor;
class QWidget;
class TComponent;
class TForm;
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
// A new translation component of a form, named and attached to the application's language.
TsiLang* MakeLanguage(TComponent* form, const std::string& name);
// The skin's face colour behind a window and the controls on it.
void PaintFace(QWidget* window);
// A dialog's window: a title bar without system menu or caption buttons, on the face colour.
void PrepareDialogWindow(QWidget* window);
// Puts a dialog in the middle of the window in front of it (the main window), or of its screen
// when no other window is in front.
// Centres the window with the frame the window manager gives it.
void CentreOverActiveWindow(QWidget* window);
// Escape closes the form as its Cancel or Close button would.
void CloseOnEscape(TForm* form);
}  // namespace DialogLook
