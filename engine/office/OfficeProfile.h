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

// Whether the prepared profile in settings.profileCache is there and made by this LibreOffice.
bool PreparedProfileReady(const OfficeSettings& settings);

// Prepares the profile in settings.profileCache when it is missing or belongs to another version.
// Processes of this or another program doing the same at once take turns on a lock in the cache
// folder. False (with `error`) when it cannot be prepared.
bool PrepareProfile(const OfficeSettings& settings, std::string* error);

// Fills the folder `profile` (a path) with a copy of the prepared profile; false when there is
// none yet (the office then makes its profile itself, as the preparation does meanwhile).
bool CopyPreparedProfile(const OfficeSettings& settings, const std::string& profile, std::string* error);

// The URL of a local folder as the office is given it (its profile, -env:UserInstallation=):
// one spelling, so that a sweep finds the processes started with it.
std::string FileUrl(const std::string& path);

}  // namespace engine
