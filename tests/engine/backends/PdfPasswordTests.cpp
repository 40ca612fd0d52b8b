#include "engine/backends/FormatCodes.h"
#include "engine/backends/MuPdfBackend.h"
#include "tests/engine/fixtures/DocumentFixtures.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(PdfPassword, ProtectedPdfOpensOnlyWithTheRightPasswordAndReportsItsPermissions)
{
    const std::string plain = fixtures::WritePdf("plain.pdf", {{}, {}});
    const std::string locked = fixtures::ScratchDir() + "locked.pdf";
    // qpdf reads the passwords from an argument file, so they never show on a command line.
    const std::string args = fixtures::WriteFile("qpdf-args", "--encrypt\nuser pw\nowner-pw\n256\n--print=none\n--modify=none\n--\n");
    ASSERT_EQ(fixtures::Run({"qpdf", "@" + args, plain, locked}), 0) << "qpdf is missing or failed";

    for (const std::string wrong : {"", "user", "USER PW", "owner"}) {
        OpenOutcome outcome;
        EXPECT_FALSE(MuPdfBackend::Open(locked, FormatPdf, wrong, &outcome));
        EXPECT_EQ(outcome.status, OpenStatus::PasswordRequired) << '"' << wrong << '"';
    }
    OpenOutcome outcome;
    auto doc = MuPdfBackend::Open(locked, FormatPdf, "user pw", &outcome);
    ASSERT_TRUE(doc) << outcome.message;
    EXPECT_EQ(doc->PageCount(), 2);
    EXPECT_EQ(doc->Permissions() & 0x4u, 0u);   // printing refused
    EXPECT_EQ(doc->Permissions() & 0x8u, 0u);   // changes refused
    EXPECT_NE(doc->Permissions() & 0x10u, 0u);  // copying still allowed

    // The owner password opens it too.
    EXPECT_TRUE(MuPdfBackend::Open(locked, FormatPdf, "owner-pw", &outcome));
}
