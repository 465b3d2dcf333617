#pragma once

#include "core/WriteFailure.h"

#include <QString>

class Database;

// Brings a data file to the current tables and columns (core/Schema.h) and stamps it with the
// program's version. Without force it does nothing when the stamp equals the version. It looks
// before it changes anything (a step whose result is in place is skipped), so each failure it
// writes to the error log is a real one; it then goes on, and the stamp is written at the end in
// every case. Values a conversion cannot read are listed in a report in the data folder, named in
// one message. With force and showMsg (the user's repair) it ends with "Database Updated." when
// every step succeeded, and otherwise says that it did not. When the disk or the drive refuses a
// write (no room, no rights, a failing drive, another program holding the herd) the whole check is
// undone, the file left as it was, and AppError ErrorNumber::CannotWrite is thrown with
// UpgradeRefusedText; with showMsg the cause is said in a box instead.
void CheckDatabase(Database& db, bool force, bool showMsg);
QString UpgradeRefusedText(const QString& path, WriteCause cause);
// Makes the indexes the program reads through that a file of this version may still lack (they
// came after it was made). A file that cannot take one is read without it; the log says why.
void MakeMissingIndexes(Database& db);

// The settings row's fldVersion; "" when there is none or it cannot be read. Throws AppError when the
// drive failed to read it (ErrorNumber::ReadFailed) or the folder refused its lock (LockFailed).
QString GetDatabaseVersion(Database& db);
// True when the settings row (ID 1) exists; false also when it cannot be read.
bool UserRecordExists(Database& db);

// The data steps of the check. Those returning bool log their own failures and return false then.
// Only files stamped before 4.48 get the ancestor conversion, also when the check is forced.
bool NeedsAncestorFix(const QString& stamp);
bool ConvertAncestorFlags(Database& db);
bool FixSoldFlags(Database& db);
// Row 1 of print is the working layout "Custom". A new herd (newHerd, and no layout yet) gets it
// with the default layout's values, so that a user's first Save As never lands in row 1; a user's
// layout found in row 1 of an older herd is first copied to a row of its own under its name.
void NameFirstPrintLayout(Database& db, bool newHerd = false);
// Copies each animal's old journal text (tree.journal) into a journal row dated today, unless a
// row of that animal with exactly that text exists. Throws AppError; nothing is copied then.
void MigrateJournal(Database& db);
void SetDatabaseVersion(Database& db);
