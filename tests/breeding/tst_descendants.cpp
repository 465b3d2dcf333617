/*
 * Checks the descendant tree of one animal in a fresh herd. Each test adds animals with AddAnimal,
 * then calls BuildDescendants or OffspringOf and compares the generations through names(), which
 * adds each entry's line marker to its name. In the tests that index the result, g[1] holds the
 * subject's children and each later index the next generation. The cases are sex choosing the
 * parent column, a child of two descendants, names in any case, the depth limit and a failed read.
 */
#include "breeding/Descendants.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QTest>

namespace {

// Marks an entry " >>" when its line goes on below it and " >|" when it ends there, so one string
// list checks both the names and the markers.
QStringList names(const DescendantGeneration& generation)
{
    QStringList out;
    for (const DescendantEntry& e : generation)
        out << e.name + (e.line == DescendantEntry::Line::Continues ? " >>"
                         : e.line == DescendantEntry::Line::Ends  ? " >|"
                                                                  : "");
    return out;
}

} // namespace

class TestDescendants : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // A new environment and an empty data file before each test, so each test starts from its
        // own empty herd.
        env = std::make_unique<TestEnv>();
        NewDataFile();
    }
    void cleanup() { env.reset(); }

    void noOffspringLeavesEveryGenerationEmpty()
    {
        AddAnimal(QStringLiteral("Solo"), {{"sex", "male"}});
        const auto g = BuildDescendants(QStringLiteral("Solo"), QStringLiteral("male"), nullptr);
        // Ten lists come back even when nothing descends from the subject.
        QCOMPARE(g.size(), 10);
        for (const auto& generation : g)
            QVERIFY(generation.isEmpty());
    }

    // Only a sex of exactly "male" is searched through the sire column.
    void parentColumnFollowsSex_data()
    {
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("child");
        QTest::newRow("male") << "male" << "BySire";
        QTest::newRow("Male") << "Male" << "ByDam";
        QTest::newRow("undefined") << "undefined" << "ByDam";
        QTest::newRow("female") << "female" << "ByDam";
    }
    void parentColumnFollowsSex()
    {
        QFETCH(QString, sex);
        QFETCH(QString, child);
        AddAnimal(QStringLiteral("O$Hara"), {{"sex", sex}});
        // One child through each column: which one comes back shows the column that was searched
        // for this sex.
        AddAnimal(QStringLiteral("BySire"), {{"ps", "O$Hara"}});
        AddAnimal(QStringLiteral("ByDam"), {{"pd", "O$Hara"}});
        const DescendantGeneration children = OffspringOf(QStringLiteral("O$Hara"), sex);
        QCOMPARE(names(children), QStringList{child});
        QCOMPARE(children.first().parents, QStringList{"O$Hara"});
    }

    // A child of two descendants of one generation is listed once, naming both parents, and so are
    // its own offspring: the counts are of animals, not of lines.
    void childOfTwoDescendantsIsListedOnce()
    {
        AddAnimal(QStringLiteral("Root"), {{"sex", "male"}});
        AddAnimal(QStringLiteral("Ann"), {{"sex", "female"}, {"ps", "Root"}});
        AddAnimal(QStringLiteral("Bob"), {{"sex", "male"}, {"ps", "Root"}});
        AddAnimal(QStringLiteral("Gus"), {{"sex", "male"}, {"ps", "Bob"}, {"pd", "Ann"}});
        AddAnimal(QStringLiteral("Gay"), {{"sex", "female"}, {"ps", "Bob"}, {"pd", "Ann"}});
        AddAnimal(QStringLiteral("Ivy"), {{"sex", "female"}, {"ps", "Gus"}, {"pd", "Gay"}});
        AddAnimal(QStringLiteral("Jo"), {{"sex", "female"}, {"pd", "Ivy"}});
        const auto g = BuildDescendants(QStringLiteral("Root"), QStringLiteral("male"), nullptr);
        // Ann and Bob are both marked >> because each has offspring below.
        QCOMPARE(names(g[1]), (QStringList{"Ann >>", "Bob >>"}));
        QCOMPARE(names(g[2]), (QStringList{"Gus >>", "Gay >>"}));
        // Gus is found through both Ann and Bob but listed once, naming both; Gay likewise.
        QCOMPARE(g[2][0].parents, (QStringList{"Ann", "Bob"}));
        QCOMPARE(g[2][1].parents, (QStringList{"Ann", "Bob"}));
        QCOMPARE(names(g[3]), (QStringList{"Ivy >>"}));
        QCOMPARE(g[3][0].parents, (QStringList{"Gus", "Gay"}));
        QCOMPARE(names(g[4]), (QStringList{"Jo >|"}));
        QVERIFY(g[5].isEmpty());
        // A count above zero is added after five spaces; a count of 0 gives the bare title.
        QCOMPARE(DescendantTitle(2, 2), QStringLiteral("Generation 2     (2 descendants)"));
        QCOMPARE(DescendantTitle(4, 0), QStringLiteral("Generation 4"));
    }

    // The parent columns match names without case, as the file compares them, whole generations
    // at a time as well as one name.
    void parentNamesMatchInAnyCase()
    {
        AddAnimal(QStringLiteral("Root"), {{"sex", "female"}});
        AddAnimal(QStringLiteral("Ann"), {{"sex", "female"}, {"pd", "ROOT"}});
        AddAnimal(QStringLiteral("Bob"), {{"sex", "male"}, {"pd", "root"}});
        AddAnimal(QStringLiteral("Cy"), {{"sex", "male"}, {"pd", "aNN"}, {"ps", "BOB"}});
        AddAnimal(QStringLiteral("Dot"), {{"sex", "female"}, {"ps", "Bob"}});
        const auto g = BuildDescendants(QStringLiteral("Root"), QStringLiteral("female"), nullptr);
        QCOMPARE(names(g[1]), (QStringList{"Ann >>", "Bob >>"}));
        // Cy, found through "aNN" and "BOB", and Dot, through "Bob", have no offspring, so both
        // end their lines.
        QCOMPARE(names(g[2]), (QStringList{"Cy >|", "Dot >|"}));
        // The parents are given with the names as stored, not as spelled in the child's columns.
        QCOMPARE(g[2][0].parents, (QStringList{"Ann", "Bob"}));
        QCOMPARE(g[2][1].parents, QStringList{"Bob"});
    }

    // Ten generations below the subject: the ninth is marked as going on, the tenth is not listed.
    void ninthGenerationIsMarkedButNotFollowed()
    {
        AddAnimal(QStringLiteral("G0"), {{"sex", "female"}});
        for (int i = 1; i <= 10; ++i)
            AddAnimal(QStringLiteral("G%1").arg(i), {{"sex", "female"}, {"pd", QStringLiteral("G%1").arg(i - 1)}});
        const auto g = BuildDescendants(QStringLiteral("G0"), QStringLiteral("female"), nullptr);
        QCOMPARE(g.size(), 10);
        // G1 to G9 fill g[1] to g[9]; G9 still gets >> from G10, which has no list of its own.
        for (int i = 1; i <= 9; ++i)
            QCOMPARE(names(g[i]), QStringList{QStringLiteral("G%1 >>").arg(i)});
    }

    // A failing read of the subject's children ends the build quietly with every list empty.
    void subjectReadFailureEndsQuietly()
    {
        AddAnimal(QStringLiteral("Root"), {{"sex", "female"}});
        AddAnimal(QStringLiteral("Kid"), {{"sex", "female"}, {"pd", "Root"}});
        // With the dam column renamed, the query for the subject's children fails.
        app().dbMain->exec(QStringLiteral("ALTER TABLE tree RENAME COLUMN pd TO pd_gone"));
        QStringList failures;
        const auto g = BuildDescendants(QStringLiteral("Root"), QStringLiteral("female"),
                                        [&](const QString& d) { failures << d; });
        // The callback collects any failure it is told of; an empty list shows this failed read is
        // not passed to it.
        QVERIFY(failures.isEmpty());
        QVERIFY(g[1].isEmpty());
    }

private:
    std::unique_ptr<TestEnv> env;
};

QTEST_GUILESS_MAIN(TestDescendants)
#include "tst_descendants.moc"
