/*
 * Checks the mating list and the births-due reminder, both built from Breeding rows. Each test
 * starts from a new data file and a user whose male and female labels and day counts feed the
 * derived cells. MatingListRows takes a filter kind with its name, mate, year or today's date,
 * together with that user. It returns rows with display cells and sortable keys, and reports
 * through its optional flag whether the read finished. In the tests' data the rows come back
 * ordered by date mated. findReminders reads due dates around a given day and returns the reminder
 * text.
 */
#include "breeding/MatingList.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/User.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QTest>
#include <memory>

class tst_MatingList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Builds a fresh environment and data file for every test. It also sets the day counts the
    // derived cells are checked against: due is mated plus 60, nest box is mated plus 25, wean is
    // birth plus 56 and rebreed is birth plus 42.
    void init();
    // Destroys the environment built in init, so each test gets its own.
    void cleanup();
    void derivedCells_data();
    void derivedCells();
    void resultsInTheDesktopsDigits();
    void filters();
    void namesAndCountsOverManyRows();
    void lastTwelveMonths_data();
    void lastTwelveMonths();
    void birthsDue();

private:
    std::unique_ptr<TestEnv> m_env;
    User m_user;
};

namespace {

// Formats the day that falls a given number of days after y-m-day the way the list shows dates;
// for example, d(2013, 3, 1, 25) gives 26/03/2013.
QString d(int y, int m, int day, int plus = 0)
{
    return QDate(y, m, day).addDays(plus).toString("dd/MM/yyyy");
}

// "mated|nestbox|birth|wean|rebreed|results|notes" and the keys "birthKey|rebreedKey".
QString cells(const MatingListRow& r)
{
    return QStringList{r.mated, r.nestbox, r.birth, r.wean, r.rebreed, r.results, r.notes}.join('|');
}

// Row ids as text, in the order returned, so comparisons check the order as well as which rows are
// present.
QStringList ids(const QList<MatingListRow>& rows)
{
    QStringList out;
    for (const MatingListRow& r : rows)
        out << QString::number(r.id);
    return out;
}

} // namespace

void tst_MatingList::init()
{
    m_env = std::make_unique<TestEnv>();
    NewDataFile();
    m_user.Male = "Buck";
    m_user.Female = "Doe";
    m_user.Gestation = 60;
    m_user.NestBox = 25;
    m_user.Wean = 56;
    m_user.Rebreed = 42;
}

void tst_MatingList::cleanup()
{
    m_env.reset();
}

void tst_MatingList::derivedCells_data()
{
    // Each row gives one Breeding record's fields, then the seven cells joined by '|', then the
    // birth and rebreed keys joined by '|'.
    QTest::addColumn<QVariantMap>("mating");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QString>("keys");
    const QVariantMap mated{{"Boar", "Rex"}, {"Sow", "Bella"}, {"Mated", "2013-03-01"}};
    // Copies the base mating of Rex and Bella, mated 1 March 2013, and lays the row's own fields
    // over it.
    auto with = [&mated](const QVariantMap& more) {
        QVariantMap m = mated;
        m.insert(more);
        return m;
    };
    const QString nest = d(2013, 3, 1, 25);
    // Not born: due is mated plus 60 days, 30/04/2013. Rebreed is mated plus 60 plus 42,
    // 11/06/2013. The results cell is a single space.
    QTest::newRow("not born") << mated
                              << "01/03/2013|" + nest + "|Due 30/04/2013||" + d(2013, 3, 1, 60 + 42) + "| |"
                              << "2013-04-30|2013-06-11";
    // Born with young: wean is birth plus 56 and rebreed is birth plus 42, and counts above one
    // take the plural label.
    QTest::newRow("born with young")
        << with({{"Born", "2013-04-30"}, {"NumBoars", "2"}, {"NumSows", "1"}, {"Stillborn", "0"}})
        << "01/03/2013|" + nest + "|Born 30/04/2013|" + d(2013, 4, 30, 56) + "|" + d(2013, 4, 30, 42) +
               "|2 Bucks, 1 Doe|"
        << "2013-04-30|2013-06-11";
    // Born with no counts: there is no wean date, and rebreed falls on the birth day itself, which
    // is also its key.
    QTest::newRow("born, no counts") << with({{"Born", "2013-04-30"}, {"NumBoars", ""}})
                                     << "01/03/2013|" + nest + "|Born 30/04/2013||30/04/2013||"
                                     << "2013-04-30|2013-04-30";
    // Undefined and stillborn counts are listed after the buck and doe counts, each with its own
    // word.
    QTest::newRow("undefined and stillborn") << with({{"Born", "2013-04-30"}, {"numUndefined", 1}, {"Stillborn", "2"}})
                                             << "01/03/2013|" + nest + "|Born 30/04/2013|" + d(2013, 4, 30, 56) + "|" +
                                                    d(2013, 4, 30, 42) + "|1 undefined, 2 Stillborn|"
                                             << "2013-04-30|2013-06-11";
    // An unsuccessful mating clears the nest box, shows Unsuccessful for the birth and rebreeds
    // from the date mated. It still lists its count, in the singular for one.
    QTest::newRow("unsuccessful, born") << with({{"Born", "2013-04-30"}, {"NumBoars", "1"}, {"Unsuccessful", 1}})
                                        << "01/03/2013||Unsuccessful||01/03/2013|1 Buck|"
                                        << "Unsuccessful|2013-03-01";
    // A dam whose tree row is marked sold shows Sold in the rebreed cell and key instead of a
    // date.
    QTest::newRow("sold dam") << with({{"Sow", "Sold Sue"}}) << "01/03/2013|" + nest + "|Due 30/04/2013||Sold| |"
                              << "2013-04-30|Sold";
    // A dam marked both sold and deceased shows Deceased.
    QTest::newRow("dead and sold dam") << with({{"Sow", "Gone Gail"}})
                                       << "01/03/2013|" + nest + "|Due 30/04/2013||Deceased| |"
                                       << "2013-04-30|Deceased";
    // Notes come from Colour. Longer text is shortened to 58 characters followed by "...", so this
    // 70-character text ends inside the run of letters.
    QTest::newRow("long notes") << with({{"Colour", QString(65, 'a') + "$s co"}})
                                << "01/03/2013|" + nest + "|Due 30/04/2013||" + d(2013, 3, 1, 102) + "| |" +
                                       QString(58, 'a') + "..."
                                << "2013-04-30|2013-06-11";
}

void tst_MatingList::derivedCells()
{
    QFETCH(QVariantMap, mating);
    QFETCH(QString, cells);
    QFETCH(QString, keys);
    // Tree rows give the dams' sold and deceased flags and Rex's prefix; Bella has no tree row and
    // counts as neither.
    AddAnimal("Sold Sue", {{"sold", -1}, {"deceased", 0}});
    AddAnimal("Gone Gail", {{"sold", -1}, {"deceased", -1}});
    AddAnimal("Rex", {{"prefix", "Ch"}});
    AddMating(mating);
    bool ok = false;
    // The 2013 year filter picks up the single mating; ok starts false so the check shows the read
    // set it.
    const QList<MatingListRow> rows = MatingListRows({MatingFilter::YearMated, {}, {}, "2013", {}}, m_user, &ok);
    QVERIFY(ok);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(::cells(rows[0]), cells);
    QCOMPARE(rows[0].birthKey + '|' + rows[0].rebreedKey, keys);
    // The sire comes back with its tree row's prefix before the name.
    QCOMPARE(rows[0].sire, QStringLiteral("Ch Rex"));
}

// On an Arabic desktop the Results column's counts are in its digits, as the page's other numbers.
void tst_MatingList::resultsInTheDesktopsDigits()
{
    // Switches the desktop locale for this test, so the counts below come out in Arabic-Indic
    // digits while the words stay as set.
    const DesktopLocale arabic(QStringLiteral("ar_EG"));
    AddMating({{"Boar", "Rex"}, {"Sow", "Bella"}, {"Mated", "2013-03-01"}, {"Born", "2013-04-30"}, {"NumBoars", "2"},
               {"NumSows", "3"}, {"numUndefined", 1}, {"Stillborn", "4"}});
    const QList<MatingListRow> rows = MatingListRows({MatingFilter::YearMated, {}, {}, "2013", {}}, m_user);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].results, QString::fromUtf8("٢ Bucks, ٣ Does, ١ undefined, ٤ Stillborn"));
}

void tst_MatingList::filters()
{
    // Rex is the boar in a and b and the sow in c, so the name filter has to match either parent.
    const qint64 a = AddMating({{"Boar", "Rex"}, {"Sow", "O$Hara"}, {"Mated", "2013-05-01"}, {"Born", "2014-01-02"}});
    const qint64 b = AddMating({{"Boar", "Rex"}, {"Sow", "Bella"}, {"Mated", "2013-02-01"}});
    const qint64 c = AddMating({{"Boar", "O$Hara"}, {"Sow", "Rex"}, {"Mated", "2012-12-01"}});
    const qint64 e = AddMating({{"Boar", "Bob"}, {"Sow", "Bella"}, {"Mated", "2014-06-01"}});
    auto list = [this](MatingQuery q) { return ids(MatingListRows(q, m_user)); };
    const QString A = QString::number(a), B = QString::number(b), C = QString::number(c), E = QString::number(e);
    // Name and mate filters match either role and return c (December 2012), b (February 2013) and
    // a (May 2013) in date order.
    QCOMPARE(list({MatingFilter::Name, "Rex", {}, {}, {}}), (QStringList{C, B, A}));
    // The mate filter is given O'Hara and matches the mating stored as O$Hara.
    QCOMPARE(list({MatingFilter::WithMate, "Rex", "O'Hara", {}, {}}), (QStringList{C, A}));
    QCOMPARE(list({MatingFilter::YearMated, {}, {}, "2013", {}}), (QStringList{B, A}));
    // BirthYear goes by Born, so a, mated in 2013, is found under 2014.
    QCOMPARE(list({MatingFilter::BirthYear, {}, {}, "2014", {}}), (QStringList{A}));
    // From 1 January 2015, only e, mated June 2014, lies within the last twelve months.
    QCOMPARE(list({MatingFilter::Last12Months, {}, {}, {}, QDate(2015, 1, 1)}), (QStringList{E}));

    // A row without a date mated ends the list there.
    AddMating({{"Boar", "Rex"}, {"Sow", "Zoe"}, {"Mated", "2013-06-01"}});
    // Bella's mating with Rex now has no date mated.
    app().dbMain->exec("UPDATE Breeding SET Mated = NULL WHERE Sow = 'Bella'");
    bool ok = true;
    // The list comes back empty and ok is cleared.
    QCOMPARE(ids(MatingListRows({MatingFilter::Name, "Rex", {}, {}, {}}, m_user, &ok)).size(), 0);
    QVERIFY(!ok);
}

// Each name's titles and the dam's flags come from the name's first tree row, and every row's
// litter summary from its own counts, also where more kinds of count than the fill keeps.
void tst_MatingList::namesAndCountsOverManyRows()
{
    // Rex and Bella each have two tree rows; only the first one's prefix, suffix and deceased flag
    // should count.
    AddAnimal("Rex", {{"prefix", "Ch"}});
    AddAnimal("Rex", {{"prefix", "Gr Ch"}, {"suffix", "BIS"}});
    AddAnimal("Bella", {{"deceased", 0}});
    AddAnimal("Bella", {{"deceased", -1}});
    AddAnimal("Gail", {{"suffix", "BOB"}, {"deceased", -1}});
    // Eighty litters alternate Gail and Bella as dam. Buck counts cycle from 1 to 9 and doe counts
    // rise by one every nine rows, so singular and plural forms both appear; for example, i = 10
    // gives 2 Bucks, 2 Does.
    for (int i = 0; i < 80; ++i)
        AddMating({{"Boar", "Rex"}, {"Sow", i % 2 ? "Bella" : "Gail"}, {"Mated", "2013-03-01"}, {"Born", "2013-04-01"},
                   {"NumBoars", QString::number(i % 9 + 1)}, {"NumSows", QString::number(i / 9 + 1)}});
    // A later mating without a boar sorts after the eighty and has an empty sire.
    AddMating({{"Sow", "Gail"}, {"Mated", "2013-03-02"}});
    bool ok = false;
    const QList<MatingListRow> rows = MatingListRows({MatingFilter::YearMated, {}, {}, "2013", {}}, m_user, &ok);
    QVERIFY(ok);
    QCOMPARE(rows.size(), 81);
    for (int i = 0; i < 80; ++i) {
        const MatingListRow& r = rows[i];
        QCOMPARE(r.sire, QStringLiteral("Ch Rex"));
        // Gail's first row carries the BOB suffix and the deceased flag, so her rows show Deceased
        // for rebreed. Bella's first row is not deceased.
        QCOMPARE(r.dam, i % 2 ? QStringLiteral("Bella") : QStringLiteral("Gail BOB"));
        QCOMPARE(r.rebreed == QLatin1String("Deceased"), i % 2 == 0);
        const int bucks = i % 9 + 1, does = i / 9 + 1;
        QCOMPARE(r.results, QStringLiteral("%1 Buck%2, %3 Doe%4")
                                .arg(bucks).arg(bucks == 1 ? "" : "s").arg(does).arg(does == 1 ? "" : "s"));
    }
    QCOMPARE(rows[80].sire, QString()); // no sire recorded
    QCOMPARE(rows[80].rebreed, QStringLiteral("Deceased"));
}

void tst_MatingList::lastTwelveMonths_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("in");
    // The day exactly a year back is outside the window, and the next day is inside it.
    QTest::newRow("a year to the day") << QDate(2026, 12, 14) << "2025-12-14" << "2025-12-15";
    // From 29 February the year back lands on 28 February 2023, which is excluded, so 1 March is
    // the first day kept.
    QTest::newRow("29 February") << QDate(2024, 2, 29) << "2023-02-28" << "2023-03-01";
}

void tst_MatingList::lastTwelveMonths()
{
    QFETCH(QDate, today);
    QFETCH(QString, out);
    QFETCH(QString, in);
    // Both matings have only a date mated; only the later id may be listed.
    AddMating({{"Mated", out}});
    const qint64 kept = AddMating({{"Mated", in}});
    QCOMPARE(ids(MatingListRows({MatingFilter::Last12Months, {}, {}, {}, today}, m_user)),
             QStringList{QString::number(kept)});
}

void tst_MatingList::birthsDue()
{
    const QDate today(2026, 12, 14);
    // With no matings, the reminder text is a line break followed by No births due.
    QCOMPARE(findReminders(today), QStringLiteral("\r\nNo births due"));
    // Adds a mating whose due date is today plus the given days, with the dam and any extra
    // fields.
    auto due = [&today](int days, const char* dam, const QVariantMap& more = {}) {
        QVariantMap m{{"Sow", dam}, {"Due", today.addDays(days).toString(Qt::ISODate)}};
        m.insert(more);
        AddMating(m);
    };
    // Due dates from 14 days back to 28 days ahead are listed, earliest first. Dates 15 back and
    // 29 ahead, a born litter and a missing due date are left out, while the unsuccessful mating
    // 14 days back is kept.
    due(28, "Late");
    due(0, "O$Hara");
    due(-14, "Early", {{"Unsuccessful", 1}});
    due(-15, "Too early");
    due(29, "Too late");
    due(3, "Born already", {{"Born", "2026-12-15"}});
    AddMating({{"Sow", "No due date"}});
    // Every listed day is a whole number of weeks from Monday 14 December 2026, hence the same
    // weekday; the dam shows its apostrophe.
    QCOMPARE(findReminders(today), QStringLiteral("\r\nBirths Due -\r\nMonday Nov 30 - Early\r\n"
                                                  "Monday Dec 14 - O'Hara\r\nMonday Jan 11 - Late\r\n"));
}

QTEST_GUILESS_MAIN(tst_MatingList)
#include "tst_matinglist.moc"
