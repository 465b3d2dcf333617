#include "breeding/MatingList.h"

#include "core/AppState.h"
#include "core/Database.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/Lists.h"
#include "core/Numbers.h"
#include "core/Schema.h"
#include "core/TextUtils.h"
#include "core/User.h"
#include "herd/HerdData.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <limits>
#include <optional>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

Database& db()
{
    if (!app().dbMain || !app().dbMain->isOpen())
        throw AppError(ErrorNumber::Database, QStringLiteral("No data file is open."));
    return *app().dbMain;
}

bool holdsValue(const QVariant& v)
{
    return !v.isNull() && !v.toString().isEmpty();
}

// The date days after date; nothing beyond what the old day counts (16-bit) and the calendar allow.
std::optional<QDate> plusDays(const QDate& date, int days)
{
    if (days < std::numeric_limits<qint16>::min() || days > std::numeric_limits<qint16>::max())
        return std::nullopt;
    const QDate d = date.addDays(days);
    if (!d.isValid() || d.year() < 100 || d.year() > 9999)
        return std::nullopt;
    return d;
}

QString iso(const QDate& d)
{
    return d.toString(Qt::ISODate);
}

// "2 Bucks, " for a count above 0 (no "s" for 1); "" for anything else.
QString countPiece(const QVariant& value, const QString& word, bool plural)
{
    const auto n = ReadNumber(value);
    if (!n || *n <= 0)
        return {};
    const QString shown = value.toString();
    return shown + QLatin1Char(' ') + word + (plural && *n != 1 ? QStringLiteral("s") : QString()) +
           QStringLiteral(", ");
}

// The columns read, in this order: the mating, then the prefix and suffix of the first tree row of
// the sire and of the dam, and the dam's flags, each looked up through the index on tree.name.
enum Col {
    ID, Boar, Sow, Mated, Born, NumBoars, NumSows, NumUndefined, Stillborn, Unsuccessful, Colour,
    SirePrefix, SireSuffix, DamPrefix, DamSuffix, DamSold, DamDeceased, ColCount
};
const char* const kColumnList =
    "b.ID, b.Boar, b.Sow, b.Mated, b.Born, b.NumBoars, b.NumSows, b.numUndefined, b.Stillborn, b.Unsuccessful, "
    "b.Colour, f.prefix, f.suffix, m.prefix, m.suffix, m.sold, m.deceased FROM Breeding b "
    "LEFT JOIN tree f ON f.id = (SELECT id FROM tree WHERE name = b.Boar ORDER BY id LIMIT 1) "
    "LEFT JOIN tree m ON m.id = (SELECT id FROM tree WHERE name = b.Sow ORDER BY id LIMIT 1)";

// What IsDeceasedByName and IsSoldByName give for the dam: "Deceased", "Sold" or "".
QString damStatus(const QVariant& sold, const QVariant& deceased)
{
    return ReadNumber(deceased) == -1.0 ? QStringLiteral("Deceased")
           : ReadNumber(sold) == -1.0   ? QStringLiteral("Sold")
                                        : QString();
}

// Throws nothing; an empty optional when the row cannot be worked out.
std::optional<MatingListRow> rowOf(const QVariant (&r)[ColCount], const User& u, const QString& dateFormat)
{
    const auto dateText = [&dateFormat](const QDate& d) { return FormatShortDate(d, dateFormat); };
    MatingListRow row;
    row.id = r[ID].toLongLong();
    const QString sire = r[Boar].toString();
    const QString dam = r[Sow].toString();
    row.sire = FullName(r[SirePrefix], sire, r[SireSuffix]);
    row.dam = FullName(r[DamPrefix], dam, r[DamSuffix]);

    const QDate mated = ReadDate(r[Mated]);
    if (!mated.isValid())
        return std::nullopt;
    row.mated = dateText(mated);
    row.matedKey = iso(mated);
    const auto nest = plusDays(mated, u.NestBox);
    const auto due = plusDays(mated, u.Gestation);
    if (!nest || !due)
        return std::nullopt;
    row.nestbox = dateText(*nest);
    row.nestboxKey = iso(*nest);
    row.birth = QStringLiteral("Due ") + dateText(*due);
    row.birthKey = iso(*due);

    QDate rebreed;
    const QDate born = ReadDate(r[Born]);
    if (born.isValid()) {
        row.birth = QStringLiteral("Born ") + dateText(born);
        row.birthKey = iso(born);
        if (holdsValue(r[NumBoars]) || holdsValue(r[NumSows]) ||
            holdsValue(r[NumUndefined])) {
            const auto wean = plusDays(born, u.Wean);
            const auto next = plusDays(born, u.Rebreed);
            if (!wean || !next)
                return std::nullopt;
            row.wean = dateText(*wean);
            row.weanKey = iso(*wean);
            rebreed = *next;
        } else {
            rebreed = born;
        }
    } else {
        const int days = u.Gestation + u.Rebreed;
        const auto next = plusDays(mated, days);
        if (!next)
            return std::nullopt;
        rebreed = *next;
    }
    if (r[Unsuccessful].toInt() == 1) {
        row.birth = row.birthKey = QStringLiteral("Unsuccessful");
        row.nestbox.clear();
        row.nestboxKey.clear();
        row.wean.clear();
        row.weanKey.clear();
        rebreed = mated;
    }
    row.rebreed = dateText(rebreed);
    row.rebreedKey = iso(rebreed);
    const QString status = damStatus(r[DamSold], r[DamDeceased]);
    if (!status.isEmpty())
        row.rebreed = row.rebreedKey = status;

    if (born.isValid()) {
        QString summary = countPiece(r[NumBoars], u.Male, true) +
                          countPiece(r[NumSows], u.Female, true) +
                          countPiece(r[NumUndefined], QStringLiteral("undefined"), false) +
                          countPiece(r[Stillborn], QStringLiteral("Stillborn"), false);
        summary = summary.trimmed();
        if (summary.endsWith(QLatin1Char(',')))
            summary.chop(1);
        row.results = ShortText(summary, 60);
    } else {
        row.results = QStringLiteral(" ");
    }
    row.notes = ShortText(r[Colour].toString(), 60);
    return row;
}

} // namespace

QList<MatingListRow> MatingListRows(const MatingQuery& q, const User& user, bool* ok)
{
    QString where;
    QString order = QStringLiteral("Mated");
    QVariantList params;
    switch (q.filter) {
    case MatingFilter::YearMated:
        where = QStringLiteral("strftime('%Y', b.Mated) = ?");
        params << q.year.trimmed();
        break;
    case MatingFilter::BirthYear:
        where = QStringLiteral("strftime('%Y', b.Born) = ?");
        order = QStringLiteral("Born");
        params << q.year.trimmed();
        break;
    case MatingFilter::Last12Months:
        where = QStringLiteral("b.Mated > ?");
        params << iso(q.today.addYears(-1));
        break;
    case MatingFilter::Name:
        where = QStringLiteral("b.Boar = ? OR b.Sow = ?");
        params << q.animal << q.animal;
        break;
    case MatingFilter::WithMate: {
        const QString mate = EncodeQuote(q.mate);
        where = QStringLiteral("(b.Boar = ? AND b.Sow = ?) OR (b.Boar = ? AND b.Sow = ?)");
        params << q.animal << mate << mate << q.animal;
        break;
    }
    }
    QList<MatingListRow> rows;
    const QString dateFormat = ShortDateFormat();
    bool complete = true;
    db().forEachRow(QStringLiteral("SELECT ") + QLatin1String(kColumnList) + QStringLiteral(" WHERE ") + where +
                        QStringLiteral(" ORDER BY b.") + order + QStringLiteral(", b.ID"),
                    params, [&](const QSqlQuery& q) {
                        if (!complete)
                            return; // the list ends at the first row that cannot be worked out
                        QVariant values[ColCount];
                        for (int c = 0; c < ColCount; ++c)
                            values[c] = q.value(c);
                        auto row = rowOf(values, user, dateFormat);
                        if (row)
                            rows.append(std::move(*row));
                        else
                            complete = false;
                    });
    if (ok)
        *ok = complete;
    return rows;
}

QString findReminders(const QDate& today)
{
    const QList<QSqlRecord> rows = db().query(
        QStringLiteral("SELECT Due, Sow FROM ") + Schema::breeding +
            QStringLiteral(" WHERE Due >= ? AND Due <= ? AND (Born IS NULL OR Born = '') ORDER BY Due, ID"),
        {iso(today.addDays(-14)), iso(today.addDays(28))});
    if (rows.isEmpty())
        return kCrLf + QStringLiteral("No births due");
    QString report = kCrLf + QStringLiteral("Births Due -") + kCrLf;
    for (const QSqlRecord& r : rows)
        // English day and month names, as every message of the program is English, whatever the desktop.
        report += QLocale::c().toString(ReadDate(r.value(0)), QStringLiteral("dddd MMM dd")) + QStringLiteral(" - ") +
                  DecodeQuote(r.value(1).toString()) + kCrLf;
    return report;
}
