#include "core/ui/ListFill.h"

#include "core/Errors.h"
#include "core/Lists.h"
#include "core/Platform.h"
#include "core/ui/CutTexts.h"
#include "core/ui/NameListModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QStyleFactory>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>

namespace {

// The parent lists show decoded names and carry no stored name: their entries are read as shown.
constexpr int kNoNameRole = -1;

// Lets a tree view carry its alternating bands into the empty area below the last row.
class StripeStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ItemView_PaintAlternatingRowColorsForEmptyArea)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void SetComboItems(QComboBox* box, const QStringList& items)
{
    if (!box)
        return;
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    if (box->isEditable())
        box->clearEditText();
}

void FillComboFromTable(const QString& table, const QString& field, QComboBox* box, bool currentOnly)
{
    if (!box)
        return;
    SetComboItems(box, {});
    try {
        SetComboItems(box, DistinctValues(table, field, currentOnly));
    } catch (const AppError& e) {
        if (e.number() == ErrorNumber::InvalidArgument)
            throw; // a name outside the schema is the caller's fault
    }
}

void FillAnimalNameCombo(QComboBox* box, const QString& firstItem)
{
    if (!box)
        return;
    QStringList items;
    try {
        items = AnimalNames();
    } catch (const AppError&) {
        return;
    }
    if (!firstItem.isEmpty())
        items.prepend(firstItem);
    SetComboItems(box, items);
    CutTextsInMiddle(box);
}

void FillAnimalComboBySex(QComboBox* box, const QString& sex, const QString& extraClause)
{
    // Held weakly: the window goes on with its events while a long list is read.
    const QPointer<QComboBox> held(box);
    if (!box)
        return;
    TextRows names = AnimalNameRowsBySex(sex, CurrentOnlyFromClause(extraClause));
    if (!held)
        return;
    // A model over the rows as read: no item per name, each text made when its row is shown.
    const QSignalBlocker block(box);
    NameListModel::of(box, kNoNameRole)->setRows(std::move(names));
    box->setCurrentIndex(-1);
    if (box->isEditable())
        box->clearEditText();
}

void FillContactsCombo(QComboBox* box)
{
    if (!box)
        return;
    try {
        SetComboItems(box, ContactNames());
    } catch (const AppError&) {
    }
}

void FillExpenditureCategories(QComboBox* box, int kind)
{
    SetComboItems(box, ExpenditureCategories(kind));
}

void StripeListView(QAbstractItemView* listView, const QString& colourName)
{
    auto* view = qobject_cast<QTreeView*>(listView);
    if (!view || !view->model() || view->model()->rowCount(view->rootIndex()) == 0)
        return;
    const QPalette desktop = QApplication::palette();
    const QColor stripe = StripeColour(colourName, desktop.color(QPalette::Active, QPalette::Button));
    // The button-face stripe follows the desktop, rows and text alike; a stripe of a fixed colour
    // stands between white rows, and the text on both is black.
    const bool desktopStripe = stripe == desktop.color(QPalette::Active, QPalette::Button);
    QPalette palette = view->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, desktopStripe ? desktop.color(group, QPalette::Base) : QColor(Qt::white));
        palette.setColor(group, QPalette::AlternateBase, desktopStripe ? desktop.color(group, QPalette::Button) : stripe);
        palette.setColor(group, QPalette::Text, desktopStripe ? desktop.color(group, QPalette::Text) : QColor(Qt::black));
    }
    view->setPalette(palette);
    view->setAlternatingRowColors(true);
    if (!view->findChild<StripeStyle*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The view keeps the program's look: the proxy draws with a copy of the application style.
        auto* style = new StripeStyle(QStyleFactory::create(QApplication::style()->name()));
        style->setParent(view);
        view->setStyle(style);
    }
}

namespace {

constexpr int kRowsPerStep = kListRowsPerStep;

// Runs off(count) until the list is empty, off taking rows from the end and leaving count rows,
// step() after each; the list shows no rows meanwhile. False, the list untouched since, as soon as
// step() says the run ended.
bool emptyInSteps(QTreeWidget* list, const std::function<bool()>& step, const std::function<void(int)>& off)
{
    // No current row to move up the list, row by row, as the rows below it go.
    list->selectionModel()->clear();
    ShowListRows(list, false);
    while (const int count = list->topLevelItemCount()) {
        if (count > kRowsPerStep) {
            off(count - kRowsPerStep);
        } else {
            // The first row, which hides the others, goes in the last step.
            ShowListRows(list, true);
            off(0);
        }
        if (!step())
            return false;
    }
    return true;
}

// Deletes the list's rows from left on in one removal. A row is dozens of small pieces, which the C
// library keeps aside and merges at its next larger request: left to themselves, those of a whole
// stretch of steps are merged in the window's next paint, which then lasts about as long as the
// stretch did. They are merged here, after what afterwards() lets go with them.
void deleteRowsFrom(QTreeWidget* list, int left, const std::function<void(int)>& afterwards = {})
{
    list->model()->removeRows(left, list->topLevelItemCount() - left);
    if (afterwards)
        afterwards(left);
    MergeFreedMemory();
}

} // namespace

void ShowListRows(QTreeWidget* list, bool shown)
{
    // Hidden, the view shows the first row's children: a row of a plain list has none.
    const QModelIndex root = shown ? QModelIndex() : list->model()->index(0, 0);
    if (list->rootIndex() != root)
        list->setRootIndex(root);
}

QList<QTreeWidgetItem*> TakeListRowsInSteps(QTreeWidget* list, const std::function<void()>& step)
{
    QList<QTreeWidgetItem*> rows;
    rows.reserve(list->topLevelItemCount());
    // Taken off one at a time by index from the end: nothing is searched for or moved in the
    // list's own array.
    emptyInSteps(
        list,
        [&step] {
            step();
            return true;
        },
        [list, &rows](int left) {
            for (int count = list->topLevelItemCount(); count > left;)
                rows.append(list->takeTopLevelItem(--count));
        });
    std::reverse(rows.begin(), rows.end());
    return rows;
}

void EmptyListInSteps(QTreeWidget* list, const std::function<void()>& step)
{
    emptyInSteps(
        list,
        [&step] {
            step();
            return true;
        },
        [list](int left) { deleteRowsFrom(list, left); });
}

namespace {
// The run now working on each list: a run begun later on the same list overtakes the earlier.
const char* const kRunProperty = "listStepsRun";
quint64 s_lastRun = 0;
} // namespace

ListSteps::ListSteps(QTreeWidget* list, QEventLoop::ProcessEventsFlags events)
    : m_list(list), m_run(++s_lastRun), m_events(events)
{
    if (events.testFlag(QEventLoop::ExcludeUserInputEvents))
        m_holding.emplace();
    list->setProperty(kRunProperty, m_run);
    m_sinceEvents.start();
}

bool ListSteps::ongoing() const
{
    return m_list && m_list->property(kRunProperty).toULongLong() == m_run;
}

bool ListSteps::letEventsRun()
{
    if (!ongoing())
        return false;
    QApplication::processEvents(m_events);
    m_sinceEvents.restart();
    return ongoing();
}

bool ListSteps::step()
{
    if (m_sinceEvents.elapsed() >= kListStepMs)
        return letEventsRun();
    return ongoing();
}

bool EmptyListInSteps(ListSteps& steps, const std::function<void(int)>& taken)
{
    QTreeWidget* list = steps.list();
    if (!steps.ongoing())
        return false;
    return emptyInSteps(
        list, [&steps] { return steps.step(); }, [list, &taken](int left) { deleteRowsFrom(list, left, taken); });
}

bool EmptyListInSteps(QTreeWidget* list)
{
    ListSteps steps(list);
    return EmptyListInSteps(steps);
}

bool FillListInSteps(ListSteps& steps, size_t count, const std::function<QTreeWidgetItem*(size_t)>& row,
                     bool shownAtEnd, const std::function<bool()>& stop, const std::function<void()>& firstRows)
{
    QList<QTreeWidgetItem*> pending;
    pending.reserve(kRowsPerStep);
    for (size_t i = 0; i < count; ++i) {
        if (stop && stop())
            break;
        pending.append(row(i));
        if (pending.size() < kRowsPerStep)
            continue;
        QTreeWidget* list = steps.list();
        list->addTopLevelItems(pending);
        pending.clear();
        const bool first = i + 1 == size_t(kRowsPerStep);
        if (first && firstRows)
            firstRows();
        if (first && shownAtEnd)
            ShowListRows(list, false);
        if (!(first ? steps.letEventsRun() : steps.step()))
            return false;
    }
    if (!steps.ongoing()) {
        qDeleteAll(pending);
        return false;
    }
    steps.list()->addTopLevelItems(pending);
    ShowListRows(steps.list(), true);
    if (count < size_t(kRowsPerStep) && firstRows)
        firstRows();
    return !(stop && stop());
}

void EmptyListAtOnce(QTreeWidget* list)
{
    if (list->topLevelItemCount() == 0)
        return;
    list->selectionModel()->clear();
    ShowListRows(list, false);
    list->setUpdatesEnabled(false);
    ShowListRows(list, true);
    list->clear();
}
