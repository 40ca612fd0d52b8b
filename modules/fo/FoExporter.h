// The work of the FO module object: packs an unpacked DOCX folder into the package XML,
// transforms it with the module's stylesheet and hands out the FO text as a file or a string.
#pragma once

#include "platform/com/ComTypes.h"

#include <memory>
#include <string>
#include <string_view>

namespace flowsheet {

struct FoResult {
    HRESULT hr = E_FAIL;
    std::string text;   // the FO text (UTF-8) on success
    std::string error;  // the reason on failure, for tests and diagnostics
};

class FoExporter {
public:
    // Loads the stylesheet the module carries.
    FoExporter();
    // Loads the given stylesheet text instead (tests).
    explicit FoExporter(std::string_view stylesheetText);
    ~FoExporter();

    bool HasStylesheet() const;

    // Package XML of the folder, parsed; replaces the package of the previous call. The parsed
    // package keeps no relationship whose target leads out of the folder.
    HRESULT LoadPackage(const std::string& sourceFolder, const std::string& outputName, std::string* error = nullptr);
    // The package text of the most recent successful LoadPackage, as built from the folder.
    const std::string& PackageText() const;

    // Folder -> FO text; the output name is the last element of the destination file name.
    FoResult TransformFolder(const std::string& sourceFolder, const std::string& destinationFile);

    // Writes the FO text of the folder to the file, UTF-8 without byte-order mark and with
    // CR LF line ends. The file is replaced only once the whole text is written; any failure
    // to write it is reported, and an existing file then stays as it was. A destination that
    // is no file (a folder, pipe or device) is refused.
    FoResult SaveToFile(const std::string& destinationFile, const std::string& sourceFolder);
    // The FO text of the folder.
    FoResult GetFOXml(const std::string& sourceFolder);

private:
    void LoadStylesheet(std::string_view text);

    struct Private;
    std::unique_ptr<Private> d;
};

// Writes bytes to a file through a temporary file beside it and a rename; a symbolic link to a
// file is written through. Anything else in the file's place is refused with E_ACCESSDENIED.
HRESULT WriteFileReplacing(const std::string& path, std::string_view bytes);

// The FO stylesheet the module carries (built into the library).
std::string_view CarriedStylesheet();

}  // namespace flowsheet
