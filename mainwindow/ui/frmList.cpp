#include "mainwindow/ui/frmList.h"

#include "core/AppEvents.h"
#include "core/ui/CutTexts.h"
#include "core/ui/ListColumns.h"
#include "core/ui/ListFill.h"
#include "core/ui/PlatformUi.h"
#include "mainwindow/PrintableList.h"
#include "mainwindow/ui/frmTree.h"
#include "printing/ui/ListPrint.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kListTop = 690; // twips
constexpr int kWindowWidth = 15000;
// Room for a window manager's frame around the window.
const QMargins kFrameAllowance(4, 30, 4, 4);
} // namespace

frmList::frmList()
{
    setObjectName(QStringLiteral("frmList"));
    setWindowTitle(QStringLiteral("Print List"));
    // 1000 pixels wide: the window and its frame fit a screen 1024 pixels wide.
    resize(TwipsToPixelRect(0, 0, kWindowWidth, 10380).size());
    // A smaller screen gets a smaller window; the columns share what is there.
    if (const QScreen* screen = this->screen())
        resize(size().boundedTo(screen->availableGeometry().size().shrunkBy(kFrameAllowance)));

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

void frmList::followHerdChange()
{
    if (!herdStillOpen())
        return; // a change announced before the herd was left: its rows go with the window
    // The rows as the herd is now; the columns stay as the user arranged them.
    const QByteArray columns = lstPrint->header()->saveState();
    fillPrintList();
    if (lstPrint->columnCount() > 0)
        lstPrint->header()->restoreState(columns);
}

void frmList::load()
{
    fillPrintList();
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

void frmList::fillPrintList()
{
    lstPrint->hide();
    lstPrint->clear();
    lstPrint->setColumnCount(0);
    AddResizeColumns();
    const QList<QStringList> rows = PrintableListRows();
    if (rows.isEmpty()) {
        fitColumns();
        return;
    }
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const QStringList& row : rows) {
        auto* item = new QTreeWidgetItem(row);
        item->setData(0, Qt::UserRole, QStringLiteral("A") + row.value(0));
        items << item;
    }
    lstPrint->addTopLevelItems(items);
    fitColumns();
    StripeListView(lstPrint, QStringLiteral("buttonface"));
    lstPrint->show();
}

void frmList::showDirections()
{
    lblDirections->setText(
        QStringLiteral("Drag the edges of column headers to resize,re-order or hide columns in the printout."));
}

void frmList::cmdListPrint_Click()
{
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
    PrintListView(job, lstPrint);
}

void ShowPrintList()
{
    frmList* list = frmList::instance();
    list->show();
    list->raise();
    list->activateWindow();
}
