/*
 * Fills the Births page with litters for one of four searches: by parent, of the last 12 months,
 * by birth year, or by parent and mate, each limited to breederOnly while the breeder box is
 * ticked. A radio button turning on calls optLitterSearch_Click with its index, which shows the
 * year or mate box it needs and calls one fill. Each fill builds a LitterQuery and hands it to
 * FillLitterPage, which reads the rows through LitterListRows and adds the items in steps, each
 * item pointing into m_rows. Opening a row offers the animal editor, and the add button offers the
 * mating editor.
 */
#include "breeding/ui/BirthsPage.h"

#include "core/ui/CutTexts.h"
#include "breeding/Litter.h"
#include "breeding/ui/BreedingPage.h"
#include "breeding/ui/HerdWidgets.h"
#include "breeding/ui/frmAddBreed.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/ControlPlaces.h"
#include "core/Errors.h"
#include "core/Prompt.h"
#include "core/User.h"
#include "core/Utilities.h"
#include "core/ui/ListColumns.h"
#include "core/ui/ListFill.h"
#include "core/ui/MainView.h"
#include "core/ui/PlatformUi.h"
#include "core/ui/WindowKeys.h"
#include "records/ui/SelfFillingComboBox.h"
#include "records/ui/frmAdd.h"

#include <QComboBox>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QStyle>

namespace {

QString litterCell(const LitterListRow& r, int column)
{
    // Column 0 is the hidden id; cell i of the row fills column i + 1, and a missing cell shows
    // empty.
    return column == 0 ? QString::number(r.id) : r.cells.value(column - 1);
}

QString litterKey(const LitterListRow& r)
{
    return r.key;
}

// Sorted by text, letter case counting. The full stops between litters take whatever room their
// column has, so they ask none of it.
class LitterItem : public LineRow<LitterListRow, litterCell, QTreeWidgetItem, litterKey> {
public:
    using LineRow::LineRow;
    QVariant data(int column, int role) const override
    {
        // Separator rows ask for the filler size in every column; every other size and role comes
        // from LineRow.
        if (role == Qt::SizeHintRole && line().separator && treeWidget())
            return FillerCellSize(treeWidget());
        return LineRow::data(column, role);
    }
};

QString currentDbName()
{
    // Empty when no animal is current; the parent searches then pass an empty name.
    return app().currentAnimal ? app().currentAnimal->dbName : QString();
}

QString searchListText()
{
    // Empty while the main view is not loaded, which LoadLitters takes as no name searched.
    return MainView::loaded() ? MainView::loaded()->searchListText() : QString();
}

} // namespace

BirthsPage::BirthsPage(QWidget* parent) : TreePage(QStringLiteral("fmeLitters"), Background::Window, parent)
{
    lstLitters = NewListView(this, QStringLiteral("lstLitters"));
    lstLitters->setSelectionMode(QAbstractItemView::SingleSelection);
    lstLitters->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows stay in the order LitterListRows gives them; the headers do not re-sort them.
    lstLitters->setSortingEnabled(false);
    connect(lstLitters, &QTreeWidget::itemDoubleClicked, this, [this] { lstLitters_DblClick(); });
    // The keys that open a row do what a double-click does.
    OpenRowsByKeys(lstLitters, [this] { lstLitters_DblClick(); });

    cmdAddLitter = named(new QToolButton, QStringLiteral("cmdAddLitter"), this, 120, 120, 450, 450);
    cmdAddLitter->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    cmdAddLitter->setToolTip(QStringLiteral("Add Mating"));
    lblHint1 = named(new QLabel(QStringLiteral("Double-click on an entry to edit.")), ControlName(QStringLiteral("lblHint"), 1),
                     this, 1800, 210, 4500, 255);
    lblFilter = named(new QLabel(QStringLiteral("Filter")), QStringLiteral("lblLitterFilter"), this, 8700, 210, 800, 255);
    chkLitterBreeder = named(new QCheckBox(QStringLiteral("I am the breeder")), QStringLiteral("chkLitterBreeder"),
                             this, 9600, 180, 2200, 315);
    // Ticked from the start, so the first fill sets breederOnly.
    chkLitterBreeder->setChecked(true);
    lblAllRecords = named(new QLabel(QStringLiteral("All Records")), QStringLiteral("lblLitterAllRecords"), this, 11900,
                          210, 1500, 255);

    Label1 = named(new QLabel(QStringLiteral("Search by:")), QStringLiteral("Label1"), this, 120, 780, 1000, 255);
    // The array order is the index that optLitterSearch_Click switches on: 0 Parent, 1 Last 12
    // months, 2 Birth Year, 3 with Mate. On screen, with Mate sits second.
    const struct {
        const char* caption;
        int left;
        int width;
    } options[] = {{"Parent", 1200, 3900}, {"Last 12 months", 9600, 1700}, {"Birth Year", 11400, 1300},
                   {"with Mate", 5200, 1200}};
    for (int i = 0; i < 4; ++i) {
        auto* o = named(new QRadioButton(QString::fromLatin1(options[i].caption)),
                        ControlName(QStringLiteral("optLitterSearch"), i), this, options[i].left, 765,
                        options[i].width, 285);
        optLitterSearch.append(o);
        // Only the button turning on runs a search, so one click runs one fill, not two.
        connect(o, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optLitterSearch_Click(i);
        });
    }
    cboLitterMate = named(new SelfFillingComboBox, QStringLiteral("cboLitterMate"), this, 6450, 735, 3000, 315);
    cboLitterMate->setEditable(true);
    cboLitterMate->setInsertPolicy(QComboBox::NoInsert);
    // Lists the animals of the other sex: a current male gives females, while a female, no current
    // animal or any other sex gives males.
    cboLitterMate->fill = [this] {
        const QString sex = app().currentAnimal ? app().currentAnimal->Sex : QString();
        FillAnimalComboBySex(cboLitterMate,
                             sex == QLatin1String("male") ? QStringLiteral("female") : QStringLiteral("male"));
    };
    cboLitterYears = named(new QComboBox, QStringLiteral("cboLitterYears"), this, 12800, 735, 1100, 315);
    cboLitterYears->setEditable(true);
    cboLitterYears->setInsertPolicy(QComboBox::NoInsert);
    // Both boxes stay hidden until their option is chosen.
    cboLitterYears->hide();
    cboLitterMate->hide();
    // These fire on every text change, also while the page loads; each handler returns unless its
    // own option is checked.
    connect(cboLitterYears, &QComboBox::currentTextChanged, this, [this] { FillLitterYearLists(); });
    connect(cboLitterMate, &QComboBox::currentTextChanged, this, [this] { FillLitterMateList(); });
    connect(chkLitterBreeder, &QCheckBox::toggled, this, [this] { chkLitterBreeder_Click(); });
    connect(cmdAddLitter, &QToolButton::clicked, this, &BirthsPage::cmdAddLitter_Click);

    // The page is filled when it is shown, not while the main window is built.
    const QSignalBlocker quiet(optLitterSearch[1]);
    // With the blocker in place, this check sends no toggled signal, so no fill runs here.
    optLitterSearch[1]->setChecked(true);
}

void BirthsPage::LoadLitters()
{
    // The years box is refilled first, on every load.
    FillYears(cboLitterYears);
    // When the emptying is cut short, nothing is loaded.
    if (!EmptyListInSteps(lstLitters))
        return;
    cboLitterYears->hide();
    // A name in the search list means the parent search. Otherwise Last 12 months runs; it is
    // called directly when already checked, since setChecked would then send no toggled signal.
    // Choosing Parent with no name searched therefore ends in Last 12 months.
    if (!searchListText().isEmpty()) {
        FillLitterNameLists();
    } else if (optLitterSearch[1]->isChecked()) {
        optLitterSearch_Click(1);
    } else {
        optLitterSearch[1]->setChecked(true);
    }
}

void BirthsPage::optLitterSearch_Click(int index)
{
    cboLitterYears->hide();
    cboLitterMate->hide();
    // Each search resets the parent caption; the name and mate searches then set it to "Parent is"
    // and the name.
    SetNameCaption(optLitterSearch[0], QStringLiteral("Parent"), QString(), QString(), CaptionRoom::ToNext);
    switch (index) {
    case 0:
        LoadLitters();
        break;
    case 1:
        Fill12MonthLitterList();
        break;
    case 2:
        cboLitterYears->show();
        FillLitterYearLists();
        break;
    case 3:
        cboLitterMate->show();
        FillLitterMateList();
        break;
    default:
        break;
    }
}

int BirthsPage::GetLitterButtonIndex() const
{
    for (int i = 0; i < optLitterSearch.size(); ++i) {
        if (optLitterSearch[i]->isChecked())
            return i;
    }
    // Returns 0, the parent search, when no option is checked.
    return 0;
}

void BirthsPage::FillLitterYearLists()
{
    if (!optLitterSearch[2]->isChecked())
        return; // the year box is set while the page loads
    LitterQuery q;
    q.filter = LitterFilter::BirthYear;
    // The year goes as typed; the query decides what it matches.
    q.year = cboLitterYears->currentText();
    FillLitterPage(q);
}

void BirthsPage::Fill12MonthLitterList()
{
    LitterQuery q;
    q.filter = LitterFilter::Last12Months;
    // Today comes from the app's clock.
    q.today = app().clock().today();
    FillLitterPage(q);
}

void BirthsPage::FillLitterMateList()
{
    if (!optLitterSearch[3]->isChecked())
        return;
    // The caption shows the search list text, while the query uses the current animal's stored
    // name.
    SetNameCaption(optLitterSearch[0], QStringLiteral("Parent is "), searchListText(), QString(), CaptionRoom::ToNext);
    LitterQuery q;
    q.filter = LitterFilter::WithMate;
    q.animal = currentDbName();
    // The mate goes as typed in the box.
    q.mate = cboLitterMate->currentText();
    FillLitterPage(q);
}

void BirthsPage::FillLitterNameLists()
{
    if (!optLitterSearch[0]->isChecked()) {
        optLitterSearch[0]->setChecked(true); // its click handling reloads the page, which comes back here
        return;
    }
    SetNameCaption(optLitterSearch[0], QStringLiteral("Parent is "), searchListText(), QString(), CaptionRoom::ToNext);
    LitterQuery q;
    q.filter = LitterFilter::Parent;
    q.animal = currentDbName();
    FillLitterPage(q);
}

void BirthsPage::FillLitterPage(LitterQuery query)
{
    // A herd's litters are read, go and come a step at a time, the window's events running between:
    // a fill begun meanwhile overtakes this one, and a page closed meanwhile ends it.
    ListSteps steps(lstLitters);
    // Set here, so every search follows the breeder box as it stands at this fill.
    query.breederOnly = chkLitterBreeder->isChecked();
    lstLitters->hide();
    // The rows show m_rows: they go before it changes.
    if (!EmptyListInSteps(steps))
        return;
    const User& u = CurrentUserSettings();
    // The headers are set after the old rows are gone; the mother and father headings use the
    // user's own words.
    lstLitters->setColumnCount(7);
    lstLitters->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("Birth Date"), u.Mother, u.Father,
                                 QStringLiteral("Offspring"), QStringLiteral("Sex"), QStringLiteral("Details")});
    // The id column stays hidden but is read by lstLitters_DblClick.
    lstLitters->setColumnHidden(0, true);

    QList<LitterListRow> rows;
    try {
        rows = LitterListRows(query, [&steps] { return steps.step(); });
    } catch (const AppError&) {
        rows.clear(); // the list stays empty; nothing is reported
    }
    // A fill begun while these were read has its own rows listed, pointing into m_rows.
    if (!steps.ongoing())
        return;
    m_rows = std::move(rows);
    // Each item keeps the address of its row in m_rows, so m_rows must not change while the items
    // exist.
    if (!FillListInSteps(steps, size_t(m_rows.size()),
                         [this](size_t i) { return new LitterItem(&m_rows[qsizetype(i)]); }, true))
        return;
    // Reached only when every item was added; a fill cut short leaves the list hidden.
    FitListColumns(lstLitters);
    StripeListView(lstLitters, QStringLiteral("buttonface"));
    lstLitters->show();
}

void BirthsPage::chkLitterBreeder_Click()
{
    // The current search runs again with the new breeder setting.
    optLitterSearch_Click(GetLitterButtonIndex());
}

void BirthsPage::cmdAddLitter_Click()
{
    // Only Yes goes on to the mating editor.
    if (MsgBox(QStringLiteral("The Litter page uses existing DOB and Parent records and doesn't require any input. "
                              "You can create records for your new babies automatically by making a new Mating "
                              "record.\r\nWould you like to do that now?"),
               Prompt::Buttons::YesNo, Prompt::Icon::None, QStringLiteral("Help")) != Prompt::Answer::Yes)
        return;
    // When the mating editor cannot be closed for reopening, nothing opens.
    if (!frmAddBreed::closeToReopen())
        return;
    // editMode false opens the editor for a new mating.
    app().editMode = false;
    ShowMatingEditor();
}

void BirthsPage::lstLitters_DblClick()
{
    // Nothing happens without a current row.
    const QTreeWidgetItem* item = lstLitters->currentItem();
    if (!item)
        return;
    QString name;
    try {
        // The name comes from the hidden id column; a failed lookup or an empty name opens
        // nothing.
        name = GetNameById(item->text(0));
    } catch (const AppError&) {
        return;
    }
    if (name.isEmpty())
        return;
    if (MsgBox(QStringLiteral("Do you want to Edit the record for ") + name + QStringLiteral("?"),
               Prompt::Buttons::YesNo, Prompt::Icon::None, QStringLiteral("Edit Record")) != Prompt::Answer::Yes)
        return;
    // An editor that is already open may refuse to give up its record; it then stays as it is.
    if (frmAdd::isLoaded() && !frmAdd::loaded()->ConfirmLoad())
        return;
    // editMode true opens the editor on an existing animal.
    app().editMode = true;
    frmAdd* editor = frmAdd::instance();
    ShowInFront(editor);
    editor->pageToRefresh = QStringLiteral("Births");
    editor->editAnimal(name);
}
