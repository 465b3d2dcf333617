#include "records/ui/RecordList.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>

void RecordListView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QScrollBar* sideways = horizontalScrollBar();
    const int x = sideways->value();
    QTreeWidget::scrollTo(index, hint);
    sideways->setValue(x);
}

int DateColumnWidth(const QTreeWidget* list)
{
    // Measured as the list measures its cells: the list's font and the style's margins.
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.font = list->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("00/00/0000");
    return list->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), list).width();
}

void KeepDateWhole(QTreeWidget* list, int column)
{
    const int whole = DateColumnWidth(list);
    if (list->header()->sectionSize(column) < whole)
        list->header()->resizeSection(column, whole);
}

bool RecordListItem::operator<(const QTreeWidgetItem& other) const
{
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

void SetRecordColumns(QTreeWidget* list, const QStringList& captions, const QList<double>& widths)
{
    list->clear();
    list->setColumnCount(captions.size());
    list->setHeaderLabels(captions);
    QHeaderView* header = list->header();
    header->setMinimumSectionSize(0);
    header->setStretchLastSection(false);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    const int w = list->width();
    for (int c = 0; c < captions.size(); ++c) {
        const double f = c < widths.size() ? widths.at(c) : 0.0;
        header->setSectionHidden(c, f <= 0);
        if (f > 0)
            header->resizeSection(c, int(f * w));
    }
}

void RecordListSort::columnClick(int column, int dateColumn, int isoColumn)
{
    m_column = column == dateColumn ? isoColumn : column;
    m_order = m_order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_active = true;
}

void RecordListSort::apply(QTreeWidget* list) const
{
    if (m_active)
        list->sortItems(m_column, m_order);
}
