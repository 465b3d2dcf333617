/*
 * Checks that every file the program keeps for itself is skipped once, without waiting, when a
 * pipe, a folder or a link to itself stands at its path. These include the herd notes, the logs,
 * the settings, the home page files and the update signature. Each data row pairs one case from
 * the table with one odd kind. A fresh herd is made first, then the odd entry, and the case's use
 * runs under an Unblocker. The test then counts the boxes and error-log lines and finds the odd
 * entry still in place. A second test checks that ordinary writes still work.
 */
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/Logs.h"
#include "core/MakerSite.h"
#include "core/OwnFile.h"
#include "core/PictureRenames.h"
#include "core/RecentList.h"
#include "exchange/Update.h"
#include "mainwindow/ProgramInfo.h"
#include "mainwindow/SearchPreference.h"
#include "support/DataFiles.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTest>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Loop is a symbolic link whose target is its own name, so following it never reaches a file.
enum class Odd { Pipe, Folder, Loop };

void makeOdd(const QString& path, Odd kind)
{
    // Parent folders are made and any entry already at the path is removed, or mkfifo, mkdir and
    // symlink would fail on it.
    const QByteArray name = QFile::encodeName(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    switch (kind) {
    case Odd::Pipe:
        QVERIFY(::mkfifo(name.constData(), 0600) == 0);
        break;
    case Odd::Folder:
        QVERIFY(QDir().mkdir(path));
        break;
    case Odd::Loop: // a link to itself
        // The target is the bare file name, resolved relative to the link's own folder, so it
        // leads back to the link itself.
        QVERIFY(::symlink(QFile::encodeName(QFileInfo(path).fileName()).constData(), name.constData()) == 0);
        break;
    }
}

// While work runs, a pipe left waiting is opened from the other side after ten seconds, so that a
// program that waits on it ends (and the test fails) instead of hanging. The work itself takes
// milliseconds: no load on the machine stretches it that far.
class Unblocker {
public:
    explicit Unblocker(const QString& pipe) : m_pipe(QFile::encodeName(pipe))
    {
        // The thread polls every 50 ms and stays idle for the first ten seconds. After that it
        // opens the pipe read-write without blocking on each poll, which supplies the other end
        // that a program blocked in open is waiting for.
        m_thread = std::thread([this] {
            for (int waited = 0; !m_done; waited += 50) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                if (waited < 10000)
                    continue;
                // This is set before the pipe is opened, so the test still fails even though the
                // blocked call then returns normally.
                m_neededHelp = true;
                const int fd = ::open(m_pipe.constData(), O_RDWR | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
        });
    }
    ~Unblocker()
    {
        // The thread's loop only ends on this flag, so the flag must be set before join or the
        // destructor would never return.
        m_done = true;
        m_thread.join();
    }
    bool neededHelp() const { return m_neededHelp; }

private:
    QByteArray m_pipe;
    // Both flags are read and written across the test thread and the polling thread.
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_neededHelp{false};
    std::thread m_thread;
};

struct OwnFileCase {
    const char* name;
    // The path is computed on demand because it depends on the folders of the TestEnv made for
    // each row.
    std::function<QString()> path;
    std::function<void()> use;   // what the program does with the file, twice where it does so
    std::function<void()> wentOn; // the check that the program went on
};

QString herdPath()
{
    return app().dataFolder + QStringLiteral("Herd.cav");
}

void openAndCloseHerd()
{
    // The herd is opened twice with a close between, so the odd file is met a second time and must
    // still give only one box.
    QVERIFY(OpenDataFile(herdPath(), app().dbMain));
    QVERIFY(app().dbMain);
    CloseDatabase();
    QVERIFY(OpenDataFile(herdPath(), app().dbMain));
    WriteRecentFile();
    CloseDatabase();
}

const QList<OwnFileCase>& cases()
{
    // Data rows store an index into this list, so its order fixes which case each row runs.
    static const QList<OwnFileCase> list = {
        {"closed-herds note", [] { return app().appDataFolder + QStringLiteral(".closed-herds"); }, openAndCloseHerd,
         [] { QCOMPARE(app().dataFileName, herdPath()); }},
        {"recent names", [] { return app().appDataFolder + QStringLiteral("Herd.cav.txt"); }, openAndCloseHerd,
         [] { QCOMPARE(app().dataFileName, herdPath()); }},
        {"picture-renames record", [] { return PictureRenameRecordPath(); }, openAndCloseHerd,
         [] { QCOMPARE(app().dataFileName, herdPath()); }},
        {"Save.txt", [] { return SaveLogPath(); },
         [] {
             // The log is written twice, and the second write must not produce a second box.
             WriteSaveLog(QStringLiteral("Saved: Bo"));
             WriteSaveLog(QStringLiteral("Saved: Al"));
         },
         [] {}},
        {"Errors.txt", [] { return ErrorLogPath(); },
         [] {
             // For this case the test skips the error-log count, since the skipped file is the log
             // itself.
             WriteErrorLog(QStringLiteral("one"));
             WriteErrorLog(QStringLiteral("two"));
         },
         [] {}},
        {"settings", [] { return QFileInfo(QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                                     QStringLiteral("Brevalon"), QStringLiteral("Brevalon"))
                                               .fileName())
                                     .absoluteFilePath(); },
         [] {
             // The settings are written and then read back. Afterwards the check only needs
             // MakerWebAddress to still give a non-empty value.
             WriteUserSearchPreference(true);
             GetUserSearchPreference();
         },
         [] { QVERIFY(!MakerWebAddress().isEmpty()); }},
        {"home page icon", [] { return HomePageFolder() + QStringLiteral("icons/health.gif"); },
         [] {
             // Both calls meet the odd health icon. The check then expects the birthday icon to be
             // written all the same.
             WriteHomePageIcons();
             WriteHomePageIcons();
         },
         [] { QVERIFY(QFileInfo(HomePageFolder() + QStringLiteral("icons/birthday.gif")).isFile()); }},
        {"home page", [] { return HomePageFolder() + QStringLiteral("info.htm"); },
         [] { WriteHomePage(HomePageFolder() + QStringLiteral("info.htm"), QStringLiteral("<html></html>")); },
         [] {}},
        {"update signature", [] { return app().appDataFolder + QStringLiteral("update.sig"); },
         [] {
             QFile file(app().appDataFolder + QStringLiteral("update.tar.gz"));
             QVERIFY(file.open(QIODevice::WriteOnly));
             file.write("x");
             file.close();
             // A one-byte archive must fail verification here, and the odd signature file must not
             // make the check hang.
             QVERIFY(!UpdateFileVerified(file.fileName(), app().appDataFolder + QStringLiteral("update.sig")));
         },
         [] {}},
    };
    return list;
}

QString readAllText(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty string.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class tst_OwnFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // When the Unblocker closes its end of a pipe, writing to it then gives an error instead of
    // ending the process.
    void initTestCase() { std::signal(SIGPIPE, SIG_IGN); }
    void oddFileIsSkippedOnceWithoutWaiting_data();
    void oddFileIsSkippedOnceWithoutWaiting();
    void regularFilesStillWork();
};

void tst_OwnFiles::oddFileIsSkippedOnceWithoutWaiting_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("kind");
    for (int i = 0; i < cases().size(); ++i) {
        // This gives three rows per case, named "case, kind", for example "Save.txt, pipe".
        for (const auto& [kind, label] : {std::pair{Odd::Pipe, "pipe"}, {Odd::Folder, "folder"}, {Odd::Loop, "link loop"}})
            QTest::addRow("%s, %s", cases()[i].name, label) << i << int(kind);
    }
}

void tst_OwnFiles::oddFileIsSkippedOnceWithoutWaiting()
{
    QFETCH(int, which);
    QFETCH(int, kind);
    const OwnFileCase& c = cases()[which];
    TestEnv env;
    NewDataFile(QStringLiteral("Herd"));
    CompleteSetup();
    // The database is closed so that each use starts from the state the program is in between
    // herds.
    CloseDatabase();
    const QString path = c.path();
    makeOdd(path, Odd(kind));
    // Boxes recorded during setup are dropped, so only those shown by the use are counted.
    env.prompt().shown.clear();
    env.prompt().passOver = {};

    {
        // The scope ends, and the thread is joined, before wentOn runs.
        Unblocker unblocker(path);
        c.use();
        QVERIFY2(!unblocker.neededHelp(), "the program waited on the pipe");
    }
    c.wentOn();

    // Said once: one box naming the file, and one line in the error log unless it is the log.
    const QString shownPath = QDir::toNativeSeparators(path);
    // The filter keeps the messages containing the skip marker. The size check below then proves
    // no other box was shown.
    const QStringList boxes = env.prompt().messages().filter(QStringLiteral("File skipped|"));
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].contains(shownPath), qPrintable(boxes[0]));
    QCOMPARE(env.prompt().messages().size(), 1);
    if (path != ErrorLogPath()) {
        const QString log = readAllText(ErrorLogPath());
        // Exactly one line of the form " - Skipped <path> - " must appear, so the file was
        // reported once even though it was met twice.
        QCOMPARE(log.count(QStringLiteral(" - Skipped ") + shownPath + QStringLiteral(" - ")), 1);
    }
    // What was there is left as it was.
    struct stat st {};
    // lstat is used because stat would follow the link and fail on the loop.
    if (Odd(kind) == Odd::Loop)
        QVERIFY(::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode));
    else
        QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0 &&
                (Odd(kind) == Odd::Pipe ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode)));
}

void tst_OwnFiles::regularFilesStillWork()
{
    TestEnv env;
    WriteSaveLog(QStringLiteral("Saved: Bo"));
    // The log line is written with a separator before the text and a CRLF ending.
    QVERIFY(readAllText(SaveLogPath()).endsWith(QStringLiteral(" - Saved: Bo\r\n")));
    WriteUserSearchPreference(true);
    // Writing true stores the text "Recent" under the Options group.
    QCOMPARE(QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brevalon"), QStringLiteral("Brevalon"))
                 .value(QStringLiteral("Options/Search Preference"))
                 .toString(),
             QStringLiteral("Recent"));
    // Ordinary writes show no box.
    QVERIFY(env.prompt().shown.isEmpty());
}

QTEST_GUILESS_MAIN(tst_OwnFiles)
#include "tst_ownfiles.moc"
