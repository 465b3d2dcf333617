/*
 * Qt tests for the coefficient-of-inbreeding code. Each test builds a herd in a fresh data file
 * with AddAnimal and then runs one of three entry points: CalculateCoi for one animal or a planned
 * mating, FindCommonAncestors, or CalculateAllCoi for a whole run. The tests check the returned
 * value, the per-ancestor detail rows, the exact text left in the tree table's coi column, and any
 * prompt boxes shown. Short pedigree strings are parsed by addPedigree, and pedigrees laid out by
 * slot number are built by addSlots. Expected texts come from the table or from CoiPercentText, so
 * the shown and stored forms are compared directly.
 */
#include "breeding/StoredCoi.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Logs.h"
#include "core/User.h"
#include "records/Coefficient.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <random>
#include <memory>

class tst_Coefficient : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pedigrees_data();
    void pedigrees();
    void deepSlots_data();
    void deepSlots();
    void moreThanTenGenerations();
    void plannedMatingStoresNothing();
    void textsFollowTheLocale();
    void closedLineAllAndCurrentStock();
    void runStoppedOrFailingKeepsValues();
    void saveFailureIsLogged();
    void ancestorsBeforeDescendants_data();
    void ancestorsBeforeDescendants();
    void oneAnimalAsBothParents_data();
    void oneAnimalAsBothParents();
    void randomHerds();

private:
    // Owns the test environment; init makes a new one and cleanup destroys it, so no prompt log or
    // data file carries over between test functions.
    std::unique_ptr<TestEnv> m_env;
};

namespace {

// "Child=Sire*Dam" or "Child=Sire*Dam:coi" ("Child=*" for no parents), names as stored.
void addPedigree(const QStringList& lines)
{
    // Worked example: "Bella=Rex*M1:25" gives child "Bella", parents "Rex*M1", sire "Rex", dam
    // "M1" and coi "25". "Solo=*" gives an empty sire and an empty dam.
    for (const QString& line : lines) {
        const QString child = line.section(QLatin1Char('='), 0, 0);
        // Everything after the first '=' is kept, so a ':' or '*' in a parent's name stays in
        // rest. A child's name cannot contain '='.
        const QString rest = line.section(QLatin1Char('='), 1);
        const QString parents = rest.section(QLatin1Char(':'), 0, 0);
        QVariantMap columns{{"ps", parents.section(QLatin1Char('*'), 0, 0)},
                            {"pd", parents.section(QLatin1Char('*'), 1)}};
        // A coi column is written only when a ':' is present. Otherwise AddAnimal gets no coi
        // entry at all.
        if (rest.contains(QLatin1Char(':')))
            columns.insert("coi", rest.section(QLatin1Char(':'), 1));
        AddAnimal(child, columns);
    }
}

// X = Rex x Bella, and the given ancestors at their slots; the slots between get names of their own.
void addSlots(const QMap<int, QString>& placed)
{
    // Slots are numbered like a binary heap: slot k's sire is 2k+1 and its dam is 2k+2. Slot k
    // lies in generation floor(log2(k+1)); for example slot 23 is in generation 4 and slot 31 in
    // generation 5.
    QMap<int, QString> names{{0, "X"}, {1, "Rex"}, {2, "Bella"}};
    for (auto it = placed.cbegin(); it != placed.cend(); ++it) {
        names.insert(it.key(), it.value());
        // Walks from the placed slot up to X and names every missing slot on the way. Example for
        // slot 23: 23 → 11 → 5 → 2 → 0, which adds N11 and N5; Bella (slot 2) and X are already
        // named.
        for (int s = it.key(); s > 0;) {
            s = (s - 1) / 2;
            // Names already present are kept. Two placed slots therefore share the animals above
            // them, and a placed name is never replaced by an N name.
            if (!names.contains(s))
                names.insert(s, QStringLiteral("N%1").arg(s));
        }
    }
    // Every named slot becomes one animal whose parents are the names at slots 2k+1 and 2k+2.
    // QMap::value gives an empty string for a slot with no name, so the deepest placed ancestors
    // get no parents.
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        const int k = it.key();
        AddAnimal(it.value(), {{"ps", names.value(2 * k + 1)}, {"pd", names.value(2 * k + 2)}});
    }
}

QString storedCoi(const QString& name)
{
    // Reads the coi column as text, so tests compare the exact stored form, such as ".39" with no
    // leading zero.
    return app().dbMain->scalar("SELECT coi FROM tree WHERE name = ?", {name}).toString();
}

QStringList allCoi()
{
    // One "name=coi" entry per row in id order. Tests take it as a snapshot to prove that a run
    // changed nothing.
    return ColumnValues("SELECT name || '=' || coi FROM tree ORDER BY id");
}

// Runs a named calculation with details: "ancestor sireGen damGen contribution" per row.
QStringList detailRows(const QString& name, int generations, double* result = nullptr)
{
    QStringList rows;
    CoiCallbacks callbacks;
    callbacks.detailRow = [&rows](const CoiDetailRow& r) {
        rows << QStringLiteral("%1 %2 %3 %4").arg(r.name).arg(r.sireGeneration).arg(r.damGeneration).arg(
                    r.contributionText);
    };
    // The two empty arguments are the sire and dam that plannedMatingStoresNothing passes in place
    // of a name. Here the subject is named and the detail callback is set.
    const double c = CalculateCoi(name, {}, {}, generations, true, callbacks);
    // The coefficient is a fraction (0.25 for 25 %); only the rows are returned by value.
    if (result)
        *result = c;
    return rows;
}

} // namespace

void tst_Coefficient::init()
{
    m_env = std::make_unique<TestEnv>();
    // Each test function starts with an empty data file, so names and ids from earlier tests never
    // collide.
    NewDataFile();
    // Clears the prompt log so that the later checks for no boxes, or for exactly one, see only
    // this test's boxes.
    m_env->prompt().shown.clear();
    auto user = std::make_shared<User>();
    // These two words are the sexWord texts checked in the run rows of
    // closedLineAllAndCurrentStock ("M0 Buck 00%").
    user->Male = QStringLiteral("Buck");
    user->Female = QStringLiteral("Doe");
    app().currentUser = user;
}

void tst_Coefficient::cleanup()
{
    m_env.reset();
}

void tst_Coefficient::pedigrees_data()
{
    QTest::addColumn<QStringList>("pedigree");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<double>("coefficient");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("rows");

    const QStringList x{"X=Rex*Bella"};
    QTest::newRow("no parents") << QStringList{"Solo=*"} << "Solo" << 0.0 << "0" << QStringList{};
    // Each contribution is (1/2)^(sireGen+damGen-1) × (1+F_A). Here (1/2)^3 = 12.5 % for each of
    // GS and GD, giving 25 % in all.
    QTest::newRow("full sibs") << x + QStringList{"Rex=GS*GD", "Bella=GS*GD"} << "X" << 0.25 << "25"
                               << QStringList{"GS 2 2 12.5%", "GD 2 2 12.5%"};
    QTest::newRow("half sibs") << x + QStringList{"Rex=GS*M1", "Bella=GS*M2"} << "X" << 0.125 << "12.5"
                               << QStringList{"GS 2 2 12.5%"};
    // Rex is generation 1 on the sire side and generation 2 through Bella, so (1/2)^(1+2-1) = 25
    // %.
    QTest::newRow("sire x daughter") << x + QStringList{"Bella=Rex*M1"} << "X" << 0.25 << "25"
                                     << QStringList{"Rex 1 2 25%"};
    QTest::newRow("sire x granddaughter") << x + QStringList{"D2=Rex*M1", "Bella=S2*D2"} << "X" << 0.125 << "12.5"
                                          << QStringList{"Rex 1 3 12.5%"};
    // Each grandparent is generation 3 on both sides, so (1/2)^5 = 3.125 %, shown as "3.12%". The
    // two together make 6.25 %.
    QTest::newRow("first cousins") << x + QStringList{"P1=G1*G2", "P2=G1*G2", "Rex=P1*M1", "Bella=S2*P2"} << "X"
                                   << 0.0625 << "6.25" << QStringList{"G1 3 3 3.12%", "G2 3 3 3.12%"};
    QTest::newRow("double first cousins")
        << x + QStringList{"B1=G1*G2", "S1=G1*G2", "B2=G3*G4", "S2=G3*G4", "Rex=B1*S2", "Bella=B2*S1"} << "X"
        << 0.125 << "12.5" << QStringList{"G1 3 3 3.12%", "G2 3 3 3.12%", "G3 3 3 3.12%", "G4 3 3 3.12%"};
    // The common sire's parents are reached only through him: they do not count again.
    const QStringList halfSibsOfInbred{"GS=A*B", "GD=A*B", "Sire=GS*GD", "Rex=Sire*M1", "Bella=Sire*M2"};
    QTest::newRow("ancestor's parents once") << x + halfSibsOfInbred << "X" << 0.125 << "12.5"
                                             << QStringList{"Sire 2 2 12.5%"};
    // Sire's stored 25 % multiplies his path: 12.5 % × 1.25 = 15.625 %, stored as "15.62".
    QTest::newRow("inbred ancestor")
        << x + QStringList{"GS=A*B", "GD=A*B", "Sire=GS*GD:25", "Rex=Sire*M1", "Bella=Sire*M2"} << "X" << 0.15625
        << "15.62" << QStringList{"Sire 2 2 15.62%"};
    // A reaches Bella directly and through Q; the pairs of A's parents pass through A on both sides.
    QTest::newRow("paths through one animal")
        << x + QStringList{"A=AS*AD", "Q=A*M2", "Rex=A*M1", "Bella=A*Q"} << "X" << 0.1875 << "18.75"
        << QStringList{"A 2 2 12.5%", "A 2 3 6.25%"};
    // The inbred A reached by two paths: its stored value counts on each, and only its first row's
    // (a later "a" is the same name to the file).
    QTest::newRow("paths through an inbred animal")
        << x + QStringList{"A=AS*AD:10", "a=*:50", "Q=A*M2", "Rex=A*M1", "Bella=A*Q"} << "X" << 0.20625 << "20.62"
        << QStringList{"A 2 2 13.75%", "A 2 3 6.88%"};
    // Every letter-case form of Unknown is left out as a common ancestor, so X has no shared
    // ancestor and scores 0.
    QTest::newRow("unknown is nobody") << x + QStringList{"Rex=Unknown*Unknown", "Bella=unknown*UNKNOWN"} << "X"
                                       << 0.0 << "0" << QStringList{};
    // "gs" and "GS" count as different ancestors in the calculation, so only GD is shared: 12.5 %.
    QTest::newRow("names compare exactly") << x + QStringList{"Rex=GS*GD", "Bella=gs*GD"} << "X" << 0.125 << "12.5"
                                           << QStringList{"GD 2 2 12.5%"};
    // The expected detail rows show each '$' as an apostrophe, so a name with a quote is checked
    // through the lookup and the detail text.
    QTest::newRow("apostrophes") << QStringList{"Rex$s Pride=O$Brien*D$Arcy", "Bella=O$Brien*D$Arcy",
                                                "Bella$s Kit=Rex$s Pride*Bella"}
                                 << "Bella$s Kit" << 0.25 << "25" << QStringList{"O'Brien 2 2 12.5%", "D'Arcy 2 2 12.5%"};
}

void tst_Coefficient::pedigrees()
{
    QFETCH(QStringList, pedigree);
    QFETCH(QString, subject);
    QFETCH(double, coefficient);
    QFETCH(QString, stored);
    QFETCH(QStringList, rows);
    addPedigree(pedigree);

    // Starting at -1 makes the comparison fail if CalculateCoi never writes the result.
    double c = -1;
    QCOMPARE(detailRows(subject, 6, &c), rows);
    QCOMPARE(c, coefficient);
    QCOMPARE(storedCoi(subject), stored);
    // The Individual page's line recalculates and stores the same.
    app().dbMain->exec("UPDATE tree SET coi = 'stale' WHERE name = ?", {subject});
    QCOMPARE(GetCoiText(subject), QStringLiteral("COI: ") + stored + QStringLiteral("%"));
    QCOMPARE(storedCoi(subject), stored);
    // None of these pedigrees may raise a prompt box.
    QVERIFY(m_env->prompt().shown.isEmpty());
}

void tst_Coefficient::deepSlots_data()
{
    QTest::addColumn<int>("sireSlot");
    QTest::addColumn<int>("damSlot");
    QTest::addColumn<int>("generations");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("rows");

    // Slot 31 is a parent of the sire line's ancestor at generation 4: searched at any generations.
    for (int g : {1, 4, 6, 10})
        QTest::addRow("31 and 23 at %d", g) << 31 << 23 << g << ".39" << QStringList{"A 5 4 .39%"};
    // Slot 15 is generation 4 and slot 47 is generation 5, so a 4-generation search misses the
    // dam-side copy and finds nothing.
    QTest::newRow("15 and 47 at 4") << 15 << 47 << 4 << "0" << QStringList{};
    QTest::newRow("15 and 47 at 5") << 15 << 47 << 5 << ".39" << QStringList{"A 4 5 .39%"};
    // Slots 255 and 383 are both generation 8, beyond a 7-generation search.
    QTest::newRow("255 and 383 at 7") << 255 << 383 << 7 << "0" << QStringList{};
    // At 8 generations A is found, but (1/2)^15 is about 0.0031 %. That is too small for the
    // stored text, which stays "0", while the row still lists A.
    QTest::newRow("255 and 383 at 8") << 255 << 383 << 8 << "0" << QStringList{"A 8 8 0.009% or less"};
}

void tst_Coefficient::deepSlots()
{
    QFETCH(int, sireSlot);
    QFETCH(int, damSlot);
    QFETCH(int, generations);
    QFETCH(QString, stored);
    QFETCH(QStringList, rows);
    // A is put at both slots and is the only name shared by the two sides, so it is the only
    // possible common ancestor.
    addSlots({{sireSlot, "A"}, {damSlot, "A"}});
    QCOMPARE(detailRows("X", generations), rows);
    QCOMPARE(storedCoi("X"), stored);
}

void tst_Coefficient::moreThanTenGenerations()
{
    // 1023 and 1535 lie in generation 10; 2047 (generation 11) is looked up but never searched.
    addSlots({{1023, "A"}, {1535, "A"}, {2047, "B"}, {1536, "B"}});
    int shown = 0;
    CoiCallbacks callbacks;
    // Records the generation count the search was limited to.
    callbacks.generationsLimited = [&shown](int g) { shown = g; };
    // Asks for 11 generations, one more than the maximum, to trigger the limit.
    const QVector<CommonAncestor> found = FindCommonAncestors("X", {}, {}, 11, callbacks);
    QCOMPARE(m_env->prompt().messages(), QStringList{"Error|Maximum search is 10 generations."});
    QCOMPARE(shown, 10);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[0].name, QStringLiteral("A"));
    // The CommonAncestor fields count one lower than the detail rows: slots 1023 and 1535, in
    // generation 10 by slot, come back as 9 and 9.
    QCOMPARE(std::make_pair(found[0].genSire, found[0].genDam), std::make_pair(9, 9));
}

void tst_Coefficient::plannedMatingStoresNothing()
{
    addPedigree({"X=Rex*Bella", "Rex=GS*GD", "Bella=GS*GD"});
    const QStringList before = allCoi();
    // An empty name with a sire and dam given is a planned mating. Rex and Bella are full sibs, so
    // the result is 25 %.
    QCOMPARE(CalculateCoi({}, "Rex", "Bella", 6, false), 0.25);
    // The planned mating must leave every row's coi untouched, X included.
    QCOMPARE(allCoi(), before);
}

void tst_Coefficient::textsFollowTheLocale()
{
    struct {
        double c;
        const char* stored;
    } cases[] = {{0, "0"}, {0.005, ".5"}, {0.0625, "6.25"}, {0.5937500001, "59.38"}, {0.00004, "0"}, {1, "100"}};
    for (const auto& t : cases)
        QCOMPARE(CoiPercentText(t.c, QLocale::c()), QString::fromLatin1(t.stored));

    // Shown with the locale's separator, stored with ".", read back in either form.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The first-cousin pedigree with G1 stored as "12,5" in comma form: 3.125 × 1.125 + 3.125 =
    // 6.640625 %, shown as "6,64%".
    addPedigree({"X=Rex*Bella", "P1=G1*G2", "P2=G1*G2", "Rex=P1*M1", "Bella=S2*P2", "G1=*:12,5"});
    QCOMPARE(GetCoiText("X"), QStringLiteral("COI: 6,64%"));
    // Whatever the display locale, the column always gets a '.' separator.
    QCOMPARE(storedCoi("X"), QStringLiteral("6.64"));
    QCOMPARE(GetStoredCoi("X"), 6.64);
    // A name with no record reads as 0 rather than failing.
    QCOMPARE(GetStoredCoi("nobody"), 0.0);
    // Restores an English default so that later test functions in the process see '.' separators.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));

    // A value an older run stored above 100 is listed as 100.
    QCOMPARE(StoredCoiText(QStringLiteral("147.66"), QLocale::c()), QStringLiteral("100%"));
    QCOMPARE(StoredCoiText(QStringLiteral("100"), QLocale::c()), QStringLiteral("100%"));
    // As in the run rows ("00%"), the listing pads the whole-number part to two digits, so ".5"
    // becomes "00.5%".
    QCOMPARE(StoredCoiText(QStringLiteral(".5"), QLocale::c()), QStringLiteral("00.5%"));
}

void tst_Coefficient::closedLineAllAndCurrentStock()
{
    // Full brother x sister for six generations, added youngest first so that id order is wrong.
    for (int k = 6; k >= 0; --k) {
        const QString dob = QStringLiteral("20%1-01-01").arg(10 + k);
        for (const char* sex : {"M", "F"}) {
            // Rows for k ≤ 4 are marked deceased; with owner -1, only generations 5 and 6 form the
            // current stock used below.
            QVariantMap columns{{"dob", dob}, {"sex", *sex == 'M' ? "male" : "female"}, {"owner", -1},
                                {"deceased", k <= 4 ? -1 : 0}, {"sold", 0}};
            if (k > 0) {
                columns.insert("ps", QStringLiteral("M%1").arg(k - 1));
                columns.insert("pd", QStringLiteral("F%1").arg(k - 1));
            }
            AddAnimal(QStringLiteral("%1%2").arg(QLatin1String(sex)).arg(k), columns);
        }
    }
    QStringList done;
    int lastPercent = 0;
    CoiCallbacks callbacks;
    // The run asks this callback for its search depth.
    callbacks.generations = [] { return 6; };
    callbacks.animalDone = [&](const CoiRunRow& r) {
        done << r.name + QLatin1Char(' ') + r.sexWord + QLatin1Char(' ') + r.coiText;
        lastPercent = r.percentDone;
        // Returning true lets the run go on; runStoppedOrFailingKeepsValues returns false to stop
        // one.
        return true;
    };
    QCOMPARE(CalculateAllCoi(CoiScope::AllAnimals, callbacks), CoiRunResult::Completed);
    QCOMPARE(done.size(), 14);
    // Founders M0 and F0 are unrelated, so M1 and F1 score 0. M2 and F2 are children of full sibs:
    // 25 %.
    QCOMPARE(done.mid(0, 6), (QStringList{"M0 Buck 00%", "F0 Doe 00%", "M1 Buck 00%", "F1 Doe 00%",
                                          "M2 Buck 25%", "F2 Doe 25%"}));
    // The last progress report must reach 100 %.
    QCOMPARE(lastPercent, 100);
    // Each value follows F(t) = (1 + 2F(t-1) + F(t-2)) / 4. For example, F5 = (1 + 2 × 0.5 +
    // 0.375) / 4 = 0.59375 → "59.38", and F6 = (1 + 1.1875 + 0.5) / 4 = 0.671875 → "67.19".
    const QStringList exact{"0", "0", "25", "37.5", "50", "59.38", "67.19"};
    for (int k = 0; k <= 6; ++k)
        QCOMPARE(storedCoi(QStringLiteral("M%1").arg(k)), exact[k]);

    // The current stock alone (M5, F5, M6, F6): the others keep their values and serve as F_A.
    app().dbMain->exec("UPDATE tree SET coi = 'stale' WHERE name IN ('M5', 'M6')");
    done.clear();
    QCOMPARE(CalculateAllCoi(CoiScope::CurrentStock, callbacks), CoiRunResult::Completed);
    QCOMPARE(done, (QStringList{"M5 Buck 59.38%", "F5 Doe 59.38%", "M6 Buck 67.19%", "F6 Doe 67.19%"}));
    // M4 lies outside the current stock, so its "50" is read as an ancestor's F_A and is not
    // written over.
    QCOMPARE(storedCoi("M4"), QStringLiteral("50"));
    QCOMPARE(storedCoi("M6"), QStringLiteral("67.19"));

    // No current stock: nothing is emptied.
    app().dbMain->exec("UPDATE tree SET owner = 0");
    const QStringList before = allCoi();
    QCOMPARE(CalculateAllCoi(CoiScope::CurrentStock, callbacks), CoiRunResult::Completed);
    QCOMPARE(allCoi(), before);
    QVERIFY(m_env->prompt().shown.isEmpty());
}

void tst_Coefficient::runStoppedOrFailingKeepsValues()
{
    // Gives every animal a distinct stored value, so any write or emptying shows up in the
    // snapshot.
    addPedigree({"X=Rex*Bella:1", "Rex=GS*GD:2", "Bella=GS*GD:3", "GS=*:4", "GD=*:5"});
    const QStringList before = allCoi();

    // Stopped after the first animal; a second run asked for meanwhile is refused.
    CoiCallbacks stop;
    CoiRunResult nested = CoiRunResult::Completed;
    // Asks for a second run while the first is still active, then returns false to stop the outer
    // run after its first animal.
    stop.animalDone = [&nested](const CoiRunRow&) {
        nested = CalculateAllCoi(CoiScope::AllAnimals);
        return false;
    };
    QCOMPARE(CalculateAllCoi(CoiScope::AllAnimals, stop), CoiRunResult::Stopped);
    QCOMPARE(nested, CoiRunResult::Refused);
    // One box is expected, during the stopped run with its refused nested run.
    QCOMPARE(m_env->prompt().shown.size(), 1);
    // Even the animal done before the stop keeps its old value.
    QCOMPARE(allCoi(), before);
    // After the stop, no run may remain marked active, or every later run would be refused.
    QVERIFY(!CoiRunActive());

    // The file refuses the write of the third animal.
    m_env->prompt().shown.clear();
    // The trigger aborts only a write of a non-empty value to Bella; an update that empties the
    // column gets through.
    app().dbMain->exec("CREATE TRIGGER refuse BEFORE UPDATE OF coi ON tree WHEN NEW.name = 'Bella' AND NEW.coi <> '' "
                       "BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    QCOMPARE(CalculateAllCoi(CoiScope::AllAnimals), CoiRunResult::Failed);
    QCOMPARE(m_env->prompt().shown.size(), 1);
    // The box passes on the database's own error text.
    QVERIFY(m_env->prompt().shown[0].box.text.contains("disk says no"));
    // The failed run leaves every value as before, including those of animals handled before
    // Bella.
    QCOMPARE(allCoi(), before);
}

void tst_Coefficient::saveFailureIsLogged()
{
    addPedigree({"X=Rex*Bella", "Bella=Rex*M1"});
    // This trigger refuses every update of the tree table, so storing the result must fail.
    app().dbMain->exec("CREATE TRIGGER refuse BEFORE UPDATE ON tree BEGIN SELECT RAISE(ABORT, 'read only'); END");
    QCOMPARE(GetCoiText("X"), QStringLiteral("COI: 25%")); // the result still comes back
    // Nobody asked for the write: no box, one line in the error log.
    QCOMPARE(m_env->prompt().messages(), QStringList());
    QFile log(ErrorLogPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The error log's last line is expected in exactly this form, with a CRLF ending.
    QVERIFY2(log.readAll().endsWith("Save COI Error 3000 - read only\r\n"), qPrintable(log.fileName()));
}

void tst_Coefficient::ancestorsBeforeDescendants_data()
{
    QTest::addColumn<QVariant>("dob");
    // The three rows give M6 a missing date, an empty string, and a date earlier than any of its
    // parents' (2015).
    QTest::newRow("no date") << QVariant();
    QTest::newRow("empty date") << QVariant(QString());
    QTest::newRow("born before its parents") << QVariant(QStringLiteral("2001-01-01"));
}

void tst_Coefficient::ancestorsBeforeDescendants()
{
    // The closed full-sib line M0 x F0 ... M6 x F6; M6's date says nothing of its place.
    QFETCH(QVariant, dob);
    for (int k = 0; k <= 6; ++k) {
        for (const char* sex : {"M", "F"}) {
            const QString name = QStringLiteral("%1%2").arg(QLatin1String(sex)).arg(k);
            // Only M6 gets the row's date; every other animal is born in 20(10+k), so dates match
            // generations elsewhere.
            QVariantMap columns{{"dob", name == "M6" ? dob : QStringLiteral("20%1-01-01").arg(10 + k)},
                                {"owner", -1}, {"deceased", 0}, {"sold", 0}};
            if (k > 0) {
                columns.insert("ps", QStringLiteral("M%1").arg(k - 1));
                columns.insert("pd", QStringLiteral("F%1").arg(k - 1));
            }
            AddAnimal(name, columns);
        }
    }
    // Both the whole herd and the current stock (every animal here) must order M6 after its
    // parents.
    for (CoiScope scope : {CoiScope::AllAnimals, CoiScope::CurrentStock}) {
        QStringList order;
        CoiCallbacks callbacks;
        callbacks.animalDone = [&order](const CoiRunRow& r) {
            order << r.name;
            return true;
        };
        QCOMPARE(CalculateAllCoi(scope, callbacks), CoiRunResult::Completed);
        // M6 must come after both of its parents, whatever its date says.
        QVERIFY2(order.indexOf("M6") > order.indexOf("F5") && order.indexOf("M6") > order.indexOf("M5"),
                 qPrintable(order.join(' ')));
        // 67.19 holds only if M5's and F5's values were already stored when M6 was worked out.
        QCOMPARE(storedCoi("M6"), QStringLiteral("67.19"));
        QCOMPARE(GetCoiText("M6"), QStringLiteral("COI: 67.19%")); // the Individual page's line
    }
}

void tst_Coefficient::oneAnimalAsBothParents_data()
{
    QTest::addColumn<QStringList>("pedigree");
    QTest::newRow("unrelated parents") << QStringList{"A=S*D", "X=A*A"};
    // S and D are full sibs, so A's coefficient is 25 % and X=A*A gives (1 + 0.25) / 2 = 62.5 %.
    QTest::newRow("inbred animal") << QStringList{"S=G*H", "D=G*H", "A=S*D", "X=A*A"};
    // Pedigree loops in the data: an animal recorded as its own ancestor.
    QTest::newRow("its own sire") << QStringList{"A=A*D", "X=A*A"};
    QTest::newRow("its own sire and dam") << QStringList{"A=A*A", "X=A*A"};
    // A and B are each other's ancestors; Y adds a mating in which the loop appears on both sides.
    QTest::newRow("loop of two") << QStringList{"A=B*D", "B=A*E", "X=A*A", "Y=X*B"};
    QTest::newRow("loop of three") << QStringList{"A=S*D", "S=A*D", "D=S*A", "X=A*A", "Y=X*X"};
}

void tst_Coefficient::oneAnimalAsBothParents()
{
    QFETCH(QStringList, pedigree);
    addPedigree(pedigree);
    QCOMPARE(CalculateAllCoi(CoiScope::AllAnimals), CoiRunResult::Completed);
    const QString a = storedCoi("A");
    // For a parent used as both sire and dam, F_X = (1 + F_A) / 2. A's own stored text is the
    // input, so each row's loop handling is tested the same way.
    const QString expected = CoiPercentText((1.0 + a.toDouble() / 100.0) / 2.0, QLocale::c());
    QCOMPARE(storedCoi("X"), expected);
    QCOMPARE(GetCoiText("X"), QStringLiteral("COI: ") + expected + QLatin1Char('%'));
    for (const QString& row : allCoi())
        QVERIFY2(row.section('=', 1).toDouble() <= 100.0, qPrintable(row));
    QVERIFY(m_env->prompt().shown.isEmpty());
}

void tst_Coefficient::randomHerds()
{
    // Parents drawn from the animals added before, dates of birth drawn at random: after Update All
    // every animal's stored value is what its own page works out. Then a few parents from anywhere
    // make loops: the run still visits every animal once and nothing passes 100 %.
    std::mt19937 random(67);
    constexpr int kAnimals = 240;
    for (int i = 0; i < kAnimals; ++i) {
        // Parents are drawn from up to 40 animals added earlier, so the herd has no loops. For i =
        // 8 the range is R0–R7.
        std::uniform_int_distribution<int> before(std::max(0, i - 40), std::max(0, i - 1));
        // Birth years 2010–2089 are drawn independently of ancestry, so date order does not follow
        // parentage.
        QVariantMap columns{{"dob", QStringLiteral("20%1-01-01").arg(10 + int(random() % 80))}};
        // R0–R7 are founders with no parents.
        if (i >= 8) {
            columns.insert("ps", QStringLiteral("R%1").arg(before(random)));
            columns.insert("pd", QStringLiteral("R%1").arg(before(random)));
        }
        AddAnimal(QStringLiteral("R%1").arg(i), columns);
    }
    for (int generations : {6, 10}) {
        CoiCallbacks callbacks;
        callbacks.generations = [generations] { return generations; };
        QCOMPARE(CalculateAllCoi(CoiScope::AllAnimals, callbacks), CoiRunResult::Completed);
        const QStringList stored = allCoi();
        // More than half of the animals must store a value beginning with a digit 1–9, that is at
        // least 1 %, so the herd is inbred enough to matter.
        QVERIFY(stored.filter(QRegularExpression("=[1-9]")).size() > kAnimals / 2);
        for (int i = 0; i < kAnimals; ++i) {
            const QString name = QStringLiteral("R%1").arg(i);
            // Rows are in id order, which is the order R0…R239 were added, so stored[i] belongs to
            // R(i).
            QCOMPARE(name + '=' + CoiPercentText(CalculateCoi(name, {}, {}, generations, false), QLocale::c()),
                     stored[i]);
        }
    }

    // The founders get sires from the last animals, and one animal is its own dam.
    for (int i = 0; i < 8; ++i)
        app().dbMain->exec("UPDATE tree SET ps = ? WHERE name = ?", {QStringLiteral("R%1").arg(kAnimals - 1 - i),
                                                                     QStringLiteral("R%1").arg(i)});
    // R100 becomes its own dam.
    app().dbMain->exec("UPDATE tree SET pd = name WHERE name = 'R100'");
    int visited = 0;
    CoiCallbacks count;
    count.generations = [] { return 10; };
    count.animalDone = [&visited](const CoiRunRow& r) {
        ++visited;
        // Returning false for any value above 100 % would stop the run, and the check on the next
        // line would then fail.
        return r.coi <= 1.0;
    };
    QCOMPARE(CalculateAllCoi(CoiScope::AllAnimals, count), CoiRunResult::Completed);
    // Each animal is visited exactly once even with loops.
    QCOMPARE(visited, kAnimals);
    QVERIFY(m_env->prompt().shown.isEmpty());
}

QTEST_GUILESS_MAIN(tst_Coefficient)
#include "tst_coefficient.moc"
