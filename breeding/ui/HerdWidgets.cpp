/*
 * Shared helpers for the list pages: rows that compare by text regardless of letter case, column
 * setup, click-to-sort state, a stepwise refill, mouse-up handling, a row of controls that make
 * room for each other, page buttons, a note box and the print prompt. ListSorting holds the sort
 * column and direction. RefillPageList asks ListSorting for an index order before any row exists,
 * adds the rows already in that order, and then only sets the header's sort indicator. ControlRow
 * expects every add() while the controls still stand at their design places, and layOut()
 * afterwards.
 */
#include "breeding/ui/HerdWidgets.h"

#include "core/Platform.h"
#include "core/Prompt.h"
#include "core/ui/EventHook.h"
#include "core/ui/PlatformUi.h"
#include "core/ui/WindowKeys.h"
#include "printing/ui/ListPrint.h"

#include "core/ui/ListFill.h"

#include <QHeaderView>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <numeric>

bool HerdListItem::operator<(const QTreeWidgetItem& other) const
{
    // An item not yet in a list compares column 0.
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
}

void SetListColumns(QTreeWidget* list, const QVector<ListColumn>& columns)
{
    // Clearing first removes the old rows before the new columns are set.
    list->clear();
    QStringList titles;
    for (const ListColumn& c : columns)
        titles << c.title;
    list->setColumnCount(int(columns.size()));
    list->setHeaderLabels(titles);
    for (int i = 0; i < columns.size(); ++i)
        list->setColumnHidden(i, !columns[i].shown);
}

QTreeWidgetItem* NewListRow(qint64 id, const QStringList& cells)
{
    // The id is always cell 0, so a page reads it back from text(0), as SoldStockPage does with
    // RecordId(item->text(0)).
    return new HerdListItem(QStringList{QString::number(id)} + cells);
}

ListSorting::ListSorting(QTreeWidget* list, std::function<int(int)> sortColumn)
    : QObject(list), m_list(list), m_sortColumn(std::move(sortColumn))
{
    list->header()->setSectionsClickable(true);
    connect(list->header(), &QHeaderView::sectionClicked, this, [this](int column) { columnClick(column); });
}

void ListSorting::columnClick(int column)
{
    // Without a mapping the clicked column is compared; SoldStockPage maps 4 to 10 and 7 to 11.
    sortKey = m_sortColumn ? m_sortColumn(column) : column;
    // The direction flips on every click, whichever column: from the Ascending default the first
    // click gives Descending, and a click on another column then gives Ascending.
    sortOrder = sortOrder == Qt::DescendingOrder ? Qt::AscendingOrder : Qt::DescendingOrder;
    sorted = true;
    apply();
}

void ListSorting::apply()
{
    // Before the first click, rows keep the order they were added in.
    if (sorted)
        m_list->sortItems(sortKey, sortOrder);
}

std::vector<size_t> ListSorting::order(size_t count, const std::function<QString(size_t, int)>& key) const
{
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t(0));
    // Unsorted, the order is the identity 0, 1, …, count-1.
    if (!sorted)
        return order;
    std::vector<QString> keys;
    keys.reserve(count);
    for (size_t i = 0; i < count; ++i)
        keys.push_back(key(i, sortKey));
    // As the list's own sort: stable, by text whatever its letter case.
    const bool descending = sortOrder == Qt::DescendingOrder;
    // Descending swaps the operands instead of negating the result, so equal keys keep their first
    // order both ways: ascending "b", "A", "a" gives indexes 1, 2, 0.
    std::stable_sort(order.begin(), order.end(), [&keys, descending](size_t a, size_t b) {
        return (descending ? keys[b].compare(keys[a], Qt::CaseInsensitive)
                           : keys[a].compare(keys[b], Qt::CaseInsensitive)) < 0;
    });
    return order;
}

void ListSorting::shownSorted()
{
    // The rows were added already in order, so only the header indicator is set; no sortItems pass
    // runs.
    if (sorted)
        m_list->header()->setSortIndicator(sortKey, sortOrder);
}

bool RefillPageList(ListSteps& steps, const QVector<ListColumn>& columns, ListSorting* sorting, size_t count,
                    const std::function<QString(size_t, int)>& key,
                    const std::function<QTreeWidgetItem*(size_t)>& row)
{
    if (!EmptyListInSteps(steps))
        return false;
    SetListColumns(steps.list(), columns);
    // Without sorting the order vector stays empty and row(i) is used directly.
    const std::vector<size_t> order =
        sorting ? sorting->order(count, key) : std::vector<size_t>();
    // order[i] is the line shown at position i.
    if (!FillListInSteps(steps, count, [&](size_t i) { return row(sorting ? order[i] : i); }, true))
        return false;
    if (sorting)
        sorting->shownSorted();
    return true;
}

void OnListMouseUp(QTreeWidget* list, std::function<void()> handler)
{
    OpenRowsByKeys(list, handler);
    // Returning false lets the release go on to the list.
    new EventHook(list->viewport(), [handler = std::move(handler)](QEvent* event) {
        if (event->type() == QEvent::MouseButtonRelease)
            handler();
        return false;
    });
}

void ControlRow::add(QWidget* control)
{
    // The control's geometry at the time of the call is kept as its design place.
    m_controls.append({control, control->geometry()});
}

namespace {
constexpr int kRowGap = 8; // pixels between a grown control and the next
}

int ControlRow::widthAfter(const QWidget* control) const
{
    int width = 0;
    bool after = false;
    // "after" turns true only after the comparison, so control itself is not counted, and hidden
    // controls are skipped. Two visible followers 100 and 200 wide give 8+100+8+200 = 316.
    for (const auto& [c, design] : m_controls) {
        if (after && !c->isHidden())
            width += kRowGap + design.width();
        after = after || c == control;
    }
    return width;
}

void ControlRow::layOut() const
{
    constexpr int gap = kRowGap;
    int next = 0;          // the leftmost place the next control may take
    for (const auto& [control, design] : m_controls) {
        if (control->isHidden())
            continue;
        QRect place = design;
        // A control only ever moves right of its design left, never left of it.
        place.moveLeft(qMax(design.left(), next));
        place = TextFitted(control, place);
        control->setGeometry(place);
        // right() is inclusive: left 10 and width 100 give right 109, so the next control may
        // start at 118.
        next = place.right() + 1 + gap;
    }
}

QToolButton* PageButton(QWidget* page, const QString& name, const QString& toolTip, int left, int top)
{
    auto* button = new QToolButton(page);
    button->setObjectName(name);
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    button->setGeometry(TwipsToPixelRect(left, top, 360, 390));
    return button;
}

MemoBox::MemoBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
}

QString MemoBox::text() const
{
    QString text = toPlainText();
    // The editor holds LF line ends; "a\nb" comes back as "a\r\nb".
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void MemoBox::setText(const QString& text)
{
    setPlainText(LabelLineBreaks(text));
}

void PrintListPage(const ListPrintJob& job, const QTreeWidget* list)
{
    // Any answer but OK, closing the box included, prints nothing.
    if (MsgBox(QStringLiteral("TIP: Did you know you can drag the column headers to change the column size in "
                              "your printout? You can even move the last column off the page.\r\n"
                              "Do you want to continue with the sizes as they are?"),
               Prompt::Buttons::OkCancel, Prompt::Icon::None, QStringLiteral("Adjust Columns")) != Prompt::Answer::Ok)
        return;
    PrintListView(job, list);
}
