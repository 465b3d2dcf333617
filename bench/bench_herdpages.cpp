// Times filling the Reminders page with 20,000 reminders, the Finance page with 50,000 rows ("All
// Animals" and a fiscal year) and the Shows page with 20,000 results. Run on one core:
// taskset -c 0 ./bench_herdpages
#include "bench/BenchSupport.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "herd/ui/FinancePage.h"
#include "herd/ui/RemindersPage.h"
#include "herd/ui/ShowsPage.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

QString animalName(int i)
{
    return QStringLiteral("Animal %1").arg(i, 5, 10, QLatin1Char('0'));
}

void fill(Database& db)
{
    const QDate today = app().clock().today();
    const auto iso = [&](int days) { return today.addDays(days).toString(Qt::ISODate); };
    Database::Transaction t(db);
    for (int i = 1; i <= 2000; ++i)
        db.exec(QStringLiteral("INSERT INTO tree (name, prefix) VALUES (?, 'Ch')"), {animalName(i)});
    for (int i = 0; i < 20000; ++i)
        db.exec(QStringLiteral("INSERT INTO reminders (duedate, reminder, done) VALUES (?, ?, 'n')"),
                {iso(i % 700 - 300), QStringLiteral("Clean the cages of row %1").arg(i)});
    for (int i = 0; i < 50000; ++i)
        db.exec(QStringLiteral("INSERT INTO expenditure (name, expense_date, details, amount, income, category) "
                               "VALUES (?, ?, 'Hay and straw', ?, ?, 'Feed')"),
                {animalName(i % 2000 + 1), iso(-(i % 700)), i % 3 ? 12.5 : 0.0, i % 3 ? 0.0 : 40.0});
    for (int i = 0; i < 20000; ++i)
        db.exec(QStringLiteral("INSERT INTO shows (name, show, showDate, class, awards) VALUES (?, 'County', ?, "
                               "'Adult', 'Best of Breed')"),
                {animalName(i % 2000 + 1), iso(-(i % 300))});
    t.commit();
}

void report(const char* what, const Stats& s, const char* limit)
{
    std::printf("%-28s min %6.1f ms, median %6.1f ms, max %6.1f ms, processor median %6.1f ms (limit %s)\n", what,
                s.min, s.median, s.max, s.cpuMedian, limit);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QTemporaryDir dir;
    if (OpenNewBenchFile(dir.path()).isEmpty())
        return 1;
    fill(*app().dbMain);

    RemindersPage reminders;
    reminders.resize(1000, 500);
    reminders.Loadreminders();
    std::printf("reminders listed: %d\n", reminders.lstReminders->topLevelItemCount());
    report("Reminders, 20,000", TimeRuns(9, [&] { reminders.Loadreminders(); }), "200 ms");

    FinancePage finance;
    finance.resize(1000, 500);
    finance.optViewExpend[1]->setChecked(true);
    finance.loadPage();
    std::printf("finance rows listed: %d\n", finance.lstExpend->topLevelItemCount());
    report("Finance rows alone, 50,000", TimeRuns(9, [&] { FinanceLines(FinanceView::AllAnimals, {}, {}); }), "-");
    report("Finance, All Animals, 50,000", TimeRuns(9, [&] { finance.LoadExpenditure(); }), "300 ms");
    finance.optViewExpend[2]->setChecked(true);
    finance.cboExpYear->setEditText(QString::number(app().clock().today().year()));
    std::printf("finance rows in the fiscal year: %d\n", finance.lstExpend->topLevelItemCount());
    report("Finance, fiscal year", TimeRuns(9, [&] { finance.LoadExpenditure(); }), "300 ms");

    ShowsPage shows;
    shows.resize(1000, 500);
    shows.LoadShows(); // no animal: the last 12 months
    std::printf("show results listed: %d\n", shows.lstShows->topLevelItemCount());
    report("Shows, 20,000", TimeRuns(9, [&] { shows.LoadShows(); }), "200 ms");
    app().dbMain.reset(); // closed while the program's libraries are still there
    return 0;
}
