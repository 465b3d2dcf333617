#pragma once

#include <QString>
#include <memory>

class Database;

// Asks for the name of a new herd, creates its data file in the data folder and opens it, then
// shows the main window and the set-up wizard. An empty name, or a file that does not open,
// returns to the start screen.
void CreateNewDatabase();

// The typed name made fit to be a file name in the data folder: blanks and "/" become "_",
// control characters go, runs of dots become one dot, and dots at either end go. May be empty.
QString CleanDataFileName(const QString& name);

// folder & fileName, for a plain name that stays inside folder: not empty, no "/", no control
// character, no "..", not starting with ".". Throws AppError (bad file name) otherwise.
QString PathInsideFolder(const QString& folder, const QString& fileName);

// Throws AppError (bad file name) when SQLite could not make the journal of a data file of that
// name: its name with "-journal" must fit in 255 bytes.
void CheckJournalNameFits(const QString& fileName);

// Creates an empty data file folder & fileName (the data folder when folder is empty), readable
// by its owner only. fileName must be a plain name inside that folder; an existing file is never
// touched. A failure is reported in a box and gives false.
bool CreateDatabaseFile(const QString& fileName, const QString& folder = {});

// True when SQLite would roll a journal beside the data file at path back into it on the next
// open: SQLite's own test, a "-journal" whose first byte is not zero beside a file that has pages
// (or a "-wal" that is not empty). A journal whose header was never finished (the crash came while
// it was being written, before the file itself changed) is ignored by SQLite and is not pending.
bool JournalPending(const QString& path);
// Lets SQLite decide about a journal left beside the data file at path by opening the file: it
// rolls back a pending one and ignores the rest. True when nothing is pending afterwards (false
// while another program's change is under way, or when the roll-back failed). Takes no lock.
bool SettleJournal(const QString& path);

// Data files carry no password (any SQLite tool reads them), so this does nothing.
void SetDatabasePassword(const QString& path, const QString& newPassword, const QString& oldPassword);

// Refuses what is not a regular file before anything opens it (a pipe would make the opening wait
// for ever, a device never ends): throws AppError (NotDataFile) whose text is refusal, the door's
// own words naming the file as chosen, followed by " It is a folder." or " It is a pipe or a
// device, not a file.". Looks with stat() alone, so it never blocks. A missing path passes: the
// door's own open says so.
void CheckRegularFile(const QString& path, const QString& refusal);

// The one gate of every door that takes a herd-shaped file (command line, Open, Find, Restore, the
// import wizard, the archive fetch), run before anything is copied, written, upgraded or replaced.
// Refuses what is not a regular file (a folder, a pipe, a device), a file under 512 bytes, a file
// that is not positively a herd of ours (the program's application id, or an older herd's own
// tables and columns), one with views or triggers of its own (which would run its own SQL) or whose
// reading runs past a bound in time (both CannotOpen), and a damaged one: Quick reads every page, Full compares the indexes with
// their tables too. Reads only: the file is never changed. Throws AppError (NotDataFile,
// EmptyFile, DamagedFile, FileNotFound, CannotOpen) whose text names the file as shownAs (path
// when empty) and carries no text of SQLite's.
enum class HerdCheck { Quick, Full };
void CheckHerdFile(const QString& path, HerdCheck depth, const QString& shownAs = {});
// True for SQLite's authorizer action that makes what the gate refuses as SQL of the file's own: a
// view, a trigger (temporary ones too) or a virtual table. One list serves both.
bool MakesOwnStatements(int authorizerAction);
// The gate with its refusal in a box: what is wrong with the file, then after. A damaged file gets
// the "Damaged data file" box, an empty one "Empty data file", every other refusal title. False
// when refused.
bool PassHerdGate(const QString& path, HerdCheck depth, const QString& title, const QString& shownAs = {},
                  const QString& after = {});
// Notes a herd just checked (and not written since) as this program closed it, so that its next
// open does not check it a second time.
void NoteHerdChecked(const QString& path);

// Opens an existing data file for writing, holding its writer's lock (core/DataFileLock.h) while
// the connection lives, after the gate's quick check (skipped for a herd this program closed
// unchanged). Throws AppError when it is missing, with ErrorNumber::NotDataFile when it is
// not a data file (another program's SQLite database included), FileInUse or LockFailed when it
// cannot be locked, DamagedFile when its pages are damaged and CannotOpen when it cannot be read.
// The description names the file by path and carries no text of SQLite's.
std::unique_ptr<Database> OpenDatabaseWithPassword(const QString& path);
// The same, for reading only and without the writer's lock: never changes the file and never
// waits for a lock another connection holds. Throws AppError when it cannot be read, and refuses a
// file with views or triggers of its own. Its statements end once kTileReadSeconds have passed
// since it opened (a file not accepted is read briefly, as a start-screen tile is).
constexpr int kTileReadSeconds = 5;
std::unique_ptr<Database> OpenDatabaseReadOnly(const QString& path);

// Opens path in place of connection (the caller passes app().dbMain) and runs what every open
// needs: the integrity check, the settings, the recent list and the set-up check. False for ""
// and "1" and when the file does not open; connection and dataFileName then keep their values.
// A file held by another program, one that cannot be locked and a damaged one are told in a box
// here; other failures are left to the caller. With whyNot, nothing is told: a failure's words go
// there (empty when the user cancelled), for a caller that says it in a box of its own.
bool OpenDataFile(const QString& path, std::unique_ptr<Database>& connection, QString* whyNot = nullptr);
// True when the last OpenDataFile failed and has shown why: the caller then shows nothing more.
bool LastOpenFailureShown();
// The caller's words for a failure OpenDataFile left to it, followed by what is wrong with the file
// when that is known in the program's words (not a data file, cannot be opened, not found).
QString OpenFailureMessage(const QString& opening);

// "The file <path> is not a Brevalon data file.": the refusal of a file chosen as a data file (a
// backup cut short included), named as the user chose it.
QString NotDataFileText(const QString& path);

// Closes the open data file, if any. Never deletes the file or SQLite's own side files. The
// windows stay: a close of a moment (a copy of the herd) goes through here; a herd that is left
// goes through CloseHerd.
void CloseDatabase();
// Before the open herd is left (another herd opens, it closes, a restore replaces it): every window
// that holds its records or ids closes, an editor with typed text asking first. False when the
// user cancelled: the herd stays open and nothing has changed. Else the current animal is
// forgotten with the herd. OpenDataFile runs it itself when the file it opens is another herd.
bool LeaveHerd();
// Leaves the herd (LeaveHerd), then closes it. False when the user cancelled.
bool CloseHerd();
// True when a herd is open whose file another program moved or deleted (its folder too) while it
// was open: the herd is then only in its connection, and is let go only after the user was asked.
bool OpenHerdGone();
// True when the open herd's link to its file (a share) was lost and is back, the file there again:
// its connection has been opened anew.
bool OpenHerdLinkBack();
// Writes a copy of the open herd, from its connection, to target (replacing a file there only once
// the copy is whole). Empty on success, else why not in the program's words.
QString SaveOpenHerdCopy(const QString& target);
// The open herd's stamp, changed whenever a herd is left: work started on one herd (a queued
// refill, a timer) keeps it and acts only while HerdStillOpen.
quint64 HerdStamp();
// True while the herd that had the stamp is the one open.
bool HerdStillOpen(quint64 stamp);
// Closes a connection to a data file and notes, in the program's data folder, how the file stands
// on disk, so that opening it again unchanged skips the check of its pages.
void CloseDataFileConnection(Database& db, const QString& programFolder);
// True when the data file at path stands on disk as this program last closed it (noted in the
// program's data folder of the present state).
bool UnchangedSinceClosed(const QString& path);

// Asks, then deletes the current animal and removes the selected row of the result list.
void DeleteCurrentAnimal();
