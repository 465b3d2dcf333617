// Times filling the Reminders page with 20,000 reminders, the Finance page with 50,000 rows ("All
// Animals" and a fiscal year), the Shows page with 20,000 results and the Contacts page with 10,000
// contacts, each beside its floor: the page's statement read through the same driver, every column,
// the money summed. Run on one core:
//   taskset -c 0 ./bench_herdpages
// Whole processes, for a pair against the bare sqlite3 client (bench/finance_floor.sql and
// bench/contacts_floor.sql):
//   ./bench_herdpages make DIR          the herd file DIR/Bench.cav
//   ./bench_herdpages finance DIR       opens it and fills the Finance page (All Animals) once
//   ./bench_herdpages contacts DIR      the same for the Contacts page
//   ./bench_herdpages open DIR          opens it and fills nothing: the start that the two above share
#include "bench/BenchSupport.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "herd/ui/ContactsPage.h"
#include "herd/ui/FinancePage.h"
#include "herd/ui/RemindersPage.h"
#include "herd/ui/ShowsPage.h"

#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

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
    const QStringList categories = {QStringLiteral("Breeder"), QStringLiteral("Buyer"), QStringLiteral("Vet"),
                                    QStringLiteral("Club member"), QStringLiteral("Supplier")};
    for (int i = 0; i < 10000; ++i)
        db.exec(QStringLiteral("INSERT INTO contacts (name, address, city, state, country, postcode, phone, email, "
                               "category, notes) VALUES (?, ?, 'Leeds', '', 'United Kingdom', ?, ?, ?, ?, ?)"),
                {QStringLiteral("Contact %1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("%1 High Street").arg(i % 300),
                 QStringLiteral("LS%1 4AB").arg(i % 30), QStringLiteral("0113 496 %1").arg(i, 4, 10, QLatin1Char('0')),
                 QStringLiteral("contact%1@example.org").arg(i), categories[i % categories.size()],
                 QStringLiteral("Met at the county show; buys does for showing.")});
    t.commit();
}

// The floors: the page's statement through the same driver, every column read, the money summed.
const char* kFinanceSql = "SELECT id, name, expense_date, details, amount, income, category FROM expenditure "
                          "ORDER BY expense_date, id";
const char* kContactsSql = "SELECT ID, name, address, city, state, country, postcode, phone, email, category, notes "
                           "FROM contacts ORDER BY ID";

double readAll(const char* sql, int moneyFrom, int moneyTo)
{
    QSqlQuery q(app().dbMain->connection());
    q.setForwardOnly(true);
    q.exec(QString::fromLatin1(sql));
    const int columns = q.record().count();
    double sum = 0;
    qint64 length = 0;
    while (q.next()) {
        for (int c = 0; c < columns; ++c) {
            const QVariant v = q.value(c);
            if (c >= moneyFrom && c <= moneyTo)
                sum += v.toDouble();
            else
                length += v.toString().size();
        }
    }
    return sum + double(length);
}

void report(const char* what, const Stats& s, const char* limit)
{
    std::printf("%-28s min %6.1f ms, median %6.1f ms, max %6.1f ms, processor median %6.1f ms (limit %s)\n", what,
                s.min, s.median, s.max, s.cpuMedian, limit);
}

} // namespace

// One whole-process run: make the herd file, or open it and fill one page once.
int wholeProcess(const char* what, const QString& folder)
{
    if (std::strcmp(what, "make") == 0) {
        if (OpenNewBenchFile(folder).isEmpty())
            return 1;
        fill(*app().dbMain);
        app().dbMain.reset();
        return 0;
    }
    app().dataFolder = folder + QStringLiteral("/");
    app().appDataFolder = folder + QStringLiteral("/");
    if (!OpenDataFile(folder + QStringLiteral("/Bench.cav"), app().dbMain))
        return 1;
    int rows = 0;
    if (std::strcmp(what, "open") == 0) {
        rows = 1;
    } else if (std::strcmp(what, "finance") == 0) {
        FinancePage finance;
        finance.resize(1000, 500);
        finance.LoadExpenditure();
        rows = finance.lstExpend->topLevelItemCount();
    } else if (std::strcmp(what, "contacts") == 0) {
        ContactsPage contacts;
        contacts.resize(1000, 500);
        contacts.LoadContacts();
        rows = contacts.lstContacts->topLevelItemCount();
    }
    app().dbMain.reset();
    return rows > 0 ? 0 : 1;
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    if (argc == 3)
        return wholeProcess(argv[1], QString::fromLocal8Bit(argv[2]));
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
    report("Finance floor, 50,000", TimeRuns(9, [&] { readAll(kFinanceSql, 4, 5); }), "-");
    report("Finance rows alone, 50,000", TimeRuns(9, [&] { FinanceLines(FinanceView::AllAnimals, {}, {}); }), "-");
    report("Finance, All Animals, 50,000", TimeRuns(9, [&] { finance.LoadExpenditure(); }), "3 x floor");
    finance.optViewExpend[2]->setChecked(true);
    finance.cboExpYear->setEditText(QString::number(app().clock().today().year()));
    std::printf("finance rows in the fiscal year: %d\n", finance.lstExpend->topLevelItemCount());
    report("Finance, fiscal year", TimeRuns(9, [&] { finance.LoadExpenditure(); }), "300 ms");

    ShowsPage shows;
    shows.resize(1000, 500);
    shows.LoadShows(); // no animal: the last 12 months
    std::printf("show results listed: %d\n", shows.lstShows->topLevelItemCount());
    report("Shows, 20,000", TimeRuns(9, [&] { shows.LoadShows(); }), "200 ms");

    ContactsPage contacts;
    contacts.resize(1000, 500);
    contacts.LoadContacts();
    std::printf("contacts listed: %d\n", contacts.lstContacts->topLevelItemCount());
    report("Contacts floor, 10,000", TimeRuns(9, [&] { readAll(kContactsSql, -1, -1); }), "-");
    report("Contacts, 10,000", TimeRuns(9, [&] { contacts.LoadContacts(); }), "3 x floor");
    app().dbMain.reset(); // closed while the program's libraries are still there
    return 0;
}
