// IDocumentPrintJob: the printing of one document as the Print command drives it: the pages to
// print, a test of whether they fit the printer's area, and the start.
#pragma once

#include "Externals/ActiveXCtrls/QELResultCodes.h"
#include "platform/com/ComTypes.h"

#include <memory>
#include <string>

class IDocumentPrintJob {
public:
    virtual ~IDocumentPrintJob() = default;
    // One-based, inclusive; without a call the whole document prints.
    virtual void SetPageRange(int first, int last) = 0;
    // Checks the pages against the printer's area in that print mode (E_PRINT_OUT_OF_AREA when
    // they do not fit, S_FALSE when the document cannot print now).
    virtual HRESULT TestPrint(int mode) = 0;
    // The job then prints nothing when started.
    virtual void Terminate() = 0;
    // Prints with the settings fragment. The job goes its own way from here and frees itself
    // when it ends; the caller must not touch it again.
    virtual void Start(const std::string& settings, int mode) = 0;

    // Starts the job and lets it go.
    static void Launch(std::unique_ptr<IDocumentPrintJob> job, const std::string& settings, int mode)
    {
        job.release()->Start(settings, mode);
    }
};
