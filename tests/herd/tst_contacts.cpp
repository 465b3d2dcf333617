/*
 * Checks the contact functions against a fresh data file. addRow inserts rows with raw SQL so that
 * stored forms can be set directly, including '$' where the display shows an apostrophe.
 * ContactLines, InsertContact, LoadContact, ContactSaveLogLine and ReplaceContact are then
 * compared with the expected display and stored values. Each test builds its own TestEnv and data
 * file, so db() is usable only after NewDataFile.
 */
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "herd/Contacts.h"
#include "support/DataFiles.h"
#include "support/TestEnv.h"

#include <QTest>

namespace {

Database& db()
{
    // Dereferences dbMain without a check, so an open data file is a precondition.
    return *app().dbMain;
}

qint64 addRow(const QString& columns, const QVariantList& values)
{
    // One "?" per value, so the values bind to the named columns in order; the new row's id is
    // returned.
    QStringList marks;
    for (int i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    db().exec(QStringLiteral("INSERT INTO contacts (") + columns + QStringLiteral(") VALUES (") +
                  marks.join(QLatin1Char(',')) + QLatin1Char(')'),
              values);
    return db().lastInsertId();
}

QStringList names(const QList<ContactLine>& lines)
{
    QStringList out;
    for (const ContactLine& l : lines)
        out << l.name;
    return out;
}

} // namespace

class tst_Contacts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void linesShowStoredValues();
    void categoryFilter();
    void storeLoadAndLogLine();
    void replaceIsWholeOrNothing();
};

void tst_Contacts::linesShowStoredValues()
{
    TestEnv env;
    NewDataFile();
    const QString sixty(60, QLatin1Char('n'));
    addRow("name, address, city, state, country, postcode, phone, email, category, notes",
           {"Jo$s Farm", "1 Mill$s Lane", "Ely", "", "", "CB7 4", "0123", "jo@farm", "Breeder",
            sixty});
    // An imported contact: no city, state, country, postcode or category at all.
    addRow("name, address, phone, email, notes", {"$5 Club", "Hall", "9", "", sixty + "x"});
    addRow("name, notes", {"Lines", "one\r\ntwo"});

    // An empty filter lists every contact in insertion order.
    const QList<ContactLine> lines = ContactLines(QString());
    QCOMPARE(names(lines), (QStringList{"Jo's Farm", "$5 Club", "Lines"}));
    // Non-empty address, city and postcode are joined with ", " while the empty state and country
    // are skipped, and '$' is shown as an apostrophe.
    QCOMPARE(lines[0].address, QStringLiteral("1 Mill's Lane, Ely, CB7 4"));
    QCOMPARE(lines[0].notes, sixty);
    QCOMPARE(lines[1].address, QStringLiteral("Hall"));
    QCOMPARE(lines[1].category, QString());
    // Notes longer than 60 characters are cut: 61 characters become 58 plus "...", while exactly
    // 60 are kept whole.
    QCOMPARE(lines[1].notes, QString(58, QLatin1Char('n')) + QStringLiteral("..."));
    // Each CRLF is shown as two spaces.
    QCOMPARE(lines[2].notes, QStringLiteral("one  two"));
    QCOMPARE(lines[2].address, QString());
}

void tst_Contacts::categoryFilter()
{
    TestEnv env;
    NewDataFile();
    addRow("name, category", {"Zed", "Breeder"});
    addRow("name, category", {"Amy", "Buyer"});
    addRow("name, category", {"Bob", "breeder"});
    addRow("name, category", {"Cy", "Vet$s"}); // written by an older version
    addRow("name", {"Dot"});

    QCOMPARE(names(ContactLines(kAllContacts)), (QStringList{"Zed", "Amy", "Bob", "Cy", "Dot"}));
    // The category match ignores case ("breeder" matches) but needs the whole word ("Bree" matches
    // nothing), and the results come sorted by name.
    QCOMPARE(names(ContactLines(QStringLiteral("Breeder"))), (QStringList{"Bob", "Zed"}));
    QCOMPARE(names(ContactLines(QStringLiteral("Bree"))), QStringList());
    // A filter written with an apostrophe matches a category stored with '$'.
    QCOMPARE(names(ContactLines(QStringLiteral("Vet's"))), QStringList{"Cy"});
}

void tst_Contacts::storeLoadAndLogLine()
{
    TestEnv env;
    NewDataFile();
    Contact c;
    c.name = QStringLiteral("Jo's Farm");
    c.address = QStringLiteral("1 Mill's Lane\r\nUpper End");
    c.city = QStringLiteral("King's Lynn");
    c.country = QStringLiteral("United Kingdom");
    c.category = QStringLiteral("Breeder");
    c.notes = QStringLiteral("Bought O'Malley\r\n       good");
    const qint64 id = InsertContact(c);

    const QSqlRecord row = db().query(QStringLiteral("SELECT * FROM contacts WHERE ID = ?"), {id}).first();
    // Name, address and notes are stored with '$' for each apostrophe, but city keeps its
    // apostrophe as written.
    QCOMPARE(row.value("name").toString(), QStringLiteral("Jo$s Farm"));
    QCOMPARE(row.value("address").toString(), QStringLiteral("1 Mill$s Lane\r\nUpper End"));
    QCOMPARE(row.value("city").toString(), QStringLiteral("King's Lynn"));
    // A field left unset is stored as empty text, not NULL.
    QCOMPARE(row.value("state").toString(), QString()); // empty text, not NULL
    QVERIFY(!row.isNull("state"));
    QCOMPARE(row.value("notes").toString(), QStringLiteral("Bought O$Malley\r\n       good"));

    const Contact back = LoadContact(id);
    QCOMPARE(back.name, c.name);
    QCOMPARE(back.address, c.address);
    QCOMPARE(back.city, c.city);
    QCOMPARE(back.notes, c.notes);

    Contact onlyName;
    onlyName.name = QStringLiteral("Ann");
    onlyName.country = QStringLiteral("United Kingdom");
    // Empty fields keep their comma slots, so every field stays at a fixed position in the log
    // line.
    QCOMPARE(ContactSaveLogLine(onlyName), QStringLiteral("Save Contact: Ann,,,United Kingdom,,,,[],"));

    // Loading an id that has no row throws AppError.
    QVERIFY_THROWS_EXCEPTION(AppError, LoadContact(id + 100));
}

void tst_Contacts::replaceIsWholeOrNothing()
{
    TestEnv env;
    NewDataFile();
    const qint64 first = addRow("name", {"Old"});
    const qint64 other = addRow("name", {"Other"});
    Contact c;
    c.name = QStringLiteral("New");
    const qint64 replaced = ReplaceContact(first, c);
    // Replacing deletes the row and inserts a new one, so it gets an id above every existing row
    // and moves to the end.
    QVERIFY(replaced > other);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name FROM contacts ORDER BY ID")), (QStringList{"Other", "New"}));

    // A refused insert leaves the old row where it was.
    db().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON contacts BEGIN SELECT RAISE(ABORT, 'full'); END"));
    c.name = QStringLiteral("Newer");
    QVERIFY_THROWS_EXCEPTION(AppError, ReplaceContact(replaced, c));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name FROM contacts ORDER BY ID")), (QStringList{"Other", "New"}));
}

QTEST_MAIN(tst_Contacts)
#include "tst_contacts.moc"
