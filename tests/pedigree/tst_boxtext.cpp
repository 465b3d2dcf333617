/*
 * Checks the text placed in the ancestor and subject boxes of a pedigree. A data-driven test pairs
 * a slot and a DisplayOptions built by showing() with the exact text, line ends included, that
 * AncestorBoxText returns for one fixed AncestorRow. init installs a current user whose custom
 * field names supply labels. subjectText does the same for SubjectBoxText and checks IsRedName.
 */
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/User.h"
#include "pedigree/BoxText.h"
#include "pedigree/DisplayOptions.h"
#include "support/TestEnv.h"

#include <QTest>

namespace {
// One row serves every case: the display name keeps its padding, breed is empty, the tag is one
// character long, and only custom fields 1 and 6 hold values.
AncestorRow sampleRow()
{
    AncestorRow r;
    r.display = QStringLiteral(" Max ");
    r.parentWord = QStringLiteral("Sire");
    r.details.breed = QString();
    r.details.colour = QStringLiteral("Black");
    r.details.tag = QStringLiteral("7");
    r.details.custom = {QStringLiteral("Gold"), QString(), QString(), QString(), QString(), QStringLiteral("Big")};
    return r;
}

// Options with the given pieces (1..9) on in one column.
DisplayOptions showing(int column, const QList<int>& pieces, const QString& order = kDefaultFieldOrder)
{
    DisplayOptions d;
    d.setFieldChoices(QString());
    for (int p : pieces)
        d.printOptions[5 * (p - 1) + column] = 1;
    d.fieldOrder = order;
    return d;
}
} // namespace

class tst_BoxText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void ancestorTexts_data();
    void ancestorTexts();
    void subjectText();

private:
    std::unique_ptr<TestEnv> m_env;
};

void tst_BoxText::init()
{
    m_env = std::make_unique<TestEnv>();
    auto u = std::make_shared<User>();
    u->CustomName1 = QStringLiteral("Eye$s"); // stored as the settings store "'"
    u->CustomName6 = QStringLiteral("Size");
    u->Country = QStringLiteral("United States");
    // The labels "Eye's" and "Size" expected below come from this user's custom names, with "$"
    // shown as an apostrophe.
    app().currentUser = u;
}

void tst_BoxText::cleanup()
{
    m_env.reset();
}

void tst_BoxText::ancestorTexts_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<DisplayOptions>("options");
    QTest::addColumn<QString>("text");
    QTest::newRow("parent: word, breed piece even when empty")
        << 1 << showing(1, {1, 2}) << "Sire:  Max \r\nBreed: \r\nColor: Black\r\n";
    // The tag "7" has one character, so piece 3 yields nothing and only the name line remains.
    QTest::newRow("one-character registration hidden in full form") << 3 << showing(2, {3}) << " Max \r\n";
    QTest::newRow("custom 6 runs into breed when ordered first")
        << 4 << showing(2, {1, 9}, QStringLiteral("91")) << " Max \r\nSize: BigBreed: \r\n";
    // Reading stops at "a", so piece 1 after it is never printed although it is on.
    QTest::newRow("letter ends the order") << 4 << showing(2, {1, 2, 4}, QStringLiteral("24a1"))
                                           << " Max \r\nColor: Black\r\nEye's: Gold\r\n";
    QTest::newRow("same piece twice") << 4 << showing(2, {2}, QStringLiteral("22")) << " Max \r\nColor: Black\r\nColor: Black\r\n";
    // With an empty order no piece is printed, leaving just the name line.
    QTest::newRow("empty order") << 4 << showing(2, {1, 2}, QString()) << " Max \r\n";
    DisplayOptions oneLine = showing(4, {1, 2, 3, 9});
    // With option 46 also set, column 4 puts the pieces on one line after the name. Each piece is
    // in brackets and separated by spaces: the empty breed gives "[]" and the one-character tag is
    // shown as "[7]".
    oneLine.printOptions[46] = 1;
    QTest::newRow("one-line column 4") << 20 << oneLine << " Max \r\n[] [Black] [7] [Big]";
    DisplayOptions oneLine3 = showing(3, {2, 3});
    // In column 3's one-line form the one-character tag is still dropped, leaving "[Black] " with
    // its trailing space.
    oneLine3.printOptions[45] = 1;
    QTest::newRow("one-line column 3 keeps the two-character rule") << 10 << oneLine3 << " Max \r\n[Black] ";
    // Slot 40 in column 4 gets the bare name with no line end, even with pieces on.
    QTest::newRow("fifth generation: name only") << 40 << showing(4, {1, 2, 3}) << " Max ";
}

void tst_BoxText::ancestorTexts()
{
    QFETCH(int, slot);
    QFETCH(DisplayOptions, options);
    QFETCH(QString, text);
    QCOMPARE(AncestorBoxText(slot, sampleRow(), options), text);
}

void tst_BoxText::subjectText()
{
    Animal a;
    a.TitleName = QStringLiteral("GC Bella");
    a.SpeciesSex = QStringLiteral("Doe");
    a.DOB = QStringLiteral("Unknown");
    a.Breed = QStringLiteral("Rex");
    a.Colour = QStringLiteral("Castor");
    a.Tag = QStringLiteral("B");
    a.CustomField1 = QStringLiteral(" ");
    // Column 0, pieces 1 to 4, with ":  " as separator. The expected text shows Sex, DOB, Breed,
    // Color and the custom label, whose blank value leaves "Eye's  " with no colon.
    const DisplayOptions d = showing(0, {1, 2, 3, 4});
    QCOMPARE(SubjectBoxText(a, d, QStringLiteral(":  ")),
             QStringLiteral("GC Bella\r\nSex:     Doe\r\nDOB:    Unknown\r\nBreed:  Rex\r\nColor:  Castor\r\nEye's  \r\n"));
    // A "GC" prefix makes the name red; an empty prefix does not.
    QVERIFY(IsRedName(QStringLiteral("GC"), QStringLiteral("Bella")));
    QVERIFY(!IsRedName(QString(), QStringLiteral("Bella")));
}

QTEST_GUILESS_MAIN(tst_BoxText)
#include "tst_boxtext.moc"
