#pragma once

#include <QString>
#include <QStringList>

// Data files for tests, made in code.

// Creates dataFolder & name & ".cav" as the program does, opens it into app().dbMain (which
// runs the integrity check) and returns its path. Fails the test when that does not work.
QString NewDataFile(const QString& name = QStringLiteral("Herd"));

// A plain SQLite file at path holding what the statements make (older layouts, broken files).
void MakeRawFile(const QString& path, const QStringList& statements);

class Database;

// Every row of the table, in rowid order, as "column=type:value" pairs sorted by column name (so
// that a column moved within the table compares equal), leaving out the named columns.
QStringList TableRows(Database& db, const QString& table, const QStringList& leaveOut = {});
// Every table, index and view of the file as its creating statement, in name order.
QStringList SchemaStatements(Database& db);
