/*
 * Runs the Sold Stock page, where three options choose the sales listed: those found through the
 * animal picked in the search list, those of a year picked in the box, or those of the last 12
 * months. Each fill reads sale lines a step at a time through a ListSteps and hands them to
 * FillSoldPage, which lists them through RefillPageList with a hidden id column and two hidden
 * date-key columns. m_busy keeps option and year-box changes the page makes itself from starting a
 * fill. A mouse-up on a row opens the sale editor filled from the stored sale and from the row's
 * cells; the add button opens it empty.
 */
#include "breeding/ui/SoldStockPage.h"

#include "core/ui/CutTexts.h"
#include "breeding/Sales.h"
#include "breeding/ui/BreedingPage.h"
#include "breeding/ui/HerdWidgets.h"
#include "breeding/ui/frmAddSold.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/ControlPlaces.h"
#include "core/Errors.h"
#include "core/HerdData.h"
#include "core/Logs.h"
#include "core/TextUtils.h"
#include "core/User.h"
#include "core/ui/ListColumns.h"
#include "core/ui/ListFill.h"
#include "core/ui/MainView.h"
#include "core/ui/PlatformUi.h"
#include "printing/ui/ListPrint.h"
#include "records/ui/SelfFillingComboBox.h"

#include <QIcon>

namespace {

// The shown DOB and Date Sold columns (4 and 7) sort by the hidden key columns 10 and 11, which
// hold s.dobKey and s.dateSoldKey.
constexpr int kDobColumn = 4;
constexpr int kDateSoldColumn = 7;
constexpr int kSqlDobColumn = 10;
constexpr int kSqlDateSoldColumn = 11;

QString animalWord()
{
    // With no user the word is empty, so a title reads "New  Sale".
    return app().currentUser ? app().currentUser->Animaltype : QString();
}

// A selection in the result list that is no animal (a message) shows no animal's sales.
bool animalSelected()
{
    // An empty name marks a selection that is no animal.
    return app().currentAnimal && !app().currentAnimal->name.isEmpty();
}

} // namespace

SoldStockPage::SoldStockPage(QWidget* parent) : TreePage(QStringLiteral("fmeSoldStock"), Background::Window, parent)
{
    // Places are in twips, as PageButton takes them.
    cmdAddSold = PageButton(this, QStringLiteral("cmdAddSold"), QStringLiteral("Add sale of stock"), 120, 720);
    cmdAddSold->setIcon(QIcon(QStringLiteral(":/mainwindow/toolbar/add.png")));
    cmdPrintSold = PageButton(this, QStringLiteral("cmdPrintSold"), QStringLiteral("Print sold stock"), 510, 720);
    cmdPrintSold->setIcon(QIcon(QStringLiteral(":/mainwindow/toolbar/preview.png")));

    const struct {
        const char* caption;
        int left;
        int width;
    } options[] = {{"Year Sold", 5400, 1300}, {"Name", 1200, 4100}, {"Last 12 Months", 8050, 1800}};
    for (int i = 0; i < 3; ++i) {
        auto* option = named(new QRadioButton(QString::fromLatin1(options[i].caption)),
                             ControlName(QStringLiteral("optSoldSearch"), i), this, options[i].left, 780,
                             options[i].width, 315);
        optSoldSearch << option;
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            // toggled also fires for the option turned off; only the one turned on runs.
            if (on && !m_busy)
                optSoldSearch_Click(i);
        });
    }
    QFont bold = optSoldSearch[1]->font();
    bold.setBold(true);
    optSoldSearch[1]->setFont(bold);
    // selectOption keeps this first check from starting a fill.
    selectOption(1);
    cboYearSold = named(new QComboBox, QStringLiteral("cboYearSold"), this, 6750, 750, 1100, 315);
    cboYearSold->setEditable(true);
    // NoInsert keeps a typed year out of the items, but currentTextChanged still fires, so the
    // typed text is listed.
    cboYearSold->setInsertPolicy(QComboBox::NoInsert);
    cboYearSold->hide();
    // A year picked or typed lists that year.
    connect(cboYearSold, &QComboBox::currentTextChanged, this, [this] {
        if (!m_busy)
            FillSoldYearLists();
    });

    lstSold = NewListView(this, QStringLiteral("lstSold"));
    // This mapping is why clicks on columns 4 and 7 sort the rows by date key rather than by the
    // shown date text.
    sorting = new ListSorting(lstSold, [](int column) {
        return column == kDobColumn ? kSqlDobColumn : column == kDateSoldColumn ? kSqlDateSoldColumn : column;
    });
    connect(cmdAddSold, &QToolButton::clicked, this, [this] { cmdAddSold_Click(); });
    connect(cmdPrintSold, &QToolButton::clicked, this, [this] { cmdPrintSold_Click(); });
    OnListMouseUp(lstSold, [this] { lstSold_MouseUp(); });
}

QString SoldStockPage::searchListText() const
{
    // Without a loaded main view there is no search text, so the Name option is never used.
    return MainView::loaded() ? MainView::loaded()->searchListText() : QString();
}

void SoldStockPage::selectOption(int index)
{
    // The earlier value is restored rather than false, so a call made inside a busy section leaves
    // it busy.
    const bool busy = m_busy;
    m_busy = true;
    optSoldSearch[index]->setChecked(true);
    m_busy = busy;
}

void SoldStockPage::LoadSold()
{
    {
        // Without m_busy, the text change that FillYears makes would start FillSoldYearLists.
        const bool busy = m_busy;
        m_busy = true; // showing this year is no pick of a year
        FillYears(cboYearSold);
        m_busy = busy;
    }
    // When the emptying is cut short, nothing more is done.
    if (!EmptyListInSteps(lstSold))
        return;
    SetNameCaption(optSoldSearch[1], QStringLiteral("Name"), QString(), QString(), CaptionRoom::ToNext);
    cboYearSold->hide();
    if (!searchListText().isEmpty()) {
        FillSoldNameLists();
        return;
    }
    // selectOption runs no handling, so the last-12-months fill is started directly.
    selectOption(2);
    optSoldSearch_Click(2);
}

void SoldStockPage::optSoldSearch_Click(int index)
{
    cboYearSold->hide();
    SetNameCaption(optSoldSearch[1], QStringLiteral("Name"), QString(), QString(), CaptionRoom::ToNext);
    switch (index) {
    case 0:
        cboYearSold->show();
        FillSoldYearLists();
        break;
    case 1:
        // With search text, LoadSold runs again and ends in FillSoldNameLists; without it the list
        // is only emptied.
        if (!searchListText().isEmpty())
            LoadSold();
        else
            EmptyListInSteps(lstSold);
        break;
    // Index 2 and any other index list the last 12 months.
    default:
        Fill12MonthSoldList();
        break;
    }
}

void SoldStockPage::FillSoldNameLists()
{
    selectOption(1);
    SetNameCaption(optSoldSearch[1], QStringLiteral("Records containing "), DecodeQuote(searchListText()), QString(), CaptionRoom::ToNext);
    // With no animal selected, the page falls back to the last 12 months.
    if (!animalSelected()) {
        selectOption(2);
        optSoldSearch_Click(2);
        return;
    }
    ListSteps steps(lstSold);
    QList<SaleLine> lines;
    try {
        lines = SaleLinesByName(app().currentAnimal->dbName, [&steps] { return steps.step(); });
    } catch (const AppError& e) {
        WriteErrorLog(e.logText(QStringLiteral("Sold Stock: Error listing sales ")));
    }
    if (steps.ongoing()) // not overtaken, the page still there
        FillSoldPage(steps, lines);
}

void SoldStockPage::FillSoldYearLists()
{
    ListSteps steps(lstSold);
    QList<SaleLine> lines;
    try {
        // If the year option is off, lines stays empty and the list is refilled empty.
        if (optSoldSearch[0]->isChecked())
            lines = SaleLinesByYear(cboYearSold->currentText(), [&steps] { return steps.step(); });
    } catch (const AppError& e) {
        WriteErrorLog(e.logText(QStringLiteral("Sold Stock: Error listing sales ")));
    }
    if (steps.ongoing()) // not overtaken, the page still there
        FillSoldPage(steps, lines);
}

void SoldStockPage::Fill12MonthSoldList()
{
    ListSteps steps(lstSold);
    QList<SaleLine> lines;
    try {
        // The 12 months are counted back from the application clock's date.
        lines = SaleLinesOfLast12Months(app().clock().today(), [&steps] { return steps.step(); });
    } catch (const AppError& e) {
        WriteErrorLog(e.logText(QStringLiteral("Sold Stock: Error listing sales ")));
    }
    if (steps.ongoing()) // not overtaken, the page still there
        FillSoldPage(steps, lines);
}

void SoldStockPage::FillSoldPage(ListSteps& steps, const QList<SaleLine>& lines)
{
    // A herd's sales are read, go and come a step at a time, the window's events running between:
    // a fill begun meanwhile overtakes this one, and a page closed meanwhile ends it.
    const auto cells = [&lines](size_t i) {
        // Twelve texts in the order of the column list below: id, name, sire, dam, DOB, breed,
        // colour, date sold, buyer, notes, DOB key, date-sold key.
        const SaleLine& s = lines[qsizetype(i)];
        return QStringList{QString::number(s.id), s.name, s.sire, s.dam, s.dob, s.breed, s.colour, s.dateSold,
                           s.soldTo, s.notes, s.dobKey, s.dateSoldKey};
    };
    if (!RefillPageList(steps,
                        {{QStringLiteral("ID"), false},
                         {QStringLiteral("Name")},
                         {QStringLiteral("Father")},
                         {QStringLiteral("Mother")},
                         {QStringLiteral("DOB")},
                         {QStringLiteral("Breed")},
                         {LocalWord(QStringLiteral("Colour"))},
                         {QStringLiteral("Date Sold")},
                         {QStringLiteral("Sold To")},
                         {QStringLiteral("Notes")},
                         {QStringLiteral("sqlDOB"), false},
                         {QStringLiteral("sqlDateSold"), false}},
                        sorting, size_t(lines.size()), [&cells](size_t i, int column) { return cells(i).value(column); },
                        [&lines, &cells](size_t i) {
                            const QStringList texts = cells(i);
                            // mid(1) drops the id, which NewListRow puts back as cell 0.
                            QTreeWidgetItem* row = NewListRow(lines[qsizetype(i)].id, texts.mid(1));
                            // The row key is "A" and the id, so id 42 gives "A42".
                            row->setData(0, Qt::UserRole, QStringLiteral("A") + texts.first());
                            return row;
                        }))
        return;
    // A date column shows its whole date whatever the font.
    const int date = CellTextWidth(lstSold, QStringLiteral("00/00/0000"));
    // Columns 4 and 7 are the two date columns.
    FitListColumns(lstSold, {{4, date}, {7, date}});
    StripeListView(lstSold, QStringLiteral("buttonface"));
}

void SoldStockPage::lstSold_MouseUp()
{
    const QTreeWidgetItem* item = lstSold->currentItem();
    // An empty list or no current row opens nothing.
    if (lstSold->topLevelItemCount() == 0 || !item)
        return;
    // When this returns null, no editor opens.
    item = frmAddSold::closeToReopenOn(lstSold, item); // it opens afresh in edit mode
    if (!item)
        return;
    qint64 id = 0;
    SaleInput stored;
    try {
        id = RecordId(item->text(0));
        stored = LoadSale(id);
    } catch (const AppError& e) {
        // A bad id or a failed load is reported with the row's name, and no editor opens.
        ReportError(e, QStringLiteral("Sold Stock: Error displaying sale of ") + item->text(1) + QLatin1Char(' '),
                    QStringLiteral("Error"));
        return;
    }
    // Edit mode is set before the editor is shown; cmdAddSold_Click sets it false.
    app().editMode = true;
    frmAddSold* editor = ShowSaleEditor(QStringLiteral("Edit ") + animalWord() + QStringLiteral(" Sale"));
    if (!editor)
        return;
    editor->txtID->setText(QString::number(id));
    // Names, buyer and notes whole from the stored row; the rest as the list shows them.
    editor->searchList->setEditText(stored.offspring);
    editor->cboFather->setEditText(stored.sire);
    editor->cboMother->setEditText(stored.dam);
    // DOB, breed, colour and sale date come from cells 4 to 7 of the row.
    editor->txtDOB->setText(item->text(kDobColumn));
    editor->cboBreed->setEditText(item->text(5));
    editor->cboColour->setEditText(item->text(6));
    editor->txtDateSold->setText(item->text(kDateSoldColumn));
    editor->cboBuyer->setEditText(stored.buyer);
    editor->txtPurchaseNotes->setText(stored.notes);
    editor->shownRow.take();
}

void SoldStockPage::cmdAddSold_Click()
{
    app().editMode = false;
    ShowSaleEditor(QStringLiteral("New ") + animalWord() + QStringLiteral(" Sale"));
}

void SoldStockPage::cmdPrintSold_Click()
{
    ListPrintJob job;
    job.title = QStringLiteral("Sold Stock");
    job.showTitle = true;
    job.orientation = QPageLayout::Landscape;
    job.wrapWidth = 500;
    job.fontSize = 8;
    // The animal's name is printed only when the Name option is on.
    job.omitAnimalName = !optSoldSearch[1]->isChecked();
    PrintListPage(job, lstSold);
}
