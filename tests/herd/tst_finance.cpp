/*
 * Checks the finance calculations against a fresh data file. The year-end text and year pick a
 * fiscal year's first day, and that day bounds which expenditure rows are totalled. Totals are
 * kept as Cents, so they saturate at the currency limit instead of wrapping, and each cell and
 * total is rounded once, halves to even. Typed amounts are read by locale and checked before any
 * insert or update, while stored rows keep their values. Names and texts are stored with "$" and
 * listed with an apostrophe.
 */
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "herd/Finance.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QTest>
#include <cmath>

namespace {

// Writes one expenditure row straight to the table with category Feed and details "x": amount
// holds the expense and income the income.
void add(const char* name, const char* date, double amount, double income)
{
    app().dbMain->exec(QStringLiteral("INSERT INTO expenditure (name, expense_date, details, amount, income, category) "
                                      "VALUES (?, ?, 'x', ?, ?, 'Feed')"),
                       {name, date, amount, income});
}

// The fixture of the fiscal-year totals.
void addYearRows()
{
    // Two rows before and after each fiscal boundary tested: 2024-03-01 lies before an April 6
    // start, and 2025-04-06 lies just past an April 5 end.
    add("Bella", "2024-03-01", 500.00, 0);
    add("Bella", "2024-06-30", 100.00, 0);
    // A row with no matching animal, listed under its stored name in viewsAndCells.
    add("* All Animals", "2024-07-01", 0, 250.00);
    add("Bo", "2025-04-05", 40.50, 0);
    add("Bella", "2025-04-06", 0, 10.00);
}

} // namespace

class tst_Finance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startDates_data();
    void startDates();
    void fiscalYearTotals_data();
    void fiscalYearTotals();
    void viewsAndCells();
    void money_data();
    void money();
    void checks();
    void typedAmounts_data();
    void typedAmounts();
    void storedAmountsKept();
    void totalsNeverOverflow();
    void roundedOnce_data();
    void roundedOnce();
    void storeIncomeAndExpense();
};

void tst_Finance::startDates_data()
{
    // The year text names the calendar year in which the fiscal year ends. "April 5" with "2025"
    // therefore starts on 2024-04-06, the day after the previous end.
    QTest::addColumn<QString>("yearEnd");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QDate>("start");
    QTest::newRow("December 31") << "December 31" << "2024" << QDate(2024, 1, 1);
    QTest::newRow("June 31") << "June 31" << "2025" << QDate(2024, 7, 1);
    QTest::newRow("March 31") << "March 31" << "2025" << QDate(2024, 4, 1);
    QTest::newRow("September 30") << "September 30" << "2025" << QDate(2024, 10, 1);
    QTest::newRow("April 5") << "April 5" << "2025" << QDate(2024, 4, 6);
    // A null QDate is the answer for a year that is not a number or a year end that is not on the
    // list.
    QTest::newRow("not a year") << "June 31" << "20x5" << QDate();
    QTest::newRow("not a year end") << "June 30" << "2025" << QDate();
}

void tst_Finance::startDates()
{
    QFETCH(QString, yearEnd);
    QFETCH(QString, year);
    QFETCH(QDate, start);
    QCOMPARE(FinancialStartDate(yearEnd, year), start);
    // The list of year ends has five entries; "June 30" is not one of them.
    QCOMPARE(FiscalYearEnds().size(), 5);
}

void tst_Finance::fiscalYearTotals_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<qint64>("income");
    QTest::addColumn<qint64>("expense");
    QTest::addColumn<int>("rows");
    // From 2024-01-01 to 2024-12-31 the rows are 500 + 100 = 600 of expense (60000 cents) and 250
    // of income, making three rows.
    QTest::newRow("December 31 2024") << QDate(2024, 1, 1) << qint64(25000) << qint64(60000) << 3;
    // From 2024-07-01 to 2025-06-30 the income is 250 + 10 = 26000 cents and the expense is 40.50,
    // again three rows.
    QTest::newRow("June 31 2025") << QDate(2024, 7, 1) << qint64(26000) << qint64(4050) << 3;
    // From 2024-04-06 to 2025-04-05 the expense is 100 + 40.50 = 14050 cents and the income 250.
    // Both boundary rows fall outside.
    QTest::newRow("April 5 2025") << QDate(2024, 4, 6) << qint64(25000) << qint64(14050) << 3;
    // A null start selects nothing and leaves both sums at zero.
    QTest::newRow("no year") << QDate() << qint64(0) << qint64(0) << 0;
}

void tst_Finance::fiscalYearTotals()
{
    QFETCH(QDate, start);
    QFETCH(qint64, income);
    QFETCH(qint64, expense);
    QFETCH(int, rows);
    TestEnv env;
    NewDataFile();
    addYearRows();
    const FinanceList list = FinanceLines(FinanceView::FiscalYear, QString(), start);
    QCOMPARE(list.lines.size(), rows);
    QCOMPARE(qint64(RoundToCents(list.incomeSum)), income);
    QCOMPARE(qint64(RoundToCents(list.expenseSum)), expense);
    // The balance is income minus expense, worked from the sums.
    QCOMPARE(qint64(RoundToCents(list.balanceSum())), income - expense);
}

void tst_Finance::viewsAndCells()
{
    TestEnv env;
    NewDataFile();
    AddAnimal(QStringLiteral("O$Hara"), {{"prefix", "Ch"}});
    addYearRows();
    // Amounts of 0.1 and 0.2 sum to 30 cents only because the sum is rounded to cents once.
    add("O$Hara", "2023-12-12", 0.1, 0);
    add("O$Hara", "2024-01-09", 0.2, 0);
    // A row with NULL date and NULL amount shows blank cells rather than failing.
    app().dbMain->exec(QStringLiteral("INSERT INTO expenditure (name, expense_date, details, amount, income, category) "
                                      "VALUES ('O$Hara', NULL, 'Vet$s bill', NULL, 0, 'Vet$s')"));

    const FinanceList own = FinanceLines(FinanceView::Name, QStringLiteral("O$Hara"), {});
    QCOMPARE(own.lines.size(), 3);
    QCOMPARE(qint64(RoundToCents(own.expenseSum)), 30); // 0.1 + 0.2 in hundredths, no drift
    // Lines sort by date, and the NULL date comes first.
    const FinanceLine& undated = own.lines[0]; // no date sorts first
    QCOMPARE(undated.date, QString());
    QCOMPARE(undated.details, QStringLiteral("Vet's bill"));
    QCOMPARE(undated.category, QStringLiteral("Vet's"));
    QCOMPARE(undated.expense, QString());
    // An income of 0 shows as a blank cell, the same as MoneyText(0).
    QCOMPARE(undated.income, QString());
    QCOMPARE(undated.name, QStringLiteral("Ch O'Hara"));
    QCOMPARE(own.lines[1].sqlDate, QStringLiteral("2023-12-12"));
    QCOMPARE(own.lines[1].date, QStringLiteral("12/12/2023"));
    QCOMPARE(own.lines[1].expense, QStringLiteral("£0.10"));

    const FinanceList all = FinanceLines(FinanceView::AllAnimals, QString(), {});
    // The eight rows are the five fiscal rows plus the three O$Hara rows.
    QCOMPARE(all.lines.size(), 8);
    // Index 5 is the 2024-07-01 row, with the NULL, 2023-12-12, 2024-01-09, 2024-03-01 and
    // 2024-06-30 rows before it.
    QCOMPARE(all.lines[5].name, QStringLiteral("* All Animals")); // no animal: shown as stored
    QCOMPARE(all.lines[5].income, QStringLiteral("£250.00"));
    // The balance is income 260 minus expense 500 + 100 + 40.50 + 0.1 + 0.2 = 640.80, giving
    // -380.80.
    QCOMPARE(MoneyText(RoundToCents(all.balanceSum())), QLocale().toCurrencyString(-380.8)); // the locale's negative form
    QCOMPARE(MoneyText(0), QString());
}

void tst_Finance::money_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("dollar sign") << "en_US" << "$12.50" << 12.5;
    QTest::newRow("pound sign and grouping") << "en_GB" << "£1,234.50" << 1234.5;
    QTest::newRow("dollar under a pound locale") << "en_GB" << "$7" << 7.0;
    QTest::newRow("comma decimals") << "de_DE" << "1.234,5" << 1234.5;
    // A point is still read as the decimal separator under a comma locale when no comma appears.
    QTest::newRow("point under comma decimals") << "de_DE" << "12.5" << 12.5;
    // A value of -1 in this column means ParseMoney is expected to return nothing.
    QTest::newRow("not a number") << "en_GB" << "twelve" << -1.0;
    QTest::newRow("sign alone") << "en_GB" << "£" << -1.0;
    QTest::newRow("blank after the sign") << "en_GB" << "£ 12.50" << 12.5;
    // A blank between digits is refused unless the locale groups with a blank.
    QTest::newRow("blank inside") << "en_GB" << "12 50" << -1.0;
    QTest::newRow("blank between digits") << "en_GB" << "1 5" << -1.0;
    QTest::newRow("blank where the desktop groups with one") << "fr_FR" << "1 234,5" << 1234.5;
    QTest::newRow("Arabic-Indic") << "ar_EG" << QString::fromUtf8("١٢٫٥") << 12.5;
    // ParseMoney keeps all five decimals; storing rounds them to four (see storeIncomeAndExpense).
    QTest::newRow("five decimals, rounded when stored") << "en_GB" << "1.23456" << 1.23456;
}

void tst_Finance::money()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(double, value);
    const std::optional<double> read = ParseMoney(text, QLocale(locale));
    QCOMPARE(read.has_value(), value >= 0);
    if (read)
        QCOMPARE(*read, value);
}

void tst_Finance::checks()
{
    FinanceEntry empty;
    // The first check lists every missing field of an empty entry, one line each ending in CRLF.
    QCOMPARE(FinanceFirstProblems(empty), QStringLiteral("Please enter date in a valid format.\r\n"
                                                         "Please choose a name to add the record to.\r\n"
                                                         "Please enter some details.\r\n"
                                                         "The box \"Amount\" takes a number from 0 to 922,337,203,685,477.\r\n"));
    // The second check words the same four gaps differently and in another order.
    QCOMPARE(FinanceSecondProblems(empty), QStringLiteral("Please choose a name from the list.\r\n"
                                                          "Please enter the expense date in a valid format.\r\n"
                                                          "Please enter an expense description.\r\n"
                                                          "Please enter an amount in a numerical format.\r\n"));
    FinanceEntry right{QStringLiteral("Bo"), QStringLiteral("5/4/2025"), QStringLiteral("Hay"), QStringLiteral("$12.50"),
                       QString(), false};
    QCOMPARE(FinanceFirstProblems(right), QString());
    QCOMPARE(FinanceSecondProblems(right), QString());
    // FinanceFirstProblems rewrites the entry's amount text, dropping the currency sign.
    QCOMPARE(right.amount, QStringLiteral("12.50"));
}

void tst_Finance::typedAmounts_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("problem");
    const QString sign = QStringLiteral("Please enter the amount without a minus sign: Income or Expense gives it its sign.\r\n");
    const QString range = QStringLiteral("Please enter an amount no larger than 922,337,203,685,477.\r\n");
    QTest::newRow("plain") << "12.50" << "";
    // Both zero and minus zero are accepted.
    QTest::newRow("zero") << "0" << "";
    QTest::newRow("minus zero") << "-0" << "";
    QTest::newRow("negative") << "-12.50" << sign;
    QTest::newRow("negative with the sign") << "-£3" << sign;
    // 922337203685477 is the largest whole amount accepted; one more gets the range message.
    QTest::newRow("the limit") << "922337203685477" << "";
    QTest::newRow("past the limit") << "922337203685478" << range;
    QTest::newRow("twenty digits") << "12345678901234567890" << range;
    // An exponent form is not read as a number, so it gets the general message rather than the
    // range one.
    QTest::newRow("exponent") << "1e300" << "The box \"Amount\" takes a number from 0 to 922,337,203,685,477.\r\n";
    // A negative amount past the limit gets the range message, not the sign message.
    QTest::newRow("nineteen nines") << "-9999999999999999999" << range;
}

void tst_Finance::typedAmounts()
{
    QFETCH(QString, amount);
    QFETCH(QString, problem);
    TestEnv env;
    NewDataFile();
    FinanceEntry e{QStringLiteral("Bo"), QStringLiteral("5/4/2025"), QStringLiteral("Hay"), amount, QString(), false};
    QCOMPARE(FinanceFirstProblems(e), problem);
    // Nothing refused reaches the file, whoever calls.
    if (problem.isEmpty()) {
        InsertFinance(e);
    } else {
        // InsertFinance runs the same checks and throws AppError, so a refused entry writes no
        // row.
        QVERIFY_THROWS_EXCEPTION(AppError, InsertFinance(e));
    }
    QCOMPARE(ColumnValues(QStringLiteral("SELECT COUNT(*) FROM expenditure")),
             QStringList{problem.isEmpty() ? "1" : "0"});
}

// Rows of an older file or an import may hold negative amounts, or both columns: they open as
// stored and an unchanged update writes them back as they were.
void tst_Finance::storedAmountsKept()
{
    // With a nonzero amount the expense column is the one shown, even when it is negative.
    QCOMPARE(ShownAmountOf(-5, 0).income, false);
    QCOMPARE(ShownAmountOf(-5, 0).value, -5.0);
    // With a zero amount the income column is shown, with its value as stored.
    QCOMPARE(ShownAmountOf(0, -7.5).income, true);
    QCOMPARE(ShownAmountOf(0, -7.5).value, -7.5);
    // When both columns are nonzero, the amount is shown.
    QCOMPARE(ShownAmountOf(12, 3).value, 12.0);
    // When both are zero, the row counts as income.
    QCOMPARE(ShownAmountOf(0, 0).income, true);

    TestEnv env;
    NewDataFile();
    add("Bo", "2025-01-02", -5, 3);
    FinanceEntry e{QStringLiteral("Bo"), QStringLiteral("2/1/2025"), QStringLiteral("x"), QStringLiteral("-5"), QString(), false};
    // A typed -5 is refused on its own.
    QVERIFY(!FinanceFirstProblems(e).isEmpty());
    // With the stored pair kept on the entry, the same -5 passes, and the update writes back both
    // -5 and 3.
    e.kept = StoredAmounts{-5, 3};
    QCOMPARE(FinanceFirstProblems(e), QString());
    UpdateFinance(1, e);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT amount || '|' || income FROM expenditure")), QStringList{"-5.0|3.0"});
}

void tst_Finance::totalsNeverOverflow()
{
    TestEnv env;
    NewDataFile();
    Database::Transaction t(*app().dbMain);
    for (int i = 0; i < 200; ++i)
        add("Bo", "2025-01-02", 922337203685477.0, 0);
    // 1e300 is clamped to the limit, 92233720368547758 cents.
    add("Bo", "2025-01-03", 1e300, 0); // written by another tool: counted at the currency's limit
    t.commit();
    const FinanceList list = FinanceLines(FinanceView::AllAnimals, QString(), {});
    const Cents limit = 92233720368547758; // the limit in hundredths
    // Each row is 92233720368547700 cents; 200 of them plus the clamped row is the exact sum.
    QVERIFY(RoundToCents(list.expenseSum) == Cents(200) * 92233720368547700 + limit);
    QVERIFY(RoundToCents(list.balanceSum()) < 0);
    // 200 × 922337203685477 + 922337203685477.58 = 185389777940780877.58.
    QCOMPARE(MoneyText(RoundToCents(list.expenseSum)), QStringLiteral("£185,389,777,940,780,877.58"));
    // The negative total uses the locale's negative currency form.
    QCOMPARE(MoneyText(-RoundToCents(list.expenseSum)), QLocale().toCurrencyString(-1.0).replace("1.00", "185,389,777,940,780,877.58"));
    // Past 64 bits of whole units the digits stay exact.
    QCOMPARE(MoneyText(Cents(50000) * limit), QStringLiteral("£46,116,860,184,273,879,000.00"));
    QCOMPARE(MoneyText(Cents(5)), QStringLiteral("£0.05"));
    // Grouping and decimal marks follow the locale passed in, not the default.
    QCOMPARE(MoneyText(Cents(123456789), QLocale(QLocale::German, QLocale::Germany)),
             QLocale(QLocale::German, QLocale::Germany).toCurrencyString(1234567.89));
    // NaN counts as zero cents, and -1e300 clamps to the negative limit.
    QVERIFY(ToCents(std::nan("")) == 0);
    QVERIFY(ToCents(-1e300) == -limit);
}

void tst_Finance::roundedOnce_data()
{
    QTest::addColumn<QList<double>>("amounts"); // expenses as stored, one row each
    QTest::addColumn<QString>("cell");          // the first row's Expense cell
    QTest::addColumn<QString>("total");
    // A single 1.125 cell rounds half to even to 1.12, but ten of them sum exactly to 11.25.
    QTest::newRow("ten rows of 1.125") << QList<double>(10, 1.125) << "£1.12" << "£11.25";
    QTest::newRow("one row of 12.345") << QList<double>{12.345} << "£12.34" << "£12.34";
    // 1.5 cents rounds to the even 2 cents.
    QTest::newRow("half up to even") << QList<double>{0.015} << "£0.02" << "£0.02";
    // Each 0.5-cent cell rounds to the even 0, while their sum is exactly one cent.
    QTest::newRow("two halves make a cent") << QList<double>{0.005, 0.005} << "£0.00" << "£0.01";
    QTest::newRow("0.0051 is past the half") << QList<double>{0.0051} << "£0.01" << "£0.01";
    // A nonzero amount under half a cent shows as £0.00, whereas an exact zero shows blank (see
    // the AmountText(0) check).
    QTest::newRow("below a cent is not nothing") << QList<double>{0.004} << "£0.00" << "£0.00";
}

// A cell and a total are both the stored amount (or the sum of them) rounded once to the cent,
// halves to even; the balance is rounded from the exact sums too.
void tst_Finance::roundedOnce()
{
    QFETCH(QList<double>, amounts);
    QFETCH(QString, cell);
    QFETCH(QString, total);
    TestEnv env;
    NewDataFile();
    for (double amount : amounts)
        add("Bo", "2025-01-02", amount, 0);
    const FinanceList list = FinanceLines(FinanceView::AllAnimals, QString(), {});
    QCOMPARE(list.lines.size(), amounts.size());
    QCOMPARE(list.lines[0].expense, cell);
    QCOMPARE(AmountText(list.expenseSum), total);
    // With no income, the balance is the negative of the total in the locale's negative form.
    QCOMPARE(AmountText(list.balanceSum()), QLocale().toCurrencyString(-1.0).replace("1.00", total.mid(1)));
    QCOMPARE(AmountText(0), QString());
}

void tst_Finance::storeIncomeAndExpense()
{
    TestEnv env;
    NewDataFile();
    FinanceEntry sale{QStringLiteral("O'Hara"), QStringLiteral("5/4/2025"), QStringLiteral("Sold a kit"),
                      QStringLiteral("20"), QStringLiteral("Animal Sale"), true};
    const qint64 id = InsertFinance(sale);
    // "5/4/2025" is read day first and stored as 2025-04-05; the apostrophe is stored as "$".
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name || '|' || expense_date || '|' || amount || '|' || income "
                                         "FROM expenditure")),
             QStringList{"O$Hara|2025-04-05|0.0|20.0"});
    FinanceEntry feed{QStringLiteral("All Animals"), QStringLiteral("2025-04-06"), QStringLiteral("Vet's bill"),
                      QStringLiteral("1.23456"), QStringLiteral("Vet's"), false};
    // The update keeps the row's id and moves the value back to the amount column.
    UpdateFinance(id, feed);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT id || '|' || details || '|' || category || '|' || amount || '|' || "
                                         "income FROM expenditure")),
             QStringList{QString::number(id) + "|Vet$s bill|Vet$s|1.2346|0.0"});
    // The log line keeps the entry's typed texts and the apostrophe.
    QCOMPARE(FinanceSaveLogLine(sale),
             QStringLiteral("Save Finance: O'Hara, Expenditure date - 5/4/2025' Amount - 20 Category - Animal Sale"));
    DeleteFinance(id);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT COUNT(*) FROM expenditure")), QStringList{"0"});
}

QTEST_MAIN(tst_Finance)
#include "tst_finance.moc"
