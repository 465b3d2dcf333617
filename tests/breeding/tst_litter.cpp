/*
 * Tests the litter code in a fresh herd with rabbit settings: reading the young counts, the
 * default litter name, writing the young as tree rows with their skips, failures, progress and
 * stop, and the litter list with its grouping, titles, ages and filters. Each test gets a new
 * TestEnv and data file in init and loses them in cleanup. Rows are read back with ColumnValues,
 * and a large litter is timed in processor time against bare SQLite inserts on the same handle.
 */
#include "breeding/Litter.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"
#include "support/ThreadTime.h"

#include <sqlite3.h>
#include <QTest>
#include <memory>

class tst_Litter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void counts_data();
    void counts();
    void defaultName();
    void youngRecords();
    void takenNamesAndFailedSaves();
    void largeLitterInOneWrite();
    void progressAndStop();
    void litterGrouping();
    void ownTitlesAndAges();
    void filters();

private:
    // Owns the environment of one test; its prompt() records the boxes the litter code shows,
    // which the tests compare.
    std::unique_ptr<TestEnv> m_env;
};

namespace {

// How many times the floor 500 young may take: each young is checked and written with what it
// carries (links, titles, a log line), where the floor only inserts (13 to 29 times when measured on a busy machine).
constexpr double kLitterToFloor = 80;

// The same breed, parents and birth date for every litter built here, so only the counts differ;
// the undefined count is empty unless given, and an empty count makes no young.
LitterInput birth(const QString& males, const QString& females, const QString& undefined = {})
{
    LitterInput in;
    in.breed = "Lop";
    in.sire = "Rex";
    in.dam = "Bella";
    in.born = QDate(2013, 4, 7);
    in.males = males;
    in.females = females;
    in.undefined = undefined;
    return in;
}

// "key|cells joined by |" for each row, separators shortened to "...".
QStringList lines(const QList<LitterListRow>& rows)
{
    QStringList out;
    for (const LitterListRow& r : rows) {
        QStringList cells = r.cells;
        for (QString& c : cells) {
            // A cell of 154 dots fills a separator row; shortening it keeps the expected lists
            // readable.
            if (c == QString(154, '.'))
                c = "...";
        }
        out << r.key + "|" + cells.join('|');
    }
    return out;
}

} // namespace

void tst_Litter::init()
{
    m_env = std::make_unique<TestEnv>();
    NewDataFile();
    UseRabbitSettings();
    // Boxes shown while the herd was set up are dropped, so each check of shown sees only the
    // test's own.
    m_env->prompt().shown.clear();
}

void tst_Litter::cleanup()
{
    m_env.reset();
}

// A count is a whole number in the desktop's digits, read alike by the check and by the litter.
void tst_Litter::counts_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count"); // -1: refused
    QTest::newRow("empty") << "en_GB" << "" << 0;
    QTest::newRow("whole") << "en_GB" << " 3 " << 3;
    QTest::newRow("at the limit") << "en_GB" << "32767" << 32767;
    QTest::newRow("Arabic-Indic") << "ar_EG" << QString::fromUtf8("٣") << 3;
    // Arabic-Indic digits are read on any desktop: "١٢" on en_GB gives 12.
    QTest::newRow("Arabic-Indic on en_GB") << "en_GB" << QString::fromUtf8("١٢") << 12;
    QTest::newRow("German decimal") << "de_DE" << "2,6" << -1;
    QTest::newRow("decimal") << "en_GB" << "2.5" << -1;
    QTest::newRow("exponent") << "en_GB" << "1e9" << -1;
    // 32767 is the highest count taken; 32768 and a number far past any 32-bit count are both
    // refused.
    QTest::newRow("past the limit") << "en_GB" << "32768" << -1;
    QTest::newRow("past 2^32") << "en_GB" << "99999999999" << -1;
    QTest::newRow("with a word") << "en_GB" << "3 kits" << -1;
    QTest::newRow("no number") << "en_GB" << "kits" << -1;
    QTest::newRow("negative") << "en_GB" << "-2" << -1;
}

void tst_Litter::counts()
{
    QFETCH(QString, desktop);
    QFETCH(QString, text);
    QFETCH(int, count);
    // Kept to the end of the test so the count and the message below are both read under this
    // desktop's locale.
    const DesktopLocale desktopLocale(desktop);
    // LitterCount gives 0 for refused text, so std::max maps a refused row's -1 to 0 and leaves an
    // accepted count as it is.
    QCOMPARE(LitterCount(text), std::max(count, 0));
    const QString problem = ReadLitterCount(text, "Bucks").problem;
    QCOMPARE(problem.isEmpty(), count >= 0);
    if (count < 0)
        QCOMPARE(problem, QLocale().toString(32767).prepend("The box \"Bucks\" takes a whole number from " +
                                                             QLocale().toString(0) + " to ") + ".");
}

void tst_Litter::defaultName()
{
    // Year, month and day without leading zeros, then dam, underscore and sire; an empty sire
    // leaves the underscore at the end, and the apostrophe stays as typed.
    QCOMPARE(DefaultLitterName(QDate(2013, 4, 7), "Bella", "Rex"), QStringLiteral("2013-4-7 Bella_Rex"));
    QCOMPARE(DefaultLitterName(QDate(2013, 11, 17), "O'Hara", ""), QStringLiteral("2013-11-17 O'Hara_"));
}

void tst_Litter::youngRecords()
{
    // Two bucks, one doe and one undefined make four rows, numbered within each sex in the order
    // male, female, undefined; each row gets the litter's breed, parents and date, owner and
    // breeder -1, deceased and sold 0, colour Unknown.
    QCOMPARE(MakeLitterRecords(birth("2", "1", "1"), "2013-4-7 Bella_Rex").created, 4);
    QCOMPARE(ColumnValues("SELECT name || '|' || sex || '|' || breed || '|' || ps || '|' || pd || '|' || dob || '|' || "
                          "CAST(owner AS INTEGER) || '|' || CAST(breeder AS INTEGER) || '|' || "
                          "CAST(deceased AS INTEGER) || '|' || CAST(sold AS INTEGER) || '|' || colour FROM tree "
                          "ORDER BY id"),
             (QStringList{"2013-4-7 Bella_Rex Male(1)|male|Lop|Rex|Bella|2013-04-07|-1|-1|0|0|Unknown",
                          "2013-4-7 Bella_Rex Male(2)|male|Lop|Rex|Bella|2013-04-07|-1|-1|0|0|Unknown",
                          "2013-4-7 Bella_Rex Female(1)|female|Lop|Rex|Bella|2013-04-07|-1|-1|0|0|Unknown",
                          "2013-4-7 Bella_Rex Undefined(1)|undefined|Lop|Rex|Bella|2013-04-07|-1|-1|0|0|Unknown"}));
    QVERIFY(m_env->prompt().shown.isEmpty());

    // "3" makes three; no counts make none.
    QCOMPARE(MakeLitterRecords(birth("3", ""), "Second").created, 3);
    QCOMPARE(MakeLitterRecords(birth("", ""), "Third").created, 0);
    // 4 + 3 + 0 young in all.
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM tree"), QStringList{"7"});
}

void tst_Litter::takenNamesAndFailedSaves()
{
    QCOMPARE(MakeLitterRecords(birth("1", "1"), "O'Neil").created, 2);
    // The apostrophe of the typed name is stored as $ in each young's name.
    QCOMPARE(ColumnValues("SELECT name FROM tree ORDER BY id"), (QStringList{"O$Neil Male(1)", "O$Neil Female(1)"}));

    // The same litter again: every young skipped, named with its apostrophe; letter case ignored.
    QCOMPARE(MakeLitterRecords(birth("1", "1"), "o'neil").created, 0);
    // Names compare without case, so o'neil meets O$Neil; each skip is one box naming the young as
    // typed.
    QCOMPARE(m_env->prompt().messages(), (QStringList{"Skip Record|A record exists for o'neil Male(1)",
                                                      "Skip Record|A record exists for o'neil Female(1)"}));
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM tree"), QStringList{"2"});

    // One young that cannot be written: reported, and none of the litter is kept.
    m_env->prompt().shown.clear();
    // Only the second male is refused, after Pip Male(1) has already been written.
    app().dbMain->exec("CREATE TRIGGER refuse BEFORE INSERT ON tree WHEN NEW.name = 'Pip Male(2)' "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const LitterResult refused = MakeLitterRecords(birth("3", "1"), "Pip");
    QVERIFY(refused.failed);
    QCOMPARE(refused.created, 0);
    QCOMPARE(m_env->prompt().messages(), QStringList{"Error|Litter record failed to save"});
    QCOMPARE(m_env->prompt().shown[0].box.icon, Prompt::Icon::Exclamation);
    // All or nothing: Pip Male(1), written before the refusal, is gone as well.
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM tree WHERE name LIKE 'Pip%'"), QStringList{"0"});
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM tree"), QStringList{"2"});
}

void tst_Litter::largeLitterInOneWrite()
{
    // 500 young: one transaction, not one flush of the file per young.
    sqlite3* handle = app().dbMain->handle();
    int commits = 0;
    // Counts each commit on the handle; returning 0 lets the commit go ahead.
    sqlite3_commit_hook(handle, [](void* counted) { return ++*static_cast<int*>(counted), 0; }, &commits);
    LitterResult made;
    const double work = CpuMsOf([&] { made = MakeLitterRecords(birth("250", "250"), "Big"); });
    // The hook is removed so it does not outlive the counted call.
    sqlite3_commit_hook(handle, nullptr, nullptr);
    QCOMPARE(made.created, 500);
    // All 500 rows arrive in a single commit.
    QCOMPARE(commits, 1);
    QCOMPARE(ColumnValues("SELECT COUNT(*) || '|' || MIN(dob) || '|' || MAX(dob) FROM tree WHERE name LIKE 'Big %'"),
             QStringList{"500|2013-04-07|2013-04-07"});
    QVERIFY(m_env->prompt().shown.isEmpty());

    // Against a floor of the same run, in processor time: the same 500 rows written by bare SQLite
    // in one transaction (and taken back).
    const double floor = LeastCpuMsOf(3, [handle] {
        sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(handle,
                           "INSERT INTO tree (name, sex, breed, ps, pd, dob) VALUES (?, ?, 'Lop', 'Rex', 'Bella', "
                           "'2013-04-07')",
                           -1, &insert, nullptr);
        for (int i = 1; i <= 500; ++i) {
            const QByteArray name = "Floor " + QByteArray::number(i);
            // SQLITE_TRANSIENT makes SQLite copy the name, which goes out of scope each pass; the
            // literal sexes below can stay SQLITE_STATIC.
            sqlite3_bind_text(insert, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, i % 2 ? "male" : "female", -1, SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        // Rolled back so the floor's rows never stay in tree and cannot change the counts checked
        // above.
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    // The litter may take 80 times the floor: a floor of 5 ms allows 400 ms.
    SayTimed("500 young against bare SQLite", work, kLitterToFloor * floor);
    QVERIFY2(work < kLitterToFloor * floor,
             qPrintable(QStringLiteral("%1 ms for 500 young, the floor %2 ms").arg(work).arg(floor)));
}

void tst_Litter::progressAndStop()
{
    // Progress is told after each young; stopping keeps none of them.
    QList<int> seen;
    const LitterResult stopped = MakeLitterRecords(birth("3", "2", "1"), "Stop", [&seen](int done, int total) {
        seen << done;
        // Returning false at 4 of 6 stops the litter, so no progress after the fourth young is
        // told.
        return !(done == 4 && total == 6);
    });
    // A stop is not a failure: it is reported apart, and no rows are kept.
    QVERIFY(stopped.stopped && !stopped.failed);
    QCOMPARE(stopped.created, 0);
    QCOMPARE(seen, (QList<int>{1, 2, 3, 4}));
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM tree WHERE name LIKE 'Stop %'"), QStringList{"0"});
    QVERIFY(m_env->prompt().shown.isEmpty()); // a stop is the user's own: no box
}

void tst_Litter::litterGrouping()
{
    const auto young = [](const char* name, const char* dob, const char* dam, const char* sex = "male") {
        QVariantMap c{{"sex", sex}, {"ps", "Rex"}, {"pd", dam}, {"breeder", -1}, {"deceased", 0}, {"sold", 0}};
        // A null date leaves dob unset, which puts the young in the "Unknown" litter shown first.
        if (dob)
            c["dob"] = dob;
        return AddAnimal(name, c);
    };
    AddAnimal("Bella", {{"sex", "female"}, {"prefix", "Ch"}});
    const qint64 a = young("Kit A", "2026-03-01", "Bella");
    const qint64 b = young("Kit B", "2026-03-01", "Bella", "female");
    young("Kit C", "2026-03-01", "Bella");
    const qint64 d = young("Kit D", "2026-08-01", "Bella");
    // Old and Lost have another dam, Eve, so they form litters of their own.
    const qint64 old = young("Old", "1925-01-01", "Eve");
    const qint64 lost = young("Lost", nullptr, "Eve");

    LitterQuery q;
    q.filter = LitterFilter::Parent;
    q.animal = "Rex";
    // Keys are "A" and the row id; Kit C is keyed b + 1 because it was added right after Kit B.
    const auto id = [](qint64 n) { return "A" + QString::number(n); };
    // No date first ("Unknown"), then the no-date marker shown as the date it is; one dam's two
    // litters apart; the sire is no part of a litter.
    QCOMPARE(lines(LitterListRows(q)),
             (QStringList{id(lost) + "||||||",
                          "Blank0|Unknown|Eve|Rex|Lost|Buck|",
                          id(old) + "|...|...|...|...|...|...",
                          "Blank1|01/01/1925|Eve|Rex|Old|Buck|Unknown",
                          id(a) + "|...|...|...|...|...|...",
                          "Blank2|01/03/2026|Ch Bella|Rex|Kit A|Buck|9 months",
                          id(b) + "||||Kit B|Doe|9 months",
                          id(b + 1) + "||||Kit C|Buck|9 months",
                          id(d) + "|...|...|...|...|...|...",
                          "Blank5|01/08/2026|Ch Bella|Rex|Kit D|Buck|4 months"}));
    // Each litter opens with a separator keyed by its first young, then a Blank row carrying date,
    // dam with her prefix, sire, the first young, its sex and age; littermates give only name, sex
    // and age. A Blank's number counts the young before it: Kit D follows Lost, Old and Kits A to
    // C, so Blank5.
    const QList<LitterListRow> rows = LitterListRows(q);
    QCOMPARE(rows[0].id, lost); // the empty row and a separator stand for the animal below them
    QCOMPARE(rows[4].id, a);
    // The separator and the Blank row of Kit A's litter both carry Kit A's id.
    QCOMPARE(rows[5].id, a);
}

// An animal's titles come from the first row of its name; a littermate's own end date gives its
// own age, though the rows around it share theirs.
void tst_Litter::ownTitlesAndAges()
{
    const auto young = [](const char* name, const QVariantMap& more) {
        QVariantMap c{{"sex", "male"}, {"ps", "Rex"}, {"pd", "Bella"}, {"dob", "2026-03-01"}, {"deceased", 0}, {"sold", 0}};
        c.insert(more);
        return AddAnimal(name, c);
    };
    young("Star", {{"prefix", "Ch"}});
    // Two rows named Star: the second, though it has its own suffix, shows as Ch Star from the
    // first row.
    young("Star", {{"suffix", "BOB"}});
    // Gone died two months after its birth, so its age is Died at 8 weeks while the others share
    // theirs.
    young("Gone", {{"deceased", -1}, {"dateDeceased", "2026-05-01"}});
    young("Solo", {{"suffix", "BIS"}});
    LitterQuery q;
    q.filter = LitterFilter::Parent;
    q.animal = "Rex";
    QStringList shown;
    for (const LitterListRow& r : LitterListRows(q))
        shown << r.cells[3] + "|" + r.cells[5];
    // The leading "|" is the list's empty first row, which opens the litter before any separator.
    QCOMPARE(shown, (QStringList{"|", "Ch Star|9 months", "Ch Star|9 months", "Gone|Died at 8 weeks", "Solo BIS|9 months"}));
}

void tst_Litter::filters()
{
    const auto add = [](const char* name, const char* dob, const char* ps, const char* pd, int breeder) {
        AddAnimal(name, {{"dob", dob}, {"ps", ps}, {"pd", pd}, {"breeder", breeder}, {"sex", "male"}});
    };
    add("Mine", "2026-01-10", "Recorder", "O$Hara", -1);
    add("Bought", "2026-02-10", "Recorder", "Eve", 0);
    add("Year ago", "2025-12-14", "Rex", "O$Hara", -1);
    add("Day after", "2025-12-15", "O$Hara", "Recorder", -1);
    const auto names = [](LitterQuery q) {
        QStringList out;
        for (const LitterListRow& r : LitterListRows(q)) {
            if (!r.cells[3].isEmpty() && !r.cells[3].startsWith('.'))
                out << r.cells[3];
        }
        return out;
    };
    LitterQuery q;
    q.filter = LitterFilter::Parent;
    q.animal = "Recorder";
    // Recorder is found as sire of Mine and Bought and as dam of Day after; the young come in
    // order of birth.
    QCOMPARE(names(q), (QStringList{"Day after", "Mine", "Bought"}));
    q.breederOnly = true;
    // Bought, with breeder 0, is left out once only the herd's own breeding is asked for.
    QCOMPARE(names(q), (QStringList{"Day after", "Mine"}));
    q.filter = LitterFilter::WithMate;
    q.mate = "O'Hara";
    // The mate typed as O'Hara matches the stored O$Hara, and Bought's dam Eve is not that mate.
    QCOMPARE(names(q), (QStringList{"Day after", "Mine"}));
    q.filter = LitterFilter::Last12Months;
    q.today = QDate(2026, 12, 14);
    // With today 2026-12-14, Day after (2025-12-15) and Mine fall within the twelve months.
    QCOMPARE(names(q), (QStringList{"Day after", "Mine"}));
    q.breederOnly = false;
    QCOMPARE(names(q), (QStringList{"Day after", "Mine", "Bought"}));
    q.filter = LitterFilter::BirthYear;
    q.year = "2025";
    // Year ago, whose parents are Rex and O$Hara, is listed: the birth year alone picks the young
    // here.
    QCOMPARE(names(q), (QStringList{"Year ago", "Day after"}));
}

QTEST_MAIN(tst_Litter)
#include "tst_litter.moc"
