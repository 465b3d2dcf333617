// Times the animal search on a herd of 50,000: "All Records" filling the main window's result list;
// each status search (which reads only what the list shows) against one plain read of every column
// of every row; and the whole rows for the printable list, read once per search. Prints the plans.
// Run on one core: taskset -c 0 ./bench_search [animals]
#include "bench/BenchSupport.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/Search.h"
#include "core/Startup.h"
#include "mainwindow/ui/frmTree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

void fill(Database& db, int animals)
{
    // The whole herd is written in one transaction.
    Database::Transaction t(db);
    const QString notes = QStringLiteral("Best of breed 2024, reserve champion 2025. Good temperament, strong line.");
    for (int i = 1; i <= animals; ++i) {
        // Names in no particular order, so that the name order costs something.
        const QString name = QStringLiteral("Animal %1").arg((i * 7919) % animals, 6, 10, QLatin1Char('0'));
        // Flags are -1 or 0. Deceased is set for every 11th animal, sold for every 5th, breeder
        // when i is not a multiple of 3, owner when i is not a multiple of 7, and leased for every
        // 13th. Each status word therefore matches a different share of the herd.
        db.exec(QStringLiteral("INSERT INTO tree (name, colour, breed, sex, dob, notes, ps, pd, cage, tag, deceased, "
                               "sold, breeder, owner, leased, customField1, customField2, callname, coi) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {name, QStringLiteral("Agouti"), QStringLiteral("Rex"), i % 2 ? QStringLiteral("male") : QStringLiteral("female"),
                 QStringLiteral("20%1-05-17").arg(10 + i % 17), notes, QStringLiteral("Animal %1").arg(i / 2),
                 QStringLiteral("Animal %1").arg(i / 3), QStringLiteral("%1").arg(i % 40), QStringLiteral("T%1").arg(i),
                 i % 11 == 0 ? -1 : 0, i % 5 == 0 ? -1 : 0, i % 3 ? -1 : 0, i % 7 ? -1 : 0, i % 13 == 0 ? -1 : 0,
                 QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Call %1").arg(i), QStringLiteral("3.13")});
    }
    t.commit();
}

// The plan runs with the search's own parameters, so SQLite picks the same indexes. Its detail
// lines are joined with "; ".
QString plan(const QString& sql, const QVariantList& params)
{
    QStringList steps;
    for (const QSqlRecord& r : app().dbMain->query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params))
        steps << r.value(QStringLiteral("detail")).toString();
    return steps.join(QStringLiteral("; "));
}

} // namespace

int main(int argc, char** argv)
{
    // The platform is set before QApplication is made, so the window needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const int animals = argc > 1 ? std::atoi(argv[1]) : 50000;
    QTemporaryDir dir;
    // The home folder, config folder and QSettings path all point into the temporary folder, so
    // any settings the window reads or writes stay there.
    qputenv("HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    const QString path = OpenNewBenchFile(dir.path());
    if (path.isEmpty())
        return 1;
    fill(*app().dbMain, animals);
    app().dataFileName = path;

    bool ok = true;
    frmTree* w = frmTree::instance();
    w->cboBreed->setEditText(kAllRecords);
    // cboBreed_Click runs the All Records search and fills searchList. The count check below looks
    // at the last run.
    const Stats all = TimeRuns(11, [&] { w->cboBreed_Click(); });
    ok &= w->searchList->count() == animals;

    // One plain read of every column of every row, for scale.
    const Stats readAll = TimeRuns(5, [&] { ok &= app().dbMain->query(QStringLiteral("SELECT * FROM tree")).size() == animals; });
    std::printf("herd: %d animals\n", animals);
    std::printf("All Records, list filled:  min %7.2f ms, median %7.2f ms, max %7.2f ms  (limit 300 ms)\n", all.min,
                all.median, all.max);
    std::printf("plain read of every column of every row: median %7.2f ms\n\n", readAll.median);

    double worstRatio = 0;
    for (const QString& status : StatusWords()) {
        // Only the status is set in the criteria.
        const SearchCriteria criteria{{}, status, {}, {}, false, false};
        std::optional<SearchResult> result;
        const Stats s = TimeRuns(11, [&] { result = RunSearch(criteria); });
        ok &= result.has_value();
        // The statement is built again only to print its SQL and plan.
        const SearchStatement statement = BuildSearchStatement(criteria);
        const double ratio = s.median / readAll.median;
        // The pass test needs every status median below one plain read.
        worstRatio = std::max(worstRatio, ratio);
        std::printf("%-24s %6lld entries  median %7.2f ms  (%.2f x plain read)\n    %s\n    plan: %s\n",
                    qPrintable(status), static_cast<long long>(result ? result->entries.size() : 0), s.median, ratio,
                    qPrintable(statement.listSql()), qPrintable(plan(statement.listSql(), statement.params)));
    }

    // The whole rows of one search: read on first use only.
    const SearchCriteria current{{}, kMyCurrentStock, {}, {}, false, false};
    const SearchStatement statement = BuildSearchStatement(current);
    // Each run searches again before asking for the rows, so the rows are read anew every time.
    const Stats rowsFirst = TimeRuns(5, [&] {
        RunSearch(current);
        SearchResultRows();
    });
    const Stats searchOnly = TimeRuns(5, [&] { RunSearch(current); });
    // One untimed call first, so that rowsAgain times only the rows already held.
    SearchResultRows();
    const Stats rowsAgain = TimeRuns(5, [&] { SearchResultRows(); });
    // The conditions are appended straight after "tree", so they must carry their own leading
    // space and WHERE. The rows read are thrown away.
    const Stats indexWalk = TimeRuns(5, [&] {
        app().dbMain->query(QStringLiteral("SELECT * FROM tree") + statement.conditions + QStringLiteral(" ORDER BY name, id"));
    });
    std::printf("\nMy Current Stock, whole rows (%lld): search + rows median %7.2f ms, search alone %7.2f ms, "
                "rows asked again %7.3f ms\n    %s\n    plan: %s\n",
                static_cast<long long>(app().rsSearch.size()), rowsFirst.median, searchOnly.median, rowsAgain.median,
                qPrintable(statement.rowsSql()), qPrintable(plan(statement.rowsSql(), statement.params)));
    std::printf("    the same rows walked through the name index instead: median %7.2f ms\n", indexWalk.median);

    // All Records must stay under 300 ms at its slowest, every status search must beat the plain
    // read, and rows asked again must take under 1 ms.
    const bool fast = all.max < 300 && worstRatio < 1.0 && rowsAgain.max < 1.0;
    std::printf("%s\n", ok && fast ? "PASS" : "FAIL");
    // The window is unloaded before the database it reads is closed.
    frmTree::unload();
    CloseDatabase();
    return ok && fast ? 0 : 1;
}
