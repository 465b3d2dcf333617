#pragma once

#include <QTreeWidget>
#include <QVariant>

// The care-record lists of the Journal and Health pages: a hidden id column, visible columns and a
// hidden ISO date column that orders the dates whatever the short date format.

// Each cell's sort key; a cell without one sorts by its text.
constexpr int kSortKeyRole = Qt::UserRole + 1;
// Column 0's key of the row ("A" & id), as the lists have always named their rows.
constexpr int kRowKeyRole = Qt::UserRole;

// A care list. A chosen row is scrolled into view up or down only: a click in a column wider than
// the list (the journal's entries) leaves the columns on its left, the date among them, in view.
class RecordListView : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
};

// The width a cell of the list needs to show a whole date ("00/00/0000") in the list's font.
int DateColumnWidth(const QTreeWidget* list);
// Gives a care list's columns their widths once its rows are in (FitListColumns), the date
// column never narrower than DateColumnWidth.
void FitRecordColumns(QTreeWidget* list, int dateColumn);

class RecordListItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override;
};

// Adds a row: its id in column 0 (sort key the number), texts in the next columns.
RecordListItem* AddRecordRow(QTreeWidget* list, qint64 id, const QStringList& texts);
// The id of the selected row, or 0.
qint64 SelectedRecordId(const QTreeWidget* list);

// Empties the list and gives it these columns, the first (the id) and the last (the ISO date)
// hidden, which print nothing. A column dragged shut stays shut.
void SetRecordColumns(QTreeWidget* list, const QStringList& captions);

// The order a list page keeps while the main window is open: each heading click flips the order
// (the list starts ascending, so the first click sorts descending); a click on the date heading
// sorts by the hidden ISO column.
class RecordListSort {
public:
    void columnClick(int column, int dateColumn, int isoColumn);
    // Re-sorts a refilled list when a heading has been clicked.
    void apply(QTreeWidget* list) const;
    bool active() const { return m_active; }

private:
    int m_column = 0;
    Qt::SortOrder m_order = Qt::AscendingOrder;
    bool m_active = false;
};
