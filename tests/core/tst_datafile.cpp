/*
 * Tests the herd program's data-file layer through its free functions: creating, opening, closing,
 * renaming and deleting herds, and taking their locks. Each test runs against a TestEnv, which
 * answers prompts from a script and records every box shown. init connects six AppEvents signals
 * to lambdas that append each signal's name to m_events, and cleanup disconnects them, so a test
 * can compare the exact order of screen changes it caused. Most tests open a herd with NewDataFile
 * and then check app()'s dbMain, dataFileName and currentUser, the folder's files and the files'
 * bytes, to prove that a refused action changed nothing. The lock tests write or hold the hidden
 * '.<name>.lock' beside a herd, at times from another process or another user, to pin down when a
 * lock is honoured and when it is taken over.
 */
#include "core/Animal.h"
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/DataFileLock.h"
#include "core/Errors.h"
#include "core/Database.h"
#include "core/IntegrityCheck.h"
#include "core/Logs.h"
#include "core/RecentList.h"
#include "core/User.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/LockHolder.h"
#include "mainwindow/StartScreen.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QSqlRecord>
#include <QTest>
#include <QTemporaryDir>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// QtTest runs each private slot as one test, calling init before it and cleanup after it. A slot
// ending in _data supplies rows to the slot of the same name without that suffix, which then runs
// once per row, reading each column with QFETCH.
class tst_DataFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void createNewDatabase();
    void emptyNameGoesBackToStartScreen_data();
    void emptyNameGoesBackToStartScreen();
    void typedNamesStayInDataFolder_data();
    void typedNamesStayInDataFolder();
    void existingNameIsLeftUntouched();
    void nameThatJustFitsIsCreatedAndRenamed_data();
    void nameThatJustFitsIsCreatedAndRenamed();
    void createDatabaseFileRefusesOtherPlaces_data();
    void createDatabaseFileRefusesOtherPlaces();
    void openIgnoresEmptyAndOne();
    void failedOpenKeepsPreviousFile_data();
    void failedOpenKeepsPreviousFile();
    void openLoadsSettingsAndRecentList();
    void closeDeletesNothing();
    void openMakesMissingIndexes();
    void deleteCurrentAnimal();
    void oneWriterPerDataFile();
    void lockOfARunThatEndedNeverShutsOut_data();
    void lockOfARunThatEndedNeverShutsOut();
    void lockHeldByAnotherProgramIsRefusedWithItsName_data();
    void lockHeldByAnotherProgramIsRefusedWithItsName();
    void lockFileNamingALiveHolderIsNeverTakenOver();
    void anotherUsersLockInASharedFolder_data();
    void anotherUsersLockInASharedFolder();
    void emptyFileIsNoHerd();
    void damagedFileIsNamedAsDamaged();
    void cutShortFileIsRefusedInOwnWords();
    void reopenedFileIsCheckedWhenWrittenSinceClose();
    void herdClosedAtTheEndIsKnownUnchangedNextStart();
    void endingWithFileOpen();

private:
    // Names of the AppEvents signals in the order they fired during the current test. Tests clear
    // it once their setup is done, so only the action under test is compared.
    QStringList m_events;
    // Kept so cleanup disconnects exactly the lambdas that init made. This keeps a lambda that
    // captures this test object from running after its test.
    QList<QMetaObject::Connection> m_connections;
};

namespace {
// Returns the whole file, or an empty array when it cannot be opened. A missing file and an empty
// one therefore compare equal, and tests that care check existence separately.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates or truncates the file. QVERIFY in a void helper returns only from the helper, so a
// failed open records a failure but the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Prompt::messages() yields each box as its title and text joined by '|', so expected messages are
// written as title|text.
const QString kNoName = QStringLiteral(
    "Error|You must enter a name for your new database file or use the FIND button to open an existing file.");
// Expected as the only message box after a new file is made, because the new file's program
// settings are still to be filled in.
const QString kSetUp = QStringLiteral("Error|Brevalon needs some information to function properly.\r\n"
                                      "Fill in all the yellow boxes on the Program Setup Wizard and save.");
} // namespace

void tst_DataFile::init()
{
    m_events.clear();
    AppEvents& ev = appEvents();
    // note(name) builds a slot with no arguments that appends name; Qt accepts a slot that takes
    // fewer arguments than its signal. The name is a string literal, so the captured pointer stays
    // valid for the whole run.
    const auto note = [this](const char* name) { return [this, name] { m_events << QString::fromLatin1(name); }; };
    m_connections = {QObject::connect(&ev, &AppEvents::showStartScreen, note("showStartScreen")),
                     QObject::connect(&ev, &AppEvents::unloadStartScreen, note("unloadStartScreen")),
                     QObject::connect(&ev, &AppEvents::unloadMainWindow, note("unloadMainWindow")),
                     QObject::connect(&ev, &AppEvents::showMainWindow, note("showMainWindow")),
                     QObject::connect(&ev, &AppEvents::showSetupWizard, note("showSetupWizard")),
                     QObject::connect(&ev, &AppEvents::removeSelectedSearchResult, note("removeSelectedSearchResult"))};
}

void tst_DataFile::cleanup()
{
    for (const auto& c : m_connections)
        QObject::disconnect(c);
}

void tst_DataFile::createNewDatabase()
{
    TestEnv env;
    env.prompt().answerInput(QStringLiteral("My Rabbits"));
    CreateNewDatabase();

    // The typed 'My Rabbits' is expected as 'My_Rabbits.cav' in the data folder: the blank becomes
    // an underscore and the extension is added.
    const QString path = app().dataFolder + QStringLiteral("My_Rabbits.cav");
    // Two boxes in all: the name input, then the setup message. messages() lists only the setup
    // message, so input boxes are left out of it.
    QCOMPARE(env.prompt().shown.size(), 2);
    const auto& input = env.prompt().shown.first();
    QVERIFY(input.isInput);
    QCOMPARE(input.box.title, QStringLiteral("Create Database"));
    QCOMPARE(input.box.text, QStringLiteral("Please enter a unique name for your new data file:\r\n"
                                            "(example - Rabbits or Poodles or My Cavies etc.)"));
    QCOMPARE(input.defaultText, QString());
    QCOMPARE(env.prompt().messages(), QStringList{kSetUp}); // the new file's settings are still to be given
    QVERIFY(QFile::exists(path));
    QVERIFY(app().dbMain && app().dbMain->isOpen());
    QCOMPARE(app().dbMain->path(), path);
    QCOMPARE(app().dataFileName, path);
    QCOMPARE(GetDatabaseVersion(*app().dbMain), QStringLiteral("7.04.02"));
    // showSetupWizard fires both before and after the start screen and main window are swapped,
    // and the exact list pins that order.
    QCOMPARE(m_events, QStringList({"showSetupWizard", "unloadStartScreen", "unloadMainWindow", "showMainWindow",
                                     "showSetupWizard"}));
    // The lock file is dot-named, and entryList without QDir::Hidden leaves it out, so only the
    // herd is listed here.
    QCOMPARE(QDir(app().dataFolder).entryList(QDir::Files), QStringList{QStringLiteral("My_Rabbits.cav")});
}

// Each row is an answer that leaves no usable name once it is cleaned. The rows are a cancel,
// nothing, only dots (dots are dropped, as the 'hidden' row of typedNamesStayInDataFolder shows)
// and only control characters (dropped, as its 'control' row shows).
void tst_DataFile::emptyNameGoesBackToStartScreen_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("answer");
    QTest::newRow("cancel") << true << QString();
    QTest::newRow("empty") << false << QString();
    QTest::newRow("only dots") << false << QStringLiteral("...");
    QTest::newRow("only control characters") << false << QStringLiteral("\t\x01");
}

void tst_DataFile::emptyNameGoesBackToStartScreen()
{
    QFETCH(bool, cancel);
    QFETCH(QString, answer);
    TestEnv env;
    // Herd.cav is opened first so that the test can prove the refusal leaves that herd open and
    // under its name.
    const QString previous = NewDataFile();
    m_events.clear();
    // The raw pointer is compared afterwards to show that dbMain was not replaced, and not merely
    // reopened on the same path.
    Database* open = app().dbMain.get();
    if (cancel)
        env.prompt().cancelInput();
    else
        env.prompt().answerInput(answer);
    CreateNewDatabase();
    QCOMPARE(env.prompt().messages(), QStringList{kNoName});
    QCOMPARE(env.prompt().shown.last().box.icon, Prompt::Icon::Exclamation);
    // Only showStartScreen fires. Neither window is unloaded or shown, and the same Database
    // object stays in place.
    QCOMPARE(m_events, QStringList{"showStartScreen"});
    QCOMPARE(app().dbMain.get(), open);
    QCOMPARE(app().dataFileName, previous);
    QCOMPARE(QDir(app().dataFolder).entryList(QDir::Files), QStringList{QStringLiteral("Herd.cav")});
}

// Worked cases from these rows: '../Evil' loses its leading dots and its slash becomes '_', giving
// '_Evil.cav'. '/tmp/x' becomes '_tmp_x.cav'. 'My..Herd.' collapses the double dot and drops the
// trailing one. '  Show  Line ' turns each blank into one underscore, giving '__Show__Line_.cav'.
void tst_DataFile::typedNamesStayInDataFolder_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("file");
    QTest::newRow("parent") << "../Evil" << "_Evil.cav";
    QTest::newRow("absolute") << "/tmp/x" << "_tmp_x.cav";
    QTest::newRow("slash") << "Rabbits/Poodles" << "Rabbits_Poodles.cav";
    QTest::newRow("hidden") << ".hidden" << "hidden.cav";
    QTest::newRow("dots inside") << "My..Herd." << "My.Herd.cav";
    QTest::newRow("control") << QString(QStringLiteral("A") + QChar(0) + QStringLiteral("B\nC\x7f")) << "ABC.cav";
    QTest::newRow("blanks") << "  Show  Line " << "__Show__Line_.cav";
}

void tst_DataFile::typedNamesStayInDataFolder()
{
    QFETCH(QString, typed);
    QFETCH(QString, file);
    TestEnv env;
    // Home and Documents are listed, hidden entries included, both before and after. A name that
    // escaped the data folder would show up there as a new entry.
    const QStringList homeBefore = QDir(env.home()).entryList(QDir::AllEntries | QDir::Hidden);
    const QStringList docsBefore = QDir(env.home() + QStringLiteral("/Documents")).entryList(QDir::AllEntries | QDir::Hidden);
    env.prompt().answerInput(typed);
    CreateNewDatabase();
    QCOMPARE(QDir(app().dataFolder).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QLatin1Char('.') + file + QStringLiteral(".lock"), file})); // the lock while it is open
    QCOMPARE(app().dataFileName, app().dataFolder + file);
    QCOMPARE(QDir(env.home()).entryList(QDir::AllEntries | QDir::Hidden), homeBefore);
    QCOMPARE(QDir(env.home() + QStringLiteral("/Documents")).entryList(QDir::AllEntries | QDir::Hidden), docsBefore);
    QCOMPARE(env.prompt().messages(), QStringList{kSetUp});
}

void tst_DataFile::existingNameIsLeftUntouched()
{
    TestEnv env;
    // Herd.cav gets a row so its bytes differ from a fresh file. Other.cav is then the open herd,
    // so the test can tell the open file from the one whose name is typed.
    const QString herd = NewDataFile();
    app().dbMain->exec(QStringLiteral("INSERT INTO tree (name) VALUES ('Bella')"));
    const QString other = NewDataFile(QStringLiteral("Other"));
    m_events.clear();
    Database* open = app().dbMain.get();
    const QByteArray before = readAll(herd);

    env.prompt().answerInput(QStringLiteral("Herd"));
    CreateNewDatabase();
    // Typing an existing name gives a numbered error box with a Critical icon. The file's bytes,
    // the open Database object and dataFileName all stay as they were, and no event fires.
    QCOMPARE(env.prompt().messages(), QStringList{QStringLiteral("Brevalon|58\r\nFile already exists")});
    QCOMPARE(env.prompt().shown.at(1).box.icon, Prompt::Icon::Critical);
    // The name typed is offered again (cancelled here).
    QCOMPARE(env.prompt().shown.size(), 3);
    QCOMPARE(env.prompt().shown.last().defaultText, QStringLiteral("Herd"));
    QCOMPARE(readAll(herd), before);
    QCOMPARE(app().dbMain.get(), open);
    QCOMPARE(app().dataFileName, other); // the open file keeps its name
    QVERIFY(m_events.isEmpty());
    // The refusal writes nothing to the error log.
    QVERIFY(!QFile::exists(ErrorLogPath()));
}

// Worked numbers: 243 ASCII letters plus '.cav-journal' (12 bytes) make 255 bytes. Each rabbit
// code point takes 4 bytes in UTF-8, so 60 of them make 240 bytes, and 'abc' brings the name to
// 243 again.
void tst_DataFile::nameThatJustFitsIsCreatedAndRenamed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("renamed");
    // "<name>.cav-journal" is 255 bytes: the longest name whose journal SQLite can make.
    QTest::newRow("ASCII") << QString(243, QLatin1Char('a')) << QString(243, QLatin1Char('b'));
    const QString fourBytes = QString::fromUcs4(U"\U0001F407").repeated(60);
    QTest::newRow("four-byte letters") << fourBytes + QStringLiteral("abc") << fourBytes + QStringLiteral("xyz");
}

void tst_DataFile::nameThatJustFitsIsCreatedAndRenamed()
{
    QFETCH(QString, name);
    QFETCH(QString, renamed);
    TestEnv env;
    // This guards the rows themselves: a name whose journal did not come to exactly 255 bytes
    // would not test the limit.
    QCOMPARE((name + QStringLiteral(".cav-journal")).toUtf8().size(), 255);
    env.prompt().answerInput(name);
    CreateNewDatabase();

    const QString path = app().dataFolder + name + QStringLiteral(".cav");
    QCOMPARE(env.prompt().messages(), QStringList{kSetUp});
    QCOMPARE(app().dataFileName, path);
    // The insert makes SQLite write a journal beside the file, and the journal's name is the
    // longest one this test makes.
    app().dbMain->exec(QStringLiteral("INSERT INTO tree (name) VALUES ('Bella')")); // its journal fits as well
    CloseDatabase();
    // With hidden files listed, only the herd remains after close: neither its journal nor its
    // lock is left.
    QCOMPARE(QDir(app().dataFolder).entryList(QDir::Files | QDir::Hidden), QStringList{name + QStringLiteral(".cav")});

    // The rename keeps the data folder and the '.cav' extension, and reopening the file at its new
    // path finds the row written before the rename.
    const QString moved = RenameDataFile(path, renamed);
    QCOMPARE(moved, app().dataFolder + renamed + QStringLiteral(".cav"));
    QVERIFY(OpenDataFile(moved, app().dbMain));
    QCOMPARE(app().dbMain->scalar(QStringLiteral("SELECT name FROM tree")).toString(), QStringLiteral("Bella"));
}

void tst_DataFile::createDatabaseFileRefusesOtherPlaces_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("message");
    const QString bad = QStringLiteral("Brevalon|52\r\nBad file name or number");
    // Names that point outside the folder, name a hidden file, are empty or hold NUL all get the
    // 52 message. A folder that does not exist gets the 76 message instead. The folder column is
    // relative to the data folder, and an empty one means no folder is given.
    QTest::newRow("parent") << "../x.cav" << "" << bad;
    QTest::newRow("sub folder") << "a/b.cav" << "" << bad;
    QTest::newRow("hidden") << ".x.cav" << "" << bad;
    QTest::newRow("dot dot") << ".." << "" << bad;
    QTest::newRow("empty") << "" << "" << bad;
    QTest::newRow("nul") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral(".cav")) << "" << bad;
    QTest::newRow("missing folder") << "x.cav" << "nothere/" << "Brevalon|76\r\nPath not found";
}

void tst_DataFile::createDatabaseFileRefusesOtherPlaces()
{
    QFETCH(QString, fileName);
    QFETCH(QString, folder);
    QFETCH(QString, message);
    TestEnv env;
    // An empty folder column passes a null QString, the case of no folder given.
    const QString dir = folder.isEmpty() ? QString() : app().dataFolder + folder;
    QVERIFY(!CreateDatabaseFile(fileName, dir));
    QCOMPARE(env.prompt().messages(), QStringList{message});
    // Nothing at all, hidden files included, may appear in the data folder, and no x.cav may
    // appear in Documents.
    QVERIFY(QDir(app().dataFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    QVERIFY(!QFile::exists(env.home() + QStringLiteral("/Documents/x.cav")));
}

void tst_DataFile::openIgnoresEmptyAndOne()
{
    TestEnv env;
    const QString path = NewDataFile();
    Database* open = app().dbMain.get();
    const QString cwd = QDir::currentPath();
    // The current folder is moved into the data folder, so that '1', if taken as a relative file
    // name, would appear there as a file; the check below looks for that file.
    QDir::setCurrent(app().dataFolder);
    // A null path and the path '1' are both refused, and the open herd keeps its object and its
    // name.
    for (const QString& p : {QString(), QStringLiteral("1")}) {
        QVERIFY(!OpenDataFile(p, app().dbMain));
        QCOMPARE(app().dbMain.get(), open);
        QCOMPARE(app().dataFileName, path);
    }
    QVERIFY(!QFile::exists(app().dataFolder + QStringLiteral("1")));
    QDir::setCurrent(cwd);
}

void tst_DataFile::failedOpenKeepsPreviousFile_data()
{
    // Empty content means no file is written at all. The other rows are a text file, a SQLite file
    // with another application_id, and a SQLite file with no id whose only table is not a herd's.
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("text") << QByteArray("Name,Sex\r\nBella,female\r\n").repeated(100);
    QTest::newRow("another program's database") << QByteArray("other");
    QTest::newRow("another program's database, no id") << QByteArray("other, no id");
}

void tst_DataFile::failedOpenKeepsPreviousFile()
{
    QFETCH(QByteArray, content);
    TestEnv env;
    const QString path = NewDataFile();
    Database* open = app().dbMain.get();
    auto user = app().currentUser;
    const QString target = app().dataFolder + QStringLiteral("Target.cav");
    // The two marker strings choose how the target is built; any other non-empty content is
    // written as raw bytes.
    if (content == "other")
        MakeRawFile(target, {QStringLiteral("PRAGMA application_id = 1234"), QStringLiteral("CREATE TABLE x (a)")});
    else if (content == "other, no id")
        MakeRawFile(target, {QStringLiteral("CREATE TABLE invoices (a)"), QStringLiteral("INSERT INTO invoices VALUES (1)")});
    else if (!content.isEmpty())
        writeFile(target, content);
    const QByteArray before = readAll(target);

    // A failed open must leave the old herd open and usable, since its tree query still runs. The
    // file's name and the user stay unchanged, the target stays byte for byte as it was, and no
    // box is shown.
    QVERIFY(!OpenDataFile(target, app().dbMain));
    QCOMPARE(app().dbMain.get(), open);
    QVERIFY(app().dbMain->isOpen());
    QCOMPARE(app().dbMain->scalar(QStringLiteral("SELECT COUNT(*) FROM tree")).toInt(), 0);
    QCOMPARE(app().dataFileName, path);
    QCOMPARE(app().currentUser, user);
    QCOMPARE(QFile::exists(target), !content.isEmpty());
    QCOMPARE(readAll(target), before);
    QCOMPARE(env.prompt().shown.size(), 0);
}

void tst_DataFile::openLoadsSettingsAndRecentList()
{
    TestEnv env;
    const QString first = NewDataFile();
    const QString second = NewDataFile(QStringLiteral("Second"));
    // dataFileName is pointed at the first herd while Second is the open one, and a recent list of
    // two names is then written.
    app().dataFileName = first;
    writeFile(RecentFilePath(), "Bella\r\nBo\r\n");
    auto user = app().currentUser;
    QSignalSpy recent(&appEvents(), &AppEvents::showRecentList);
    QSignalSpy checking(&appEvents(), &AppEvents::fileDisplayMessage);

    QVERIFY(OpenDataFile(first, app().dbMain));
    QCOMPARE(app().dataFileName, first);
    QCOMPARE(app().dbMain->path(), first);
    QVERIFY(app().currentUser && app().currentUser != user);
    // The first three entries are Bella, Bo and an empty string, so recentNames has at least three
    // slots and the unused ones are empty.
    QCOMPARE(app().recentNames.mid(0, 3), QStringList({"Bella", "Bo", ""}));
    // Opening the file shows the recent list exactly once.
    QCOMPARE(recent.size(), 1);
    QCOMPARE(checking.size(), 0); // stamped already
    // second only serves to keep Second.cav open before the switch.
    Q_UNUSED(second);
}

// A file stamped by this version before the sex and name index and the current stock's index
// existed gets them when opened, and the sire list reads through its index alone.
void tst_DataFile::openMakesMissingIndexes()
{
    TestEnv env;
    const QString path = NewDataFile();
    app().dbMain->exec(QStringLiteral("DROP INDEX idx_tree_sex_name"));
    app().dbMain->exec(QStringLiteral("DROP INDEX idx_tree_breed"));
    app().dbMain->exec(QStringLiteral("DROP INDEX idx_tree_current"));
    QVERIFY(!app().dbMain->indexExists(QStringLiteral("idx_tree_sex_name")));
    QVERIFY(OpenDataFile(path, app().dbMain));
    QVERIFY(app().dbMain->indexExists(QStringLiteral("idx_tree_sex_name")));
    QVERIFY(app().dbMain->indexExists(QStringLiteral("idx_tree_breed")));
    QVERIFY(app().dbMain->indexExists(QStringLiteral("idx_tree_current")));
    // EXPLAIN QUERY PLAN returns one row per step, with the step's text in the 'detail' column.
    QStringList plan;
    for (const QSqlRecord& r : app().dbMain->query(
             QStringLiteral("EXPLAIN QUERY PLAN SELECT name FROM tree WHERE sex = ? ORDER BY name, id"), {"male"}))
        plan << r.value(QStringLiteral("detail")).toString();
    // A single SEARCH step on the covering index means the sex test, the name and id order and the
    // selected name all come from the index. No table rows are read and no sort step is needed.
    QCOMPARE(plan.join(';'), QStringLiteral("SEARCH tree USING COVERING INDEX idx_tree_sex_name (sex=?)"));
}

void tst_DataFile::closeDeletesNothing()
{
    TestEnv env;
    const QString path = NewDataFile();
    // Journal and WAL files beside the herd, and another herd's journal, are made by hand with
    // known bytes.
    const QStringList sideFiles{path + QStringLiteral("-journal"), path + QStringLiteral("-wal"),
                                app().dataFolder + QStringLiteral("Other.cav-journal")};
    for (const QString& f : sideFiles)
        writeFile(f, "keep");
    // CloseDatabase must delete none of these side files, and it leaves dbMain null.
    CloseDatabase();
    QVERIFY(!app().dbMain);
    QVERIFY(QFile::exists(path));
    for (const QString& f : sideFiles)
        QCOMPARE(readAll(f), QByteArray("keep"));
    CloseDatabase(); // nothing open: nothing happens
    QVERIFY(env.prompt().shown.isEmpty());
}

void tst_DataFile::deleteCurrentAnimal()
{
    TestEnv env;
    DeleteCurrentAnimal(); // no animal: nothing asked
    QVERIFY(env.prompt().shown.isEmpty());

    NewDataFile();
    m_events.clear();
    app().currentAnimal = std::make_shared<Animal>();
    app().currentAnimal->name = QStringLiteral("Bella");
    // The animal's ID is that of the row AddAnimal inserted, so DeleteCurrentAnimal has a real row
    // to remove.
    app().currentAnimal->ID = AddAnimal(QStringLiteral("Bella"));
    env.prompt().shown.clear();
    // Answering No: the box is still shown, but nothing is deleted and no event fires.
    env.prompt().answer(Prompt::Answer::No);
    DeleteCurrentAnimal();
    QCOMPARE(env.prompt().messages(),
             QStringList{QStringLiteral("Delete Record?|Are you sure you want to permanently remove Bella from the database?")});
    QCOMPARE(env.prompt().shown.first().box.buttons, Prompt::Buttons::YesNo);
    QCOMPARE(env.prompt().shown.first().box.icon, Prompt::Icon::None);
    QVERIFY(m_events.isEmpty());

    // A delete the herd refuses leaves her listed; a delete that is done takes her row away.
    app().dbMain->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON tree BEGIN SELECT RAISE(ABORT, 'no'); END"));
    env.prompt().answer(Prompt::Answer::Yes);
    DeleteCurrentAnimal();
    QVERIFY(m_events.isEmpty());
    app().dbMain->exec(QStringLiteral("DROP TRIGGER refuse"));
    env.prompt().answer(Prompt::Answer::Yes);
    DeleteCurrentAnimal();
    QCOMPARE(m_events, QStringList{"removeSelectedSearchResult"});
    // After the trigger is dropped, a Yes removes the row and fires the event once.
    QCOMPARE(ColumnValues(QStringLiteral("SELECT COUNT(*) FROM tree")), QStringList{"0"});
}

void tst_DataFile::oneWriterPerDataFile()
{
    TestEnv env;
    const QString path = NewDataFile();
    CompleteSetup();
    // The lock is named after the data file, with a leading dot and '.lock' added, in the same
    // folder.
    const QString lock = app().dataFolder + QStringLiteral(".Herd.cav.lock");
    QVERIFY(QFile::exists(lock)); // beside the file while it is open
    QVERIFY(OpenDataFile(path, app().dbMain)); // opening it again here shares the lock
    CloseDatabase();
    // Closing the file removes its lock.
    QVERIFY(!QFile::exists(lock));

    // Another computer's copy holds it: the opener is told who, and the file stays as it was.
    writeFile(lock, "4242\nbrevalon\nbarn-pc\nann\n");
    const QByteArray before = readAll(path);
    QVERIFY(!OpenDataFile(path, app().dbMain));
    // LastOpenFailureShown reports that the refusal was shown to the user in a box.
    QVERIFY(LastOpenFailureShown());
    QCOMPARE(env.prompt().messages(),
             QStringList{QStringLiteral("Data file in use|This data file is in use by brevalon of the user ann on the "
                                        "computer barn-pc (process 4242):\r\n") +
                         path + QStringLiteral("\r\n\r\nClose it there first, then open it here.")});
    QCOMPARE(readAll(path), before);
    // The refused open leaves dbMain null, since the herd had been closed just before.
    QVERIFY(!app().dbMain);

    // The lock belongs to the real file: another spelling of it is held as well.
    const QString link = app().dataFolder + QStringLiteral("Link.cav");
    // Link.cav is a symlink to Herd.cav. The open is refused because of the real file's lock, and
    // no lock named after the link is made.
    QVERIFY(QFile::link(path, link));
    QVERIFY(!OpenDataFile(link, app().dbMain));
    QCOMPARE(env.prompt().shown.size(), 2);
    QVERIFY(!QFile::exists(app().dataFolder + QStringLiteral(".Link.cav.lock")));

    // A lock that a crashed run on this computer left behind is taken over.
    writeFile(lock, "999999999\nbrevalon\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    QVERIFY(OpenDataFile(path, app().dbMain));
    QVERIFY(!LastOpenFailureShown());
}

void tst_DataFile::lockOfARunThatEndedNeverShutsOut_data()
{
    // This computer's host name, used in rows whose lock must count as made here.
    const QByteArray here = QSysInfo::machineHostName().toUtf8();
    QTest::addColumn<QByteArray>("left");
    // The run died between making the lock file and naming itself in it.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("owner line cut short") << QByteArray("42");
    QTest::newRow("process gone") << "999999999\nbrevalon\n" + here + "\n";
    // After a restart the process number may be taken by a live program, even this one.
    QTest::newRow("process number in use again")
        << QByteArray::number(QCoreApplication::applicationPid()) + "\n" +
               QCoreApplication::applicationName().toUtf8() + "\n" + here + "\n";
    // Named by this computer's machine id: its process has ended, or its number now names a later run.
    const QByteArray id = ThisMachineId().toUtf8();
    // These rows name this computer's machine id; in the first, 'other-name' is given as the
    // computer name. The last line is a process start time. In the first row the process is gone.
    // In the second, the number 1 is paired with a start time of -5, which the live process 1
    // cannot have, so that number is known to be a later run's.
    QTest::newRow("this machine id, process gone") << "999999999\nbrevalon\nother-name\nann\n" + id + "\n1\n";
    QTest::newRow("this machine id, number of a later process") << "1\nbrevalon\n" + here + "\nann\n" + id + "\n-5\n";
}

void tst_DataFile::lockOfARunThatEndedNeverShutsOut()
{
    QFETCH(QByteArray, left);
    TestEnv env;
    QString path = NewDataFile(QStringLiteral("Herd"));
    CompleteSetup();
    CloseDatabase();

    // The same left-over lock must block neither open, rename nor delete. It is written afresh
    // before each step, since a successful open followed by a close removes it.
    writeFile(DataFileLockPath(path), left);
    QVERIFY(OpenDataFile(path, app().dbMain));
    QVERIFY(!LastOpenFailureShown());
    CloseDatabase();
    QVERIFY(!QFile::exists(DataFileLockPath(path)));

    writeFile(DataFileLockPath(path), left);
    path = RenameDataFile(path, QStringLiteral("Moved"));
    QCOMPARE(path, app().dataFolder + QStringLiteral("Moved.cav"));

    writeFile(DataFileLockPath(path), left);
    QVERIFY(DeleteDataFile(path));
    QVERIFY(!QFile::exists(path));
    // No box is shown at any of the three steps.
    QCOMPARE(env.prompt().shown.size(), 0);
}

void tst_DataFile::lockHeldByAnotherProgramIsRefusedWithItsName_data()
{
    QTest::addColumn<QByteArray>("owner");
    QTest::addColumn<QString>("named");
    // A shared folder passes the other computer's lock on to this one.
    QTest::newRow("another computer") << QByteArray("4242\nbrevalon\nbarn-pc\nann\n")
                                      << "brevalon of the user ann on the computer barn-pc (process 4242)";
    // An older program's line names no user: the lock file's owner is named.
    QTest::newRow("no user named") << QByteArray("4242\nbrevalon\nbarn-pc\n")
                                   << "brevalon of the user " + ThisUserName() + " on the computer barn-pc (process 4242)";
    // An empty lock file names no process, so the refusal can name only its owning user, the one
    // running this test.
    QTest::newRow("not named yet") << QByteArray() << "another copy of Brevalon of the user " + ThisUserName();
}

void tst_DataFile::lockHeldByAnotherProgramIsRefusedWithItsName()
{
    QFETCH(QByteArray, owner);
    QFETCH(QString, named);
    TestEnv env;
    const QString path = NewDataFile(QStringLiteral("Herd"));
    CompleteSetup();
    CloseDatabase();
    const QByteArray before = readAll(path);

    // Another process holds the system's lock on the lock file for as long as it runs.
    LockHolder holder(DataFileLockPath(path), owner);
    QVERIFY(holder.held());

    QVERIFY(!OpenDataFile(path, app().dbMain));
    QCOMPARE(env.prompt().messages(),
             QStringList{QStringLiteral("Data file in use|This data file is in use by ") + named +
                         QStringLiteral(":\r\n") + path +
                         QStringLiteral("\r\n\r\nClose it there first, then open it here.")});
    // While the lock is held, rename returns an empty path and delete returns false, and the
    // file's bytes stay the same.
    QCOMPARE(RenameDataFile(path, QStringLiteral("Moved")), QString());
    QVERIFY(!DeleteDataFile(path));
    QCOMPARE(readAll(path), before);
    QVERIFY(!app().dbMain);

    // Once that program has ended, its lock is gone with it.
    QVERIFY(holder.release());
    // Once released, an empty lock file counts as left by an ended run and the open succeeds. A
    // line that names another computer still refuses the open.
    QCOMPARE(OpenDataFile(path, app().dbMain), owner.isEmpty()); // another computer's line stays until it opens there
}

// Two mounts of one share share no system locks: the lock file's own words decide. Another
// computer, known by its machine id whatever its name, is never taken over; a live process of this
// computer holds it while it runs.
void tst_DataFile::lockFileNamingALiveHolderIsNeverTakenOver()
{
    TestEnv env;
    const QString path = NewDataFile(QStringLiteral("Herd"));
    CompleteSetup();
    CloseDatabase();
    // A child 'sleep' gives a live process on this computer, whose number and start time the lock
    // file can name.
    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    QVERIFY(sleeper.waitForStarted());
    const QByteArray pid = QByteArray::number(sleeper.processId());
    QFile stat(QStringLiteral("/proc/%1/stat").arg(sleeper.processId()));
    QVERIFY(stat.open(QIODevice::ReadOnly));
    // In /proc/<pid>/stat, splitting after the last ')' skips the command name, which may hold
    // spaces. Index 0 is then empty, and index 20 is the process's start time.
    const QByteArray started = stat.readAll().split(')').last().split(' ').value(20);
    const QByteArray here = QSysInfo::machineHostName().toUtf8();

    const struct {
        QByteArray owner;
        QString named;
    } rows[] = {
        {"4242\nbrevalon\n" + here + "\nann\nffff0000ffff0000ffff0000ffff0000\n77\n",
         "brevalon of the user ann on the computer " + QString::fromUtf8(here) + " (process 4242)"},
        {pid + "\nbrevalon\n" + here + "\nann\n" + ThisMachineId().toUtf8() + "\n" + started + "\n",
         "brevalon of the user ann on the computer " + QString::fromUtf8(here) + " (process " + QString::fromUtf8(pid) + ")"},
    };
    for (const auto& row : rows) {
        writeFile(DataFileLockPath(path), row.owner);
        QVERIFY(!OpenDataFile(path, app().dbMain));
        QCOMPARE(env.prompt().messages().value(0),
                 QStringLiteral("Data file in use|This data file is in use by ") + row.named + QStringLiteral(":\r\n") +
                     path + QStringLiteral("\r\n\r\nClose it there first, then open it here."));
        // The lock's bytes stay exactly as written, so a refused open rewrites nothing in it.
        QCOMPARE(readAll(DataFileLockPath(path)), row.owner);
        env.prompt().shown.clear();
    }
    // Once that process has ended, its lock is taken over.
    sleeper.kill();
    QVERIFY(sleeper.waitForFinished());
    QVERIFY(OpenDataFile(path, app().dbMain));
    // After the kill, the open takes over the lock and writes this computer's machine id as one of
    // its lines.
    QVERIFY(readAll(DataFileLockPath(path)).contains("\n" + ThisMachineId().toUtf8() + "\n"));
}

namespace {
// What LockDataFile(path) gives a second user (nobody) of this computer: "held", or the error's
// number and text. Empty when no second user can be made.
QString lockAsAnotherUser(const QString& path)
{
    int pipeEnds[2];
    // Only root can change its user id, so any other caller gets an empty result.
    if (::geteuid() != 0 || ::pipe(pipeEnds) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // This is sent back if any of the switches fails, so the parent can see that no second
        // user was made.
        QByteArray said = "not another user";
        // Kept until _exit, which runs no destructor: the lock file stays as a crashed run leaves it.
        std::shared_ptr<FileLock> lock;
        // Supplementary groups are dropped first, then the group, then the user. Once setuid gives
        // up root, the process could no longer change its groups.
        if (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0) {
            try {
                lock = LockDataFile(path);
                said = "held";
            } catch (const AppError& e) {
                // A refusal is sent as the error number, a space and its text, and the caller
                // matches the start of that.
                said = QByteArray::number(e.number()) + ' ' + e.description().toUtf8();
            }
        }
        [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], said.constData(), size_t(said.size()));
        ::_exit(0); // the lock goes with the process; its file stays
    }
    ::close(pipeEnds[1]);
    QByteArray said;
    char buffer[512];
    // read returns 0 only once every write end is closed. The parent closed its own end just
    // before, and the child's end goes with its _exit, so the loop gathers the whole reply.
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, got);
    ::close(pipeEnds[0]);
    ::waitpid(child, nullptr, 0);
    return QString::fromUtf8(said);
}
} // namespace

void tst_DataFile::anotherUsersLockInASharedFolder_data()
{
    // lockRights is the lock file's mode and folderRights the folder's: 0644 is readable by all,
    // 0600 by the owner only, and 01777 is writable by all with the sticky bit set.
    QTest::addColumn<bool>("holderRuns");
    QTest::addColumn<int>("lockRights");
    QTest::addColumn<int>("folderRights");
    QTest::addColumn<QString>("said");
    const QString here = QSysInfo::machineHostName();
    const QString me = ThisUserName();
    // The holder made the lock file under a umask of 022: the second user may read it, not write it.
    QTest::newRow("holder runs, umask 022")
        << true << 0644 << 0777
        << QStringLiteral("3001 This data file is in use by brevalon of the user ") + me + " on the computer " + here;
    QTest::newRow("holder runs, lock file unreadable")
        << true << 0600 << 0777
        << QStringLiteral("3001 This data file is in use by another copy of Brevalon of the user ") + me +
               " (its lock file cannot be read, so the computer is not known)";
    // The holder crashed: its lock file stays, and is taken over.
    QTest::newRow("holder gone, umask 022") << false << 0644 << 0777 << QStringLiteral("held");
    // A lock file it may not even read may be another computer's: its user is named, nothing taken.
    QTest::newRow("holder gone, lock file unreadable")
        << false << 0600 << 0777
        << QStringLiteral("3001 This data file is in use by another copy of Brevalon of the user ") + me +
               " (its lock file cannot be read, so the computer is not known)";
    // A sticky folder keeps another user's file from being removed: said, with who left it.
    QTest::newRow("holder gone, sticky folder")
        << false << 0644 << 01777
        << QStringLiteral("3002 Brevalon cannot make sure that no other program writes to this data file");
}

void tst_DataFile::anotherUsersLockInASharedFolder()
{
    QFETCH(bool, holderRuns);
    QFETCH(int, lockRights);
    QFETCH(int, folderRights);
    QFETCH(QString, said);
    if (::geteuid() != 0)
        QSKIP("a second user can be made only by root");
    // QTemporaryDir replaces XXXXXX with a unique part and removes the folder when it goes out of
    // scope.
    QTemporaryDir shared(QStringLiteral("/tmp/brevalon-shared-XXXXXX"));
    QVERIFY(shared.isValid());
    // The mode is set after the folder is made, so that the second user's rights come from
    // folderRights alone.
    QCOMPARE(::chmod(QFile::encodeName(shared.path()).constData(), mode_t(folderRights)), 0);
    const QString herd = shared.path() + QStringLiteral("/Herd.cav");
    const QString lockPath = DataFileLockPath(herd);
    // The owner line names this computer, so the outcome depends only on whether a holder runs and
    // on the two modes.
    const QByteArray owner = QByteArray::number(holderRuns ? 0 : 999999999) + "\nbrevalon\n" +
                             QSysInfo::machineHostName().toUtf8() + "\n";
    std::unique_ptr<LockHolder> holder;
    if (holderRuns) {
        holder = std::make_unique<LockHolder>(lockPath, owner);
        QVERIFY(holder->held());
    } else {
        writeFile(lockPath, owner);
    }
    // The lock's mode is set after the file is written, so the umask in force at write time does
    // not decide it.
    QCOMPARE(::chmod(QFile::encodeName(lockPath).constData(), mode_t(lockRights)), 0);

    const QString got = lockAsAnotherUser(herd);

    // The expected text's first word picks the check. A 3001 reply must start with the expected
    // words and must not say the file cannot be written. A 3002 reply must also say who left the
    // lock. Any other reply must be exactly 'held'.
    if (said.startsWith(QLatin1String("3001"))) {
        QVERIFY2(got.startsWith(said), qPrintable(got));
        QVERIFY2(!got.contains(QLatin1String("cannot be written to")), qPrintable(got));
    } else if (said.startsWith(QLatin1String("3002"))) {
        QVERIFY2(got.startsWith(said), qPrintable(got));
        QVERIFY2(got.contains(QLatin1String("was left by brevalon of the user ")), qPrintable(got));
    } else {
        QCOMPARE(got, said);
        // Now the second user's: named in it, and readable by every user whatever its umask.
        struct stat st {};
        // After the takeover, the lock file belongs to user 65534 and has mode 0644.
        QCOMPARE(::stat(QFile::encodeName(lockPath).constData(), &st), 0);
        QCOMPARE(st.st_uid, uid_t(65534));
        QCOMPARE(st.st_mode & 0777, mode_t(0644));
    }
    // release reports whether the holder let go of its lock.
    if (holder)
        QVERIFY(holder->release());
}

void tst_DataFile::emptyFileIsNoHerd()
{
    TestEnv env;
    const QString open = NewDataFile(QStringLiteral("Herd"));
    CompleteSetup();
    AddAnimal(QStringLiteral("Bella"));
    // A copy cut short, or a file another program emptied.
    const QString empty = app().dataFolder + QStringLiteral("Cut.cav");
    // A file of zero bytes, which must not be opened and then filled as a new, empty herd.
    writeFile(empty, QByteArray());

    QVERIFY(!OpenDataFile(empty, app().dbMain));

    QVERIFY(LastOpenFailureShown());
    QCOMPARE(env.prompt().messages(),
             QStringList{QStringLiteral("Empty data file|This data file is empty (0 bytes):\r\n") + empty +
                         QStringLiteral("\r\n\r\nIt holds no herd, and Brevalon has not changed it. Restore a "
                                        "backup of it (on the start screen: Database > Restore backup from drive) "
                                        "or open another data file. A new herd is made only with Database > "
                                        "Create New Database.")});
    QCOMPARE(QFileInfo(empty).size(), 0); // not made into an empty herd
    // No lock is left behind for the refused file.
    QVERIFY(!QFile::exists(DataFileLockPath(empty)));
    QCOMPARE(app().dataFileName, open); // the herd that was open stays open
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name FROM tree")), QStringList{"Bella"});
    // Opening it read-only throws as well.
    QVERIFY_THROWS_EXCEPTION(AppError, OpenDatabaseReadOnly(empty));
}

void tst_DataFile::damagedFileIsNamedAsDamaged()
{
    TestEnv env;
    const QString path = NewDataFile(QStringLiteral("Damaged"));
    // 500 rows, each carrying about 300 bytes of notes, grow the file past 40 pages of 4096 bytes,
    // which the check below confirms.
    app().dbMain->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                                      "INSERT INTO tree (name, notes) SELECT 'A' || i, printf('%.300c', 'x') FROM n"));
    CloseDatabase();
    // Pages in the middle of the file overwritten; its header is intact.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.size() > 40 * 4096);
    f.seek(20 * 4096);
    // Three pages from offset 20 * 4096 = 81920 are overwritten with one repeated byte, leaving
    // the first page untouched.
    f.write(QByteArray(3 * 4096, '\x5A'));
    f.close();
    const QByteArray before = readAll(path);
    env.prompt().shown.clear();

    QVERIFY(!OpenDataFile(path, app().dbMain));
    QVERIFY(LastOpenFailureShown());
    QCOMPARE(env.prompt().messages(),
             QStringList{QStringLiteral("Damaged data file|This data file is damaged:\r\n") + path +
                         QStringLiteral("\r\n\r\nBrevalon has not changed it. Restore a backup of it (on the start "
                                        "screen: Database > Restore backup from drive) or open another data file.")});
    QCOMPARE(readAll(path), before);
    // No lock remains after the refusal.
    QVERIFY(!QFile::exists(app().dataFolder + QStringLiteral(".Damaged.cav.lock")));
}

// A herd reopened as it was closed (a backup's close and open) is not checked again; one written
// to since, even with its size and modification time put back, is.
void tst_DataFile::cutShortFileIsRefusedInOwnWords()
{
    TestEnv env;
    const QString open = NewDataFile(QStringLiteral("Herd"));
    CompleteSetup();
    CloseDatabase();
    const QByteArray whole = readAll(open);
    const QString cut = app().dataFolder + QStringLiteral("Cut.cav");
    // Cut.cav gets the first half of a closed herd's bytes.
    writeFile(cut, whole.left(whole.size() / 2));
    // The whole herd is reopened, so the refused open has an open herd that it must keep.
    QVERIFY(OpenDataFile(open, app().dbMain));
    env.prompt().shown.clear();

    QVERIFY(!OpenDataFile(cut, app().dbMain));
    // Told in a box of its own, naming the file; SQLite's words are not shown.
    QVERIFY(LastOpenFailureShown());
    const QString said = env.prompt().messages().join(QLatin1Char('\n'));
    QVERIFY2(said.contains(cut), qPrintable(said));
    // Neither of SQLite's own error phrases may appear in the box; the message is given in the
    // program's own words.
    QVERIFY2(!said.contains(QStringLiteral("malformed")) && !said.contains(QStringLiteral("database disk")),
             qPrintable(said));
    QCOMPARE(app().dataFileName, open);
}

void tst_DataFile::reopenedFileIsCheckedWhenWrittenSinceClose()
{
    TestEnv env;
    const QString path = NewDataFile(QStringLiteral("Reopened"));
    // An index that opening the herd never reads: only the check of all pages finds damage in it.
    app().dbMain->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                                      "INSERT INTO tree (name, notes) SELECT 'A' || i, printf('%.300c', 'x') || i FROM n"));
    // An index on notes, with long text in every row, fills many pages at the end of the file.
    app().dbMain->exec(QStringLiteral("CREATE INDEX idx_test_notes ON tree (notes)"));
    CloseDatabase();
    // An open and a close are done once more, so the damage below is done to a herd that was just
    // closed.
    QVERIFY(OpenDataFile(path, app().dbMain));
    CloseDatabase();

    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    const qint64 size = f.size();
    f.seek(size - 8 * 4096); // among the index's pages, written last
    f.write(QByteArray(4 * 4096, '\x5A'));
    f.close();
    // utimensat puts back the access and modification times taken before, and the size is
    // unchanged, so neither size nor time can reveal the write.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    QCOMPARE(QFileInfo(path).size(), size);

    QVERIFY(!OpenDataFile(path, app().dbMain));
    // Only a check of all pages can find the damaged index, so this message proves that the full
    // check ran.
    QVERIFY(env.prompt().messages().last().startsWith(QStringLiteral("Damaged data file|")));
}

// The program's end notes how it left the herd; the next start opens it without reading it whole,
// unless anything was written to it, a journal waits, or it is another file under that name.
void tst_DataFile::herdClosedAtTheEndIsKnownUnchangedNextStart()
{
    TestEnv env;
    const QString path = NewDataFile(QStringLiteral("Herd"));
    const QString other = NewDataFile(QStringLiteral("Other"));
    CloseDatabase();
    QVERIFY(OpenDataFile(path, app().dbMain));
    const QString folder = app().appDataFolder;
    // nextStart installs a fresh AppState and destroys the old one, as the program's end does with
    // the herd still open. It then restores appDataFolder on the new state.
    const auto nextStart = [&] {
        auto ended = installAppState(std::make_unique<AppState>());
        ended.reset(); // the end of the program, the herd still open
        app().appDataFolder = folder;
    };
    nextStart();
    QVERIFY(UnchangedSinceClosed(path));
    QVERIFY(UnchangedSinceClosed(other)); // closed by the program too, and untouched since
    QVERIFY(OpenDataFile(path, app().dbMain));
    app().dbMain->exec(QStringLiteral("INSERT INTO tree (name) VALUES ('Bella')"));
    QVERIFY(!UnchangedSinceClosed(path)); // written while open
    nextStart();
    QVERIFY(UnchangedSinceClosed(path));

    // Rewritten in place, even with the same bytes and times put back.
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
    const QByteArray bytes = readAll(path);
    // The bytes written are identical and the times are put back, yet UnchangedSinceClosed answers
    // false, so matching bytes and times are not enough for it.
    writeFile(path, bytes);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    QVERIFY(!UnchangedSinceClosed(path));

    // A journal waiting beside it.
    QVERIFY(OpenDataFile(path, app().dbMain));
    nextStart();
    QVERIFY(UnchangedSinceClosed(path));
    // 512 bytes in a -journal file beside the herd are enough for a waiting journal to count.
    writeFile(path + QStringLiteral("-journal"), QByteArray(512, '\x01'));
    QVERIFY(!UnchangedSinceClosed(path));
    QVERIFY(QFile::remove(path + QStringLiteral("-journal")));

    // Another file moved into its place.
    QVERIFY(UnchangedSinceClosed(path));
    const QString aside = path + QStringLiteral(".aside");
    // A copy renamed over the path has identical content but is another file, and it is not taken
    // for the closed herd.
    QVERIFY(QFile::copy(path, aside));
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::rename(aside, path));
    QVERIFY(!UnchangedSinceClosed(path));

    // With no place to note it (no program folder), nothing is known.
    QVERIFY(OpenDataFile(path, app().dbMain));
    // appDataFolder is empty during the close, so nothing is noted, and the later check answers
    // false.
    app().appDataFolder.clear();
    CloseDatabase();
    app().appDataFolder = folder;
    QVERIFY(!UnchangedSinceClosed(path));
}

void tst_DataFile::endingWithFileOpen()
{
    TestEnv env;
    const QString path = NewDataFile();
    AddAnimal(QStringLiteral("Bella"));
    app().currentAnimal = std::make_shared<Animal>();
    QVERIFY(app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bella")));
    // rsSearch holds the rows of a query when the program's state ends.
    app().rsSearch = app().dbMain->query(QStringLiteral("SELECT * FROM tree"));
    // The program's state goes as at the end of the program, the file still open.
    auto ended = installAppState(std::make_unique<AppState>());
    // Destroying the old state with the herd open must close the herd and remove its lock.
    ended.reset();
    QVERIFY(!QFile::exists(app().dataFolder + QStringLiteral(".Herd.cav.lock")));
    Database db;
    QVERIFY(db.open(path));
    // quick_check on a new connection reports 'ok' after the state's end.
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
}

// Makes a main() with a QCoreApplication and no GUI, which runs every test slot of tst_DataFile.
QTEST_GUILESS_MAIN(tst_DataFile)
#include "tst_datafile.moc"
