// Times the start's finishing of the record of picture renames that Separate Titles cut off after
// its commit leaves (one titled animal a record entry, one picture each), against the bare rename(2)
// of the same files. Exits 3 when the finishing takes more than twice its floor at any size.
// Run from a folder on the disk to measure: taskset -c 5 ./bench_renamerecord [entries...]
#include "bench/BenchSupport.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/PictureRenames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

void writePictures(const QList<PictureRenamePlan>& plans)
{
    for (const PictureRenamePlan& plan : plans) {
        for (const PictureRename& r : plan.renames) {
            QFile picture(PictureFolder() + r.from);
            if (!picture.open(QIODevice::WriteOnly) || picture.write("jpeg") != 4)
                std::exit(1);
        }
    }
}

// The files back under their old names: the record finished or the floor's renames undone.
void renameBack(const QList<PictureRenamePlan>& plans)
{
    for (const PictureRenamePlan& plan : plans)
        for (const PictureRename& r : plan.renames)
            std::rename(QFile::encodeName(PictureFolder() + r.to).constData(),
                        QFile::encodeName(PictureFolder() + r.from).constData());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << std::atoi(argv[i]);
    if (sizes.isEmpty())
        sizes = {1000, 4000};
    bool within = true;
    for (const int entries : sizes) {
        QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-renamerecord-XXXXXX"));
        const QString path = OpenNewBenchFile(dir.path());
        if (path.isEmpty())
            return 1;
        QDir().mkpath(PictureFolder());
        QList<AnimalRename> renames;
        {
            Database& db = *app().dbMain;
            Database::Transaction t(db);
            for (int i = 0; i < entries; ++i) {
                const QString old = QStringLiteral("CH Star %1").arg(i);
                db.exec(QStringLiteral("INSERT INTO tree (name) VALUES (?)"), {old});
                renames.append({db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong(), old,
                                QStringLiteral("Star %1").arg(i)});
            }
            t.commit();
        }
        QList<PictureRenamePlan> plans;
        {
            QList<PictureRenamePlan> empty;
            for (const AnimalRename& r : renames) {
                PictureRenamePlan plan;
                plan.renames.append({r.oldName + QStringLiteral("(0).jpg"), r.newName + QStringLiteral("(0).jpg")});
                empty << plan;
            }
            writePictures(empty);
            plans = PlanPictureRenames(PictureListing(PictureFolder()), renames);
        }
        for (qsizetype i = 0; i < plans.size(); ++i) {
            plans[i].dataFile = path;
            plans[i].oldStoredName = renames[i].oldName;
            plans[i].newStoredName = renames[i].newName;
        }
        app().dbMain->exec(QStringLiteral("UPDATE tree SET name = substr(name, 4) WHERE name LIKE 'CH %'"));
        CloseDatabase();

        const int runs = 7;
        // Each run: the record written and the files under their old names (not timed), then the
        // start's finishing of it (timed); the floor renames the same files bare.
        std::vector<double> program, floor;
        for (int run = 0; run < runs; ++run) {
            renameBack(plans);
            RecordPictureRenames(plans);
            program.push_back(TimeRuns(1, [] { FinishPictureRenames(); }).median);
            if (QFile::exists(PictureRenameRecordPath()))
                return 2;
            renameBack(plans);
            floor.push_back(TimeRuns(1, [&] {
                                for (const PictureRenamePlan& plan : plans)
                                    for (const PictureRename& r : plan.renames)
                                        std::rename(QFile::encodeName(PictureFolder() + r.from).constData(),
                                                    QFile::encodeName(PictureFolder() + r.to).constData());
                            }).median);
        }
        std::sort(program.begin(), program.end());
        std::sort(floor.begin(), floor.end());
        const double ratio = program[runs / 2] / floor[runs / 2];
        std::printf("%d entries: record finished median %.1f ms (min %.1f), bare renames median %.1f ms (min %.1f), "
                    "ratio %.2f\n",
                    entries, program[runs / 2], program.front(), floor[runs / 2], floor.front(), ratio);
        within = within && ratio <= 2.0;
    }
    return within ? 0 : 3;
}
