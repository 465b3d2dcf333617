/*
 * Keeps the sales of table soldstock: it checks the editor's boxes, writes, loads and deletes a
 * sale, notes a purchase on the buyer's contact, and lists sales for the Sold Stock page.
 * SaleErrors normalises the input first. InsertSale and UpdateSale then turn it into stored values
 * through values(), write the sale and mark the offspring sold in tree inside one transaction, and
 * announce the change only after the commit. The three list readers share readLines, which runs
 * one select with each name's first tree row joined for prefix and suffix, caches repeated date
 * and text conversions, and calls step after each line.
 */
#include "breeding/Sales.h"

#include "core/AppEvents.h"
#include "core/Database.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/HerdData.h"
#include "core/Numbers.h"
#include "core/Schema.h"
#include "core/Search.h"
#include "core/TextUtils.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QHash>
#include <algorithm>
#include <numeric>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// What a line break of the buyer or the notes is stored as: SaleErrors turns each carriage return
// of the buyer into it, and LoadSale turns each back into CR LF.
const QString kJoin = QStringLiteral(" , ");

// The columns the editor writes, in the order of its statements' values.
const QString kColumns = QStringLiteral("Dam, Offspring, DOB, Breed, Colour, DateSold, SoldTo, Sire, Address");

QVariantList values(const SaleInput& s)
{
    // The date sold is stored in ISO form whatever form it was typed in, so the range tests of
    // linesSoldIn can compare it as text; a text that does not read as a date stops the write with
    // InvalidArgument.
    const QDate sold = TypedDate(s.dateSold);
    if (!sold.isValid())
        throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("Not a date: ") + s.dateSold);
    // The order must match kColumns: InsertSale binds these to its placeholders in turn, and
    // UpdateSale pairs them with kColumns split at ", ".
    return {EncodeQuote(s.dam),    EncodeQuote(s.offspring),       EncodeQuote(s.dob),
            EncodeQuote(s.breed),  EncodeQuote(s.colour),          sold.toString(Qt::ISODate),
            EncodeQuote(s.buyer),  EncodeQuote(s.sire),            EncodeQuote(s.notes)};
}

void markSold(Database& db, const QString& offspring)
{
    // Every tree row whose stored name equals the encoded offspring is marked; the count of rows
    // changed is not checked.
    db.exec(QStringLiteral("UPDATE tree SET sold = -1 WHERE name = ?"), {EncodeQuote(offspring)});
}

// The sold animal's record changed: lists of current stock drop it.
void announceSale(const SaleInput& s, qint64 changesBefore)
{
    // changesBefore is the change count taken before the writes, handed on with the encoded name.
    Q_EMIT appEvents().animalRenamedOrDeleted({EncodeQuote(s.offspring)}, changesBefore);
}

// A stored date as the page shows it and its sort key; both say nothing for the no-date marker.
struct ShownDate {
    // The text and key stay like this for an empty text, a text that does not read, and the
    // no-date marker.
    QString text = kUnknownDate;
    QString key;
    QDate date; // as read, the marker included
};

// Remembers the dates it has read: a long list holds many rows of one date.
class DateReader {
public:
    // Each distinct stored text is worked out once and cached, unreadable ones included. The
    // reference points into m_read, which a later insert may rearrange, so a caller copies what it
    // needs before the next call, as readLines does.
    const ShownDate& operator()(const QVariant& value)
    {
        const QString stored = value.toString();
        const auto found = m_read.constFind(stored);
        if (found != m_read.constEnd())
            return *found;
        ShownDate shown;
        if (!stored.isEmpty()) {
            shown.date = ReadDate(stored, m_format);
            // A stored text holding "1925", or one that reads as a date in 1925, is taken as the
            // no-date marker: "1925-01-01" keeps the Unknown text and an empty key, yet date stays
            // 1925-01-01, so year 1925 still lists it.
            if (!stored.contains(QLatin1String("1925")) && shown.date.isValid() && shown.date.year() != 1925) {
                shown.text = FormatShortDate(shown.date, m_format);
                // The key sorts as text in date order, e.g. 2023-03-05 before 2023-11-20.
                shown.key = shown.date.toString(QStringLiteral("yyyy-MM-dd"));
            }
        }
        return *m_read.insert(stored, shown);
    }

private:
    // The short date format is read once per reader, that is once per list.
    QString m_format = ShortDateFormat();
    QHash<QString, ShownDate> m_read;
};

// ShortText of each stored text once: buyers and notes repeat.
class ShortTexts {
public:
    const QString& operator()(const QString& stored)
    {
        const auto found = m_made.constFind(stored);
        return found != m_made.constEnd() ? *found : *m_made.insert(stored, ShortText(stored, 60));
    }

private:
    QHash<QString, QString> m_made;
};

// The prefix and suffix of each name come from the first tree row of that name, through the index
// on tree.name, in the same statement.
const QString kSelect = QStringLiteral(
    "SELECT s.ID, s.Offspring, s.Sire, s.Dam, s.DOB, s.Breed, s.Colour, s.DateSold, s.SoldTo, s.Address, "
    "o.prefix, o.suffix, f.prefix, f.suffix, m.prefix, m.suffix FROM soldstock s "
    "LEFT JOIN tree o ON o.ID = (SELECT ID FROM tree WHERE name = s.Offspring ORDER BY ID LIMIT 1) "
    "LEFT JOIN tree f ON f.ID = (SELECT ID FROM tree WHERE name = s.Sire ORDER BY ID LIMIT 1) "
    "LEFT JOIN tree m ON m.ID = (SELECT ID FROM tree WHERE name = s.Dam ORDER BY ID LIMIT 1)");

// The lines, and beside them the date sold of each as read (the marker included; invalid when it
// does not read).
struct ReadLines {
    // lines and sold run side by side: index i of each belongs to the same sale.
    QList<SaleLine> lines;
    QList<QDate> sold;

    // Keeps the lines for which keep(date sold) holds, in their order.
    template <class Keep>
    QList<SaleLine> keep(Keep&& keep)
    {
        // The lines are moved out, so keep is called at most once per ReadLines.
        QList<SaleLine> out;
        out.reserve(lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (keep(sold[i]))
                out.append(std::move(lines[i]));
        }
        return out;
    }
};

ReadLines readLines(const QString& where, const QVariantList& params, const std::function<bool()>& step)
{
    ReadLines out;
    bool stopped = false;
    DateReader dates;
    ShortTexts shortTexts;
    // Rows come in ID order; each filter puts its own WHERE text before that.
    HerdDatabase().forEachRow(kSelect + where + QStringLiteral(" ORDER BY s.ID"), params, [&](const QSqlQuery& r) {
        // Once step has said stop, the remaining rows are passed over.
        if (stopped)
            return;
        SaleLine l;
        l.id = r.value(0).toLongLong();
        // Columns 10 to 15 are the joined prefixes and suffixes; a name without a tree row gets
        // null ones from the LEFT JOIN.
        l.name = FullName(r.value(10), r.value(1).toString(), r.value(11));
        l.sire = FullName(r.value(12), r.value(2).toString(), r.value(13));
        l.dam = FullName(r.value(14), r.value(3).toString(), r.value(15));
        const ShownDate& dob = dates(r.value(4));
        l.dob = dob.text;
        l.dobKey = dob.key;
        l.breed = r.value(5).toString();
        l.colour = r.value(6).toString();
        const ShownDate& sold = dates(r.value(7));
        l.dateSold = sold.text;
        l.dateSoldKey = sold.key;
        // Appended for every line, even with an invalid date, so that sold stays aligned with
        // lines.
        out.sold.append(sold.date);
        l.soldTo = shortTexts(r.value(8).toString());
        l.notes = shortTexts(r.value(9).toString());
        out.lines.append(std::move(l));
        // The line just read is kept even when step says stop.
        stopped = step && !step();
    });
    return out;
}

// Rows whose date sold is an ISO date outside [from, to) cannot match; the rest are read and
// checked by the date they read as.
const QString kIsoDate = QStringLiteral("'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'");

// to is open when invalid.
QList<SaleLine> linesSoldIn(const QDate& from, const QDate& to, const std::function<bool()>& step)
{
    // ISO texts compare in date order, e.g. year 2023 gives DateSold >= '2023-01-01' AND DateSold
    // < '2024-01-01'.
    QString range = QStringLiteral("s.DateSold >= ?");
    QVariantList params{from.toString(Qt::ISODate)};
    if (to.isValid()) {
        range += QStringLiteral(" AND s.DateSold < ?");
        params << to.toString(Qt::ISODate);
    }
    // Texts that do not look like ISO dates cannot be ranged in SQL, so all of them are read and
    // decided below.
    ReadLines read = readLines(QStringLiteral(" WHERE (") + range + QStringLiteral(") OR NOT (s.DateSold GLOB ") +
                                   kIsoDate + QStringLiteral(")"),
                               params, step);
    // The final test is on the date as read, so older short date texts are placed by the date they
    // read as, and unreadable ones are dropped.
    return read.keep([&](const QDate& sold) { return sold.isValid() && sold >= from && (!to.isValid() || sold < to); });
}

} // namespace

QString SaleErrors(SaleInput& in, const QString& dateFormatWord)
{
    QString message;
    if (in.breed.isEmpty())
        message = QStringLiteral("Please choose a breed.");
    if (in.offspring.isEmpty())
        message += QStringLiteral("\rPlease enter the name of the offspring.");
    // An empty date sold gets the no-date marker's short text, so the write has a date to store.
    if (in.dateSold.isEmpty())
        in.dateSold = FormatShortDate(NoDate());
    else if (!TypedDate(in.dateSold).isValid())
        message += QStringLiteral("\rPlease enter the Date Sold in date format  - ( ") + dateFormatWord +
                   QStringLiteral(" )");
    // The date of birth is kept as typed: one that no page could read would be shown as "Unknown".
    if (const QString dob = in.dob.trimmed();
        !dob.isEmpty() && dob.compare(kUnknownDate, Qt::CaseInsensitive) != 0 && !TypedDate(dob).isValid())
        message += QStringLiteral("\rPlease enter the Date of birth in date format  - ( ") + dateFormatWord +
                   QStringLiteral(" ) or leave it blank.");
    if (in.colour.isEmpty())
        message += QStringLiteral("\rPlease enter the Colour of the offspring.");
    // The buyer is normalised whatever else failed, e.g. "A Smith" CR LF "Farm" becomes "A Smith ,
    // Farm".
    if (in.buyer.isEmpty()) {
        in.buyer = QStringLiteral("Unknown");
    } else {
        in.buyer.replace(QLatin1Char('\r'), kJoin);
        in.buyer.remove(QLatin1Char('\n'));
    }
    return message;
}

qint64 InsertSale(const SaleInput& s)
{
    Database& db = HerdDatabase();
    // values runs before the transaction opens, so an unreadable date sold throws before anything
    // is written.
    const QVariantList params = values(s);
    // Taken before the writes, so announceSale passes the count as it stood before this sale.
    const qint64 changesBefore = DataChangeCount();
    Database::Transaction change(db);
    db.exec(QStringLiteral("INSERT INTO soldstock (") + kColumns + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            params);
    // Read before markSold's UPDATE runs, while it is still the id of the new sale.
    const qint64 id = db.lastInsertId();
    markSold(db, s.offspring);
    // Listeners are told only after the commit, so they read the stored sale.
    change.commit();
    announceSale(s, changesBefore);
    return id;
}

void UpdateSale(qint64 id, const SaleInput& s, const WrittenColumns& only)
{
    Database& db = HerdDatabase();
    const qint64 changesBefore = DataChangeCount();
    Database::Transaction change(db);
    // only limits which columns are written; the names come from kColumns split at ", ", in the
    // order that values returns.
    const int rows = UpdateRow(db, Schema::soldstock, QStringLiteral("ID"), id, kColumns.split(QStringLiteral(", ")),
                               values(s), only);
    // Thrown before the commit, so the offspring is not marked sold either.
    if (rows == 0)
        throw AppError(3021, QStringLiteral("The sale was not found in the data file. It may have been deleted."));
    markSold(db, s.offspring);
    change.commit();
    announceSale(s, changesBefore);
}

void DeleteSale(qint64 id)
{
    // Only the sale row goes: the offspring's sold mark in tree stays, and no change is announced.
    HerdDatabase().exec(QStringLiteral("DELETE FROM soldstock WHERE ID = ?"), {id});
}

bool NotePurchase(const SaleInput& s)
{
    // The date sold is used as typed, not in its stored ISO form.
    const QString note = kCrLf + s.dateSold + QStringLiteral(" - purchased ") + s.offspring + kCrLf +
                         QStringLiteral("       ") + s.notes;
    try {
        // ifnull lets a contact with null notes take the note. The count of rows changed decides
        // the result, so two contacts of that name both get the note, and the call gives true.
        return HerdDatabase().exec(QStringLiteral("UPDATE contacts SET notes = ifnull(notes, '') || ? WHERE name = ?"),
                                   {EncodeQuote(note), EncodeQuote(s.buyer)}) > 0;
    } catch (const AppError&) {
        return false;
    }
}

QString SaleLogLine(const SaleInput& s)
{
    return QStringLiteral("Save Sold: ") + s.offspring + QStringLiteral(" , Date Sold - ") + s.dateSold +
           QStringLiteral("' Sold To - ") + s.buyer;
}

SaleInput LoadSale(qint64 id)
{
    const QList<QSqlRecord> rows = HerdDatabase().query(
        QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM soldstock WHERE ID = ?"), {id});
    if (rows.isEmpty())
        throw AppError(3021, QStringLiteral("No current record."));
    const QSqlRecord& r = rows.first();
    const auto text = [&r](const char* column) { return DecodeQuote(ColumnText(r, QLatin1String(column))); };
    const auto lines = [&](const char* column) { return text(column).replace(kJoin, kCrLf); };
    SaleInput s;
    s.dam = text("Dam");
    s.offspring = text("Offspring");
    s.dob = text("DOB");
    s.breed = text("Breed");
    s.colour = text("Colour");
    // The date sold goes through DateReader, so the marker or an unreadable text loads as the
    // Unknown text; the date of birth stays as stored.
    s.dateSold = DateReader()(r.value(QStringLiteral("DateSold"))).text;
    s.buyer = lines("SoldTo");
    s.sire = text("Sire");
    s.notes = lines("Address");
    return s;
}

QList<SaleLine> SaleLinesByName(const QString& dbName, const std::function<bool()>& step)
{
    ReadLines read = readLines(QStringLiteral(" WHERE s.Dam = ? OR s.Offspring = ? OR s.Sire = ?"),
                               {dbName, dbName, dbName}, step);
    // The lines arrive in ID order; their indices are sorted rather than the lines themselves.
    QList<qsizetype> order(read.lines.size());
    std::iota(order.begin(), order.end(), 0);
    // Invalid dates sort first; equal dates keep ID order because the sort is stable. The marker
    // reads as a valid 1925 date, so it sorts by that date rather than with the unreadable ones.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const QDate& x = read.sold[a];
        const QDate& y = read.sold[b];
        if (x.isValid() != y.isValid())
            return !x.isValid();
        return x < y;
    });
    QList<SaleLine> out;
    out.reserve(order.size());
    for (qsizetype i : order)
        out.append(std::move(read.lines[i]));
    return out;
}

QList<SaleLine> SaleLinesByYear(const QString& yearText, const std::function<bool()>& step)
{
    const std::optional<int> read = ReadYear(yearText);
    // A year text that does not read lists nothing, without reading the table.
    if (!read)
        return {};
    const int year = *read;
    // A half-open range, e.g. 2023 covers 2023-01-01 up to but not including 2024-01-01.
    return linesSoldIn(QDate(year, 1, 1), QDate(year + 1, 1, 1), step);
}

QList<SaleLine> SaleLinesOfLast12Months(const QDate& today, const std::function<bool()>& step)
{
    // The range starts the day after the same date a year back and has no upper end: today
    // 2024-03-10 gives 2023-03-11, and 2024-02-29 gives 2023-02-28 plus one day, which is
    // 2023-03-01.
    return linesSoldIn(today.addYears(-1).addDays(1), QDate(), step);
}
