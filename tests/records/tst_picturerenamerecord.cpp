#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/PictureRenames.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"
#include "support/ThreadTime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <cstdio>

class tst_PictureRenameRecord : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aLongRecordIsFinishedInOnePass();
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
    QList<AnimalRename> renames;
    Database::Transaction adding(*app().dbMain);
    for (int i = 0; i < kAnimals; ++i) {
        const QString old = QStringLiteral("CH Star %1").arg(i);
        renames.append({AddAnimal(old), old, QStringLiteral("Star %1").arg(i)});
        QFile picture(PictureFolder() + old + QStringLiteral("(0).jpg"));
        QVERIFY(picture.open(QIODevice::WriteOnly));
    }
    adding.commit();
    const PictureListing listing(PictureFolder());
    QList<PictureRenamePlan> plans = PlanPictureRenames(listing, renames);
    QCOMPARE(plans.size(), kAnimals);
    for (int i = 0; i < kAnimals; ++i) {
        plans[i].dataFile = app().dataFileName;
        plans[i].oldStoredName = renames[i].oldName;
        plans[i].newStoredName = renames[i].newName;
    }
    RecordPictureRenames(plans);
    // The herd's renames were committed; the files' never happened.
    app().dbMain->exec(QStringLiteral("UPDATE tree SET name = substr(name, 4) WHERE name LIKE 'CH %'"));
    CloseDatabase();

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

QTEST_GUILESS_MAIN(tst_PictureRenameRecord)
#include "tst_picturerenamerecord.moc"
