#include "printing/ui/ListPrint.h"

#include "printing/ui/PrinterChooser.h"

#include <QAbstractItemModel>
#include <QBuffer>
#include <QHeaderView>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTreeView>

PrintList ReadPrintList(const QTreeView* list)
{
    PrintList out;
    if (!list || !list->model())
        return out;
    const QHeaderView* header = list->header();
    const QAbstractItemModel* model = list->model();
    out.width = list->width();
    const int columns = model->columnCount();
    for (int c = 0; c < columns; ++c) {
        PrintColumn column;
        column.caption = model->headerData(c, Qt::Horizontal).toString();
        column.width = header->isSectionHidden(c) ? 0 : header->sectionSize(c);
        column.left = header->sectionPosition(c);
        out.columns << column;
    }
    const int rows = model->rowCount();
    out.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QStringList texts;
        texts.reserve(columns);
        for (int c = 0; c < columns; ++c)
            texts << model->index(r, c).data().toString();
        out.rows << texts;
    }
    return out;
}

bool PrintListView(const ListPrintJob& job, const QTreeView* list)
{
    if (!ChoosePrinter())
        return false;
    std::unique_ptr<PrintOutput> out = OpenCurrentPrinter(list ? list->window() : nullptr, job.title);
    if (!out)
        return false;
    ListPrintJob filled = job;
    if (job.bodyText.isEmpty() && list)
        filled.list = ReadPrintList(list);
    if (!PrintListOn(out->device(), filled) || !out->finish()) {
        ReportPrintFailure(*out);
        return false;
    }
    return true;
}

QString FitTextToPrintWidth(QString& text, int width, const QString& filler, int fontSize)
{
    // One measuring device per current printer, kept while that printer stays current.
    static PrinterChoice measuredOn;
    static QBuffer sink; // never written: a PDF writer is only measured on
    static std::unique_ptr<QPaintDevice> device;
    const PrinterChoice current = CurrentPrinter();
    if (!device || !(current == measuredOn)) {
        if (current.pdf)
            device = std::make_unique<QPdfWriter>(&sink);
        else
            device = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(current.name), QPrinter::HighResolution);
        measuredOn = current;
    }
    return FitTextToPrintWidth(text, width, filler, fontSize, *device);
}
