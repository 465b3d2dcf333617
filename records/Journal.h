#pragma once

#include "core/RowUpdate.h"

#include <QDate>
#include <QList>
#include <QString>

// The diary of an animal: table journal, linked to the animal by its tree ID (held as text), so a
// renamed animal keeps its entries. Notes are stored with "$" for "'" and read back decoded.
// Every function throws AppError when the data file refuses the statement.

struct JournalEntry {
    qint64 id = 0;
    QDate date;   // invalid when the stored date does not read
    QString note; // decoded
};

// The animal's entries, oldest first (then in the order they were added).
QList<JournalEntry> JournalEntries(qint64 animalId);
// One entry; id 0 when there is none.
JournalEntry JournalEntryById(qint64 entryId);

qint64 AddJournalEntry(qint64 animalId, const QDate& date, const QString& note);
void UpdateJournalEntry(qint64 entryId, const QDate& date, const QString& note,
                        const WrittenColumns& only = std::nullopt);
void DeleteJournalEntry(qint64 entryId);
