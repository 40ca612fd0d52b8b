// The conversion task and its options, and the watermarks each document carries. Then the
// input's first part (FuzzParts.h) is taken as a file name, written into a task as the
// application writes it (its escaping, then the UTF-16 text the converter is handed): the oracle
// is that it comes back byte for byte, or that its document alone fails when the name cannot
// be carried (a NUL).
#include "engine/Watermark.h"
#include "engine/convert/ConversionJob.h"
#include "fuzz/FuzzParts.h"
#include "platform/xml/XmlEscape.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    engine::ConversionJob job;
    std::string error;
    if (engine::ParseConversionJob(std::string(reinterpret_cast<const char*>(data), size), &job, &error))
        for (const engine::JobDocument& document : job.documents) engine::ParseWatermarks(document.options.watermarksXml);

    const std::string name = fuzz::SplitParts(data, size).front().substr(0, 256);
    if (name.empty()) return 0;
    const std::string task = "<Vellumport><Document><Source filename=\"" + vpxml::EscapeAttribute(name) +
                             "\" id=\"1\" filetype=\"65\"/><Destinations><Destination filename=\"/out/a.pdf\" "
                             "filetype=\"513\"/></Destinations></Document><Document><Source filename=\"/in/b.pdf\" "
                             "id=\"2\" filetype=\"65\"/><Destinations><Destination filename=\"/out/b.pdf\" "
                             "filetype=\"513\"/></Destinations></Document></Vellumport>";
    const std::string text = QString::fromStdU16String(QString::fromUtf8(task).toStdU16String()).toStdString();
    engine::ConversionJob named;
    if (!engine::ParseConversionJob(text, &named, &error) || named.documents.size() != 2)
        Fail("one file name spoils the whole task");
    if (!named.documents[1].problem.empty()) Fail("one file name fails another document");
    const bool carried = name.find('\0') == std::string::npos;
    if (carried && (named.documents[0].source != name || !named.documents[0].problem.empty()))
        Fail("a file name changed on its way");
    if (!carried && named.documents[0].problem.empty()) Fail("a name that cannot be carried passes");
    return 0;
}
