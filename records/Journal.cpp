/*
 * Reads, adds, changes and deletes the rows of table journal in the current database, where each
 * row belongs to the animal whose id is stored as text in nameId. Both reads select id, date and
 * note in that order so that entryOf can build an entry from either of them; notes are encoded on
 * the way in and decoded on the way out.
 */
#include "records/Journal.h"

#include "core/AppState.h"
#include "core/CurrentDatabase.h"
#include "core/Database.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/Schema.h"
#include "core/TextUtils.h"

namespace {

Database& db()
{
    return CurrentDatabase();
}

JournalEntry entryOf(const QSqlRecord& r)
{
    JournalEntry e;
    // Columns are read by position, so each SELECT must keep the order id, journalDate,
    // journalNote.
    e.id = r.value(0).toLongLong();
    e.date = ReadDate(r.value(1));
    e.note = DecodeQuote(r.value(2).toString());
    return e;
}

} // namespace

QList<JournalEntry> JournalEntries(qint64 animalId)
{
    QList<JournalEntry> entries;
    // Sorting by id after the date puts entries of one day in the order they were added.
    const auto rows = db().query(QStringLiteral("SELECT id, journalDate, journalNote FROM journal WHERE nameId = ? "
                                                "ORDER BY journalDate, id"),
                                 {QString::number(animalId)});
    for (const QSqlRecord& r : rows)
        entries << entryOf(r);
    return entries;
}

JournalEntry JournalEntryById(qint64 entryId)
{
    const auto rows =
        db().query(QStringLiteral("SELECT id, journalDate, journalNote FROM journal WHERE id = ?"), {entryId});
    // No row gives a default entry, whose id 0 tells the caller nothing was found.
    return rows.isEmpty() ? JournalEntry{} : entryOf(rows.first());
}

qint64 AddJournalEntry(qint64 animalId, const QDate& date, const QString& note)
{
    Database& d = db();
    d.exec(QStringLiteral("INSERT INTO journal (nameId, journalDate, journalNote) VALUES (?, ?, ?)"),
           {QString::number(animalId), date.toString(Qt::ISODate), EncodeQuote(note)});
    // The new id is taken from the same handle right after the insert.
    return d.lastInsertId();
}

void UpdateJournalEntry(qint64 entryId, const QDate& date, const QString& note, const WrittenColumns& only)
{
    UpdateRow(db(), Schema::journal, QStringLiteral("id"), entryId, {"journalDate", "journalNote"},
              {date.toString(Qt::ISODate), EncodeQuote(note)}, only);
}

void DeleteJournalEntry(qint64 entryId)
{
    db().exec(QStringLiteral("DELETE FROM journal WHERE id = ?"), {entryId});
}
