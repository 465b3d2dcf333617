#include "core/ui/ListColumns.h"

#include "core/ui/EventHook.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>

#include <algorithm>
#include <numeric>

namespace {

// What a list keeps between its fits: the least widths it was given and whether the user has
// dragged a column since the last one.
class ColumnFit : public QObject {
public:
    explicit ColumnFit(QTreeView* list) : QObject(list) { setObjectName(kName); }
    static constexpr const char* kName = "columnFit";
    QMap<int, int> minimums;
    bool dragged = false;
    bool fitting = false;
    int fittedWidth = -1;
};

// The width the list shows its rows in, with a vertical scroll bar when the rows will need one.
// Read from the list's own size: while the list is resized its viewport has not followed yet.
int ShownRoom(const QTreeView* list)
{
    const QSize most = list->maximumViewportSize();
    int room = most.width();
    if (list->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && list->model()) {
        const int rows = list->model()->rowCount();
        const int rowHeight = rows > 0 ? std::max(1, list->sizeHintForRow(0)) : 0;
        if (qint64(rows) * rowHeight > most.height())
            room -= list->verticalScrollBar()->sizeHint().width();
    }
    return std::max(0, room);
}

// The rows are the list's own, also while a fill in steps hides them (ShowListRows): a fit then
// measures what will show.
//
// A column's need is read from its first rows only: a list of 20,000 rows is not held up measuring
// them all (the view's own measure takes a thousand), and these are the rows the user sees first. A
// longer text further down is cut in the middle, its whole text in its tool tip.
constexpr int kMeasuredRows = 200;

int TextsNeed(const QTreeView* list, int column)
{
    const QAbstractItemModel* model = list->model();
    const int rows = std::min(model->rowCount(), kMeasuredRows);
    int need = 0;
    for (int r = 0; r < rows; ++r)
        need = std::max(need, list->sizeHintForIndex(model->index(r, column)).width());
    return need;
}

void Fit(QTreeView* list, ColumnFit* fit)
{
    QHeaderView* header = list->header();
    const int count = header->count();
    list->doItemsLayout(); // the rows laid out first, as the view's own measure does
    QList<int> needs;
    QList<int> least;
    for (int c = 0; c < count; ++c) {
        if (header->isSectionHidden(c)) {
            needs << 0;
            least << 0;
            continue;
        }
        const int heading = std::max(1, header->sectionSizeHint(c));
        const int floor = std::max(heading, fit->minimums.value(c));
        least << floor;
        needs << std::max(floor, TextsNeed(list, c));
    }
    const QList<int> widths = FittedColumnWidths(needs, least, ShownRoom(list));
    fit->fitting = true;
    header->setStretchLastSection(false);
    for (int c = 0; c < count; ++c) {
        if (!header->isSectionHidden(c))
            header->resizeSection(c, widths.at(c));
    }
    fit->fitting = false;
    fit->dragged = false;
    fit->fittedWidth = list->width();
}

} // namespace

QList<int> FittedColumnWidths(const QList<int>& needs, const QList<int>& least, int room)
{
    QList<int> widths;
    for (qsizetype c = 0; c < needs.size(); ++c)
        widths << std::max(needs.at(c), least.value(c));
    const int total = std::accumulate(widths.cbegin(), widths.cend(), 0);
    if (total <= room) {
        // All whole: what is left goes to the last shown column.
        for (qsizetype c = widths.size() - 1; c >= 0; --c) {
            if (widths.at(c) > 0) {
                widths[c] += room - total;
                break;
            }
        }
        return widths;
    }
    // Every column its least width; the rest of the room is shared out, the columns that want the
    // least first, each no more than an even share of what is still to give.
    int left = room;
    QList<qsizetype> wanting;
    for (qsizetype c = 0; c < widths.size(); ++c) {
        const int floor = least.value(c);
        left -= floor;
        if (widths.at(c) > floor)
            wanting << c;
        widths[c] = floor;
    }
    if (left < 0) {
        // Not even the headings fit: the list scrolls sideways, so each column shows its texts
        // whole, up to the width of the list itself.
        for (qsizetype c = 0; c < widths.size(); ++c)
            widths[c] = std::max(widths.at(c), std::min(needs.at(c), room));
        return widths;
    }
    std::stable_sort(wanting.begin(), wanting.end(),
                     [&](qsizetype a, qsizetype b) { return needs.at(a) - least.value(a) < needs.at(b) - least.value(b); });
    for (qsizetype i = 0; i < wanting.size(); ++i) {
        const qsizetype c = wanting.at(i);
        const int share = left / int(wanting.size() - i);
        const int given = std::min(share, needs.at(c) - least.value(c));
        widths[c] += given;
        left -= given;
    }
    return widths;
}

void FitListColumns(QTreeView* list, const QMap<int, int>& minimums)
{
    // Found by name: the class has no meta-object of its own to find it by.
    auto* fit = static_cast<ColumnFit*>(list->findChild<QObject*>(QLatin1String(ColumnFit::kName), Qt::FindDirectChildrenOnly));
    if (!fit) {
        fit = new ColumnFit(list);
        QObject::connect(list->header(), &QHeaderView::sectionResized, fit, [fit] {
            if (!fit->fitting)
                fit->dragged = true;
        });
        new EventHook(list, [list, fit](QEvent* event) {
            if (event->type() == QEvent::Resize && !fit->dragged && list->width() != fit->fittedWidth)
                Fit(list, fit);
            return false;
        });
    }
    fit->minimums = minimums;
    Fit(list, fit);
}

namespace {

// Measured as the list measures its cells.
QSize CellTextSize(const QAbstractItemView* list, const QString& text)
{
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.font = list->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = text;
    return list->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), list);
}

} // namespace

int CellTextWidth(const QAbstractItemView* list, const QString& text)
{
    return CellTextSize(list, text).width();
}

QSize FillerCellSize(const QAbstractItemView* list)
{
    return {0, CellTextSize(list, QStringLiteral(".")).height()};
}
