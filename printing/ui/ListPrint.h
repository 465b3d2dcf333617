#pragma once

#include "printing/ListPrinter.h"

class QTreeView;
class QWidget;

// How a list page prints. Fill a ListPrintJob and call PrintListView with the page's list:
//
//     ListPrintJob job;
//     job.title = QStringLiteral("Weight Record");
//     job.orientation = QPageLayout::Portrait;
//     job.wrapWidth = 110;
//     job.fontSize = 12;
//     PrintListView(job, lstWeight);
//
// For a free text (health notes, journal, a composed table) set job.bodyText and pass no list.

// The list as the screen shows it: each column's caption, width (0 when hidden or dragged shut)
// and left edge after the user's reordering, and every row's texts in the view's order.
// progress, when given, is told of each row read (done of total); false stops the reading, and
// the rows read so far are returned.
PrintList ReadPrintList(const QTreeView* list,
                        const std::function<bool(qsizetype done, qsizetype total)>& progress = {});

// Lets the user choose the printer (the chooser "Print"), then prints the job on it, the list read
// from the view (unless the job has a body text). Cancel in the chooser, or in the PDF file's name
// dialog, prints nothing. A printout that cannot be written is reported. True when printed.
bool PrintListView(const ListPrintJob& job, const QTreeView* list = nullptr);
// The same for a long list: once the printer and the file are chosen, a progress window (its
// title progressTitle) counts the rows read and printed, and its Stop ends the printout keeping
// nothing (no PDF file, the printer's job dropped). False when stopped too.
bool PrintListViewWithProgress(const ListPrintJob& job, const QTreeView* list, const QString& progressTitle);

// FitTextToPrintWidth measured on the current printer.
QString FitTextToPrintWidth(QString& text, int width, const QString& filler, int fontSize);
