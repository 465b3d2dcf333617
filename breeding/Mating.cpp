/*
 * Turns what the mating editor holds into stored rows of table Breeding and into the texts the
 * editor shows. MatingErrors checks the typed boxes and may fill in the date mated, and it should
 * run before InsertMating or UpdateMating. Those two build their values with rowValues, in the
 * column order that columnList fixes. Typed counts pass through ReadLitterCount, which Litter also
 * uses to read them, so a count that passes the check is stored and read back the same way.
 * PredictedDatesText and MatingLogLine only read a MatingInput and the user's day counts.
 */
#include "breeding/Mating.h"

#include "breeding/Litter.h"

#include "core/AppState.h"
#include "core/CurrentDatabase.h"
#include "core/Database.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/Numbers.h"
#include "core/Schema.h"
#include "core/TextUtils.h"
#include "core/User.h"

#include <cmath>
#include <limits>

namespace {

// kCr starts each problem line of MatingErrors after the first; kCrLf joins the lines of
// PredictedDatesText.
const QString kCr = QStringLiteral("\r");
const QString kCrLf = QStringLiteral("\r\n");

// A count as it is stored: the number read, in plain digits; the text as it stands when it is none.
QVariant storedCount(const QString& text)
{
    // The empty box name matters only for a problem's wording, which is not used here. A count
    // that reads as a number, such as "3", is stored as "3" in plain digits. Refused text is
    // stored quote-encoded, exactly as typed.
    const TypedNumber n = ReadLitterCount(text, QString());
    return n.value && !n.empty ? QVariant(QString::number(qint64(*n.value))) : QVariant(EncodeQuote(text));
}

// A day count added to another, or nothing when the sum leaves the 16-bit range.
std::optional<int> addDays16(int a, int b)
{
    // Gestation 31 plus a rebreed count of 32760 gives 32791, which is past 32767. The result is
    // then nothing, and PredictedDatesText gives "".
    const int sum = a + b;
    if (sum < std::numeric_limits<qint16>::min() || sum > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return sum;
}

// The date days after date, or invalid when it falls outside the years the dates can hold.
QDate plusDays(const QDate& date, int days)
{
    const QDate d = date.addDays(days);
    // Even when Qt's date is valid, a result outside the years 100 to 9999 counts as no date.
    return d.isValid() && d.year() >= 100 && d.year() <= 9999 ? d : QDate();
}

QVariant isoOrNull(const QDate& date)
{
    return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant();
}

// The values of a row in the order of columnList() below.
QVariantList rowValues(const MatingInput& in, int gestation)
{
    // Unlike the other counts, the undefined count is stored as a number. It becomes NULL when the
    // box is empty or cannot be read.
    const TypedNumber undefined = ReadLitterCount(in.undefined, QString());
    return {EncodeQuote(in.breed),
            EncodeQuote(in.sire),
            EncodeQuote(in.dam),
            isoOrNull(MatingDueDate(in, gestation)),
            isoOrNull(TypedDate(in.mated)),
            isoOrNull(TypedDate(in.born)),
            storedCount(in.males),
            storedCount(in.females),
            storedCount(in.stillborn),
            EncodeQuote(in.notes),
            in.unsuccessful ? 1 : 0,
            undefined.value && !undefined.empty ? QVariant(*undefined.value) : QVariant()};
}

const QStringList& columnList()
{
    // Each value goes into the column at the same index in rowValues: Boar holds the sire, Sow the
    // dam, and Colour the notes. Any change here must keep both lists in the same order and the
    // same length.
    static const QStringList columns{"Breed",    "Boar",     "Sow",       "Due",    "Mated",        "Born",
                                     "NumBoars", "NumSows",  "Stillborn", "Colour", "Unsuccessful", "numUndefined"};
    return columns;
}

// Each call asks for the current database again, so nothing here holds on to one file.
Database& db()
{
    return CurrentDatabase();
}

} // namespace

QString MatingErrors(MatingInput& in, const User& user)
{
    const QString dateFormat = LocalWord(QStringLiteral("DateFormat"));
    const QString bornLine = kCr + QStringLiteral("Please enter the date of the birth in date format  - ( ") +
                             dateFormat + QStringLiteral(" )");
    // Only the breed problem is added without a leading carriage return.
    QString message;
    if (in.breed.isEmpty())
        message = QStringLiteral("Please choose a breed.");
    if (in.sire.isEmpty())
        message += kCr + QStringLiteral("Please choose a ") + user.Father;
    if (in.dam.isEmpty())
        message += kCr + QStringLiteral("Please choose a ") + user.Mother;
    if (!in.mated.isEmpty()) {
        if (!TypedDate(in.mated).isValid())
            message += kCr + QStringLiteral("Please enter the mating date in date format  - ( ") + dateFormat +
                       QStringLiteral(" )");
        // A typed date born is never dropped unread.
        if (!in.born.isEmpty() && !TypedDate(in.born).isValid())
            message += bornLine;
    } else {
        // When both dates are empty, this message and bornLine are both added, because an empty
        // born gives no date to work back from.
        if (in.born.isEmpty())
            message += kCr + QStringLiteral("You must enter either a 'Date Mated' or 'Date Born'");
        const QDate born = TypedDate(in.born);
        // If born is 2013-4-7 and Gestation is 31, the date mated becomes 2013-3-7. It is written
        // into the input in the short date format, even when other checks fail.
        const QDate mated = born.isValid() ? plusDays(born, -user.Gestation) : QDate();
        if (mated.isValid())
            in.mated = FormatShortDate(mated);
        else
            message += bornLine;
    }
    // The counts as the litter reads them: a count that passes here is the count of young made.
    const std::pair<const QString*, QString> counts[] = {{&in.males, user.Male + QLatin1Char('s')},
                                                         {&in.females, user.Female + QLatin1Char('s')},
                                                         {&in.undefined, QStringLiteral("Undefined")},
                                                         {&in.stillborn, QStringLiteral("Stillborn")}};
    for (const auto& [count, box] : counts) {
        // The box name, such as the user's Male word plus "s", names the box in the problem text
        // that ReadLitterCount returns.
        if (const QString problem = ReadLitterCount(*count, box).problem; !problem.isEmpty())
            message += kCr + problem;
    }
    return message;
}

QString MatingCountText(const QVariant& stored)
{
    // A stored 2 is shown as a count. A stored 2.5, a negative number, or text that is not a
    // number is shown decoded, as it was stored.
    const std::optional<double> n = ReadNumber(stored);
    if (n && *n == std::floor(*n) && *n >= 0)
        return CountText(qint64(*n));
    return DecodeQuote(stored.toString());
}

QString PredictedDatesText(const QString& mated, const QString& born, const User& user)
{
    const QDate m = TypedDate(mated);
    if (!m.isValid())
        return {};
    const QDate b = TypedDate(born);
    const QString rebreed = QStringLiteral("Rebreed ") + user.Mother + QStringLiteral(":   ");
    struct Line {
        QString label;
        QDate date;
    };
    QList<Line> lines;
    // With no birth recorded, rebreed, wean and tag are counted from the mating, using gestation
    // plus each day count. With Gestation 31 and Wean 56, wean falls 87 days after mating. Once
    // born is given, those three are counted from the birth instead.
    if (!b.isValid()) {
        const auto toRebreed = addDays16(user.Gestation, user.Rebreed);
        const auto toWean = addDays16(user.Gestation, user.Wean);
        const auto toTag = addDays16(user.Gestation, user.Tag);
        if (!toRebreed || !toWean || !toTag)
            return {};
        lines = {{QStringLiteral("Birth Due:   "), plusDays(m, user.Gestation)},
                 {QStringLiteral("Prepare Bed / Nest:   "), plusDays(m, user.NestBox)},
                 {rebreed, plusDays(m, *toRebreed)},
                 {QStringLiteral("Wean:   "), plusDays(m, *toWean)},
                 {QStringLiteral("Band/Tag:   "), plusDays(m, *toTag)}};
    } else {
        lines = {{QStringLiteral("Prepare Bed / Nest:   "), plusDays(m, user.NestBox)},
                 {rebreed, plusDays(b, user.Rebreed)},
                 {QStringLiteral("Wean:   "), plusDays(b, user.Wean)},
                 {QStringLiteral("Band/Tag:   "), plusDays(b, user.Tag)}};
    }
    QStringList out;
    for (const Line& line : lines) {
        // If any one date cannot be worked out, the whole text is "", so no partial list is shown.
        if (!line.date.isValid())
            return {};
        out << line.label + FormatShortDate(line.date);
    }
    return out.join(kCrLf);
}

QDate MatingDueDate(const MatingInput& in, int gestation)
{
    const QDate mated = TypedDate(in.mated);
    return mated.isValid() ? plusDays(mated, gestation) : QDate();
}

qint64 InsertMating(const MatingInput& in, int gestation)
{
    Database& d = db();
    // The statement gets one "?" for each name in columnList, twelve in all, to match rowValues.
    d.exec(QStringLiteral("INSERT INTO ") + Schema::breeding + QStringLiteral(" (") + columnList().join(',') +
               QStringLiteral(") VALUES (") + QStringList(columnList().size(), QStringLiteral("?")).join(',') +
               QStringLiteral(")"),
           rowValues(in, gestation));
    return d.lastInsertId();
}

void UpdateMating(qint64 id, const MatingInput& in, int gestation, const WrittenColumns& only)
{
    const int changed =
        UpdateRow(db(), Schema::breeding, QStringLiteral("ID"), id, columnList(), rowValues(in, gestation), only);
    // A change count of 0 means no row with this ID was found, so the mating is reported as gone.
    if (changed == 0)
        throw AppError(3021, QStringLiteral("This mating is no longer in the data file."));
}

void DeleteMating(qint64 id)
{
    db().exec(QStringLiteral("DELETE FROM ") + Schema::breeding + QStringLiteral(" WHERE ID = ?"), {id});
}

QString MatingLogLine(const MatingInput& in, int gestation, const User& user, bool update)
{
    // An invalid due date, when no date mated is given, leaves "Date Due - " empty in the log
    // line.
    const QDate due = MatingDueDate(in, gestation);
    QString line = QStringLiteral("Save Mating: ") + in.breed + QStringLiteral(", ") + user.Father +
                   QStringLiteral(" - ") + in.sire + QStringLiteral(", ") + user.Mother + QStringLiteral(" - ") +
                   in.dam + QStringLiteral(", Mated - ") + in.mated + QStringLiteral(", Date Due - ") +
                   (due.isValid() ? FormatShortDate(due) : QString()) + QStringLiteral(", Born - ") + in.born +
                   QStringLiteral(", Number Males - ") + in.males + QStringLiteral(", Number Females - ") +
                   in.females + QStringLiteral(", Details - ") + in.notes;
    // Only updates log the undefined count.
    if (update)
        line += QStringLiteral(", Undefined - ") + in.undefined;
    return line + (in.unsuccessful ? QStringLiteral(", (Unsuccessful mating)") : QStringLiteral(", (Successful mating)"));
}
