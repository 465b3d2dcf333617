// A drive that fails to read, and a folder that takes no locks: each said as what it is, once, and
// never as a damaged herd to be restored over, nor as another program holding it.
#include "app/UiHooks.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/DriveFaults.h"
#include "core/Logs.h"
#include "exchange/Backup.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/AnimalEditorCommands.h"
#include "records/ui/frmAdd.h"
#include "records/ui/SelfFillingComboBox.h"
#include "support/DataFiles.h"
#include "support/FailingDrive.h"
#include "support/Herd.h"
#include "support/RecordLists.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <sqlite3.h>
#include <fcntl.h>
#include <functional>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <optional>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void unloadWindows()
{
    frmAdd::unload();
    frmTree::unload();
    settle();
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString kNoLocks = QStringLiteral("This folder does not allow the herd book to be locked, so it cannot be kept "
                                        "safe there; copy it to a local folder.");

// Rabbits in a folder of their own (folder may be given: a disk of its own), open in the main window
// on the Individual page with nothing shown yet; a sound backup of it outside the folder.
struct Herd {
    explicit Herd(const QString& in = {})
        : folder(in.isEmpty() ? env.home() + QStringLiteral("/herd/") : in)
    {
        QDir().mkpath(folder);
        app().dataFolder = folder;
        path = NewDataFile(QStringLiteral("Rabbits"));
        CompleteSetup();
        unloadWindows();
        UseRabbitSettings();
        for (int i = 0; i < 40; ++i)
            AddStockAnimal(QStringLiteral("Kit %1").arg(i), i % 2 ? QStringLiteral("male") : QStringLiteral("female"),
                           {{"notes", QString(2000, QLatin1Char('n'))}});
        AddStockAnimal(QStringLiteral("Rex"), QStringLiteral("male"));
        AddStockAnimal(QStringLiteral("Mum"), QStringLiteral("female"));
        AddStockAnimal(QStringLiteral("Bella"), QStringLiteral("female"), {{"ps", "Rex"}, {"pd", "Mum"}});
        backup = env.home() + QStringLiteral("/Rabbits backup.cav");
        QFile::copy(path, backup);
        window = ShowRecordPage(QStringLiteral("Individual"), {"Bella", "Mum", "Rex"}, -1);
        env.prompt().shown.clear();
        DeleteErrorLog();
    }
    ~Herd()
    {
        unloadWindows();
        CloseDatabase();
    }
    // Closed unchanged: the next open reads only what it needs (no check of every page).
    void close()
    {
        unloadWindows();
        CloseDatabase();
        env.prompt().shown.clear();
    }
    // Closed, and not noted as closed unchanged: the next open checks every page.
    void closeForACheck()
    {
        unloadWindows();
        CloseDatabase();
        QFile::remove(app().appDataFolder + QStringLiteral(".closed-herds"));
        env.prompt().shown.clear();
    }
    QStringList said()
    {
        settle();
        return env.prompt().messages();
    }

    TestEnv env;
    QString folder;
    QString path;
    QString backup;
    frmTree* window = nullptr;
};

using Action = std::function<void(Herd&)>;

// What must never be said of a herd whose drive failed to read or whose folder takes no locks.
QString wrongWords(const QStringList& said)
{
    for (const QString& words : {QStringLiteral("Damaged data file"), QStringLiteral("Restore a backup"),
                                 QStringLiteral("damaged"), QStringLiteral("not a Brevalon data file"),
                                 QStringLiteral("Input/output error"), QStringLiteral("No locks available"),
                                 QStringLiteral("another program"), QStringLiteral("Data file in use"),
                                 QStringLiteral("could not open")}) {
        for (const QString& one : said) {
            if (one.contains(words))
                return words + QStringLiteral(" in: ") + one;
        }
    }
    return {};
}

// What is wrong with the boxes shown: empty when there was one, in the drive's words naming the
// herd, with none of the words above.
QString notSaidOnceAsTheDrives(Herd& h)
{
    const QStringList said = h.said();
    if (said.size() != 1)
        return QStringLiteral("%1 boxes:\n").arg(said.size()) + said.join(QStringLiteral("\n----\n"));
    if (!said.first().contains(DriveReadFailedText(h.path)))
        return said.first();
    return wrongWords(said);
}

} // namespace

Q_DECLARE_METATYPE(Action)

class tst_DriveFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void cleanup() { unloadWindows(); }

    void openThatFailsToReadSaysItOnce_data();
    void openThatFailsToReadSaysItOnce();
    void failedReadIsSaidAsTheDrives_data();
    void failedReadIsSaidAsTheDrives();
    void folderWithoutLocksIsSaidOnce_data();
    void folderWithoutLocksIsSaidOnce();
    void databaseInformationSaysTheCause_data();
    void databaseInformationSaysTheCause();
    void renameWhosePictureRecordIsRefusedSaysItOnce();
    void cutDiskGivesABoxNotACrash();
    void restoreOverALinkFillsTheLinkedFile();

private:
    QTemporaryDir m_settings;
};

namespace {

// The bytes of the herd file that hold what an open reads there: the header, the rest of the first
// page (the schema's root), the schema's other pages (read to set the synchronous level), the page
// of the settings row. From SQLite's own map of the file's pages.
FailingDrive::BadBytes bytesHolding(const QString& path, const QString& what)
{
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    const auto number = [h](const char* sql) {
        sqlite3_stmt* st = nullptr;
        qint64 n = 0;
        if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return n;
    };
    const qint64 pageSize = number("PRAGMA page_size");
    const qint64 page = what == QLatin1String("schema")
                            ? number("SELECT min(pageno) FROM dbstat WHERE name IN ('sqlite_schema', 'sqlite_master') "
                                     "AND pageno > 1")
                            : number("SELECT min(pageno) FROM dbstat WHERE name = 'rozozodu'");
    sqlite3_close(h);
    if (what == QLatin1String("header"))
        return {0, 512};
    if (what == QLatin1String("first page"))
        return {512, pageSize};
    return {(page - 1) * pageSize, page > 1 ? page * pageSize : 0};
}

} // namespace

void tst_DriveFaults::openThatFailsToReadSaysItOnce_data()
{
    QTest::addColumn<QString>("what"); // what the stretch of the disk that fails to read holds
    QTest::newRow("the header") << QStringLiteral("header");
    QTest::newRow("the schema") << QStringLiteral("first page");
    QTest::newRow("the synchronous level") << QStringLiteral("schema");
    QTest::newRow("the settings row") << QStringLiteral("settings");
}

// A herd on a disk with a bad stretch, opened: one box in the drive's words naming the file, no
// word of damage, the program still running and the file as it was. Where the header still reads,
// the open must not open the file again from inside itself for every read that fails.
void tst_DriveFaults::openThatFailsToReadSaysItOnce()
{
    NEEDS_FAILING_DRIVE();
    QFETCH(QString, what);
    Herd h;
    QVERIFY(h.window);
    h.close();
    const FailingDrive::BadBytes bad = bytesHolding(h.path, what);
    QVERIFY2(bad.to > bad.from, "the herd has no such page");
    const QByteArray before = bytesOf(h.path);
    {
        FailingDrive drive(h.folder, bad);
        QFile file(h.path);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        QVERIFY(file.seek(bad.from));
        QCOMPARE(file.read(16).size(), 0); // the stretch fails to read
        file.close();
        QVERIFY(!OpenDataFile(h.path, app().dbMain));
        QVERIFY(LastOpenFailureShown());
        QVERIFY(!app().dbMain);
        const QString wrong = notSaidOnceAsTheDrives(h);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
    QCOMPARE(bytesOf(h.path), before);
}

void tst_DriveFaults::failedReadIsSaidAsTheDrives_data()
{
    QTest::addColumn<qint64>("readable"); // bytes of the folder's files read before the drive fails
    QTest::addColumn<Action>("act");

    QTest::newRow("showing an animal") << qint64(0) << Action([](Herd& h) {
        QVERIFY(PickInResultList(h.window, QStringLiteral("Bella")));
    });
    QTest::newRow("opening: identification") << qint64(0) << Action([](Herd& h) {
        h.closeForACheck();
        QVERIFY(!OpenDataFile(h.path, app().dbMain));
        QVERIFY(LastOpenFailureShown());
    });
    QTest::newRow("opening: the check of every page") << qint64(40000) << Action([](Herd& h) {
        h.closeForACheck();
        QVERIFY(!OpenDataFile(h.path, app().dbMain));
        QVERIFY(LastOpenFailureShown());
    });
    QTest::newRow("the gate of Restore") << qint64(0) << Action([](Herd& h) {
        // The backup is the file on the failing drive.
        const QString elsewhere = h.env.home() + QStringLiteral("/Other.cav");
        QVERIFY(!RestoreBackupFile(h.path, elsewhere));
        QVERIFY(!QFile::exists(elsewhere));
    });
    QTest::newRow("Database Information") << qint64(0) << Action([](Herd& h) {
        QAction* item = h.window->menuItem(QStringLiteral("mnuInformation"));
        QVERIFY(item);
        item->trigger();
    });
    QTest::newRow("Backup") << qint64(0) << Action([](Herd&) { BackupDatabase(true); });
}

// The herd's reads fail as on a stick come loose: one box in the drive's words, no advice to restore
// over a file that is whole, and the file as it was.
void tst_DriveFaults::failedReadIsSaidAsTheDrives()
{
    NEEDS_FAILING_DRIVE();
    QFETCH(qint64, readable);
    QFETCH(Action, act);
    Herd h;
    QVERIFY(h.window);
    const QByteArray before = bytesOf(h.path);
    QVERIFY(before.size() > 100000);
    {
        // SQLite lets go of the pages it holds: what is shown next is read from the drive.
        app().dbMain->exec(QStringLiteral("PRAGMA shrink_memory"));
        FailingDrive drive(h.folder, readable, EIO, FailingDrive::Reads);
        act(h);
        if (QTest::currentTestFailed())
            return;
        const QString wrong = notSaidOnceAsTheDrives(h);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
    QCOMPARE(bytesOf(h.path), before);
}

void tst_DriveFaults::folderWithoutLocksIsSaidOnce_data()
{
    QTest::addColumn<Action>("act");
    QTest::newRow("opening") << Action([](Herd& h) {
        h.closeForACheck();
        QVERIFY(!OpenDataFile(h.path, app().dbMain));
        QVERIFY(LastOpenFailureShown());
    });
    QTest::newRow("a new herd") << Action([](Herd& h) {
        QVERIFY(!CreateDatabaseFile(QStringLiteral("Goats.cav"), h.folder));
        QVERIFY(!QFile::exists(h.folder + QStringLiteral("Goats.cav")));
    });
    QTest::newRow("Restore") << Action([](Herd& h) {
        h.closeForACheck();
        QVERIFY(!RestoreBackupFile(h.backup, h.path));
    });
}

// A share that refuses file locks (ENOLCK): said once in the program's words; no other program is
// named when none holds the herd, and nothing waits for one.
void tst_DriveFaults::folderWithoutLocksIsSaidOnce()
{
    NEEDS_FAILING_DRIVE();
    QFETCH(Action, act);
    Herd h;
    QVERIFY(h.window);
    const QByteArray before = bytesOf(h.path);
    {
        FailingDrive drive(h.folder, 0, EIO, FailingDrive::Locks);
        act(h);
        if (QTest::currentTestFailed())
            return;
        const QStringList said = h.said();
        QVERIFY2(said.size() == 1, qPrintable(said.join(QStringLiteral("\n----\n"))));
        QVERIFY2(said.first().contains(kNoLocks), qPrintable(said.first()));
        const QString wrong = wrongWords(said);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
    QCOMPARE(bytesOf(h.path), before);
}

void tst_DriveFaults::databaseInformationSaysTheCause_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("cause");
    QTest::newRow("full disk") << int(ENOSPC) << QStringLiteral("the disk is full, there is no room for it.");
    QTest::newRow("failing drive") << int(EIO)
                                   << QStringLiteral("the drive failed to write it (a fault of the disk or of its connection).");
}

// View > Database Information whose page the program's folder does not take: the cause in words,
// naming the page, with no error number and nothing of the user's at fault.
void tst_DriveFaults::databaseInformationSaysTheCause()
{
    NEEDS_FAILING_DRIVE();
    QFETCH(int, error);
    QFETCH(QString, cause);
    Herd h;
    QVERIFY(h.window);
    FailingDrive drive(app().appDataFolder, 0, error, FailingDrive::Writes | FailingDrive::Flushes);
    h.window->menuItem(QStringLiteral("mnuInformation"))->trigger();
    const QStringList said = h.said();
    QVERIFY2(said.size() == 1, qPrintable(said.join(QStringLiteral("\n----\n"))));
    QVERIFY2(said.first().contains(QStringLiteral("info.htm")) && said.first().contains(cause), qPrintable(said.first()));
    for (const QString& code : {QStringLiteral("75"), QStringLiteral("Path/File access")})
        QVERIFY2(!said.first().contains(code), qPrintable(said.first()));
}

// A rename in the editor whose record of the picture renames the program's folder does not take:
// one box with the cause, nothing renamed, and no word that blames what was typed.
void tst_DriveFaults::renameWhosePictureRecordIsRefusedSaysItOnce()
{
    NEEDS_FAILING_DRIVE();
    Herd h;
    QVERIFY(h.window);
    const QString pictures = app().dataFolder + QStringLiteral("my pics/");
    QDir().mkpath(pictures);
    QFile picture(pictures + QStringLiteral("Bella(0).jpg"));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write("picture");
    picture.close();
    QVERIFY(PickInResultList(h.window, QStringLiteral("Bella")));
    settle();
    ShowEditCurrentRecord();
    frmAdd* w = frmAdd::loaded();
    QVERIFY(w);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->searchList->setFocus();
    w->searchList->lineEdit()->selectAll();
    QTest::keyClicks(w->searchList->lineEdit(), QStringLiteral("Belle"));
    h.env.prompt().shown.clear();
    h.env.prompt().answer(Prompt::Answer::Ok); // "Are you sure you want to rename ..."
    {
        FailingDrive drive(app().appDataFolder, 0, ENOSPC, FailingDrive::Writes | FailingDrive::Flushes);
        QTest::mouseClick(w->cmdSave, Qt::LeftButton);
        QStringList said = h.said();
        QVERIFY2(!said.isEmpty() && said.first().startsWith(QStringLiteral("Replace Record?|")),
                 qPrintable(said.join(QStringLiteral("\n----\n"))));
        said.removeFirst();
        QVERIFY2(said.size() == 1, qPrintable(said.join(QStringLiteral("\n----\n"))));
        QVERIFY2(said.first().contains(QStringLiteral("record of the picture renames")) &&
                     said.first().contains(QStringLiteral("the disk is full")),
                 qPrintable(said.first()));
        for (const QString& wrong : {QStringLiteral("information you have supplied"), QStringLiteral("75")})
            QVERIFY2(!said.first().contains(wrong), qPrintable(said.first()));
    }
    QCOMPARE(app().dbMain->scalar(QStringLiteral("SELECT COUNT(*) FROM tree WHERE name = 'Bella'")).toInt(), 1);
    QVERIFY(QFile::exists(pictures + QStringLiteral("Bella(0).jpg")));
}

namespace {

bool run(const QString& program, const QStringList& arguments, QString* out = nullptr)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    if (out)
        *out = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    return true;
}

// Where on its disk the file's first byte lies, from the file system's map of it; -1 when unknown.
qint64 firstPhysicalByte(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return -1;
    QByteArray buffer(sizeof(fiemap) + 64 * sizeof(fiemap_extent), '\0');
    auto* map = reinterpret_cast<fiemap*>(buffer.data());
    map->fm_length = FIEMAP_MAX_OFFSET;
    map->fm_flags = FIEMAP_FLAG_SYNC;
    map->fm_extent_count = 64;
    qint64 first = -1;
    if (::ioctl(fd, FS_IOC_FIEMAP, map) == 0) {
        for (unsigned i = 0; i < map->fm_mapped_extents; ++i) {
            const qint64 at = qint64(map->fm_extents[i].fe_physical);
            first = first < 0 ? at : std::min(first, at);
        }
    }
    ::close(fd);
    return first;
}

// An ext4 disk on a loop device over an image file, mounted at a folder of its own. Cutting the
// image short makes every block past the cut fail to read (EIO), as a disk with bad sectors does.
class LoopDisk {
public:
    LoopDisk(const QString& image, const QString& folder) : m_image(image), m_folder(folder)
    {
        QDir().mkpath(folder);
        QFile file(image);
        if (::geteuid() != 0 || !file.open(QIODevice::WriteOnly) || !file.resize(32 << 20))
            return;
        file.close();
        if (!run(QStringLiteral("mkfs.ext4"), {QStringLiteral("-q"), QStringLiteral("-F"), image}) ||
            !run(QStringLiteral("losetup"), {QStringLiteral("-f"), QStringLiteral("--show"), image}, &m_device))
            return;
        m_mounted = ::mount(QFile::encodeName(m_device).constData(), QFile::encodeName(folder).constData(), "ext4", 0,
                            nullptr) == 0;
    }
    ~LoopDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
        if (!m_device.isEmpty())
            run(QStringLiteral("losetup"), {QStringLiteral("-d"), m_device});
    }
    LoopDisk(const LoopDisk&) = delete;
    LoopDisk& operator=(const LoopDisk&) = delete;

    bool mounted() const { return m_mounted; }
    // Cuts the disk at byte at; what the system holds of the file in memory is let go.
    bool cutAt(qint64 at, const QString& file)
    {
        ::sync();
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
        if (fd < 0)
            return false;
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
        return QFile::resize(m_image, at);
    }

private:
    QString m_image;
    QString m_folder;
    QString m_device;
    bool m_mounted = false;
};

} // namespace

// A herd on a real disk whose blocks fail to read: opening it gives a box, never the end of the
// program (a herd read through a memory map dies of SIGBUS there).
void tst_DriveFaults::cutDiskGivesABoxNotACrash()
{
    TestEnv outer;
    const QString image = outer.home() + QStringLiteral("/disk.img");
    const QString folder = outer.home() + QStringLiteral("/disk/");
    LoopDisk disk(image, folder);
    if (!disk.mounted())
        QSKIP("no ext4 disk can be made on a loop device here (needs root, mkfs.ext4 and losetup)");
    std::optional<Herd> h(std::in_place, folder);
    QVERIFY(h->window);
    const QString path = h->path;
    h->closeForACheck();
    const qint64 first = firstPhysicalByte(path);
    if (first < (1 << 20))
        QSKIP("the herd lies among the disk's own records; it cannot be cut alone");
    // The header stays readable; the pages after it do not.
    QVERIFY(disk.cutAt(first + 8192, path));
    QVERIFY(!OpenDataFile(path, app().dbMain));
    const QString wrong = notSaidOnceAsTheDrives(*h);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    h.reset();
}

// A herd that is a symbolic link to a file elsewhere: Restore puts the backup into that file and
// leaves the link as it was.
void tst_DriveFaults::restoreOverALinkFillsTheLinkedFile()
{
    Herd h;
    QVERIFY(h.window);
    const QByteArray old = bytesOf(h.backup); // the herd as it was at the backup
    AddStockAnimal(QStringLiteral("Later"), QStringLiteral("female"));
    h.closeForACheck();
    const QString elsewhere = h.env.home() + QStringLiteral("/other disk/");
    QDir().mkpath(elsewhere);
    const QString real = elsewhere + QStringLiteral("Rabbits.cav");
    QVERIFY(QFile::rename(h.path, real));
    QVERIFY(QFile::link(real, h.path));
    const QByteArray newer = bytesOf(real);
    QVERIFY(newer != old);

    QVERIFY(RestoreBackupFile(h.backup, h.path));
    QVERIFY(QFileInfo(h.path).isSymLink());
    QCOMPARE(QFileInfo(h.path).symLinkTarget(), real);
    QCOMPARE(bytesOf(real), old);
    QCOMPARE(h.env.prompt().messages(), QStringList{QStringLiteral("Operation Completed|Backup file restored.")});
}

QTEST_MAIN(tst_DriveFaults)
#include "tst_drivefaults.moc"
