/*
 * Reads and writes show results. lines() runs one query for a WHERE clause and sort order and
 * collects each row's stored name in a FirstRowsByName batch. It fills in all the full names only
 * after every row has been read. values() turns the editor's boxes into the encoded parameter
 * list, with an ISO date, that insert and update share. The listings differ only in their filter
 * and order; the loader, check and log line work on the ShowResult texts.
 */
#include "herd/Shows.h"

#include "core/Database.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/HerdData.h"
#include "core/Lists.h"
#include "core/Numbers.h"
#include "core/Schema.h"
#include "core/TextUtils.h"

#include <QHash>
#include <QSqlQuery>
#include <vector>

namespace {

// This column order fixes the indexes that lines() and LoadShowResult read.
const QString kSelect = QStringLiteral(
    "SELECT id, name, show, showDate, class, competitorNum, place, Points, judge, awards FROM shows");

QList<ShowLine> lines(const QString& where, const QVariantList& params, const QString& order)
{
    QList<ShowLine> out;
    FirstRowsByName names;
    // named[i] belongs to out[i]: both grow once per row, so names can be matched to lines by
    // index after lookUp.
    std::vector<const FirstRowsByName::Row*> named; // of each line
    DateTexts dates;
    // id is added to every sort order, so rows with equal keys always come out in the same order.
    HerdDatabase().forEachRow(kSelect + where + QStringLiteral(" ORDER BY ") + order + QStringLiteral(", id"), params,
                              [&](const QSqlQuery& r) {
                                  ShowLine line;
                                  line.id = r.value(0).toLongLong();
                                  named.push_back(names.add(r.value(1).toString()));
                                  line.show = DecodeQuote(r.value(2).toString());
                                  const DateTexts::Texts& date = dates(r.value(3));
                                  line.date = date.shortDate;
                                  line.sqlDate = date.sortKey;
                                  line.className = DecodeQuote(r.value(4).toString());
                                  line.entries = DecodeQuote(r.value(5).toString());
                                  line.place = DecodeQuote(r.value(6).toString());
                                  line.points = DecodeQuote(r.value(7).toString());
                                  line.judge = DecodeQuote(r.value(8).toString());
                                  // Awards is passed through ShortText with 60 rather than
                                  // DecodeQuote.
                                  line.awards = ShortText(r.value(9).toString(), 60);
                                  out.append(std::move(line));
                              });
    // Full names are looked up for the whole list at once after the query has finished, not while
    // its rows are read.
    names.lookUp();
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i].name = named[size_t(i)]->fullName;
    return out;
}

QVariantList values(const ShowResult& s)
{
    const QDate date = TypedDate(s.date);
    // A date the editor would reject stops the write before any statement runs; insert and update
    // both go through here.
    if (!date.isValid())
        throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("Not a date: ") + s.date);
    return {EncodeQuote(s.name),    EncodeQuote(s.show),   date.toString(Qt::ISODate), EncodeQuote(s.className),
            EncodeQuote(s.entries), EncodeQuote(s.place),  EncodeQuote(s.points),      EncodeQuote(s.judge),
            EncodeQuote(s.awards)};
}

} // namespace

QList<ShowLine> ShowLinesByName(const QString& dbName)
{
    // Every row of one name has the same sort key, so the id tie-break gives the rows in the order
    // they were added.
    return lines(QStringLiteral(" WHERE name = ?"), {dbName}, QStringLiteral("name"));
}

QList<ShowLine> ShowLinesByYear(const QString& yearText)
{
    const std::optional<int> read = ReadYear(yearText);
    // Text that is not a year gives an empty list without running a query.
    if (!read)
        return {};
    const int year = *read;
    // A half-open range from 1 January of the year up to, but not including, 1 January of the next
    // year, compared as ISO text.
    return lines(QStringLiteral(" WHERE showDate >= ? AND showDate < ?"),
                 {QDate(year, 1, 1).toString(Qt::ISODate), QDate(year + 1, 1, 1).toString(Qt::ISODate)},
                 QStringLiteral("showDate"));
}

QDate ShowsCutOff(const QDate& today)
{
    // addYears keeps the day and month; the last-12-months list uses this day as a bound that is
    // left out.
    return today.addYears(-1);
}

QList<ShowLine> ShowLinesOfLast12Months(const QDate& today)
{
    return lines(QStringLiteral(" WHERE showDate > ?"), {ShowsCutOff(today).toString(Qt::ISODate)},
                 QStringLiteral("showDate"));
}

ShowResult LoadShowResult(qint64 id)
{
    const QList<QSqlRecord> rows = HerdDatabase().query(kSelect + QStringLiteral(" WHERE id = ?"), {id});
    // With no row, AppError 3021 is thrown and the caller opens nothing.
    if (rows.isEmpty())
        throw AppError(3021, QStringLiteral("No current record."));
    const QSqlRecord& r = rows.first();
    // NULL columns give empty text; any other value is decoded from its stored "$" form.
    const auto text = [&r](int i) { return r.isNull(i) ? QString() : DecodeQuote(r.value(i).toString()); };
    ShowResult s;
    s.name = text(1);
    s.show = text(2);
    const QDate date = ReadDate(r.value(3));
    // A stored value that is not a date shows as an empty box, not as the raw text.
    s.date = date.isValid() ? FormatShortDate(date) : QString();
    s.className = text(4);
    s.entries = text(5);
    s.place = text(6);
    s.points = text(7);
    s.judge = text(8);
    s.awards = text(9);
    return s;
}

QString ShowProblems(const ShowResult& s, const QString& dateFormat)
{
    QString message;
    if (s.show.isEmpty())
        message = QStringLiteral("Please choose a show or type one in.");
    // The carriage return is added even when there is no show message, so the text can then begin
    // with it.
    if (!TypedDate(s.date).isValid())
        message += QLatin1Char('\r') + QStringLiteral("Please enter the show date in date format  - ( ") + dateFormat +
                   QStringLiteral(" )");
    return message;
}

qint64 InsertShowResult(const ShowResult& s)
{
    Database& db = HerdDatabase();
    // The placeholders follow the order of values(s), which matches this column list.
    db.exec(QStringLiteral("INSERT INTO shows (name, show, showDate, class, competitorNum, place, points, judge, "
                           "awards) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            values(s));
    return db.lastInsertId();
}

void UpdateShowResult(qint64 id, const ShowResult& s, const WrittenColumns& only)
{
    // Same columns in the same order as the INSERT, so values(s) fits both.
    UpdateRow(HerdDatabase(), Schema::shows, QStringLiteral("id"), id,
              {"name", "show", "showDate", "class", "competitorNum", "place", "points", "judge", "awards"}, values(s),
              only);
}

void DeleteShowResult(qint64 id)
{
    HerdDatabase().exec(QStringLiteral("DELETE FROM shows WHERE id = ?"), {id});
}

QString ShowSaveLogLine(const ShowResult& s)
{
    // The log uses the boxes as typed, not encoded.
    return QStringLiteral("Save Show result: ") + s.name + QStringLiteral(" , Show date - ") + s.date +
           QStringLiteral(", Show - ") + s.show + QStringLiteral(", Class - ") + s.className +
           QStringLiteral(",Competitor Number - ") + s.entries + QStringLiteral(", Place - ") + s.place +
           QStringLiteral(", Points - ") + s.points + QStringLiteral(",Judge - ") + s.judge +
           QStringLiteral(", Awards - ") + s.awards;
}
