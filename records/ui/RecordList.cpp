/*
 * Helpers shared by the care-record lists. AddRecordRow puts each row's id in column 0 with a
 * numeric sort key, and SetRecordColumns sets the headings with the id and ISO date columns
 * hidden. RecordListItem orders rows by each cell's sort key, or by text where a key is missing.
 * RecordListSort remembers the last heading click, and apply re-sorts a refilled list from it.
 */
#include "records/ui/RecordList.h"

#include "core/ui/ListColumns.h"

#include <QHeaderView>
#include <QScrollBar>

void RecordListView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // The horizontal position is saved before the base scroll and put back after it, so only the
    // vertical part of the base class's scroll takes effect.
    QScrollBar* sideways = horizontalScrollBar();
    const int x = sideways->value();
    QTreeWidget::scrollTo(index, hint);
    sideways->setValue(x);
}

int DateColumnWidth(const QTreeWidget* list)
{
    return CellTextWidth(list, QStringLiteral("00/00/0000"));
}

void FitRecordColumns(QTreeWidget* list, int dateColumn)
{
    FitListColumns(list, {{dateColumn, DateColumnWidth(list)}});
}

bool RecordListItem::operator<(const QTreeWidgetItem& other) const
{
    // Both keys must be valid before they are compared. A cell without a key falls back to text
    // order, where "10" sorts before "9".
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    const QVariant a = data(column, kSortKeyRole);
    const QVariant b = other.data(column, kSortKeyRole);
    if (a.isValid() && b.isValid())
        return QVariant::compare(a, b) == QPartialOrdering::Less;
    return text(column) < other.text(column);
}

RecordListItem* AddRecordRow(QTreeWidget* list, qint64 id, const QStringList& texts)
{
    auto* item = new RecordListItem(list);
    item->setText(0, QString::number(id));
    item->setData(0, kRowKeyRole, QStringLiteral("A") + QString::number(id));
    item->setData(0, kSortKeyRole, id);
    for (int c = 0; c < texts.size(); ++c)
        item->setText(c + 1, texts.at(c));
    return item;
}

qint64 SelectedRecordId(const QTreeWidget* list)
{
    const QTreeWidgetItem* item = list->currentItem();
    if (!item || !item->isSelected())
        return 0;
    return item->text(0).toLongLong();
}

void SetRecordColumns(QTreeWidget* list, const QStringList& captions)
{
    list->clear();
    list->setColumnCount(captions.size());
    list->setHeaderLabels(captions);
    QHeaderView* header = list->header();
    header->setMinimumSectionSize(0);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    for (int c = 0; c < captions.size(); ++c)
        header->setSectionHidden(c, c == 0 || c == captions.size() - 1);
}

void RecordListSort::columnClick(int column, int dateColumn, int isoColumn)
{
    // A click on the date heading sorts by the ISO column instead: columnClick(1, 1, 3) sorts
    // column 3. The order flips on every click, including a click on a different heading.
    m_column = column == dateColumn ? isoColumn : column;
    m_order = m_order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_active = true;
}

void RecordListSort::apply(QTreeWidget* list) const
{
    if (m_active)
        list->sortItems(m_column, m_order);
}
