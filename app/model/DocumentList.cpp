/*
 * Holds the document records, marks and counts those a conversion may take, and writes the XML
 * task for the converter. AddFile gives a record its id and first state; Delete and Clear give it
 * up through Release, because other threads may hold it too. The mark and clear methods for queue
 * and job change state bits only, while the counts of convertible documents go through
 * IsConvertible, which reads state and format. GetConversionXml needs Output.name set beforehand
 * and resets the Output of each record it has written.
 */
#include "app/model/DocumentList.h"

#include "platform/vcl/Exception.h"
#include "platform/vcl/SysUtils.h"
#include "platform/xml/XmlEscape.h"

#include <QString>

#include <filesystem>
#include <new>
#include <system_error>

namespace {

std::u16string ToU16(const std::string& utf8) { return QString::fromUtf8(utf8).toStdU16String(); }

}  // namespace

std::string EscapeXmlText(const std::string& text) { return vpxml::EscapeText(text); }

// The base destructor frees only the array, so the records have to be released here, while this
// class's Clear and Delete are still in effect.
CDocumentList::~CDocumentList() { Clear(); }

TDocumentInfo* CDocumentList::AddFile(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return nullptr;
    TFileAttributeData attributes;
    if (!ReadFileAttributeData(path, &attributes)) return nullptr;
    auto* doc = new (std::nothrow) TDocumentInfo;
    if (!doc) throw Exception("allocation fail : no free memory");
    doc->SetFileName(path, &attributes);
    // Ids start at 1 and are not reused after a removal, so an old id cannot find a newer
    // document. A path added twice gets two records.
    doc->Id = ++nextId_;
    doc->SetState({dsReady});
    Add(doc);
    return doc;
}

TDocumentInfo* CDocumentList::FindById(int32_t id) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (Get(i)->Id == id) return Get(i);
    return nullptr;
}

int32_t CDocumentList::IndexOfPath(const std::string& path) const {
    if (ExtractFileName(path).empty()) return -1;
    for (int32_t i = 0; i < Count(); ++i)
        if (Get(i)->FileName == path) return i;
    return -1;
}

// Nothing is put between the parts, so the folder must already end in '/': "/out/", "a/report" and
// ".pdf" give "/out/report.pdf".
std::string CDocumentList::MakeOutputPath(const _tagConvertionParams& params, const std::string& name) {
    return params.OutputFolder + ExtractFileName(name) + params.OutputExtension;
}

void CDocumentList::Delete(int32_t index) {
    if (!ValidIndex(index)) return;
    // The slot goes first: Release may destroy the record, and the list must not keep its pointer.
    Detach(index)->Release();
}

void CDocumentList::Clear() {
    while (Count() > 0) Delete(0);
}

void CDocumentList::MarkQueued(const _tagConvertionParams& params) {
    auto mark = [&](TDocumentInfo* doc) {
        if (doc && params.AcceptedInputs.Contains(doc->Format())) doc->IncludeState(dsQueued);
    };
    if (params.Selector == pcAllDocuments) {
        for (int32_t i = 0; i < Count(); ++i) mark(Get(i));
    } else if (params.Selector >= 0) {
        mark(Get(params.Selector));
    }
}

void CDocumentList::MarkJob(const TFormatSet& formats) {
    for (int32_t i = 0; i < Count(); ++i) {
        TDocumentInfo* doc = Get(i);
        if (formats.Contains(doc->Format())) {
            doc->IncludeState(dsQueued);
            doc->IncludeState(dsInJob);
        }
    }
}

void CDocumentList::ClearQueued() {
    // Both bits go in one atomic step (mask 0x0C00). dsInJob stays set; ClearJob removes that one
    // and leaves dsQueued.
    for (int32_t i = 0; i < Count(); ++i) Get(i)->ExcludeStates({dsQueued, dsOutputStarted});
}

void CDocumentList::ClearJob() {
    for (int32_t i = 0; i < Count(); ++i) Get(i)->ExcludeStates({dsInJob, dsOutputStarted});
}

bool CDocumentList::IsConvertible(const TDocumentInfo& doc, const TFormatSet& formats) {
    // One snapshot serves all the state tests, so a change by another thread cannot mix two
    // states. {dsReady, dsParsed} is 0x000A and passes; dsError added makes 0x001A and fails.
    TDocState state = doc.State();
    return state.Contains(dsReady) && state.Contains(dsParsed) && !state.Contains(dsError) &&
           !state.Contains(dsPreparing) && formats.Contains(doc.Format());
}

int32_t CDocumentList::CountConvertible(const TFormatSet& formats) const {
    int32_t n = 0;
    for (int32_t i = 0; i < Count(); ++i) n += IsConvertible(*Get(i), formats) ? 1 : 0;
    return n;
}

int32_t CDocumentList::CountWithImages(const TFormatSet& formats) const {
    int32_t n = 0;
    for (int32_t i = 0; i < Count(); ++i) n += IsConvertible(*Get(i), formats) && Get(i)->ImageCount > 0 ? 1 : 0;
    return n;
}

int32_t CDocumentList::CountSelected(const _tagConvertionParams& params) const {
    if (params.Selector == pcAllDocuments) return CountConvertible(params.AcceptedInputs);
    TDocumentInfo* doc = Get(params.Selector);
    return doc && IsConvertible(*doc, params.AcceptedInputs) ? 1 : 0;
}

int32_t CDocumentList::CountByState(int element) const {
    if (element < 0 || element > 14) return 0;
    int32_t n = 0;
    for (int32_t i = 0; i < Count(); ++i) {
        const TDocumentInfo* doc = Get(i);
        n += doc && doc->HasState(element) ? 1 : 0;
    }
    return n;
}

std::u16string CDocumentList::GetConversionXml(_tagConvertionParams* params) {
    if (!params) return {};
    if (params->OutputFolder.empty() || params->OutputFolder.back() != '/') params->OutputFolder += '/';

    // The range starts out empty, so a selector that fits neither branch skips the loop and yields
    // an empty text.
    int32_t first = 0, last = -1;
    if (params->Selector == pcAllDocuments) {
        last = Count() - 1;
    } else if (params->Selector >= 0 && params->Selector < Count()) {
        first = last = params->Selector;
    }

    // Built in UTF-8 and converted once: names with any characters survive unchanged (control
    // characters as references, which the converter reads back).
    std::string body;
    for (int32_t i = first; i <= last; ++i) {
        TDocumentInfo* doc = Get(i);
        // Looser than IsConvertible: dsReady, dsParsed and dsPreparing are not looked at, so
        // CountSelected can differ from the number of documents written.
        if (doc->HasState(dsError) || !params->AcceptedInputs.Contains(doc->Format())) continue;
        doc->Output.filetype = params->TargetFormat;
        doc->Output.path = MakeOutputPath(*params, doc->Output.name);
        doc->Output.options = params->OptionsXml;
        // File names are escaped as attribute values, but the options go in as markup inside
        // Destination, so OptionsXml must be well-formed by itself.
        body += "<Document><Source filename=\"" + vpxml::EscapeAttribute(doc->FileName) + "\" id=\"" +
                std::to_string(doc->Id) + "\" filetype=\"" + std::to_string(doc->Format()) +
                "\"/><Destinations><Destination filename=\"" + vpxml::EscapeAttribute(doc->Output.path) +
                "\" filetype=\"" + std::to_string(doc->Output.filetype) + "\">" +
                QString::fromStdU16String(doc->Output.options).toStdString() +
                "</Destination></Destinations></Document>";
        doc->ResetOutput();
    }
    if (body.empty()) return {};
    return ToU16("<Vellumport>" + body + "</Vellumport>");
}
