/*
 * Builds CertificatePage layouts against a fresh data file holding three animals, then checks the
 * texts, visibility, positions, colours and fonts it gives each page item. Each test starts from
 * init, which makes a new TestEnv and a user carrying the words the page prints for sire, dam and
 * female. It also adds Bella with her parents Max and Daisy and shows Bella as the current animal;
 * cleanup drops the environment afterwards. Tests that edit rows reload the animal with showAnimal
 * before building, because the page reads app().currentAnimal and app().currentUser. Slot 0 is the
 * subject, the sire and dam of slot n sit at 2n+1 and 2n+2, and connector n joins them.
 */
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/User.h"
#include "printing/CertificatePage.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QTest>
#include <memory>

namespace {
// Line end the page puts between its text lines, as every expected box, notes and breeder text
// shows.
const QString kCrLf = QStringLiteral("\r\n");

// The stored positions of every item, "kind:index=Left,Top".
QStringList placesOf(const CertificatePage& page)
{
    QStringList out;
    // Follows items() order, which ApplyCertificatePositions also fills pair by pair, so lists
    // from two pages compare item by item.
    for (const PageItem& it : page.items())
        out << QStringLiteral("%1:%2=%3,%4").arg(it.controlName()).arg(it.index).arg(it.Left).arg(it.Top);
    return out;
}

// Loads the row named name into a fresh Animal, so a build after editing rows reads the new values
// rather than the animal loaded before.
void showAnimal(const QString& name)
{
    app().currentAnimal = std::make_shared<Animal>();
    QVERIFY(app().currentAnimal->SetCurrentAnimal(name));
}
} // namespace

class tst_CertificatePage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void breederPrefix_data();
    void breederPrefix();
    void textLines();
    void titleLines();
    void generationTable();
    void parentsOnly();
    void detailsWrapAndColours();
    void fifthGenerationShowsNamesOnly();
    void placeholderCaptionsAreEmptied();
    void positionsText();
    void storedPositionsOnlyOnAFirstBuild();
    void layoutFonts();

private:
    std::unique_ptr<TestEnv> m_env;
    // Valid only after init has set app().currentUser; edits made through it change what later
    // builds print.
    User& user() { return *app().currentUser; }
};

void tst_CertificatePage::init()
{
    m_env = std::make_unique<TestEnv>();
    NewDataFile();
    auto u = std::make_shared<User>();
    // The '$' is expected to come out as an apostrophe, "Ann O'Hara", in the breeder text.
    u->BreedName = QStringLiteral("Ann O$Hara");
    u->CustomerDetail = QStringLiteral("Hill Farm, Dale");
    u->Animaltype = QStringLiteral("Rabbit");
    u->Father = QStringLiteral("Sire");
    u->Mother = QStringLiteral("Dam");
    u->Female = QStringLiteral("Doe");
    u->Country = QStringLiteral("United Kingdom");
    app().currentUser = u;
    // Bella is the subject, with sire Max in slot 1 and dam Daisy in slot 2. Daisy's sire
    // "Unknown" has no row of its own.
    AddAnimal(QStringLiteral("Bella"), {{"sex", "female"}, {"ps", "Max"}, {"pd", "Daisy"}, {"breed", "Rex"},
                                         {"colour", "O$Brien Castor"}, {"tag", "B12"}, {"dob", "2025-03-01"}});
    AddAnimal(QStringLiteral("Max"), {{"sex", "male"}, {"prefix", "CH"}, {"colour", "Black$s"}, {"tag", "M1"}});
    AddAnimal(QStringLiteral("Daisy"), {{"sex", "female"}, {"colour", "Blue"}, {"tag", "D7"}, {"ps", "Unknown"}});
    showAnimal(QStringLiteral("Bella"));
}

void tst_CertificatePage::cleanup()
{
    m_env.reset();
}

// Sold wins over both other flags, and Breeder wins over Owner; with no flag set the prefix falls
// back to "Compiled by: ".
void tst_CertificatePage::breederPrefix_data()
{
    QTest::addColumn<bool>("breeder");
    QTest::addColumn<bool>("owner");
    QTest::addColumn<bool>("sold");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("no flags") << false << false << false << "Compiled by: ";
    QTest::newRow("breeder") << true << false << false << "Breeder: ";
    QTest::newRow("owner") << false << true << false << "Owner: ";
    QTest::newRow("breeder and owner") << true << true << false << "Breeder: ";
    QTest::newRow("breeder and sold") << true << false << true << "Purchased from: ";
    QTest::newRow("sold") << false << false << true << "Purchased from: ";
}

void tst_CertificatePage::breederPrefix()
{
    QFETCH(bool, breeder);
    QFETCH(bool, owner);
    QFETCH(bool, sold);
    QFETCH(QString, prefix);
    Animal a;
    a.Breeder = breeder;
    a.Owner = owner;
    a.Sold = sold;
    // Expected text is the prefix, the breeder name with '$' turned into an apostrophe, a CRLF,
    // then the customer detail.
    QCOMPARE(CertificateBreederText(a, user()), prefix + QStringLiteral("Ann O'Hara") + kCrLf + QStringLiteral("Hill Farm, Dale"));
}

void tst_CertificatePage::textLines()
{
    CertificatePage page;
    page.build(true);
    // The signed line ends in 23 dots; with no Organisation set, the registration line is empty.
    QCOMPARE(page.item(PageItemKind::Signed).text,
             QStringLiteral("I certify that these details are correct to the best of my knowledge Signed ") + QString(23, QLatin1Char('.')));
    QCOMPARE(page.item(PageItemKind::Notes).text, QStringLiteral("Notes / Awards: "));
    QCOMPARE(page.item(PageItemKind::Organisation).text, QString());
    QVERIFY(page.item(PageItemKind::Details).text.startsWith(QStringLiteral("Compiled by: Ann O'Hara")));
    QCOMPARE(page.item(PageItemKind::Details).Width, 3120); // keeps its width and wraps

    // A one-letter organisation still leaves the registration line empty, as no organisation does;
    // "BRC" fills it in and uses the user's Animaltype.
    user().Organisation = QStringLiteral("X");
    CertificatePage one;
    one.build(true);
    QCOMPARE(one.item(PageItemKind::Organisation).text, QString());

    user().Organisation = QStringLiteral("BRC");
    // The notes item gets the animal's notes appended and a CRLF, yet stays hidden after the
    // build.
    app().currentAnimal->Notes = QStringLiteral("Best in show & best of breed");
    CertificatePage full;
    full.build(true);
    QCOMPARE(full.item(PageItemKind::Organisation).text, QStringLiteral("This Rabbit is registered with the BRC"));
    QCOMPARE(full.item(PageItemKind::Notes).text, QStringLiteral("Notes / Awards: Best in show & best of breed") + kCrLf);
    QVERIFY(!full.item(PageItemKind::Notes).visible); // the renderer decides
}

void tst_CertificatePage::titleLines()
{
    CertificatePage page;
    page.build(true);
    // Without a Stud the animal's name is the bold title and the Name line is empty; with one, the
    // stud takes the title and the name moves to Name.
    QCOMPARE(page.item(PageItemKind::BoldTitle).text, QStringLiteral("Bella"));
    QCOMPARE(page.item(PageItemKind::Name).text, QString());

    user().Stud = QStringLiteral("Hillside Stud");
    CertificatePage stud;
    stud.build(true);
    QCOMPARE(stud.item(PageItemKind::BoldTitle).text, QStringLiteral("Hillside Stud"));
    QCOMPARE(stud.item(PageItemKind::Name).text, QStringLiteral("Bella"));
    QVERIFY(stud.item(PageItemKind::BoldTitle).Width > 0); // sized to its text
}

void tst_CertificatePage::generationTable()
{
    // An unbuilt page: its tops are the design tops that every generation choice must keep.
    const CertificatePage design;
    // Builds with build(false) for one generation choice and returns the whole page, so any item
    // can be checked.
    const auto lefts = [](int choice) {
        CertificatePage page;
        page.inputs.generationChoice = choice;
        page.build(false);
        return page;
    };
    const auto topsOf = [](const CertificatePage& p) {
        QList<int> tops;
        for (const PageItem& it : p.items())
            tops << it.Top;
        return tops;
    };

    // Individual: every pedigree box, every connector and headings 0 to 4 get Left 20000, while
    // the subject box, the picture and heading 5 take new lefts.
    const CertificatePage individual = lefts(Generations::Individual);
    for (const PageItem& it : individual.items()) {
        const bool pedigree = (it.kind == PageItemKind::Box && it.index > 0) || it.kind == PageItemKind::Connector
                              || (it.kind == PageItemKind::Heading && it.index < 5);
        if (pedigree)
            QCOMPARE(it.Left, 20000);
    }
    QCOMPARE(individual.box(0).Left, 540);
    QCOMPARE(individual.item(PageItemKind::Picture).Left, 375);
    QCOMPARE(individual.heading(5).Left, 375);

    // Four: a connector stands 300 units left of the boxes it joins, e.g. connector 0 at 1330
    // before boxes 1 and 2 at 1630. Slot 31 and connector 15, which feeds it, get 20000.
    const CertificatePage four = lefts(Generations::Four);
    QCOMPARE(four.connector(0).Left, 1330);
    QCOMPARE(four.box(1).Left, 1630);
    QCOMPARE(four.box(2).Left, 1630);
    QCOMPARE(four.connector(5).Left, 7675);
    QCOMPARE(four.box(30).Left, 10975);
    QCOMPARE(four.connector(15).Left, 20000);
    QCOMPARE(four.box(31).Left, 20000);
    QCOMPARE((QList<int>{four.heading(0).Left, four.heading(1).Left, four.heading(2).Left, four.heading(3).Left,
                         four.heading(4).Left}),
             (QList<int>{1630, 4885, 7975, 10975, 20000}));

    // Five: all 32 fifth-generation boxes, slots 31 to 62, share Left 11760 but keep their own
    // tops, from 2250 for the first to 9120 for the last.
    const CertificatePage five = lefts(Generations::Five);
    for (int slot = 31; slot <= 62; ++slot)
        QCOMPARE(five.box(slot).Left, 11760);
    QCOMPARE(five.box(31).Top, 2250);
    QCOMPARE(five.box(61).Top, 8880);
    QCOMPARE(five.box(62).Top, 9120);
    QCOMPARE(five.connector(30).Left, 11475);
    QCOMPARE(five.heading(2).Left, 5815);

    // One keeps only the parents: connector 0 and boxes 1 and 2 move right, and grandparent slot 3
    // gets 20000. Under Three, connector 6 still places and connector 7 gets 20000.
    const CertificatePage one = lefts(Generations::One);
    QCOMPARE(one.connector(0).Left, 4330);
    QCOMPARE(one.box(2).Left, 4630);
    QCOMPARE(one.box(3).Left, 20000);
    QCOMPARE(lefts(Generations::Two).box(6).Left, 7885);
    QCOMPARE(lefts(Generations::Three).connector(6).Left, 10675);
    QCOMPARE(lefts(Generations::Three).connector(7).Left, 20000);

    // Choices 0 to 5 change lefts only; every item's Top equals the unbuilt design's.
    for (int choice = 0; choice <= 5; ++choice)
        QCOMPARE(topsOf(lefts(choice)), topsOf(design));
}

void tst_CertificatePage::parentsOnly()
{
    CertificatePage page;
    page.build(true);
    // Only the subject, the parents and connector 0 show. Slot 5, Daisy's sire "Unknown", is
    // expected empty and hidden like every other outer slot.
    QVERIFY(page.box(0).visible);
    QVERIFY(page.box(1).visible);
    QVERIFY(page.box(2).visible);
    QVERIFY(page.connector(0).visible);
    for (int slot = 3; slot <= 62; ++slot) {
        QVERIFY(!page.box(slot).visible);
        QCOMPARE(page.box(slot).text, QString());
    }
    for (int k = 1; k <= 30; ++k)
        QVERIFY(!page.connector(k).visible);
    // A box's tag holds the animal's name, not its registration "M1".
    QCOMPARE(page.box(1).tag, QStringLiteral("Max"));
    // Default options: the parents show colour and registration; the subject breed, colour, tag.
    // Wrapping keeps the blank after a line's last word and adds a line end to the text's own.
    QCOMPARE(page.box(1).text, QStringLiteral("Sire: CH Max \r\nColour: Black's\r\nRegistration: M1\r\n\r\n"));
    // The subject's lines use the user's Female word for the sex and print the dob 2025-03-01 as
    // 01/03/2025.
    QCOMPARE(page.box(0).text, QStringLiteral("Bella\r\nSex:     Doe\r\nDOB:    01/03/2025\r\nBreed:  Rex\r\n"
                                              "Colour:  O'Brien Castor\r\nReg: B12\r\n\r\n"));
}

void tst_CertificatePage::detailsWrapAndColours()
{
    user().Prefix = QStringLiteral("GC,");
    // Gives Bella the prefix GC, then reloads her so the subject box sees it; her notes are
    // cleared.
    app().dbMain->exec(QStringLiteral("UPDATE tree SET prefix = 'GC', name = 'Bella' WHERE name = 'Bella'"));
    showAnimal(QStringLiteral("Bella"));
    app().currentAnimal->Notes = QString();
    CertificatePage page;
    page.inputs.options.wrapWidth = 30;
    // The 45 ones tick every piece in every column (nine pieces by five columns). The two trailing
    // zeros keep columns 3 and 4 out of the one-line form, so every box wraps at 30.
    page.inputs.options.setFieldChoices(QString(45, QLatin1Char('1')) + QStringLiteral("00"));
    page.build(true);
    QCOMPARE(page.box(0).colour, 255u); // a prefixed subject is red
    QCOMPARE(page.box(1).colour, 255u); // so is a prefixed ancestor
    QCOMPARE(page.box(2).colour, 0u);
    // Lines are trimmed because wrapping keeps the blank after each line's last word.
    int longest = 0;
    for (int slot : {0, 1, 2})
        for (const QString& line : page.box(slot).text.split(kCrLf))
            longest = std::max<int>(longest, int(line.trimmed().size()));
    QVERIFY(longest <= 30);
    QVERIFY2(page.box(0).text.contains(QStringLiteral("GC Bella")), qPrintable(page.box(0).text));
    QVERIFY(page.box(2).text.contains(QStringLiteral("Registration: D7")));
}

void tst_CertificatePage::fifthGenerationShowsNamesOnly()
{
    // A line of sires five generations deep: slots 1, 3, 7, 15 and 31.
    app().dbMain->exec(QStringLiteral("UPDATE tree SET ps = 'S3' WHERE name = 'Max'"));
    // Max's sire becomes S3, slot 3. Each Sn then names the next sire, so the line ends with S31
    // at slot 31.
    AddAnimal(QStringLiteral("S3"), {{"sex", "male"}, {"ps", "S7"}, {"colour", "Agouti"}, {"tag", "T3"}});
    AddAnimal(QStringLiteral("S7"), {{"sex", "male"}, {"ps", "S15"}, {"colour", "Agouti"}, {"tag", "T7"}});
    AddAnimal(QStringLiteral("S15"), {{"sex", "male"}, {"ps", "S31"}, {"colour", "Fawn"}, {"tag", "T15"}});
    AddAnimal(QStringLiteral("S31"), {{"sex", "male"}, {"colour", "Fawn"}, {"tag", "T31"}, {"breed", "Rex"}});
    CertificatePage page;
    page.inputs.generationChoice = Generations::Five;
    // All 47 digits are on, including both one-line flags. Slots 7 and 15 print the name and then
    // bracketed pieces, an empty first bracket for the missing breed; slot 31 prints its name
    // alone despite its breed, colour and tag.
    page.inputs.options.setFieldChoices(QString(47, QLatin1Char('1')));
    page.build(true);
    QCOMPARE(page.box(31).text, QStringLiteral("S31\r\n"));
    QVERIFY(page.box(31).visible);
    QVERIFY(page.connector(15).visible);
    QCOMPARE(page.box(15).text, QStringLiteral("S15 \r\n[] [Fawn] [T15]\r\n")); // one-line form
    QCOMPARE(page.box(7).text, QStringLiteral("S7 \r\n[] [Agouti] [T7]\r\n"));
}

void tst_CertificatePage::placeholderCaptionsAreEmptied()
{
    // Renames Daisy to ".Daisy" and points Bella's dam at her. Max gets dam ".Gran" (slot 4) and
    // sire "." (slot 3), and both are added as rows.
    app().dbMain->exec(QStringLiteral("UPDATE tree SET name = '.Daisy' WHERE name = 'Daisy'"));
    app().dbMain->exec(QStringLiteral("UPDATE tree SET pd = '.Daisy' WHERE name = 'Bella'"));
    app().dbMain->exec(QStringLiteral("UPDATE tree SET pd = '.Gran', ps = '.' WHERE name = 'Max'"));
    AddAnimal(QStringLiteral(".Gran"), {{"sex", "female"}});
    AddAnimal(QStringLiteral("."), {{"sex", "male"}});
    showAnimal(QStringLiteral("Bella"));
    CertificatePage page;
    page.inputs.options.setFieldChoices(QString(47, QLatin1Char('0'))); // names alone
    page.build(true);
    QCOMPARE(page.box(3).text, QString()); // a full stop alone
    QVERIFY2(page.box(4).text.startsWith(QStringLiteral(".Gran")), qPrintable(page.box(4).text)); // a name is printed
    QVERIFY(page.box(4).visible);
    QVERIFY(page.box(2).text.startsWith(QStringLiteral("Dam:  .Daisy"))); // the parent word comes first
}

void tst_CertificatePage::positionsText()
{
    CertificatePage page;
    page.inputs.generationChoice = Generations::Five;
    page.build(false);
    const QString text = page.GetControlPositions();
    // 224 commas make 112 Left,Top pairs, with a comma after every value including the last.
    QCOMPARE(text.count(QLatin1Char(',')), 224);
    QVERIFY(text.endsWith(QLatin1Char(',')));
    QVERIFY(text.startsWith(QStringLiteral("5845,4435,"))); // connector 4 first
    QVERIFY(text.contains(QStringLiteral(",-4140,495,-30,-30,"))); // the two items off the page

    CertificatePage fresh;
    // A fresh page still has the design places, so applying the text must change them.
    QVERIFY(placesOf(fresh) != placesOf(page));
    QString copy = text;
    // Pairs are read from the front, and the string passed in is emptied.
    fresh.ApplyCertificatePositions(copy);
    QCOMPARE(placesOf(fresh), placesOf(page));
    QCOMPARE(copy, QString()); // consumed

    // Ten pairs move the first ten items only.
    CertificatePage partial;
    const QStringList before = placesOf(partial);
    QString ten;
    for (int i = 0; i < 10; ++i)
        ten += QStringLiteral("%1,%2,").arg(100 + i).arg(200 + i);
    partial.ApplyCertificatePositions(ten);
    const QStringList after = placesOf(partial);
    // The first ten items are connectors, which controlName calls "bracket": 4 first, then 14 down
    // to 6.
    const int moved[] = {4, 14, 13, 12, 11, 10, 9, 8, 7, 6};
    for (int i = 0; i < 10; ++i)
        QCOMPARE(after.at(i), QStringLiteral("bracket:%1=%2,%3").arg(moved[i]).arg(100 + i).arg(200 + i));
    QCOMPARE(after.mid(10), before.mid(10));

    CertificatePage untouched;
    // A first value that is not a number makes the whole text fail: no item moves, not even from
    // the later pairs.
    QString bad = QStringLiteral("x1,2,3,4,");
    untouched.ApplyCertificatePositions(bad);
    QCOMPARE(placesOf(untouched), before);
    QString empty;
    untouched.ApplyCertificatePositions(empty);
    QCOMPARE(placesOf(untouched), before);
}

void tst_CertificatePage::storedPositionsOnlyOnAFirstBuild()
{
    // Positions taken from an unbuilt page with one change, box 1 moved to 777.
    CertificatePage source;
    source.box(1).Left = 777;
    const QString stored = source.GetControlPositions();

    CertificatePage page;
    page.inputs.objectPositions = stored;
    // A first build applies objectPositions, so box 1 keeps 777; build returns false in this case.
    QVERIFY(!page.build(true));
    QCOMPARE(page.box(1).Left, 777);
    QCOMPARE(page.inputs.objectPositions, stored); // the layout's text is not consumed
    page.inputs.generationChoice = Generations::Three;
    page.build(false); // a generation choice rebuilds without the stored positions
    // 4630 is the Three layout's left for box 1.
    QCOMPARE(page.box(1).Left, 4630);
}

void tst_CertificatePage::layoutFonts()
{
    CertificatePage page;
    page.build(true);
    // Max's CH prefix makes box 1 255 after the build. Box 0 is set to 255 by hand to show the
    // subject font overriding it.
    QCOMPARE(page.box(1).colour, 255u);
    page.box(0).colour = 255;
    PrintSettings s;
    s.FontName = QStringLiteral("DejaVu Serif");
    s.fontSize = 9.5;
    // Both colour forms are read: "&H800000&" is expected as 0x800000, and the plain decimal "128"
    // as 128.
    s.FontColour = QStringLiteral("&H800000&");
    s.FontBold = 1;
    s.TitleFontName = QStringLiteral("DejaVu Sans");
    s.titlefontSize = 20;
    s.TitleFontColour = QStringLiteral("128");
    s.titlefontitalic = 1;
    s.subjectFontName = QStringLiteral("Liberation Sans");
    s.subjectfontSize = 12;
    s.subjectFontColour = QStringLiteral("32768");
    // The title width before the update, to show it grows with the 20-point title font. FontBold
    // reaches the body items but not the title, which takes its own italic flag.
    const int titleWidth = page.item(PageItemKind::BoldTitle).Width;
    page.UpdateFrmCertificate(s);
    const PageItem& ancestor = page.box(2);
    QCOMPARE(ancestor.fontName, QStringLiteral("DejaVu Serif"));
    QCOMPARE(ancestor.fontSize, 9.5);
    QVERIFY(ancestor.bold);
    QCOMPARE(ancestor.colour, 0x800000u);
    QCOMPARE(page.box(1).colour, 255u); // red stays red
    QCOMPARE(page.item(PageItemKind::Signed).colour, 0x800000u);
    const PageItem& title = page.item(PageItemKind::BoldTitle);
    QCOMPARE(title.fontName, QStringLiteral("DejaVu Sans"));
    QCOMPARE(title.colour, 128u);
    QVERIFY(title.italic);
    QVERIFY(!title.bold);
    QVERIFY(title.Width > titleWidth); // resized to the larger font
    QCOMPARE(page.box(0).colour, 32768u); // the subject loses its red
    QCOMPARE(page.box(0).fontSize, 12.0);
}

QTEST_MAIN(tst_CertificatePage)
#include "tst_certificatepage.moc"
