#include "core/AppState.h"
#include "core/Database.h"
#include "herd/Finance.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QTest>

namespace {

void add(const char* name, const char* date, double amount, double income)
{
    app().dbMain->exec(QStringLiteral("INSERT INTO expenditure (name, expense_date, details, amount, income, category) "
                                      "VALUES (?, ?, 'x', ?, ?, 'Feed')"),
                       {name, date, amount, income});
}

// The fixture of the fiscal-year totals.
void addYearRows()
{
    add("Bella", "2024-03-01", 500.00, 0);
    add("Bella", "2024-06-30", 100.00, 0);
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
    void storeIncomeAndExpense();
};

void tst_Finance::startDates_data()
{
    QTest::addColumn<QString>("yearEnd");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QDate>("start");
    QTest::newRow("December 31") << "December 31" << "2024" << QDate(2024, 1, 1);
    QTest::newRow("June 31") << "June 31" << "2025" << QDate(2024, 7, 1);
    QTest::newRow("March 31") << "March 31" << "2025" << QDate(2024, 4, 1);
    QTest::newRow("September 30") << "September 30" << "2025" << QDate(2024, 10, 1);
    QTest::newRow("April 5") << "April 5" << "2025" << QDate(2024, 4, 6);
    QTest::newRow("not a year") << "June 31" << "20x5" << QDate();
    QTest::newRow("not a year end") << "June 30" << "2025" << QDate();
}

void tst_Finance::startDates()
{
    QFETCH(QString, yearEnd);
    QFETCH(QString, year);
    QFETCH(QDate, start);
    QCOMPARE(FinancialStartDate(yearEnd, year), start);
    QCOMPARE(FiscalYearEnds().size(), 5);
}

void tst_Finance::fiscalYearTotals_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<qint64>("income");
    QTest::addColumn<qint64>("expense");
    QTest::addColumn<int>("rows");
    QTest::newRow("December 31 2024") << QDate(2024, 1, 1) << qint64(25000) << qint64(60000) << 3;
    QTest::newRow("June 31 2025") << QDate(2024, 7, 1) << qint64(26000) << qint64(4050) << 3;
    QTest::newRow("April 5 2025") << QDate(2024, 4, 6) << qint64(25000) << qint64(14050) << 3;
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
    QCOMPARE(qint64(list.incomeCents), income);
    QCOMPARE(qint64(list.expenseCents), expense);
    QCOMPARE(qint64(list.balanceCents()), income - expense);
}

void tst_Finance::viewsAndCells()
{
    TestEnv env;
    NewDataFile();
    AddAnimal(QStringLiteral("O$Hara"), {{"prefix", "Ch"}});
    addYearRows();
    add("O$Hara", "2023-12-12", 0.1, 0);
    add("O$Hara", "2024-01-09", 0.2, 0);
    app().dbMain->exec(QStringLiteral("INSERT INTO expenditure (name, expense_date, details, amount, income, category) "
                                      "VALUES ('O$Hara', NULL, 'Vet$s bill', NULL, 0, 'Vet$s')"));

    const FinanceList own = FinanceLines(FinanceView::Name, QStringLiteral("O$Hara"), {});
    QCOMPARE(own.lines.size(), 3);
    QCOMPARE(qint64(own.expenseCents), 30); // 0.1 + 0.2 in hundredths, no drift
    const FinanceLine& undated = own.lines[0]; // no date sorts first
    QCOMPARE(undated.date, QString());
    QCOMPARE(undated.details, QStringLiteral("Vet's bill"));
    QCOMPARE(undated.category, QStringLiteral("Vet's"));
    QCOMPARE(undated.expense, QString());
    QCOMPARE(undated.income, QString());
    QCOMPARE(undated.name, QStringLiteral("Ch O'Hara"));
    QCOMPARE(own.lines[1].sqlDate, QStringLiteral("2023-12-12"));
    QCOMPARE(own.lines[1].date, QStringLiteral("12/12/2023"));
    QCOMPARE(own.lines[1].expense, QStringLiteral("£0.10"));

    const FinanceList all = FinanceLines(FinanceView::AllAnimals, QString(), {});
    QCOMPARE(all.lines.size(), 8);
    QCOMPARE(all.lines[5].name, QStringLiteral("* All Animals")); // no animal: shown as stored
    QCOMPARE(all.lines[5].income, QStringLiteral("£250.00"));
    QCOMPARE(MoneyText(all.balanceCents()), QLocale().toCurrencyString(-380.8)); // the locale's negative form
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
    QTest::newRow("point under comma decimals") << "de_DE" << "12.5" << 12.5;
    QTest::newRow("not a number") << "en_GB" << "twelve" << -1.0;
    QTest::newRow("sign alone") << "en_GB" << "£" << -1.0;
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
    QCOMPARE(FinanceFirstProblems(empty), QStringLiteral("Please enter date in a valid format.\r\n"
                                                         "Please choose a name to add the record to.\r\n"
                                                         "Please enter some details.\r\n"
                                                         "Please enter a numeric money amount.\r\n"));
    QCOMPARE(FinanceSecondProblems(empty), QStringLiteral("Please choose a name from the list.\r\n"
                                                          "Please enter the expense date in a valid format.\r\n"
                                                          "Please enter an expense description.\r\n"
                                                          "Please enter an amount in a numerical format.\r\n"));
    FinanceEntry right{QStringLiteral("Bo"), QStringLiteral("5/4/2025"), QStringLiteral("Hay"), QStringLiteral("$12.50"),
                       QString(), false};
    QCOMPARE(FinanceFirstProblems(right), QString());
    QCOMPARE(FinanceSecondProblems(right), QString());
    QCOMPARE(right.amount, QStringLiteral("12.50"));
}

void tst_Finance::storeIncomeAndExpense()
{
    TestEnv env;
    NewDataFile();
    FinanceEntry sale{QStringLiteral("O'Hara"), QStringLiteral("5/4/2025"), QStringLiteral("Sold a kit"),
                      QStringLiteral("20"), QStringLiteral("Animal Sale"), true};
    const qint64 id = InsertFinance(sale);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name || '|' || expense_date || '|' || amount || '|' || income "
                                         "FROM expenditure")),
             QStringList{"O$Hara|2025-04-05|0.0|20.0"});
    FinanceEntry feed{QStringLiteral("All Animals"), QStringLiteral("2025-04-06"), QStringLiteral("Vet's bill"),
                      QStringLiteral("1.23456"), QStringLiteral("Vet's"), false};
    UpdateFinance(id, feed);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT id || '|' || details || '|' || category || '|' || amount || '|' || "
                                         "income FROM expenditure")),
             QStringList{QString::number(id) + "|Vet$s bill|Vet$s|1.2346|0.0"});
    QCOMPARE(FinanceSaveLogLine(sale),
             QStringLiteral("Save Finance: O'Hara, Expenditure date - 5/4/2025' Amount - 20 Category - Animal Sale"));
    DeleteFinance(id);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT COUNT(*) FROM expenditure")), QStringList{"0"});
}

QTEST_MAIN(tst_Finance)
#include "tst_finance.moc"
