#include "breeding/ui/frmCalculator.h"

#include "core/ui/Colours.h"
#include "breeding/StoredCoi.h"
#include "breeding/ui/HerdWidgets.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/ControlPlaces.h"
#include "core/Errors.h"
#include "core/Lists.h"
#include "core/Numbers.h"
#include "core/Platform.h"
#include "core/Prompt.h"
#include "core/SessionEnd.h"
#include "core/TextUtils.h"
#include "core/User.h"
#include "core/ui/HeldNames.h"
#include "core/ui/ListColumns.h"
#include "core/ui/ListFill.h"
#include "core/ui/LongWork.h"
#include "core/ui/PlatformUi.h"
#include "core/ui/TreePage.h"
#include "printing/ListPrinter.h"
#include "records/Coefficient.h"
#include "records/ui/SelfFillingComboBox.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QStyle>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numeric>
#include <optional>
#include <vector>

namespace {

constexpr int kGaugeLeft = 240;
constexpr int kGaugeTop = 2640;
constexpr int kGaugeWidth = 3780;
constexpr int kGaugeHeight = 315;
constexpr int kRowsPerStep = kListRowsPerStep; // stored rows listed between two looks at the window's events

const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

QLabel* label(QWidget* parent, const QString& name, const QString& text, int left, int top, int width,
              int height = 255)
{
    return named(new QLabel(text), name, parent, left, top, width, height);
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text, int left, int top,
                    const QString& tip = {})
{
    auto* b = named(new QPushButton(text), name, parent, left, top, 1500, 375);
    b->setToolTip(tip);
    return b;
}

bool isNoAnimal(const QString& text)
{
    return text.isEmpty() || text == QLatin1String("Unknown");
}

// The order of two cells of the calculator's list: a cell that shows a number (a percent, a
// generation) by it, not by its text, and above a cell without one (NaN: "Click Update All to
// calculate"); cells without a number by their text.
bool cellLess(double a, const QString& textA, double b, const QString& textB)
{
    if (!std::isnan(a) && !std::isnan(b))
        return a < b;
    if (std::isnan(a) != std::isnan(b))
        return std::isnan(a);
    return textA < textB;
}

// Puts order in the order of less, keeping equal rows as they were: runs of a few thousand rows
// sorted one by one, then merged two by two, step() between any two of these, so that the window's
// events can run while a long list is sorted.
template <class Less>
void stableSortInSteps(std::vector<int>& order, Less less, const std::function<void()>& step)
{
    constexpr size_t kRun = 4096;
    const size_t n = order.size();
    const auto at = [&order, n](size_t i) { return order.begin() + std::ptrdiff_t(std::min(i, n)); };
    for (size_t begin = 0; begin < n; begin += kRun) {
        std::stable_sort(at(begin), at(begin + kRun), less);
        step();
    }
    for (size_t width = kRun; width < n; width *= 2) {
        for (size_t begin = 0; begin + width < n; begin += 2 * width) {
            std::inplace_merge(at(begin), at(begin + width), at(begin + 2 * width), less);
            step();
        }
    }
}

// A row of the calculator's list, in the order of cellLess.
class CoiListItem : public QTreeWidgetItem {
public:
    // numbers: a column and its number; NaN leaves the cell without one.
    CoiListItem(const QStringList& texts, std::initializer_list<std::pair<int, double>> numbers)
        : QTreeWidgetItem(texts)
    {
        m_numbers.fill(std::nan(""));
        for (const auto& [column, number] : numbers)
            m_numbers.at(column) = number;
    }

    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return cellLess(number(column), text(column), static_cast<const CoiListItem&>(other).number(column),
                        other.text(column));
    }

    double number(int column) const
    {
        return column >= 0 && column < int(m_numbers.size()) ? m_numbers[column] : std::nan("");
    }

private:
    std::array<double, 6> m_numbers; // the most columns a layout has
};

QTreeWidgetItem* listRow(const QStringList& texts, std::initializer_list<std::pair<int, double>> numbers)
{
    return new CoiListItem(texts, numbers);
}

} // namespace

frmCalculator::frmCalculator()
{
    setObjectName(QStringLiteral("frmCalculator"));
    setWindowTitle(QStringLiteral("Inbreeding Calculator"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    QFont small = font();
    small.setPointSize(8); // the twip sizes are made for an 8-point face
    setFont(small);
    setFixedSize(TwipsToPixelRect(0, 0, 15075, 9000).size());

    Frame1 = named(new QGroupBox(QStringLiteral("Test Mating")), QStringLiteral("Frame1"), this, 120, 120, 7800, 2340);
    lblMaleTitle = label(Frame1, QStringLiteral("lblMaleTitle"), QStringLiteral("Male:"), 180, 420, 1100);
    lblFemaleTitle = label(Frame1, QStringLiteral("lblFemaleTitle"), QStringLiteral("Female:"), 180, 900, 1100);
    cboCoefficient = {nullptr, nullptr, nullptr};
    for (int i : {1, 2}) {
        auto* box = named(new SelfFillingComboBox, ControlName(QStringLiteral("cboCoefficient"), i), Frame1, 1320,
                          i == 1 ? 390 : 870, 3500, 315);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        cboCoefficient[i] = box;
        HoldAnimalNamed(box);
    }
    optFatherCStock = named(new QCheckBox(QStringLiteral("List only Current Stock")),
                            QStringLiteral("optFatherCStock"), Frame1, 4950, 390, 2700, 315);
    optMotherCStock = named(new QCheckBox(QStringLiteral("List only Current Stock")),
                            QStringLiteral("optMotherCStock"), Frame1, 4950, 870, 2700, 315);
    cboCoefficient[1]->fill = [this] {
        FillAnimalComboBySex(cboCoefficient[1], QStringLiteral("male"),
                             optFatherCStock->isChecked() ? kCurrentStockClause : QString());
    };
    cboCoefficient[2]->fill = [this] {
        FillAnimalComboBySex(cboCoefficient[2], QStringLiteral("female"),
                             optMotherCStock->isChecked() ? kCurrentStockClause : QString());
    };
    Label5 = label(Frame1, QStringLiteral("Label5"), QStringLiteral("Search Generations:"), 180, 1500, 1900);
    cboGenerations = named(new QComboBox, QStringLiteral("cboGenerations"), Frame1, 2160, 1470, 900, 315);
    cboGenerations->setEditable(true);
    cboGenerations->setInsertPolicy(QComboBox::NoInsert);
    cmdCalculateCoef = button(Frame1, QStringLiteral("cmdCalculateCoef"), QStringLiteral("Calculate"), 4950, 1440,
                              QStringLiteral("Calculate the COI of the animals in the lists"));

    lblGuageBackground = label(this, QStringLiteral("lblGuageBackground"), QString(), kGaugeLeft, kGaugeTop,
                               kGaugeWidth, kGaugeHeight);
    lblGuageBackground->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblGuage = new QLabel(this);
    lblGuage->setObjectName(QStringLiteral("lblGuage"));
    lblGuage->setAutoFillBackground(true);
    lblGuage->setGeometry(TwipsToPixelRect(kGaugeLeft, kGaugeTop, 0, kGaugeHeight));
    lblDescription = label(this, QStringLiteral("lblDescription"), QStringLiteral("0%"), kGaugeLeft, 3030,
                           kGaugeWidth + 600);
    lblListDirections = label(this, QStringLiteral("lblListDirections"), QString(), 8100, 150, 6855, 2800);
    lblListDirections->setWordWrap(true);
    lblListDirections->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    cmdShow = button(this, QStringLiteral("cmdShow"), QStringLiteral("Show All"), 5400, 3030,
                     QStringLiteral("Show all stored percentages from your database"));
    cmdShowMine = button(this, QStringLiteral("cmdShowMine"), QStringLiteral("Show Mine"), 7020, 3030,
                         QStringLiteral("Show stored percentages for your current stock only"));
    cmdCalculateAllCOI = button(this, QStringLiteral("cmdCalculateAllCOI"), QStringLiteral("Update All"), 8640, 3030,
                                QStringLiteral("Calculate all COI and save them to your database"));
    cmdUpdateMine = button(this, QStringLiteral("cmdUpdateMine"), QStringLiteral("Update Mine"), 10260, 3030);
    cmdPrintInbreeding = named(new QToolButton, QStringLiteral("cmdPrintInbreeding"), this, 14280, 2985, 450, 450);
    cmdPrintInbreeding->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    cmdPrintInbreeding->setToolTip(QStringLiteral("Print Coefficient Details"));

    lstCoefficient = NewListView(this, QStringLiteral("lstCoefficient"));
    lstCoefficient->setGeometry(TwipsToPixelRect(120, 3600, 14715, 5220));
    lstCoefficient->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstCoefficient->header()->setSectionsClickable(true);
    lstCoefficient->header()->setSortIndicatorShown(true);
    connect(lstCoefficient->header(), &QHeaderView::sectionClicked, this, &frmCalculator::lstCoefficient_ColumnClick);

    connect(cmdCalculateCoef, &QPushButton::clicked, this, &frmCalculator::cmdCalculateCoef_Click);
    connect(cmdCalculateAllCOI, &QPushButton::clicked, this, [this] { calculateCOI(false); });
    connect(cmdUpdateMine, &QPushButton::clicked, this, [this] { calculateCOI(true); });
    connect(cmdShow, &QPushButton::clicked, this, [this] { listStored(QStringLiteral("Show All")); });
    connect(cmdShowMine, &QPushButton::clicked, this, [this] { listStored(QStringLiteral("Show Mine")); });
    connect(cmdPrintInbreeding, &QToolButton::clicked, this, &frmCalculator::cmdPrintInbreeding_Click);
}

void frmCalculator::LoadInBreeding()
{
    const User& u = CurrentUserSettings();
    const QString a = u.Animaltype;
    const QChar cr = QLatin1Char('\n'); // the directions break their lines with a lone carriage return
    lblListDirections->setText(
        QStringLiteral("To calculate the inbreeding coefficient of offspring resulting from a test mating between two "
                       "of your ") +
        a + QStringLiteral("s choose a breeding partner from both lists. Click Calculate to begin.") + cr +
        QStringLiteral("To calculate the inbreeding coefficient of one ") + a +
        QStringLiteral(" leave the other blank or choose 'Unknown'. ") + cr +
        QStringLiteral("Show All - Display all previously saved coefficients.") + cr +
        QStringLiteral("Show Mine - Display all previously saved coefficients for your stock only.") + cr +
        QStringLiteral("Update All - Re-calculate all coefficients and save to database."));
    lblMaleTitle->setText(u.Male + QLatin1Char(':'));
    lblFemaleTitle->setText(u.Female + QLatin1Char(':'));
    for (int i : {1, 2}) {
        try {
            FillAnimalComboBySex(cboCoefficient[i], i == 1 ? QStringLiteral("male") : QStringLiteral("female"));
        } catch (const AppError&) {
            // the box fills again when it drops down
        }
        cboCoefficient[i]->setEditText(QString());
    }
    cboGenerations->clear();
    for (int g = 4; g <= 10; ++g)
        cboGenerations->addItem(CountText(g));
    cboGenerations->setCurrentText(CountText(6));
    // The current animal as stored now: a bulk change may have renamed it, or changed its sex.
    if (const auto& current = app().currentAnimal; current && !current->name.isEmpty()) {
        Animal present = *current;
        try {
            if (current->ID > 0 && !present.LoadById(current->ID))
                present.name.clear(); // deleted meanwhile: no box names it
        } catch (const AppError&) {
        }
        if (!present.name.isEmpty())
            cboCoefficient[present.Sex == QLatin1String("male") ? 1 : 2]->setEditText(present.name);
    }
    setGauge(0, kBlue);
}

void frmCalculator::setGauge(double share, const QColor& colour)
{
    QPalette pal = lblGuage->palette();
    pal.setColor(QPalette::Window, colour);
    lblGuage->setPalette(pal);
    const QRect frame = lblGuageBackground->geometry();
    lblGuage->setGeometry(frame.left(), frame.top(), int(std::nearbyint(frame.width() * std::clamp(share, 0.0, 1.0))),
                          frame.height());
    lblGuage->raise();
}

void frmCalculator::DisableButtons()
{
    for (QPushButton* b : {cmdCalculateCoef, cmdCalculateAllCOI, cmdUpdateMine, cmdShowMine, cmdShow}) {
        b->setText(QStringLiteral("Please Wait"));
        b->setEnabled(false);
    }
    cmdPrintInbreeding->setEnabled(false);
}

void frmCalculator::resetbuttons()
{
    cmdCalculateAllCOI->setText(QStringLiteral("Update All"));
    cmdShow->setText(QStringLiteral("Show All"));
    cmdUpdateMine->setText(QStringLiteral("Update mine"));
    cmdShowMine->setText(QStringLiteral("Show Mine"));
    cmdCalculateCoef->setText(QStringLiteral("Calculate"));
    for (QPushButton* b : {cmdCalculateCoef, cmdCalculateAllCOI, cmdUpdateMine, cmdShowMine, cmdShow})
        b->setEnabled(true);
    cmdPrintInbreeding->setEnabled(!m_busy);
}

void frmCalculator::setColumns(const QStringList& headers, bool idColumn)
{
    emptyList();
    lstCoefficient->setColumnCount(headers.size());
    lstCoefficient->setHeaderLabels(headers);
    for (int c = 0; c < headers.size(); ++c)
        lstCoefficient->setColumnHidden(c, idColumn && c == 0);
}

void frmCalculator::emptyList()
{
    // The window paints meanwhile; what a user does waits until the list is empty, as no run or
    // listing is marked busy yet.
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    EmptyListInSteps(lstCoefficient, [&sinceEvents] {
        if (sinceEvents.elapsed() < kListStepMs)
            return;
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        sinceEvents.restart();
    });
}

void frmCalculator::sortByCoefficient()
{
    showSortedBy(lstCoefficient->columnCount() - 1, Qt::DescendingOrder);
    lstCoefficient->sortItems(m_sortColumn, m_sortOrder);
}

void frmCalculator::showSortedBy(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_sortOrder = order;
    lstCoefficient->header()->setSortIndicator(column, order);
}

void frmCalculator::cmdCalculateCoef_Click()
{
    if (m_busy)
        return;
    lblDescription->setText(QString());
    setGauge(0, kBlue);
    DisableButtons();
    const User& u = CurrentUserSettings();
    setColumns({QStringLiteral("id"), QStringLiteral("Common Ancestor"), QStringLiteral("Gen. from ") + u.Father,
                QStringLiteral("Gen. from ") + u.Mother, QStringLiteral("Contribution %"),
                QStringLiteral("Common Ancestor's own Inbreeding")},
               true);
    // A box still naming an animal renamed meanwhile shows its present name; a deleted one is said.
    if (!TakePresentNames({cboCoefficient[1], cboCoefficient[2]})) {
        resetbuttons();
        return;
    }
    const QString male = cboCoefficient[1]->currentText();
    const QString female = cboCoefficient[2]->currentText();
    // "Unknown" is no animal: with neither box naming one there is nothing to work out.
    if (!(isNoAnimal(male) && isNoAnimal(female))) {
        if (cboGenerations->currentText().isEmpty())
            cboGenerations->setCurrentText(CountText(6));
        if (const std::optional<int> typed = typedGenerations()) {
            const int generations = *typed;
            CoiCallbacks callbacks;
            callbacks.generationsLimited = [this](int g) { cboGenerations->setCurrentText(CountText(g)); };
            callbacks.detailRow = [this](const CoiDetailRow& r) {
                lstCoefficient->addTopLevelItem(listRow(
                    {r.name, r.name, CountText(r.sireGeneration), CountText(r.damGeneration),
                     r.contributionText, CoiPercentText(r.ancestorCoi / 100.0) + QLatin1Char('%')},
                    {{2, r.sireGeneration}, {3, r.damGeneration}, {4, r.contribution * 100}, {5, r.ancestorCoi}}));
            };
            double c = 0;
            if (isNoAnimal(male))
                c = CalculateCoi(EncodeQuote(female), QString(), QString(), generations, true, callbacks);
            else if (isNoAnimal(female))
                c = CalculateCoi(EncodeQuote(male), QString(), QString(), generations, true, callbacks);
            else
                c = CalculateCoi(QString(), EncodeQuote(male), EncodeQuote(female), generations, true, callbacks);
            if (m_sortColumn >= 0)
                lstCoefficient->sortItems(m_sortColumn, m_sortOrder);
            FitListColumns(lstCoefficient);
            const QColor colour = c < 0.25 ? kBlue : kRed;
            setGauge(c, colour);
            SetTextColour(lblDescription, colour);
            lblDescription->setText(CoiPercentText(c) + QLatin1Char('%'));
        }
    }
    resetbuttons();
}

std::optional<int> frmCalculator::typedGenerations(bool say)
{
    const TypedNumber n = ReadTypedNumber(cboGenerations->currentText(), GenerationsBox());
    if (!n.value) {
        // A count past what the box holds is answered as any count past the search's limit.
        NumberBox past = GenerationsBox();
        past.most = 1e18;
        if (ReadTypedNumber(cboGenerations->currentText(), past).value)
            return int(GenerationsBox().most);
        if (say)
            MsgBox(n.problem, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Search Generations"));
        return std::nullopt;
    }
    return int(*n.value);
}

void frmCalculator::calculateCOI(bool mineOnly)
{
    if (m_busy || CoiRunActive())
        return;
    if (!typedGenerations()) {
        resetbuttons();
        return;
    }
    const QString a = CurrentUserSettings().Animaltype;
    const QString word = mineOnly ? QStringLiteral("current stock") : QStringLiteral("records");
    const QString cr = QStringLiteral("\r");
    const QString crlf = QStringLiteral("\r\n");
    const QString question =
        QStringLiteral("This operation will calculate all inbreeding coefficients for all your ") + word +
        QStringLiteral(" and update your database with the results. ") +
        QStringLiteral("It could take a considerable time if you have a lot of ") + a + QStringLiteral("s.") + cr +
        QStringLiteral("You only need to run this if - ") + cr +
        QStringLiteral("  * this is the first time you have calculated coefficents for this database.") + cr +
        QStringLiteral("  * you have added new ") + a + QStringLiteral("s since the last time it ran it.") + cr +
        QStringLiteral("  * you want to change the generations searched.") + crlf + crlf +
        QStringLiteral("Do you want to continue?");
    if (MsgBox(question, Prompt::Buttons::OkCancel, Prompt::Icon::None, QStringLiteral("Update Database")) !=
        Prompt::Answer::Ok) {
        resetbuttons();
        return;
    }
    // From here to the end the busy cursor shows: reading the herd before the gauge moves and
    // listing it after "100% completed" take a while; the box is gone from the window first.
    std::optional<BusyWork> busy;
    busy.emplace(true);
    lblDescription->setText(QString());
    SetTextColour(lblDescription, palette().color(QPalette::WindowText));
    setGauge(0, kBlue);
    DisableButtons();
    for (int i : {1, 2})
        cboCoefficient[i]->setEditText(QString());
    setColumns({QStringLiteral("Name"), QStringLiteral("Breed"), QStringLiteral("Sex"),
                QStringLiteral("Inbreeding Coefficient")},
               false);
    m_sortColumn = 3;
    m_sortOrder = Qt::DescendingOrder;

    m_busy = true;
    m_stop = false;
    CoiCallbacks callbacks;
    // Read again when the run begins: a box refused meanwhile keeps the number read above.
    const int checked = *typedGenerations(false);
    callbacks.generations = [this, checked] { return typedGenerations(false).value_or(checked); };
    callbacks.generationsLimited = [this](int g) { cboGenerations->setCurrentText(CountText(g)); };
    // Rows go into the list, and the gauge moves, a few dozen times a second: often enough to stay
    // responsive, rarely enough that a herd of thousands is not slowed by repainting.
    QList<QTreeWidgetItem*> pending;
    QElapsedTimer sinceEvents;
    callbacks.animalDone = [&](const CoiRunRow& r) {
        pending.append(listRow({r.name, r.breed, r.sexWord, r.coiText}, {{3, r.coi * 100}}));
        if (sinceEvents.isValid() && sinceEvents.elapsed() < 30 && r.done < r.total)
            return !m_stop;
        lstCoefficient->addTopLevelItems(pending);
        pending.clear();
        setGauge(r.total > 0 ? double(r.done) / r.total : 1, kBlue);
        lblDescription->setText(CountText(r.percentDone) + QStringLiteral("% completed"));
        QApplication::processEvents();
        sinceEvents.restart();
        return !m_stop && !SessionEnding();
    };
    const CoiRunResult result =
        CalculateAllCoi(mineOnly ? CoiScope::CurrentStock : CoiScope::AllAnimals, callbacks);
    qDeleteAll(pending);
    m_busy = false;
    if (result == CoiRunResult::Completed) {
        lblDescription->setText(QStringLiteral("Operation completed"));
        sortByCoefficient();
        FitListColumns(lstCoefficient);
    } else {
        // Nothing was kept: the list no longer tells what is stored.
        emptyList();
        lblDescription->setText(QString());
        setGauge(0, kBlue);
    }
    resetbuttons();
    busy.reset();
    ReturnFreedMemory(); // the run's working rows
    if (m_closeAfterRun)
        close();
}

void frmCalculator::listStored(const QString& caption)
{
    if (m_busy)
        return;
    // A long list is let go, read, put in order as plain data and listed a step at a time, the
    // window's events running in between: deleting or sorting the list's own rows at once would
    // hold the window still.
    QElapsedTimer sinceEvents = beginStepping();
    const auto letEventsRun = [&sinceEvents] { letEventsRunSince(sinceEvents); };
    const bool mine = caption == QLatin1String("Show Mine");
    lblDescription->setText(mine ? QStringLiteral("List of coefficients saved for my stock.")
                                 : QStringLiteral("List of all coefficient saved."));
    EmptyListInSteps(lstCoefficient, [&] {
        if (sinceEvents.elapsed() >= kListStepMs)
            letEventsRun();
    });
    setColumns({QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Breed"), QStringLiteral("Sex"),
                QStringLiteral("Inbreeding Coefficient")},
               true);
    std::vector<StoredCoiRow> rows;
    try {
        ForEachStoredCoiRow(mine ? CoiScope::CurrentStock : CoiScope::AllAnimals, [&](const StoredCoiRow& r) {
            rows.push_back(r);
            if (rows.size() % size_t(kRowsPerStep) == 0 && sinceEvents.elapsed() >= kListStepMs)
                letEventsRun();
            return !m_stop;
        });
    } catch (const AppError&) {
        // the list shows what was read
    }
    // Highest first; rows of one value in id order, as the list's stable sort keeps them.
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    stableSortInSteps(
        order,
        [&rows](int a, int b) {
            const StoredCoiRow& x = rows[size_t(a)];
            const StoredCoiRow& y = rows[size_t(b)];
            if (cellLess(y.percent, y.coiText, x.percent, x.coiText))
                return true;
            return !cellLess(x.percent, x.coiText, y.percent, y.coiText) && x.id < y.id;
        },
        [&] {
            if (sinceEvents.elapsed() >= kListStepMs)
                letEventsRun();
        });
    showSortedBy(lstCoefficient->columnCount() - 1, Qt::DescendingOrder);
    listInSteps(order.size(), sinceEvents, true, [&](size_t i) {
        const StoredCoiRow& r = rows[size_t(order[i])];
        return listRow({r.name, r.name, r.breed, r.sexWord, r.coiText}, {{4, r.percent}});
    });
    FitListColumns(lstCoefficient);
}

QElapsedTimer frmCalculator::beginStepping()
{
    m_busy = true;
    m_stop = false;
    cmdPrintInbreeding->setEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    return sinceEvents;
}

void frmCalculator::letEventsRunSince(QElapsedTimer& sinceEvents)
{
    QApplication::processEvents();
    sinceEvents.restart();
}

void frmCalculator::listInSteps(size_t count, QElapsedTimer& sinceEvents, bool stoppable,
                                const std::function<QTreeWidgetItem*(size_t)>& row, bool shownAtEnd)
{
    // The first rows show at once; the list grows while the window stays in use.
    // Modal, with Stop: the user's clicks go on, and the window looks after them (m_busy).
    ListSteps steps(lstCoefficient, QEventLoop::AllEvents);
    FillListInSteps(steps, count, row, shownAtEnd, [this, stoppable] { return stoppable && m_stop; });
    sinceEvents.restart();
    QGuiApplication::restoreOverrideCursor();
    m_busy = false;
    cmdPrintInbreeding->setEnabled(true);
    if (m_closeAfterRun)
        close();
}

void frmCalculator::lstCoefficient_ColumnClick(int column)
{
    if (m_busy) {
        // The list is being filled or sorted: it keeps the order it is given.
        lstCoefficient->header()->setSortIndicator(m_sortColumn, m_sortOrder);
        return;
    }
    m_sortColumn = column;
    m_sortOrder = m_sortOrder != Qt::DescendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    lstCoefficient->header()->setSortIndicator(column, m_sortOrder);
    if (lstCoefficient->topLevelItemCount() <= kRowsPerStep) {
        lstCoefficient->sortItems(m_sortColumn, m_sortOrder);
        return;
    }
    // A long list is sorted as Show All lists it: the rows are let go, put in order as plain data
    // (stable, as the list's own sort) and listed again a step at a time, the window's events
    // running in between.
    QElapsedTimer sinceEvents = beginStepping();
    const auto letEventsRun = [&sinceEvents] { letEventsRunSince(sinceEvents); };
    const auto step = [&sinceEvents, &letEventsRun] {
        if (sinceEvents.elapsed() >= kListStepMs)
            letEventsRun();
    };
    const QList<QTreeWidgetItem*> items = TakeListRowsInSteps(lstCoefficient, step);
    struct Cell {
        double number;
        QString text;
    };
    std::vector<Cell> cells;
    cells.reserve(size_t(items.size()));
    for (QTreeWidgetItem* item : items) {
        cells.push_back({static_cast<CoiListItem*>(item)->number(column), item->text(column)});
        if (cells.size() % size_t(kRowsPerStep) == 0)
            step();
    }
    std::vector<int> order(cells.size());
    std::iota(order.begin(), order.end(), 0);
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    stableSortInSteps(
        order,
        [&cells, descending](int a, int b) {
            const Cell& x = cells[size_t(descending ? b : a)];
            const Cell& y = cells[size_t(descending ? a : b)];
            return cellLess(x.number, x.text, y.number, y.text);
        },
        step);
    cells.clear();
    letEventsRun();
    // Every row taken out goes back, a stop notwithstanding: the list keeps its rows. They show
    // when all are back, laid out once rather than at every step.
    listInSteps(order.size(), sinceEvents, false, [&](size_t i) { return items[order[i]]; }, true);
}

void frmCalculator::cmdPrintInbreeding_Click()
{
    if (m_busy)
        return; // a list half filled or half sorted is no printout: the button waits for it
    ListPrintJob job;
    job.title = QStringLiteral("Inbreeding");
    job.orientation = QPageLayout::Landscape;
    job.wrapWidth = 500;
    job.fontSize = 8;
    job.omitAnimalName = false;
    PrintListPage(job, lstCoefficient);
}

void frmCalculator::queryUnload(QCloseEvent* event, UnloadMode mode)
{
    Q_UNUSED(mode);
    if (m_busy) {
        // The run stops at its next animal and leaves the stored values as they were; the window
        // closes once it has.
        m_stop = true;
        m_closeAfterRun = true;
        event->ignore();
    }
}

void frmCalculator::reject()
{
    if (m_busy) {
        m_stop = true;
        m_closeAfterRun = true;
        return;
    }
    QDialog::reject();
}

void ShowInbreedingCalculator()
{
    frmCalculator* w = frmCalculator::instance();
    CentreOnScreen(w);
    w->exec();
}
