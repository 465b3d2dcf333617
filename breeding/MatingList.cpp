#include "breeding/MatingList.h"

#include "core/AppState.h"
#include "core/CurrentDatabase.h"
#include "core/Database.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/HerdData.h"
#include "core/Lists.h"
#include "core/Numbers.h"
#include "core/Schema.h"
#include "core/TextUtils.h"
#include "core/User.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

Database& db()
{
    return CurrentDatabase();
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
    return FormatShortDate(d, QStringLiteral("yyyy-MM-dd"));
}

// "2 Bucks, " for a count above 0 (no "s" for 1); "" for anything else.
QString countPiece(const QVariant& value, const QString& word, bool plural)
{
    const auto n = ReadNumber(value);
    if (!n || *n <= 0)
        return {};
    const QString shown = NumberText(*n);
    return shown + QLatin1Char(' ') + word + (plural && *n != 1 ? QStringLiteral("s") : QString()) +
           QStringLiteral(", ");
}

// The columns read, in this order. The sire's and dam's titles and the dam's flags come from the
// first tree row of each name, looked up once per name after the rows are read.
enum Col {
    ID, Boar, Sow, Mated, Born, NumBoars, NumSows, NumUndefined, Stillborn, Unsuccessful, Colour, ColCount
};
const char* const kColumnList =
    "b.ID, b.Boar, b.Sow, b.Mated, b.Born, b.NumBoars, b.NumSows, b.numUndefined, b.Stillborn, b.Unsuccessful, "
    "b.Colour FROM Breeding b";

// What IsDeceasedByName and IsSoldByName give for the dam: "Deceased", "Sold" or "".
QString damStatus(const QVariant& sold, const QVariant& deceased)
{
    return ReadNumber(deceased) == -1.0 ? QStringLiteral("Deceased")
           : ReadNumber(sold) == -1.0   ? QStringLiteral("Sold")
                                        : QString();
}

// What one fill works out once: the user's settings, and the texts of each date and each count
// seen, which repeat from row to row.
struct Fill {
    const User& u;
    QString dateFormat = ShortDateFormat();
    QHash<QString, QDate> read;                        // by the stored text
    QHash<qint64, std::pair<QString, QString>> dates; // by day: shown, key
    struct Summary {
        QVariant counts[4];
        QString text;
    };
    std::vector<Summary> summaries; // the few litter sizes seen, most recent last
    Summary spare;

    QDate readDate(const QVariant& value)
    {
        if (value.typeId() != QMetaType::QString || value.isNull())
            return ReadDate(value, dateFormat);
        const QString text = value.toString();
        auto it = read.constFind(text);
        if (it == read.constEnd())
            it = read.insert(text, ReadDate(value, dateFormat));
        return *it;
    }
    const std::pair<QString, QString>& date(const QDate& d)
    {
        auto it = dates.constFind(d.toJulianDay());
        if (it == dates.constEnd())
            it = dates.insert(d.toJulianDay(), {FormatShortDate(d, dateFormat), iso(d)});
        return *it;
    }
    const QString& summary(const QVariant& males, const QVariant& females, const QVariant& undefined,
                           const QVariant& stillborn)
    {
        for (const Summary& s : summaries) {
            if (s.counts[0] == males && s.counts[1] == females && s.counts[2] == undefined &&
                s.counts[3] == stillborn)
                return s.text;
        }
        QString text = countPiece(males, u.Male, true) + countPiece(females, u.Female, true) +
                       countPiece(undefined, QStringLiteral("undefined"), false) +
                       countPiece(stillborn, QStringLiteral("Stillborn"), false);
        text = text.trimmed();
        if (text.endsWith(QLatin1Char(',')))
            text.chop(1);
        // Litter sizes repeat; an odd herd with many kinds of count text is worked out row by row.
        Summary& s = summaries.size() < 64 ? summaries.emplace_back() : spare;
        s = {{males, females, undefined, stillborn}, ShortText(text, 60)};
        return s.text;
    }
};

// The row but for the sire's and dam's names and the dam's flags, which are looked up once all the
// rows are read. Throws nothing; an empty optional when the row cannot be worked out.
std::optional<MatingListRow> rowOf(const QVariant (&r)[ColCount], Fill& fill)
{
    const User& u = fill.u;
    MatingListRow row;
    row.id = r[ID].toLongLong();

    const QDate mated = fill.readDate(r[Mated]);
    if (!mated.isValid())
        return std::nullopt;
    std::tie(row.mated, row.matedKey) = fill.date(mated);
    const auto nest = plusDays(mated, u.NestBox);
    const auto due = plusDays(mated, u.Gestation);
    if (!nest || !due)
        return std::nullopt;
    std::tie(row.nestbox, row.nestboxKey) = fill.date(*nest);
    std::tie(row.birth, row.birthKey) = fill.date(*due);
    row.birth.prepend(QStringLiteral("Due "));

    QDate rebreed;
    const QDate born = fill.readDate(r[Born]);
    if (born.isValid()) {
        std::tie(row.birth, row.birthKey) = fill.date(born);
        row.birth.prepend(QStringLiteral("Born "));
        if (holdsValue(r[NumBoars]) || holdsValue(r[NumSows]) ||
            holdsValue(r[NumUndefined])) {
            const auto wean = plusDays(born, u.Wean);
            const auto next = plusDays(born, u.Rebreed);
            if (!wean || !next)
                return std::nullopt;
            std::tie(row.wean, row.weanKey) = fill.date(*wean);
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
    std::tie(row.rebreed, row.rebreedKey) = fill.date(rebreed);

    row.results = born.isValid() ? fill.summary(r[NumBoars], r[NumSows], r[NumUndefined], r[Stillborn])
                                 : QStringLiteral(" ");
    row.notes = ShortText(r[Colour].toString(), 60);
    return row;
}

} // namespace

QList<MatingListRow> MatingListRows(const MatingQuery& q, const User& user, bool* ok,
                                    const std::function<bool()>& step)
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
    // The rows first, from their own table; then each sire and dam once.
    Fill fill{user, ShortDateFormat(), {}, {}, {}, {}};
    QList<MatingListRow> rows;
    FirstRowsByName names;
    std::vector<std::pair<const FirstRowsByName::Row*, const FirstRowsByName::Row*>> parents; // of each row
    bool complete = true;
    bool stopped = false;
    db().forEachRow(QStringLiteral("SELECT ") + QLatin1String(kColumnList) + QStringLiteral(" WHERE ") + where +
                        QStringLiteral(" ORDER BY b.") + order + QStringLiteral(", b.ID"),
                    params, [&](const QSqlQuery& q) {
                        if (!complete || stopped)
                            return; // the list ends at the first row that cannot be worked out
                        QVariant values[ColCount];
                        for (int c = 0; c < ColCount; ++c)
                            values[c] = q.value(c);
                        auto row = rowOf(values, fill);
                        if (!row) {
                            complete = false;
                            return;
                        }
                        rows.append(std::move(*row));
                        parents.emplace_back(names.add(values[Boar]), names.add(values[Sow]));
                        stopped = step && !step();
                    });
    names.lookUp();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        MatingListRow& row = rows[i];
        const auto [sire, dam] = parents[size_t(i)];
        row.sire = sire->fullName;
        row.dam = dam->fullName;
        const QString status = damStatus(dam->sold, dam->deceased);
        if (!status.isEmpty())
            row.rebreed = row.rebreedKey = status;
        if (step && !step()) {
            rows.resize(i + 1); // the rows after have no names
            break;
        }
    }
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
