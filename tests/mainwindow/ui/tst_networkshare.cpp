// A herd kept on a network folder (a real share: sshd on 127.0.0.1 and sshfs mounting it as the
// breeder's Documents): a link that drops is said as the connection's failure, the typed record
// stays, and the herd is usable again once the link is back; two mounts of one share never give
// two writers.
#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/DataFileLock.h"
#include "core/Database.h"
#include "core/DriveFaults.h"
#include "core/Errors.h"
#include "core/PictureRenames.h"
#include "core/ScreenPicture.h"
#include "core/ui/Form.h"
#include "exchange/Backup.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/AnimalEditorCommands.h"
#include "records/ui/HealthPage.h"
#include "records/ui/IndividualPage.h"
#include "records/ui/frmAdd.h"
#include "records/PictureFiles.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/RecordLists.h"
#include "support/SshShare.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// How the link is cut. SshfsEndedNamesLookedUp: sshfs ended, on a mount that looks names up anew
// at every use but keeps what it knows of an open file for a minute (as network file systems cache
// names and attributes apart): the open file still answers for itself while its path no longer does.
enum class Cut { SshfsEnded, SshfsEndedNamesLookedUp, SessionEnded };
enum class Act { Save, Browse, Backup, Leave, LeaveCut };
// What is on the share: the herd's folder, or only its pictures folder (a link to another computer's).
enum class Shared { Herd, Pictures };

// Rabbits in a folder on the share, opened through the first mount (or in a folder of this computer
// whose pictures folder is the share), the main window on the Individual page showing Bella.
struct SharedHerd {
    explicit SharedHerd(Cut how = Cut::SshfsEnded, Shared what = Shared::Herd)
        : server(env.home() + QStringLiteral("/server")), documents(env.home() + QStringLiteral("/Documents")),
          share((QDir().mkpath(server), server))
    {
        if (how == Cut::SshfsEndedNamesLookedUp)
            options.extra = QStringList{QStringLiteral("entry_timeout=0"), QStringLiteral("attr_timeout=60")};
        app().dataFolder = documents + QLatin1Char('/');
        mountPoint = what == Shared::Herd ? documents : PictureFolder().chopped(1);
        if (!share.start() || !share.mount(mountPoint, options))
            return;
        path = NewDataFile(QStringLiteral("Rabbits"));
        probe = what == Shared::Herd ? path : mountPoint + QStringLiteral("/probe");
        if (what == Shared::Pictures && !QFile(probe).open(QIODevice::WriteOnly))
            return;
        onServer = server + QStringLiteral("/Rabbits.cav");
        CompleteSetup();
        UseRabbitSettings();
        AddStockAnimal(QStringLiteral("Rex"), QStringLiteral("male"));
        AddStockAnimal(QStringLiteral("Mum"), QStringLiteral("female"), {{"cage", "M1"}});
        AddStockAnimal(QStringLiteral("Bella"), QStringLiteral("female"), {{"ps", "Rex"}, {"pd", "Mum"}});
        window = ShowRecordPage(QStringLiteral("Individual"), {"Bella", "Mum", "Rex"}, -1);
        if (window)
            PickInResultList(window, QStringLiteral("Bella"));
        settle();
        env.prompt().shown.clear();
        ready = window != nullptr;
    }
    ~SharedHerd()
    {
        frmAdd::unload();
        UnloadAllForms();
        settle();
        CloseDatabase();
    }
    QStringList said()
    {
        settle();
        return env.prompt().messages();
    }
    void menu(const char* name) { window->findChild<QAction*>(QString::fromLatin1(name))->trigger(); }

    bool cut(Cut how)
    {
        // SQLite lets go of the pages it holds: what is shown next is read through the link.
        app().dbMain->exec(QStringLiteral("PRAGMA shrink_memory"));
        // The condition took: the mount still listed with no sshfs behind it, or a session ended.
        if (how == Cut::SessionEnded)
            return share.endSessions() >= 1;
        if (!share.killSshfs(mountPoint) || !SshShare::isMounted(mountPoint))
            return false;
        // Names looked up anew: a path there no longer answers at once.
        struct stat st {};
        return how != Cut::SshfsEndedNamesLookedUp ||
               (::stat(QFile::encodeName(probe).constData(), &st) != 0 && errno == ENOTCONN);
    }
    // The link back: sshfs mounted again, or (the session ended) connected again by sshfs itself.
    bool bringBack(Cut how)
    {
        if (how == Cut::SessionEnded)
            return QFileInfo::exists(path);
        return share.unmount(mountPoint) && share.mount(mountPoint, options);
    }

    TestEnv env;
    QString server;
    QString documents;
    QString mountPoint; // where the share is mounted
    QString probe;      // a file on the share
    SshShare share;
    SshShare::MountOptions options;
    QString path;
    QString onServer;
    frmTree* window = nullptr;
    bool ready = false;
};

// What must never be said of a link that dropped: another cause, SQLite's words, an error number.
QString wrongWords(const QStringList& said)
{
    for (const QString& words :
         {QStringLiteral("3000"), QStringLiteral("disk I/O"), QStringLiteral("unable to open"), QStringLiteral("SQL"),
          QStringLiteral("database disk"), QStringLiteral("read-only"), QStringLiteral("no rights"),
          QStringLiteral("may not"), QStringLiteral("not found"), QStringLiteral("no longer"),
          QStringLiteral("Data file moved"), QStringLiteral("another program"), QStringLiteral("damage"),
          QStringLiteral("not a picture"), QStringLiteral("Transport endpoint"),
          QStringLiteral("information you have supplied")}) {
        for (const QString& one : said) {
            if (one.contains(words, Qt::CaseInsensitive))
                return words + QStringLiteral(" in: ") + one;
        }
    }
    return {};
}

// Why removing the picture file failed; empty when it was removed.
QString RemovePictureCause(const QString& path)
{
    QString cause;
    RemovePicture(path, &cause);
    return cause;
}

QString joined(const QStringList& said)
{
    return said.join(QStringLiteral("\n----\n"));
}

// The value of one column of the animal of that name in the herd's file on the server.
QString onServer(const QString& file, const QString& name, const QString& column)
{
    Database db;
    if (!db.openReadOnly(file))
        return QStringLiteral("cannot be read");
    return db.scalar(QStringLiteral("SELECT \"%1\" FROM tree WHERE name = ?").arg(column), {name}).toString();
}

} // namespace

class tst_NetworkShare : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void init()
    {
        if (const QString why = SshShare::missing(); !why.isEmpty())
            QSKIP(qPrintable(why));
    }
    void cleanup()
    {
        frmAdd::unload();
        settle();
    }

    void aDroppedLinkIsSaidAsTheConnection_data();
    void aDroppedLinkIsSaidAsTheConnection();
    void aPictureOnADroppedShareIsSaidAsNotAnswering_data();
    void aPictureOnADroppedShareIsSaidAsNotAnswering();
    void twoMountsOfOneShareNeverGiveTwoWriters();
    void herdClosedUnchangedKeepsItsShortcutAcrossMounts();

private:
    static void saveWhileCut(SharedHerd& h, Cut how);
    static void browseWhileCut(SharedHerd& h, Cut how);
    static void backUpWhileCut(SharedHerd& h, Cut how);
    static void leaveOnceBack(SharedHerd& h, Cut how);
    static void leaveWhileCut(SharedHerd& h, Cut how);
    QTemporaryDir m_settings;
};

void tst_NetworkShare::aDroppedLinkIsSaidAsTheConnection_data()
{
    QTest::addColumn<int>("act");
    QTest::addColumn<int>("cut");
    const std::pair<Act, const char*> acts[] = {
        {Act::Save, "save"},   {Act::Browse, "browse"},           {Act::Backup, "backup"},
        {Act::Leave, "leave"}, {Act::LeaveCut, "leave while cut"}};
    for (const auto& [act, name] : acts) {
        QTest::addRow("%s, sshfs ended", name) << int(act) << int(Cut::SshfsEnded);
        QTest::addRow("%s, sshfs ended, names looked up anew", name) << int(act) << int(Cut::SshfsEndedNamesLookedUp);
        QTest::addRow("%s, session ended with reconnect", name) << int(act) << int(Cut::SessionEnded);
    }
}

// What the user does while the link is cut (sshfs ended by its pid; or the ssh session ended, which
// sshfs makes again by itself) is said as the connection's failure, once, in the program's words;
// nothing typed is lost, nothing false is shown, and the herd is usable again once the link is back.
void tst_NetworkShare::aDroppedLinkIsSaidAsTheConnection()
{
    QFETCH(int, act);
    QFETCH(int, cut);
    const Cut how = Cut(cut);
    SharedHerd h(how);
    QVERIFY2(h.ready, qPrintable(h.share.error() + QLatin1Char('\n') + h.share.log()));
    switch (Act(act)) {
    case Act::Save:
        saveWhileCut(h, how);
        break;
    case Act::Browse:
        browseWhileCut(h, how);
        break;
    case Act::Backup:
        backUpWhileCut(h, how);
        break;
    case Act::Leave:
        leaveOnceBack(h, how);
        break;
    case Act::LeaveCut:
        leaveWhileCut(h, how);
        break;
    }
}

// A save while the link is cut: one box in the program's words, the typed record kept, and once
// the link is back the herd's connection is opened again, so that saving again works.
void tst_NetworkShare::saveWhileCut(SharedHerd& h, Cut how)
{
    ShowEditCurrentRecord();
    QPointer<frmAdd> w = frmAdd::loaded();
    QVERIFY(w);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    TypeInto(w->txtCage, QStringLiteral("B7"));
    QVERIFY(h.cut(how));
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    QStringList said = h.said();
    // On a busy machine sshfs may have made its session again before the save met the old one: the
    // herd's connection is then opened anew on the way, and the save goes through without a word.
    if (how == Cut::SessionEnded && said.isEmpty()) {
        QCOMPARE(onServer(h.onServer, QStringLiteral("Bella"), QStringLiteral("cage")), QStringLiteral("B7"));
        return;
    }
    // Said by the write, or by the read it needed first: the connection either way.
    QVERIFY2(said.size() == 1 && said.first().contains(QStringLiteral("its connection")), qPrintable(joined(said)));
    QVERIFY2(wrongWords(said).isEmpty(), qPrintable(wrongWords(said)));
    // The typed record stays in its editor.
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->txtCage->text(), QStringLiteral("B7"));

    QVERIFY2(h.bringBack(how), qPrintable(h.share.error()));
    h.env.prompt().shown.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    said = h.said();
    QVERIFY2(said.isEmpty(), qPrintable(joined(said)));
    QCOMPARE(onServer(h.onServer, QStringLiteral("Bella"), QStringLiteral("cage")), QStringLiteral("B7"));
}

// Another animal and another page looked at while the link is cut: the failure is said once, and
// no page passes off what it could not read as the herd's ("No health record" of an animal that
// has one). Over a session that sshfs made again by itself the herd is read anew and shows as it is.
void tst_NetworkShare::browseWhileCut(SharedHerd& h, Cut how)
{
    app().dbMain->exec(QStringLiteral("UPDATE tree SET health = 'Sneezes in May' WHERE name = 'Mum'"));
    frmTree* w = h.window;
    QVERIFY(h.cut(how));
    QVERIFY(PickInResultList(w, QStringLiteral("Mum")));
    settle();
    const bool individualShown = w->fmeIndividual->isVisible();
    const QString title = w->fmeIndividual->lblBoldTitle->text();
    const QString details = w->fmeIndividual->lblDetails->text();
    QTest::mouseClick(w->TabStrip1, Qt::LeftButton, {},
                      w->TabStrip1->tabRect(TabIndexOfKey(QStringLiteral("Health"))).center());
    settle();
    const bool healthShown = w->fmeHealth->isVisible();
    const QString health = w->fmeHealth->txtHealth->toPlainText();
    const QStringList said = h.said();
    QVERIFY2(wrongWords(said).isEmpty(), qPrintable(wrongWords(said)));
    if (how == Cut::SessionEnded) {
        QVERIFY2(said.isEmpty(), qPrintable(joined(said)));
        QVERIFY(individualShown && healthShown);
        QCOMPARE(title, QStringLiteral("Mum"));
        QVERIFY2(details.contains(QStringLiteral("M1")), qPrintable(details));
        QCOMPARE(health, QStringLiteral("Sneezes in May"));
        QVERIFY(h.share.sessions() >= 1); // connected again
        return;
    }
    QVERIFY2(said.size() == 1 && said.first().contains(QStringLiteral("its connection")), qPrintable(joined(said)));
    // What is shown is the animal as stored, or nothing at all.
    QVERIFY2(!individualShown || (title == QStringLiteral("Mum") && details.contains(QStringLiteral("M1"))),
             qPrintable(title + QLatin1Char('|') + details));
    QVERIFY2(!healthShown || health == QStringLiteral("Sneezes in May"), qPrintable(health));
}

// A backup into the program's backup folder (on the share too) while the link is cut: one box, with
// the connection as the cause, and no copy left half written. Over a session made again the herd is
// read through a new descriptor, and the copy is whole.
void tst_NetworkShare::backUpWhileCut(SharedHerd& h, Cut how)
{
    QVERIFY(h.cut(how));
    h.env.prompt().answer(Prompt::Answer::No); // a backup that says success offers its folder
    h.menu("mnuDefaultBackupFolder");
    const QStringList said = h.said();
    QVERIFY2(said.size() == 1, qPrintable(joined(said)));
    QVERIFY2(wrongWords(said).isEmpty(), qPrintable(wrongWords(said)));
    QStringList copies;
    QDirIterator it(h.server + QStringLiteral("/DataBk"), {QStringLiteral("*.cav")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        copies << it.next();
    if (how == Cut::SessionEnded) {
        QVERIFY2(said.first().startsWith(QStringLiteral("Backup successful|")), qPrintable(said.first()));
        QCOMPARE(copies.size(), 1);
        QCOMPARE(onServer(copies.first(), QStringLiteral("Bella"), QStringLiteral("cage")), QString());
        QCOMPARE(onServer(copies.first(), QStringLiteral("Mum"), QStringLiteral("cage")), QStringLiteral("M1"));
        return;
    }
    QVERIFY2(said.first().contains(QStringLiteral("its connection")), qPrintable(said.first()));
    QVERIFY2(copies.isEmpty(), qPrintable(copies.join(QLatin1Char('\n'))));
}

// Leaving the herd once the link is back. Mounted again, the file is another device's: the box says
// what happened and offers the plain close (Cancel keeps the herd). Connected again by sshfs itself,
// the file is where it was and the close is plain at once.
void tst_NetworkShare::leaveOnceBack(SharedHerd& h, Cut how)
{
    QVERIFY(h.cut(how));
    QVERIFY2(h.bringBack(how), qPrintable(h.share.error()));
    h.env.prompt().answer(Prompt::Answer::Cancel);
    h.menu("mnuExit");
    QStringList said = h.said();
    QVERIFY2(wrongWords(said).isEmpty(), qPrintable(wrongWords(said)));
    if (how == Cut::SessionEnded) {
        QVERIFY2(said.isEmpty(), qPrintable(joined(said)));
        QVERIFY(!app().dbMain);
        return;
    }
    QVERIFY2(said.size() == 1 && said.first().startsWith(QStringLiteral("Connection back|")) &&
                 said.first().contains(QStringLiteral("was lost")) && said.first().contains(QStringLiteral("is back")),
             qPrintable(joined(said)));
    QVERIFY(app().dbMain);

    h.env.prompt().shown.clear();
    h.menu("mnuExit");
    said = h.said();
    QVERIFY2(said.isEmpty(), qPrintable(joined(said)));
    QVERIFY(!app().dbMain);
}

// Leaving the herd while the link is cut: every save reached the share or was said as failed, so
// the herd closes without a question, and above all without calling the file moved. Opened again
// while cut, the connection is the cause; once the link is back the herd opens again here.
void tst_NetworkShare::leaveWhileCut(SharedHerd& h, Cut how)
{
    QVERIFY(h.cut(how));
    h.env.prompt().answer(Prompt::Answer::Cancel);
    h.menu("mnuExit");
    const QStringList said = h.said();
    QVERIFY2(said.isEmpty(), qPrintable(joined(said)));
    QVERIFY(!app().dbMain);

    // Opened again while still cut, read as a tile is, and copied: the connection, never a file not
    // found or one this user may not read.
    QString why;
    if (how != Cut::SessionEnded) {
        QVERIFY(!OpenDataFile(h.path, app().dbMain, &why));
        try {
            OpenDatabaseReadOnly(h.path);
            why += QStringLiteral("\nread as a tile");
        } catch (const AppError& e) {
            why += QStringLiteral("\n") + e.description();
        }
        // Copied as a closed herd is, byte for byte and through SQLite.
        why += QStringLiteral("\n") + CopyFileSaying(h.path, h.env.home() + QStringLiteral("/copy.cav"));
        why += QStringLiteral("\n") + CopyHerdToNewFile(h.path, h.env.home() + QStringLiteral("/herd copy.cav"));
        QVERIFY2(why.count(QStringLiteral("its connection")) == 4 && wrongWords({why}).isEmpty(), qPrintable(why));
    }

    QVERIFY2(h.bringBack(how), qPrintable(h.share.error()));
    why.clear();
    QVERIFY2(OpenDataFile(h.path, app().dbMain, &why), qPrintable(why + joined(h.said())));
    QCOMPARE(onServer(h.onServer, QStringLiteral("Bella"), QStringLiteral("ps")), QStringLiteral("Rex"));
}

void tst_NetworkShare::aPictureOnADroppedShareIsSaidAsNotAnswering_data()
{
    QTest::addColumn<int>("cut");
    QTest::newRow("sshfs ended") << int(Cut::SshfsEnded);
    QTest::newRow("sshfs ended, names looked up anew") << int(Cut::SshfsEndedNamesLookedUp);
    QTest::newRow("session ended with reconnect") << int(Cut::SessionEnded);
}

// The pictures folder is a share, the herd on this computer. An animal whose pictures were added
// since the folder was listed, looked at while the link is cut: its pictures are said as not
// answering, once, never as gone, damaged or no picture (a file read, checked, removed or renamed
// there is told by the connection too). Over a session made again the picture shows.
void tst_NetworkShare::aPictureOnADroppedShareIsSaidAsNotAnswering()
{
    QFETCH(int, cut);
    const Cut how = Cut(cut);
    SharedHerd h(how, Shared::Pictures);
    QVERIFY2(h.ready, qPrintable(h.share.error() + QLatin1Char('\n') + h.share.log()));
    const QString pictures = PictureFolder();
    QVERIFY(QDir().mkpath(pictures));
    QImage image(QSize(24, 16), QImage::Format_RGB32);
    image.fill(Qt::red);
    for (const QString& name : {QStringLiteral("Mum(0).jpg"), QStringLiteral("Mum(1).jpg")})
        QVERIFY(image.save(pictures + name, "JPG"));
    frmTree* w = h.window;
    QVERIFY(h.cut(how));
    QVERIFY(PickInResultList(w, QStringLiteral("Mum")));
    settle();
    SayPendingPictureFaults();
    const QStringList said = h.said();
    QVERIFY2(wrongWords(said).isEmpty(), qPrintable(wrongWords(said)));
    const QString picturesShown = QDir::toNativeSeparators(pictures);
    if (how == Cut::SessionEnded) {
        QVERIFY2(said.isEmpty(), qPrintable(joined(said)));
        QVERIFY(!w->fmeIndividual->imgCavy[1]->pixmap().isNull());
        QCOMPARE(RemovePictureCause(pictures + QStringLiteral("Mum(1).jpg")), QString());
        return;
    }
    // Said once, of the folder or of the file, whatever else was said beside it.
    QStringList ofPicture;
    for (const QString& one : said) {
        if (one.contains(picturesShown))
            ofPicture << one;
    }
    QVERIFY2(ofPicture.size() == 1 && ofPicture.first().contains(QStringLiteral("does not answer")),
             qPrintable(joined(said)));


    // Looked at on the file itself: read for the screen, read whole (to be stored in another form),
    // checked as chosen, removed and renamed.
    QCOMPARE(ReadPictureAt(pictures + QStringLiteral("Mum(0).jpg"), QSize(40, 40)).fault, PictureFault::Unreachable);
    PictureFault fault = PictureFault::None;
    QVERIFY(ReadWholePicture(pictures + QStringLiteral("Mum(1).jpg"), &fault).isNull());
    QCOMPARE(fault, PictureFault::Unreachable);
    QCOMPARE(PictureFileFault(pictures + QStringLiteral("Mum(1).jpg")), PictureFault::Unreachable);
    for (const QString& cause : {RemovePictureCause(pictures + QStringLiteral("Mum(1).jpg")),
                                 RenamePictureFile(pictures + QStringLiteral("Mum(1).jpg"),
                                                   pictures + QStringLiteral("Mum(2).jpg"))})
        QVERIFY2(cause.contains(QStringLiteral("its connection")) && wrongWords({cause}).isEmpty(), qPrintable(cause));
}

// Two mounts of one share on this computer (two user accounts of one PC, each mounting it): the
// system's locks do not cross them, so the lock file alone keeps a second program from writing.
void tst_NetworkShare::twoMountsOfOneShareNeverGiveTwoWriters()
{
    SharedHerd h;
    QVERIFY2(h.ready, qPrintable(h.share.error() + QLatin1Char('\n') + h.share.log()));
    const QString other = h.env.home() + QStringLiteral("/Other user's Documents");
    QVERIFY2(h.share.mount(other), qPrintable(h.share.error()));
    const QString otherPath = other + QStringLiteral("/Rabbits.cav");

    // Another program (a child of this one, so a process of its own) takes the herd through the
    // other mount and writes an animal when it may.
    const auto secondProgram = [&otherPath]() -> int {
        const pid_t child = ::fork();
        if (child == 0) {
            int code = 1;
            try {
                const std::shared_ptr<FileLock> lock = LockDataFile(otherPath);
                Database db;
                code = db.open(otherPath) &&
                               db.exec(QStringLiteral("INSERT INTO tree (id, name) VALUES (42, 'Second')")) == 1
                           ? 0
                           : 2;
            } catch (const AppError& e) {
                code = e.number() == ErrorNumber::FileInUse ? 3 : 4;
            }
            ::_exit(code);
        }
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    QCOMPARE(secondProgram(), 3);
    AddStockAnimal(QStringLiteral("First"), QStringLiteral("female"));
    QCOMPARE(onServer(h.onServer, QStringLiteral("Second"), QStringLiteral("id")), QString());
    QCOMPARE(onServer(h.onServer, QStringLiteral("First"), QStringLiteral("name")), QStringLiteral("First"));
    QVERIFY(QFile(DataFileLockPath(h.path)).exists());
}

// sshfs gives the file another inode at each mount: the note of a herd closed unchanged holds by
// what survives a mount, so that opening it again reads no page it need not.
void tst_NetworkShare::herdClosedUnchangedKeepsItsShortcutAcrossMounts()
{
    SharedHerd h;
    QVERIFY2(h.ready, qPrintable(h.share.error() + QLatin1Char('\n') + h.share.log()));
    UnloadAllForms();
    settle();
    CloseDatabase();
    QVERIFY(UnchangedSinceClosed(h.path));
    struct stat before {}, after {};
    QCOMPARE(::stat(QFile::encodeName(h.path).constData(), &before), 0);
    QVERIFY(h.share.unmount(h.documents));
    QVERIFY2(h.share.mount(h.documents), qPrintable(h.share.error()));
    QCOMPARE(::stat(QFile::encodeName(h.path).constData(), &after), 0);
    QVERIFY(before.st_dev != after.st_dev || before.st_ino != after.st_ino);
    QVERIFY(UnchangedSinceClosed(h.path));

    // Changed elsewhere meanwhile (on the server itself): the check runs.
    CloseDatabase();
    {
        Database server;
        QVERIFY(server.open(h.onServer));
        server.exec(QStringLiteral("UPDATE tree SET cage = 'X' WHERE name = 'Rex'"));
    }
    QVERIFY(h.share.unmount(h.documents));
    QVERIFY2(h.share.mount(h.documents), qPrintable(h.share.error()));
    QVERIFY(!UnchangedSinceClosed(h.path));
}

QTEST_MAIN(tst_NetworkShare)
#include "tst_networkshare.moc"
