/*
 * Builds the Shows page, which lists show results by animal name, by year of show or for the last
 * 12 months. m_busy is raised whenever the code itself checks an option or fills the year box, so
 * the toggled and currentIndexChanged handlers act only on the user's changes. LoadShows resets
 * the page and chooses the Name view when a named animal is current, otherwise the 12-month view.
 * Every fill path ends in FillShowPage, which rebuilds the columns and rows. A row click loads the
 * stored result by its ID and fills the frmAddShow editor.
 */
#include "herd/ui/ShowsPage.h"

#include "core/ui/CutTexts.h"
#include "breeding/ui/BreedingPage.h"
#include "breeding/ui/HerdWidgets.h"
#include "core/Animal.h"
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/ControlPlaces.h"
#include "core/Errors.h"
#include "core/HerdData.h"
#include "core/Logs.h"
#include "core/Platform.h"
#include "core/TextUtils.h"
#include "core/User.h"
#include "core/ui/ListColumns.h"
#include "core/ui/ListFill.h"
#include "core/ui/PlatformUi.h"
#include "herd/Shows.h"
#include "herd/ui/frmAddShow.h"
#include "printing/ui/ListPrint.h"
#include "records/ui/SelfFillingComboBox.h"

#include <QSignalBlocker>

namespace {

// Sorting on Date uses the hidden SQL date column.
constexpr int kDateColumn = 3;
constexpr int kSqlDateColumn = 10; // hidden: "yyyy-mm-dd"

// Empty when no search-list handler is set; otherwise the decoded search text.
QString searchListText()
{
    return appEvents().searchListText ? DecodeQuote(appEvents().searchListText()) : QString();
}

} // namespace

ShowsPage::ShowsPage(QWidget* parent) : TreePage(QStringLiteral("fmeShows"), Background::Window, parent)
{
    cmdAddShow = PageButton(this, QStringLiteral("cmdAddShow"), QStringLiteral("Add a show event"), 120, 720);
    cmdAddShow->setIcon(QIcon(QStringLiteral(":/mainwindow/toolbar/add.png")));
    cmdPrintShow = PageButton(this, QStringLiteral("cmdPrintShow"), QStringLiteral("Print show details"), 510, 720);
    cmdPrintShow->setIcon(QIcon(QStringLiteral(":/mainwindow/toolbar/preview.png")));

    const QStringList captions{QStringLiteral("Name"), QStringLiteral("Year of show"), QStringLiteral("Last 12 months")};
    const int lefts[] = {1200, 5400, 8400};
    const int widths[] = {4100, 1500, 1800};
    for (int i = 0; i < captions.size(); ++i) {
        auto* option = named(new QRadioButton(captions[i]), ControlName(QStringLiteral("optShow"), i), this, lefts[i],
                             780, widths[i], 315);
        optShow << option;
        // Each option passes its own index, and only the option turning on acts.
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !m_busy)
                optShow_Click(i);
        });
    }
    cboShowsYear = named(new QComboBox, QStringLiteral("cboShowsYear"), this, 6950, 750, 1100, 315);
    cboShowsYear->hide();
    connect(cboShowsYear, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_busy)
            cboShowsYear_Click();
    });
    // Above the options, where a long "Records containing" caption cannot push it off the page.
    lblHint = named(new QLabel(QStringLiteral("Click on an entry to view details or edit. Click a column title to sort.")),
                    QStringLiteral("lblHint"), this, 1200, 330, 7200, 255);
    // This is the layout order: Name's caption, Year of show, the year box, then Last 12 months; a
    // wider caption pushes the later controls along.
    m_options.add(optShow[0]);
    m_options.add(optShow[1]);
    m_options.add(cboShowsYear);
    m_options.add(optShow[2]);

    lstShows = NewListView(this, QStringLiteral("lstShows"));
    sorting = new ListSorting(lstShows, [](int column) { return column == kDateColumn ? kSqlDateColumn : column; });
    connect(cmdAddShow, &QToolButton::clicked, this, [this] { cmdAddShow_Click(); });
    connect(cmdPrintShow, &QToolButton::clicked, this, [this] { cmdPrintShow_Click(); });
    OnListMouseUp(lstShows, [this] { lstShows_MouseUp(); });
}

// m_busy is saved and restored rather than cleared, so a call made while already busy leaves it
// raised for the caller.
void ShowsPage::selectOption(int index)
{
    const bool busy = m_busy;
    m_busy = true;
    optShow[index]->setChecked(true);
    m_busy = busy;
}

void ShowsPage::setNameCaption(const QString& caption, const QString& name)
{
    // The caption grows as far as the options after it leave room.
    SetNameCaption(optShow[0], caption, name, QString(), CaptionRoom::ToEdge, m_options.widthAfter(optShow[0]));
    // Laid out again after the caption changes, so the later controls move with its width.
    m_options.layOut();
}

void ShowsPage::clearRows()
{
    lstShows->clear();
}

void ShowsPage::LoadShows()
{
    {
        const bool busy = m_busy;
        m_busy = true;
        // Filling the year box changes its index; m_busy keeps that change from loading a year
        // list.
        FillYears(cboShowsYear);
        m_busy = busy;
    }
    clearRows();
    setNameCaption(QStringLiteral("Name"));
    cboShowsYear->hide();
    // Name is checked without running its handler. A named animal gets its own rows. Otherwise
    // option 2 is checked the same way, and optShow_Click is called directly to load the 12-month
    // list.
    selectOption(0);
    if (app().currentAnimal && !app().currentAnimal->name.isEmpty()) {
        FillShowNameLists();
        return;
    }
    selectOption(2);
    optShow_Click(2);
}

void ShowsPage::optShow_Click(int index)
{
    // Every view starts from an empty list, a hidden year box and the plain "Name" caption.
    cboShowsYear->hide();
    clearRows();
    setNameCaption(QStringLiteral("Name"));
    switch (index) {
    case 1:
        cboShowsYear->show();
        m_options.layOut();
        // The year box is shown and laid out before the rows of its current year are listed.
        cboShowsYear_Click();
        break;
    case 0:
        // The Name view reloads through LoadShows only when the search list has text; otherwise
        // the list stays empty.
        if (!searchListText().isEmpty())
            LoadShows();
        break;
    default:
        Fill12MonthShowList();
        break;
    }
}

void ShowsPage::cboShowsYear_Click()
{
    FillShowYearLists();
}

void ShowsPage::FillShowNameLists()
{
    selectOption(0);
    const QString selected = searchListText();
    setNameCaption(QStringLiteral("Records containing "), selected);
    // Search text containing "record" lists the last 12 months instead of one animal's rows.
    if (selected.contains(QLatin1String("record"))) {
        optShow_Click(2);
        return;
    }
    try {
        FillShowPage(ShowLinesByName(app().currentAnimal ? app().currentAnimal->dbName : QString()));
    } catch (const AppError& e) {
        // On error the list is emptied before the error is reported.
        FillShowPage({});
        ReportError(e, QStringLiteral("Shows: Error listing show results "), QStringLiteral("Error"));
    }
}

void ShowsPage::FillShowYearLists()
{
    QList<ShowLine> lines;
    try {
        // Only the Year of show view fetches; otherwise lines stays empty and the list is cleared.
        if (optShow[1]->isChecked())
            lines = ShowLinesByYear(cboShowsYear->currentText());
    } catch (const AppError& e) {
        ReportError(e, QStringLiteral("Shows: Error listing show results "), QStringLiteral("Error"));
    }
    FillShowPage(lines);
}

void ShowsPage::Fill12MonthShowList()
{
    QList<ShowLine> lines;
    try {
        lines = ShowLinesOfLast12Months(app().clock().today());
    } catch (const AppError& e) {
        ReportError(e, QStringLiteral("Shows: Error listing show results "), QStringLiteral("Error"));
    }
    FillShowPage(lines);
}

void ShowsPage::FillShowPage(const QList<ShowLine>& lines)
{
    lstShows->setUpdatesEnabled(false);
    SetListColumns(lstShows, {{QStringLiteral("ID"), false},
                              {QStringLiteral("Name")},
                              {QStringLiteral("Show")},
                              {QStringLiteral("Date")},
                              {QStringLiteral("Class")},
                              {QStringLiteral("Entries")},
                              {QStringLiteral("Place")},
                              {QStringLiteral("Points")},
                              {QStringLiteral("Judge")},
                              {QStringLiteral("Awards (click to view)")},
                              {QStringLiteral("SQL Date"), false}});
    QList<QTreeWidgetItem*> rows;
    rows.reserve(lines.size());
    // The ID goes first and the texts follow in header order, ending with the hidden SQL date.
    for (const ShowLine& s : lines)
        rows << NewListRow(s.id, {s.name, s.show, s.date, s.className, s.entries, s.place, s.points, s.judge, s.awards,
                                  s.sqlDate});
    lstShows->addTopLevelItems(rows);
    FitListColumns(lstShows);
    sorting->apply();
    StripeListView(lstShows, QStringLiteral("buttonface"));
    lstShows->setUpdatesEnabled(true);
}

void ShowsPage::lstShows_MouseUp()
{
    const QTreeWidgetItem* item = lstShows->currentItem();
    if (lstShows->topLevelItemCount() == 0 || !item)
        return;
    item = frmAddShow::closeToReopenOn(lstShows, item); // it opens afresh in edit mode
    if (!item)
        return;
    // The ID is parsed and the stored result loaded before the editor is touched; if either fails,
    // the error is reported with the row's name and the method returns without filling the editor.
    qint64 id = 0;
    ShowResult stored;
    try {
        id = RecordId(item->text(0));
        stored = LoadShowResult(id);
    } catch (const AppError& e) {
        ReportError(e, QStringLiteral("Shows: Error displaying show result for ") + item->text(1) + QLatin1Char(' '),
                    QStringLiteral("Error"));
        return;
    }
    app().editMode = true;
    frmAddShow* editor = frmAddShow::instance();
    ShowInFront(editor);
    editor->txtID->setText(QString::number(id));
    // The name and the awards come from the stored result; the other fields come from the row's
    // texts.
    editor->searchList->setEditText(stored.name);
    editor->cboShow->setEditText(item->text(2));
    editor->txtDate->setText(item->text(3));
    editor->cboClass->setEditText(item->text(4));
    editor->txtCompetitorNumber->setText(item->text(5));
    editor->txtPlace->setText(item->text(6));
    editor->txtPoints->setText(item->text(7));
    editor->cboJudge->setEditText(item->text(8));
    editor->txtAwards->setText(stored.awards); // whole, so that an update keeps it
    editor->shownRow.take();
}

void ShowsPage::cmdAddShow_Click()
{
    if (!frmAddShow::closeToReopen())
        return;
    // editMode false, the opposite of a row click's true.
    app().editMode = false;
    frmAddShow* editor = frmAddShow::instance();
    editor->setWindowTitle(QStringLiteral("New ") + (app().currentUser ? app().currentUser->Animaltype : QString()) +
                           QStringLiteral(" Show Result"));
    ShowInFront(editor);
}

void ShowsPage::cmdPrintShow_Click()
{
    ListPrintJob job;
    job.title = QStringLiteral("Show Record");
    job.showTitle = true;
    // Only the Name view keeps the animal name on the printout.
    job.omitAnimalName = !optShow[0]->isChecked();
    job.orientation = QPageLayout::Landscape;
    job.wrapWidth = 500;
    job.fontSize = 8;
    PrintListPage(job, lstShows);
}
