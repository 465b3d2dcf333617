/*
 * Qt Test suite that checks how Animal loads one record by name from the data file and derives its
 * display fields: names and most text fields with "$" shown as an apostrophe, a zero-padded cage,
 * the title name, the age text, picture slots and their labels, and the details text from
 * Get_Awards. Before each test, init creates a fresh TestEnv and a new data file, sets the current
 * user's sex and parent words, and creates a "my pics/" folder. Rows go in through AddAnimal and
 * come back through SetCurrentAnimal, mostly via the local load helper. Prompts raised while
 * loading are read back from m_env->prompt().shown.
 */
#include "core/Animal.h"
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Platform.h"
#include "core/User.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

// QTest runs every private slot as a test, with init before and cleanup after each one; each slot
// ending in _data supplies the rows for the slot of the same name without that suffix.
class tst_Animal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void loadsEveryField();
    void nullColumnsKeepFieldValues();
    void findsNameInAnyCaseAndWithApostrophe();
    void emptyOrMissingNameLeavesRecordAsItWas();
    void duplicateNamesAreReportedAndLastRowLoaded();
    void loadByNameUsesIndex();
    void cageAndTitleName_data();
    void cageAndTitleName();
    void clearFieldsEmptiesEverything();

    void ageText_data();
    void ageText();

    void titles_data();
    void titles();

    void pictureFiles();
    void pictureLabel_data();
    void pictureLabel();

    void detailsText();
    void detailsTextWithoutSelectionOrRecord();

private:
    // Owned here and reset in cleanup, so no test sees another test's environment.
    std::unique_ptr<TestEnv> m_env;
    // Ends with a slash, so a bare file name can be appended directly.
    QString m_pics;
    // Creates an empty file in the picture folder; a failed open fails the test, but QVERIFY only
    // returns from touch itself, so the caller carries on.
    void touch(const QString& fileName);
};

namespace {
// Today is 14/12/2026 in every test.
QString isoDaysAgo(int days)
{
    // For example, isoDaysAgo(10) gives "2026-12-04", and a negative count gives a future date.
    return QDate(2026, 12, 14).addDays(-days).toString(Qt::ISODate);
}

// The bool result is dropped, so a missing name yields a default Animal, which callers compare
// against Animal().
Animal load(const QString& name)
{
    Animal a;
    a.SetCurrentAnimal(name);
    return a;
}
} // namespace

void tst_Animal::init()
{
    // Each test starts from a new environment and an empty data file.
    m_env = std::make_unique<TestEnv>();
    NewDataFile();
    User& user = *app().currentUser;
    // SpeciesSex and the details text are checked against these words.
    user.Male = QStringLiteral("Buck");
    user.Female = QStringLiteral("Doe");
    user.Father = QStringLiteral("Sire");
    user.Mother = QStringLiteral("Dam");
    // The folder name contains a blank, so picture paths with spaces are exercised.
    m_pics = app().dataFolder + QStringLiteral("my pics/");
    QDir().mkpath(m_pics);
}

void tst_Animal::cleanup()
{
    // Dropped because detailsTextWithoutSelectionOrRecord expects no reader at all when it starts.
    appEvents().searchListText = nullptr;
    m_env.reset();
}

void tst_Animal::touch(const QString& fileName)
{
    QFile f(m_pics + fileName);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

void tst_Animal::loadsEveryField()
{
    // "$" is placed in many columns to show which fields turn it into an apostrophe and which keep
    // it; -1 stands for true and 0 for false in the flag columns.
    QVariantMap row{{"colour", "Blue $ Fawn"}, {"breed", "Rex"}, {"sex", "Female"}, {"dob", isoDaysAgo(800)},
                    {"notes", "Best in show$"}, {"ps", "O$Hara"}, {"pd", "Unknown"}, {"cage", "5"},
                    {"tag", "T$1"}, {"deceased", 0}, {"dateDeceased", ""}, {"sold", -1},
                    {"datesold", "1925-01-01"}, {"health", "Fine"}, {"journal", "Old text"},
                    {"callname", "Bel$"}, {"breeder", -1}, {"owner", 0}, {"leased", -1},
                    {"prefix", "GR CH"}, {"suffix", "of Hill$s"}, {"coi", "3.1$"}, {"picture", "x.jpg"}};
    // All twelve custom fields get values first; the next line then overwrites the first one with
    // text containing "$".
    for (int n = 1; n <= 12; ++n)
        row.insert(QStringLiteral("customField%1").arg(n), QStringLiteral("c%1").arg(n));
    row.insert(QStringLiteral("customField1"), QStringLiteral("Ear $ left"));
    const qint64 id = AddAnimal(QStringLiteral("Bel$la"), row);
    // The stored name begins with neither title, so Title stays empty even though the prefix
    // column holds "GR CH".
    app().currentUser->Prefix = QStringLiteral("CH,GR CH");
    // The slot 0 picture file uses the apostrophe spelling of the name and carries the label in
    // brackets.
    touch(QStringLiteral("Bel'la(0) [Best].jpg"));

    Animal a;
    // Upper case and an apostrophe still match the stored "Bel$la".
    QString wanted = QStringLiteral("BEL'LA");
    QVERIFY(a.SetCurrentAnimal(wanted));
    // SetCurrentAnimal writes the stored spelling, in apostrophe form, back into the caller's
    // string.
    QCOMPARE(wanted, QStringLiteral("Bel'la"));
    QCOMPARE(a.name, QStringLiteral("Bel'la"));
    QCOMPARE(a.dbName, QStringLiteral("Bel$la"));
    QCOMPARE(a.Colour, QStringLiteral("Blue $ Fawn")); // colour, breed, sex and coi stay as stored
    QCOMPARE(a.Breed, QStringLiteral("Rex"));
    QCOMPARE(a.Sex, QStringLiteral("Female"));
    QCOMPARE(a.SpeciesSex, QStringLiteral("Doe"));
    // The ISO date in the row comes back as dd/MM/yyyy.
    QCOMPARE(a.DOB, QDate(2026, 12, 14).addDays(-800).toString(QStringLiteral("dd/MM/yyyy")));
    QCOMPARE(a.Notes, QStringLiteral("Best in show'"));
    QCOMPARE(a.PS, QStringLiteral("O'Hara"));
    QCOMPARE(a.PD, QStringLiteral("Unknown"));
    // A one-digit cage is padded to two digits.
    QCOMPARE(a.Cage, QStringLiteral("05"));
    QCOMPARE(a.Tag, QStringLiteral("T$1")); // "$" before a digit stays
    QCOMPARE(a.Deceased, false);
    QCOMPARE(a.DateDeceased, QString(""));
    QCOMPARE(a.Sold, true);
    // The 1925-01-01 date reads as "Unknown".
    QCOMPARE(a.DateSold, QStringLiteral("Unknown"));
    QCOMPARE(a.CustomField1, QStringLiteral("Ear ' left"));
    QCOMPARE(a.CustomField4, QStringLiteral("c4"));
    QCOMPARE(a.CustomField12, QStringLiteral("c12"));
    QCOMPARE(a.Health, QStringLiteral("Fine"));
    QCOMPARE(a.Journal, QStringLiteral("Old text"));
    QCOMPARE(a.CallName, QStringLiteral("Bel'"));
    QCOMPARE(a.ID, id);
    QCOMPARE(a.Breeder, true);
    QCOMPARE(a.Owner, false);
    QCOMPARE(a.Leased, true);
    QCOMPARE(a.Prefix, QStringLiteral("GR CH"));
    QCOMPARE(a.Suffix, QStringLiteral("of Hill's"));
    QCOMPARE(a.COI, QStringLiteral("3.1$"));
    // Prefix, name and suffix are joined with single blanks.
    QCOMPARE(a.TitleName, QStringLiteral("GR CH Bel'la of Hill's"));
    // Because Sold is true and the sale date is unknown, the age is reported as a sale age.
    QCOMPARE(a.Age, QStringLiteral("Sold at Unknown"));
    QCOMPARE(a.Title, QString()); // the name itself carries no title
    QCOMPARE(a.picture, m_pics + QStringLiteral("Bel'la(0) [Best].jpg"));
    QCOMPARE(a.picLabel, QStringLiteral("Best"));
    QCOMPARE(a.picture_1, QString());
    QVERIFY(a.picLabel_1.isNull()); // no picture, no label read
}

void tst_Animal::nullColumnsKeepFieldValues()
{
    // Only the name is given, so every other column is NULL.
    AddAnimal(QStringLiteral("Bare"));
    const Animal a = load(QStringLiteral("Bare"));
    QCOMPARE(a.name, QStringLiteral("Bare"));
    QCOMPARE(a.DOB, QString()); // a NULL date is no date, not "Unknown"
    QCOMPARE(a.DateDeceased, QString());
    QCOMPARE(a.Cage, QString());
    // A NULL sex maps to the literal word "undefined", not to an empty string.
    QCOMPARE(a.SpeciesSex, QStringLiteral("undefined"));
    QCOMPARE(a.Deceased, false);
    QCOMPARE(a.Age, QString()); // no date of birth to count from
    QCOMPARE(a.TitleName, QStringLiteral("Bare"));

    // Reloading in place over another animal: NULL columns keep that animal's values.
    AddAnimal(QStringLiteral("Full"), {{"colour", "Red"}, {"deceased", -1}});
    // b first holds Full; reloading it as Bare shows that NULL columns leave Full's colour and
    // deceased flag in place.
    Animal b = load(QStringLiteral("Full"));
    QVERIFY(b.SetCurrentAnimal(QStringLiteral("Bare")));
    QCOMPARE(b.name, QStringLiteral("Bare"));
    QCOMPARE(b.Colour, QStringLiteral("Red"));
    QCOMPARE(b.Deceased, true);
}

void tst_Animal::findsNameInAnyCaseAndWithApostrophe()
{
    AddAnimal(QStringLiteral("Bella"), {{"colour", "Agouti"}});
    AddAnimal(QStringLiteral("O$Neil"), {{"colour", "Black"}});

    // Lower-case input matches the stored "Bella".
    QString typed = QStringLiteral("bella");
    Animal a;
    QVERIFY(a.SetCurrentAnimal(typed));
    QCOMPARE(typed, QStringLiteral("Bella")); // the caller's text comes back as stored
    QCOMPARE(a.name, QStringLiteral("Bella"));
    QCOMPARE(a.Colour, QStringLiteral("Agouti"));

    // An apostrophe in the search text matches the "$" stored in the row.
    const Animal b = load(QStringLiteral("o'NEIL"));
    QCOMPARE(b.name, QStringLiteral("O'Neil"));
    QCOMPARE(b.dbName, QStringLiteral("O$Neil"));
    QCOMPARE(b.Colour, QStringLiteral("Black"));
    // A single match raises no prompt.
    QVERIFY(m_env->prompt().shown.isEmpty());
}

void tst_Animal::emptyOrMissingNameLeavesRecordAsItWas()
{
    AddAnimal(QStringLiteral("Bella"), {{"colour", "Agouti"}});
    // A missing name leaves a freshly built Animal untouched.
    QVERIFY(load(QStringLiteral("Nobody")) == Animal());

    Animal a = load(QStringLiteral("Bella"));
    // Kept as a copy so operator== can show that failed loads change nothing.
    const Animal before = a;
    QString nobody = QStringLiteral("Nobody");
    QVERIFY(!a.SetCurrentAnimal(nobody));
    QCOMPARE(nobody, QStringLiteral("Nobody"));
    // An empty name fails as well.
    QVERIFY(!a.SetCurrentAnimal(QString()));
    QVERIFY(a == before);

    // Without an open data file nothing is loaded and nothing is reported.
    app().dbMain.reset();
    QVERIFY(!a.SetCurrentAnimal(QStringLiteral("Bella")));
    QVERIFY(a == before);
    QVERIFY(m_env->prompt().shown.isEmpty());
}

void tst_Animal::duplicateNamesAreReportedAndLastRowLoaded()
{
    // Bo and BO differ only in letter case, so searching for "bo" finds both rows, with an
    // unrelated row between them.
    AddAnimal(QStringLiteral("Bo"), {{"colour", "first"}});
    AddAnimal(QStringLiteral("Other"));
    const qint64 last = AddAnimal(QStringLiteral("BO"), {{"colour", "second"}});

    const Animal a = load(QStringLiteral("bo"));
    // Exactly one duplicate warning is expected for the two matching rows.
    QCOMPARE(m_env->prompt().shown.size(), 1);
    const Prompt::Box box = m_env->prompt().shown.first().box;
    QCOMPARE(box.title, QStringLiteral("Duplicate record error"));
    QCOMPARE(box.text, QStringLiteral("The text you are searching for is contained in 2 records. Please try searching "
                                      "with titles for an exact match. If you think you may have duplicate records, "
                                      "click 'Database > Fix Data' from the top menu to find duplicates before "
                                      "continuing."));
    QCOMPARE(box.icon, Prompt::Icon::None);
    QCOMPARE(box.buttons, Prompt::Buttons::Ok);
    // The row added last is the one that ends up loaded.
    QCOMPARE(a.ID, last);
    QCOMPARE(a.name, QStringLiteral("BO"));
    QCOMPARE(a.Colour, QStringLiteral("second"));

    // A third case variant raises the count in the message to 3.
    AddAnimal(QStringLiteral("bO"));
    load(QStringLiteral("Bo"));
    QVERIFY(m_env->prompt().shown.last().box.text.contains(QStringLiteral(" contained in 3 records.")));
}

void tst_Animal::loadByNameUsesIndex()
{
    // The plan for the load statement must search table tree through an index whose first column
    // is name, and must never scan the table.
    const QString plan = QueryPlan(Animal::loadStatement());
    // Either index that begins with the name serves.
    QVERIFY2(plan.contains(QStringLiteral(" (name=?)")) && plan.contains(QStringLiteral("SEARCH tree USING")),
             qPrintable(plan));
    QVERIFY2(!plan.contains(QStringLiteral("SCAN")), qPrintable(plan));
}

void tst_Animal::cageAndTitleName_data()
{
    QTest::addColumn<QVariant>("cage");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("wantCage");
    QTest::addColumn<QString>("wantTitleName");
    // Rows: a single digit is padded ("5" to "05"), while two digits, letters, an empty string,
    // "-" and an already padded "05" stay as they are; an empty prefix or suffix adds no blank.
    QTest::newRow("one digit") << QVariant("5") << "" << "" << "05" << "Bo";
    QTest::newRow("two digits") << QVariant("12") << "CH" << "" << "12" << "CH Bo";
    QTest::newRow("letter") << QVariant("A") << "" << "Jr" << "A" << "Bo Jr";
    QTest::newRow("empty") << QVariant("") << "GR CH" << "of X" << "" << "GR CH Bo of X";
    QTest::newRow("minus") << QVariant("-") << "" << "" << "-" << "Bo";
    QTest::newRow("text zero kept") << QVariant("05") << "" << "" << "05" << "Bo";
}

void tst_Animal::cageAndTitleName()
{
    QFETCH(QVariant, cage);
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);
    // The cage goes in as a QVariant, so every row stores it as text.
    AddAnimal(QStringLiteral("Bo"), {{"cage", cage}, {"prefix", prefix}, {"suffix", suffix}});
    const Animal a = load(QStringLiteral("Bo"));
    QTEST(a.Cage, "wantCage");
    QTEST(a.TitleName, "wantTitleName");
}

void tst_Animal::clearFieldsEmptiesEverything()
{
    // With "CH" as the only title, the name "CH Bo" yields Title "CH".
    app().currentUser->Prefix = QStringLiteral("CH");
    // Every flag is set to -1 so clearFields has true values to reset.
    AddAnimal(QStringLiteral("CH Bo"), {{"dob", isoDaysAgo(10)}, {"leased", -1}, {"deceased", -1},
                                       {"sold", -1}, {"owner", -1}, {"breeder", -1}, {"coi", "1"}});
    // Slots 0 and 9 cover the first and last picture slots.
    touch(QStringLiteral("CH Bo(0) [Main].jpg"));
    touch(QStringLiteral("CH Bo(9) [Last].jpg"));
    Animal a = load(QStringLiteral("CH Bo"));
    QCOMPARE(a.Title, QStringLiteral("CH"));
    QVERIFY(!a.Age.isEmpty());
    QCOMPARE(a.picLabel_9, QStringLiteral("Last"));

    // After clearing, the object must equal a default Animal, with labels null rather than empty.
    a.clearFields();
    QVERIFY(a == Animal());
    QVERIFY(!a.Leased);
    QVERIFY(a.picLabel.isNull() && a.picLabel_9.isNull());

    // Reloading a name without a row after clearing leaves nothing of the previous animal.
    QVERIFY(!a.SetCurrentAnimal(QStringLiteral("Nobody")));
    QVERIFY(a == Animal());
}

void tst_Animal::ageText_data()
{
    QTest::addColumn<QVariant>("dob");
    QTest::addColumn<int>("deceased");
    QTest::addColumn<QVariant>("dateDeceased");
    QTest::addColumn<int>("sold");
    QTest::addColumn<QVariant>("datesold");
    QTest::addColumn<QString>("age");

    const QVariant none;
    const struct {
        int days;
        const char* age;
    } living[] = {{0, "Unknown"},          {1, "1 day"},           {5, "5 days"},
                  {7, "7 days"},           {8, "1 week"},          {13, "1 week"},
                  {14, "2 weeks"},         {120, "17 weeks"},      {121, "4 months"},
                  {365, "12 months"},      {366, "1 year 0 months"}, {729, "1 year 12 months"},
                  {730, "2 years 0 months"}, {800, "2 years 2 months"}, {-3, "-3 days"},
                  {32767, "89 years 9 months"}, {32768, ""}};
    for (const auto& c : living)
        QTest::addRow("%d days", c.days) << QVariant(isoDaysAgo(c.days)) << 0 << none << 0 << none
                                         << QString::fromLatin1(c.age);

    // A birth date of 1925-01-01 reads as unknown, not as an age.
    QTest::newRow("no-date marker") << QVariant("1925-01-01") << 0 << none << 0 << none << "Unknown";
    QTest::newRow("no date of birth") << none << 0 << none << 0 << none << "";
    // Dead animals read "Died at"; a missing date of death, the word "Unknown" and a 1925 date all
    // end in "Unknown".
    QTest::newRow("dead, no date of death") << QVariant(isoDaysAgo(800)) << -1 << none << 0 << none
                                            << "Died at Unknown";
    QTest::newRow("dead, date of death Unknown") << QVariant(isoDaysAgo(800)) << -1 << QVariant("Unknown") << 0
                                                 << none << "Died at Unknown";
    QTest::newRow("dead, 1925 date of death") << QVariant(isoDaysAgo(800)) << -1 << QVariant("01/01/1925") << 0
                                              << none << "Died at Unknown";
    const QString diedAt400 = QDate(2026, 12, 14).addDays(-400).toString(QStringLiteral("dd/MM/yyyy"));
    // Born 800 days ago and dead 400 days ago gives an age of 400 days, shown as "1 year 1
    // months".
    QTest::newRow("dead at 400 days") << QVariant(isoDaysAgo(800)) << -1 << QVariant(diedAt400) << 0 << none
                                      << "Died at 1 year 1 months";
    // When an animal is both dead and sold, the date of death sets the age.
    QTest::newRow("dead and sold: aged to death") << QVariant(isoDaysAgo(800)) << -1 << QVariant(diedAt400) << -1
                                                  << QVariant(isoDaysAgo(10)) << "Died at 1 year 1 months";
    // Born 800 days ago and sold 779 days ago gives 21 days, shown as "3 weeks".
    QTest::newRow("sold at 21 days") << QVariant(isoDaysAgo(800)) << 0 << none << -1 << QVariant(isoDaysAgo(779))
                                     << "Sold at 3 weeks";
    QTest::newRow("sold, no date of sale") << QVariant(isoDaysAgo(800)) << 0 << none << -1 << none
                                           << "Sold at Unknown";
    // An unreadable date of death gives no age text at all.
    QTest::newRow("dead, unreadable date of death") << QVariant(isoDaysAgo(800)) << -1 << QVariant("soon") << 0
                                                    << none << "";
}

void tst_Animal::ageText()
{
    QFETCH(QVariant, dob);
    QFETCH(int, deceased);
    QFETCH(QVariant, dateDeceased);
    QFETCH(int, sold);
    QFETCH(QVariant, datesold);
    AddAnimal(QStringLiteral("Bo"), {{"dob", dob},
                                     {"deceased", deceased},
                                     {"dateDeceased", dateDeceased},
                                     {"sold", sold},
                                     {"datesold", datesold}});
    QTEST(load(QStringLiteral("Bo")).Age, "age");
}

void tst_Animal::titles_data()
{
    QTest::addColumn<QString>("titles");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    // Titles are comma-separated and match only when a blank follows them in the name; letter case
    // is ignored; blanks inside an entry are kept, so " CH" matches only a name that starts with a
    // blank; the first matching entry in list order wins, so "GR" beats "GR CH"; empty entries are
    // skipped.
    QTest::newRow("longer title") << "CH,GR CH" << "GR CH Bella" << "GR CH";
    QTest::newRow("shorter title") << "CH,GR CH" << "CH Bella" << "CH";
    QTest::newRow("no blank after title") << "CH,GR CH" << "CHAMP Bella" << "";
    QTest::newRow("letter case ignored") << "CH,GR CH" << "gr ch Bella" << "GR CH";
    QTest::newRow("blank before title") << "GR CH, CH" << "CH Bella" << "";
    QTest::newRow("blank before title matches blank name") << "GR CH, CH" << " CH Bella" << "CH";
    QTest::newRow("shortest first") << "GR CH,GR" << "GR CH Bella" << "GR";
    QTest::newRow("empty entries skipped") << ",,CH," << "CH Bo" << "CH";
    QTest::newRow("no titles") << "" << "CH Bella" << "";
}

void tst_Animal::titles()
{
    QFETCH(QString, titles);
    QFETCH(QString, name);
    app().currentUser->Prefix = titles;
    // GetTitle is checked directly, then again through a stored and reloaded record.
    QTEST(Animal::GetTitle(name), "title");
    AddAnimal(name);
    QTEST(load(name).Title, "title");
}

void tst_Animal::pictureFiles()
{
    // Files include another animal's name, slot 10, upper-case names and extensions, labels, two
    // files for slot 4, a .png file and a file with no extension.
    for (const char* f : {"Bo(1).jpg", "Bob(1).jpg", "Bob(5).jpg", "Bo(10).jpg", "BO(2).JPG", "bo(3) [Show 2010].jpg",
                          "Bo(4) [Best].jpg", "bo(4).jpg", "Bo(6).png", "Bo(7)"})
        touch(QString::fromLatin1(f));
    AddAnimal(QStringLiteral("Bo"));
    AddAnimal(QStringLiteral("Bob"));

    const Animal bo = load(QStringLiteral("Bo"));
    // Bo has no slot 0 file, so its main picture stays empty.
    QCOMPARE(bo.picture, QString());
    QCOMPARE(bo.picture_1, m_pics + QStringLiteral("Bo(1).jpg")); // neither Bob(1) nor Bo(10)
    // Letter case is ignored in both the name and the extension.
    QCOMPARE(bo.picture_2, m_pics + QStringLiteral("BO(2).JPG"));
    QCOMPARE(bo.picture_3, m_pics + QStringLiteral("bo(3) [Show 2010].jpg"));
    QCOMPARE(bo.picLabel_3, QStringLiteral("Show 2010"));
    QCOMPARE(bo.picture_5, QString()); // Bob's
    QCOMPARE(bo.picture_6, QString()); // only pictures ending .jpg
    QCOMPARE(bo.picture_7, QString());
    // Two files for one slot: the first one listed wins.
    GetFileList(m_pics, QStringLiteral("*.jpg"));
    const QString first = app().fileList.indexOf(QStringLiteral("Bo(4) [Best].jpg")) <
                                  app().fileList.indexOf(QStringLiteral("bo(4).jpg"))
                              ? QStringLiteral("Bo(4) [Best].jpg")
                              : QStringLiteral("bo(4).jpg");
    QCOMPARE(bo.picture_4, m_pics + first);

    const Animal bob = load(QStringLiteral("Bob"));
    QCOMPARE(bob.picture_1, m_pics + QStringLiteral("Bob(1).jpg"));
    QCOMPARE(bob.picture_5, m_pics + QStringLiteral("Bob(5).jpg"));
    // getSlotPicture(5) returns the same path as picture_5.
    QCOMPARE(bob.getSlotPicture(5), m_pics + QStringLiteral("Bob(5).jpg"));

    // Rex [UK]'s pedigree picture, without a label, and none of Rex's.
    touch(QStringLiteral("Rex [UK](0).jpg"));
    AddAnimal(QStringLiteral("Rex [UK]"));
    AddAnimal(QStringLiteral("Rex"));
    const Animal uk = load(QStringLiteral("Rex [UK]"));
    QCOMPARE(uk.picture, m_pics + QStringLiteral("Rex [UK](0).jpg"));
    QCOMPARE(uk.picLabel, QString());
    QCOMPARE(load(QStringLiteral("Rex")).picture, QString());
}

void tst_Animal::pictureLabel_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("label"); // null: no label
    QTest::newRow("label") << "/p/my pics/Bella(0) [Best in Show].jpg" << "Best in Show";
    // Empty brackets give an empty label, which the test tells apart from a null one.
    QTest::newRow("empty brackets") << "/p/my pics/Bella(0) [].jpg" << "";
    QTest::newRow("no brackets") << "/p/my pics/Bella(0).jpg" << QString();
    QTest::newRow("empty path") << "" << QString();
    QTest::newRow("no closing bracket") << "/p/Bella(0) [Show.jpg" << QString();
    QTest::newRow("closing before opening") << "/p/Bella(0) ]x[.jpg" << QString();
    // Brackets in folder names are never read as a label.
    QTest::newRow("brackets in the folder") << "/home/[me]/my pics/Bella(0).jpg" << QString();
    QTest::newRow("folder and file brackets") << "/home/[me]/my pics/Bella(0) [Top].jpg" << "Top";
    // The label is read after the slot: brackets in the animal's name are no label.
    QTest::newRow("brackets in the name") << "/p/my pics/Rex [UK](0).jpg" << QString();
    QTest::newRow("name and label brackets") << "/p/my pics/Rex [UK](0) [head].jpg" << "head";
    // A second "(1)" after the slot leaves the trailing text unread as a label.
    QTest::newRow("label before the slot") << "/p/my pics/Rex [UK](0)(1).jpg" << QString();
}

void tst_Animal::pictureLabel()
{
    QFETCH(QString, path);
    QFETCH(QString, label);
    // A null label marks rows where getPictureLabel must throw AppError; the "" literals in the
    // other rows build empty but non-null strings, so they take the compare branch.
    if (label.isNull()) {
        QVERIFY_THROWS_EXCEPTION(AppError, Animal::getPictureLabel(path));
        return;
    }
    QCOMPARE(Animal::getPictureLabel(path), label);
}

void tst_Animal::detailsText()
{
    // A non-empty reader result is what makes Get_Awards build the details at all.
    appEvents().searchListText = [] { return QStringLiteral("Bella"); };
    User& user = *app().currentUser;
    user.CustomName1 = QStringLiteral("Ear$s"); // stored as the settings store "'"
    user.CustomName3 = QStringLiteral("Eyes");
    // Lower-case "female" still maps to "Doe"; a colour of "Unknown" and a dam of "Unknown" add no
    // line; cage 7 shows as "07"; custom field 2 has no user label, so its line begins with ": ",
    // and its trailing blank is dropped.
    AddAnimal(QStringLiteral("Bella"),
              {{"sex", "female"}, {"dob", isoDaysAgo(800)}, {"breed", "Rex"}, {"colour", "Unknown"},
               {"tag", "R1"}, {"cage", "7"}, {"ps", "O$Hara"}, {"pd", "Unknown"}, {"deceased", -1},
               {"dateDeceased", "Unknown"}, {"customField1", "E1"}, {"customField2", "no name "}});
    Animal a = load(QStringLiteral("Bella"));
    // Changing the in-memory sire does not alter the "Sire:" line.
    a.PS = QStringLiteral("Changed"); // the sire comes from the stored row
    const QString dob = QDate(2026, 12, 14).addDays(-800).toString(QStringLiteral("dd/MM/yyyy"));
    // Lines are separated by "\r", except that the DOB line ends with "\r\n".
    const QString head = QStringLiteral("Sex:   Doe\rDOB:  ") + dob +
                         QStringLiteral("\r\nAge:  Died at Unknown (Deceased) \rBreed: Rex\rRegistration No: R1\r"
                                        "Cage No: 07\r");
    // Passing true drops the sire line and leaves everything else the same.
    QCOMPARE(a.Get_Awards(false), head + QStringLiteral("Sire:  O'Hara\rEar's: E1\r: no name"));
    QCOMPARE(a.Get_Awards(true), head + QStringLiteral("Ear's: E1\r: no name"));

    // One-character tag, unknown birth, regional spelling of colour.
    user.Country = QStringLiteral("United States");
    a.Tag = QStringLiteral("R");
    a.DOB = QStringLiteral("Unknown");
    a.Colour = QStringLiteral("Red");
    a.Sex.clear();
    QCOMPARE(a.Get_Awards(true), QStringLiteral("Breed: Rex\rColor:  Red\rCage No: 07\rEar's: E1\r: no name"));
}

void tst_Animal::detailsTextWithoutSelectionOrRecord()
{
    AddAnimal(QStringLiteral("Bella"), {{"sex", "male"}});
    const Animal a = load(QStringLiteral("Bella"));
    QCOMPARE(a.Get_Awards(false), QString()); // no main window reader
    // An empty reader result gives empty text as well.
    appEvents().searchListText = [] { return QString(); };
    QCOMPARE(a.Get_Awards(false), QString());

    appEvents().searchListText = [] { return QStringLiteral("Gone"); };
    // Reader text that names no record leaves only the sex line for a loaded animal.
    QCOMPARE(a.Get_Awards(false), QStringLiteral("Sex:   Buck"));
    // A default Animal in the same case returns the record-not-found message.
    QCOMPARE(Animal().Get_Awards(false),
             QStringLiteral("The program cannot find the record you are looking for in this database.\r"
                            "You may have clicked on a record in the recent list which no longer exists or has been "
                            "renamed.\rThe list may belong to another database with the same name which you have "
                            "opened recently.\r\rYou can reset your recent names list by choosing Database > Clear "
                            "Recent Names List from the top menu.\rTo find records in this database click the "
                            "SEARCH button."));
}

// QTEST_GUILESS_MAIN runs the suite under QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_Animal)
#include "tst_animal.moc"
