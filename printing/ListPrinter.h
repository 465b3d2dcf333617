#pragma once

#include <QMap>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class QPaintDevice;
class QPagedPaintDevice;

// The list printer: every list page prints through it. A printout is a heading block (the stud name
// and an optional title line with today's date), an optional preface, then either a free text or a
// list's rows with its visible columns placed across the paper in the same proportions as on the
// screen. A cell wraps within its column (at blanks, inside a word only where one word is wider than
// the column) and keeps a gap before the next column, so no text is lost at the paper's edge or
// printed over another cell. Positions are twips from the top left corner of the device's paintable area.
//
// The window side (printing/ui/ListPrint.h) reads a list view into a PrintList, lets the user
// choose the printer and calls PrintListOn on it.

// One column of a list as the screen shows it. width and left are in any one unit shared with
// PrintList::width (pixels of the window); a width of 0 is a hidden column, which is not printed.
struct PrintColumn {
    QString caption;
    int width = 0;
    int left = 0; // from the list's left edge, after any reordering by the user
};

struct PrintList {
    int width = 0;                 // the list's width on the screen, in the unit of the columns
    QVector<PrintColumn> columns;  // in column order (not in screen order)
    QVector<QStringList> rows;     // row texts by column; a missing text prints nothing
};

struct ListPrintJob {
    QString title;                 // the title line's title
    bool showTitle = true;         // print the title line
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int wrapWidth = 110;           // greatest line length of the preface and body texts, in characters
    int fontSize = 8;              // points: preface, column headers and rows
    bool omitAnimalName = false;   // false puts the current animal's name on the title line
    QString prefaceText;           // printed after the heading block when not empty
    QString bodyText;              // when not empty, printed (at 1000 twips) in place of the list
    std::optional<PrintList> list; // not read when a body text is given
    QString footText;              // printed under the list's rows, wrapped as the preface
    // Set, no printed column is narrower than its heading or than the text given here for it, by
    // column (a date in the herd's form): a column too close to the one before it on the paper
    // moves right, and those after it with it. Unset, the columns stand where the screen has them.
    std::optional<QMap<int, QString>> columnRoom;
    // Set, told of each row as it goes onto the paper (done of total); false stops the printout:
    // abandon is then called while the painting is still open (a printer drops the job), and the
    // document is ended as it stands.
    std::function<bool(qsizetype done, qsizetype total)> progress;
    std::function<void()> abandon;
};

// The fixed layout, in twips.
constexpr int kListLeft = 300;      // preface lines, column headers, rows, start of the rule
constexpr int kBodyLeft = 1000;     // body text lines
constexpr int kStudTop = 1000;      // the stud line
constexpr int kRuleRightGap = 600;  // the rule ends this far before the page's right edge
constexpr int kColumnGap = 120;     // kept free between a column's text and the next column

// The title line: title & ":   " & the animal's name & " " & the date, or title & " " & the date.
QString ListTitleLine(const QString& title, bool omitAnimalName, const QString& animalName, const QString& date);

// Prints the job as one document on a device whose painting has not begun (a QPdfWriter, the
// program's QPrinter): sets the orientation, paints every page and ends the document. The stud
// name comes from app().currentUser, the animal's name from app().currentAnimal, the date from
// app().clock(). A new page starts when the next line does not fit; the heading is not repeated.
// A row that fits on a page is kept whole on one; a list's column that cannot be printed is named
// under the rows.
// False when the device cannot be painted on (a file that cannot be written).
bool PrintListOn(QPagedPaintDevice& device, const ListPrintJob& job);

// The list font at a size: the system's fixed-pitch font.
class QFont;
QFont ListPrintFont(int pointSize);

// The width in twips of text in the list font at fontSize, as the device prints it.
int ListTextWidth(const QString& text, int fontSize, QPaintDevice& device);

// For callers that compose their own columns as text: pads text with filler until it is wider than
// width twips plus the width of ".. ", or, when it is not narrower than that, cuts characters from
// its end until it is narrower and appends ".. ". Measured in the list font at fontSize on the
// device. text receives the result, which is also returned. When the text cannot be made to fit
// (a width too small for even ".. ") the failure is reported ("Extend Function Error"), and empty
// text is returned while text keeps what was done to it.
QString FitTextToPrintWidth(QString& text, int width, const QString& filler, int fontSize, QPaintDevice& device);
