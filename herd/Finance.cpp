/*
 * Covers money and the expenditure table: listing rows for a view, converting amounts between
 * doubles, ten-thousandths and cents, making exact currency text, checking typed entries and
 * writing them. Amounts travel as doubles from the database and the boxes, become whole
 * ten-thousandths for sums and display, and become cents, rounded half to even, for range checks
 * and text. A typed FinanceEntry is checked by the problem functions, then values() checks it
 * again and builds the six parameters that InsertFinance and UpdateFinance bind in the same column
 * order.
 */
#include "herd/Finance.h"

#include "core/Database.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/HerdData.h"
#include "core/Lists.h"
#include "core/Numbers.h"
#include "core/Schema.h"
#include "core/TextUtils.h"

#include <QHash>
#include <algorithm>
#include <QSqlQuery>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// One fiscal-year choice: its label, the month and day the year starts on, and the offset added to
// the typed year.
struct YearEnd {
    const char* label;
    int month; // of the first day
    int day;
    int yearOffset;
};

// With offset −1, typed year Y for "March 31" starts on 1 April of Y−1; "December 31" starts on 1
// January of Y itself.
constexpr YearEnd kYearEnds[] = {
    {"December 31", 1, 1, 0}, {"June 31", 7, 1, -1}, {"March 31", 4, 1, -1},
    {"September 30", 10, 1, -1}, {"April 5", 4, 6, -1},
};

// A stored amount as its cell shows it (AmountText). Each amount is formatted once per list:
// amounts repeat, and the locale's currency text is slow to make.
class MoneyCells {
public:
    // Looks the value up first and formats only on a miss, so repeated amounts share one text.
    const QString& operator()(double value)
    {
        const auto found = m_made.constFind(value);
        if (found != m_made.constEnd())
            return *found;
        return *m_made.insert(value, AmountText(ToTenThousandths(value), m_locale));
    }

private:
    QLocale m_locale;
    QHash<double, QString> m_made;
};

// Rounds half to even at four decimals, the precision the table keeps.
double stored(double value)
{
    return RoundHalfEven(value, 4);
}

} // namespace

const QStringList& FiscalYearEnds()
{
    // Built once, in table order, so the list positions match kYearEnds.
    static const QStringList labels = [] {
        QStringList l;
        for (const YearEnd& e : kYearEnds)
            l << QString::fromLatin1(e.label);
        return l;
    }();
    return labels;
}

// Returns an invalid QDate when the year cannot be read or the label is not one of the table's.
QDate FinancialStartDate(const QString& yearEnd, const QString& yearText)
{
    const std::optional<int> read = ReadYear(yearText);
    if (!read)
        return {};
    const int year = *read;
    for (const YearEnd& e : kYearEnds) {
        if (yearEnd == QLatin1String(e.label))
            return QDate(year + e.yearOffset, e.month, e.day);
    }
    return {};
}

FinanceList FinanceLines(FinanceView view, const QString& dbName, const QDate& start, const std::function<bool()>& step)
{
    FinanceList list;
    QString sql = QStringLiteral("SELECT id, name, expense_date, details, amount, income, category FROM expenditure");
    QVariantList params;
    switch (view) {
    case FinanceView::Name:
        sql += QStringLiteral(" WHERE name = ?");
        params << dbName;
        break;
    case FinanceView::FiscalYear:
        // With no valid start there is no year to select, so the list is empty rather than
        // unfiltered.
        if (!start.isValid())
            return list;
        // The range is half-open: from the start date up to, but not including, the same day a
        // year later.
        sql += QStringLiteral(" WHERE expense_date >= ? AND expense_date < ?");
        params << start.toString(Qt::ISODate) << start.addYears(1).toString(Qt::ISODate);
        break;
    case FinanceView::AllAnimals:
        break;
    }
    sql += QStringLiteral(" ORDER BY expense_date, id");
    FirstRowsByName names;
    // Holds one entry per appended line, in the same order, so the index after the loop pairs each
    // line with its name row.
    std::vector<const FirstRowsByName::Row*> named; // of each line
    DateTexts dates;
    MoneyCells money;
    bool stopped = false;
    HerdDatabase().forEachRow(sql, params, [&](const QSqlQuery& r) {
        // forEachRow keeps delivering rows, so once step has asked to stop, each later row is
        // skipped here.
        if (stopped)
            return;
        FinanceLine line;
        line.id = r.value(0).toLongLong();
        const QString name = r.value(1).toString();
        named.push_back(names.add(name));
        line.storedName = DecodeQuote(name);
        const DateTexts::Texts& date = dates(r.value(2));
        line.date = date.shortDate;
        line.sqlDate = date.sortKey;
        line.details = DecodeQuote(r.value(3).toString());
        line.amountValue = r.value(4).toDouble(); // NULL reads as 0
        line.incomeValue = r.value(5).toDouble();
        line.expense = money(line.amountValue);
        line.income = money(line.incomeValue);
        line.category = DecodeQuote(r.value(6).toString());
        // Sums are kept in whole ten-thousandths, so adding many rows gathers no binary rounding
        // error.
        list.expenseSum += ToTenThousandths(line.amountValue);
        list.incomeSum += ToTenThousandths(line.incomeValue);
        list.lines.append(std::move(line));
        // The flag is set after the append, so the row during which step returns false stays in
        // the list.
        stopped = step && !step();
    });
    // Full names are resolved in one pass after all rows are read, then copied to each line
    // through its saved row pointer.
    names.lookUp();
    for (qsizetype i = 0; i < list.lines.size(); ++i)
        list.lines[i].name = named[size_t(i)]->fullName;
    return list;
}

NumberBox AmountBox()
{
    // Accepts 0 up to the currency limit in whole units, with any number of decimals.
    return NumberBox{QStringLiteral("Amount"), 0, double(kCurrencyLimitCents / 100), kAnyDecimals};
}

std::optional<double> ParseMoney(const QString& text, const QLocale& locale)
{
    QString plain = text;
    plain.remove(locale.currencySymbol(QLocale::CurrencySymbol));
    plain.remove(QLatin1Char('$'));
    // The one reader, with room for the sign and the range, which the checks name themselves. A
    // blank is read only where the desktop groups digits with one: "12 50" is no amount.
    NumberBox any = AmountBox();
    // The range is widened to every finite double so the reader turns down only unreadable text,
    // and AmountProblem then names the range and sign problems itself.
    any.least = -std::numeric_limits<double>::max();
    any.most = std::numeric_limits<double>::max();
    return ReadTypedNumber(plain, any, locale).value;
}

QString PlainNumberText(double value, const QLocale& locale)
{
    // Group separators are left out so the text reads back as a plain number; the shortest form
    // keeps every digit the double needs.
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'f', QLocale::FloatingPointShortest);
}

namespace {

// The amount in ten-thousandths, to the last digit: the whole part is taken apart from the
// fraction, as a double past 2^53 ten-thousandths cannot hold them all. Nothing for a value far
// beyond any currency.
std::optional<TenThousandths> exactTenThousandths(double amount)
{
    // NaN, infinities and magnitudes of 1e30 or more give no value; ToTenThousandths maps them to
    // 0 or the limit.
    if (!std::isfinite(amount) || std::fabs(amount) >= 1e30)
        return std::nullopt;
    const double whole = std::trunc(amount);
    // For 12.345678, whole is 12, giving 120000; the fraction times 10000 is about 3456.78, which
    // rounds to 3457, for 123457 in all.
    return TenThousandths(whole) * 10000 + TenThousandths(RoundHalfEven((amount - whole) * 10000.0));
}

} // namespace

bool InCurrencyRange(double amount)
{
    const std::optional<TenThousandths> exact = exactTenThousandths(amount);
    if (!exact)
        return false;
    // The check is made on the rounded cents, so an amount a fraction of a cent over the limit
    // that rounds down to it still passes.
    const Cents cents = RoundToCents(*exact);
    return cents <= kCurrencyLimitCents && cents >= -kCurrencyLimitCents;
}

TenThousandths ToTenThousandths(double amount)
{
    constexpr TenThousandths limit = std::numeric_limits<qint64>::max();
    // NaN counts as 0; values too large to convert become ±limit, and the rest are clamped into
    // the qint64 range.
    if (std::isnan(amount))
        return 0;
    const std::optional<TenThousandths> exact = exactTenThousandths(amount);
    if (!exact)
        return amount < 0 ? -limit : limit;
    return std::clamp(*exact, -limit, limit);
}

Cents RoundToCents(TenThousandths amount)
{
    using Unsigned = unsigned __int128;
    // Working on the unsigned magnitude keeps the most negative value from overflowing when
    // negated.
    const Unsigned magnitude = amount < 0 ? Unsigned(0) - Unsigned(amount) : Unsigned(amount);
    Unsigned cents = magnitude / 100;
    const unsigned rest = unsigned(magnitude % 100);
    // Half goes to the even cent: 1250 ten-thousandths is 12 cents, 1350 is 14, and −1350 is −14.
    if (rest > 50 || (rest == 50 && cents % 2 == 1))
        ++cents;
    return amount < 0 ? -Cents(cents) : Cents(cents);
}

Cents ToCents(double amount)
{
    return RoundToCents(ToTenThousandths(amount));
}

namespace {

// Hundredths in the locale's currency form, every digit exact however large; negative gives the
// negative form (also to an amount that rounds to 0).
QString currencyText(Cents cents, bool negative, const QLocale& locale)
{
    using Unsigned = unsigned __int128;
    const Unsigned magnitude = cents < 0 ? Unsigned(0) - Unsigned(cents) : Unsigned(cents);
    Unsigned whole = magnitude / 100;
    // For 123457 cents, whole is 1234 and hundredths is 57.
    const int hundredths = int(magnitude % 100);
    // The locale's own text where the whole part fits 64 bits (its grouping and digits), else
    // grouped by threes here.
    QString number;
    if (whole <= Unsigned(std::numeric_limits<qulonglong>::max())) {
        number = locale.toString(qulonglong(whole));
    } else {
        const bool grouped = !(locale.numberOptions() & QLocale::OmitGroupSeparator);
        // Digits are added from the right, with a separator placed before each group of three that
        // follows, unless the locale omits separators.
        for (int n = 0; whole; ++n, whole /= 10) {
            if (grouped && n && n % 3 == 0)
                number.prepend(locale.groupSeparator());
            number.prepend(locale.toString(int(whole % 10)));
        }
    }
    // Both hundredth digits are always written, so 5 hundredths shows as "05".
    number += locale.decimalPoint() + locale.toString(hundredths / 10) + locale.toString(hundredths % 10);
    // The currency's form (sign, brackets, symbol's place) taken from one unit of the same sign.
    QString text = locale.toCurrencyString(negative ? -1.0 : 1.0, QString(), 2);
    const QString one = locale.toString(1.0, 'f', 2);
    const qsizetype at = text.indexOf(one);
    // When the formatted one is not found in the pattern, the whole amount is formatted from a
    // double instead.
    if (at < 0)
        return locale.toCurrencyString(double(cents) / 100.0, QString(), 2);
    return text.replace(at, one.size(), number);
}

} // namespace

QString AmountText(TenThousandths amount, const QLocale& locale)
{
    // Zero shows as empty. The sign comes from the ten-thousandths, so −40 rounds to 0 cents but
    // still gets the negative form.
    return amount == 0 ? QString() : currencyText(RoundToCents(amount), amount < 0, locale);
}

QString MoneyText(Cents cents, const QLocale& locale)
{
    return cents == 0 ? QString() : currencyText(cents, cents < 0, locale);
}

// A nonzero amount is an expense; otherwise income is shown and flagged, including when both are
// zero.
ShownAmount ShownAmountOf(double amount, double income)
{
    if (amount != 0)
        return {false, amount};
    return {true, income};
}

namespace {

// What is wrong with the typed amount, CR LF ended; empty when nothing is (or it is kept as stored).
QString AmountProblem(const FinanceEntry& e)
{
    // Text that cannot be read is refused even when the stored amounts are kept; only the range
    // and sign checks are skipped.
    const std::optional<double> amount = ParseMoney(e.amount);
    if (!amount)
        return NumberBoxTakes(AmountBox()) + QStringLiteral("\r\n");
    if (e.kept)
        return {};
    if (!InCurrencyRange(*amount))
        return QStringLiteral("Please enter an amount no larger than ") + QLocale().toString(kCurrencyLimitCents / 100) +
               QStringLiteral(".\r\n");
    if (*amount < 0)
        return QStringLiteral("Please enter the amount without a minus sign: Income or Expense gives it its sign.\r\n");
    return {};
}

} // namespace

// Every failing check adds its own line, in the order date, name, details, amount.
QString FinanceFirstProblems(const FinanceEntry& e)
{
    QString message;
    if (!TypedDate(e.date).isValid())
        message += QStringLiteral("Please enter date in a valid format.\r\n");
    if (e.name.isEmpty())
        message += QStringLiteral("Please choose a name to add the record to.\r\n");
    if (e.details.isEmpty())
        message += QStringLiteral("Please enter some details.\r\n");
    message += AmountProblem(e);
    return message;
}

QString FinanceSecondProblems(FinanceEntry& e)
{
    QString message;
    if (e.name.isEmpty())
        message += QStringLiteral("Please choose a name from the list.\r\n");
    if (!TypedDate(e.date).isValid())
        message += QStringLiteral("Please enter the expense date in a valid format.\r\n");
    if (e.details.isEmpty())
        message += QStringLiteral("Please enter an expense description.\r\n");
    // The caller's text loses its "$" here; this check asks only that the amount can be read, not
    // that it is in range or unsigned.
    e.amount.remove(QLatin1Char('$'));
    if (!ParseMoney(e.amount))
        message += QStringLiteral("Please enter an amount in a numerical format.\r\n");
    return message;
}

namespace {

QVariantList values(const FinanceEntry& e)
{
    const QString problem = AmountProblem(e);
    // An entry that fails the amount checks is refused here too, with the problem and the typed
    // text.
    if (!problem.isEmpty())
        throw AppError(ErrorNumber::InvalidArgument, problem.trimmed() + QLatin1Char(' ') + e.amount);
    const QDate date = TypedDate(e.date);
    if (!date.isValid())
        throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("Not a date: ") + e.date);
    StoredAmounts amounts;
    if (e.kept) {
        amounts = *e.kept;
    } else {
        // ParseMoney cannot be empty here, since AmountProblem has already read the same text.
        const double value = stored(*ParseMoney(e.amount));
        // The value goes to the income column or the amount column as the entry says; the other
        // column gets 0.
        amounts = {e.income ? 0.0 : value, e.income ? value : 0.0};
    }
    // The order matches the column lists in InsertFinance and UpdateFinance, and text columns are
    // stored encoded.
    return {EncodeQuote(e.name), date.toString(Qt::ISODate), EncodeQuote(e.details),
            amounts.amount,      amounts.income,              EncodeQuote(e.category)};
}

} // namespace

qint64 InsertFinance(const FinanceEntry& entry)
{
    Database& db = HerdDatabase();
    db.exec(QStringLiteral("INSERT INTO expenditure (name, expense_date, details, amount, income, category) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            values(entry));
    return db.lastInsertId();
}

void UpdateFinance(qint64 id, const FinanceEntry& entry, const WrittenColumns& only)
{
    // The column names are in the order values() returns, and `only` is passed through to
    // UpdateRow.
    UpdateRow(HerdDatabase(), Schema::expenditure, QStringLiteral("id"), id,
              {"name", "expense_date", "details", "amount", "income", "category"}, values(entry), only);
}

void DeleteFinance(qint64 id)
{
    HerdDatabase().exec(QStringLiteral("DELETE FROM expenditure WHERE id = ?"), {id});
}

QString FinanceSaveLogLine(const FinanceEntry& e)
{
    // Uses the entry as typed, with nothing decoded or rounded.
    return QStringLiteral("Save Finance: ") + e.name + QStringLiteral(", Expenditure date - ") + e.date +
           QStringLiteral("' Amount - ") + e.amount + QStringLiteral(" Category - ") + e.category;
}
