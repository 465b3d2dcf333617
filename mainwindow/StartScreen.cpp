/*
 * The start screen's logic that needs no widget. It keeps the command-line argument in a
 * function-local static and reads and writes per-user paths in the INI settings file. It builds
 * each tile by opening the data file read-only for its count, animal word and country. Rename,
 * delete and copy take LockDataFile or check the target first, and handle SQLite's side files
 * along with the main file. An AppError is turned into false, empty text or default tile values.
 */
#include "mainwindow/StartScreen.h"

#include "core/DurableFiles.h"
#include "core/OwnFile.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/DataFileLock.h"
#include "core/Database.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/Numbers.h"
#include "core/Platform.h"
#include "core/Prompt.h"
#include "core/Schema.h"
#include "core/TextUtils.h"
#include "core/User.h"
#include "core/Utilities.h"
#include "exchange/Backup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSettings>

void InitStartScreenResources()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Q_INIT_RESOURCE(startscreen); // the resources live in a static library
}

// ---- Command line ----------------------------------------------------------------------------

namespace {
// This is a function-local static built on first use, so SetCommandLine and CommandLine share one
// string.
QString& commandLineArgument()
{
    static QString argument;
    return argument;
}
} // namespace

void SetCommandLine(const QString& argument)
{
    commandLineArgument() = argument;
}

QString CommandLine()
{
    return commandLineArgument();
}

QString CommandLinePath(const QString& argument)
{
    // The shell has removed the quotes already; a path that still has both came quoted twice.
    const QChar quote(QLatin1Char('"'));
    // The size check keeps a lone quote from counting as both ends. A single " stays as it is,
    // while a path wrapped in quotes loses its first and last character.
    if (argument.size() >= 2 && argument.startsWith(quote) && argument.endsWith(quote))
        return argument.mid(1, argument.size() - 2);
    return argument;
}

// ---- Data file opened at start-up ------------------------------------------------------------

namespace {
const QString kDefaultDatabaseKey = QStringLiteral("Options/Default Database");

QSettings userSettings()
{
    return QSettings(ProgramSettingsPath(), QSettings::IniFormat);
}
} // namespace

QString ReadDefaultDatabase()
{
    return userSettings().value(kDefaultDatabaseKey, QStringLiteral("1")).toString();
}

void SaveDefaultDatabase(const QString& path)
{
    QSettings settings = userSettings();
    settings.setValue(kDefaultDatabaseKey, path);
    // sync() writes the change to the file before the call returns, not only when the object is
    // destroyed.
    settings.sync();
}

bool DeleteDefaultDatabase()
{
    QSettings settings = userSettings();
    // Checking first lets the result tell a removed value from one that was never stored.
    if (!settings.contains(kDefaultDatabaseKey))
        return false;
    settings.remove(kDefaultDatabaseKey);
    settings.sync();
    return true;
}

// ---- The start screen's update check -----------------------------------------------------------

namespace {
const QString kLastDatabaseKey = QStringLiteral("Options/Last Database");
}

void RememberLastDataFile(const QString& path)
{
    if (path.isEmpty())
        return;
    QSettings settings = userSettings();
    settings.setValue(kLastDatabaseKey, path);
    settings.sync();
}

bool StartScreenChecksForUpdates()
{
    // The open herd wins: its current user's AutoUpdate decides, and the remembered file is not
    // opened at all.
    if (app().dbMain && app().dbMain->isOpen() && app().currentUser)
        return app().currentUser->AutoUpdate == 1;
    const QString last = userSettings().value(kLastDatabaseKey).toString();
    if (last.isEmpty() || !QFileInfo(last).isFile())
        return false;
    try {
        const std::unique_ptr<Database> db = OpenDatabaseReadOnly(last);
        // The settings row is picked by Schema::kSettingsRowId through a bound parameter. A NULL
        // or non-numeric value converts to 0 and so counts as no.
        return db->scalar(QStringLiteral("SELECT fldAutoUpdate FROM rozozodu WHERE ID = ?"), {Schema::kSettingsRowId})
                   .toInt() == 1;
    } catch (const AppError&) {
        return false; // a herd that cannot be read asks for nothing
    }
}

// ---- Tiles -----------------------------------------------------------------------------------

QString TileName(const QString& fileName)
{
    // The first dot ends the name, so "Farm.old.cav" shows as "Farm". A 40-character name keeps
    // its first 27 characters and gets "..." added.
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    const QString name = dot >= 0 ? fileName.left(dot) : fileName;
    if (name.size() > 30)
        return ShownName(name.left(27)) + QStringLiteral("...");
    return ShownName(name);
}

QString RecordsText(int count)
{
    return CountText(count) + QStringLiteral(" records");
}

QString TileUnreadableText()
{
    return QStringLiteral("Cannot be read");
}

int IconForAnimalWord(const QString& word)
{
    // The table is built once. Words are stored in lower case and looked up after toLower, so
    // "Guinea Pig" gives 3 and an unlisted word, an empty one included, gives kGeneralTileIcon.
    static const QHash<QString, int> pictures = {
        {QStringLiteral("cat"), 2},        {QStringLiteral("cavy"), 3},    {QStringLiteral("guinea pig"), 3},
        {QStringLiteral("chicken"), 4},    {QStringLiteral("chinchilla"), 5}, {QStringLiteral("gerbil"), 5},
        {QStringLiteral("cow"), 6},        {QStringLiteral("dog"), 7},     {QStringLiteral("donkey"), 8},
        {QStringLiteral("ferret"), 9},     {QStringLiteral("weasel"), 9},  {QStringLiteral("goat"), 10},
        {QStringLiteral("hedgehog"), 11},  {QStringLiteral("horse"), 12},  {QStringLiteral("mouse"), 13},
        {QStringLiteral("rat"), 13},       {QStringLiteral("parrot"), 14}, {QStringLiteral("pig"), 15},
        {QStringLiteral("pigeon"), 16},    {QStringLiteral("rabbit"), 17}, {QStringLiteral("sheep"), 18},
    };
    return pictures.value(word.toLower(), kGeneralTileIcon);
}

QString TileIconPath(int number)
{
    // The number is padded to two digits with zeros: 7 gives tile07.png, 12 gives tile12.png.
    return QStringLiteral(":/startscreen/tiles/tile%1.png").arg(number, 2, 10, QLatin1Char('0'));
}

namespace {
struct TileFacts {
    int records = 0;
    int icon = kGeneralTileIcon;
    QString country; // the herd's own, which its dates follow; empty when unread
    QString warning; // why the file could not be read; empty when it was
};

TileFacts readTileFacts(const QString& path)
{
    TileFacts facts;
    // A reader cannot roll back the last transaction cut off by a crash: SQLite does it now.
    RollBackLeftoverJournal(path);
    try {
        const std::unique_ptr<Database> db = OpenDatabaseReadOnly(path);
        // Each query has its own catch, so a file missing one table still yields what the others
        // read. Only a failure to open reaches the outer catch.
        try {
            facts.records = db->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + Schema::quoted(Schema::tree)).toInt();
        } catch (const AppError&) {
            facts.records = 0;
        }
        try {
            const Schema::Column* animal = Schema::findColumn(Schema::rozozodu, QStringLiteral("fldAnimal"));
            // Both settings queries read the row of rozozodu with the lowest ID.
            const QString word = db->scalar(QStringLiteral("SELECT ") + Schema::quoted(animal->name) +
                                            QStringLiteral(" FROM ") + Schema::quoted(Schema::rozozodu) +
                                            QStringLiteral(" ORDER BY ID LIMIT 1"))
                                     .toString();
            facts.icon = IconForAnimalWord(word);
        } catch (const AppError&) {
            facts.icon = kGeneralTileIcon;
        }
        try {
            facts.country = db->scalar(QStringLiteral("SELECT fldCountry FROM ") + Schema::quoted(Schema::rozozodu) +
                                       QStringLiteral(" ORDER BY ID LIMIT 1"))
                                .toString();
        } catch (const AppError&) {
            facts.country.clear();
        }
        // This is checked after all three queries. A connection that hit its work bound gives a
        // warning even when some facts were read, and ReadTile then shows the unreadable text
        // instead of the count.
        if (db->workBoundMet())
            facts.warning = QStringLiteral("Brevalon stopped reading this file: it kept Brevalon busy far longer than "
                                           "a herd needs. It may have been made by another program.");
    } catch (const AppError& e) {
        // Not a data file, locked, missing: the tile still shows. One that would run its own SQL, or
        // could not be read within bounds, says so.
        if (e.number() == ErrorNumber::CannotOpen)
            facts.warning = e.description();
    }
    return facts;
}
} // namespace

int getRecordNumber(const QString& path)
{
    // Each of these two reads the whole file again through readTileFacts and keeps one field.
    return readTileFacts(path).records;
}

int getIcon(const QString& path)
{
    return readTileFacts(path).icon;
}

DataFileTile ReadTile(const QString& path)
{
    const TileFacts facts = readTileFacts(path);
    DataFileTile tile;
    tile.path = path;
    tile.name = TileName(QFileInfo(path).fileName());
    tile.records = RecordsText(facts.records);
    // A herd that keeps no country takes the desktop's, as it does when opened.
    const QString country =
        facts.country.isEmpty() ? GetRegionalSetting(kLocaleUserDefault, kLocaleEnglishCountry) : facts.country;
    // The date uses the short date format of the herd's country, so tiles from different countries
    // can show the same day differently.
    tile.modified = GetFileDateModified(path, ShortDateFormatFor(country));
    tile.icon = facts.icon;
    tile.warning = facts.warning;
    // A warning replaces the record text even when the count succeeded.
    if (!tile.warning.isEmpty())
        tile.records = TileUnreadableText();
    return tile;
}

QList<DataFileTile> ListDataFileTiles(const QString& folder)
{
    // GetFileList leaves its result in the shared app().fileList, and the list is copied out
    // before any tile is read.
    GetFileList(folder, QStringLiteral("*.cav"));
    const QStringList names = app().fileList;
    QList<DataFileTile> tiles;
    for (const QString& name : names) {
        if (!name.isEmpty())
            tiles.append(ReadTile(QDir(folder).filePath(name)));
    }
    return tiles;
}

QPoint TileControlPosition(int k, const QPoint& templatePosition)
{
    // k = 1 gives column 0, row 0, the template's own place. k = 2 gives 3500 right, k = 3 gives
    // 800 down, and k = 4 gives (3500, 800).
    const int column = (k % 2 == 0) ? 1 : 0;
    const int row = (k - 1) / 2;
    return templatePosition + QPoint(3500 * column, 800 * row);
}

QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

// ---- Tips ------------------------------------------------------------------------------------

QString TipsFileName()
{
    return QStringLiteral("TIPOFDAY.TXT");
}

QString TipsFilePath()
{
    return QStringLiteral(":/startscreen/") + TipsFileName();
}

QString MissingTipsText()
{
    return QStringLiteral("That the ") + TipsFileName() + QStringLiteral(" file was not found?");
}

int RandomTipNumber(int count)
{
    if (count <= 0)
        return 0;
    // bounded(count) gives 0 to count - 1, so count 5 gives 1 to 5. A count of 0 or less returns
    // before bounded, which needs a positive bound.
    return int(QRandomGenerator::global()->bounded(count)) + 1;
}

QString TipText(const QStringList& tips, int number)
{
    // Numbers start at 1: number 1 gives tips[0]. Zero, which RandomTipNumber gives for no tips,
    // or a number past the end gives empty text.
    if (number < 1 || number > tips.size())
        return {};
    return QStringLiteral("TIP: ") + tips.at(number - 1);
}

// ---- File commands ---------------------------------------------------------------------------

bool IsOpenDataFile(const QString& path)
{
    const Database* db = app().dbMain.get();
    if (!db || !db->isOpen())
        return false;
    const QFileInfo asked(path);
    const QFileInfo open(db->path());
    // canonicalFilePath resolves links and "..", so two spellings of one file match. It is empty
    // for a file that does not exist, and then absolute paths are compared instead.
    const QString a = asked.canonicalFilePath();
    const QString b = open.canonicalFilePath();
    if (!a.isEmpty() && !b.isEmpty())
        return a == b;
    return asked.absoluteFilePath() == open.absoluteFilePath();
}

namespace {
// These are the side files an unfinished SQLite transaction leaves. "-shm" is left out here and is
// only removed by DeleteDataFile.
const QStringList kSideFileSuffixes{QStringLiteral("-journal"), QStringLiteral("-wal")};

bool hasSideFile(const QString& path)
{
    for (const QString& suffix : kSideFileSuffixes) {
        if (QFileInfo::exists(path + suffix))
            return true;
    }
    return false;
}
} // namespace

void RollBackLeftoverJournal(const QString& path)
{
    if (!hasSideFile(path))
        return;
    try {
        // Only while no other program writes the file: its own transaction's journal is no leftover.
        const std::shared_ptr<FileLock> lock = LockDataFile(path);
        // The lock lives until the try block ends, so SettleJournal runs while the file is locked.
        SettleJournal(path);
    } catch (const AppError&) {
        // Held elsewhere, or not a database: nothing to roll back here.
    }
}

QString RenameDataFile(const QString& path, const QString& newName)
{
    // These checks run before any file is touched. "Herd 2" passes, while "a/b", "x..y" and
    // ".hidden" give empty text.
    if (newName.isEmpty() || newName.contains(QLatin1Char('/')) || newName.contains(QStringLiteral("..")) ||
        newName.startsWith(QLatin1Char('.')))
        return {};
    QString target;
    try {
        // The target stays in the file's own folder: "/herds/Old.cav" renamed to "Goats" becomes
        // "/herds/Goats.cav".
        target = PathInsideFolder(QFileInfo(path).absolutePath(), newName + QStringLiteral(".cav"));
        CheckJournalNameFits(QFileInfo(target).fileName());
        const std::shared_ptr<FileLock> lock = LockDataFile(path);
        // The journal of a cut-off transaction belongs to the old name: it is rolled back first, and
        // a file whose journal SQLite would still roll back is not moved away from it.
        RollBackLeftoverJournal(path);
        const QFileInfo existing(target);
        // isSymLink is asked as well, because exists is false for a link whose target is missing,
        // yet that name is still taken.
        if (JournalPending(path) || existing.exists() || existing.isSymLink() || hasSideFile(target))
            return {};
        if (!RenameNoReplaceDurably(path, target))
            return {};
        // A journal SQLite ignores goes along, so that the old name is free for a new file.
        for (const QString& suffix : kSideFileSuffixes) {
            if (QFileInfo::exists(path + suffix))
                RenameNoReplaceDurably(path + suffix, target + suffix);
        }
    } catch (const AppError&) {
        return {};
    }
    return target;
}

bool DeleteDataFile(const QString& path)
{
    try {
        const std::shared_ptr<FileLock> lock = LockDataFile(path);
        if (!QFile::remove(path))
            return false;
        // A journal left beside no file would otherwise be taken by a new file of that name.
        for (const QString& suffix : kSideFileSuffixes + QStringList{QStringLiteral("-shm")})
            QFile::remove(path + suffix);
        return true;
    } catch (const AppError&) {
        return false;
    }
}

QString FoundDataFileName(const QString& chosenPath)
{
    return FileNameFromPath(chosenPath, QStringLiteral(".cav"));
}

bool CopyDataFileInto(const QString& source, const QString& destination)
{
    QString error;
    const QFileInfo target(destination);
    try {
        CheckJournalNameFits(target.fileName());
    } catch (const AppError& e) {
        error = e.description();
    }
    // The empty branch keeps the error from CheckJournalNameFits, so the existence check and the
    // copy are both skipped.
    if (!error.isEmpty()) {
    } else if (target.exists() || target.isSymLink() || hasSideFile(destination)) {
        error = QStringLiteral("File already exists");
    } else {
        // Through SQLite: a herd in write-ahead-log mode is more than its own bytes.
        error = CopyHerdToNewFile(source, destination);
        // Permissions are narrowed only after a successful copy, and whether setPermissions
        // succeeds is not checked.
        if (error.isEmpty())
            QFile::setPermissions(destination, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    if (error.isEmpty())
        return true;
    // Every failure reaches this box, whether from the name check, the existence check or the
    // copy.
    MsgBox(error, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Error #CF001"));
    return false;
}
