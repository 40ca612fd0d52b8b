// The XSLT role: an XSLT 1.0 stylesheet over libxslt, with the EXSLT functions (exsl:node-set)
// registered. Documents are parsed without network access, without loading outside DTDs and
// without substituting entities, and a transform may neither read other documents from the
// network nor write files.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

typedef struct _xmlDoc xmlDoc;

namespace vpxml {

// Parses an XML text safely (see above). Returns null and fills error on failure.
xmlDoc* ParseXmlText(std::string_view text, std::string* error = nullptr);

class XslTransform {
public:
    XslTransform();
    ~XslTransform();
    XslTransform(const XslTransform&) = delete;
    XslTransform& operator=(const XslTransform&) = delete;

    // Compiles the stylesheet text; false (with the reason in error) when it does not parse or
    // compile. A failed load drops any stylesheet loaded before.
    bool Load(std::string_view stylesheetText, std::string* error = nullptr);
    bool IsLoaded() const;

    // Applies the stylesheet to a document and serialises the result as the stylesheet's
    // xsl:output says (so disable-output-escaping takes effect). False on a transform error.
    // finish, when given, may mend the result document before it is serialised.
    bool Apply(xmlDoc* source, std::string& output, std::string* error = nullptr,
               const std::function<void(xmlDoc*)>& finish = {}) const;
    // The same over an XML text, parsed with ParseXmlText.
    bool ApplyToText(std::string_view sourceText, std::string& output, std::string* error = nullptr) const;

    // The library state is global to the process: initialised once, never torn down here.
    static void InitLibraries();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace vpxml
