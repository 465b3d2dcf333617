/*
 * Drives the herd's Finance page and its expenditure editor through real clicks and keys against a
 * test database. It checks the listed rows, the income, expenditure and balance label, printing to
 * PDF, and the editor's save, update and delete paths. Each test builds a fresh Herd fixture,
 * seeds the expenditure table through add, opens the Finance page, then reads results back from
 * the widgets, the prompt log, the save log or SQL. Prompt answers are queued before the click
 * that raises the prompt. printTo scripts the file chooser, the question and the printer chooser
 * before pressing Print.
 */
#include "app/UiHooks.h"
#include "breeding/ui/HerdWidgets.h"
#include "core/Animal.h"
#include "core/ui/MainCommandHooks.h"
#include "herd/ui/FinancePage.h"
#include "herd/ui/frmExpenditure.h"
#include "printing/ui/PrinterChooser.h"
#include "records/ui/SelfFillingComboBox.h"
#include "support/Herd.h"
#include "support/ModalDriver.h"
#include "support/PdfText.h"
#include "support/ScriptedFileChooser.h"
#include "HerdWindows.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

namespace {

using Herd = HerdWindows<frmExpenditure>;

// Inserts one row straight into the expenditure table with the category fixed to Feed, so tests
// can seed data before the page is shown; callers pass either amount (an expense) or income,
// leaving the other at zero.
void add(const char* name, const char* date, double amount, double income, const char* details = "x")
{
    Herd::db().exec(QStringLiteral("INSERT INTO expenditure (name, expense_date, details, amount, income, category) "
                                   "VALUES (?, ?, ?, ?, ?, 'Feed')"),
                    {name, date, details, amount, income});
}

// Prints the page, answering OK to its question and Print in the printer chooser, into the PDF
// file that the scripted file chooser gives.
void printTo(Herd& herd, FinancePage* page, const QString& pdf)
{
    ScriptedFileChooser::install().answer(pdf);
    herd.env.prompt().answer(Prompt::Answer::Ok);
    // The printer chooser is modal, so the click on Print has to be registered to run when it
    // appears rather than after the print click returns.
    WhenModalShows([](QWidget* chooser) {
        QTest::mouseClick(qobject_cast<frmPrinterList*>(chooser)->cmdPrint, Qt::LeftButton);
    });
    QTest::mouseClick(page->cmdExpenditure_print, Qt::LeftButton);
}

QStringList labelLines(const FinancePage* page)
{
    // The label joins its Income, Expenditure and Balance lines with CRLF, so splitting gives one
    // entry per line.
    return page->lblExpendInfo->text().split(QStringLiteral("\r\n"));
}

} // namespace

class tst_FinanceWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        // Points user settings at a temporary directory, so settings written by the pages land in
        // a throwaway location for this run.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        // Replaces printer discovery with an empty list so no test depends on printers installed
        // on the machine.
        readSystemPrinters = [] { return SystemPrinters{}; };
    }
    void fiscalYearAndTotals();
    void printsTotalsAndRows();
    void addAndSave();
    void openUpdateAndDelete();
    void amountsStayAsStored();
    void yearTypedKeyByKey();
    void roundedOnceOnPageAndPaper();

private:
    // Holds the settings directory for the whole run; it has to outlive every test because
    // QSettings was pointed at its path.
    QTemporaryDir m_settings;
};

void tst_FinanceWindows::fiscalYearAndTotals()
{
    Herd herd;
    add("Bella", "2024-03-01", 500.00, 0);
    add("Bella", "2024-06-30", 100.00, 0);
    add("* All Animals", "2024-07-01", 0, 250.00);
    add("Bo", "2025-04-05", 40.50, 0);
    add("Bella", "2025-04-06", 0, 10.00);
    FinancePage* page = herd.show("Finance")->fmeExpenditure;
    QTreeWidget* list = page->lstExpend;
    // Button 1 is the unfiltered view: all five seeded rows show and the year box stays hidden.
    QVERIFY(page->optViewExpend[1]->isChecked());
    QCOMPARE(list->topLevelItemCount(), 5);
    QVERIFY(!page->cboExpYear->isVisible());

    // Button 2 filters by year and reveals both the year box and the year-end box, which starts at
    // December 31.
    QTest::mouseClick(page->optViewExpend[2], Qt::LeftButton);
    QVERIFY(page->cboExpYear->isVisible() && page->cboFinanceYear->isVisible());
    QCOMPARE(page->cboFinanceYear->currentText(), QStringLiteral("December 31"));
    page->cboExpYear->setEditText(QStringLiteral("2024"));
    // With a December 31 year end, 2024 keeps the three 2024 rows: income 250, expenditure 500 +
    // 100 = 600, balance 250 - 600 = -350.
    QCOMPARE(Column(list, 6).size(), 3);
    QStringList lines = labelLines(page);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith(QStringLiteral("Income:")) && lines[0].endsWith(QStringLiteral("£250.00")));
    QVERIFY(lines[1].endsWith(QStringLiteral("£600.00")));
    // The negative balance is formatted by the current locale rather than written out, since the
    // style of a negative currency amount depends on the locale.
    const QString balance = QLocale().toCurrencyString(-350.0);
    QVERIFY(lines[2].endsWith(balance));
    // The amounts start in one column.
    QCOMPARE(lines[0].indexOf(QStringLiteral("£250.00")), lines[1].indexOf(QStringLiteral("£600.00")));
    QCOMPARE(lines[1].indexOf(QStringLiteral("£600.00")), lines[2].indexOf(balance));
    QCOMPARE(page->lblExpendInfo->palette().color(QPalette::WindowText).hslHue(), 0); // red, dark enough to read
    // Income cells blue, expense cells red.
    QCOMPARE(list->topLevelItem(2)->foreground(3).color().hslHue(), 240);
    QCOMPARE(list->topLevelItem(0)->foreground(4).color().hslHue(), 0);

    page->cboFinanceYear->setCurrentIndex(1); // "June 31"
    page->cboExpYear->setEditText(QStringLiteral("2025"));
    // With the June year end, 2025 runs from the second half of 2024 into 2025, so the first two
    // rows drop out: income 250 + 10 = 260, expenditure 40.50, balance 219.50, shown in blue
    // because it is not negative.
    QCOMPARE(Column(list, 1), (QStringList{"01/07/2024", "05/04/2025", "06/04/2025"}));
    lines = labelLines(page);
    QVERIFY(lines[0].endsWith(QStringLiteral("£260.00")) && lines[1].endsWith(QStringLiteral("£40.50")));
    QVERIFY(lines[2].endsWith(QStringLiteral("£219.50")));
    QCOMPARE(page->lblExpendInfo->palette().color(QPalette::WindowText).hslHue(), 240);

    // Sorted by the hidden date key: the first click puts the latest first.
    ClickTitle(list, 1);
    QCOMPARE(Column(list, 1), (QStringList{"06/04/2025", "05/04/2025", "01/07/2024"}));

    // A year that isn't a number matches no rows; the balance is left blank and the label stays
    // blue.
    page->cboExpYear->setEditText(QStringLiteral("next"));
    QCOMPARE(list->topLevelItemCount(), 0);
    QCOMPARE(labelLines(page)[2].trimmed(), QStringLiteral("Balance:")); // nothing after it
    QCOMPARE(page->lblExpendInfo->palette().color(QPalette::WindowText).hslHue(), 240);
}

void tst_FinanceWindows::addAndSave()
{
    // The fixture's country switches the editor to month-first dates and a dollar label; the
    // default QLocale is set as well so the list formats dollars.
    Herd herd(QStringLiteral("United States"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); // the currency sign
    AddAnimal(QStringLiteral("Bo"));
    FinancePage* page = herd.show("Finance")->fmeExpenditure;
    // The Add button goes through the main command hook, so the hook must be installed for the
    // click to open the editor.
    QVERIFY(bool(mainCommandHooks().addExpense));
    QTest::mouseClick(page->cmdAddExpense, Qt::LeftButton);
    frmExpenditure* editor = frmExpenditure::loaded();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->windowTitle(), QStringLiteral("Expenditure"));
    QVERIFY(editor->cmdSave->isVisible() && !editor->cmdUpdate->isVisible());
    QCOMPARE(editor->lblAmountTitle->text(), QStringLiteral("Amount $"));
    // The date box starts filled with the fixture's fixed today in month-first order.
    QCOMPARE(editor->txtExpendDate->text(), QStringLiteral("12/14/2026"));
    QCOMPARE(editor->searchList->itemText(0), QStringLiteral("* All Animals"));
    // Categories list expense kinds alphabetically; choosing Income (button 0) swaps in the income
    // list, and button 1 switches back to expenses.
    QCOMPARE(editor->cboCategory->itemText(0), QStringLiteral("Advertising")); // expenses, alphabetical
    QTest::mouseClick(editor->optFinance[0], Qt::LeftButton);
    QCOMPARE(editor->cboCategory->itemText(0), QStringLiteral("Animal Sale"));
    QTest::mouseClick(editor->optFinance[1], Qt::LeftButton);

    // With the date cleared and no name, details or amount, Save shows all four problems in one
    // Error box and writes nothing.
    editor->txtExpendDate->clear();
    QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().shown.size(), 1);
    QCOMPARE(herd.env.prompt().shown[0].box.title, QStringLiteral("Error"));
    QCOMPARE(herd.env.prompt().shown[0].box.text, QStringLiteral("Please enter date in a valid format.\r\n"
                                                                 "Please choose a name to add the record to.\r\n"
                                                                 "Please enter some details.\r\n"
                                                                 "The box \"Amount\" takes a number from 0 to 922,337,203,685,477.\r\n"));
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM expenditure"), QStringList{"0"});

    QTest::keyClicks(editor->txtExpendDate, QStringLiteral("04/07/2025"));
    editor->searchList->setEditText(QStringLiteral("Bo"));
    QTest::keyClicks(editor->txtExpenditure, QStringLiteral("Hay"));
    // The typed dollar sign is accepted and dropped, so the stored amount is 12.5.
    QTest::keyClicks(editor->txtAmount, QStringLiteral("$12.50"));
    editor->cboCategory->setEditText(QStringLiteral("Feed"));
    // Yes to the Add Expense question keeps the editor open for another entry; it clears the date
    // but keeps the chosen name.
    herd.env.prompt().answer(Prompt::Answer::Yes); // another one
    QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().shown.last().box.title, QStringLiteral("Add Expense"));
    QCOMPARE(ColumnValues("SELECT name || '|' || expense_date || '|' || amount || '|' || income FROM expenditure"),
             QStringList{"Bo|2025-04-07|12.5|0.0"});
    QCOMPARE(herd.saveLog(),
             QStringList{"Save Finance: Bo, Expenditure date - 04/07/2025' Amount - 12.50 Category - Feed"});
    QVERIFY(frmExpenditure::isLoaded());
    QCOMPARE(editor->txtExpendDate->text(), QString());
    QCOMPARE(editor->searchList->currentText(), QStringLiteral("Bo"));
    QCOMPARE(page->lstExpend->topLevelItemCount(), 1);
    QCOMPARE(page->lstExpend->topLevelItem(0)->text(4), QStringLiteral("$12.50"));
    // Restores the UK default so the following tests still see pounds.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

void tst_FinanceWindows::openUpdateAndDelete()
{
    Herd herd;
    // An income row with an explicit id, so the editor's id box can be checked against it.
    herd.db().exec("INSERT INTO expenditure (id, name, expense_date, details, amount, income, category) VALUES "
                   "(40000, 'Bo', '2025-01-02', 'Kit sold', 0, 20, 'Animal Sale')");
    FinancePage* page = herd.show("Finance")->fmeExpenditure;
    ClickRow(page->lstExpend, 0);
    frmExpenditure* editor = frmExpenditure::loaded();
    QVERIFY(editor && editor->isVisible());
    // Opening a row puts the app in edit mode; Update later clears it and closes the editor.
    QVERIFY(app().editMode);
    QCOMPARE(editor->windowTitle(), QStringLiteral("Expense Record"));
    QVERIFY(editor->cmdUpdate->isVisible() && editor->cmdDelete->isVisible() && !editor->cmdSave->isVisible());
    QCOMPARE(editor->txtID->text(), QStringLiteral("40000"));
    // The row has income 20 and no amount, so the editor opens on Income (button 0) and shows 20
    // in the amount box.
    QVERIFY(editor->optFinance[0]->isChecked());
    QCOMPARE(editor->txtAmount->text(), QStringLiteral("20"));
    QCOMPARE(editor->cboCategory->currentText(), QStringLiteral("Animal Sale"));
    QCOMPARE(editor->txtExpendDate->text(), QStringLiteral("02/01/2025"));

    // Changing the amount on an income record rewrites the income column and leaves amount at 0;
    // an update adds nothing to the save log.
    editor->txtAmount->setText(QStringLiteral("25"));
    QTest::mouseClick(editor->cmdUpdate, Qt::LeftButton);
    QVERIFY(!frmExpenditure::isLoaded());
    QVERIFY(!app().editMode);
    QCOMPARE(ColumnValues("SELECT id || '|' || income || '|' || amount FROM expenditure"),
             QStringList{"40000|25.0|0.0"});
    QVERIFY(herd.saveLog().isEmpty());

    ClickRow(page->lstExpend, 0);
    // No keeps both the record and the editor open; the Yes retry then deletes the row and the
    // list empties.
    herd.env.prompt().answer(Prompt::Answer::No);
    QTest::mouseClick(frmExpenditure::loaded()->cmdDelete, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Delete Record?|Are you sure you want to permanently remove this expense record from the "
                         "database?"});
    QVERIFY(frmExpenditure::isLoaded());
    herd.env.prompt().answer(Prompt::Answer::Yes);
    QTest::mouseClick(frmExpenditure::loaded()->cmdDelete, Qt::LeftButton);
    QVERIFY(!frmExpenditure::isLoaded());
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM expenditure"), QStringList{"0"});
    QCOMPARE(page->lstExpend->topLevelItemCount(), 0);
}

// An older file's negative amounts open as they are and survive an unchanged Update; a typed
// negative or out-of-range amount is refused with its reason.
void tst_FinanceWindows::amountsStayAsStored()
{
    Herd herd;
    add("Bo", "2025-01-02", -5, 0, "Refund");
    add("Bo", "2025-01-03", 0, -7.5, "Returned kit");
    FinancePage* page = herd.show("Finance")->fmeExpenditure;
    // Reads amount and income in insertion order so each check sees both stored rows side by side.
    const auto rows = [] { return ColumnValues("SELECT amount || '|' || income FROM expenditure ORDER BY id"); };

    // An unchanged negative amount passes Update with no prompt, even though typing the same value
    // would be refused.
    ClickRow(page->lstExpend, 0);
    frmExpenditure* editor = frmExpenditure::loaded();
    QVERIFY(editor->optFinance[1]->isChecked());
    QCOMPARE(editor->txtAmount->text(), QStringLiteral("-5"));
    QTest::mouseClick(editor->cmdUpdate, Qt::LeftButton);
    QVERIFY(herd.env.prompt().shown.isEmpty());
    QVERIFY(!frmExpenditure::isLoaded());
    QCOMPARE(rows(), (QStringList{"-5.0|0.0", "0.0|-7.5"}));

    ClickRow(page->lstExpend, 1);
    editor = frmExpenditure::loaded();
    QVERIFY(editor->optFinance[0]->isChecked());
    QCOMPARE(editor->txtAmount->text(), QStringLiteral("-7.5"));
    QTest::mouseClick(editor->cmdUpdate, Qt::LeftButton);
    QVERIFY(herd.env.prompt().shown.isEmpty());
    QCOMPARE(rows(), (QStringList{"-5.0|0.0", "0.0|-7.5"}));

    // A changed amount is checked like a typed one.
    const QString sign = QStringLiteral("Please enter the amount without a minus sign: Income or Expense gives it its sign.\r\n");
    const QString range = QStringLiteral("Please enter an amount no larger than 922,337,203,685,477.\r\n");
    const QString amountBox =
        QStringLiteral("The box \"Amount\" takes a number from 0 to 922,337,203,685,477.\r\n");
    // Each typed amount maps to its own message: a minus sign, text that isn't a number, and a
    // number past the 922,337,203,685,477 limit.
    const QList<std::pair<QString, QString>> typed = {{"-6", sign}, {"12 50", amountBox}, {"12345678901234567890", range}};
    for (const auto& [amount, problem] : typed) {
        ClickRow(page->lstExpend, 0);
        editor = frmExpenditure::loaded();
        editor->txtAmount->clear();
        QTest::keyClicks(editor->txtAmount, amount);
        QTest::mouseClick(editor->cmdUpdate, Qt::LeftButton);
        QCOMPARE(herd.env.prompt().shown.last().box.title, QStringLiteral("Error"));
        QCOMPARE(herd.env.prompt().shown.last().box.text, problem);
        QVERIFY(frmExpenditure::isLoaded());
        // The refused editor stays loaded, so it is closed before the next row click opens a fresh
        // one.
        frmExpenditure::unload();
    }
    // Switching the kind is a change too.
    ClickRow(page->lstExpend, 0);
    // Moving the -5 expense to Income counts as a change, so the stored negative is checked and
    // refused; neither row is altered.
    QTest::mouseClick(frmExpenditure::loaded()->optFinance[0], Qt::LeftButton);
    QTest::mouseClick(frmExpenditure::loaded()->cmdUpdate, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().shown.last().box.text, sign);
    QCOMPARE(rows(), (QStringList{"-5.0|0.0", "0.0|-7.5"}));
}

void tst_FinanceWindows::printsTotalsAndRows()
{
    Herd herd;
    add("Bella", "2024-03-01", 500.00, 0, "Hay");
    add("* All Animals", "2024-07-01", 0, 250.00, "Kits sold");
    FinancePage* page = herd.show("Finance")->fmeExpenditure;
    QVERIFY(page->cmdExpenditure_print->isEnabled());

    // The first prompt raised by Print is titled Adjust Columns; Cancel is queued to answer it.
    herd.env.prompt().answer(Prompt::Answer::Cancel);
    QTest::mouseClick(page->cmdExpenditure_print, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().shown.last().box.title, QStringLiteral("Adjust Columns"));

    const QString pdf = herd.env.home() + QStringLiteral("/finance.pdf");
    printTo(herd, page, pdf);
    QVERIFY(QFile::exists(pdf));
    QStringList lines;
    // Blank lines are dropped and spacing collapsed so gaps in the PDF layout don't affect
    // matching.
    for (const QString& line : PdfText(pdf).split(QLatin1Char('\n'))) {
        if (!line.simplified().isEmpty())
            lines << line.simplified();
    }
    // All Animals: no title line; the totals stand above the column headers.
    const int income = lines.indexOf(QRegularExpression(QStringLiteral("^Income: £250.00$")));
    QVERIFY2(income >= 0, qPrintable(lines.join(QLatin1Char('|'))));
    QCOMPARE(lines.mid(income + 1, 2), (QStringList{"Expenditure: £500.00", "Balance: " + QLocale().toCurrencyString(-250.0)}));
    QVERIFY(lines.indexOf(QRegularExpression(QStringLiteral("^Date Name Income Expense Category Details"))) > income);
    // Each printed row carries name, amount, category and details; the empty expense cell adds
    // nothing between them.
    QVERIFY(lines.filter(QStringLiteral("* All Animals £250.00 Feed Kits sold")).size() == 1);
    QVERIFY(lines.filter(QStringLiteral("Expenditure ")).filter(QStringLiteral("14/12/2026")).isEmpty());
    // Clears the file chooser that printTo set, so its scripted answer doesn't reach later tests.
    setFileChooser(nullptr);
}

// The year box keeps the keyboard while the page follows each key.
void tst_FinanceWindows::yearTypedKeyByKey()
{
    Herd herd;
    add("Bella", "2029-12-31", 100.00, 0);
    add("Bella", "2030-03-01", 30.25, 0);
    add("Bo", "2031-01-01", 7.00, 0);
    frmTree* w = herd.show("Finance");
    // Keyboard focus only lands once the window is active, so the test waits for that before
    // clicking.
    QVERIFY(QTest::qWaitForWindowActive(w));
    FinancePage* page = w->fmeExpenditure;
    QTest::mouseClick(page->optViewExpend[2], Qt::LeftButton);
    QComboBox* year = page->cboExpYear; // it takes the keyboard for its text box
    QTest::mouseClick(year->lineEdit(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), year);
    // Ctrl+A selects the box's current text so the first digit replaces it.
    QTest::keyClick(year, Qt::Key_A, Qt::ControlModifier);
    for (const char key : {'2', '0', '3', '0'}) {
        // If refreshing the list after a key moved focus away, the next key would land elsewhere
        // and the focus check below would fail.
        QTest::keyClick(QApplication::focusWidget(), key); // wherever the keyboard is now
        QCOMPARE(QApplication::focusWidget(), year);
    }
    QCOMPARE(page->cboExpYear->currentText(), QStringLiteral("2030"));
    // With the default December 31 year end, 2030 keeps only the single row dated in that year,
    // whose 30.25 becomes the expenditure line.
    QCOMPARE(Column(page->lstExpend, 1), QStringList{"01/03/2030"});
    QVERIFY(labelLines(page)[1].endsWith(QStringLiteral("£30.25")));
    QVERIFY(page->cboExpYear->isVisible() && page->cboFinanceYear->isVisible());
}

// Each cell and each total is the stored amount, or their sum, rounded once to the penny (halves
// to even), on the page and on paper alike.
void tst_FinanceWindows::roundedOnceOnPageAndPaper()
{
    Herd herd;
    // Ten expenses of 1.125 each: every cell rounds half to even to £1.12, yet their sum 11.25
    // shows as £11.25, not 10 × 1.12 = 11.20.
    for (int i = 0; i < 10; ++i)
        add("Bo", "2025-01-02", 1.125, 0, "Hay");
    add("Bella", "2025-01-03", 0, 12.345, "Kit sold");
    FinancePage* page = herd.show("Finance")->fmeExpenditure;
    // The income row has no expense, so the last cell in the expense column is empty.
    QCOMPARE(Column(page->lstExpend, 4), QStringList(10, "£1.12") << "");
    QCOMPARE(Column(page->lstExpend, 3).last(), QStringLiteral("£12.34"));
    QStringList lines = labelLines(page);
    // The balance rounds the raw difference 1.095 to £1.10, while subtracting the rounded totals
    // 12.34 - 11.25 would give £1.09.
    QVERIFY2(lines[0].endsWith(QStringLiteral(" £12.34")) && lines[1].endsWith(QStringLiteral(" £11.25")) &&
                 lines[2].endsWith(QStringLiteral(" £1.10")), // 12.345 - 11.25 = 1.095
             qPrintable(lines.join('|')));

    const QString pdf = herd.env.home() + QStringLiteral("/pennies.pdf");
    printTo(herd, page, pdf);
    // Collapsing whitespace lets one check match the three printed total lines as a single run.
    const QString text = PdfText(pdf).simplified();
    QVERIFY2(text.contains("Income: £12.34 Expenditure: £11.25 Balance: £1.10"), qPrintable(text));
    QCOMPARE(text.count("£1.12 Feed Hay"), 10);
    QVERIFY(text.contains("Bella £12.34 Feed Kit sold"));
    setFileChooser(nullptr);
}

QTEST_MAIN(tst_FinanceWindows)
#include "tst_finance_windows.moc"
