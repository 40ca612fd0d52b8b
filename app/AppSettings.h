// Product constants of the application's settings: the registry keys and the maker's web and
// mail addresses.
#pragma once

namespace AppSettings {

// Under HKEY_LOCAL_MACHINE: fallback for the help values.
inline constexpr const char* BrandKey = "Software\\QELHOME\\";
// Under HKEY_CURRENT_USER for the user's choices, HKEY_LOCAL_MACHINE for the installation.
inline constexpr const char* ProductKey = "Software\\QELHOME\\Vellumport\\";

inline constexpr const char* SupportEmail = "support@qelhome.example";

// The user-interface language (HKEY_LOCAL_MACHINE, product key): 0 English, numbered as the
// designed languages; the program reads it and never writes it. Missing or unreadable: 0.
int ReadCurLang();

}  // namespace AppSettings
