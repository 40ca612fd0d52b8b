// The identifiers of the conversion components, as the registry and the components know them:
// the byte constants must print as the registered text.
#include "Externals/ActiveXCtrls/IQELDocumentViewer.h"
#include "Externals/ActiveXCtrls/IQELOfficeFile.h"
#include "Externals/ActiveXCtrls/IQELOfficeFilesCache.h"
#include "Externals/ActiveXCtrls/IQELOfficeFormatChecker.h"
#include "Externals/ActiveXCtrls/IQELOfficeUniversalConverter.h"
#include "Externals/ActiveXCtrls/IQELThumbnailsViewer.h"
#include "Externals/ActiveXCtrls/IQELXMLOfficeSource.h"
#include "platform/com/Guid.h"

#include <gtest/gtest.h>

namespace {

// Each row pairs an identifier from the code with its full text, braces, hyphens and upper-case
// digits included. The first three groups are numeric fields of the GUID and the last eight bytes
// are stored in reading order, so a swapped byte in any constant changes the text.
TEST(ComponentIdentifiersTest, ClassAndInterfaceIdentifiersReadAsRegistered) {
    struct Case {
        // A reference, so the row holds no copy: the identifier must outlive the table.
        const GUID& id;
        const char* text;
    } cases[] = {
        {CLSID_CQELOfficeUniversalConverter, "{26DB43F6-E73E-4332-94B5-93784EFDBCC0}"},
        {__uuidof(IQELOfficeUniversalConverter), "{3A97A431-0C6B-4A1C-83C0-C0C576201DCB}"},
        {__uuidof(_IQELOfficeUniversalConverterEvents), "{318D9D87-2889-4C6F-9292-852D4FEBABB1}"},
        {CLSID_CQELOfficeFilesCache, "{A18CF990-B7C3-11DE-8A39-0800200C9A66}"},
        {__uuidof(IQELOfficeFilesCache), "{E707B760-B7C0-11DE-8A39-0800200C9A66}"},
        {CLSID_CQELOfficeFormatChecker, "{58BF6FC0-B8A1-11DE-8A39-0800200C9A66}"},
        {__uuidof(IQELOfficeFormatChecker), "{498741E0-B8A1-11DE-8A39-0800200C9A66}"},
        {CLSID_CQELOfficeFile, "{69CD4F40-BF08-11DE-8A39-0800200C9A66}"},
        {__uuidof(IQELOfficeFile), "{5CC68050-BF08-11DE-8A39-0800200C9A66}"},
        {__uuidof(_IQELOfficeFileEvents), "{2C0401B0-BFA6-11DE-8A39-0800200C9A66}"},
        {CLSID_CQELXMLSingleOfficeSource, "{39257F30-A9F3-11DF-94E2-0800200C9A66}"},
        {__uuidof(IQELXMLOfficeSource), "{074B59D0-A9F3-11DF-94E2-0800200C9A66}"},
        {CLSID_CQELDocumentViewer, "{934FBEF6-A4FB-4C82-A8C7-7A188AAAAAC2}"},
        {__uuidof(IQELDocumentViewer), "{239D54EB-8A00-4314-B8B5-C8BCA9DC84FC}"},
        {__uuidof(_IQELDocumentViewerEvents), "{9F707592-0C5A-4F59-A57A-D11F49FF5FDF}"},
        {CLSID_CQELThumbnailsViewer, "{B9091727-5FEA-4F3E-AAAF-0C732410F161}"},
        {__uuidof(IQELThumbnailsViewer), "{4E2474FB-9C42-4691-B064-C01616C5B9FC}"},
        {__uuidof(_IQELThumbnailsViewerEvents), "{52FEA94B-26B2-4F2F-A5AF-F05461DB2D29}"},
    };
    // EXPECT rather than ASSERT lets one run report every wrong row; the printed texts tell which
    // row it was.
    for (const auto& c : cases) EXPECT_EQ(vpcom::GuidToString(c.id), c.text);
}

// Pins the numeric values of the codes. In 0x80040305 the top bit marks failure, the facility is 4
// (interface-specific) and the code is 0x305.
TEST(ComponentIdentifiersTest, ResultCodes) {
    // HRESULT is signed and these values are negative, so the cast brings them to the type of the
    // unsigned literals.
    EXPECT_EQ(static_cast<uint32_t>(E_DOCUMENT_FAILED), 0x80040303u);
    EXPECT_EQ(static_cast<uint32_t>(E_DOCUMENT_PASSWORD_REQUIRED), 0x80040305u);
    EXPECT_EQ(static_cast<uint32_t>(E_PRINT_OUT_OF_AREA), 0x8004037Au);
    // FAILED looks at the sign, which the top bit sets.
    EXPECT_TRUE(FAILED(E_DOCUMENT_PASSWORD_REQUIRED));
}

}  // namespace
