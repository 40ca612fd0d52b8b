// What the option frames write, handed to the real converter through the task the document
// list builds: the output must show every option asked for.
#include "app/frames/FrameFormatSettings.h"
#include "app/frames/FrameJpegOptions.h"
#include "app/frames/FrameSecurity.h"
#include "app/frames/FrameWatermark.h"
#include "app/model/DocumentList.h"
#include "engine/convert/ConversionRunner.h"
#include "tests/engine/convert/ConversionTestSupport.h"
#include "tests/engine/fixtures/DocumentFixtures.h"
#include "tests/engine/fixtures/TestOfficePool.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Sets options on the real option widgets, runs a whole conversion with them and inspects the
// output through its file size, pdftotext and qpdf. Each test changes controls of frame_ and then
// calls Convert, which turns the frame into options XML, has list_ build the task from it and lets
// runner_ carry it out. All these members live as long as the fixture, so a second Convert in one
// test still sees the earlier control settings and documents.
class FrameRoundTripTest : public ::testing::Test {
protected:
    FrameRoundTripTest() : runner_(events_, documents_.Lookup(), fixtures::TestOfficePool(), 1) { frame_.Init(); }
    // Empties the list in the destructor body, while frame_, runner_ and the other members still
    // exist.
    ~FrameRoundTripTest() override { list_.Clear(); }

    // Converts the PDF source to the target with the frame's options, as the main window
    // does; the output path.
    std::string Convert(const std::string& source, int16_t target, const std::string& extension,
                        const std::string& outputName)
    {
        frame_.ShowPanelsForFormat(target);
        TDocumentInfo* doc = list_.AddFile(source);
        EXPECT_NE(doc, nullptr);
        if (!doc) return {};
        doc->SetFormat(513);
        doc->Output.name = outputName;
        // The runner was built with documents_.Lookup(), so the Id has to be registered with its
        // source path before Start.
        documents_.Add(doc->Id, source);
        _tagConvertionParams params;
        params.OutputFolder = out_;
        params.OutputExtension = extension;
        params.TargetFormat = target;
        params.AcceptedInputs = {513};
        // Documents of earlier calls stay in list_; the index limits the task to the one just
        // added.
        params.Selector = list_.IndexOf(doc);
        params.OptionsXml = frame_.BuildOptionsXml();
        const std::string task = QString::fromStdU16String(list_.GetConversionXml(&params)).toStdString();
        std::string error;
        // Drops the events of an earlier Convert, which would otherwise come first and fail the
        // exact match below.
        events_.Clear();
        EXPECT_TRUE(runner_.Start(task, fixtures::ScratchDir(), &error)) << error;
        runner_.Wait();
        // The whole stream must be these three entries in this order: for a document with Id 7,
        // "40:7", "50:7", "30".
        EXPECT_THAT(events_.Stream(), ElementsAre("40:" + std::to_string(doc->Id), "50:" + std::to_string(doc->Id), "30"))
            << events_.ReasonOf(doc->Id);
        return out_ + outputName + extension;
    }

    // runner_ takes events_ and documents_ in the constructor, so both must stay declared before
    // it; destruction in reverse order then removes the runner before them.
    const std::string out_ = convtest::MakeFolder("frames-roundtrip");
    CDocumentList list_;
    convtest::Documents documents_;
    convtest::RecordingEvents events_;
    engine::ConversionRunner runner_;
    TFrameAdditional frame_{nullptr, nullptr};
};

TEST_F(FrameRoundTripTest, JpegQualityChangesTheFileSize)
{
    const std::string source = convtest::WriteTextPdf("quality.pdf", {"A page of text to compress in two qualities"});
    frame_.FrameJPEGAdditional->EditJpegQuality->setValue(30);
    // file_size throws when the output is missing, so a conversion without a file fails here;
    // separate output names keep the second result from replacing the first.
    const auto low = fs::file_size(Convert(source, 1025, ".jpg", "low"));
    frame_.FrameJPEGAdditional->EditJpegQuality->setValue(100);
    const auto high = fs::file_size(Convert(source, 1025, ".jpg", "high"));
    EXPECT_LT(low, high);
}

TEST_F(FrameRoundTripTest, DefaultWatermarkIsDrawnOnThePdfPage)
{
    // A4: the default watermark (96 points) fits its diagonal.
    const std::string source = convtest::WriteTextPdf("marked.pdf", {"body text"}, QPageSize::A4);
    // Converted before the box is checked, because frame_ keeps its state and would mark this
    // output too.
    const std::string plain = Convert(source, 513, ".pdf", "plain");
    frame_.FrameWatermark->chWatemarkEnabled->setChecked(true);
    const std::string marked = Convert(source, 513, ".pdf", "marked");
    auto text = [](const std::string& pdf) {
        std::string t = convtest::Capture({"pdftotext", pdf, "-"});
        // Dropping all white space joins letters that pdftotext splits over lines, and turns "body
        // text" into the "bodytext" looked for below.
        std::erase_if(t, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });  // drawn aslant
        return t;
    };
    EXPECT_THAT(text(plain), Not(HasSubstr("WATERMARKTEXT")));
    EXPECT_THAT(text(marked), HasSubstr("WATERMARKTEXT"));
    EXPECT_THAT(text(marked), HasSubstr("bodytext"));
}

TEST_F(FrameRoundTripTest, SecurityFramePermissionsReachTheEncryptedPdf)
{
    const std::string source = convtest::WriteTextPdf("secret.pdf", {"confidential"});
    TFrameSecurity& security = *frame_.FrameSecurity;
    security.chSecurityEnabled->setChecked(true);
    // Ampersand, quote and angle brackets have a meaning in XML, so they must be escaped for the
    // task to stay well formed.
    security.txtOwnerPass->setText(QString::fromUtf8("owner&\"<pass>"));
    security.txtUserPass->setText(QString::fromUtf8("üser 'pass'"));
    security.chAllowPrint->setChecked(true);  // restricted
    security.chAllowCopy->setChecked(true);   // restricted
    const std::string pdf = Convert(source, 513, ".pdf", "secret");

    // The test's password reaches qpdf through a file, not its command line.
    const std::string passwordFile = fixtures::ScratchDir() + "user-password";
    // The temporary stream closes at the end of this statement, so the password is on disk before
    // qpdf starts.
    std::ofstream(passwordFile) << "üser 'pass'\n";
    const std::string shown =
        convtest::Capture({"qpdf", "--show-encryption", "--password-file=" + passwordFile, pdf});
    // Must go before the scan below, which would otherwise find the password in the test's own
    // file.
    fs::remove(passwordFile);
    EXPECT_THAT(shown, HasSubstr("User password = üser 'pass'"));
    EXPECT_THAT(shown, HasSubstr("print low resolution: not allowed"));
    EXPECT_THAT(shown, HasSubstr("print high resolution: not allowed"));
    EXPECT_THAT(shown, HasSubstr("extract for any purpose: not allowed"));
    EXPECT_THAT(shown, HasSubstr("modify other: allowed"));
    EXPECT_THAT(shown, Not(HasSubstr("Incorrect password")));
    // Nothing the conversion left in its folders holds either password in clear.
    for (const auto& entry : fs::recursive_directory_iterator(fixtures::ScratchDir())) {
        if (!entry.is_regular_file()) continue;
        const std::string bytes = convtest::ReadFile(entry.path().string());
        // Searching only up to the ampersand also finds an XML-escaped copy, since the entity
        // starts with the same character.
        EXPECT_EQ(bytes.find("owner&"), std::string::npos) << entry.path();
        EXPECT_EQ(bytes.find("üser 'pass'"), std::string::npos) << entry.path();
    }
    EXPECT_THAT(convtest::Capture({"qpdf", "--show-encryption", pdf}), HasSubstr("Incorrect password"));
}

}  // namespace

// Widgets need the full application, made before the engine's environment would make a plain one.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
