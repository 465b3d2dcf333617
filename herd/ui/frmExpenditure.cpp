/*
 * Builds and runs the income and expense editor, and supplies LeadingCurrencySign for its amount
 * caption. Two exclusive options choose income or expense and refill the category list. entry()
 * turns the boxes into a FinanceEntry, and checked() runs it through two rounds of checks. Save
 * then inserts the entry, or Update writes shownRow.columns() of it. keepStoredAmounts records the
 * stored amounts when a record is opened, and entry() passes them on only while the amount and the
 * option are unchanged.
 */
#include "herd/ui/frmExpenditure.h"

#include "core/Animal.h"
#include "core/AppState.h"
#include "core/ControlPlaces.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/HeldAnimal.h"
#include "core/HerdData.h"
#include "core/Lists.h"
#include "core/Logs.h"
#include "core/Platform.h"
#include "core/Schema.h"
#include "core/Search.h"
#include "core/ui/HeldNames.h"
#include "core/ui/ListFill.h"
#include "core/ui/PlatformUi.h"
#include "core/ui/SearchLists.h"
#include "core/User.h"
#include "core/Utilities.h"
#include "core/ui/HerdWindows.h"
#include "herd/Finance.h"
#include "records/ui/SelfFillingComboBox.h"

#include <QButtonGroup>
#include <QLocale>

namespace {

// Reloads the Finance tree tab. An AppError there is dropped because the change is already
// written.
void reloadPage()
{
    try {
        ShowTreeTab(QStringLiteral("Finance"));
    } catch (const AppError&) {
        // The change is stored; only the page's reload failed.
    }
}

} // namespace

// Formats zero as currency in the current locale and returns what comes before the first '0'. For
// example, "$0.00" gives "$". When the sign follows the number, as in "0,00 €", the '0' is at
// index 0 and the result is empty; it is also empty when no '0' appears.
QString LeadingCurrencySign()
{
    const QString zero = QLocale().toCurrencyString(0.0);
    const qsizetype at = zero.indexOf(QLatin1Char('0'));
    return at < 0 ? QString() : zero.left(at);
}

frmExpenditure::frmExpenditure()
{
    setObjectName(QStringLiteral("frmExpenditure"));
    setWindowTitle(QStringLiteral("Expenditure"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    setFixedSize(TwipsToPixelRect(0, 0, 7500, 3900).size());

    lblInfo = named(new QLabel, QStringLiteral("lblInfo"), this, 120, 90, 5800, 480);
    lblInfo->setWordWrap(true);
    // The group makes the two options exclusive. Index 0 is Income and 1 is Expense, the same
    // order as optFinance.
    auto* kinds = new QButtonGroup(this);
    const QStringList captions{QStringLiteral("Income"), QStringLiteral("Expense")};
    for (int i = 0; i < captions.size(); ++i) {
        auto* option = named(new QRadioButton(captions[i]), ControlName(QStringLiteral("optFinance"), i), this,
                             1320 + i * 1300, 660, 1200, 315);
        kinds->addButton(option, i);
        optFinance << option;
    }
    // Expense starts checked, but the toggled handlers are not yet connected, so load fills the
    // category list instead of this line.
    optFinance[1]->setChecked(true);

    const auto caption = [this](const QString& text, int top) {
        named(new QLabel(text), QString(), this, 120, top + 30, 1150, 255);
    };
    caption(QStringLiteral("Date:"), 1080);
    txtExpendDate = named(new QLineEdit, QStringLiteral("txtExpendDate"), this, 1320, 1080, 1500, 315);
    txtExpendDate->setToolTip(QStringLiteral("Date of Income or Expense"));
    caption(QStringLiteral("Category:"), 1080 + 420);
    cboCategory = named(new SelfFillingComboBox, QStringLiteral("cboCategory"), this, 1320, 1500, 2600, 315);
    cboCategory->setEditable(true);
    cboCategory->setInsertPolicy(QComboBox::NoInsert);
    cboCategory->setToolTip(QStringLiteral("Choose a previous category or enter a new one"));
    cboCategory->fill = [this] {
        FillComboFromTable(QStringLiteral("expenditure"), QStringLiteral("Category"), cboCategory, false);
    };
    caption(QStringLiteral("Name:"), 1920);
    searchList = named(new SelfFillingComboBox, QStringLiteral("searchList"), this, 1320, 1920, 3600, 315);
    searchList->setEditable(true);
    searchList->setInsertPolicy(QComboBox::NoInsert);
    searchList->setToolTip(QStringLiteral("Select a name"));
    // Refills from current stock or all records, as the check box says at fill time, then puts
    // "All Animals" first.
    searchList->fill = [this] {
        FillSearchList(this, QString(), optNameCStock->isChecked() ? kMyCurrentStock : kAllRecords, QString(),
                       QString(), false, false);
        searchList->insertItem(0, QStringLiteral("All Animals"));
    };
    optNameCStock = named(new QCheckBox, QStringLiteral("optNameCStock"), this, 5000, 1920, 300, 315);
    optNameCStock->setToolTip(QStringLiteral("List only Current Stock"));
    // Checked at the start, so the first fill lists current stock only.
    optNameCStock->setChecked(true);
    caption(QStringLiteral("Details:"), 2340);
    txtExpenditure = named(new QLineEdit, QStringLiteral("txtExpenditure"), this, 1320, 2340, 4500, 315);
    txtExpenditure->setToolTip(QStringLiteral("Enter a short description"));
    // load replaces this caption with the locale's leading currency sign.
    lblAmountTitle = named(new QLabel(QStringLiteral("Amount: $")), QStringLiteral("lblAmountTitle"), this, 120, 2790,
                           1150, 255);
    txtAmount = named(new QLineEdit, QStringLiteral("txtAmount"), this, 1320, 2760, 1500, 315);
    txtID = named(new QLineEdit(QStringLiteral("txtID")), QStringLiteral("txtID"), this, 120, 3300, 600, 315);
    txtID->hide();

    cmdSave = named(new QPushButton(QStringLiteral("Save")), QStringLiteral("cmdSave"), this, 6200, 660, 1100, 360);
    cmdUpdate =
        named(new QPushButton(QStringLiteral("Update")), QStringLiteral("cmdUpdate"), this, 6200, 660, 1100, 360);
    cmdDelete =
        named(new QPushButton(QStringLiteral("Delete")), QStringLiteral("cmdDelete"), this, 6200, 1110, 1100, 360);
    // Only Save shows until load finds editMode set.
    cmdUpdate->hide();
    cmdDelete->hide();
    for (int i = 0; i < optFinance.size(); ++i) {
        // The handler runs only for the option turning on, so one switch runs it once even though
        // both options toggle.
        connect(optFinance[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optFinance_Click(i);
        });
    }
    HoldAnimalNamed(searchList);
    shownRow.addName(searchList, {"name"});
    shownRow.add(txtExpendDate, {"expense_date"});
    shownRow.add(txtExpenditure, {"details"});
    shownRow.add(cboCategory, {"category"});
    // The sign of the stored amount says income or expense.
    for (QWidget* field : {static_cast<QWidget*>(txtAmount), static_cast<QWidget*>(optFinance[0])})
        shownRow.add(field, {"amount", "income"});

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
}

// The animal list is filled before the current animal's name goes into its box. The category list
// is filled for whichever option is checked, because the constructor's setChecked ran no handler.
// The date starts as today.
void frmExpenditure::load()
{
    const QString animalWord = app().currentUser ? app().currentUser->Animaltype : QString();
    lblInfo->setText(QStringLiteral("Enter income or expense details for this ") + animalWord +
                     QStringLiteral(" or choose 'All Animals' from the list."));
    FillAnimalNameCombo(searchList, QStringLiteral("* All Animals"));
    optFinance_Click(optFinance[0]->isChecked() ? 0 : 1);
    txtExpendDate->setText(FormatShortDate(app().clock().today()));
    lblAmountTitle->setText(QStringLiteral("Amount ") + LeadingCurrencySign());
    searchList->setEditText(app().currentAnimal ? app().currentAnimal->name : QString());
    if (app().editMode) {
        setWindowTitle(QStringLiteral("Expense Record"));
        cmdUpdate->show();
        cmdDelete->show();
        cmdSave->hide();
    }
}

void frmExpenditure::showEvent(QShowEvent* event)
{
    Form::showEvent(event);
    if (m_centred)
        return;
    m_centred = true;
    CentreOnScreen(this);
}

// Keeps the typed category while the items are replaced. Any index other than 0 gives the expense
// categories.
void frmExpenditure::optFinance_Click(int index)
{
    const QString text = cboCategory->currentText();
    QStringList categories = ExpenditureCategories(index == 0 ? 0 : 1);
    categories.sort(Qt::CaseInsensitive); // the box keeps its items in alphabetical order
    SetComboItems(cboCategory, categories);
    cboCategory->setEditText(text);
}

// kept carries the amounts read when the record was opened, but only while both the amount text
// and the income option still match what was shown then. Any change to either leaves kept empty.
FinanceEntry frmExpenditure::entry() const
{
    FinanceEntry e;
    e.name = searchList->currentText();
    e.date = txtExpendDate->text();
    e.details = txtExpenditure->text();
    e.amount = txtAmount->text();
    e.category = cboCategory->currentText();
    e.income = optFinance[0]->isChecked();
    if (m_opened && m_opened->amountText == e.amount && m_opened->income == e.income)
        e.kept = StoredAmounts{m_opened->amount, m_opened->storedIncome};
    return e;
}

// Reads the amount box and the option as they stand, so it must run after they are filled from the
// stored record.
void frmExpenditure::keepStoredAmounts(double amount, double income)
{
    m_opened = Opened{txtAmount->text(), optFinance[0]->isChecked(), amount, income};
}

// Returns true when FinanceFirstProblems finds nothing, the opposite sense from
// findValidateBoxErrors.
bool frmExpenditure::ValidateData()
{
    const QString message = FinanceFirstProblems(entry());
    if (message.isEmpty())
        return true;
    MsgBox(message, Prompt::Buttons::Ok, Prompt::Icon::Critical, QStringLiteral("Error"));
    return false;
}

// FinanceSecondProblems may rewrite e.amount. The rewritten amount goes back into the box even
// when a problem is then shown.
bool frmExpenditure::findValidateBoxErrors()
{
    FinanceEntry e = entry();
    const QString message = FinanceSecondProblems(e);
    if (e.amount != txtAmount->text())
        txtAmount->setText(e.amount);
    if (message.isEmpty())
        return false;
    MsgBox(message, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Incomplete record."));
    return true;
}

// The checks run in order: names present, first problems, second problems. The entry is read again
// at the end, so any rewritten amount is the one stored.
bool frmExpenditure::checked(FinanceEntry& out)
{
    if (!TakePresentNames({searchList}))
        return false;
    if (!ValidateData() || findValidateBoxErrors())
        return false;
    out = entry();
    return true;
}

void frmExpenditure::cmdSave_Click()
{
    FinanceEntry e;
    if (!checked(e))
        return;
    try {
        InsertFinance(e);
    } catch (const AppError& error) {
        ReportError(error, QStringLiteral("Finance: Error saving income or expense "), QStringLiteral("Error"));
        return;
    }
    WriteSaveLog(FinanceSaveLogLine(e));
    reloadPage();
    // Yes keeps the window open for another entry: date, details, amount, id and category are
    // emptied, while the name and the option stay.
    if (AskToAddAnother(QStringLiteral("Do you want to add another finance record?"), QStringLiteral("Add Expense"))) {
        for (QLineEdit* box : {txtExpendDate, txtExpenditure, txtAmount, txtID})
            box->clear();
        cboCategory->setEditText(QString());
        return;
    }
    unload();
}

void frmExpenditure::cmdUpdate_Click()
{
    // noteTyped runs before anything reads shownRow. A false TakeStoredRow or a failed check
    // writes nothing.
    shownRow.noteTyped();
    FinanceEntry e;
    if (!TakeStoredRow(Schema::expenditure, RecordId(txtID->text()), QStringLiteral("finance record")) || !checked(e))
        return;
    try {
        UpdateFinance(RecordId(txtID->text()), e, shownRow.columns());
    } catch (const AppError& error) {
        ReportError(error, QStringLiteral("Finance: Error updating income or expense "), QStringLiteral("Error"));
        return;
    }
    reloadPage();
    unload();
}

void frmExpenditure::cmdDelete_Click()
{
    // Any answer but Yes keeps the record.
    if (MsgBox(QStringLiteral("Are you sure you want to permanently remove this expense record from the database?"),
               Prompt::Buttons::YesNo, Prompt::Icon::None, QStringLiteral("Delete Record?")) != Prompt::Answer::Yes)
        return;
    try {
        DeleteFinance(RecordId(txtID->text()));
    } catch (const AppError& error) {
        ReportError(error, QStringLiteral("Finance: Error deleting income or expense "), QStringLiteral("Error"));
        return;
    }
    reloadPage();
    unload();
}

// Clears editMode on every close, so the next opening starts as a new entry unless something sets
// it again.
void frmExpenditure::queryUnload(QCloseEvent* event, UnloadMode mode)
{
    Q_UNUSED(event);
    Q_UNUSED(mode);
    app().editMode = false;
}
