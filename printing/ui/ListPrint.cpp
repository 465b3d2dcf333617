/*
 * Turns a tree view into printable data and runs a list printout on the current printer.
 * ReadPrintList copies each column's caption, section size and position, then every cell's text
 * row by row. printView chooses the printer, opens the output, fills a copy of the job with those
 * rows, paints it with PrintListOn, then finishes or reports. With a progress title, one progress
 * window covers both halves: reading takes steps 0 to rows and painting takes rows to 2*rows.
 * FitTextToPrintWidth caches a measuring device across calls for as long as the current printer
 * stays the same.
 */
#include "printing/ui/ListPrint.h"

#include "printing/ui/PrinterChooser.h"

#include "core/Numbers.h"
#include "core/ui/LongWork.h"

#include <QAbstractItemModel>
#include <QBuffer>
#include <QHeaderView>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTreeView>
#include <algorithm>
#include <optional>

PrintList ReadPrintList(const QTreeView* list, const std::function<bool(qsizetype, qsizetype)>& progress)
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
        // Hidden columns still get an entry, with width 0, so entry c stays model column c.
        column.width = header->isSectionHidden(c) ? 0 : header->sectionSize(c);
        column.left = header->sectionPosition(c);
        out.columns << column;
    }
    const int rows = model->rowCount();
    out.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        // Asked before each row with r rows already read; false ends the loop and returns only the
        // rows read so far.
        if (progress && !progress(r, rows))
            break;
        QStringList texts;
        texts.reserve(columns);
        for (int c = 0; c < columns; ++c)
            texts << model->index(r, c).data().toString();
        out.rows << texts;
    }
    return out;
}

namespace {

bool printView(const ListPrintJob& job, const QTreeView* list, const QString& progressTitle)
{
    if (!ChoosePrinter())
        return false;
    std::unique_ptr<PrintOutput> out = OpenCurrentPrinter(list ? list->window() : nullptr, job.title);
    if (!out)
        return false;
    ListPrintJob filled = job;
    std::optional<WorkProgress> progress;
    if (!progressTitle.isEmpty()) {
        progress.emplace(list ? list->window() : nullptr, progressTitle, QStringLiteral("dlgPrintProgress"));
        progress->setText([](qint64 done, qint64 total) {
            // done runs from 0 to 2*rows. With 50 rows, done 10 shows "Reading row 11 of 50" and
            // done 60 shows "Printing row 11 of 50"; the min keeps done 100 at row 50.
            const qint64 rows = total / 2;
            return done < rows ? QStringLiteral("Reading row ") + CountText(done + 1) + QStringLiteral(" of ") + CountText(rows)
                               : QStringLiteral("Printing row ") + CountText(std::min(done - rows + 1, rows)) +
                                     QStringLiteral(" of ") + CountText(rows);
        });
        // Reading the rows counts as half the work, putting them on paper as the other half.
        const qsizetype rows = list && list->model() ? list->model()->rowCount() : 0;
        // Painting's count is offset by rows, so it continues where reading stopped; the lambdas
        // capture locals by reference, so filled must not outlive this function.
        filled.progress = [&progress, rows](qsizetype done, qsizetype) { return progress->step(rows + done, 2 * rows); };
        // Stop aborts a system printer's job here; a PDF writer is left alone, and its file is
        // dropped when the output is destroyed unfinished.
        filled.abandon = [&out] {
            if (auto* printer = dynamic_cast<QPrinter*>(&out->device()))
                printer->abort();
        };
    }
    if (job.bodyText.isEmpty() && list) {
        filled.list = progress ? ReadPrintList(list, [&progress](qsizetype done, qsizetype total) {
            return progress->step(done, 2 * total);
        })
                               : ReadPrintList(list);
    }
    if (progress && progress->stopped())
        return false; // the PDF file's part goes with its output
    const bool painted = PrintListOn(out->device(), filled);
    // Checked again after painting, because Stop pressed during painting must also end without
    // finishing.
    if (progress && progress->stopped())
        return false;
    if (!painted || !out->finish()) {
        // The progress window is closed before the failure box is shown.
        progress.reset();
        ReportPrintFailure(*out);
        return false;
    }
    return true;
}

} // namespace

bool PrintListView(const ListPrintJob& job, const QTreeView* list)
{
    return printView(job, list, QString());
}

bool PrintListViewWithProgress(const ListPrintJob& job, const QTreeView* list, const QString& progressTitle)
{
    return printView(job, list, progressTitle);
}

QString FitTextToPrintWidth(QString& text, int width, const QString& filler, int fontSize)
{
    // One measuring device per current printer, kept while that printer stays current.
    static PrinterChoice measuredOn;
    static QBuffer sink; // never written: a PDF writer is only measured on
    static std::unique_ptr<QPaintDevice> device;
    const PrinterChoice current = CurrentPrinter();
    // PrinterChoice compares both fields, so switching to another printer or to the PDF entry
    // builds a new device.
    if (!device || !(current == measuredOn)) {
        if (current.pdf)
            device = std::make_unique<QPdfWriter>(&sink);
        else
            device = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(current.name), QPrinter::HighResolution);
        measuredOn = current;
    }
    // Delegates to the overload that measures on the given device.
    return FitTextToPrintWidth(text, width, filler, fontSize, *device);
}
