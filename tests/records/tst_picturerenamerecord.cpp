#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/DataFileLock.h"
#include "core/Database.h"
#include "core/PictureRenames.h"
#include "support/DataFiles.h"
#include "support/FtpServer.h"
#include "support/Herd.h"
#include "support/LockHolder.h"
#include "support/TestEnv.h"
#include "support/ThreadTime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSysInfo>
#include <QTest>
#include <cstdio>

class tst_PictureRenameRecord : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aLongRecordIsFinishedInOnePass();
    void entriesRecordedMeanwhileAreKept();
    void anAnimalWithTwoEntriesHasBothFinished();
    void aHerdAnotherMayBeWritingWaits_data();
    void aHerdAnotherMayBeWritingWaits();
};

// Separate Titles cut off after its commit: the record holds a rename for each of many animals.
// The next start finishes it all, near the cost of the bare renames of the same files.
void tst_PictureRenameRecord::aLongRecordIsFinishedInOnePass()
{
    constexpr int kAnimals = 600;
    TestEnv env;
    NewDataFile();
    CompleteSetup();
    QDir().mkpath(PictureFolder());
    // The herd's renames were committed; the files' never happened.
    const QList<PictureRenamePlan> plans = CutOffTitlesAfterCommit(kAnimals, PictureFolder());
    QCOMPARE(plans.size(), kAnimals);

    // The floor: the same files renamed there and back, bare.
    const auto bare = [&] {
        for (const PictureRenamePlan& plan : plans)
            for (const PictureRename& r : plan.renames)
                std::rename(QFile::encodeName(PictureFolder() + r.from).constData(),
                            QFile::encodeName(PictureFolder() + r.to).constData());
        for (const PictureRenamePlan& plan : plans)
            for (const PictureRename& r : plan.renames)
                std::rename(QFile::encodeName(PictureFolder() + r.to).constData(),
                            QFile::encodeName(PictureFolder() + r.from).constData());
    };
    const double floor = LeastCpuMsOf(3, bare);
    const double finish = CpuMsOf([] { FinishPictureRenames(); });

    QVERIFY(!QFileInfo::exists(PictureRenameRecordPath()));
    const QStringList left = QDir(PictureFolder()).entryList(QDir::Files);
    QCOMPARE(left.size(), kAnimals);
    QCOMPARE(left.filter(QStringLiteral("CH ")), QStringList());
    // Before, each entry had a full open of the herd and a rewrite of the whole record: hundreds of
    // times the floor.
    std::printf("finished in %.1f ms of processor time, bare renames %.1f ms\n", finish, floor);
    QVERIFY2(finish <= 20 * floor, qPrintable(QStringLiteral("%1 ms beside %2 ms").arg(finish).arg(floor)));
}

// Another run records its renames while this start finishes the record: the finished entries go,
// the new one stays for its own run to apply.
void tst_PictureRenameRecord::entriesRecordedMeanwhileAreKept()
{
    TestEnv env;
    NewDataFile();
    CompleteSetup();
    QDir().mkpath(PictureFolder());
    QList<AnimalRename> renames;
    for (const QString& old : {QStringLiteral("CH Ada"), QStringLiteral("CH Bea"), QStringLiteral("Cleo")}) {
        renames.append({AddAnimal(old), old, old == QStringLiteral("Cleo") ? QStringLiteral("Cleo II") : old.mid(3)});
        QFile picture(PictureFolder() + old + QStringLiteral("(0).jpg"));
        QVERIFY(picture.open(QIODevice::WriteOnly));
    }
    QList<PictureRenamePlan> plans = PlanPictureRenames(PictureListing(PictureFolder()), renames);
    QCOMPARE(plans.size(), 3);
    for (qsizetype i = 0; i < plans.size(); ++i) {
        plans[i].dataFile = app().dataFileName;
        plans[i].oldStoredName = renames[i].oldName;
        plans[i].newStoredName = renames[i].newName;
    }
    RecordPictureRenames({plans[0], plans[1]});
    app().dbMain->exec(QStringLiteral("UPDATE tree SET name = substr(name, 4) WHERE name LIKE 'CH %'"));
    CloseDatabase();

    bool recorded = false;
    FinishPictureRenames({}, nullptr, [&](qint64, qint64) {
        if (!recorded) {
            recorded = true;
            RecordPictureRenames(plans[2]);
        }
        return true;
    });
    QVERIFY(recorded);
    QVERIFY(QFileInfo::exists(PictureFolder() + QStringLiteral("Ada(0).jpg")));
    QVERIFY(QFileInfo::exists(PictureFolder() + QStringLiteral("Bea(0).jpg")));
    QVERIFY(QFileInfo::exists(PictureFolder() + QStringLiteral("Cleo(0).jpg")));
    QFile record(PictureRenameRecordPath());
    QVERIFY(record.open(QIODevice::ReadOnly));
    const QJsonArray left = QJsonDocument::fromJson(record.readAll()).array();
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.at(0).toObject().value(QStringLiteral("newName")).toString(), QStringLiteral("Cleo II"));
}

// Two entries for one animal under the same new name (a record whose earlier entry was not dropped,
// a picture added meanwhile): the files of both follow.
void tst_PictureRenameRecord::anAnimalWithTwoEntriesHasBothFinished()
{
    TestEnv env;
    NewDataFile();
    CompleteSetup();
    QDir().mkpath(PictureFolder());
    const qint64 id = AddAnimal(QStringLiteral("CH Ada"));
    QList<PictureRenamePlan> plans;
    for (const int slot : {0, 1}) {
        QFile picture(PictureFolder() + QStringLiteral("CH Ada(%1).jpg").arg(slot));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        PictureRenamePlan plan;
        plan.dataFile = app().dataFileName;
        plan.animalId = id;
        plan.oldStoredName = QStringLiteral("CH Ada");
        plan.newStoredName = QStringLiteral("Ada");
        plan.renames.append({QStringLiteral("CH Ada(%1).jpg").arg(slot), QStringLiteral("Ada(%1).jpg").arg(slot)});
        plans << plan;
    }
    RecordPictureRenames(plans);
    app().dbMain->exec(QStringLiteral("UPDATE tree SET name = 'Ada'"));
    CloseDatabase();

    FinishPictureRenames();
    QCOMPARE(QDir(PictureFolder()).entryList(QDir::Files), (QStringList{"Ada(0).jpg", "Ada(1).jpg"}));
    QVERIFY(!QFileInfo::exists(PictureRenameRecordPath()));
}

void tst_PictureRenameRecord::aHerdAnotherMayBeWritingWaits_data()
{
    QTest::addColumn<QString>("lock");
    QTest::addColumn<bool>("waits");
    QTest::newRow("no lock file") << QString() << false;
    QTest::newRow("left by a run that has ended") << QStringLiteral("ended") << false;
    QTest::newRow("held by another copy") << QStringLiteral("held") << true;
    QTest::newRow("another computer's, on a share") << QStringLiteral("other computer") << true;
    QTest::newRow("another program writing the herd") << QStringLiteral("writing") << true;
}

// The start reads each herd without taking its lock and without waiting: one that another copy,
// computer or program may be writing keeps its entries until it is opened here, and its files
// their names.
void tst_PictureRenameRecord::aHerdAnotherMayBeWritingWaits()
{
    QFETCH(QString, lock);
    QFETCH(bool, waits);
    TestEnv env;
    NewDataFile();
    CompleteSetup();
    QDir().mkpath(PictureFolder());
    const AnimalRename rename{AddAnimal(QStringLiteral("CH Ada")), QStringLiteral("CH Ada"), QStringLiteral("Ada")};
    QFile picture(PictureFolder() + QStringLiteral("CH Ada(0).jpg"));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.close();
    QList<PictureRenamePlan> plans = PlanPictureRenames(PictureListing(PictureFolder()), {rename});
    QCOMPARE(plans.size(), 1);
    plans[0].dataFile = app().dataFileName;
    plans[0].oldStoredName = rename.oldName;
    plans[0].newStoredName = rename.newName;
    RecordPictureRenames(plans);
    app().dbMain->exec(QStringLiteral("UPDATE tree SET name = 'Ada'"));
    const QString herd = app().dataFileName;
    CloseDatabase();
    const QString lockPath = DataFileLockPath(herd);
    QVERIFY(!QFileInfo::exists(lockPath));

    // pid, program, computer, user, machine id, start of the process
    std::unique_ptr<LockHolder> holder;
    QProcess writer;
    if (lock == QLatin1String("writing")) {
        writer.start(FtpServer::python(), {QStringLiteral("-c"), QStringLiteral("import sqlite3, sys\n"
                                                                               "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                                                               "c.execute('BEGIN EXCLUSIVE')\n"
                                                                               "print('held', flush=True)\n"
                                                                               "sys.stdin.read()\n"),
                                           herd});
        QVERIFY(writer.waitForReadyRead(10000));
        QCOMPARE(writer.readAllStandardOutput().trimmed(), QByteArray("held"));
    } else if (lock == QLatin1String("held")) {
        holder = std::make_unique<LockHolder>(lockPath, QByteArray("1\nBrevalon\nbarn-pc\nann\n"));
        QVERIFY(holder->held());
    } else if (!lock.isEmpty()) {
        QFile left(lockPath);
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.write(lock == QLatin1String("ended")
                       ? "999999999\nBrevalon\n" + QSysInfo::machineHostName().toUtf8() + "\nann\n" +
                             ThisMachineId().toUtf8() + "\n1\n"
                       : QByteArray("4242\nBrevalon\nbarn-pc\nann\n0123456789abcdef0123456789abcdef\n1\n"));
    }
    const QByteArray record = [] {
        QFile f(PictureRenameRecordPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    FinishPictureRenames();

    QCOMPARE(QFileInfo::exists(PictureFolder() + QStringLiteral("CH Ada(0).jpg")), waits);
    QCOMPARE(QFileInfo::exists(PictureFolder() + QStringLiteral("Ada(0).jpg")), !waits);
    QFile kept(PictureRenameRecordPath());
    QCOMPARE(kept.exists(), waits);
    if (waits) {
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), record);
    }
    // Nothing was made beside the herd, nor taken over.
    QCOMPARE(QFileInfo::exists(lockPath), !lock.isEmpty() && lock != QLatin1String("writing"));
    writer.closeWriteChannel();
    QVERIFY(writer.state() == QProcess::NotRunning || writer.waitForFinished(10000));
}

QTEST_GUILESS_MAIN(tst_PictureRenameRecord)
#include "tst_picturerenamerecord.moc"
