/*
 * Makes data files for tests and turns files into plain string lists for comparison. NewDataFile
 * and CompleteSetup act on the file open in app().dbMain. MakeRawFile and CutOffTransaction write
 * files straight through a Database of their own. The listing functions feed DataFileContents, so
 * two files compare equal when their schema, rows and application id match, even if their bytes
 * differ.
 */
#include "support/DataFiles.h"

#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "support/ScriptedPrompt.h"

#include <QFile>
#include <QSqlRecord>
#include <QTest>

QString NewDataFile(const QString& name)
{
    const QString path = app().dataFolder + name + QStringLiteral(".cav");
    if (!CreateDatabaseFile(name + QStringLiteral(".cav")))
        qFatal("NewDataFile: cannot create %s", qPrintable(path));
    // Only a ScriptedPrompt gets the filter, which passes over just the "Error" box that starts
    // with the set-up text; it is cleared once the open returns so later boxes are not skipped.
    auto* scripted = dynamic_cast<ScriptedPrompt*>(&app().prompt());
    if (scripted) {
        scripted->passOver = [](const Prompt::Box& box) {
            return box.title == QLatin1String("Error") &&
                   box.text.startsWith(QLatin1String("Brevalon needs some information"));
        };
    }
    const bool opened = OpenDataFile(path, app().dbMain);
    if (scripted)
        scripted->passOver = nullptr;
    if (!opened)
        qFatal("NewDataFile: cannot open %s", qPrintable(path));
    return path;
}

void CompleteSetup()
{
    // Only the row with ID 1 changes; if the file has no such row, nothing is updated.
    app().dbMain->exec(QStringLiteral("UPDATE rozozodu SET fldBreederName = ?, fldWeightMeasure = ? WHERE ID = 1"),
                       {QStringLiteral("Test Breeder"), QStringLiteral("kilograms")});
}

void MakeRawFile(const QString& path, const QStringList& statements)
{
    QFile f(path);
    // Opening for writing creates or empties the file, so the Database below starts from an empty
    // file and not from older contents.
    if (!f.open(QIODevice::WriteOnly))
        qFatal("MakeRawFile: cannot write %s", qPrintable(path));
    f.close();
    Database db;
    if (!db.open(path))
        qFatal("MakeRawFile: %s", qPrintable(db.lastError()));
    // Results are not checked: a failing statement leaves the file holding what the earlier ones
    // made.
    for (const QString& sql : statements)
        db.exec(sql);
}

void CutOffTransaction(const QString& path)
{
    // The file and its journal are copied while the transaction is still open, then rolled back;
    // the copies then replace the originals.
    const QString copy = path + QStringLiteral(".cut");
    {
        Database db;
        if (!db.open(path))
            qFatal("CutOffTransaction: %s", qPrintable(db.lastError()));
        // A tiny cache makes SQLite write changed pages into the file before the commit.
        db.exec(QStringLiteral("PRAGMA cache_size = 1"));
        db.exec(QStringLiteral("BEGIN"));
        // 2000 rows with 500-character notes, about 1 MB, are more than a one-page cache holds, so
        // pages reach the file before any commit.
        db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                               "INSERT INTO tree (name, notes) SELECT 'Cut ' || i, printf('%.500c', 'x') FROM n"));
        QFile::remove(copy);
        QFile::remove(copy + QStringLiteral("-journal"));
        if (!QFile::exists(path + QStringLiteral("-journal")) || !QFile::copy(path, copy) ||
            !QFile::copy(path + QStringLiteral("-journal"), copy + QStringLiteral("-journal")))
            qFatal("CutOffTransaction: no journal to copy");
        db.exec(QStringLiteral("ROLLBACK"));
    }
    // The inner block has already closed db, so the file is no longer held open when it is removed
    // and replaced.
    QFile::remove(path);
    QFile::rename(copy, path);
    QFile::rename(copy + QStringLiteral("-journal"), path + QStringLiteral("-journal"));
}

QStringList TableRows(Database& db, const QString& table, const QStringList& leaveOut)
{
    QStringList rows;
    const QString quotedTable = QLatin1Char('"') + table + QLatin1Char('"');
    for (const QSqlRecord& r : db.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quotedTable))) {
        QStringList pairs;
        for (int i = 0; i < r.count(); ++i) {
            if (leaveOut.contains(r.fieldName(i), Qt::CaseInsensitive))
                continue;
            const QVariant v = r.value(i);
            // The type name keeps an integer 1 and the text '1' from giving the same string.
            pairs << r.fieldName(i).toLower() + QLatin1Char('=') +
                         (v.isNull() ? QStringLiteral("NULL") : QString::fromLatin1(v.typeName()) + QLatin1Char(':') + v.toString());
        }
        // Sorting makes a row independent of column order.
        pairs.sort();
        rows << pairs.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList SchemaStatements(Database& db)
{
    QStringList out;
    for (const QSqlRecord& r :
         db.query(QStringLiteral("SELECT type || ' ' || name || ': ' || ifnull(sql, '') FROM sqlite_master ORDER BY name")))
        out << r.value(0).toString();
    return out;
}

QStringList ColumnValues(const QString& sql)
{
    QStringList values;
    for (const QSqlRecord& r : app().dbMain->query(sql))
        values << r.value(0).toString();
    return values;
}

QStringList DataFileContents(const QString& path)
{
    Database db;
    // The error comes back as a one-item list, so a comparison fails and shows it rather than
    // aborting.
    if (!db.openReadOnly(path))
        return {db.lastError()};
    QStringList all = SchemaStatements(db);
    for (const QSqlRecord& t :
         db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")))
        all << t.value(0).toString() << TableRows(db, t.value(0).toString());
    all << db.scalar(QStringLiteral("PRAGMA application_id")).toString();
    return all;
}
