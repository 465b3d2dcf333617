/*
 * Runs one printout of a text document: choose the printer, open it, paint the document, then
 * finish it, reporting any failure.
 */
#include "printing/ui/DocumentPrinter.h"

#include "printing/DocumentPrint.h"
#include "printing/ui/PrinterChooser.h"

bool PrintShownDocument(QWidget* parent, const QTextDocument& document, const QString& title)
{
    if (!ChoosePrinter())
        return false;
    std::unique_ptr<PrintOutput> out = OpenCurrentPrinter(parent, title);
    if (!out)
        return false;
    // A painting failure skips finish(); the output's destructor then drops any part-written PDF
    // file.
    if (!PrintDocumentOn(out->device(), document) || !out->finish()) {
        ReportPrintFailure(*out);
        return false;
    }
    return true;
}
