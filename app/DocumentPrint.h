// TDocumentPrint: printing one document. An XML single source reads the prepared document from
// the converter's files cache and draws each requested page onto the printer, one printer
// document per job. The print command creates it, attaches the document, tests whether the
// pages fit the printer's area and starts it.
//
// The job prints on the user-interface thread when started (a printer document of a few pages
// is drawn in moments); the windows hear its start and end through the module's relays.
#pragma once

#include "app/DocumentPrintJob.h"
#include "Externals/ActiveXCtrls/IQELXMLOfficeSource.h"
#include "platform/com/ComPtr.h"

#include <cstdint>
#include <string>

class QPrinter;
class TDocumentInfo;

class TDocumentPrint : public IDocumentPrintJob {
public:
    explicit TDocumentPrint(QPrinter& printer);
    ~TDocumentPrint() override;

    // Creates the XML source over the cache; nothing is attached when either is missing or the
    // source cannot be created.
    void Attach(IQELOfficeFilesCache* cache, TDocumentInfo* document);
    bool Attached() const { return document_ != nullptr; }

    void SetPageRange(int first, int last) override;
    // S_FALSE for a document that is not ready, is being prepared or already prints.
    HRESULT TestPrint(int mode) override;
    void Terminate() override { terminated_ = true; }
    void Start(const std::string& settings, int mode) override;

    // The source text for a document id and the print settings for a mode and fragment.
    static std::string SourceXml(int32_t id);
    static std::string PrintSettings(int mode, const std::string& fragment);

private:
    bool Printable() const;
    void Execute();
    void HandOver(WPARAM id, LPARAM state);

    QPrinter& printer_;
    ComPtr<IQELXMLOfficeSource> source_;
    TDocumentInfo* document_ = nullptr;
    int mode_ = 2;
    std::string fragment_;
    int firstPage_ = 0;
    int lastPage_ = 0;
    bool terminated_ = false;
};
