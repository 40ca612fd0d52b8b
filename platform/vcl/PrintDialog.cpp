/*
 * Runs Qt's print dialog on a printer that TPrintDialog owns, and copies printers for separate
 * jobs. Execute brings the page fields into range, then lets an installed handler answer or shows
 * the dialog; once accepted, the choice is read back into the same fields, which seed the next
 * call. Cancelling keeps the fields as they were after that first adjustment. ClonePrinter stands
 * apart from the class and carries settings over one by one.
 */
#include "platform/vcl/PrintDialog.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <utility>

namespace {
// One handler serves all dialogs, and no lock guards it.
TPrintDialog::TExecuteHandler& PrintHandler()
{
    static TPrintDialog::TExecuteHandler handler;
    return handler;
}
}  // namespace

// The printer's own resolution, not the screen's: pages are drawn for it at that resolution.
TPrintDialog::TPrintDialog(TComponent* owner)
    : TComponent(owner), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
}

TPrintDialog::~TPrintDialog() = default;

QPrinter& TPrintDialog::Printer() { return *printer_; }

TPrintDialog::TExecuteHandler TPrintDialog::SetExecuteHandler(TExecuteHandler handler)
{
    return std::exchange(PrintHandler(), std::move(handler));
}

bool TPrintDialog::Execute()
{
    // MaxPage is settled first because std::clamp needs a low bound that is not above the high
    // one. With pages 1 to 5, a FromPage of 7 and a ToPage of 3 both become 5.
    MaxPage = std::max(MaxPage, MinPage);
    FromPage = std::clamp(FromPage, MinPage, MaxPage);
    ToPage = std::clamp(ToPage, FromPage, MaxPage);
    if (PrintHandler()) return PrintHandler()(*this);

    QPrintDialog dialog(printer_.get(), QApplication::activeWindow());
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintSelection |
                      QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(MinPage, MaxPage);
    dialog.setFromTo(FromPage, ToPage);
    dialog.setPrintRange(PrintRange == prSelection   ? QAbstractPrintDialog::Selection
                         : PrintRange == prPageNums ? QAbstractPrintDialog::PageRange
                                                    : QAbstractPrintDialog::AllPages);
    if (dialog.exec() != QDialog::Accepted) return false;
    switch (dialog.printRange()) {
    case QAbstractPrintDialog::Selection: PrintRange = prSelection; break;
    case QAbstractPrintDialog::PageRange: PrintRange = prPageNums; break;
    default: PrintRange = prAllPages; break;
    }
    // Qt uses 0 for a page range that is not set, so the results are lifted: 0 and 0 with MinPage
    // 1 give 1 and 1.
    FromPage = std::max(dialog.fromPage(), MinPage);
    ToPage = std::max(dialog.toPage(), FromPage);
    return true;
}

std::unique_ptr<QPrinter> ClonePrinter(const QPrinter& printer)
{
    auto copy = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The format first: it chooses the engine the other settings go to.
    copy->setOutputFormat(printer.outputFormat());
    // Giving a QPrinter a valid printer name switches it to native output, so a PDF printer must
    // not get one.
    if (printer.outputFormat() == QPrinter::NativeFormat) copy->setPrinterName(printer.printerName());
    // An empty name would turn a file printer back into the system's printer.
    if (!printer.outputFileName().isEmpty()) copy->setOutputFileName(printer.outputFileName());
    copy->setResolution(printer.resolution());
    copy->setPageLayout(printer.pageLayout());
    copy->setFullPage(printer.fullPage());
    copy->setCopyCount(printer.copyCount());
    copy->setCollateCopies(printer.collateCopies());
    copy->setColorMode(printer.colorMode());
    copy->setDuplex(printer.duplex());
    copy->setPageOrder(printer.pageOrder());
    copy->setDocName(printer.docName());
    copy->setCreator(printer.creator());
    return copy;
}
