// The folder-browse dialog of the shell over Qt's folder dialog: file-system folders only,
// kept above other windows, with OK refused for the folders the caller forbids.
#pragma once

#include "platform/shell/ShellTypes.h"

#include <functional>
#include <optional>
#include <string>

struct BrowseFolderRequest {
    HWND owner = 0;
    std::string title;
    // Preselected when it exists.
    std::string initialFolder;
    // OK is possible only for folders this accepts (every folder when empty).
    std::function<bool(const std::string& path)> canChoose;
    // A line shown for the selected folder ("" shows none; nothing when empty).
    std::function<std::string(const std::string& path)> statusText;
};

// The absolute item list of the folder the user chose (from the shell allocator), or null
// when the dialog was cancelled.
LPITEMIDLIST SHBrowseForFolder(const BrowseFolderRequest& request);

// Replaces the dialog by a function that plays the user (tests, scripted runs): it gets the
// request and answers the chosen folder or nothing. An empty function restores the dialog.
using BrowseFolderHandler = std::function<std::optional<std::string>(const BrowseFolderRequest& request)>;
void SetBrowseFolderHandler(BrowseFolderHandler handler);
