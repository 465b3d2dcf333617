/*
 * Tests for the save and error logs and for the recent-names list. Each test first builds a
 * TestEnv, which sets the clock, the folders and the prompt recorder that the checks use. A test
 * calls the logging or list functions, then reads the files under app().appDataFolder or inspects
 * app().recentNames. The recent list always holds twenty slots, with unused ones left as empty
 * strings, so most checks filter those out first.
 */
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/Logs.h"
#include "core/RecentList.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {
// An unreadable or missing file gives an empty array, so a check against expected bytes fails
// instead of the helper throwing.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY needs a function that returns void, which is why this helper returns nothing.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Drops the empty padding slots of the twenty-slot recent list, so a comparison sees only the
// names that are used.
QStringList nonEmpty(const QStringList& list)
{
    QStringList out;
    for (const QString& s : list)
        if (!s.isEmpty())
            out << s;
    return out;
}
} // namespace

class tst_Logs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void logLinesAreAppended();
    void logsAreDeleted();
    void logWriteFailureIsSilent();
    void recentListOrder();
    void recentFileHoldsTwentyLines();
    void recentFileReadBack();
    void missingRecentFileEmptiesList();
    void removeLeavesGap();
    void showRecentListSignalsTheWindow();
};

void tst_Logs::logLinesAreAppended()
{
    TestEnv env; // clock at 14/12/2026 14:05
    WriteSaveLog(QStringLiteral("x"));
    WriteSaveLog(QStringLiteral("Deleted: Bella"));
    QCOMPARE(readAll(app().appDataFolder + QStringLiteral("Save.txt")),
             QByteArray("14/12/2026 02:05PM - x\r\n14/12/2026 02:05PM - Deleted: Bella\r\n"));
    // The second time checks the AM case, where the zero hour is written as 12, and the zero
    // padding of day and month.
    env.clock().set(QDateTime(QDate(2026, 1, 2), QTime(0, 7)));
    WriteErrorLog(QStringLiteral("Make Database Error 3 - Bad"));
    QCOMPARE(readAll(app().appDataFolder + QStringLiteral("Errors.txt")),
             QByteArray("02/01/2026 12:07AM - Make Database Error 3 - Bad\r\n"));
}

void tst_Logs::logsAreDeleted()
{
    TestEnv env;
    WriteSaveLog(QStringLiteral("a"));
    WriteErrorLog(QStringLiteral("b"));
    DeleteErrorLog();
    QVERIFY(!QFile::exists(ErrorLogPath()));
    QVERIFY(QFile::exists(SaveLogPath()));
    DeleteSaveLog();
    QVERIFY(!QFile::exists(SaveLogPath()));
    // A second delete, when the file is already gone, must neither fail nor prompt.
    DeleteSaveLog(); // no file: silent
}

void tst_Logs::logWriteFailureIsSilent()
{
    TestEnv env;
    // A folder that does not exist makes the write fail, and the checks show that nothing is
    // created and no prompt is shown.
    app().appDataFolder = env.home() + QStringLiteral("/no such folder/");
    WriteSaveLog(QStringLiteral("x"));
    QVERIFY(!QFile::exists(SaveLogPath()));
    QCOMPARE(env.prompt().shown.size(), 0);
}

void tst_Logs::recentListOrder()
{
    TestEnv env;
    AddToRecentList(QStringLiteral("Bella"));
    AddToRecentList(QStringLiteral("Bo"));
    AddToRecentList(QStringLiteral("Bella")); // already there: keeps its place
    AddToRecentList(QString());                // ignored
    AddToRecentList(QStringLiteral("bella"));  // case counts: a new entry
    // The newest entry comes first, and the case-sensitive match lets "bella" in beside "Bella".
    QCOMPARE(nonEmpty(app().recentNames), (QStringList{"bella", "Bo", "Bella"}));
    QCOMPARE(app().recentNames.size(), 20);
}

void tst_Logs::recentFileHoldsTwentyLines()
{
    TestEnv env;
    app().dataFileName = app().dataFolder + QStringLiteral("Rabbits.cav");
    // Twenty-one names into twenty slots push Name1 out, so the file holds Name21 down to Name2 on
    // twenty CRLF-ended lines.
    for (int i = 1; i <= 21; ++i)
        AddToRecentList(QStringLiteral("Name%1").arg(i));
    WriteRecentFile();
    // The recent file takes the data file's name plus ".txt", inside appDataFolder.
    const QString path = app().appDataFolder + QStringLiteral("Rabbits.cav.txt");
    QCOMPARE(RecentFilePath(), path);
    const QByteArray bytes = readAll(path);
    QCOMPARE(bytes.count("\r\n"), 20);
    QVERIFY(bytes.startsWith("Name21\r\nName20\r\n"));
    QVERIFY(bytes.endsWith("Name3\r\nName2\r\n"));
    QVERIFY(!bytes.contains("Name1\r\n"));
}

void tst_Logs::recentFileReadBack()
{
    TestEnv env;
    app().dataFileName = app().dataFolder + QStringLiteral("Cavies.cav");
    QStringList twenty;
    for (int i = 0; i < 20; ++i)
        twenty << QStringLiteral("C%1").arg(i);
    // Twenty-one lines are written, and only the first twenty are expected back, so "extra" is
    // dropped.
    writeBytes(RecentFilePath(), (twenty.join(QStringLiteral("\r\n")) + QStringLiteral("\r\nextra\r\n")).toUtf8());
    LoadRecentFile();
    QCOMPARE(app().recentNames, twenty);

    // Fewer lines, LF ends and a Windows-1252 name: the rest stays empty.
    writeBytes(RecentFilePath(), QByteArray("Zo\xeb\nMax\n"));
    LoadRecentFile();
    QCOMPARE(app().recentNames.at(0), QString::fromUtf8("Zoë"));
    QCOMPARE(app().recentNames.at(1), QStringLiteral("Max"));
    QCOMPARE(nonEmpty(app().recentNames).size(), 2);
    QCOMPARE(app().recentNames.size(), 20);
}

void tst_Logs::missingRecentFileEmptiesList()
{
    TestEnv env;
    app().dataFileName = app().dataFolder + QStringLiteral("First.cav");
    AddToRecentList(QStringLiteral("Bella"));
    // A data file that has no recent file of its own clears the list already loaded.
    app().dataFileName = app().dataFolder + QStringLiteral("Second.cav");
    LoadRecentFile();
    QVERIFY(nonEmpty(app().recentNames).isEmpty());
}

void tst_Logs::removeLeavesGap()
{
    TestEnv env;
    app().dataFileName = app().dataFolder + QStringLiteral("Rabbits.cav");
    AddToRecentList(QStringLiteral("A"));
    AddToRecentList(QStringLiteral("B"));
    AddToRecentList(QStringLiteral("C"));
    RemoveFromRecentList(QStringLiteral("B"));
    // Removing blanks the slot in place instead of shifting the later names up, and the file then
    // carries that gap as an empty line.
    QCOMPARE(app().recentNames.mid(0, 3), (QStringList{"C", "", "A"}));
    WriteRecentFile();
    QVERIFY(readAll(RecentFilePath()).startsWith("C\r\n\r\nA\r\n"));
}

void tst_Logs::showRecentListSignalsTheWindow()
{
    TestEnv env;
    QSignalSpy spy(&appEvents(), &AppEvents::showRecentList);
    AddToRecentList(QStringLiteral("Bella"));
    RemoveFromRecentList(QStringLiteral("Nobody")); // shows the list again
    // Across both calls the signal fires once, and its first argument is the list with "Bella" at
    // its head.
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first().first().toStringList().first(), QStringLiteral("Bella"));
}

// Runs under a core application with no GUI, which is enough because nothing here opens a window.
QTEST_GUILESS_MAIN(tst_Logs)
#include "tst_logs.moc"
