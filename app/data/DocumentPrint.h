// TDocumentPrint: the print thread of one job. An XML single source reads the prepared
// document from the converter's files cache and draws each requested page onto a printer of
// the job's own (set up like the print dialog's printer when the job starts), one printer
// document per job. The print command creates it, attaches the document, tests whether the
// pages fit the printer's area and starts it; the interface thread never waits for it.
//
// While it prints, the document holds dsPrinting; the main window, the preview and the
// caller hear the start and the end (1147 with 0x80001 and 0x80000). The document's dsCancel
// ends the job after the page being drawn. The thread frees itself at the end.
#pragma once

#include "app/data/DocumentPrintJob.h"
#include "Externals/ActiveXCtrls/IQELXMLOfficeSource.h"
#include "platform/com/ComPtr.h"
#include "platform/vcl/Thread.h"
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>

class QPrinter;
class TDocumentInfo;

class TDocumentPrint : public TThread, public IDocumentPrintJob {
public:
    // Suspended. The printer is the one the print dialog sets up; it must outlive the test.
    explicit TDocumentPrint(QPrinter& printer);
    ~TDocumentPrint() override;

    // Creates the XML source over the cache; nothing is attached when either is missing or the
    // source cannot be created.
    void Attach(IQELOfficeFilesCache* cache, TDocumentInfo* document);
    // The same with a source made elsewhere (already given its cache).
    void Attach(IQELXMLOfficeSource* source, TDocumentInfo* document);
    bool Attached() const { return document_ != nullptr; }

    void SetPageRange(int first, int last) override;
    // S_FALSE for a document that is not ready, is being prepared or already prints.
    HRESULT TestPrint(int mode) override;
    void Terminate() override { TThread::Terminate(); }
    // Takes the job over: it runs on its own thread and frees itself.
    void Start(const std::string& settings, int mode) override;

    // The source text for a document id and the print settings for a mode and fragment.
    static std::string SourceXml(int32_t id);
    static std::string PrintSettings(int mode, const std::string& fragment);

    // Jobs that exist (created and not yet freed).
    static int Jobs();
    // Handles the interface thread's events until every job has freed itself or the time is
    // up; true when none is left. For the end of the program and for tests.
    static bool WaitForJobs(int milliseconds);

protected:
    void Execute() override;

private:
    bool Printable() const;
    void PrintPages();
    void HandOver(WPARAM id, LPARAM state);
    // Tells the user that the job ended before the last page.
    void ReportFailure(int printed, int pages);

    QPrinter& dialogPrinter_;
    std::unique_ptr<QPrinter> printer_;
    ComPtr<IQELXMLOfficeSource> source_;
    TDocumentInfo* document_ = nullptr;
    int mode_ = 2;
    std::string fragment_;
    int firstPage_ = 0;
    int lastPage_ = 0;
};
