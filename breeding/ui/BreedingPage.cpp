/*
 * Lists matings in a tree list, one query at a time, chosen by five radio options and by the year
 * and mate boxes that feed them. Each option's handler builds a MatingQuery and passes it to
 * FillMatingPage. FillMatingPage empties and refills the list in steps, so a newer fill or a
 * closed page cuts an older one short. It keeps the rows in m_rows for the items that point into
 * them and orders them by the column last clicked. A click or a key on a row reads that mating
 * into the mating editor. The search row narrows to fit the page.
 */
#include "breeding/ui/BreedingPage.h"

#include "core/ui/CutTexts.h"
#include "breeding/Mating.h"
#include "breeding/MatingList.h"
#include "breeding/ui/HerdWidgets.h"
#include "breeding/ui/frmAddBreed.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/ControlPlaces.h"
#include "core/Database.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/Logs.h"
#include "core/Numbers.h"
#include "core/Prompt.h"
#include "core/Schema.h"
#include "core/TextUtils.h"
#include "core/User.h"
#include "core/ui/ListColumns.h"
#include "core/ui/ListFill.h"
#include "core/ui/MainView.h"
#include "core/ui/PlatformUi.h"
#include "core/ui/SearchLists.h"
#include "core/ui/WindowKeys.h"
#include "printing/ListPrinter.h"
#include "records/ui/SelfFillingComboBox.h"

#include <QComboBox>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSqlRecord>
#include <QStyle>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// Fifteen columns, matching matingCell's cases 0 to 14: ID (hidden), nine shown ones from sire to
// Notes, and five hidden sort keys.
constexpr int kColumns = 15;
constexpr int kFirstDateColumn = 3; // Mated, Nestbox, Birth Date, Wean, Rebreed
constexpr int kLastDateColumn = 7;
// A date column's sort key lies this many columns to its right: Mated (3) sorts on 10, Rebreed (7)
// on 14.
constexpr int kSortKeyOffset = 7;

// The text of one cell by column: a date column shows its text form, while the column seven to its
// right holds the key it sorts by; any other column gives an empty string.
QString matingCell(const MatingListRow& r, int column)
{
    switch (column) {
    case 0: return QString::number(r.id);
    case 1: return r.sire;
    case 2: return r.dam;
    case 3: return r.mated;
    case 4: return r.nestbox;
    case 5: return r.birth;
    case 6: return r.wean;
    case 7: return r.rebreed;
    case 8: return r.results;
    case 9: return r.notes;
    case 10: return r.matedKey;
    case 11: return r.nestboxKey;
    case 12: return r.birthKey;
    case 13: return r.weanKey;
    case 14: return r.rebreedKey;
    default: return {};
    }
}

QString matingKey(const MatingListRow& r)
{
    return QStringLiteral("A") + QString::number(r.id);
}

// Sorted by text, letter case counting.
using MatingItem = LineRow<MatingListRow, matingCell, QTreeWidgetItem, matingKey>;

// The current animal's stored name, or empty when no animal is current; the name and mate queries
// take it as their animal.
QString currentDbName()
{
    return app().currentAnimal ? app().currentAnimal->dbName : QString();
}

} // namespace

// Keys that open a row and a mouse release on the list both lead to lstMating_MouseUp.
BreedingPage::BreedingPage(QWidget* parent) : TreePage(QStringLiteral("fmeBreeding"), Background::Window, parent)
{
    lstMating = NewListView(this, QStringLiteral("lstMating"));
    OpenRowsByKeys(lstMating, [this] { lstMating_MouseUp(); });
    lstMating->setSelectionMode(QAbstractItemView::SingleSelection);
    lstMating->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstMating->header()->setSectionsClickable(true);
    lstMating->header()->setSortIndicatorShown(true);
    lstMating->viewport()->installEventFilter(this);
    connect(lstMating->header(), &QHeaderView::sectionClicked, this, &BreedingPage::lstMating_ColumnClick);

    // The tool buttons share one top and one size; only name, icon, tip and left differ.
    const auto tool = [this](const QString& name, QStyle::StandardPixmap icon, const QString& tip, int left) {
        auto* b = named(new QToolButton, name, this, left, 120, 450, 450);
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(tip);
        return b;
    };
    cmdAddBreeding = tool(QStringLiteral("cmdAddBreeding"), QStyle::SP_FileIcon, QStringLiteral("Add Mating"), 120);
    cmdMatingPrint = tool(QStringLiteral("cmdMatingPrint"), QStyle::SP_DialogSaveButton,
                          QStringLiteral("Print Mating Details"), 630);
    cmdBirths_due = tool(QStringLiteral("cmdBirths_due"), QStyle::SP_MessageBoxInformation,
                         QStringLiteral("Births Due"), 1140);
    lblHint = named(new QLabel(QStringLiteral("Click on an entry to view details or edit.")),
                    QStringLiteral("lblHint"), this, 1800, 210, 4500, 255);

    Label2 = named(new QLabel(QStringLiteral("Search by:")), QStringLiteral("Label2"), this, 120, 780, 1000, 255);
    const struct {
        const char* caption;
        int left;
        int width;
    } options[] = {{"Year Mated", 11400, 1300},   {"Name", 1200, 3900}, {"Last 12 months", 9600, 1700},
                   {"with Mate", 5200, 1200},     {"Birth year", 12800, 1200}};
    // Options are indexed by array order, not by place: Name (1) sits leftmost and Birth year (4)
    // rightmost, the order fitSearchRow keeps.
    for (int i = 0; i < 5; ++i) {
        auto* o = named(new QRadioButton(QString::fromLatin1(options[i].caption)),
                        ControlName(QStringLiteral("optSearch"), i), this, options[i].left, 765, options[i].width, 285);
        optSearch.append(o);
        // A radio change emits toggled for the option turned off and for the one turned on; only
        // the latter runs the handler, so each choice fills the list once.
        connect(o, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optSearch_Click(i);
        });
    }
    cboMate = named(new SelfFillingComboBox, QStringLiteral("cboMate"), this, 6450, 735, 3000, 315);
    cboMate->setEditable(true);
    cboMate->setInsertPolicy(QComboBox::NoInsert);
    // The mate box lists the other sex: females for a male, and males for a female, for any other
    // value and when no animal is current.
    cboMate->fill = [this] {
        const QString sex = app().currentAnimal ? app().currentAnimal->Sex : QString();
        FillAnimalComboBySex(cboMate, sex == QLatin1String("male") ? QStringLiteral("female") : QStringLiteral("male"));
    };
    cboYear = named(new QComboBox, QStringLiteral("cboYear"), this, 14050, 735, 1100, 315);
    cboYear->setEditable(true);
    cboYear->setInsertPolicy(QComboBox::NoInsert);
    cboYear->hide();
    cboMate->hide();
    // Both boxes refill on every text change; FillYearLists and FillMateList return at once unless
    // their option is chosen, so a change made under another option lists nothing.
    connect(cboYear, &QComboBox::currentTextChanged, this, [this] { FillYearLists(); });
    connect(cboMate, &QComboBox::currentTextChanged, this, [this] { FillMateList(); });
    connect(cmdAddBreeding, &QToolButton::clicked, this, &BreedingPage::cmdAddBreeding_Click);
    connect(cmdBirths_due, &QToolButton::clicked, this, &BreedingPage::cmdBirths_due_Click);
    connect(cmdMatingPrint, &QToolButton::clicked, this, &BreedingPage::cmdMatingPrint_Click);

    // The page is filled when it is shown, not while the main window is built.
    const QSignalBlocker quiet(optSearch[2]);
    optSearch[2]->setChecked(true);
}

void BreedingPage::resizeEvent(QResizeEvent* event)
{
    TreePage::resizeEvent(event);
    fitSearchRow();
}

void BreedingPage::fitSearchRow()
{
    // The design places are taken once, at the first resize, and every later fit starts from them,
    // so widths given up come back when the page grows again.
    if (m_searchRow.isEmpty()) {
        for (QWidget* w : std::initializer_list<QWidget*>{Label2, optSearch[1], optSearch[3], cboMate, optSearch[2],
                                                          optSearch[0], optSearch[4], cboYear})
            m_searchRow.append({w, w->geometry()});
    }
    const int designRight = m_searchRow.last().second.right();
    // How far the design row runs past the page; zero or less leaves every widget at its design
    // place.
    int excess = designRight + 1 - width();
    // What the name option and the mate box can give up.
    const auto least = [](const QWidget* w) {
        return qobject_cast<const QComboBox*>(w) ? w->fontMetrics().horizontalAdvance(QStringLiteral("MMMMMM")) + 24
                                                 : w->fontMetrics().horizontalAdvance(QStringLiteral("Name")) + 30;
    };
    // The mate box gives first: the name option's caption names the animal.
    QHash<const QWidget*, int> give;
    // Each gives up to its design width less its least, and no more than is still over: 500 over
    // with a mate box 3000 wide and a least of 100 takes all 500 from the mate box and none from
    // the name option. Excess still left makes the row overflow.
    for (QWidget* w : {static_cast<QWidget*>(cboMate), static_cast<QWidget*>(optSearch[1])}) {
        const auto it = std::find_if(m_searchRow.cbegin(), m_searchRow.cend(), [w](const auto& p) { return p.first == w; });
        give[w] = std::clamp(excess, 0, std::max(0, it->second.width() - least(w)));
        excess -= give[w];
    }
    int left = m_searchRow.first().second.left();
    // Widgets keep their design gaps (a negative gap counts as none) and their reduced widths, so
    // everything right of a narrowed widget moves left by what it gave.
    for (int i = 0; i < m_searchRow.size(); ++i) {
        const auto& [w, design] = m_searchRow.at(i);
        const int gap = i == 0 ? 0 : design.left() - m_searchRow.at(i - 1).second.right() - 1;
        const int wide = design.width() - give.value(w, 0);
        left = i == 0 ? design.left() : left + std::max(0, gap);
        w->setGeometry(left, design.top(), wide, design.height());
        left += wide;
    }
}

QString BreedingPage::searchListText() const
{
    // Empty when the main view is not loaded.
    return MainView::loaded() ? MainView::loaded()->searchListText() : QString();
}

QString BreedingPage::selectedAnimal() const
{
    // The stored name of the selected entry, whether or not it carries one apart from its text.
    return searchListText();
}

void BreedingPage::LoadBreeds()
{
    // Resetting the year box reaches FillYearLists through its change signal, which fills only
    // while a year option is chosen.
    FillYears(cboYear);
    // When emptying the list is cut short, nothing more is loaded.
    if (!EmptyListInSteps(lstMating))
        return;
    cboYear->hide();
    // With an animal selected the name list is shown; otherwise the 12-month list. Its handler is
    // run directly when that option is already checked, since checking a checked option emits no
    // toggled.
    if (!selectedAnimal().isEmpty()) {
        FillNameLists();
    } else if (optSearch[2]->isChecked()) {
        optSearch_Click(2);
    } else {
        optSearch[2]->setChecked(true);
    }
}

void BreedingPage::optSearch_Click(int index)
{
    // Every option first undoes the others' state: the name caption goes back to "Name" and both
    // boxes hide.
    SetNameCaption(optSearch[1], QStringLiteral("Name"), QString(), QString(), CaptionRoom::ToNext);
    cboYear->hide();
    cboMate->hide();
    if (!EmptyListInSteps(lstMating))
        return;
    // A fill this option overtook had hidden the list; an option that lists nothing shows it empty.
    lstMating->show();
    switch (index) {
    case 0:
    case 4:
        cboYear->show();
        FillYearLists();
        break;
    // Name without a selected animal leaves the list empty; with one, LoadBreeds goes on to
    // FillNameLists, this option being checked by now.
    case 1:
        if (!selectedAnimal().isEmpty())
            LoadBreeds();
        break;
    case 2:
        Fill12MonthList();
        break;
    case 3:
        FillMateList();
        break;
    default:
        break;
    }
}

void BreedingPage::FillYearLists()
{
    MatingQuery q;
    if (optSearch[0]->isChecked())
        q.filter = MatingFilter::YearMated;
    else if (optSearch[4]->isChecked())
        q.filter = MatingFilter::BirthYear;
    else
        return; // no year option chosen: nothing to ask
    // The year is the box's text as it stands, typed or picked.
    q.year = cboYear->currentText();
    FillMatingPage(q);
}

void BreedingPage::Fill12MonthList()
{
    MatingQuery q;
    q.filter = MatingFilter::Last12Months;
    q.today = app().clock().today();
    FillMatingPage(q);
}

void BreedingPage::FillMateList()
{
    // Any change of the mate box's text calls this, also while another option is chosen.
    if (!optSearch[3]->isChecked())
        return;
    SetNameCaption(optSearch[1], QStringLiteral("Records containing "), searchListText(), QString(), CaptionRoom::ToNext);
    cboMate->show();
    MatingQuery q;
    q.filter = MatingFilter::WithMate;
    q.animal = currentDbName();
    // The mate is the box's text as it stands, paired with the current animal.
    q.mate = cboMate->currentText();
    FillMatingPage(q);
}

void BreedingPage::FillNameLists()
{
    if (!optSearch[1]->isChecked()) {
        optSearch[1]->setChecked(true); // its click handling reloads the page, which comes back here
        return;
    }
    // The caption reads "Records containing " and the selected entry's text.
    SetNameCaption(optSearch[1], QStringLiteral("Records containing "), searchListText(), QString(), CaptionRoom::ToNext);
    MatingQuery q;
    q.filter = MatingFilter::Name;
    q.animal = currentDbName();
    FillMatingPage(q);
}

void BreedingPage::FillMatingPage(const MatingQuery& query)
{
    // A herd's matings go and come a step at a time, the window's events running between: a fill
    // begun meanwhile overtakes this one, and a page closed meanwhile ends it.
    ListSteps steps(lstMating);
    lstMating->hide();
    // The rows show m_rows: they go before it changes.
    if (!EmptyListInSteps(steps))
        return;
    // The sire and dam titles take the current user's own words for father and mother.
    const User& u = CurrentUserSettings();
    lstMating->setColumnCount(kColumns);
    lstMating->setHeaderLabels({QStringLiteral("ID"), u.Father, u.Mother, QStringLiteral("Mated"),
                                QStringLiteral("Nestbox"), QStringLiteral("Birth Date"), QStringLiteral("Wean"),
                                QStringLiteral("Rebreed"), QStringLiteral("Results"), QStringLiteral("Notes"),
                                QStringLiteral("sqlMated"), QStringLiteral("sqlNestbox"),
                                QStringLiteral("sqlBirthDate"), QStringLiteral("sqlWean"), QStringLiteral("sqlRebreed")});
    // ID and the five sort keys are hidden; lstMating_MouseUp still reads the ID from column 0.
    for (int c : {0, 10, 11, 12, 13, 14})
        lstMating->setColumnHidden(c, true);

    bool ok = true;
    QList<MatingListRow> rows;
    try {
        // The callback runs the window's events between reads. When ok comes back false or the
        // read throws, the list is shown unstriped.
        rows = MatingListRows(query, u, &ok, [&steps] { return steps.step(); });
    } catch (const AppError&) {
        rows.clear(); // the list stays empty; nothing is reported
        ok = false;
    }
    // A fill begun while these were read has its own rows listed, pointing into m_rows.
    if (!steps.ongoing())
        return;
    // m_rows is replaced only here, once this fill is known to be current and the list is empty,
    // since list items point into it.
    m_rows = std::move(rows);
    // In the order chosen by a column's title, put in order as plain data (stable, by text with
    // letter case counting, as the list's own sort) rather than as rows of the list.
    std::vector<int> order(size_t(m_rows.size()));
    std::iota(order.begin(), order.end(), 0);
    if (m_sortColumn >= 0) {
        const int column = m_sortColumn;
        const bool descending = m_sortOrder == Qt::DescendingOrder;
        std::vector<QString> keys;
        keys.reserve(order.size());
        for (const MatingListRow& r : std::as_const(m_rows))
            keys.push_back(matingCell(r, column));
        // With m_sortColumn 12 (Birth Date's key) and descending order, rows compare by birthKey
        // with b before a; rows with equal keys keep their read order.
        std::stable_sort(order.begin(), order.end(), [&keys, descending](int a, int b) {
            return descending ? keys[size_t(b)] < keys[size_t(a)] : keys[size_t(a)] < keys[size_t(b)];
        });
    }
    // Each item points at its m_rows entry in sorted order; a cut-short fill returns here and
    // leaves the list hidden.
    if (!FillListInSteps(steps, order.size(), [this, &order](size_t i) { return new MatingItem(&m_rows[order[i]]); },
                         true))
        return;
    FitListColumns(lstMating);
    if (m_sortColumn >= 0) {
        // Key columns 10 to 14 map back to their shown date column, e.g. 12 to 5 (Birth Date), so
        // the arrow sits on the title that was clicked.
        const int shown = m_sortColumn > kLastDateColumn + 2 ? m_sortColumn - kSortKeyOffset : m_sortColumn;
        lstMating->header()->setSortIndicator(shown, m_sortOrder);
    }
    if (ok)
        StripeListView(lstMating, QStringLiteral("buttonface"));
    lstMating->show();
}

void BreedingPage::lstMating_ColumnClick(int column)
{
    // A click on a date column sorts on its hidden key: Mated (3) on 10.
    m_sortColumn = column >= kFirstDateColumn && column <= kLastDateColumn ? column + kSortKeyOffset : column;
    // The order flips on every click, whatever the column. It starts from ascending, so the first
    // click sorts descending; column and order are kept for the next fill.
    m_sortOrder = m_sortOrder != Qt::DescendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    lstMating->sortItems(m_sortColumn, m_sortOrder);
    lstMating->header()->setSortIndicator(column, m_sortOrder);
}

bool BreedingPage::eventFilter(QObject* watched, QEvent* event)
{
    // A mouse release on the list's area opens the current row, also for a click that leaves the
    // selection as it was; the event still goes on to TreePage.
    if (watched == lstMating->viewport() && event->type() == QEvent::MouseButtonRelease)
        lstMating_MouseUp();
    return TreePage::eventFilter(watched, event);
}

void BreedingPage::lstMating_MouseUp()
{
    app().editMode = true; // also when the click opens nothing
    const QTreeWidgetItem* item = lstMating->currentItem();
    if (lstMating->topLevelItemCount() == 0 || !item)
        return;
    item = frmAddBreed::closeToReopenOn(lstMating, item); // it opens afresh in edit mode
    if (!item)
        return;
    app().editMode = true;
    try {
        // The mating is looked up by the ID in hidden column 0. When none is found, error 3021 is
        // thrown, and the catch below logs it with the row's sire text.
        const QList<QSqlRecord> found =
            app().dbMain->query(QStringLiteral("SELECT * FROM ") + Schema::breeding + QStringLiteral(" WHERE ID = ?"),
                                {item->text(0).toLongLong()});
        if (found.isEmpty())
            throw AppError(3021, QStringLiteral("No current record."));
        const QSqlRecord& r = found.first();
        ShowMatingEditor();
        frmAddBreed* w = frmAddBreed::loaded();
        if (!w)
            return;
        auto value = [&r](const char* column) {
            const QVariant v = r.value(QLatin1String(column));
            // A null or "_" value counts as none: value gives an invalid variant and text an empty
            // string.
            return v.isNull() || v.toString() == QLatin1String("_") ? QVariant() : v;
        };
        auto text = [&](const char* column) { return value(column).toString(); };
        w->txtID->setText(QString::number(r.value(QStringLiteral("ID")).toLongLong()));
        w->cboBreed->setEditText(text("Breed"));
        w->cboFather->setEditText(DecodeQuote(text("Boar")));
        w->cboMother->setEditText(DecodeQuote(text("Sow")));
        const QDate mated = ReadDate(r.value(QStringLiteral("Mated")));
        w->txtMated->setText(mated.isValid() ? FormatShortDate(mated) : QString());
        const QVariant born = value("Born");
        // Born shows empty when absent, else DateOrUnknown's text for the date read.
        w->TxtBorn->setText(born.isValid() ? DateOrUnknown(QVariant(ReadDate(born))) : QString());
        w->txtBoarNum->setText(MatingCountText(value("NumBoars")));
        w->txtSowNum->setText(MatingCountText(value("NumSows")));
        w->txtStillborn->setText(MatingCountText(value("Stillborn")));
        w->txtColour->setText(DecodeQuote(text("Colour")));
        const QVariant undefined = value("numUndefined");
        // Undefined offspring show only when non-zero; 0 leaves the box empty.
        w->txtUndefinedNum->setText(undefined.isValid() && undefined.toDouble() != 0 ? MatingCountText(undefined) : QString());
        // Checked only for 1; any other value, or none, leaves it clear.
        w->chkMatingUnsuccessful->setChecked(value("Unsuccessful").toInt() == 1);
        w->shownRow.take();
    } catch (const AppError&) {
        WriteErrorLog(QStringLiteral("Breeding: Error displaying mating result for ") + item->text(1));
    }
}

void BreedingPage::cmdAddBreeding_Click()
{
    if (MainView* main = MainView::loaded())
        main->run(MainView::Command::AddMating);
}

void BreedingPage::cmdMatingPrint_Click()
{
    ListPrintJob job;
    job.title = QStringLiteral("Mating Record");
    job.orientation = QPageLayout::Landscape;
    job.wrapWidth = 500;
    job.fontSize = 8;
    job.omitAnimalName = !optSearch[1]->isChecked(); // listed by name: the title line names the animal
    PrintListPage(job, lstMating);
}

void BreedingPage::cmdBirths_due_Click()
{
    QString report;
    try {
        // A failure gathering reminders is reported and no message box follows; the box's title
        // carries the user's animal type.
        report = findReminders(app().clock().today());
    } catch (const AppError& e) {
        ReportError(e, QStringLiteral("Births due error "));
        return;
    }
    MsgBox(report, Prompt::Buttons::Ok, Prompt::Icon::Information, CurrentUserSettings().Animaltype + QStringLiteral(" Breeding Records"));
}

void AddMatingEvent()
{
    // Matings are listed by name only when the main view is loaded; the editor is shown in any
    // case.
    if (MainView* main = MainView::loaded())
        main->listMatingsByName();
    ShowMatingEditor();
}

void FillYears(QComboBox* box)
{
    // For year Y the box holds Y-10 to Y+10, 21 entries, filled with signals blocked so no handler
    // sees the partial list.
    const int year = app().clock().today().year();
    {
        const QSignalBlocker block(box);
        box->clear();
        for (int y = year - 10; y <= year + 10; ++y)
            box->addItem(CountText(y));
        // Nothing is current before this year is picked, so the pick below is a change and emits
        // currentTextChanged, even when the box already showed this year.
        box->setCurrentIndex(-1);
    }
    // Showing this year counts as a change of the box.
    box->setCurrentIndex(box->findText(CountText(year)));
}
