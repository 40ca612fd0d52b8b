// Qt's own texts (the buttons and labels of its file and message dialogs) in the language the
// translation pack makes active: Qt's translations from the system's translations folder.
#pragma once

#include <string>

namespace vcl {

// Loads Qt's texts for one of the designed languages ("German") into the application, in place of
// those loaded before; English, a language without Qt texts, or no application: Qt's English.
// Returns whether translated texts are in use.
bool UseQtTranslationsFor(const std::string& languageName);

// The Qt translation files' locale name of a designed language ("de"); empty for English and for
// names that are not designed.
std::string QtLocaleOfLanguage(const std::string& languageName);

}  // namespace vcl
