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
#include "core/ui/Form.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/AnimalEditorCommands.h"
#include "records/ui/frmAdd.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/RecordLists.h"
#include "support/SshShare.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

enum class Cut { SshfsEnded, SessionEnded };

// Rabbits in a folder on the share, opened through the first mount, the main window on the
// Individual page showing Bella.
struct SharedHerd {
    SharedHerd()
        : server(env.home() + QStringLiteral("/server")), documents(env.home() + QStringLiteral("/Documents")),
          share((QDir().mkpath(server), server))
    {
        if (!share.start() || !share.mount(documents))
            return;
        app().dataFolder = documents + QLatin1Char('/');
        path = NewDataFile(QStringLiteral("Rabbits"));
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
        if (how == Cut::SshfsEnded)
            return share.killSshfs(documents);
        return share.endSessions() >= 1;
    }
    // The link back: sshfs mounted again, or (the session ended) connected again by sshfs itself.
    bool bringBack(Cut how)
    {
        if (how == Cut::SshfsEnded)
            return share.unmount(documents) && share.mount(documents);
        return QFileInfo::exists(path);
    }

    TestEnv env;
    QString server;
    QString documents;
    SshShare share;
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
          QStringLiteral("database file"), QStringLiteral("read-only"), QStringLiteral("no rights"),
          QStringLiteral("no longer"), QStringLiteral("Data file moved"), QStringLiteral("another program"),
          QStringLiteral("damage"), QStringLiteral("Transport endpoint"), QStringLiteral("information you have supplied")}) {
        for (const QString& one : said) {
            if (one.contains(words, Qt::CaseInsensitive))
                return words + QStringLiteral(" in: ") + one;
        }
    }
    return {};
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

    void linkThatDropsIsSaidAsTheConnection_data();
    void linkThatDropsIsSaidAsTheConnection();
    void twoMountsOfOneShareNeverGiveTwoWriters();
    void herdClosedUnchangedKeepsItsShortcutAcrossMounts();

private:
    QTemporaryDir m_settings;
};

void tst_NetworkShare::linkThatDropsIsSaidAsTheConnection_data()
{
    QTest::addColumn<int>("cut");
    QTest::addRow("save, sshfs ended") << int(Cut::SshfsEnded);
}

// A save while the link is cut: one box in the program's words, the typed record kept, and once
// the link is back the herd's connection is opened again, so that saving again works.
void tst_NetworkShare::linkThatDropsIsSaidAsTheConnection()
{
    QFETCH(int, cut);
    const Cut how = Cut(cut);
    SharedHerd h;
    QVERIFY2(h.ready, qPrintable(h.share.error() + QLatin1Char('\n') + h.share.log()));

    ShowEditCurrentRecord();
    QPointer<frmAdd> w = frmAdd::loaded();
    QVERIFY(w);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    TypeInto(w->txtCage, QStringLiteral("B7"));
    QVERIFY(h.cut(how));
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    QStringList said = h.said();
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
