#pragma once

#include <functional>

#include "core/Numbers.h"

#include "core/RowUpdate.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QtGlobal>
#include <QStringList>
#include <optional>

// Income and expenses: table expenditure. Name, details and category are stored with "'" as "$";
// amount (the expense) and income are REAL, rounded to 4 decimals; one of them is 0 on each row.

// The fiscal-year ends of the Finance page, in the order the box lists them. They are labels:
// "June 31" stands for the year that ends on the last day of June.
const QStringList& FiscalYearEnds();
// The first day of the fiscal year that ends in the year of yearText on yearEnd; an invalid QDate
// when yearEnd is none of the labels or yearText is no whole number.
QDate FinancialStartDate(const QString& yearEnd, const QString& yearText);

enum class FinanceView { Name, AllAnimals, FiscalYear };

struct FinanceLine {
    qint64 id = 0;
    QString date;      // short date
    QString name;      // the animal's full name, or the stored text decoded
    QString income;    // FormatMoney: empty for 0
    QString expense;
    QString category;  // decoded
    QString details;   // decoded
    QString sqlDate;   // "yyyy-MM-dd"
    QString storedName; // decoded, for the editor's name box
    double amountValue = 0;
    double incomeValue = 0;
};
Q_DECLARE_TYPEINFO(FinanceLine, Q_RELOCATABLE_TYPE); // long lists grow without copying their rows

// Money in whole hundredths, and in whole ten-thousandths as the currency column holds it. 128
// bits: a sum of many amounts near the currency's limit fits with room to spare, so a total never
// wraps round.
using Cents = __int128;
using TenThousandths = __int128;

// The largest amount of the currency column in hundredths, 922,337,203,685,477.58 (the old engine's
// currency: 64-bit ten-thousandths).
constexpr qint64 kCurrencyLimitCents = 92233720368547758;
// Whether the amount, to the hundredth, is one the currency column can hold: within the limit either side.
bool InCurrencyRange(double amount);
// A stored amount in whole ten-thousandths, exact for every double, halves to even. A stored value
// beyond the currency limit (only tools outside the program can write one) counts as the limit; NaN as 0.
TenThousandths ToTenThousandths(double amount);
// The one rounding of money shown, in a cell, a total or a printout: ten-thousandths to whole
// hundredths, halves to even (12.345 gives 12.34, 1.125 gives 1.12, 11.25 stays).
Cents RoundToCents(TenThousandths amount);
// A stored amount to the hundredth: ToTenThousandths, then RoundToCents.
Cents ToCents(double amount);

struct FinanceList {
    QList<FinanceLine> lines;
    // The stored amounts added up exactly; each total is rounded once, as a cell is.
    TenThousandths incomeSum = 0;
    TenThousandths expenseSum = 0;
    TenThousandths balanceSum() const { return incomeSum - expenseSum; }
};

// The rows of the view by date: Name those stored under dbName, FiscalYear those from start up to
// one year later (not included; no rows for an invalid start), AllAnimals every row. step() runs
// after each row read (a caller lets the window's events run there); when it returns false the
// rows end there.
FinanceList FinanceLines(FinanceView view, const QString& dbName, const QDate& start,
                         const std::function<bool()>& step = {});

// A money amount typed in the locale's form (its grouping too) or the plain form "1234.5", read by
// the one reader of numbers (stored rounded to four decimals); the locale's currency sign and "$" are left
// out, a blank only around them. nullopt when it is no number.
std::optional<double> ParseMoney(const QString& text, const QLocale& locale = QLocale());
// The amount box as the one reader of numbers knows it: 0 to the currency limit.
NumberBox AmountBox();
// A number as the amount box shows it: the locale's decimal separator, no grouping, no trailing zeros.
QString PlainNumberText(double value, const QLocale& locale = QLocale());
// Hundredths as FormatMoney shows them, every digit exact however large; empty text for 0.
QString MoneyText(Cents cents, const QLocale& locale = QLocale());
// An amount, a cell's or a total's, as the page and its printout show it: empty for 0, else the
// amount rounded by RoundToCents in the locale's currency form ("£0.00" for 0.004).
QString AmountText(TenThousandths amount, const QLocale& locale = QLocale());

// What the editor shows of a stored row: an Expense with its amount when it has one (either sign),
// otherwise an Income with its income.
struct ShownAmount {
    bool income = false;
    double value = 0;
};
ShownAmount ShownAmountOf(double amount, double income);

// A row's amounts as they are stored.
struct StoredAmounts {
    double amount = 0;
    double income = 0;
};

// The boxes of the income and expense editor.
struct FinanceEntry {
    QString name;
    QString date;
    QString details;
    QString amount;
    QString category;
    bool income = false;
    // Set when the amount box and the Income or Expense choice are as a stored row opened them:
    // the row's amounts are written back as they were, unchecked, so an older file's negative
    // amount survives an unchanged Update.
    std::optional<StoredAmounts> kept;
};

// The first check: the messages, each ending CR LF, for date, name, details and amount. A typed
// amount must be a number, without a sign (Income or Expense gives it one), within the currency limit.
QString FinanceFirstProblems(const FinanceEntry& entry);
// The second check; it takes every "$" out of the amount first (the box shows the result).
QString FinanceSecondProblems(FinanceEntry& entry);

qint64 InsertFinance(const FinanceEntry& entry);
void UpdateFinance(qint64 id, const FinanceEntry& entry, const WrittenColumns& only = std::nullopt);
void DeleteFinance(qint64 id);
QString FinanceSaveLogLine(const FinanceEntry& entry);
