#pragma once

#include <vector>

#include <QObject>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTreeWidgetItem>
#include <QVector>
#include <functional>

class QTreeWidget;
class QToolButton;
class QWidget;

// What the list pages of breeding, contacts, finance, reminders and shows share.

// A list row whose cells sort by their text, without regard to letter case.
class HerdListItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override;
};

// A list row drawn from one line that the page keeps: its cells are read from the line when the
// row is painted, sorted or printed, so a long list makes one small item per row rather than a
// stored text per cell. The page keeps its lines, unchanged, for as long as the rows exist. Base
// sets how the rows sort (HerdListItem: by text regardless of case; QTreeWidgetItem: by text);
// key, when given, is the row's key (the first cell's Qt::UserRole).
template <class Line, QString (*cell)(const Line&, int column), class Base = HerdListItem,
          QString (*key)(const Line&) = nullptr>
class LineRow : public Base {
public:
    explicit LineRow(const Line* line) : m_line(line) {}
    QVariant data(int column, int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return cell(*m_line, column);
        if constexpr (key != nullptr) {
            if (role == Qt::UserRole && column == 0)
                return key(*m_line);
        }
        return Base::data(column, role);
    }
    const Line& line() const { return *m_line; }

private:
    const Line* m_line;
};

struct ListColumn {
    QString title;
    bool shown = true; // ids and sort keys are not
};

// Clears the list's rows and sets its columns afresh; once the rows are in, FitListColumns gives
// the columns their widths (a width the user dragged lasts until then).
void SetListColumns(QTreeWidget* list, const QVector<ListColumn>& columns);
// One row for a list page: the id as its first cell, then the other cells. Pages add their rows in
// one go (addTopLevelItems), which is far quicker than one by one for a long list.
QTreeWidgetItem* NewListRow(qint64 id, const QStringList& cells);

// Sorting by a click on a column title: one order for the whole list, reversed by every click
// whichever column is clicked (so the first click sorts descending). sortColumn maps the clicked
// column to the one whose text is compared (a date column to its hidden "yyyy-mm-dd" column).
// Once on, sorting stays on: apply() after every fill keeps the rows in that order.
class ListSorting : public QObject {
public:
    ListSorting(QTreeWidget* list, std::function<int(int)> sortColumn = {});
    void columnClick(int column);
    void apply();
    // The order apply() would give count rows whose compared texts are key(i, sortKey), worked out
    // as plain data before the rows are listed; then shownSorted() marks the list sorted.
    std::vector<size_t> order(size_t count, const std::function<QString(size_t, int)>& key) const;
    void shownSorted();

    int sortKey = 0;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    bool sorted = false;

private:
    QTreeWidget* m_list;
    std::function<int(int)> m_sortColumn;
};

// Lists a page's rows afresh a step at a time, the window's events running between: the old rows
// go, the columns are set, and count rows made by row(i) are listed in the sorting's order (key(i,
// c) the text of row i in column c). False when the run ended meanwhile (the page went, or a fill
// began after it): the caller then stops at once.
class ListSteps;
bool RefillPageList(ListSteps& steps, const QVector<ListColumn>& columns, ListSorting* sorting, size_t count,
                    const std::function<QString(size_t, int)>& key,
                    const std::function<QTreeWidgetItem*(size_t)>& row);

// A mouse button (any) released over the list's rows, after the press selected the row under it;
// Enter, the Menu key and Shift+F10 on the current row do the same.
void OnListMouseUp(QTreeWidget* list, std::function<void()> handler);

// The print buttons of the list pages: asks "Adjust Columns" and, on OK, prints the list as the
// screen shows it (widths and order the user dragged) with the job's title and texts.
struct ListPrintJob;
void PrintListPage(const ListPrintJob& job, const QTreeWidget* list);

// A row of a page's controls, left to right. Each keeps its design place unless the control before
// it, widened to show its whole text, has grown into it: then it moves right to follow that one.
// Hidden controls take no room.
class ControlRow {
public:
    // Takes the control's present place as its design place.
    void add(QWidget* control);
    // Each visible control gets the width its text needs (a caption shorter again gets its design
    // width back), left to right.
    void layOut() const;
    // The room the visible controls after control take at their design widths, gaps included.
    int widthAfter(const QWidget* control) const;

private:
    QVector<QPair<QWidget*, QRect>> m_controls;
};

// A page's picture button at a design place in twips.
QToolButton* PageButton(QWidget* page, const QString& name, const QString& toolTip, int left, int top);

// A box of several lines whose text carries CR LF line ends, as stored notes do.
class MemoBox : public QPlainTextEdit {
public:
    explicit MemoBox(QWidget* parent = nullptr);
    QString text() const;
    void setText(const QString& text);
};
