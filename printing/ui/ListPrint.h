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
PrintList ReadPrintList(const QTreeView* list);

// Lets the user choose the printer (the chooser "Print"), then prints the job on it, the list read
// from the view (unless the job has a body text). Cancel in the chooser, or in the PDF file's name
// dialog, prints nothing. A printout that cannot be written is reported. True when printed.
bool PrintListView(const ListPrintJob& job, const QTreeView* list = nullptr);

// FitTextToPrintWidth measured on the current printer.
QString FitTextToPrintWidth(QString& text, int width, const QString& filler, int fontSize);
