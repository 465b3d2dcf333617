/*
 * Exercises the start screen's data-file handling. It covers reading a tile (name, record count,
 * icon, modified date) from each .cav entry in the data folder without changing the file or
 * waiting on its lock. It also covers tile placement, the command-line path, and the
 * default-database and tips helpers. Renaming, deleting, finding and copying data files are tested
 * too, including leftover journals and another writer's lock. The herd helper builds a real data
 * file through the app's own database and closes it again, so each test starts from files nobody
 * holds.
 */
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/DataFileLock.h"
#include "core/Database.h"
#include "core/Schema.h"
#include "core/Utilities.h"
#include "mainwindow/StartScreen.h"
#include "support/DataFiles.h"
#include "support/TestEnv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A data file in the data folder with that many animals and that animal word, left closed.
QString herd(const QString& name, const QString& animalWord, int animals)
{
    // NewDataFile leaves the new file open as app().dbMain; the lines below write through it, and
    // CloseDatabase then releases it before the path is returned.
    const QString path = NewDataFile(name);
    Database& db = *app().dbMain;
    // The animal word is stored in fldAnimal of rozozodu row 1, and the tile's icon is chosen from
    // it.
    db.exec(QStringLiteral("UPDATE rozozodu SET fldAnimal = ? WHERE ID = 1"), {animalWord});
    // Skipped for 0 because the CTE's seed row would still insert one animal. For example, 3
    // counts i = 1..3 and inserts "Animal 1" to "Animal 3" in a single statement.
    if (animals > 0)
        db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                               "INSERT INTO tree (name) SELECT 'Animal ' || i FROM n"),
                {animals});
    CloseDatabase();
    return path;
}

// QVERIFY in a void helper returns only from the helper, so a failed open skips the write but does
// not stop the calling test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// SHA-256 of the whole file, used to show that a file's bytes are unchanged or equal to another
// file's; a file that cannot be opened gives an empty array.
QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}
} // namespace

class tst_StartScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Loads the start screen's resources once, before any test asks for a tile picture.
    void initTestCase() { InitStartScreenResources(); }

    void tileName_data();
    void tileName();
    void iconForAnimalWord_data();
    void iconForAnimalWord();
    void readTileOfDataFiles();
    void brokenFilesShowNothingAndNeverStopTheListing();
    void lockedFileDoesNotBlock();
    void readingLeavesTheFileAlone();
    void tilePlacement_data();
    void tilePlacement();
    void commandLinePath_data();
    void commandLinePath();
    void defaultDatabaseSetting();
    void tips();
    void renameDataFile_data();
    void renameDataFile();
    void openDataFileIsKnownBySpelling();
    void findAndCopy();
    void leftoverJournalIsRolledBackFirst();
    void fileOfAnotherWriterIsNotMoved();
};

void tst_StartScreen::tileName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("shown");
    // TileName keeps the text before the first dot and, when that is longer than 30 characters,
    // cuts it to 27 and adds "...". The 31-character row ends as 27 + 3 = 30 characters, and a
    // bare ".cav" gives an empty name.
    QTest::newRow("plain") << "Rabbits.cav" << "Rabbits";
    QTest::newRow("dots") << "my.herd.cav" << "my";
    QTest::newRow("blanks") << "Show Cavies 2024.cav" << "Show Cavies 2024";
    QTest::newRow("30 characters") << QString(30, QLatin1Char('a')) + ".cav" << QString(30, QLatin1Char('a'));
    QTest::newRow("31 characters") << "abcdefghijklmnopqrstuvwxyz01234.cav" << "abcdefghijklmnopqrstuvwxyz0...";
    QTest::newRow("no dot") << "Herd" << "Herd";
    QTest::newRow("only extension") << ".cav" << "";
}

void tst_StartScreen::tileName()
{
    QFETCH(QString, fileName);
    QFETCH(QString, shown);
    QCOMPARE(TileName(fileName), shown);
}

void tst_StartScreen::iconForAnimalWord_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("picture");
    // The match is on the whole word, ignoring case: "Pigeon" does not match "pig" and "Rabbits"
    // does not match "rabbit". Unknown and empty words get picture 1.
    QTest::newRow("guinea pig, any case") << "Guinea Pig" << 3;
    QTest::newRow("cavy") << "cavy" << 3;
    QTest::newRow("upper case") << "RABBIT" << 17;
    QTest::newRow("shared picture") << "Rat" << 13;
    QTest::newRow("pigeon is not pig") << "Pigeon" << 16;
    QTest::newRow("pig") << "pig" << 15;
    QTest::newRow("sheep, last") << "sheep" << 18;
    QTest::newRow("unknown word") << "Budgie" << 1;
    QTest::newRow("plural is another word") << "Rabbits" << 1;
    QTest::newRow("empty") << "" << 1;
}

void tst_StartScreen::iconForAnimalWord()
{
    QFETCH(QString, word);
    QFETCH(int, picture);
    QCOMPARE(IconForAnimalWord(word), picture);
    // Each picture number must resolve to a 32 × 32 image, so a wrong number or a missing resource
    // fails here.
    QCOMPARE(QImage(TileIconPath(picture)).size(), QSize(32, 32));
}

void tst_StartScreen::readTileOfDataFiles()
{
    TestEnv env;
    const QString rabbits = herd(QStringLiteral("Rabbits"), QStringLiteral("Rabbit"), 3);
    herd(QStringLiteral("my.herd"), QStringLiteral("Guinea Pig"), 0);
    herd(QStringLiteral("Budgies"), QStringLiteral("Budgie"), 1);
    // More animals than a 16-bit count holds.
    herd(QStringLiteral("Big"), QStringLiteral("sheep"), 33000);

    // The tile's date must equal GetFileDateModified for the same path, and must not be empty.
    const DataFileTile tile = ReadTile(rabbits);
    QCOMPARE(tile.path, rabbits);
    QCOMPARE(tile.name, QStringLiteral("Rabbits"));
    QCOMPARE(tile.records, QStringLiteral("3 records"));
    QCOMPARE(tile.icon, 17);
    QVERIFY(!tile.modified.isEmpty());
    QCOMPARE(tile.modified, GetFileDateModified(rabbits));

    // Tiles come back sorted by name ignoring case (Big, Budgies, my, Rabbits), not in creation
    // order. "my.herd" shows as "my", and Big's 33000 records show the count does not wrap at 16
    // bits.
    const QList<DataFileTile> tiles = ListDataFileTiles(app().dataFolder);
    QStringList shown;
    for (const DataFileTile& t : tiles)
        shown << t.name + QLatin1Char('|') + t.records + QLatin1Char('|') + QString::number(t.icon);
    QCOMPARE(shown, (QStringList{"Big|33000 records|18", "Budgies|1 records|1", "my|0 records|3",
                                 "Rabbits|3 records|17"}));
    // getRecordNumber and getIcon must give the same figures as the tile for the same path.
    QCOMPARE(getRecordNumber(rabbits), 3);
    QCOMPARE(getIcon(rabbits), 17);
}

void tst_StartScreen::brokenFilesShowNothingAndNeverStopTheListing()
{
    TestEnv env;
    const QString folder = app().dataFolder;
    herd(QStringLiteral("A Good"), QStringLiteral("dog"), 2);
    // Every broken entry still gets a tile, so one bad file cannot stop the listing. D Foreign has
    // a row but another application_id and counts 0. E No Settings has its tree row counted but no
    // animal word, so it gets icon 1. The .txt file is not listed at all.
    writeFile(folder + QStringLiteral("B Text.cav"), "this is no database at all");
    writeFile(folder + QStringLiteral("C Empty.cav"), QByteArray());
    MakeRawFile(folder + QStringLiteral("D Foreign.cav"),
                {QStringLiteral("PRAGMA application_id = 1234"), QStringLiteral("CREATE TABLE tree (name TEXT)"),
                 QStringLiteral("INSERT INTO tree VALUES ('x')")});
    MakeRawFile(folder + QStringLiteral("E No Settings.cav"),
                {QStringLiteral("CREATE TABLE tree (name TEXT)"), QStringLiteral("INSERT INTO tree VALUES ('x')")});
    // A folder whose name ends in .cav is listed too, as 0 records with icon 1.
    QDir(folder).mkdir(QStringLiteral("F Folder.cav"));
    herd(QStringLiteral("G Good"), QStringLiteral("cat"), 1);
    writeFile(folder + QStringLiteral("H other.txt"), "not listed");

    const QList<DataFileTile> tiles = ListDataFileTiles(folder);
    QStringList shown;
    for (const DataFileTile& t : tiles)
        shown << t.name + QLatin1Char('|') + t.records + QLatin1Char('|') + QString::number(t.icon);
    QCOMPARE(shown, (QStringList{"A Good|2 records|7", "B Text|0 records|1", "C Empty|0 records|1",
                                 "D Foreign|0 records|1", "E No Settings|1 records|1", "F Folder|0 records|1",
                                 "G Good|1 records|2"}));
    // A path that does not exist reads as 0 records rather than failing.
    QCOMPARE(ReadTile(folder + QStringLiteral("Missing.cav")).records, QStringLiteral("0 records"));
}

void tst_StartScreen::lockedFileDoesNotBlock()
{
    TestEnv env;
    const QString path = herd(QStringLiteral("Busy"), QStringLiteral("goat"), 4);
    Database writer;
    QVERIFY(writer.open(path));
    // An exclusive transaction keeps other connections from reading, so ReadTile has to give up
    // within the 2-second bound rather than wait.
    writer.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    writer.exec(QStringLiteral("INSERT INTO tree (name) VALUES ('Half written')"));

    QElapsedTimer timer;
    timer.start();
    const DataFileTile tile = ReadTile(path);
    QVERIFY2(timer.elapsed() < 2000, "waited on the lock");
    // While the file is locked, the tile shows 0 records and the default icon. After ROLLBACK the
    // same call sees the 4 committed rows and not the half-written one.
    QCOMPARE(tile.records, QStringLiteral("0 records"));
    QCOMPARE(tile.icon, 1);

    writer.exec(QStringLiteral("ROLLBACK"));
    QCOMPARE(ReadTile(path).records, QStringLiteral("4 records"));
}

void tst_StartScreen::readingLeavesTheFileAlone()
{
    TestEnv env;
    // An older file that an open for writing would upgrade.
    const QString path = app().dataFolder + QStringLiteral("Old.cav");
    // Built directly, without the app's setup, to look like an older file. ReadTile must still
    // count it (1 record, the icon for Horse) yet leave its bytes, modification time and the
    // folder's file list unchanged.
    MakeRawFile(path, {QStringLiteral("CREATE TABLE tree (ID INTEGER PRIMARY KEY, name TEXT)"),
                       QStringLiteral("CREATE TABLE rozozodu (ID INTEGER PRIMARY KEY, fldAnimal TEXT)"),
                       QStringLiteral("INSERT INTO rozozodu VALUES (1, 'Horse')"),
                       QStringLiteral("INSERT INTO tree (name) VALUES ('Star')")});
    const QByteArray before = digest(path);
    const QDateTime changed = QFileInfo(path).lastModified();
    const DataFileTile tile = ReadTile(path);
    QCOMPARE(tile.records, QStringLiteral("1 records"));
    QCOMPARE(tile.icon, 12);
    QCOMPARE(digest(path), before);
    QCOMPARE(QFileInfo(path).lastModified(), changed);
    QCOMPARE(QDir(app().dataFolder).entryList(QDir::Files), QStringList{QStringLiteral("Old.cav")});
}

void tst_StartScreen::tilePlacement_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<QPoint>("position");
    // Five files: 1, 3, 5 on the left, 2 and 4 on the right, rows 800 twips apart.
    QTest::newRow("1") << 1 << QPoint(120, 360);
    QTest::newRow("2") << 2 << QPoint(3620, 360);
    QTest::newRow("3") << 3 << QPoint(120, 1160);
    QTest::newRow("4") << 4 << QPoint(3620, 1160);
    QTest::newRow("5") << 5 << QPoint(120, 1960);
    QTest::newRow("15") << 15 << QPoint(120, 5960);
}

void tst_StartScreen::tilePlacement()
{
    QFETCH(int, k);
    QFETCH(QPoint, position);
    // Tile k goes to column (k - 1) mod 2 and row (k - 1) / 2 from the origin (120, 360), 3500
    // twips across and 800 down. For example, k = 15 gives column 0 and row 7, so y = 360 + 7 ×
    // 800 = 5960.
    QCOMPARE(TileControlPosition(k, QPoint(120, 360)), position);
}

void tst_StartScreen::commandLinePath_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("path");
    // Quotes are stripped only when the argument is at least two characters long and both starts
    // and ends with one; inner quotes stay. A lone '"' is left as it is.
    QTest::newRow("as the shell passes it") << "/home/ann/Herd.cav" << "/home/ann/Herd.cav";
    QTest::newRow("quoted") << "\"/home/ann/My Herd.cav\"" << "/home/ann/My Herd.cav";
    QTest::newRow("opening quote only") << "\"/home/ann/Herd.cav" << "\"/home/ann/Herd.cav";
    QTest::newRow("closing quote only") << "/home/ann/Herd.cav\"" << "/home/ann/Herd.cav\"";
    QTest::newRow("one quote") << "\"" << "\"";
    QTest::newRow("two quotes") << "\"\"" << "";
    QTest::newRow("inner quotes stay") << "\"a\"b\"" << "a\"b";
}

void tst_StartScreen::commandLinePath()
{
    QFETCH(QString, argument);
    QFETCH(QString, path);
    QCOMPARE(CommandLinePath(argument), path);
}

void tst_StartScreen::defaultDatabaseSetting()
{
    TestEnv env;
    // With nothing saved, ReadDefaultDatabase gives "1", and DeleteDefaultDatabase returns false.
    QCOMPARE(ReadDefaultDatabase(), QStringLiteral("1"));
    QVERIFY(!DeleteDefaultDatabase());

    SaveDefaultDatabase(QStringLiteral("/home/ann/Herd.cav"));
    QCOMPARE(ReadDefaultDatabase(), QStringLiteral("/home/ann/Herd.cav"));
    // Opening the same store directly shows the key the value is kept under, and that the store's
    // file lies under the test home.
    QSettings store(QStringLiteral("Brevalon"), QStringLiteral("Brevalon"));
    QCOMPARE(store.value(QStringLiteral("Options/Default Database")).toString(), QStringLiteral("/home/ann/Herd.cav"));
    QVERIFY(store.fileName().startsWith(env.home()));

    QVERIFY(DeleteDefaultDatabase());
    QCOMPARE(ReadDefaultDatabase(), QStringLiteral("1"));
    QVERIFY(!DeleteDefaultDatabase());
}

void tst_StartScreen::tips()
{
    QCOMPARE(MissingTipsText(), QStringLiteral("That the TIPOFDAY.TXT file was not found?"));
    const QStringList tips{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
    // Tips are numbered from 1, so 0 and any number past the end give empty text.
    QCOMPARE(TipText(tips, 1), QStringLiteral("TIP: one"));
    QCOMPARE(TipText(tips, 3), QStringLiteral("TIP: three"));
    QCOMPARE(TipText(tips, 0), QString());
    QCOMPARE(TipText(tips, 4), QString());
    // With no tips, RandomTipNumber gives 0. With 3 tips, 300 draws must all stay within 1..3 and
    // between them reach all three.
    QCOMPARE(RandomTipNumber(0), 0);
    QSet<int> seen;
    for (int i = 0; i < 300; ++i) {
        const int n = RandomTipNumber(3);
        QVERIFY(n >= 1 && n <= 3);
        seen.insert(n);
    }
    QCOMPARE(seen.size(), 3);

    // The tips file ships with the program: one tip a line, none empty.
    QFile shipped(TipsFilePath());
    // The shipped tips file must open and hold at least five non-empty lines.
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(shipped.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(lines.size() >= 5);
}

void tst_StartScreen::renameDataFile_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("newName"); // empty: refused
    // An accepted name gets ".cav" added in the data folder, and "herd" is accepted even though it
    // differs from Herd only in case. A slash, "..", a leading dot, a name already taken or an
    // empty answer is refused.
    QTest::newRow("blank kept") << "Herd 2013" << "Herd 2013.cav";
    QTest::newRow("dot inside") << "Herd.v2" << "Herd.v2.cav";
    QTest::newRow("case only") << "herd" << "herd.cav";
    QTest::newRow("slash") << "sub/Herd" << "";
    QTest::newRow("up a folder") << "../Herd" << "";
    QTest::newRow("two dots") << "Herd..2" << "";
    QTest::newRow("leading dot") << ".Herd" << "";
    QTest::newRow("name taken") << "Other" << "";
    QTest::newRow("empty") << "" << "";
}

void tst_StartScreen::renameDataFile()
{
    QFETCH(QString, answer);
    QFETCH(QString, newName);
    TestEnv env;
    const QString path = herd(QStringLiteral("Herd"), QStringLiteral("cow"), 1);
    const QString other = herd(QStringLiteral("Other"), QStringLiteral("cow"), 1);

    const QString renamed = RenameDataFile(path, answer);
    // A refusal must leave both files where they were, with Other still readable with its one
    // record and nothing written into Documents under the test home.
    if (newName.isEmpty()) {
        QCOMPARE(renamed, QString());
        QVERIFY(QFile::exists(path));
        QCOMPARE(QDir(app().dataFolder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{"Herd.cav", "Other.cav"}));
        QCOMPARE(getRecordNumber(other), 1);
        QVERIFY(!QFile::exists(QDir(env.home()).filePath(QStringLiteral("Documents/Herd.cav"))));
    } else {
        // On success the new path is in the data folder, the old path is gone, and the moved file
        // still holds its one record.
        QCOMPARE(renamed, app().dataFolder + newName);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(getRecordNumber(renamed), 1);
    }
}

void tst_StartScreen::openDataFileIsKnownBySpelling()
{
    TestEnv env;
    const QString path = herd(QStringLiteral("Herd"), QStringLiteral("cow"), 1);
    const QString other = herd(QStringLiteral("Other"), QStringLiteral("cow"), 1);
    // True only while this file is the open dbMain; the same file spelled with "./" still matches,
    // while another file, or this one after CloseDatabase, does not.
    QVERIFY(!IsOpenDataFile(path));
    QVERIFY(OpenDataFile(path, app().dbMain));
    QVERIFY(IsOpenDataFile(path));
    QVERIFY(IsOpenDataFile(app().dataFolder + QStringLiteral("./Herd.cav")));
    QVERIFY(!IsOpenDataFile(other));
    CloseDatabase();
    QVERIFY(!IsOpenDataFile(path));
}

void tst_StartScreen::findAndCopy()
{
    TestEnv env;
    // The found file's base name is kept and given the .cav suffix, whether it was found as .bak
    // or as .cav.
    QCOMPARE(FoundDataFileName(QStringLiteral("/media/usb/Herd.bak")), QStringLiteral("Herd.cav"));
    QCOMPARE(FoundDataFileName(QStringLiteral("/media/usb/Herd.cav")), QStringLiteral("Herd.cav"));

    QTemporaryDir elsewhere;
    const QString source = elsewhere.filePath(QStringLiteral("Herd.bak"));
    writeFile(source, "herd bytes");
    const QString target = app().dataFolder + QStringLiteral("Herd.cav");
    // The copy must match the source byte for byte, give group and others no read permission, and
    // show no prompt.
    QVERIFY(CopyDataFileInto(source, target));
    QCOMPARE(digest(target), digest(source));
    QCOMPARE(QFile::permissions(target) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    QVERIFY(env.prompt().shown.isEmpty());

    // A file of that name is never replaced.
    writeFile(source, "other bytes");
    // Copying onto an existing target fails with the file-exists error and leaves the target's
    // bytes as they were.
    QVERIFY(!CopyDataFileInto(source, target));
    QCOMPARE(env.prompt().messages(), QStringList{QStringLiteral("Error #CF001|File already exists")});
    QVERIFY(digest(target) != digest(source));
}

void tst_StartScreen::leftoverJournalIsRolledBackFirst()
{
    TestEnv env;
    // Opens its own connection and counts the tree rows, or gives -1 when the file will not open.
    const auto countOf = [](const QString& path) {
        Database db;
        return db.open(path) ? db.scalar(QStringLiteral("SELECT COUNT(*) FROM tree")).toInt() : -1;
    };
    const QString journal = QStringLiteral("-journal");

    // The tile counts what was committed, never "0 records".
    const QString shown = herd(QStringLiteral("Shown"), QStringLiteral("cow"), 3);
    // CutOffTransaction leaves an unfinished write behind; ReadTile must still count the 3
    // committed rows, and no journal may remain afterwards.
    CutOffTransaction(shown);
    QCOMPARE(ReadTile(shown).records, QStringLiteral("3 records"));
    QVERIFY(!QFile::exists(shown + journal));

    // Rename lets SQLite roll back before it moves the file.
    const QString moved = herd(QStringLiteral("Moved"), QStringLiteral("cow"), 3);
    CutOffTransaction(moved);
    // The rename must have the leftover transaction rolled back before the move, so neither name
    // keeps a journal and the renamed file still counts 3.
    const QString target = RenameDataFile(moved, QStringLiteral("Moved 2"));
    QCOMPARE(target, app().dataFolder + QStringLiteral("Moved 2.cav"));
    QVERIFY(!QFile::exists(moved + journal) && !QFile::exists(target + journal));
    QCOMPARE(countOf(target), 3);

    // Delete takes the journal with the file: a new file of that name gets none of it.
    const QString gone = herd(QStringLiteral("Gone"), QStringLiteral("cow"), 3);
    CutOffTransaction(gone);
    // DeleteDataFile removes the journal along with the file; herd then recreates the same path,
    // and countOf shows that none of the old rows came back.
    QVERIFY(DeleteDataFile(gone));
    QVERIFY(!QFile::exists(gone) && !QFile::exists(gone + journal));
    QCOMPARE(herd(QStringLiteral("Gone"), QStringLiteral("cow"), 0), gone);
    QCOMPARE(countOf(gone), 0);

    // A journal whose header was never finished (the crash came while it was written, before the
    // file changed) is ignored by SQLite and does not keep the file from moving; it goes along.
    const QString cold = herd(QStringLiteral("Cold"), QStringLiteral("cow"), 3);
    const QByteArray unfinished = QByteArray(512, '\0') + QByteArray(4096, 'p');
    // The journal is written beside the data file under its usual name; the rename must carry it
    // along rather than refuse, and the old name is then free to reuse.
    writeFile(cold + journal, unfinished);
    const QString warm = RenameDataFile(cold, QStringLiteral("Warm"));
    QCOMPARE(warm, app().dataFolder + QStringLiteral("Warm.cav"));
    QCOMPARE(countOf(warm), 3);
    QVERIFY(!QFile::exists(cold + journal));
    QCOMPARE(herd(QStringLiteral("Cold"), QStringLiteral("cow"), 0), cold); // the old name is free

    // A new name whose journal or write-ahead log still lies there is refused.
    const QString kept = herd(QStringLiteral("Kept"), QStringLiteral("cow"), 1);
    // Each leftover side file under the new name blocks the rename on its own; it is removed after
    // each pass so the next pass tests only the other kind.
    for (const QString& side : {journal, QStringLiteral("-wal")}) {
        writeFile(app().dataFolder + QStringLiteral("Taken.cav") + side, "leftover");
        QCOMPARE(RenameDataFile(kept, QStringLiteral("Taken")), QString());
        QVERIFY(QFile::exists(kept));
        QFile::remove(app().dataFolder + QStringLiteral("Taken.cav") + side);
    }
    // So is a name whose journal's name would not fit in 255 bytes, as on creating a file.
    const QString longName(255 - 12, QLatin1Char('a')); // & ".cav-journal" is 255 bytes
    // 243 'a' characters plus ".cav-journal" make exactly 255 bytes. One more 'a' is refused both
    // by rename and by CreateDatabaseFile, while 243 is accepted.
    QCOMPARE(RenameDataFile(kept, longName + QLatin1Char('a')), QString());
    QVERIFY(!CreateDatabaseFile(longName + QStringLiteral("a.cav")));
    QCOMPARE(RenameDataFile(kept, longName), app().dataFolder + longName + QStringLiteral(".cav"));
}

void tst_StartScreen::fileOfAnotherWriterIsNotMoved()
{
    TestEnv env;
    const QString path = herd(QStringLiteral("Busy"), QStringLiteral("cow"), 2);
    // Another computer's copy of the program holds the file.
    writeFile(DataFileLockPath(path), "4242\nbrevalon\nbarn-pc\n");
    // With that lock file beside it, rename and delete are both refused and the file stays.
    // ReadTile still counts the file, since reading is not blocked, and the lock file is left in
    // place.
    QCOMPARE(RenameDataFile(path, QStringLiteral("Moved")), QString());
    QVERIFY(!DeleteDataFile(path));
    QVERIFY(QFile::exists(path));
    QCOMPARE(ReadTile(path).records, QStringLiteral("2 records")); // reading is fine
    QVERIFY(QFile::exists(DataFileLockPath(path)));
}

QTEST_GUILESS_MAIN(tst_StartScreen)
#include "tst_startscreen.moc"
