// A long list of animals read on a thread of its own: the same rows as a read in place, the
// program's events going on meanwhile, and a read in place where the second connection cannot see
// what the first holds.
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Errors.h"
#include "core/Database.h"
#include "core/Lists.h"
#include "core/NameRows.h"
#include "core/Search.h"
#include "support/DataFiles.h"
#include "support/TestEnv.h"

#include <QTest>
#include <QTimer>
#include <limits>

namespace {

constexpr int kAnimals = 30000;

// kAnimals animals in no name order, a third of them female, some with an apostrophe ("$").
void addHerd()
{
    app().dbMain->exec(QStringLiteral(
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "INSERT INTO tree (name, sex, deceased, sold, owner) SELECT "
                           "CASE WHEN i % 11 = 0 THEN 'o$neill ' ELSE 'Animal ' END || ((i * 7919) % ?), "
                           "CASE WHEN i % 3 = 0 THEN 'female' ELSE 'male' END, 0, 0, -1 FROM n"),
                       {kAnimals, kAnimals});
}

QStringList texts(const TextRows& rows)
{
    QStringList out;
    for (int i = 0; i < rows.size(); ++i)
        out << rows.text(i);
    return out;
}

// Counts the turns of the event loop while it is alive.
struct Ticks {
    Ticks()
    {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] { ++count; });
        timer.start();
    }
    QTimer timer;
    int count = 0;
};

} // namespace

class tst_ReadAside : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { SetAnimalsReadAside(100000); }
    void sameRowsWhileEventsGoOn();
    void uncommittedAnimalsAreListed();
    void herdClosedDuringTheRead();
};

void tst_ReadAside::sameRowsWhileEventsGoOn()
{
    TestEnv env;
    NewDataFile();
    addHerd();
    const SearchCriteria all{QString(), kAllRecords};

    // Below the number the lists are read in place, no event between.
    SetAnimalsReadAside(std::numeric_limits<qint64>::max());
    std::optional<SearchRows> inPlace;
    TextRows damsInPlace;
    {
        const Ticks ticks;
        inPlace = RunSearchRows(all);
        damsInPlace = AnimalNameRowsBySex(QStringLiteral("female"), false);
        QCOMPARE(ticks.count, 0);
    }
    QVERIFY(inPlace);
    QCOMPARE(inPlace->names.size(), kAnimals);

    SetAnimalsReadAside(kAnimals);
    const Ticks ticks;
    const std::optional<SearchRows> aside = RunSearchRows(all);
    QVERIFY(ticks.count > 0);
    QVERIFY(aside && aside->anyRows);
    QCOMPARE(texts(aside->names), texts(inPlace->names));
    const int before = ticks.count;
    const TextRows dams = AnimalNameRowsBySex(QStringLiteral("female"), false);
    QVERIFY(ticks.count > before);
    QCOMPARE(dams.size(), kAnimals / 3 + 1);
    QCOMPARE(texts(dams), texts(damsInPlace));
}

void tst_ReadAside::uncommittedAnimalsAreListed()
{
    TestEnv env;
    NewDataFile();
    addHerd();
    SetAnimalsReadAside(0);
    Database::Transaction t(*app().dbMain);
    app().dbMain->exec(QStringLiteral("INSERT INTO tree (name, sex, deceased, sold, owner) VALUES "
                                      "('Aaron new', 'female', 0, 0, -1)"));
    const std::optional<SearchRows> rows = RunSearchRows({QString(), kAllRecords});
    QVERIFY(rows);
    QCOMPARE(rows->names.size(), kAnimals + 1);
    QCOMPARE(rows->names.text(0), QStringLiteral("Aaron new"));
    const TextRows dams = AnimalNameRowsBySex(QStringLiteral("female"), true);
    QCOMPARE(dams.text(1), QStringLiteral("Aaron new"));
}

void tst_ReadAside::herdClosedDuringTheRead()
{
    TestEnv env;
    NewDataFile();
    addHerd();
    SetAnimalsReadAside(0);
    // The rows of a herd closed meanwhile are no list of any open one.
    QTimer::singleShot(0, [] { app().dbMain->close(); });
    QVERIFY(!RunSearchRows({QString(), kAllRecords}));
    QVERIFY(!app().dbMain->isOpen());

    // Closed and let go: the connection the read started from is gone.
    QVERIFY(OpenDataFile(app().dataFileName, app().dbMain));
    QTimer::singleShot(0, [] { CloseDatabase(); });
    QVERIFY(!RunSearchRows({QString(), kAllRecords}));
    QVERIFY(!app().dbMain);
    QTimer::singleShot(0, [] { CloseDatabase(); });
    QVERIFY(OpenDataFile(app().dataFileName, app().dbMain));
    QVERIFY_THROWS_EXCEPTION(AppError, AnimalNameRowsBySex(QStringLiteral("female"), true));
}

QTEST_GUILESS_MAIN(tst_ReadAside)
#include "tst_readaside.moc"
