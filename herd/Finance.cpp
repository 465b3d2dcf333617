#include "herd/Finance.h"

#include "core/Database.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/Lists.h"
#include "core/Numbers.h"
#include "core/TextUtils.h"
#include "herd/HerdData.h"

#include <QHash>
#include <QSqlQuery>
#include <cmath>

namespace {

struct YearEnd {
    const char* label;
    int month; // of the first day
    int day;
    int yearOffset;
};

constexpr YearEnd kYearEnds[] = {
    {"December 31", 1, 1, 0}, {"June 31", 7, 1, -1}, {"March 31", 4, 1, -1},
    {"September 30", 10, 1, -1}, {"April 5", 4, 6, -1},
};

qint64 cents(double value)
{
    return qint64(RoundHalfEven(value * 100.0));
}

// As FormatMoney shows a stored amount: empty for 0 (and NULL). Each amount is formatted once per
// list: amounts repeat, and the locale's currency text is slow to make.
class MoneyCells {
public:
    const QString& operator()(double value)
    {
        const auto found = m_made.constFind(value);
        if (found != m_made.constEnd())
            return *found;
        return *m_made.insert(value, value == 0 ? QString()
                                                : m_locale.toCurrencyString(RoundHalfEven(value, 2), QString(), 2));
    }

private:
    QLocale m_locale;
    QHash<double, QString> m_made;
};

double stored(double value)
{
    return RoundHalfEven(value, 4);
}

} // namespace

const QStringList& FiscalYearEnds()
{
    static const QStringList labels = [] {
        QStringList l;
        for (const YearEnd& e : kYearEnds)
            l << QString::fromLatin1(e.label);
        return l;
    }();
    return labels;
}

QDate FinancialStartDate(const QString& yearEnd, const QString& yearText)
{
    bool ok = false;
    const int year = yearText.trimmed().toInt(&ok);
    if (!ok)
        return {};
    for (const YearEnd& e : kYearEnds) {
        if (yearEnd == QLatin1String(e.label))
            return QDate(year + e.yearOffset, e.month, e.day);
    }
    return {};
}

FinanceList FinanceLines(FinanceView view, const QString& dbName, const QDate& start)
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
        if (!start.isValid())
            return list;
        sql += QStringLiteral(" WHERE expense_date >= ? AND expense_date < ?");
        params << start.toString(Qt::ISODate) << start.addYears(1).toString(Qt::ISODate);
        break;
    case FinanceView::AllAnimals:
        break;
    }
    sql += QStringLiteral(" ORDER BY expense_date, id");
    FullNames fullNames;
    DateTexts dates;
    MoneyCells money;
    HerdDatabase().forEachRow(sql, params, [&](const QSqlQuery& r) {
        FinanceLine line;
        line.id = r.value(0).toLongLong();
        const QString name = r.value(1).toString();
        line.name = fullNames(name);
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
        list.expenseCents += cents(line.amountValue);
        list.incomeCents += cents(line.incomeValue);
        list.lines.append(std::move(line));
    });
    return list;
}

std::optional<double> ParseMoney(const QString& text, const QLocale& locale)
{
    QString plain = text;
    plain.remove(locale.currencySymbol(QLocale::CurrencySymbol));
    plain.remove(QLatin1Char('$'));
    plain.remove(QLatin1Char(' '));
    plain.remove(QChar(0x00A0));
    if (plain.isEmpty())
        return std::nullopt;
    // The locale reads its own grouping ("1,234.50"); the plain form "1234.5" is read as well.
    bool ok = false;
    double value = locale.toDouble(plain, &ok);
    if (!ok)
        value = QLocale::c().toDouble(plain, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString PlainNumberText(double value, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'f', QLocale::FloatingPointShortest);
}

QString MoneyText(qint64 cents)
{
    if (cents == 0)
        return {};
    return QLocale().toCurrencyString(double(cents) / 100.0, QString(), 2);
}

QString FinanceFirstProblems(const FinanceEntry& e)
{
    QString message;
    if (!TypedDate(e.date).isValid())
        message += QStringLiteral("Please enter date in a valid format.\r\n");
    if (e.name.isEmpty())
        message += QStringLiteral("Please choose a name to add the record to.\r\n");
    if (e.details.isEmpty())
        message += QStringLiteral("Please enter some details.\r\n");
    if (!ParseMoney(e.amount))
        message += QStringLiteral("Please enter a numeric money amount.\r\n");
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
    e.amount.remove(QLatin1Char('$'));
    if (!ParseMoney(e.amount))
        message += QStringLiteral("Please enter an amount in a numerical format.\r\n");
    return message;
}

namespace {

QVariantList values(const FinanceEntry& e)
{
    const std::optional<double> amount = ParseMoney(e.amount);
    if (!amount)
        throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("Not a money amount: ") + e.amount);
    const QDate date = TypedDate(e.date);
    if (!date.isValid())
        throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("Not a date: ") + e.date);
    const double value = stored(*amount);
    return {EncodeQuote(e.name),      date.toString(Qt::ISODate), EncodeQuote(e.details),
            e.income ? 0.0 : value,    e.income ? value : 0.0,     EncodeQuote(e.category)};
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

void UpdateFinance(qint64 id, const FinanceEntry& entry)
{
    QVariantList params = values(entry);
    params << id;
    HerdDatabase().exec(QStringLiteral("UPDATE expenditure SET name = ?, expense_date = ?, details = ?, amount = ?, "
                                       "income = ?, category = ? WHERE id = ?"),
                        params);
}

void DeleteFinance(qint64 id)
{
    HerdDatabase().exec(QStringLiteral("DELETE FROM expenditure WHERE id = ?"), {id});
}

QString FinanceSaveLogLine(const FinanceEntry& e)
{
    return QStringLiteral("Save Finance: ") + e.name + QStringLiteral(", Expenditure date - ") + e.date +
           QStringLiteral("' Amount - ") + e.amount + QStringLiteral(" Category - ") + e.category;
}
