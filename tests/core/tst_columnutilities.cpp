// Removing and swapping custom fields of the open data file.
#include "core/AppState.h"
#include "core/ColumnUtilities.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Logs.h"
#include "core/Schema.h"
#include "core/User.h"
#include "support/DataFiles.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QTest>

// Each test builds its own TestEnv and new data file, so no init or cleanup slot is needed.
class tst_ColumnUtilities : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void removeOneCustomField();
    void removeAllCustomFields();
    void removeMissingColumn();
    void refusesOtherColumns();
    void swapCustomFields();
    void failedSwapChangesNothing();
    void currentStockIndexOutlivesColumnChanges();
};

namespace {
// Valid only while the calling test's TestEnv and data file exist.
Database& db()
{
    return *app().dbMain;
}

// A herd whose twelve custom fields all hold values and names, and a row in the other tables.
void fillHerd()
{
    // The updates have no WHERE, so every rozozodu row gets Name 1 to Name 12.
    for (int n = 1; n <= 12; ++n)
        db().exec(QStringLiteral("UPDATE rozozodu SET %1 = ?").arg(Schema::customName(n)), {QStringLiteral("Name %1").arg(n)});
    db().exec("UPDATE rozozodu SET fldBreederName = 'Jo', fldGestation = 31");
    for (const char* animal : {"Bella", "Max", "Nell"}) {
        db().exec("INSERT INTO tree (name, dob, sold, notes) VALUES (?, '2024-05-17', 0, 'n')", {QString(animal)});
        // Field n of each animal holds its name and n, such as Bella 5, so a swap shows as values
        // trading columns.
        for (int n = 1; n <= 12; ++n)
            db().exec(QStringLiteral("UPDATE tree SET %1 = ? WHERE name = ?").arg(Schema::customField(n)),
                      {QStringLiteral("%1 %2").arg(animal).arg(n), QString(animal)});
    }
    // Rows in weights, contacts and print let allRows show that column changes leave the other
    // tables alone.
    db().exec("INSERT INTO weights (weightDate, name, weight) VALUES ('2025-01-02', 'Bella', '2.5')");
    db().exec("INSERT INTO contacts (name) VALUES ('Ann')");
    db().exec("INSERT INTO print (name) VALUES ('Custom')");
}

// Every row of every table, leaving out the named columns.
QStringList allRows(const QStringList& leaveOut)
{
    QStringList out;
    // Each table's name is put before its rows, so a difference shows which table it is in.
    for (const Schema::Table& t : Schema::tables())
        out << t.name << TableRows(db(), t.name, leaveOut);
    return out;
}

// Counts rows whose column holds something other than null or empty text; 0 means the column was
// cleared.
int filled(const QString& table, const QString& column)
{
    return db()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS NOT NULL AND %2 <> ''")
                    .arg(Schema::quoted(table), Schema::quoted(column)))
        .toInt();
}

// A cleared or swapped column is expected at the end of its table, so the last count names are
// compared in order.
QStringList lastColumns(const QString& table, int count)
{
    const QStringList names = db().columnNames(table);
    return names.mid(names.size() - count);
}
} // namespace

// Removing one custom field empties it and puts it last in its table, declared TEXT. Every other
// value and the current-stock index stay. The user's CustomName3 in memory is untouched.
void tst_ColumnUtilities::removeOneCustomField()
{
    TestEnv env;
    NewDataFile();
    fillHerd();
    app().currentUser->CustomName3 = QStringLiteral("Name 3");
    // The snapshot leaves out the two columns being cleared, so it must match exactly afterwards.
    const QStringList others = allRows({"customField3", "fldCustomName3"});

    RemoveCustomFields("customField3", "fldCustomName3");
    QCOMPARE(lastColumns("tree", 1), QStringList{"customField3"});
    QCOMPARE(lastColumns("rozozodu", 1), QStringList{"fldCustomName3"});
    QCOMPARE(DeclaredType(db(), "tree", "customField3").value_or(QString()), QStringLiteral("TEXT"));
    QCOMPARE(filled("tree", "customField3"), 0);
    QCOMPARE(filled("rozozodu", "fldCustomName3"), 0);
    QCOMPARE(allRows({"customField3", "fldCustomName3"}), others);
    // tree keeps 40 columns: the field was cleared and placed last, not dropped for good.
    QCOMPARE(db().columnNames("tree").size(), 40);
    QVERIFY(db().indexExists(QStringLiteral("idx_tree_current"))); // its condition reads no custom field
    QCOMPARE(app().currentUser->CustomName3, QStringLiteral("Name 3")); // until the settings load again
    QCOMPARE(env.prompt().shown.size(), 0);
    QVERIFY(!QFile::exists(ErrorLogPath()));
}

void tst_ColumnUtilities::removeAllCustomFields()
{
    TestEnv env;
    NewDataFile();
    fillHerd();
    app().currentUser->CustomName1 = QStringLiteral("Name 1");
    app().currentUser->CustomName12 = QStringLiteral("Name 12");
    QStringList fields, names;
    for (int n = 1; n <= 12; ++n) {
        fields << Schema::customField(n);
        names << Schema::customName(n);
    }
    const QStringList others = allRows(fields + names);

    // all clears the twelve fields and twelve names in one call. Unlike the single case, it also
    // blanks the user's CustomName values.
    RemoveCustomFields("all", "");
    // The fields come back last in numeric order, 1 to 12.
    QCOMPARE(lastColumns("tree", 12), fields);
    QCOMPARE(lastColumns("rozozodu", 12), names);
    for (int n = 0; n < 12; ++n) {
        QCOMPARE(filled("tree", fields[n]), 0);
        QCOMPARE(filled("rozozodu", names[n]), 0);
    }
    QCOMPARE(allRows(fields + names), others);
    QCOMPARE(app().currentUser->CustomName1, QString());
    QCOMPARE(app().currentUser->CustomName12, QString());
    QCOMPARE(env.prompt().shown.size(), 0);
}

void tst_ColumnUtilities::removeMissingColumn()
{
    TestEnv env;
    NewDataFile();
    fillHerd();
    // With customField5 already dropped, the tree half of the removal fails.
    db().exec("ALTER TABLE tree DROP COLUMN customField5");

    RemoveCustomFields("customField5", "fldCustomName5");
    QCOMPARE(env.prompt().shown.size(), 1); // the tree column was missing; the settings column went
    QCOMPARE(env.prompt().shown.first().box.title, QStringLiteral("Brevalon"));
    QVERIFY2(env.prompt().shown.first().box.text.contains("no such column"),
             qPrintable(env.prompt().shown.first().box.text));
    // customField5 is again the last tree column, so it is re-added even though removing it
    // failed.
    QCOMPARE(lastColumns("tree", 1), QStringList{"customField5"});
    QCOMPARE(lastColumns("rozozodu", 1), QStringList{"fldCustomName5"});
    QCOMPARE(filled("rozozodu", "fldCustomName5"), 0);
}

// Only the custom field and custom name columns, or the lower-case word all, are accepted. Each
// other argument gets its own box, and no row or schema statement may change.
void tst_ColumnUtilities::refusesOtherColumns()
{
    TestEnv env;
    NewDataFile();
    fillHerd();
    const QStringList before = allRows({});
    const QStringList layout = SchemaStatements(db());

    RemoveCustomFields("name", "fldBreederName");
    RemoveCustomFields("All", "");
    QCOMPARE(env.prompt().messages(),
             QStringList({"Brevalon|Not a custom field: name", "Brevalon|Not a custom field: fldBreederName",
                          "Brevalon|Not a custom field: All", "Brevalon|Not a custom field: "}));
    // DeleteField returns false for an unknown column and for a table outside the schema.
    QVERIFY(!DeleteField(db(), "tree", "bogus"));
    QVERIFY(!DeleteField(db(), "sqlite_master", "name"));
    // mid(4) skips the four boxes from the refused removals.
    QCOMPARE(env.prompt().messages().mid(4),
             QStringList({"Brevalon|Unknown column: tree.bogus", "Brevalon|Unknown table: sqlite_master"}));
    QCOMPARE(allRows({}), before);
    QCOMPARE(SchemaStatements(db()), layout);
}

void tst_ColumnUtilities::swapCustomFields()
{
    TestEnv env;
    NewDataFile();
    fillHerd();
    const QStringList others = allRows({"customField2", "customField5", "fldCustomName2", "fldCustomName5"});

    // Both swaps use the Memo type, and each is expected to leave its two columns last in the
    // order given.
    SwapCustomFields(db(), "tree", "customField2", "customField5", Schema::Type::Memo);
    SwapCustomFields(db(), "rozozodu", "fldCustomName2", "fldCustomName5", Schema::Type::Memo);
    QCOMPARE(lastColumns("tree", 2), QStringList({"customField2", "customField5"}));
    QCOMPARE(lastColumns("rozozodu", 2), QStringList({"fldCustomName2", "fldCustomName5"}));
    // Each row's values trade places, so Bella's 2 and 5 read back as Bella 5/Bella 2.
    QCOMPARE(db().scalar("SELECT group_concat(customField2 || '/' || customField5, ' ') FROM "
                         "(SELECT * FROM tree ORDER BY id)")
                 .toString(),
             QStringLiteral("Bella 5/Bella 2 Max 5/Max 2 Nell 5/Nell 2"));
    QCOMPARE(db().scalar("SELECT fldCustomName2 || '/' || fldCustomName5 FROM rozozodu").toString(),
             QStringLiteral("Name 5/Name 2"));
    // Every column apart from the four swapped ones must be unchanged.
    QCOMPARE(allRows({"customField2", "customField5", "fldCustomName2", "fldCustomName5"}), others);
    // Still text columns that compare without regard to case.
    QCOMPARE(db().scalar("SELECT COUNT(*) FROM tree WHERE customField2 = 'bella 5'").toInt(), 1);
}

void tst_ColumnUtilities::failedSwapChangesNothing()
{
    TestEnv env;
    NewDataFile();
    fillHerd();
    db().exec("ALTER TABLE tree DROP COLUMN customField7");
    const QStringList before = allRows({});
    const QStringList layout = SchemaStatements(db());

    // Counts as refused only when SwapCustomFields throws AppError; returning normally means the
    // swap went through.
    const auto refused = [](const QString& table, const QString& a, const QString& b) {
        try {
            SwapCustomFields(db(), table, a, b, Schema::Type::Memo);
        } catch (const AppError&) {
            return true;
        }
        return false;
    };
    QVERIFY(refused("tree", "customField2", "customField7")); // fails after the work columns were added
    // name is not a custom field.
    QVERIFY(refused("tree", "customField2", "name"));
    // weights has no custom fields to swap.
    QVERIFY(refused("weights", "name", "weight"));
    // After all three refusals, the rows and the schema must match the snapshot taken before them.
    QCOMPARE(allRows({}), before);
    QCOMPARE(SchemaStatements(db()), layout);
}

// The current stock's index reads the status flags in its condition: a flag's column can still be
// converted, and the index is there again, whole, when the column is.
void tst_ColumnUtilities::currentStockIndexOutlivesColumnChanges()
{
    TestEnv env;
    NewDataFile();
    fillHerd();
    // With every animal alive and owned and only Max sold, the current stock is expected to be
    // Bella and Nell.
    db().exec("UPDATE tree SET deceased = 0, owner = -1");
    db().exec("UPDATE tree SET sold = -1 WHERE name = 'Max'");
    const QString list =
        QStringLiteral("SELECT name FROM tree WHERE ") + Schema::currentStockCondition + QStringLiteral(" ORDER BY name, id");
    const QString stock = QStringLiteral("SELECT group_concat(name, ',') FROM (") + list + QLatin1Char(')');
    QCOMPARE(db().scalar(stock).toString(), QStringLiteral("Bella,Nell"));

    // Converting sold to Boolean re-declares it INTEGER, and idx_tree_current must exist
    // afterwards.
    ConvertFieldType(db(), "tree", "sold", Schema::Type::Boolean);
    QCOMPARE(DeclaredType(db(), "tree", "sold").value_or(QString()), QStringLiteral("INTEGER"));
    QVERIFY(db().indexExists(QStringLiteral("idx_tree_current")));
    // A covering-index scan means the list is answered from idx_tree_current alone, so the rebuilt
    // index still holds every column the query reads.
    QCOMPARE(db().query(QStringLiteral("EXPLAIN QUERY PLAN ") + list).value(0).value(QStringLiteral("detail")).toString(),
             QStringLiteral("SCAN tree USING COVERING INDEX idx_tree_current"));
    QCOMPARE(db().scalar(stock).toString(), QStringLiteral("Bella,Nell"));
    // The database must pass its integrity check after the column was rebuilt.
    QCOMPARE(db().scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    QVERIFY(!QFile::exists(ErrorLogPath()));
}

// Runs the tests under a non-GUI application object.
QTEST_GUILESS_MAIN(tst_ColumnUtilities)
#include "tst_columnutilities.moc"
