#include "mainwindow/ui/frmList.h"

#include "core/AppEvents.h"
#include "core/Errors.h"
#include "core/Logs.h"
#include "core/Platform.h"
#include "core/TextUtils.h"
#include "core/ui/CutTexts.h"
#include "core/ui/ListColumns.h"
#include "core/ui/ListFill.h"
#include "core/ui/LongWork.h"
#include "core/ui/PlatformUi.h"
#include "core/ui/WindowPlace.h"
#include "mainwindow/PrintableList.h"
#include "mainwindow/ui/frmTree.h"
#include "printing/ui/ListPrint.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {
constexpr int kListTop = 690; // twips
// Rows deleted between two returns of their memory to the system on closing.
constexpr int kRowsPerReturn = 10000;
constexpr int kWindowWidth = 15000;
} // namespace

frmList::frmList()
{
    setObjectName(QStringLiteral("frmList"));
    setWindowTitle(QStringLiteral("Print List"));
    // 1000 pixels wide: the window and its frame fit a screen 1024 pixels wide.
    resize(TwipsToPixelRect(0, 0, kWindowWidth, 10380).size());
    // A smaller screen gets a smaller window; the columns share what is there.
    resize(size().boundedTo(ClientRoom(AvailableArea(this), FrameMargins(this))));

    cmdListPrint = named(new QToolButton, QStringLiteral("cmdListPrint"), this, 135, 105, 360, 390);
    cmdListPrint->setIcon(QIcon::fromTheme(QStringLiteral("document-print"),
                                           style()->standardIcon(QStyle::SP_DialogSaveButton)));
    cmdListPrint->setToolTip(QStringLiteral("Send to printer"));
    lblDirections = named(new QLabel, QStringLiteral("lblDirections"), this, 1020, 90, 10500, 510);
    lblDirections->setWordWrap(true);
    lstPrint = named(new QTreeWidget, QStringLiteral("lstPrint"), this, 0, kListTop, kWindowWidth, 10380 - kListTop);
    // The window's own width from the start: the columns are measured from it when they are filled.
    lstPrint->setGeometry(0, lstPrint->y(), width(), std::max(0, height() - lstPrint->y()));
    lstPrint->setRootIsDecorated(false);
    lstPrint->setUniformRowHeights(true);
    lstPrint->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstPrint->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    CutTextsInMiddle(lstPrint);
    // A column dragged shut is a hidden column of the printout.
    lstPrint->header()->setMinimumSectionSize(0);
    lstPrint->header()->setStretchLastSection(false);
    lstPrint->header()->setSectionsMovable(true);

    connect(cmdListPrint, &QToolButton::clicked, this, &frmList::cmdListPrint_Click);
    // Queued, as the main window's own following is: its search result is read again first.
    connect(&appEvents(), &AppEvents::animalRenamedOrDeleted, this, &frmList::followHerdChange, Qt::QueuedConnection);
}

void frmList::followHerdChange(const QStringList& storedNames)
{
    if (!herdStillOpen() || m_closing)
        return; // a change announced before the herd was left, or a window on its way: its rows go with it
    // The animals named are read again, in their places; many changes read the whole search
    // again, the columns staying as the user arranged them.
    if (!m_filling && !storedNames.isEmpty() && lstPrint->topLevelItemCount() > 0 && followAnimals(storedNames))
        return;
    const QByteArray columns = lstPrint->header()->saveState();
    if (!fillPrintList())
        return; // overtaken by a later fill, or the window went: the columns are not this fill's
    if (lstPrint->columnCount() > 0)
        lstPrint->header()->restoreState(columns);
}

namespace {

// The order of the list, the search's: stored names as the data file compares them, then ids.
bool rowBefore(const QStringList& row, const QString& storedName, qint64 id)
{
    const int byName = CompareNames(EncodeQuote(row.at(1)), storedName);
    return byName < 0 || (byName == 0 && row.at(0).toLongLong() < id);
}

QTreeWidgetItem* newRow(const QStringList& row)
{
    auto* item = new QTreeWidgetItem(row);
    item->setData(0, Qt::UserRole, QStringLiteral("A") + row.value(0));
    return item;
}

} // namespace

void frmList::showRow(int index, const QStringList& row)
{
    QStringList& shown = m_shown[index];
    if (shown == row)
        return;
    QTreeWidgetItem* item = lstPrint->topLevelItem(index);
    for (int c = 1; c < row.size(); ++c) {
        if (shown.at(c) != row.at(c))
            item->setText(c, row.at(c));
    }
    shown = row;
}

bool frmList::followAnimals(const QStringList& storedNames)
{
    QList<QStringList> fresh;
    try {
        fresh = PrintableListRowsOf(m_search, storedNames);
    } catch (const AppError&) {
        return false; // read whole again, which says what failed
    }
    const QSignalBlocker quiet(lstPrint);
    QList<QStringList> added;
    // The rows of each name stand together in the list's order: its run is found by halving. A run
    // that keeps its animals has its texts rewritten in place (the list is not laid out again);
    // otherwise it goes, and the name's rows as read now are put in their places.
    for (const QString& name : storedNames) {
        int low = 0;
        int high = int(m_shown.size());
        while (low < high) {
            const int mid = (low + high) / 2;
            if (CompareNames(EncodeQuote(m_shown.at(mid).at(1)), name) < 0)
                low = mid + 1;
            else
                high = mid;
        }
        int end = low;
        while (end < m_shown.size() && SameNames(EncodeQuote(m_shown.at(end).at(1)), name))
            ++end;
        QList<QStringList> rows;
        for (const QStringList& row : std::as_const(fresh)) {
            if (SameNames(EncodeQuote(row.value(1)), name))
                rows << row;
        }
        bool inPlace = rows.size() == end - low;
        for (int i = 0; inPlace && i < rows.size(); ++i)
            inPlace = m_shown.at(low + i).at(0) == rows.at(i).at(0) && m_shown.at(low + i).at(1) == rows.at(i).at(1);
        if (inPlace) {
            for (int i = 0; i < rows.size(); ++i)
                showRow(low + i, rows.at(i));
            continue;
        }
        for (int i = end - 1; i >= low; --i)
            delete lstPrint->takeTopLevelItem(i);
        m_shown.remove(low, end - low);
        added << rows;
    }
    for (const QStringList& row : std::as_const(added)) {
        const QString name = EncodeQuote(row.value(1));
        const qint64 id = row.value(0).toLongLong();
        const auto at = std::lower_bound(m_shown.cbegin(), m_shown.cend(), row, [&](const QStringList& a, const QStringList&) {
            return rowBefore(a, name, id);
        });
        const int i = int(at - m_shown.cbegin());
        lstPrint->insertTopLevelItem(i, newRow(row));
        m_shown.insert(i, row);
    }
    lstPrint->setVisible(lstPrint->topLevelItemCount() > 0);
    return true;
}

frmList::~frmList()
{
    // A window closed has emptied its list already (closeEvent); one deleted otherwise, with the
    // window it stands over, lets its rows go here.
    if (lstPrint->topLevelItemCount() == 0 && m_shown.isEmpty())
        return;
    EmptyListAtOnce(lstPrint);
    m_shown = {};
    ReturnFreedMemory();
}

void frmList::closeEvent(QCloseEvent* event)
{
    Form::closeEvent(event);
    if (!event->isAccepted() || m_closing)
        return;
    m_closing = true;
    // A whole herd's rows are hundreds of thousands of small pieces: deleted at once (the window's
    // destructor, where no events can run) they hold the program still for as long as the list is
    // long. Out of sight, they go a step at a time with their texts, the last first; a fill under
    // way is overtaken.
    hide();
    ListSteps steps(lstPrint);
    QList<QStringList> shown = std::exchange(m_shown, {});
    int sinceReturned = 0;
    // A window deleted meanwhile ends the run at once; only these locals are touched in it.
    EmptyListInSteps(steps, [&](int left) {
        sinceReturned += int(shown.size()) - std::min(int(shown.size()), left);
        shown.resize(std::min(shown.size(), qsizetype(left)));
        // The memory they held goes back to the system as they go: given back at once, the pages
        // of a whole herd's rows hold the program still as long as deleting them did.
        if (sinceReturned >= kRowsPerReturn || left == 0) {
            ReturnFreedMemory();
            sinceReturned = 0;
        }
    });
}

void frmList::load()
{
    const QPointer<frmList> self(this);
    fillPrintList();
    if (self)
        showDirections();
}

void frmList::showEvent(QShowEvent* event)
{
    Form::showEvent(event);
    if (m_centred)
        return;
    m_centred = true;
    CentreOnScreen(this);
}

void frmList::resizeEvent(QResizeEvent* event)
{
    Form::resizeEvent(event);
    const int top = TwipsToPixelRect(0, kListTop, 0, 0).top();
    lstPrint->setGeometry(0, top, width(), std::max(0, height() - top));
}

void frmList::AddResizeColumns()
{
    const QStringList captions = PrintableListCaptions();
    lstPrint->setColumnCount(int(captions.size()));
    lstPrint->setHeaderLabels(captions);
    lstPrint->setColumnHidden(0, true); // the id
}

void frmList::fitColumns()
{
    // Whole dates and sex words, in the font the list shows them in.
    QMap<int, int> minimums;
    const QMap<int, QString> room = PrintableListRoomTexts();
    for (auto it = room.begin(); it != room.end(); ++it)
        minimums[it.key()] = CellTextWidth(lstPrint, it.value());
    FitListColumns(lstPrint, minimums);
}

bool frmList::fillPrintList()
{
    // A whole herd's rows go and come a step at a time, the window's events running between: a
    // fill begun meanwhile overtakes this one, and a window closed meanwhile ends it.
    ListSteps steps(lstPrint);
    QList<QStringList> rows;
    {
        // A whole herd's rows take a while; what the user clicks meanwhile comes after them.
        const BusyWork busy(false, BusyWork::Input::Held);
        m_search = LastSearchRowsStatement();
        try {
            rows = PrintableListRowsOf(m_search, {}, [&steps] { return steps.step(); });
        } catch (const AppError& e) {
            WriteErrorLog(e.logText(QStringLiteral("Search Error ")));
        }
    }
    if (!steps.ongoing())
        return false;
    // Rows for the same animals in the same order (a change of many that moved none): only the
    // texts that changed are written, and the list keeps its place.
    bool same = !m_filling && m_shown.size() == rows.size() && !rows.isEmpty() &&
                lstPrint->topLevelItemCount() == rows.size() && lstPrint->columnCount() == rows.first().size();
    for (int i = 0; same && i < rows.size(); ++i)
        same = m_shown.at(i).first() == rows.at(i).first();
    if (same) {
        AddResizeColumns(); // the captions as the settings name them now
        for (int i = 0; i < rows.size(); ++i)
            showRow(i, rows.at(i));
        return true;
    }
    // Nothing follows a change nor prints while the list is part filled.
    m_filling = true;
    cmdListPrint->setEnabled(false);
    lstPrint->hide();
    m_shown.clear();
    if (!EmptyListInSteps(steps))
        return false;
    lstPrint->setColumnCount(0);
    AddResizeColumns();
    if (!rows.isEmpty()) {
        m_shown = rows;
        // Fitted and striped on the first rows: on the whole list each lays out every row at once.
        const auto firstRows = [this] {
            fitColumns();
            StripeListView(lstPrint, QStringLiteral("buttonface"));
        };
        if (!FillListInSteps(steps, size_t(rows.size()), [&rows](size_t i) { return newRow(rows.at(qsizetype(i))); },
                             true, {}, firstRows))
            return false;
    }
    m_filling = false;
    cmdListPrint->setEnabled(true);
    if (rows.isEmpty()) {
        fitColumns();
        return true;
    }
    lstPrint->show();
    return true;
}

void frmList::showDirections()
{
    lblDirections->setText(
        QStringLiteral("Drag the edges of column headers to resize,re-order or hide columns in the printout."));
}

void frmList::cmdListPrint_Click()
{
    // A click given while a printout is being made starts no second one.
    if (m_printing)
        return;
    m_printing = true;
    const auto idle = qScopeGuard([this] { m_printing = false; });
    ListPrintJob job;
    // The heading counts the rows printed: those the list was filled with.
    job.title = PrintableListTitle(frmTree::isLoaded() ? WholeText(frmTree::loaded()->lblSubjectAnimal) : QString(),
                                   lstPrint->topLevelItemCount());
    job.showTitle = true;
    job.orientation = QPageLayout::Landscape;
    job.wrapWidth = 500;
    job.fontSize = 8;
    job.omitAnimalName = true;
    // On paper too the headings, dates and sex words stay whole, however wide the window was made since.
    job.columnRoom = PrintableListRoomTexts();
    PrintListViewWithProgress(job, lstPrint, QStringLiteral("Print List"));
}

void ShowPrintList()
{
    // A window closed as it loaded is not shown.
    if (frmList* list = frmList::instance())
        ShowInFront(list);
}
