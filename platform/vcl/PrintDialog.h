// TPrintDialog: the system's print dialog with the page-range choices all pages, selection and
// page numbers. It keeps its settings between prints as long as it lives.
#pragma once

#include "platform/vcl/Component.h"

#include <functional>
#include <memory>

class QPrinter;

enum TPrintRange { prAllPages, prSelection, prPageNums };

class TPrintDialog : public TComponent {
public:
    explicit TPrintDialog(TComponent* owner);
    ~TPrintDialog() override;

    int MinPage = 1;
    int MaxPage = 1;
    int FromPage = 1;
    int ToPage = 1;
    TPrintRange PrintRange = prAllPages;

    // The printer the dialog set up (destination, copies, the chosen pages).
    QPrinter& Printer();

    // Shows the dialog; true when the user chose to print.
    bool Execute();

    // Answers the dialog instead of the user (tests): called with the dialog, it sets the
    // choice and returns whether to print. An empty handler restores the user. Returns the
    // previous handler.
    using TExecuteHandler = std::function<bool(TPrintDialog& dialog)>;
    static TExecuteHandler SetExecuteHandler(TExecuteHandler handler);

private:
    std::unique_ptr<QPrinter> printer_;
};

// A printer of its own with the settings of another (destination, page, resolution, copies,
// colour, duplex, order): a print job prints on it while the dialog's printer stays free.
std::unique_ptr<QPrinter> ClonePrinter(const QPrinter& printer);
