// Kill -9 trials: the program is killed at random moments while it renames an animal with pictures
// back and forth; after each kill the next start must find every picture with the animal's name.
// BREVALON_CRASH_TRIALS sets the number of trials (100 by default).
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/PictureRenames.h"
#include "core/Startup.h"
#include "records/AnimalEditor.h"
#include "records/PictureFiles.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <csignal>
#include <iostream>

namespace {
// Given as the first argument, with the home folder as the second, it makes main run runChild
// instead of the tests.
const char* kChildFlag = "--renaming-child";
// The child swaps the animal between these two names; the second contains brackets, the same
// characters that mark a picture's slot in its file name.
const QStringList kNames{QStringLiteral("Ash"), QStringLiteral("Ash(UK)")};
// Number of picture files made for the animal; after every kill all of them must exist and match
// its name.
constexpr int kPictures = 10;

// The child: opens the herd in home and renames its animal back and forth until it is killed.
int runChild(const QString& home)
{
    // FinishPictureRenames runs before the data file opens: the same step the parent takes after
    // each kill, so a rename left half done by the last kill is completed first.
    PointUserFoldersAt(home);
    SetDocumentsFolder();
    SetAppDataFolder();
    FinishPictureRenames();
    const QString path = app().dataFolder + QStringLiteral("Herd.cav");
    if (!OpenDataFile(path, app().dbMain))
        return 2;
    // The parent waits for this line before its random sleep, so each kill lands after the file is
    // open; endl flushes it through the pipe.
    std::cout << "renaming" << std::endl;
    for (;;) {
        // The name is read afresh on each pass, so the next name is always the other one from what
        // the file holds.
        const QString current =
            app().dbMain->scalar(QStringLiteral("SELECT name FROM tree ORDER BY id LIMIT 1")).toString();
        Animal record;
        if (!record.SetCurrentAnimal(current))
            return 3;
        record.name = kNames.at(current == kNames.at(0) ? 1 : 0);
        // Exit codes 2, 3 and 4 tell which step failed; the parent shows the exit code if the line
        // never arrives.
        if (!SaveEditedAnimal(record, true, current, NameCarry::Rename))
            return 4;
    }
}
} // namespace

class tst_RenameCrash : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedRenamesLeaveNoPictureBehind();
};

void tst_RenameCrash::killedRenamesLeaveNoPictureBehind()
{
    // TestEnv gives the test a home folder of its own, which each child is told to point its user
    // folders at.
    TestEnv env;
    NewDataFile();
    CompleteSetup();
    AddAnimal(kNames.at(0));
    const QString pics = PictureFolder();
    QDir().mkpath(pics);
    for (int slot = 0; slot < kPictures; ++slot) {
        // Each file is created empty and closed when f leaves scope; its name is the animal's
        // name, then the slot in brackets.
        QFile f(pics + kNames.at(0) + QStringLiteral("(%1) [label].jpg").arg(slot));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    CloseDatabase();

    // An unset variable, or any value that is not a positive integer, falls back to 100 trials.
    const int trials = qEnvironmentVariableIntValue("BREVALON_CRASH_TRIALS") > 0
                           ? qEnvironmentVariableIntValue("BREVALON_CRASH_TRIALS")
                           : 100;
    int renamesSeen = 0;
    QString lastName = kNames.at(0);
    for (int trial = 1; trial <= trials; ++trial) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChildFlag), env.home()});
        QVERIFY(child.waitForStarted());
        QVERIFY2(child.waitForReadyRead(20000), qPrintable(QString::number(child.exitCode())));
        // The upper bound is exclusive, so the child renames for 5 to 119 ms before SIGKILL stops
        // it with no chance to finish a save.
        QTest::qSleep(int(QRandomGenerator::global()->bounded(5, 120)));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished());

        FinishPictureRenames(); // what the next start does first
        Database db;
        QVERIFY(db.open(app().dataFolder + QStringLiteral("Herd.cav")));
        const QString name = db.scalar(QStringLiteral("SELECT name FROM tree ORDER BY id LIMIT 1")).toString();
        db.close();
        QVERIFY2(kNames.contains(name), qPrintable(name));
        // Both counts must equal kPictures: all ten files are present, and every one carries the
        // name the database holds.
        const QStringList all = QDir(pics).entryList(QDir::Files);
        QVERIFY2(all.size() == kPictures && AnimalPictureFiles(pics, name).size() == kPictures,
                 qPrintable(QStringLiteral("trial %1: %2 named, files %3").arg(trial).arg(name, all.join(", "))));
        // The rename record must be gone once FinishPictureRenames has run.
        QVERIFY(!QFile::exists(PictureRenameRecordPath()));
        // Counts the trials whose saved name differs from the previous trial's.
        renamesSeen += name != lastName;
        lastName = name;
    }
    QVERIFY(renamesSeen > 0); // the kills did land between renames
}

int main(int argc, char* argv[])
{
    // The child run builds its own QCoreApplication and never reaches QTest.
    if (argc >= 3 && qstrcmp(argv[1], kChildFlag) == 0) {
        QCoreApplication application(argc, argv);
        return runChild(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication application(argc, argv);
    tst_RenameCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_renamecrash.moc"
