// CDocumentList: the documents of the main window, in tab order. Used on the user-interface
// thread only; the records themselves are shared (see TDocumentInfo).
#pragma once

#include "app/model/ConvertionParams.h"
#include "app/model/DocumentInfo.h"
#include "app/model/FormatSet.h"
#include "app/model/VectorList.h"

#include <string>

class CDocumentList : public CVectorList<TDocumentInfo> {
public:
    CDocumentList() = default;
    ~CDocumentList() override;

    // A new record for an existing file (state {dsReady}, the next id), or null.
    TDocumentInfo* AddFile(const std::string& path);
    TDocumentInfo* FindById(int32_t id) const;
    // Index of the first record with exactly this path; -1 also for a path without a file name.
    int32_t IndexOfPath(const std::string& path) const;
    // Output folder + the file-name part of name + the target's extension.
    static std::string MakeOutputPath(const _tagConvertionParams& params, const std::string& name);

    // Removing a record is a Release: a thread that still holds it keeps it alive.
    void Delete(int32_t index) override;
    void Clear() override;

    void MarkQueued(const _tagConvertionParams& params);
    void MarkJob(const TFormatSet& formats);
    void ClearQueued();
    void ClearJob();

    int32_t CountConvertible(const TFormatSet& formats) const;
    int32_t CountWithImages(const TFormatSet& formats) const;
    int32_t CountSelected(const _tagConvertionParams& params) const;
    int32_t CountByState(int element) const;

    // The conversion task for the universal converter, or an empty text when no document
    // qualifies. Makes params->OutputFolder end in '/'.
    std::u16string GetConversionXml(_tagConvertionParams* params);

    static bool IsConvertible(const TDocumentInfo& doc, const TFormatSet& formats);

private:
    int32_t nextId_ = 0;
};

// Escapes the five XML special characters for an attribute or text value.
std::string EscapeXmlText(const std::string& text);
