#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariantList>
#include <functional>
#include <vector>

class Database;
struct sqlite3_stmt;

// Long lists of names read through SQLite's own interface, without a QVariant or a UTF-16 copy per
// value: the names as stored, in one block, and the texts made of them when an entry is shown.

// Texts of one column as the data file holds them (UTF-8), one block for all rows: a list of the
// whole herd costs a few allocations, and a row becomes a QString only when it is shown.
class TextRows {
public:
    int size() const { return int(m_ends.size()); }
    bool isEmpty() const { return m_ends.empty(); }
    QByteArrayView bytes(int row) const
    {
        const qsizetype begin = row == 0 ? 0 : m_ends[size_t(row) - 1];
        return QByteArrayView(m_data.constData() + begin, m_ends[size_t(row)] - begin);
    }
    QString text(int row) const { return QString::fromUtf8(bytes(row)); }
    void append(QByteArrayView text)
    {
        m_data.append(text);
        m_ends.push_back(m_data.size());
    }
    void reserve(int rows, qsizetype bytes)
    {
        m_ends.reserve(size_t(rows));
        m_data.reserve(bytes);
    }
    void clear()
    {
        m_data.clear();
        m_ends.clear();
    }

private:
    QByteArray m_data;
    std::vector<qsizetype> m_ends;
};

// The text of a list entry for an animal: its stored name with apostrophes shown again, or with a
// call name "call name    [name]".
QString NameEntryText(QByteArrayView storedName);
QString NameEntryText(QByteArrayView storedName, QByteArrayView callName);

// Runs one query on db through SQLite's own interface; visit reads each row from the statement
// (ColumnText, sqlite3_column_*). Throws AppError (ErrorNumber::Database) when the statement fails.
void ForEachRawRow(Database& db, const QString& sql, const QVariantList& params,
                   const std::function<void(sqlite3_stmt*)>& visit);
// The same for a list of animals, read on a thread of its own through the read-only second
// connection of db (Database::reader) while this thread goes on with its events, so that a long
// list does not stop the window; the user's keys and clicks wait until the rows are in. visit then
// runs on that thread: it may touch only what the caller keeps for the rows. The read is made so
// only where it is long (the herd's highest id at least SetAnimalsReadAside's number) and can be
// (changes on db all committed, on the thread of the event loop, no other read aside under way);
// otherwise, and after any failure of the second connection, it is made through db as
// ForEachRawRow makes it, a failure then included, after restart has emptied what visit gathered.
void ForEachRawRowAside(Database& db, const QString& sql, const QVariantList& params,
                        const std::function<void()>& restart, const std::function<void(sqlite3_stmt*)>& visit);
// From how many animals (by the highest id) a list is read aside: 100,000 unless set.
void SetAnimalsReadAside(qint64 animals);
// The text of a column of the row the statement stands on, as SQLite holds it (UTF-8; NULL gives an
// empty text). Valid until the statement moves on.
QByteArrayView ColumnText(sqlite3_stmt* row, int column);

// "Unknown", then the stored names of the animals of that sex (any letter case) in name order, as
// AnimalNamesBySex lists them.
TextRows AnimalNameRowsBySex(const QString& sex, bool currentOnly);
