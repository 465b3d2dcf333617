/*
 * Reads and writes weighings in the weights table of the current data file. It also converts
 * stored weights between their stored decimal form and the texts shown in lists, editor boxes and
 * the custom weight field. For pounds units the texts build on SplitPounds, which turns stored
 * decimal pounds into whole pounds and ounces. UpdateCustomWeight joins the two halves: after a
 * weighing is saved it writes the display text into a custom field named weight or poid. It
 * announces the change only when a row was updated.
 */
#include "records/Weights.h"

#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/CurrentDatabase.h"
#include "core/Database.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/Numbers.h"
#include "core/Schema.h"
#include "core/Search.h"
#include "core/TextUtils.h"

#include <limits>

namespace {

Database& db()
{
    // Every statement runs on whatever CurrentDatabase returns at the moment of the call.
    return CurrentDatabase();
}

// Columns are read by position, so this depends on kColumns listing id, weightDate, weightTime and
// weight in that order.
Weighing weighingOf(const QSqlRecord& r)
{
    Weighing w;
    w.id = r.value(0).toLongLong();
    w.date = ReadDate(r.value(1));
    w.time = r.value(2).toString();
    w.weight = r.value(3).toString();
    return w;
}

const QString kColumns = QStringLiteral("SELECT id, weightDate, weightTime, weight FROM weights ");

} // namespace

bool IsPoundsUnit(const QString& unit)
{
    // The test is case-sensitive and matches anywhere in the text, so "lbs / pounds" counts while
    // "Pounds" does not.
    return unit.contains(QLatin1String("pounds"));
}

QString WeightText(double value)
{
    // Negative zero also compares equal to 0, so it is written "0" and never "-0".
    if (value == 0)
        return QStringLiteral("0");
    // With 'g' and fifteen significant digits, trailing zeros are dropped and "." is used whatever
    // the locale: 2.50 becomes "2.5" and 88.0 becomes "88".
    return QString::number(value, 'g', 15);
}

NumberBox WeightBox()
{
    return NumberBox{QStringLiteral("Weight"), 0, 999999999, kAnyDecimals};
}

NumberBox PoundsBox()
{
    return NumberBox{QStringLiteral("Pounds"), 0, 32767, kAnyDecimals};
}

NumberBox OuncesBox()
{
    return NumberBox{QStringLiteral("Ounces"), 0, 15, kAnyDecimals};
}

QString PoundsWeightText(const QString& pounds, const QString& ounces)
{
    NumberBox anyOunces = OuncesBox();
    // With the box's limit lifted, 20 oz is still read and added here.
    anyOunces.most = std::numeric_limits<double>::max(); // more than 15 is refused by the editor, with its own words
    // An empty or refused pounds box adds nothing. Otherwise pounds and ounces are summed as
    // decimal pounds and written by WeightText.
    const double lb = ReadTypedNumber(pounds, PoundsBox()).value.value_or(0);
    const auto oz = ReadTypedNumber(ounces, anyOunces).value;
    return WeightText(lb + (oz ? OuncesToPounds(*oz) : 0));
}

std::optional<PoundsAndOunces> SplitPounds(const QString& stored)
{
    QString text = stored.trimmed();
    PoundsAndOunces split;
    // The sign is set apart first so the checks below see only digits and a single point.
    split.negative = text.startsWith(QLatin1Char('-'));
    if (split.negative)
        text.remove(0, 1);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const QString whole = dot >= 0 ? text.left(dot) : text;
    const QString fraction = dot >= 0 ? text.mid(dot) : QString();
    // Empty text and "-" alone give nothing, while "." alone reads as 0 lb 0 oz.
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    bool ok = true;
    if (!whole.isEmpty()) {
        for (const QChar c : whole)
            ok = ok && c.isDigit() && c.unicode() < 128;
        // toLongLong fails on a value too large for qint64, and that too returns nothing.
        split.pounds = ok ? whole.toLongLong(&ok) : 0;
    }
    if (!ok)
        return std::nullopt;
    if (fraction.size() > 1) {
        const QString digits = fraction.mid(1);
        for (const QChar c : digits)
            ok = ok && c.isDigit() && c.unicode() < 128;
        if (!ok)
            return std::nullopt;
        // The fraction read from its text as the stored form was made: ".06" is 1 oz.
        const int ounces = int(RoundHalfEven(fraction.toDouble() * 16.0));
        // Sixteen rounded ounces carry into the pounds: "2.99" gives 15.84 oz, rounded to 16, so 3
        // lb 0 oz.
        split.pounds += ounces / 16;
        split.ounces = ounces % 16;
    }
    // "-0", or "-0.01" whose 0.16 oz rounds to 0, ends with no amount and is not marked negative.
    if (split.pounds == 0 && split.ounces == 0)
        split.negative = false;
    return split;
}

QString WeightDisplayText(const QString& stored, const QString& unit)
{
    if (!IsPoundsUnit(unit)) {
        const auto value = ReadStoredNumber(stored);
        // Non-pounds text that reads as a stored number is shown in the machine's form; anything
        // else is shown as stored.
        return value ? NumberText(*value) : stored;
    }
    const auto split = SplitPounds(stored);
    if (!split)
        return stored;
    QString text = split->negative ? QStringLiteral("-") : QString();
    // Zero parts are left out: "3.5" gives "3 lb 8 oz", "3" gives "3 lb ", and "0" gives an empty
    // text.
    if (split->pounds != 0)
        text += QString::number(split->pounds) + QStringLiteral(" lb ");
    if (split->ounces != 0)
        text += QString::number(split->ounces) + QStringLiteral(" oz");
    return LocaleNumberText(text, QLocale());
}

QString CustomWeightText(const QString& stored, const QString& unit)
{
    // Empty stays empty, so no unit is written without a weight.
    if (stored.isEmpty())
        return QString();
    if (IsPoundsUnit(unit))
        return WeightDisplayText(stored, unit);
    // Other units keep the stored "." form, so "2.5" with kilograms becomes "2.5 kilograms" on any
    // desktop.
    return stored + QLatin1Char(' ') + unit;
}

QList<Weighing> Weighings(const QString& storedName)
{
    QList<Weighing> out;
    // The time column is text, so weighings on one date follow its text order, then their id.
    for (const QSqlRecord& r :
         db().query(kColumns + QStringLiteral("WHERE name = ? ORDER BY weightDate, weightTime, id"), {storedName}))
        out << weighingOf(r);
    return out;
}

Weighing WeighingById(qint64 id)
{
    const auto rows = db().query(kColumns + QStringLiteral("WHERE id = ?"), {id});
    // An id with no row gives a default Weighing whose id is 0, which callers test for.
    return rows.isEmpty() ? Weighing{} : weighingOf(rows.first());
}

qint64 AddWeighing(const QString& storedName, const QDate& date, const QString& time, const QString& weight)
{
    Database& d = db();
    // The date is written in ISO form; the time goes through EncodeQuote as the editor typed it.
    d.exec(QStringLiteral("INSERT INTO weights (weightDate, weightTime, name, weight) VALUES (?, ?, ?, ?)"),
           {date.toString(Qt::ISODate), EncodeQuote(time), storedName, weight});
    // lastInsertId is read from the same Database right after the insert, giving the new row's id.
    return d.lastInsertId();
}

void UpdateWeighing(qint64 id, const QDate& date, const QString& time, const QString& weight,
                    const WrittenColumns& only)
{
    // Only the date, time and weight columns are listed, so the name linking the row to its animal
    // is never written here. only can narrow that list further.
    UpdateRow(db(), Schema::weights, QStringLiteral("id"), id, {"weightDate", "weightTime", "weight"},
              {date.toString(Qt::ISODate), EncodeQuote(time), weight}, only);
}

void DeleteWeighing(qint64 id)
{
    db().exec(QStringLiteral("DELETE FROM weights WHERE id = ?"), {id});
}

QString LastWeight(const QString& storedName)
{
    // Time is not part of the order, so of two weighings on one date the row added later wins.
    const QVariant v = db().scalar(
        QStringLiteral("SELECT weight FROM weights WHERE name = ? ORDER BY weightDate DESC, id DESC LIMIT 1"),
        {storedName});
    return v.isValid() ? v.toString() : QString();
}

QString FindCustomField(const QString& fieldToFind)
{
    if (fieldToFind.isEmpty())
        return QString();
    QStringList columns;
    // All twelve custom column names are read from the first row of rozozodu by id.
    for (int n = 1; n <= 12; ++n)
        columns << Schema::customName(n);
    const auto rows = db().query(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                                 QStringLiteral(" FROM rozozodu ORDER BY id LIMIT 1"));
    if (rows.isEmpty())
        return QString();
    for (int n = 1; n <= 12; ++n) {
        // Only the stored name is lower-cased, so fieldToFind must be lower case to match. When
        // two names are equal, the lower number wins.
        if (rows.first().value(n - 1).toString().toLower() == fieldToFind)
            return Schema::customField(n);
    }
    return QString();
}

void UpdateCustomWeight(const QString& storedName, const QString& weight, const QString& unit, qint64 changesBefore)
{
    // "weight" is tried before "poid", so when both exist only the weight field is written.
    QString field = FindCustomField(QStringLiteral("weight"));
    if (field.isEmpty())
        field = FindCustomField(QStringLiteral("poid"));
    if (field.isEmpty())
        return;
    // The column comes from the fixed list of custom fields, never from the user's text.
    if (changesBefore < 0)
        changesBefore = DataChangeCount();
    // Without a count from the caller, the count taken just above precedes this UPDATE, so the
    // announcement starts from this write. Every tree row with that stored name is set.
    const int changed = db().exec(QStringLiteral("UPDATE tree SET ") + field + QStringLiteral(" = ? WHERE name = ?"),
                                  {EncodeQuote(CustomWeightText(weight, unit)), storedName});
    // Lists and charts that show custom fields show the new weight.
    if (changed > 0)
        Q_EMIT appEvents().animalRenamedOrDeleted({storedName}, changesBefore);
}
