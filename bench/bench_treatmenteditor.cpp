// Opening the treatment editor (its list of the current stock, ticked boxes and ids) with 200
// animals of current stock and a past of 2,000, 20,000 and 200,000 sold animals: the window reads
// what it lists, so the three should take about the same time. Beside it the sires of the current
// stock (the mating editor's list with its box ticked). No statistics are gathered: a herd has none.
//   QT_QPA_PLATFORM=offscreen taskset -c 0 ./bench_treatmenteditor
#include "bench/BenchGui.h"
#include "bench/BenchSupport.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/NameRows.h"
#include "core/User.h"
#include "records/ui/frmVaccination.h"

#include <QApplication>
#include <QHash>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

void fill(Database& db, int stock, int past)
{
    Database::Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM tree"));
    db.exec(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                           "INSERT INTO tree (name, sex, dob, deceased, sold, owner) SELECT "
                           "printf('Past %07d', i), CASE WHEN i % 2 THEN 'male' ELSE 'female' END, '2015-01-01', 0, -1, -1 FROM k"),
            {past});
    db.exec(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                           "INSERT INTO tree (name, sex, dob, deceased, sold, owner) SELECT "
                           "printf('Stock %04d', i), 'male', '2025-01-01', 0, 0, -1 FROM k"),
            {stock});
    t.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    UseBenchHome(dir.path());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    qapp.installEventFilter(&PaintWatcher());
    if (OpenNewBenchFile(dir.path()).isEmpty()) {
        std::fprintf(stderr, "cannot make the bench file\n");
        return 1;
    }
    app().setPrompt(std::make_unique<SilentPrompt>());
    app().currentUser->Animaltype = QStringLiteral("Rabbit");
    const int stock = 200;
    double shortPast = 0, shortSires = 0;
    for (const int past : {2000, 20000, 200000}) {
        fill(*app().dbMain, stock, past);
        QWidget* window = nullptr;
        const Stats open = TimeRuns(9, [&] {
            UntilPainted(window, [&] {
                ShowTreatmentEditor();
                window = frmVaccination::loaded();
            });
            frmVaccination::unload();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            window = nullptr;
        });
        // What the editor read before: every animal's id by name.
        const Stats everyId = TimeRuns(9, [] {
            QHash<QString, qint64> ids;
            QSqlQuery q(app().dbMain->connection());
            q.setForwardOnly(true);
            q.exec(QStringLiteral("SELECT id, name FROM tree ORDER BY id DESC"));
            while (q.next())
                ids.insert(q.value(1).toString(), q.value(0).toLongLong());
        });
        const Stats sires = TimeRuns(9, [] { AnimalNameRowsBySex(QStringLiteral("male"), true); });
        if (past == 2000) {
            shortPast = open.median;
            shortSires = sires.median;
        }
        std::printf("%d of current stock, past %6d: editor open median %6.1f ms (min %6.1f, processor %6.1f), "
                    "%.2f x the short past; every id read alone %6.1f ms\n",
                    stock, past, open.median, open.min, open.cpuMedian, open.median / shortPast, everyId.median);
        std::printf("%29s sires of the current stock median %6.2f ms, %.2f x the short past\n", "", sires.median,
                    sires.median / shortSires);
    }
    app().dbMain.reset();
    return 0;
}
