// Product constants of the application's settings: the registry keys and the maker's web and
// mail addresses.
#pragma once

#include <string>

namespace AppSettings {

// Under HKEY_LOCAL_MACHINE: fallback for the help values.
inline constexpr const char* BrandKey = "Software\\QELHOME\\";
// Under HKEY_CURRENT_USER for the user's choices, HKEY_LOCAL_MACHINE for the installation.
inline constexpr const char* ProductKey = "Software\\QELHOME\\Vellumport\\";

inline constexpr const char* SupportEmail = "support@qelhome.example";
inline constexpr const char* HomePageUrl = "https://www.qelhome.example/vellumport/";
inline constexpr const char* SupportPageUrl = "https://www.qelhome.example/support/";
// The maker's domain followed by "/" (language folders of the web pages).
inline constexpr const char* SiteMarker = "qelhome.example/";
// Asked before online help is used.
inline constexpr const char* OnlineHelpUrl = "https://help.qelhome.example/";
// The pages the start page's buttons open.
inline constexpr const char* UserGuidesUrl = "https://www.qelhome.example/Guides/index.aspx";
inline constexpr const char* OnlineHelpPageUrl = "https://help.qelhome.example/QEL-Vellumport/";
// The e-mail action: %1 address, %2 subject, %3 body.
inline constexpr const char* QuestionMailTemplate = "mailto:QELHOME Support<%1>?Subject=question QELHome %2 &body=%3";

// Help topics.
inline constexpr const char* ProgramInterfaceTopic = "::/QEL-Vellumport/ProgramInterface/index.htm";
inline constexpr const char* NoConnectionTopic = "::/NoConnection.htm";
inline constexpr const char* ConversionTableTopic = "::/QEL-Vellumport/Features/Conversion/table.htm";

// The user-interface language (HKEY_LOCAL_MACHINE, product key): 0 English, numbered as the
// designed languages; the program reads it and never writes it. An installation without the
// value takes the language of the user's locale (LanguageOfLocale). A value of another type: 0.
int ReadCurLang();

// The language index of the user's locale, as an installer would choose it: the first of
// LC_ALL, LC_MESSAGES and LANG that is set names the language ("de_DE.UTF-8" German); a language
// the program has no texts for, and "C" or "POSIX", give 0 (English).
int LanguageOfLocale();
// The same for one locale name.
int LanguageOfLocaleName(const std::string& locale);

}  // namespace AppSettings
