/*
 * Tests the list and lookup helpers that fill drop-downs and read single values. These cover
 * distinct column values, animal and contact names, prefixes and full names, sold and deceased
 * flags, fields by id, and a few formatters. Table and column names from callers are checked
 * against the schema and refused with InvalidArgument, while values are bound, so text shaped like
 * SQL matches nothing. Names stored with '$' come back with an apostrophe in most results. Each
 * database test opens a new file through NewDataFile and adds rows with addAnimal or direct
 * inserts.
 */
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Lists.h"
#include "core/User.h"
#include "core/Utilities.h"
#include "support/DataFiles.h"
#include "support/TestEnv.h"

#include <QTest>

class tst_Lists : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void distinctValuesListsEachValueOnce();
    void distinctValuesOfCurrentStockAndDates();
    void distinctValuesTakeOnlySchemaNames_data();
    void distinctValuesTakeOnlySchemaNames();
    void animalNames();
    void animalNamesBySex();
    void listCondition_data();
    void listCondition();
    void contactNames();
    void expenditureCategories();
    void prefixSuffixAndFullName();
    void soldAndDeceasedFlags();
    void fieldById();
    void fieldByIdRefuses_data();
    void fieldByIdRefuses();
    void nameExistsInTable();
    void parentWord();
    void formatMoney_data();
    void formatMoney();
    void autoCompleteKey();
    void stripeColours();
    void titleList_data();
    void titleList();
};

namespace {
// The open main database; valid only after NewDataFile has opened one.
Database& db()
{
    return *app().dbMain;
}

// Inserts one tree row. The defaults make a live, unsold, own animal: 0 for deceased and sold, and
// -1 for owner, which is the combination the current-stock tests count.
void addAnimal(const QString& name, const QString& sex = QStringLiteral("male"), const QVariant& colour = {},
               int deceased = 0, int sold = 0, int owner = -1)
{
    db().exec(QStringLiteral("INSERT INTO tree (name, sex, colour, deceased, sold, owner) VALUES (?, ?, ?, ?, ?, ?)"),
              {name, sex, colour, deceased, sold, owner});
}

// Runs the call and returns the number of the AppError it throws, or 0 when it returns; other
// exceptions pass through.
int errorNumber(const std::function<void()>& call)
{
    try {
        call();
    } catch (const AppError& e) {
        return e.number();
    }
    return 0;
}
} // namespace

void tst_Lists::distinctValuesListsEachValueOnce()
{
    TestEnv env;
    NewDataFile();
    // Sorted they read: NULL, "", " ", "Agouti" x2, "Black", "black ", "O$Brien Red", "unknown",
    // "UNKNOWN", "Unknown Blue".
    const QList<QVariant> colours{QStringLiteral("black "), QStringLiteral("Agouti"), QStringLiteral("unknown"),
                                  QStringLiteral("Black"),  QVariant(),             QString(),
                                  QStringLiteral(" "),      QStringLiteral("Agouti"), QStringLiteral("O$Brien Red"),
                                  QStringLiteral("UNKNOWN"), QStringLiteral("Unknown Blue")};
    // Null, empty and blank values, and "unknown" in any letter case, are left out; "Unknown Blue"
    // stays because it is more than the word.
    int n = 0;
    for (const QVariant& c : colours)
        addAnimal(QStringLiteral("A%1").arg(++n), QStringLiteral("male"), c);
    // "Black" and "black " differ only in letter case and a blank: one entry, the first in sort order.
    QCOMPARE(DistinctValues(QStringLiteral("tree"), QStringLiteral("Colour"), false),
             QStringList({"Agouti", "Black", "O'Brien Red", "Unknown Blue"}));
    // Same value in another table and another letter case of the names.
    db().exec(QStringLiteral("INSERT INTO contacts (name, category) VALUES ('a', 'Vet'), ('b', 'vet'), ('c', 'Feed Store')"));
    // A table name in capitals still resolves.
    QCOMPARE(DistinctValues(QStringLiteral("CONTACTS"), QStringLiteral("category"), false),
             QStringList({"Feed Store", "Vet"}));
    // None of this shows a prompt.
    QVERIFY(env.prompt().shown.isEmpty());
}

void tst_Lists::distinctValuesOfCurrentStockAndDates()
{
    TestEnv env;
    NewDataFile();
    addAnimal(QStringLiteral("Alive"), QStringLiteral("male"), QStringLiteral("Black"));
    addAnimal(QStringLiteral("Dead"), QStringLiteral("male"), QStringLiteral("White"), -1);
    addAnimal(QStringLiteral("Gone"), QStringLiteral("male"), QStringLiteral("Grey"), 0, -1);
    addAnimal(QStringLiteral("Theirs"), QStringLiteral("male"), QStringLiteral("Red"), 0, 0, 0);
    // Current stock keeps only the live, unsold, own animal, so Dead, Gone and Theirs drop out.
    QCOMPARE(DistinctValues(QStringLiteral("tree"), QStringLiteral("colour"), true), QStringList{"Black"});
    QCOMPARE(DistinctValues(QStringLiteral("tree"), QStringLiteral("colour"), false).size(), 4);
    // Only animals have a current stock.
    db().exec(QStringLiteral("INSERT INTO shows (name, judge) VALUES ('Alive', 'Mr Smith')"));
    QCOMPARE(DistinctValues(QStringLiteral("shows"), QStringLiteral("judge"), true), QStringList());
    QCOMPARE(DistinctValues(QStringLiteral("shows"), QStringLiteral("judge"), false), QStringList{"Mr Smith"});

    db().exec(QStringLiteral("UPDATE tree SET dob = '2024-03-05' WHERE name IN ('Alive', 'Dead')"));
    db().exec(QStringLiteral("UPDATE tree SET dob = '2023-11-30' WHERE name = 'Gone'"));
    // Dates stored as ISO come back in short form and in date order, not text order: 30/11/2023
    // comes before 05/03/2024, which appears once though two animals share it.
    QCOMPARE(DistinctValues(QStringLiteral("tree"), QStringLiteral("DOB"), false),
             QStringList({"30/11/2023", "05/03/2024"}));
}

void tst_Lists::distinctValuesTakeOnlySchemaNames_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("refused"); // else an empty list
    // Anything that is not a schema table or column is refused with InvalidArgument.
    QTest::newRow("no such table") << "tree; DROP TABLE tree" << "name" << true;
    QTest::newRow("no such column") << "tree" << "name FROM tree --" << true;
    QTest::newRow("column of another table") << "contacts" << "breed" << true;
    QTest::newRow("empty field") << "tree" << "" << true;
    // A schema column that is not offered for lists gives an empty list rather than an error, even
    // when it holds values.
    QTest::newRow("column not offered") << "tree" << "picture" << false;
    QTest::newRow("flag column") << "tree" << "sold" << false;
}

void tst_Lists::distinctValuesTakeOnlySchemaNames()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(bool, refused);
    TestEnv env;
    NewDataFile();
    addAnimal(QStringLiteral("Bella"));
    db().exec(QStringLiteral("UPDATE tree SET picture = 'x.jpg'"));
    if (refused)
        QCOMPARE(errorNumber([&] { DistinctValues(table, field, false); }), ErrorNumber::InvalidArgument);
    else
        QCOMPARE(DistinctValues(table, field, false), QStringList());
    // tree survives every row, so no name text reached the database as SQL.
    QVERIFY(db().tableExists(QStringLiteral("tree")));
}

void tst_Lists::animalNames()
{
    TestEnv env;
    NewDataFile();
    // The result is sorted without regard to letter case, as bella before O'Brien before UNKNOWN
    // before Zara shows, and the unnamed row is left out.
    for (const QString& name : {"Zara", "Unknown", "O$Brien", "UNKNOWN", "bella"})
        addAnimal(name);
    db().exec(QStringLiteral("INSERT INTO tree (sex) VALUES ('male')")); // a row without a name
    // Only a row named exactly "Unknown" is left out.
    QCOMPARE(AnimalNames(), QStringList({"bella", "O'Brien", "UNKNOWN", "Zara"}));
}

void tst_Lists::animalNamesBySex()
{
    TestEnv env;
    NewDataFile();
    // The list starts with an "Unknown" entry even when there are no animals.
    QCOMPARE(AnimalNamesBySex(QStringLiteral("female"), false), QStringList{"Unknown"});
    addAnimal(QStringLiteral("Unknown"), QStringLiteral("male"));
    addAnimal(QStringLiteral("Max"), QStringLiteral("Male"));
    addAnimal(QStringLiteral("Al$s Boy"), QStringLiteral("male"));
    addAnimal(QStringLiteral("Old Tom"), QStringLiteral("male"), {}, -1);
    addAnimal(QStringLiteral("Sold Sam"), QStringLiteral("male"), {}, 0, -1);
    addAnimal(QStringLiteral("Daisy"), QStringLiteral("female"));
    QCOMPARE(AnimalNamesBySex(QStringLiteral("female"), false), QStringList({"Unknown", "Daisy"}));
    // Sex matches in any letter case, as Max's "Male" shows. After the leading entry the names are
    // sorted, so the animal called Unknown comes last.
    QCOMPARE(AnimalNamesBySex(QStringLiteral("male"), false),
             QStringList({"Unknown", "Al's Boy", "Max", "Old Tom", "Sold Sam", "Unknown"}));
    // Limited to current stock, Old Tom and Sold Sam drop out.
    QCOMPARE(AnimalNamesBySex(QStringLiteral("male"), true), QStringList({"Unknown", "Al's Boy", "Max", "Unknown"}));
    // The sex is bound as a value, so the quoted text matches no row and only the leading entry is
    // left.
    QCOMPARE(AnimalNamesBySex(QStringLiteral("male' OR '1'='1"), false), QStringList{"Unknown"});
}

void tst_Lists::listCondition_data()
{
    QTest::addColumn<QString>("clause");
    QTest::addColumn<int>("result"); // 0 false, 1 true, -1 refused
    QTest::newRow("none") << "" << 0;
    // Only the exact current-stock clause counts as true.
    QTest::newRow("current stock") << " AND deceased <> -1 AND sold <> -1 AND owner = -1" << 1;
    // Spacing and letter case are ignored when matching the clause.
    QTest::newRow("other spacing and case") << "and  deceased <> -1 AND SOLD <> -1 AND owner = -1 " << 1;
    // Any other clause is refused rather than read as false.
    QTest::newRow("other condition") << " AND sold = -1" << -1;
    QTest::newRow("statement") << "; DROP TABLE tree" << -1;
    // Extra text after the clause is refused too.
    QTest::newRow("current stock and more") << " AND deceased <> -1 AND sold <> -1 AND owner = -1 OR 1=1" << -1;
}

void tst_Lists::listCondition()
{
    QFETCH(QString, clause);
    QFETCH(int, result);
    if (result < 0)
        QCOMPARE(errorNumber([&] { CurrentOnlyFromClause(clause); }), ErrorNumber::InvalidArgument);
    else
        QCOMPARE(CurrentOnlyFromClause(clause), result == 1);
}

void tst_Lists::contactNames()
{
    TestEnv env;
    NewDataFile();
    // With no contacts the list is empty, with no leading entry.
    QCOMPARE(ContactNames(), QStringList());
    // Only the exact text 'Unknown' and the null name are left out; 'unknown' stays.
    db().exec(QStringLiteral("INSERT INTO contacts (name) VALUES ('Zed'), ('Unknown'), ('O$Hara'), (NULL), ('unknown')"));
    QCOMPARE(ContactNames(), QStringList({"Zed", "O'Hara", "unknown"})); // id order
}

void tst_Lists::expenditureCategories()
{
    // 0 and 1 each give a fixed list, and any other number gives an empty one.
    QCOMPARE(ExpenditureCategories(0), QStringList({"Animal Sale", "Product Sale", "Shows & Displays",
                                                    "Boarding Received", "Rent Received", "Miscellaneous"}));
    QCOMPARE(ExpenditureCategories(1),
             QStringList({"Feed", "Stock Purchase", "Vet", "Equipment", "Building", "Advertising", "Travel",
                          "Rent Paid", "Miscellaneous", "Boarding Paid"}));
    QCOMPARE(ExpenditureCategories(2), QStringList());
    QCOMPARE(ExpenditureCategories(-1), QStringList());
}

void tst_Lists::prefixSuffixAndFullName()
{
    TestEnv env;
    NewDataFile();
    // Plain has an empty prefix and suffix, Bare null ones.
    db().exec(QStringLiteral("INSERT INTO tree (name, prefix, suffix) VALUES (?, ?, ?), (?, ?, ?), (?, NULL, NULL)"),
              {QStringLiteral("Mc$Bella"), QStringLiteral("Ch. O$Neil"), QStringLiteral("of O$Hara"),
               QStringLiteral("Plain"), QString(), QString(), QStringLiteral("Bare")});
    QCOMPARE(GetPrefix(QStringLiteral("Mc$Bella")), QStringLiteral("Ch. O'Neil"));
    QCOMPARE(GetSuffix(QStringLiteral("Mc$Bella")), QStringLiteral("of O$Hara")); // as stored
    // The full name is prefix, name and suffix joined by single blanks, with the apostrophe
    // restored in the prefix and the name only.
    QCOMPARE(GetFullName(QStringLiteral("Mc$Bella")), QStringLiteral("Ch. O'Neil Mc'Bella of O$Hara"));
    // The name keeps the caller's letter case, while the lookup ignores it.
    QCOMPARE(GetFullName(QStringLiteral("mc$bella")), QStringLiteral("Ch. O'Neil mc'bella of O$Hara"));
    // An empty or null prefix and suffix give just the name, with no stray blanks.
    QCOMPARE(GetFullName(QStringLiteral("Plain")), QStringLiteral("Plain"));
    QCOMPARE(GetFullName(QStringLiteral("Bare")), QStringLiteral("Bare"));
    QCOMPARE(GetPrefix(QStringLiteral("Nobody")), QString());
    // A name with no row still gives the name, with its apostrophe.
    QCOMPARE(GetFullName(QStringLiteral("O$Nobody")), QStringLiteral("O'Nobody"));

    app().dbMain.reset(); // errors go to the caller
    // The failure of the missing database reaches the caller as a Database error.
    QCOMPARE(errorNumber([] { GetPrefix(QStringLiteral("Plain")); }), ErrorNumber::Database);
}

void tst_Lists::soldAndDeceasedFlags()
{
    TestEnv env;
    NewDataFile();
    addAnimal(QStringLiteral("Gone"), QStringLiteral("male"), {}, -1, -1);
    addAnimal(QStringLiteral("Here"));
    QVERIFY(IsSoldByName(QStringLiteral("Gone")));
    // The lookup by name ignores letter case.
    QVERIFY(IsDeceasedByName(QStringLiteral("gone")));
    QVERIFY(!IsSoldByName(QStringLiteral("Here")));
    QVERIFY(!IsDeceasedByName(QStringLiteral("Here")));
    // A name with no row gives false.
    QVERIFY(!IsSoldByName(QStringLiteral("Nobody")));
    app().dbMain.reset();
    QVERIFY(!IsSoldByName(QStringLiteral("Gone"))); // any error gives false
    QVERIFY(!IsDeceasedByName(QStringLiteral("Gone")));
}

void tst_Lists::fieldById()
{
    TestEnv env;
    NewDataFile();
    // Ids beyond the 16-bit and 32-bit ranges check that ids are read in full.
    db().exec(QStringLiteral("INSERT INTO soldstock (ID, Offspring, Sire, Dam) VALUES (?, ?, ?, NULL), (?, ?, ?, ?)"),
              {40000, QStringLiteral("O$Brien"), QStringLiteral("Max"), qint64(5000000000),
               QStringLiteral("Bo"), QStringLiteral("Rex"), QStringLiteral("Daisy")});
    db().exec(QStringLiteral("INSERT INTO tree (id, name) VALUES (70000, 'Al$s Boy')"));
    QCOMPARE(GetFieldById(QStringLiteral("soldstock"), QStringLiteral("40000"), QStringLiteral("offspring")),
             QStringLiteral("O'Brien"));
    QCOMPARE(GetFieldById(QStringLiteral("soldstock"), QStringLiteral("40000"), QStringLiteral("sire")),
             QStringLiteral("Max"));
    // A null field gives empty text.
    QCOMPARE(GetFieldById(QStringLiteral("soldstock"), QStringLiteral("40000"), QStringLiteral("dam")), QString());
    QCOMPARE(GetFieldById(QStringLiteral("soldstock"), QStringLiteral("5000000000"), QStringLiteral("dam")),
             QStringLiteral("Daisy"));
    // Blanks around the id are allowed.
    QCOMPARE(GetFieldById(QStringLiteral("tree"), QStringLiteral(" 70000 "), QStringLiteral("name")),
             QStringLiteral("Al's Boy"));
    // GetNameById reads the tree name the same way, apostrophe included.
    QCOMPARE(GetNameById(QStringLiteral("70000")), QStringLiteral("Al's Boy"));
    // The fields are exact texts: others give nothing.
    QCOMPARE(GetFieldById(QStringLiteral("soldstock"), QStringLiteral("40000"), QStringLiteral("Offspring")), QString());
    QCOMPARE(GetFieldById(QStringLiteral("soldstock"), QStringLiteral("40000"), QStringLiteral("breed")), QString());
}

void tst_Lists::fieldByIdRefuses_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("error");
    // A well-formed id that matches no row throws 3021.
    QTest::newRow("no row") << "tree" << "2" << "name" << 3021;
    // The id must be a whole number, so SQL text is refused.
    QTest::newRow("id no number") << "tree" << "1 OR 1=1" << "name" << ErrorNumber::InvalidArgument;
    QTest::newRow("empty id") << "tree" << "" << "name" << ErrorNumber::InvalidArgument;
    QTest::newRow("no such table") << "tree --" << "1" << "name" << ErrorNumber::InvalidArgument;
    // Asking soldstock for a name column is refused.
    QTest::newRow("table without the column") << "soldstock" << "1" << "name" << ErrorNumber::InvalidArgument;
}

void tst_Lists::fieldByIdRefuses()
{
    QFETCH(QString, table);
    QFETCH(QString, id);
    QFETCH(QString, field);
    QFETCH(int, error);
    TestEnv env;
    NewDataFile();
    addAnimal(QStringLiteral("Bella"));
    db().exec(QStringLiteral("INSERT INTO soldstock (Offspring) VALUES ('Bo')"));
    QCOMPARE(errorNumber([&] { GetFieldById(table, id, field); }), error);
}

void tst_Lists::nameExistsInTable()
{
    TestEnv env;
    QVERIFY(!NameExistsInTable(QString(), QStringLiteral("tree"))); // nothing read: no file is open
    NewDataFile();
    // The accented names check that letter case is ignored beyond plain ASCII.
    for (const QString& name : {"Bella", "O$Brien", "Émile", "ÇA"})
        addAnimal(name);
    db().exec(QStringLiteral("INSERT INTO contacts (name) VALUES ('Ann Smith')"));
    QVERIFY(NameExistsInTable(QStringLiteral("bELLA"), QStringLiteral("tree")));
    QVERIFY(NameExistsInTable(QStringLiteral("o$brien"), QStringLiteral("tree")));
    QVERIFY(NameExistsInTable(QStringLiteral("émile"), QStringLiteral("tree")));
    QVERIFY(NameExistsInTable(QStringLiteral("ça"), QStringLiteral("tree")));
    QVERIFY(!NameExistsInTable(QStringLiteral("Bell"), QStringLiteral("tree")));
    // Accents are not ignored: Emile does not find Émile.
    QVERIFY(!NameExistsInTable(QStringLiteral("Emile"), QStringLiteral("tree")));
    // The name is bound as a value, so the quoted text finds nothing.
    QVERIFY(!NameExistsInTable(QStringLiteral("x' OR '1'='1"), QStringLiteral("tree")));
    // The table name may come in any letter case.
    QVERIFY(NameExistsInTable(QStringLiteral("ann smith"), QStringLiteral("Contacts")));
    QVERIFY(!NameExistsInTable(QStringLiteral("Bella"), QStringLiteral("contacts")));
    // The table text must be exactly one schema table name.
    QCOMPARE(errorNumber([] { NameExistsInTable(QStringLiteral("Bella"), QStringLiteral("tree t, contacts")); }),
             ErrorNumber::InvalidArgument);
    QCOMPARE(errorNumber([] { NameExistsInTable(QStringLiteral("Bella"), QStringLiteral("breeding")); }),
             ErrorNumber::InvalidArgument); // no name column
}

void tst_Lists::parentWord()
{
    TestEnv env;
    auto user = std::make_shared<User>();
    user->Father = QStringLiteral("Sire");
    user->Mother = QStringLiteral("Dam");
    app().currentUser = user;
    // Only exactly "male" gives the father word; everything else, empty text included, gives the
    // mother word.
    QCOMPARE(GetParentWord(QStringLiteral("male")), QStringLiteral("Sire"));
    QCOMPARE(GetParentWord(QStringLiteral("Male")), QStringLiteral("Dam")); // exact text only
    QCOMPARE(GetParentWord(QStringLiteral("female")), QStringLiteral("Dam"));
    QCOMPARE(GetParentWord(QString()), QStringLiteral("Dam"));
}

void tst_Lists::formatMoney_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    // A zero, as text or as a number, shows as empty, while "0.00" is kept as £0.00.
    QTest::newRow("zero text") << QVariant(QStringLiteral("0")) << QString();
    QTest::newRow("zero number") << QVariant(0.0) << QString();
    QTest::newRow("zero with decimals") << QVariant(QStringLiteral("0.00")) << QStringLiteral("£0.00");
    // A pound sign, comma grouping and two decimals.
    QTest::newRow("grouping") << QVariant(1234.5) << QStringLiteral("£1,234.50");
    // Halves round to the even digit: 0.125 gives 0.12, and 0.375 gives 0.38.
    QTest::newRow("half to even down") << QVariant(QStringLiteral("0.125")) << QStringLiteral("£0.12");
    QTest::newRow("half to even up") << QVariant(QStringLiteral("0.375")) << QStringLiteral("£0.38");
    // Text that is not a number is shown as it is.
    QTest::newRow("no number") << QVariant(QStringLiteral("n/a")) << QStringLiteral("n/a");
    // Empty text stays empty.
    QTest::newRow("empty") << QVariant(QString()) << QString();
}

void tst_Lists::formatMoney()
{
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    TestEnv env;
    QCOMPARE(FormatMoney(value), shown);
}

void tst_Lists::autoCompleteKey()
{
    // These four codes are refused, and the others below are accepted, 0 included.
    for (int key : {8, 38, 40, 46})
        QVERIFY(!IsAutoCompleteKey(key));
    for (int key : {65, 97, 32, 13, 39, 37, 0})
        QVERIFY(IsAutoCompleteKey(key));
}

void tst_Lists::stripeColours()
{
    const QColor face(0xF0, 0xF0, 0xF0);
    // "buttonface" gives back the face colour that was passed in.
    QCOMPARE(StripeColour(QStringLiteral("buttonface"), face), face);
    QCOMPARE(StripeColour(QStringLiteral("grey"), face), QColor(0xF4, 0xF4, 0xF4));
    QCOMPARE(StripeColour(QStringLiteral("blue"), face), QColor(0xCB, 0xE3, 0xF8));
    QCOMPARE(StripeColour(QStringLiteral("green"), face), QColor(0xB5, 0xEF, 0xB1));
    QCOMPARE(StripeColour(QStringLiteral("orange"), face), QColor(0xFF, 0xE0, 0xC0));
    QCOMPARE(StripeColour(QStringLiteral("pink"), face), QColor(0xFB, 0xD9, 0xE2));
    QCOMPARE(StripeColour(QStringLiteral("yellow"), face), QColor(0xFA, 0xF8, 0xA7));
    QCOMPARE(StripeColour(QStringLiteral("Blue"), face), QColor(Qt::white)); // names are exact
    // An empty name gives white, as an unknown name does.
    QCOMPARE(StripeColour(QString(), face), QColor(Qt::white));
}

void tst_Lists::titleList_data()
{
    QTest::addColumn<QString>("titles");
    QTest::addColumn<QStringList>("list");
    // Empty text gives one empty entry, not an empty list.
    QTest::newRow("empty") << "" << QStringList{""};
    QTest::newRow("one") << "Ch" << QStringList{"Ch"};
    // Shorter titles come first, and the empty piece after the trailing comma is not kept.
    QTest::newRow("long before short") << "Grand Champion,Ch," << QStringList{"Ch", "Grand Champion"};
    // Equal lengths keep their given order: lengths 2, 2, 4 and 3 give GC, CH, BIS, "Ch. ".
    QTest::newRow("equal lengths keep order") << "GC,CH,Ch. ,BIS" << QStringList{"GC", "CH", "BIS", "Ch. "};
    // A leading blank counts toward the length and an empty middle piece stays, so lengths 3, 0
    // and 2 give "", GC, " Ch".
    QTest::newRow("blanks kept, empty part") << " Ch,,GC" << QStringList{"", "GC", " Ch"};
    // Titles are kept as given, with '$' and apostrophes left unchanged.
    QTest::newRow("apostrophe") << "O'Neil Ch,O$B" << QStringList{"O$B", "O'Neil Ch"};
}

void tst_Lists::titleList()
{
    QFETCH(QString, titles);
    QFETCH(QStringList, list);
    TestEnv env;
    // Left-over entries must be replaced, not added to.
    app().titleList = QStringList{"left over"};
    LoadTitleList(titles);
    QCOMPARE(app().titleList, list);

    app().titleList = QStringList{"ccc", "a", "bb", "b", "dddd", "c"};
    // The sort is by length alone and keeps the given order among equals, so a, b and c keep their
    // input order ahead of bb.
    SortTitlesByLength();
    QCOMPARE(app().titleList, QStringList({"a", "b", "c", "bb", "ccc", "dddd"}));
}

QTEST_GUILESS_MAIN(tst_Lists)
#include "tst_lists.moc"
