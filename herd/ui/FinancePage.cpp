/*
 * Builds the Finance page and fills its list of income and expense rows. loadPage refills the
 * fiscal-year and year boxes while m_filling is raised, so their edit signals load nothing. It
 * then either checks the Name view, whose toggle loads, or calls LoadExpenditure directly.
 * LoadExpenditure picks the view from the options and fetches a FinanceList in steps. It moves the
 * lines into m_lines, builds FinanceItem rows that point into them, fits the columns and writes
 * the totals label. A row click copies the row into the frmExpenditure editor; printing sends the
 * list with the totals as its preface.
 */
#include "herd/ui/FinancePage.h"

#include "core/ui/Colours.h"
#include "core/ui/CutTexts.h"
#include "breeding/ui/BreedingPage.h"
#include "breeding/ui/HerdWidgets.h"
#include "core/Animal.h"
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/ControlPlaces.h"
#include "core/Errors.h"
#include "core/Logs.h"
#include "core/Platform.h"
#include "core/TextUtils.h"
#include "core/ui/ListColumns.h"
#include "core/ui/ListFill.h"
#include "core/ui/PlatformUi.h"
#include "herd/Finance.h"
#include "herd/ui/frmExpenditure.h"
#include "printing/ui/ListPrint.h"
#include "records/ui/SelfFillingComboBox.h"

#include <QApplication>
#include <QFontDatabase>
#include <algorithm>
#include <QSignalBlocker>

namespace {

// These numbers must match both financeCell's switch and the header order in LoadExpenditure;
// sorting on Date is redirected to the hidden SQL date, whose "yyyy-mm-dd" text sorts in date
// order.
constexpr int kDateColumn = 1;
constexpr int kIncomeColumn = 3;
constexpr int kExpenseColumn = 4;
constexpr int kSqlDateColumn = 7; // hidden: "yyyy-mm-dd"

// Empty when no animal is current, so callers test isEmpty rather than the pointer.
QString currentAnimalName()
{
    return app().currentAnimal ? app().currentAnimal->name : QString();
}

// Columns 0 to 7 follow the header order; any other column gives an empty string.
QString financeCell(const FinanceLine& line, int column)
{
    switch (column) {
    case 0:
        return QString::number(line.id);
    case kDateColumn:
        return line.date;
    case 2:
        return line.name;
    case kIncomeColumn:
        return line.income;
    case kExpenseColumn:
        return line.expense;
    case 5:
        return line.category;
    case 6:
        return line.details;
    case kSqlDateColumn:
        return line.sqlDate;
    default:
        return {};
    }
}

// A row whose income shows blue and whose expense shows red. The colour is worked out when the
// row is painted rather than stored in each of a long list's rows.
class FinanceItem : public LineRow<FinanceLine, financeCell> {
public:
    using LineRow::LineRow;
    // Only the foreground of the one amount column that the line fills is changed; every other
    // role and column comes from LineRow.
    QVariant data(int column, int role) const override
    {
        if (role == Qt::ForegroundRole) {
            // A line counts as income when its income text is at least three characters long;
            // otherwise its expense column is the one coloured.
            const bool income = line().income.size() >= 3;
            // On the list's rows and its stripes alike.
            const QPalette rows = treeWidget() ? treeWidget()->palette() : QApplication::palette();
            if (column == (income ? kIncomeColumn : kExpenseColumn))
                return QBrush(ReadableOn(income ? QColor(0, 0, 255) : QColor(255, 0, 0),
                                         {rows.color(QPalette::Base), rows.color(QPalette::AlternateBase)}));
        }
        return LineRow::data(column, role);
    }
};

} // namespace

// Example: if ".. " measures 12 pixels and width is 67, spaces are appended until the text
// measures more than 79 pixels; a label already wider than that comes back unchanged.
QString PadToWidth(const QString& text, int width, const QFontMetrics& metrics)
{
    const int target = metrics.horizontalAdvance(QStringLiteral(".. ")) + width;
    QString padded = text;
    while (metrics.horizontalAdvance(padded) <= target)
        padded += QLatin1Char(' ');
    return padded;
}

FinancePage::FinancePage(QWidget* parent) : TreePage(QStringLiteral("fmeExpenditure"), Background::Window, parent)
{
    cmdAddExpense = PageButton(this, QStringLiteral("cmdAddExpense"), QStringLiteral("Add Income Or Expense"), 120, 420);
    cmdAddExpense->setIcon(QIcon(QStringLiteral(":/mainwindow/toolbar/add.png")));
    cmdExpenditure_print = PageButton(this, QStringLiteral("cmdExpenditure_print"),
                                      QStringLiteral("Print income and expense table"), 510, 420);
    cmdExpenditure_print->setIcon(QIcon(QStringLiteral(":/mainwindow/toolbar/preview.png")));
    lblExpendInfo = named(new QLabel(QStringLiteral("Total Expenditure:")), QStringLiteral("lblExpendInfo"), this, 1000,
                          360, 3800, 780);
    // A fixed-pitch font gives every digit the same width, so the amounts after the padded labels
    // line up digit for digit.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(8);
    lblExpendInfo->setFont(fixed);
    lblExpendInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    named(new QLabel(QStringLiteral("All Records")), QStringLiteral("lblAllRecords"), this, 5000, 120, 1500, 255);
    const QStringList views = {QStringLiteral("Name"), QStringLiteral("All Animals"), QStringLiteral("Fiscal Year (ends)")};
    const int lefts[] = {5000, 8400, 9900};
    const int widths[] = {3300, 1500, 1900};
    for (int i = 0; i < views.size(); ++i) {
        auto* option = named(new QRadioButton(views[i]), ControlName(QStringLiteral("optViewExpend"), i), this, lefts[i],
                             420, widths[i], 315);
        optViewExpend.append(option);
    }
    // Checked before the toggled signals are connected below, so setting up the default view loads
    // nothing.
    optViewExpend[1]->setChecked(true);

    cboExpYear = named(new QComboBox, QStringLiteral("cboExpYear"), this, 11900, 390, 1100, 315);
    cboExpYear->setEditable(true);
    cboExpYear->setInsertPolicy(QComboBox::NoInsert);
    cboExpYear->hide();
    cboFinanceYear = named(new QComboBox, QStringLiteral("cboFinanceYear"), this, 11900, 780, 1600, 315);
    cboFinanceYear->setEditable(true);
    cboFinanceYear->setInsertPolicy(QComboBox::NoInsert);
    cboFinanceYear->hide();
    // Typing or picking in either year box reloads the list, except while loadPage fills the
    // boxes.
    for (QComboBox* box : {cboExpYear, cboFinanceYear}) {
        connect(box, &QComboBox::editTextChanged, this, [this] {
            if (!m_filling)
                LoadExpenditure();
        });
    }

    // The row's order sets the layout: the three options, then the year box after Fiscal Year.
    for (QRadioButton* option : optViewExpend)
        m_viewRow.add(option);
    m_viewRow.add(cboExpYear);

    lstExpend = NewListView(this, QStringLiteral("lstExpend"));
    // Only the option turning on loads; the one turning off also emits toggled and is ignored, so
    // a change of view loads once.
    for (QRadioButton* option : optViewExpend) {
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                LoadExpenditure();
        });
    }
    sorting = new ListSorting(lstExpend, [](int column) { return column == kDateColumn ? kSqlDateColumn : column; });
    connect(cmdAddExpense, &QToolButton::clicked, this, [this] { CmdAddExpense_Click(); });
    connect(cmdExpenditure_print, &QToolButton::clicked, this, [this] { cmdExpenditure_print_Click(); });
    OnListMouseUp(lstExpend, [this] { lstExpend_MouseUp(); });
}

void FinancePage::loadPage()
{
    // m_filling stays raised while both boxes are cleared and refilled, so their editTextChanged
    // signals start no load for each item.
    m_filling = true;
    fillfinancialYears();
    FillYears(cboExpYear);
    m_filling = false;
    // With no animal current the view stays as the user left it.
    if (!currentAnimalName().isEmpty() && !optViewExpend[0]->isChecked()) {
        optViewExpend[0]->setChecked(true); // loads the list
        return;
    }
    // Also reached when Name was already checked, because checking an option that is already
    // checked emits no toggled and so would load nothing.
    LoadExpenditure();
}

void FinancePage::fillfinancialYears()
{
    // The blocker stops clear, addItems and setCurrentIndex from emitting edit signals; the first
    // fiscal-year end is then selected.
    const QSignalBlocker block(cboFinanceYear);
    cboFinanceYear->clear();
    cboFinanceYear->addItems(FiscalYearEnds());
    cboFinanceYear->setCurrentIndex(0);
}

void FinancePage::LoadExpenditure()
{
    // The caption is reset to "Name" on every load; only the Name view replaces it below with
    // "Records containing " and the decoded search text, kept within the room before the next
    // control.
    SetNameCaption(optViewExpend[0], QStringLiteral("Name"), QString(), QString(), CaptionRoom::ToEdge);
    FinanceView view = FinanceView::AllAnimals;
    QDate start;
    if (optViewExpend[0]->isChecked()) {
        view = FinanceView::Name;
        const QString selected = appEvents().searchListText ? appEvents().searchListText() : QString();
        SetNameCaption(optViewExpend[0], QStringLiteral("Records containing "), DecodeQuote(selected), QString(),
                       CaptionRoom::ToEdge, m_viewRow.widthAfter(optViewExpend[0]));
    } else if (optViewExpend[2]->isChecked()) {
        view = FinanceView::FiscalYear;
        // The start date comes from both boxes: the chosen fiscal-year end and the typed or chosen
        // year.
        start = FinancialStartDate(cboFinanceYear->currentText(), cboExpYear->currentText());
    }
    // The year boxes show only in the Fiscal Year view. They are not hidden and shown again on each
    // load: a box being typed in would lose the keyboard after its first key.
    cboFinanceYear->setVisible(view == FinanceView::FiscalYear);
    cboExpYear->setVisible(view == FinanceView::FiscalYear);
    // A long name widens its caption; the options after it make room, the year end stays under the year.
    m_viewRow.layOut();
    cboFinanceYear->move(cboExpYear->x(), cboFinanceYear->y());

    // A herd's income and expenses go and come a step at a time, the window's events running
    // between: a fill begun meanwhile overtakes this one, and a page closed meanwhile ends it.
    ListSteps steps(lstExpend);
    FinanceList list;
    try {
        // The step callback lets FinanceLines hand control back between steps; if it throws
        // AppError, the error is reported and list keeps its default value.
        list = FinanceLines(view, app().currentAnimal ? app().currentAnimal->dbName : QString(), start,
                            [&steps] { return steps.step(); });
    } catch (const AppError& e) {
        ReportError(e, QStringLiteral("Finance: Error listing income and expenses "), QStringLiteral("Error"));
    }
    // The rows show m_lines: they go before it changes.
    if (!EmptyListInSteps(steps))
        return;
    m_lines = std::move(list.lines);
    // ID and SQL Date carry false in their header entries; cells are read from m_lines by index,
    // and each FinanceItem keeps a pointer into m_lines that holds only until m_lines is next
    // replaced.
    if (!RefillPageList(steps,
                        {{QStringLiteral("ID"), false},
                         {QStringLiteral("Date")},
                         {QStringLiteral("Name")},
                         {QStringLiteral("Income")},
                         {QStringLiteral("Expense")},
                         {QStringLiteral("Category")},
                         {QStringLiteral("Details")},
                         {QStringLiteral("SQL Date"), false}},
                        sorting, size_t(m_lines.size()),
                        [this](size_t i, int column) { return financeCell(m_lines[qsizetype(i)], column); },
                        [this](size_t i) { return new FinanceItem(&m_lines[qsizetype(i)]); }))
        return;
    FitListColumns(lstExpend);
    // The totals use the sums carried by the fetched list, whose lines were moved out above.
    showTotals(list);
    StripeListView(lstExpend, QStringLiteral("buttonface"));
}

void FinancePage::showTotals(const FinanceList& list)
{
    // Blue for a balance of zero or more, red below zero.
    SetTextColour(lblExpendInfo, list.balanceSum() >= 0 ? QColor(0, 0, 255) : QColor(255, 0, 0));
    const QFontMetrics metrics(lblExpendInfo->font());
    // 1000 twips, converted to pixels, is the gap PadToWidth adds after the width of ".. "; the
    // three lines are joined with "\r\n".
    const int width = TwipsToPixelRect(0, 0, 1000, 0).width();
    const auto line = [&](const QString& label, TenThousandths sum) {
        return PadToWidth(label, width, metrics) + AmountText(sum);
    };
    lblExpendInfo->setText(line(QStringLiteral("Income:"), list.incomeSum) + QStringLiteral("\r\n") +
                           line(QStringLiteral("Expenditure:"), list.expenseSum) + QStringLiteral("\r\n") +
                           line(QStringLiteral("Balance:"), list.balanceSum()));
}

void FinancePage::CmdAddExpense_Click()
{
    // When closeToReopen returns false, no editor is shown.
    if (!frmExpenditure::closeToReopen())
        return;
    frmExpenditure* editor = frmExpenditure::instance();
    // The name is copied into the editor's search box only when it contains "record".
    if (currentAnimalName().contains(QLatin1String("record")))
        editor->searchList->setEditText(currentAnimalName());
    ShowInFront(editor);
}

void FinancePage::lstExpend_MouseUp()
{
    // A click with no current row, or on a row not built as a FinanceItem, opens nothing.
    const auto* item = dynamic_cast<const FinanceItem*>(lstExpend->currentItem());
    if (lstExpend->topLevelItemCount() == 0 || !item)
        return;
    // The editor is closed and reopened; the item it returns, or null, replaces the clicked one.
    item = dynamic_cast<const FinanceItem*>(frmExpenditure::closeToReopenOn(lstExpend, item)); // opens afresh
    if (!item)
        return;
    const FinanceLine& line = item->line();
    app().editMode = true;
    frmExpenditure* editor = frmExpenditure::instance();
    editor->setWindowTitle(QStringLiteral("Expense Record"));
    ShowInFront(editor);
    editor->txtID->setText(item->text(0));
    editor->txtExpendDate->setText(item->text(kDateColumn));
    // The editor gets the stored name rather than the shown one; ShownAmountOf gives the amount
    // and its side, with optFinance index 0 for income and 1 for expense.
    editor->searchList->setEditText(line.storedName);
    const ShownAmount shown = ShownAmountOf(line.amountValue, line.incomeValue);
    editor->txtAmount->setText(PlainNumberText(shown.value));
    editor->optFinance[shown.income ? 0 : 1]->setChecked(true);
    editor->cboCategory->setEditText(item->text(5));
    editor->txtExpenditure->setText(item->text(6));
    // The stored amount and income values go to the editor as well as the shown text.
    editor->keepStoredAmounts(line.amountValue, line.incomeValue);
    editor->shownRow.take();
}

void FinancePage::cmdExpenditure_print_Click()
{
    // The Name view's printout is headed by the animal; the others print the totals and the rows.
    const bool byName = optViewExpend[0]->isChecked();
    ListPrintJob job;
    job.title = QStringLiteral("Expenditure");
    job.showTitle = byName;
    job.omitAnimalName = !byName;
    job.orientation = QPageLayout::Landscape;
    job.wrapWidth = 200;
    job.fontSize = 8;
    // The preface begins with a line break, followed by the three totals lines from the label.
    job.prefaceText = QStringLiteral("\r\n") + lblExpendInfo->text();
    PrintListPage(job, lstExpend);
}
