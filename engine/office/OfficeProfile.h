// LibreOffice profiles prepared once per user and LibreOffice version: the first start on a new
// profile restarts the office and writes some hundred files, so one profile is readied in the
// user's cache folder, with the settings of a headless worker, and every office process starts
// from a copy of it. A new LibreOffice version prepares it again.
#pragma once

#include "engine/office/OfficeProcess.h"

#include <string>

namespace engine {

// "$XDG_CACHE_HOME/vellumport/office-profile/" (or below ~/.cache); empty when neither is known.
std::string DefaultProfileCache();

// What tells one LibreOffice installation from another: its build and the time its program was
// installed. Empty when `soffice` is not found.
std::string OfficeVersionKey(const std::string& soffice);

// Fills the empty folder `profile` (a path) from the prepared profile in settings.profileCache,
// preparing that first when it is missing or belongs to another version. Processes of this or
// another program doing the same at once take turns on a lock in the cache folder. False (with
// `error`) when no prepared profile could be had: the office then starts on an empty profile.
bool CopyPreparedProfile(const OfficeSettings& settings, const std::string& profile, std::string* error);

}  // namespace engine
