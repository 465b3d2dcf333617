/*
 * Checks sale records kept in the soldstock table. SaleErrors validates a SaleInput and tidies its
 * date and buyer. InsertSale, UpdateSale and DeleteSale write sales, LoadSale reads one back,
 * NotePurchase appends a purchase note to contacts of the buyer's name, and the SaleLines
 * functions build display lines with sortable keys. Insert and update also mark the sold animal's
 * tree rows sold in one step with the sale row, so a refused tree update leaves both tables
 * unchanged. Names and notes are stored with $ for an apostrophe and read back with the
 * apostrophe.
 */
#include "breeding/Sales.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QTest>

namespace {

// The date message as SaleErrors writes it, with the leading line break that puts it after the
// breed line.
const QString kDateLine = QStringLiteral("\rPlease enter the Date Sold in date format  - ( dd/mm/yyyy )");

// The main database of the environment each test sets up.
Database& db()
{
    return *app().dbMain;
}

// "name|sire|dam|dob|dateSold|dobKey|dateSoldKey" of each line.
QStringList shown(const QList<SaleLine>& lines)
{
    QStringList out;
    for (const SaleLine& l : lines)
        out << QStringList{l.name, l.sire, l.dam, l.dob, l.dateSold, l.dobKey, l.dateSoldKey}.join(QLatin1Char('|'));
    return out;
}

// A complete, valid sale of Rex to Ann used as the base by several tests; the dam's apostrophe
// checks how names are stored.
SaleInput rexToAnn()
{
    SaleInput s;
    s.offspring = QStringLiteral("Rex");
    s.sire = QStringLiteral("Max");
    s.dam = QStringLiteral("O'Hara");
    s.breed = QStringLiteral("Rex");
    s.colour = QStringLiteral("Castor");
    s.dob = QStringLiteral("01/01/2012");
    s.dateSold = QStringLiteral("15/03/2013");
    s.buyer = QStringLiteral("Ann");
    s.notes = QStringLiteral("Paid in full");
    return s;
}

} // namespace

class tst_Sales : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void errors_data();
    void errors();
    void storeMarkAndNote();
    void writesAreWholeOrNothing();
    void listings();
};

void tst_Sales::errors_data()
{
    // Each row gives the input fields, the expected message, and the date and buyer that
    // SaleErrors leaves in the input.
    QTest::addColumn<QString>("breed");
    QTest::addColumn<QString>("offspring");
    QTest::addColumn<QString>("dateSold");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("buyer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("dateAfter");
    QTest::addColumn<QString>("buyerAfter");

    // With nothing entered, the breed, offspring and colour messages are joined by carriage
    // returns. An empty date becomes 01/01/1925 and an empty buyer becomes Unknown, and neither
    // produces a message.
    QTest::newRow("all empty") << "" << "" << "" << "" << ""
                               << "Please choose a breed.\rPlease enter the name of the offspring.\rPlease enter the "
                                  "Colour of the offspring."
                               << "01/01/1925" << "Unknown";
    QTest::newRow("only the breed") << "" << "Rex" << "15/03/2013" << "Red" << "Ann"
                                    << "Please choose a breed." << "15/03/2013" << "Ann";
    // When only a later field is missing, the message still starts with the breed line, left
    // empty; an ISO date also passes.
    QTest::newRow("only the offspring: an empty first line")
        << "Rex" << "" << "2013-03-15" << "Red" << "Ann" << "\rPlease enter the name of the offspring."
        << "2013-03-15" << "Ann";
    // Unknown is refused as a date but kept as entered, while the empty buyer still becomes
    // Unknown.
    QTest::newRow("Unknown is no date") << "Rex" << "Rex" << "Unknown" << "Red" << "" << kDateLine << "Unknown"
                                        << "Unknown";
    // 01/01/1925, the value an empty date turns into, passes as a date.
    QTest::newRow("the marker is a date") << "Rex" << "Rex" << "01/01/1925" << "Red" << "Ann" << "" << "01/01/1925"
                                          << "Ann";
    // An impossible day is refused with the colour message after it, and each line break in the
    // buyer becomes " , ".
    QTest::newRow("two-line buyer, refused sale") << "Rex" << "Rex" << "31/02/2013" << "" << "Ann\r\nHill Farm\r\n"
                                                  << kDateLine + "\rPlease enter the Colour of the offspring."
                                                  << "31/02/2013" << "Ann , Hill Farm , ";
}

void tst_Sales::errors()
{
    QFETCH(QString, breed);
    QFETCH(QString, offspring);
    QFETCH(QString, dateSold);
    QFETCH(QString, colour);
    QFETCH(QString, buyer);
    TestEnv env;
    SaleInput s;
    s.breed = breed;
    s.offspring = offspring;
    s.dateSold = dateSold;
    s.colour = colour;
    s.buyer = buyer;
    // SaleErrors is given the format shown in its date message and may change the input it is
    // passed, so the date and buyer are checked afterwards.
    QTEST(SaleErrors(s, QStringLiteral("dd/mm/yyyy")), "message");
    QTEST(s.dateSold, "dateAfter");
    QTEST(s.buyer, "buyerAfter");
}

void tst_Sales::storeMarkAndNote()
{
    TestEnv env;
    NewDataFile();
    // The first row already has a date sold, which the sale leaves as it was.
    AddAnimal(QStringLiteral("Rex"), {{"sold", 0}, {"datesold", "2020-05-01"}});
    AddAnimal(QStringLiteral("rex"), {{"sold", 0}}); // names compare without letter case
    // Ann and ANN both match the buyer and Bob does not; Ann's existing note keeps its $ as
    // stored.
    db().exec(QStringLiteral("INSERT INTO contacts (name, notes) VALUES ('Ann', 'Likes$s Rex'), ('Bob', NULL), "
                             "('ANN', NULL)"));

    const SaleInput s = rexToAnn();
    const qint64 id = InsertSale(s);
    // The sale row keeps the DOB as entered and stores the date sold as yyyy-MM-dd, the dam with $
    // for its apostrophe, and the notes in the Address column.
    QCOMPARE(ColumnValues(QStringLiteral("SELECT ID || '|' || Dam || '|' || Offspring || '|' || DOB || '|' || Breed || "
                                         "'|' || Colour || '|' || DateSold || '|' || SoldTo || '|' || Sire || '|' || "
                                         "Address FROM soldstock")),
             QStringList{QString::number(id) +
                         "|O$Hara|Rex|01/01/2012|Rex|Castor|2013-03-15|Ann|Max|Paid in full"});
    // Both tree rows matching Rex now read sold -1, and their datesold values are not touched.
    QCOMPARE(ColumnValues(QStringLiteral("SELECT CAST(sold AS INTEGER) || ':' || ifnull(datesold, '-') FROM tree ORDER BY id")),
             (QStringList{"-1:2020-05-01", "-1:-"}));

    // Each contact of the buyer's name gets the note after its own notes.
    QVERIFY(NotePurchase(s));
    // The note starts on a new line with the date sold and the offspring, with the sale notes
    // indented on a further line.
    const QString note = QStringLiteral("\r\n15/03/2013 - purchased Rex\r\n       Paid in full");
    QCOMPARE(ColumnValues(QStringLiteral("SELECT ifnull(notes, '-') FROM contacts ORDER BY id")),
             (QStringList{"Likes$s Rex" + note, "-", note}));

    // A buyer without a contact: nothing changes.
    SaleInput free = s;
    free.buyer = QStringLiteral("Unknown");
    const QStringList before = TableRows(db(), QStringLiteral("contacts"));
    // NotePurchase returns false when no contact has the buyer's name.
    QVERIFY(!NotePurchase(free));
    QCOMPARE(TableRows(db(), QStringLiteral("contacts")), before);

    // An update rewrites that sale only, and reads back with its line breaks.
    const qint64 other = InsertSale(s);
    SaleInput changed = s;
    changed.buyer = QStringLiteral("Ann , Hill Farm");
    changed.notes = QStringLiteral("Kit$s , cage");
    changed.dateSold = QStringLiteral("01/01/1925");
    // Line breaks are stored as " , " and 01/01/1925 as 1925-01-01. LoadSale turns " , " back into
    // line breaks, $ into an apostrophe and the 1925 date into Unknown.
    UpdateSale(id, changed);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT DateSold || '|' || SoldTo FROM soldstock ORDER BY ID")),
             (QStringList{"1925-01-01|Ann , Hill Farm", "2013-03-15|Ann"}));
    const SaleInput loaded = LoadSale(id);
    QCOMPARE(loaded.buyer, QStringLiteral("Ann\r\nHill Farm"));
    QCOMPARE(loaded.notes, QStringLiteral("Kit's\r\ncage"));
    QCOMPARE(loaded.dam, QStringLiteral("O'Hara"));
    QCOMPARE(loaded.dateSold, QStringLiteral("Unknown"));
    // The log line gives the date as entered and the buyer as stored.
    QCOMPARE(SaleLogLine(changed),
             QStringLiteral("Save Sold: Rex , Date Sold - 01/01/1925' Sold To - Ann , Hill Farm"));

    // Deleting a sale removes only its row, and the tree rows stay marked sold.
    DeleteSale(other);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT COUNT(*) FROM soldstock")), QStringList{"1"});
    QCOMPARE(ColumnValues(QStringLiteral("SELECT CAST(sold AS INTEGER) FROM tree ORDER BY id")), (QStringList{"-1", "-1"}));
    // Updating or reading a deleted id raises AppError number 3021.
    try {
        UpdateSale(other, s);
        QFAIL("a deleted sale was updated");
    } catch (const AppError& e) {
        QCOMPARE(e.number(), 3021);
    }
    try {
        LoadSale(other);
        QFAIL("a deleted sale was read");
    } catch (const AppError& e) {
        QCOMPARE(e.number(), 3021);
    }
}

void tst_Sales::writesAreWholeOrNothing()
{
    TestEnv env;
    NewDataFile();
    AddAnimal(QStringLiteral("Rex"), {{"sold", 0}});
    const qint64 id = InsertSale(rexToAnn());
    // Resetting sold and adding a trigger that aborts every tree update makes the tree step of
    // each later write fail.
    db().exec(QStringLiteral("UPDATE tree SET sold = 0"));
    db().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tree BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The insert and the update must both throw and leave soldstock and the tree flag exactly as
    // before, so the sale row is undone along with the refused tree update.
    const QStringList before = TableRows(db(), QStringLiteral("soldstock"));

    QVERIFY_THROWS_EXCEPTION(AppError, InsertSale(rexToAnn()));
    SaleInput changed = rexToAnn();
    changed.colour = QStringLiteral("Blue");
    QVERIFY_THROWS_EXCEPTION(AppError, UpdateSale(id, changed));
    QCOMPARE(TableRows(db(), QStringLiteral("soldstock")), before);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT CAST(sold AS INTEGER) FROM tree")), QStringList{"0"});
}

void tst_Sales::listings()
{
    TestEnv env; // today: 14 December 2026
    NewDataFile();
    // Max has two tree rows, and only the first one's titles are shown with his name, even where a
    // sale spells him max.
    AddAnimal(QStringLiteral("Max"), {{"prefix", "Gr Ch"}, {"suffix", "Jr$s"}});
    AddAnimal(QStringLiteral("Max"), {{"prefix", "Later"}}); // the first row of a name counts
    AddAnimal(QStringLiteral("O$Hara"), {{"prefix", "D$Art"}});
    // Max's own sale, his offspring's (he is the sire, then the dam in an odd row), and others'.
    AddSale({{"Offspring", "Kit"}, {"Sire", "max"}, {"Dam", "O$Hara"}, {"DOB", "2026-03-02"}, {"DateSold", "2026-06-01"}});
    AddSale({{"Offspring", "Max"}, {"DOB", ""}, {"DateSold", "20/01/2026"}}); // an older short date
    AddSale({{"Offspring", "Pip"}, {"Dam", "Max"}, {"DOB", "Unknown"}, {"DateSold", "1925-01-01"}});
    AddSale({{"Offspring", "Zed"}, {"DOB", "05/06/2025"}, {"DateSold", "2025-12-14"}});
    AddSale({{"Offspring", "Ada"}, {"DateSold", "2025-12-15"}, {"SoldTo", QString(70, QLatin1Char('b'))}});
    // This date sold does not parse, and the sale turns up in none of the listings below.
    AddSale({{"Offspring", "Bo"}, {"DateSold", "not a date"}});

    // Listing by name finds sales where Max is offspring, sire or dam, oldest date sold first. An
    // empty or Unknown DOB shows Unknown with an empty key, and the 1925 date sold shows as
    // Unknown.
    QCOMPARE(shown(SaleLinesByName(QStringLiteral("Max"))),
             (QStringList{"Pip||Gr Ch Max Jr$s|Unknown|Unknown||", "Gr Ch Max Jr$s|||Unknown|20/01/2026||2026-01-20",
                          "Kit|Gr Ch max Jr$s|D'Art O'Hara|02/03/2026|01/06/2026|2026-03-02|2026-06-01"}));
    // Ada's sale: the day after a year before today; Zed's, on it, is not listed.
    QCOMPARE(shown(SaleLinesOfLast12Months(QDate(2026, 12, 14))),
             (QStringList{"Kit|Gr Ch max Jr$s|D'Art O'Hara|02/03/2026|01/06/2026|2026-03-02|2026-06-01",
                          "Gr Ch Max Jr$s|||Unknown|20/01/2026||2026-01-20", "Ada|||Unknown|15/12/2025||2025-12-15"}));
    // The last twelve months list newest first, while year lists run oldest first; 1925 finds the
    // sale whose date shows Unknown.
    QCOMPARE(shown(SaleLinesByYear(QStringLiteral("1925"))), QStringList{"Pip||Gr Ch Max Jr$s|Unknown|Unknown||"});
    // Spaces around the year are ignored, and a year that is not a number lists nothing.
    QCOMPARE(shown(SaleLinesByYear(QStringLiteral(" 2025"))),
             (QStringList{"Zed|||05/06/2025|14/12/2025|2025-06-05|2025-12-14", "Ada|||Unknown|15/12/2025||2025-12-15"}));
    QVERIFY(SaleLinesByYear(QStringLiteral("20x5")).isEmpty());
    const QList<SaleLine> ada = SaleLinesByYear(QStringLiteral("2025"));
    // The buyer text is cut to 58 characters followed by "...", here from 70 letters.
    QCOMPARE(ada.last().soldTo, QString(58, QLatin1Char('b')) + QStringLiteral("..."));
}

QTEST_GUILESS_MAIN(tst_Sales)
#include "tst_sales.moc"
