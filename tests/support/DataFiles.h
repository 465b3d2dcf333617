#pragma once

#include <QString>
#include <QStringList>

// Data files for tests, made in code.

// Creates dataFolder & name & ".cav" as the program does, opens it into app().dbMain (which
// runs the integrity check) and returns its path. Fails the test when that does not work.
// A new file lacks the breeder name and the weight unit, so its opening asks for them; that one
// "Error" box is answered by default and passed over by a ScriptedPrompt (the signal
// showSetupWizard still fires). Tests of the set-up check open files themselves.
QString NewDataFile(const QString& name = QStringLiteral("Herd"));

// Fills the settings the set-up check asks for (breeder name, weight measure) in the open file, so
// that opening it again shows no set-up box.
void CompleteSetup();

// A plain SQLite file at path holding what the statements make (older layouts, broken files).
void MakeRawFile(const QString& path, const QStringList& statements);

// Leaves the closed data file at path as a crash in the middle of a transaction leaves it: pages of
// 2000 uncommitted animals written into it and the journal that undoes them lying beside it.
void CutOffTransaction(const QString& path);

class Database;

// Every row of the table, in rowid order, as "column=type:value" pairs sorted by column name (so
// that a column moved within the table compares equal), leaving out the named columns.
// The first column of every row the statement gives, as text.
QStringList ColumnValues(const QString& sql);

QStringList TableRows(Database& db, const QString& table, const QStringList& leaveOut = {});
// Every table, index and view of the file as its creating statement, in name order.
QStringList SchemaStatements(Database& db);
// What the data file at path holds (its schema, every row of every table, its application id),
// read without changing it: a copy made through SQLite holds the same but is not the same bytes.
QStringList DataFileContents(const QString& path);
