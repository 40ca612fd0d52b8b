#include "platform/vcl/PrintDialog.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <utility>

namespace {
TPrintDialog::TExecuteHandler& Handler()
{
    static TPrintDialog::TExecuteHandler handler;
    return handler;
}
}  // namespace

TPrintDialog::TPrintDialog(TComponent* owner) : TComponent(owner), printer_(std::make_unique<QPrinter>()) {}

TPrintDialog::~TPrintDialog() = default;

QPrinter& TPrintDialog::Printer() { return *printer_; }

TPrintDialog::TExecuteHandler TPrintDialog::SetExecuteHandler(TExecuteHandler handler)
{
    return std::exchange(Handler(), std::move(handler));
}

bool TPrintDialog::Execute()
{
    MaxPage = std::max(MaxPage, MinPage);
    FromPage = std::clamp(FromPage, MinPage, MaxPage);
    ToPage = std::clamp(ToPage, FromPage, MaxPage);
    if (Handler()) return Handler()(*this);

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
    FromPage = std::max(dialog.fromPage(), MinPage);
    ToPage = std::max(dialog.toPage(), FromPage);
    return true;
}
