/*
 * Tests the pedigree text helpers against a small herd that is built afresh before each test. The
 * helpers cover full-sibling lines, appending a sibling block to a caption, spotting captions made
 * only of stops and blanks, turning stored $ back into apostrophes, and reading ancestor rows in
 * one batch versus one at a time. init creates a new TestEnv and data file and installs a user
 * whose sex words are "male" and "female". cleanup drops the environment, so every test function
 * starts from the same nine animals.
 */
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/User.h"
#include "pedigree/DisplayOptions.h"
#include "pedigree/PedigreeTexts.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QTest>
#include <memory>

class tst_PedigreeTexts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void fullSiblings_data();
    void fullSiblings();
    void blankCaptions_data();
    void blankCaptions();
    void storedApostrophesShown();
    void rowsReadTogetherAsOneByOne();

private:
    // Owns the per-test environment; it is created in init and reset in cleanup, so no state
    // carries from one test function to the next.
    std::unique_ptr<TestEnv> m_env;
};

void tst_PedigreeTexts::init()
{
    m_env = std::make_unique<TestEnv>();
    NewDataFile();
    auto user = std::make_shared<User>();
    user->Male = QStringLiteral("male");
    user->Female = QStringLiteral("female");
    // The animals below store these same words as their sex; the expected sibling lines show them
    // as (m) and (f), and "undefined" as (u).
    app().currentUser = user;
    // The herd: X's young by an unknown sire, two litters of Max and X, and animals without parents.
    AddAnimal(QStringLiteral("Lone"), {{"ps", ""}, {"pd", ""}, {"sex", "male"}});
    AddAnimal(QStringLiteral("Stray"), {{"ps", ""}, {"pd", ""}, {"sex", "female"}});
    // Waif and Foundling both have two "Unknown" parents, yet the "both parents Unknown" row
    // expects Waif to have no siblings.
    AddAnimal(QStringLiteral("Waif"), {{"ps", "Unknown"}, {"pd", "Unknown"}, {"sex", "male"}});
    AddAnimal(QStringLiteral("Foundling"), {{"ps", "Unknown"}, {"pd", "Unknown"}, {"sex", "female"}});
    // Bramble, Nettle and Odd share dam X under an Unknown sire, and Bramble is expected to list
    // the other two, so an Unknown sire alone does not stop a match.
    AddAnimal(QStringLiteral("Bramble"), {{"ps", "Unknown"}, {"pd", "X"}, {"sex", "male"}});
    AddAnimal(QStringLiteral("Nettle"), {{"ps", "Unknown"}, {"pd", "X"}, {"sex", "female"}});
    AddAnimal(QStringLiteral("Odd"), {{"ps", "Unknown"}, {"pd", "X"}, {"sex", "undefined"}});
    // The $ stands where an apostrophe is shown: as Kit's sibling this animal reads "O'Neil Jr
    // (m)", with its suffix after the name.
    AddAnimal(QStringLiteral("O$Neil"), {{"ps", "Max"}, {"pd", "X"}, {"sex", "male"}, {"suffix", "Jr"}});
    AddAnimal(QStringLiteral("Kit"), {{"ps", "Max"}, {"pd", "X"}, {"sex", "female"}, {"prefix", "GC"}});
}

void tst_PedigreeTexts::cleanup()
{
    m_env.reset();
}

void tst_PedigreeTexts::fullSiblings_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QStringList>("lines");
    // Parents stored as empty strings give no sibling lines at all.
    QTest::newRow("no parents") << "Lone" << QStringList();
    QTest::newRow("both parents Unknown") << "Waif" << QStringList();
    QTest::newRow("sire Unknown, dam X") << "Bramble" << QStringList{"Nettle (f)", "Odd (u)"};
    QTest::newRow("by id, apostrophe and titles") << "Kit" << QStringList{"O'Neil Jr (m)"};
    // The subject is looked up without regard to letter case; the subject itself never appears in
    // its own list, and Kit's prefix goes in front of its name.
    QTest::newRow("letter case of the stored name") << "o$neil" << QStringList{"GC Kit (f)"};
}

void tst_PedigreeTexts::fullSiblings()
{
    QFETCH(QString, subject);
    QFETCH(QStringList, lines);
    Animal a;
    QVERIFY(a.SetCurrentAnimal(subject));
    QCOMPARE(FullSiblingLines(a), lines);
    const QString caption = QStringLiteral("Kit\r\n");
    // An empty sibling list returns the caption unchanged; otherwise a dotted rule and "Same
    // Family Tree:" follow the caption, every line joined by CRLF with no break at the end.
    QCOMPARE(AppendSiblings(caption, {}), caption);
    QCOMPARE(AppendSiblings(caption, {"A (m)", "B (f)"}),
             QStringLiteral("Kit\r\n.................\r\nSame Family Tree:\r\nA (m)\r\nB (f)"));
}

void tst_PedigreeTexts::blankCaptions_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("blank");
    // A caption is blank only when it holds full stops, spaces and line breaks; a stop before or
    // after a name makes it not blank.
    QTest::newRow("full stop") << ".\r\n" << true;
    QTest::newRow("stops and blanks") << ". . ..  \r\n" << true;
    QTest::newRow("a name beginning with a stop") << ".Dot\r\nSex:     Doe\r\n" << false;
    QTest::newRow("stops after a name") << "Bo ." << false;
    // The empty caption is expected not blank, so at least one stop is needed.
    QTest::newRow("empty") << "" << false;
}

void tst_PedigreeTexts::blankCaptions()
{
    QFETCH(QString, caption);
    QFETCH(bool, blank);
    QCOMPARE(IsBlankCaption(caption), blank);
}

void tst_PedigreeTexts::storedApostrophesShown()
{
    BoxDetails stored;
    stored.breed = QStringLiteral("Rex$s");
    stored.colour = QStringLiteral("Fawn$");
    stored.tag = QStringLiteral("$5 tag");
    stored.custom[5] = QStringLiteral("O$Hare");
    // Each $ in breed, colour and the custom fields becomes an apostrophe wherever it stands, but
    // the tag is expected back unchanged, $ included.
    const BoxDetails shown = DecodedDetails(stored);
    QCOMPARE(shown.breed, QStringLiteral("Rex's"));
    QCOMPARE(shown.colour, QStringLiteral("Fawn'"));
    QCOMPARE(shown.tag, QStringLiteral("$5 tag"));
    QCOMPARE(shown.custom[5], QStringLiteral("O'Hare"));

    Animal a;
    QVERIFY(a.SetCurrentAnimal(QStringLiteral("Kit")));
    a.Breed = QStringLiteral("Rex$s");
    // The subject box applies the same decoding to the in-memory Breed, not only to rows read from
    // the file.
    QVERIFY(SubjectBoxTextShown(a, displayOptions()).contains(QStringLiteral("Breed:  Rex's\r\n")));
}

void tst_PedigreeTexts::rowsReadTogetherAsOneByOne()
{
    // Two rows whose names differ only in letter case; the final check shows that both reads pick
    // the earlier one.
    AddAnimal(QStringLiteral("Dup"), {{"sex", "male"}, {"colour", "First"}});
    AddAnimal(QStringLiteral("DUP"), {{"sex", "female"}, {"colour", "Second"}});
    AddAnimal(QStringLiteral("NoSex"));
    // Six names give three rows: a case variant, "Unknown", the empty string and the name without
    // sex test which names yield no row, and duplicates share one key.
    const QStringList names{"dup", "NoSex", "Unknown", "", "O$Neil", "Kit"};
    const QHash<QString, AncestorRow> rows = ReadAncestorRows(names);
    QCOMPARE(rows.size(), 3);
    for (const QString& name : names) {
        const std::optional<AncestorRow> one = ReadAncestorRow(name);
        // The batch must hold a key for a name exactly when the single read finds a row for it.
        QCOMPARE(rows.contains(AncestorRowKey(name)), one.has_value());
        if (!one)
            continue;
        const AncestorRow& many = rows.value(AncestorRowKey(name));
        QCOMPARE(many.storedName, one->storedName);
        QCOMPARE(many.display, one->display);
        QCOMPARE(many.parentWord, one->parentWord);
        QCOMPARE(many.details.colour, one->details.colour);
    }
    // "DUP" maps to the same key as "dup", and the colour "First" shows the first-added row wins.
    QCOMPARE(rows.value(AncestorRowKey(QStringLiteral("DUP"))).details.colour, QStringLiteral("First"));
}

QTEST_GUILESS_MAIN(tst_PedigreeTexts)
#include "tst_pedigreetexts.moc"
