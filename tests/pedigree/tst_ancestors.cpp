/*
 * Checks how BuildPedigreeArray fills a flat list of ancestor names and how GetSire and GetDam
 * read one parent row. In the list, slot 0 is the subject and the sire and dam of slot n sit at
 * 2n+1 and 2n+2. Each test starts from a fresh TestEnv and a new data file, adds rows through
 * AddAnimal, then builds or looks up. Slots are compared as one "slot=name" string. Other cases
 * cover matching without ASCII case, a self-referencing sire, reuse of an array, a planned mating
 * with no subject, a closed database, the query plan and the global pedigreeNames list.
 */
#include "core/AppState.h"
#include "core/Database.h"
#include "pedigree/Ancestors.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QTest>
#include <memory>

class tst_Ancestors : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void threeGenerations();
    void unknownAndMissingParents();
    void ownSireDoesNotLoop();
    void sharedAncestorsAndLetterCase();
    void subjectWithoutParentsEmptiesEverySlot();
    void plannedMating();
    void parentLookups();
    void parentLookupUsesIndex();
    void certificateBuildKeepsUpperSlots();

private:
    std::unique_ptr<TestEnv> m_env;
};

namespace {
// Rows go in with sire and dam in the ps and pd fields; a null QVariant and an empty string are
// both accepted, and in these tests both leave that parent's line empty.
void addParents(const QString& name, const QVariant& sire, const QVariant& dam)
{
    AddAnimal(name, {{"ps", sire}, {"pd", dam}});
}

// Slots 0 to last as "slot=name" for every non-empty slot, so a failure shows the whole array.
QString filled(const QStringList& slots, int last)
{
    QStringList out;
    // Reads slots 0 to last with at(), so the list must hold at least last+1 entries;
    // BuildPedigreeArray grows a shorter list to that size.
    for (int i = 0; i <= last; ++i) {
        if (!slots.at(i).isEmpty())
            out << QStringLiteral("%1=%2").arg(i).arg(slots.at(i));
    }
    return out.join(QLatin1Char(' '));
}
} // namespace

// Each test gets a new environment and an empty data file, so rows added by one test never reach
// another.
void tst_Ancestors::init()
{
    m_env = std::make_unique<TestEnv>();
    NewDataFile();
}

void tst_Ancestors::cleanup()
{
    m_env.reset();
}

void tst_Ancestors::threeGenerations()
{
    // Trace for last slot 14: Star 0, Sultan 1, Daisy 2, Sultan's parents at 3 and 4, Daisy's at 5
    // and 6, then Rex at 7 and 8, Queen at 9 and 10, O$Hara at 11 and 12, and Bell at 13 and 14.
    addParents("Star", "Sultan", "Daisy");
    addParents("Sultan", "Rex", "Queen");
    addParents("Daisy", "O$Hara", "Bell");
    addParents("Rex", "Rex Sr", "Rexa");
    // Queen's null sire leaves slot 9 empty and O$Hara's empty dam leaves slot 12 empty, though
    // both slots start as "stale".
    addParents("Queen", QVariant(), "Queen Mum");
    addParents("O$Hara", "Old O$Hara", "");
    addParents("Bell", "Bell Sr", "Bella Mum");

    QStringList slots(30, QStringLiteral("stale"));
    BuildPedigreeArray(QStringLiteral("Star"), slots, 14);
    QCOMPARE(filled(slots, 14),
             QStringLiteral("0=Star 1=Sultan 2=Daisy 3=Rex 4=Queen 5=O$Hara 6=Bell 7=Rex Sr 8=Rexa 10=Queen Mum "
                            "11=Old O$Hara 13=Bell Sr 14=Bella Mum"));
    for (int i = 15; i < 30; ++i)
        QCOMPARE(slots.at(i), QStringLiteral("stale")); // above the last slot nothing is touched

    // A shorter array grows to the last slot.
    QStringList small;
    // The lowercase name still finds the "Star" row, but slot 0 keeps the spelling passed in.
    BuildPedigreeArray(QStringLiteral("star"), small, 6);
    QCOMPARE(small.size(), 7);
    QCOMPARE(filled(small, 6), QStringLiteral("0=star 1=Sultan 2=Daisy 3=Rex 4=Queen 5=O$Hara 6=Bell"));
}

void tst_Ancestors::unknownAndMissingParents()
{
    addParents("Kit", "Unknown", "Mum");
    addParents("Mum", "Grandad", QVariant());
    addParents("Grandad", "Great", "Unknown");

    // Every slot starts as "stale", so slots up to 30 with no ancestor must be cleared, not left
    // as they were.
    QStringList slots(kPedigreeSlots, QStringLiteral("stale"));
    BuildPedigreeArray(QStringLiteral("Kit"), slots, 30);
    // "Unknown" is a name no row holds: its line above it is empty, as is the line above a NULL dam.
    QCOMPARE(filled(slots, 30), QStringLiteral("0=Kit 1=Unknown 2=Mum 5=Grandad 11=Great 12=Unknown"));
}

void tst_Ancestors::ownSireDoesNotLoop()
{
    // Loop names itself as sire, so each sire slot 2n+1 leads back to Loop: 0, 1, 3, 7 and so on.
    // The chain stops at 127 because its sire slot 255 lies above last slot 254.
    addParents("Loop", "Loop", "");
    QStringList slots(kPedigreeSlots);
    BuildPedigreeArray(QStringLiteral("Loop"), slots, 254);
    QCOMPARE(filled(slots, 254), QStringLiteral("0=Loop 1=Loop 3=Loop 7=Loop 15=Loop 31=Loop 63=Loop 127=Loop"));
}

void tst_Ancestors::sharedAncestorsAndLetterCase()
{
    // Kit's row spells its sire "bo" and slot 1 shows that spelling, while the parents come from
    // the first row matching without case, "Bo", not the later "BO".
    addParents("Kit", "bo", "Bella");
    addParents("Bo", "Max", "Mia");
    addParents("BO", "Wrong", "Wrong"); // a later row of the same name
    // Max appears twice, as "Max" in slot 3 and "MAX" in slot 5. Both resolve to the "max" row, so
    // each gets Rex and Una above it (7 and 8, 11 and 12).
    addParents("Bella", "MAX", "\u00c9lise");
    addParents("max", "Rex", "Una");
    addParents("\u00e9lise", "Wrong", "Wrong"); // only ASCII letters compare without case

    QStringList slots(kPedigreeSlots);
    BuildPedigreeArray(QStringLiteral("Kit"), slots, 30);
    // Slots 13 and 14 stay empty because the accented capital does not match the lowercase row of
    // Élise.
    QCOMPARE(filled(slots, 30), QString::fromUtf8("0=Kit 1=bo 2=Bella 3=Max 4=Mia 5=MAX 6=\u00c9lise 7=Rex 8=Una "
                                                  "11=Rex 12=Una"));
    QCOMPARE(GetSire(QStringLiteral("BO")), QStringLiteral("Max"));
    // GetSire follows the same rule: the uppercase accented name finds no row and gives an empty
    // string.
    QCOMPARE(GetSire(QString::fromUtf8("\u00c9LISE")), QString());
}

void tst_Ancestors::subjectWithoutParentsEmptiesEverySlot()
{
    addParents("Star", "Sultan", "Daisy");
    addParents("Sultan", "Rex", "Queen");
    addParents("Orphan", QVariant(), "");
    QStringList slots(kPedigreeSlots);
    // Building to 62 first puts Rex in slot 3, so the next build has something to clear.
    BuildPedigreeArray(QStringLiteral("Star"), slots, 62);
    QVERIFY(!slots.at(3).isEmpty());
    // A subject with no parent names clears every slot from 1 to 62, whatever an earlier build
    // left there.
    BuildPedigreeArray(QStringLiteral("Orphan"), slots, 62);
    QCOMPARE(filled(slots, 62), QStringLiteral("0=Orphan"));
    // A name with no row still lands in slot 0, with every other slot empty.
    BuildPedigreeArray(QStringLiteral("Not in the herd"), slots, 62);
    QCOMPARE(filled(slots, 62), QStringLiteral("0=Not in the herd"));
}

void tst_Ancestors::plannedMating()
{
    addParents("A", "A1", "A2");
    addParents("B", "B1", "B2");
    QStringList slots(kPedigreeSlots, QStringLiteral("stale"));
    // With an empty subject name, the given sire and dam fill slots 1 and 2 and their own rows
    // supply 3 to 6, while slot 0 is cleared.
    BuildPedigreeArray(QString(), slots, 6, QStringLiteral("A"), QStringLiteral("B"));
    QCOMPARE(filled(slots, 6), QStringLiteral("1=A 2=B 3=A1 4=A2 5=B1 6=B2"));
    // Without a name or given parents nothing is filled, and the values from the first call are
    // cleared too.
    BuildPedigreeArray(QString(), slots, 6);
    QCOMPARE(filled(slots, 6), QString());
    // With a name the given parents are ignored.
    BuildPedigreeArray(QStringLiteral("A"), slots, 6, QStringLiteral("X"), QStringLiteral("Y"));
    QCOMPARE(filled(slots, 6), QStringLiteral("0=A 1=A1 2=A2"));
}

void tst_Ancestors::parentLookups()
{
    // "O$Hara" has a sire but a null dam, and the two "Bo" rows differ only in case, so a lookup
    // must choose between them.
    addParents("O$Hara", "S$1", QVariant());
    addParents("Bo", "First", "Dam One");
    addParents("BO", "Second", "Dam Two");
    addParents("Blank", "  ", "");

    QCOMPARE(GetSire(QStringLiteral("o'hara")), QStringLiteral("S$1")); // the stored form
    QCOMPARE(GetDam(QStringLiteral("O'Hara")), QString());
    QCOMPARE(GetSire(QStringLiteral("bo")), QStringLiteral("First")); // lowest id of several
    QCOMPARE(GetDam(QStringLiteral("bO")), QStringLiteral("Dam One"));
    QCOMPARE(GetSire(QStringLiteral("Nobody")), QString());
    QCOMPARE(GetSire(QString()), QString());

    // A sire of blanks is a name: its line is looked up.
    QStringList slots(kPedigreeSlots);
    // Slot 1 keeps the two spaces exactly as stored and slot 2 is empty.
    BuildPedigreeArray(QStringLiteral("Blank"), slots, 6);
    QCOMPARE(slots.mid(0, 3), (QStringList{"Blank", "  ", ""}));

    // With the main database dropped, lookups return empty strings and a build fills only slot 0.
    app().dbMain.reset();
    QCOMPARE(GetSire(QStringLiteral("Bo")), QString());
    BuildPedigreeArray(QStringLiteral("Bo"), slots, 6);
    QCOMPARE(filled(slots, 6), QStringLiteral("0=Bo"));
    // The failed lookups above must not raise any prompt to the user.
    QVERIFY(m_env->prompt().shown.isEmpty());
}

void tst_Ancestors::parentLookupUsesIndex()
{
    // ParentsStatement and ParentsOfManyStatement with arguments 1 and 64 must each be served by
    // an index on the tree table. In SQLite's plan text, "SEARCH tree USING ... (name=?)" marks an
    // index search and "SCAN" marks a full read.
    for (const QString& sql : {ParentsStatement(), ParentsOfManyStatement(1), ParentsOfManyStatement(64)}) {
        const QString plan = QueryPlan(sql);
        // Either index that begins with the name serves.
        QVERIFY2(plan.contains(QStringLiteral(" (name=?)")) && plan.contains(QStringLiteral("SEARCH tree USING")),
                 qPrintable(plan));
        QVERIFY2(!plan.contains(QStringLiteral("SCAN")), qPrintable(plan));
    }
}

void tst_Ancestors::certificateBuildKeepsUpperSlots()
{
    // Loop is its own sire and dam, so every slot from 0 to 62 resolves to Loop.
    addParents("Loop", "Loop", "Loop");
    QCOMPARE(pedigreeNames.size(), kPedigreeSlots);
    // The global list starts with kPedigreeSlots entries; marking them "kept" shows which ones a
    // build to slot 62 rewrites.
    pedigreeNames.fill(QStringLiteral("kept"));
    BuildPedigreeArray(QStringLiteral("Loop"), pedigreeNames, 62);
    for (int i = 0; i <= 62; ++i)
        QCOMPARE(pedigreeNames.at(i), QStringLiteral("Loop"));
    for (int i = 63; i < kPedigreeSlots; ++i)
        QCOMPARE(pedigreeNames.at(i), QStringLiteral("kept"));
    // A build with a lower last slot must not shrink the global list.
    QCOMPARE(pedigreeNames.size(), kPedigreeSlots);
}

QTEST_GUILESS_MAIN(tst_Ancestors)
#include "tst_ancestors.moc"
