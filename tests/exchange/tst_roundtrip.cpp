// Every file the program writes for another herd or another program, read back by its reader: each
// value comes back as it was typed (or as the file's own rule writes it: a comma in a CSV cell is
// two blanks, an animal's notes are one line).
#include "core/AppState.h"
#include "core/Database.h"
#include "core/QuoteColumns.h"
#include "core/TextUtils.h"
#include "exchange/CsvExport.h"
#include "exchange/CsvImport.h"
#include "exchange/PedigreeHtml.h"
#include "exchange/RecordImport.h"
#include "support/DataFiles.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSqlRecord>
#include <QTest>

namespace {

using Row = QList<std::pair<QString, QVariant>>; // column, value as typed (dates ISO)

// What a breeder typed: an apostrophe in every text, line breaks, a tab, a semicolon, a double
// quote, a comma, blanks at both ends, a backquote, "$" before a digit and "$" in a column kept as
// typed, several scripts.
const QString kSire = QStringLiteral("Rex \"Big\" O'Neil");
// Mixes a semicolon with characters outside Latin, one of them above the Basic Multilingual Plane
// and so held as two UTF-16 units.
const QString kDam = QStringLiteral("Daisy; \u5c0f\u767d \U0001F430");
const QString kKit = QStringLiteral("Jo's Star \u0100\u00c9");

// Builds the rows again on every call, always in the same order. typed() relies on that order to
// find the nth row of a table.
QList<std::pair<QString, Row>> typedRows()
{
    // Every animal gets the same base columns and twelve custom fields, each with an apostrophe
    // and a non-Latin letter. The table-specific columns follow them.
    const auto animal = [](const QString& name, const QString& sex, const QVariant& dob, const QString& ps,
                           const QString& pd, const Row& more) {
        Row r{{"name", name}, {"sex", sex}, {"dob", dob}, {"ps", ps}, {"pd", pd}, {"deceased", 0}, {"sold", 0},
              {"breeder", -1}, {"owner", -1}, {"leased", 0}, {"journal", ""}};
        for (int n = 1; n <= 12; ++n)
            r << std::pair{QStringLiteral("customField%1").arg(n), QVariant(QStringLiteral("C%1's \u0416").arg(n))};
        return r + more;
    };
    QList<std::pair<QString, Row>> rows;
    rows << std::pair{QStringLiteral("tree"),
                      animal(kSire, "male", "2020-01-02", "", "",
                             {{"colour", "Black\r\nTan"}, {"breed", "Miller's Rex"}, {"tag", "T'a $5"},
                              {"callname", "Rexy's"}, {"notes", "Won; at \"Show\", 1st\r\nline 2"},
                              {"prefix", "CH's"}, {"suffix", ""}, {"cage", "O'Hara\t5"},
                              {"health", "Jo's"}, {"dateDeceased", ""}, {"picture", "Rex's.jpg"}})};
    rows << std::pair{QStringLiteral("tree"),
                      animal(kDam, "female", QVariant(), "", "",
                             {{"colour", " Jo's Tort "}, {"breed", "Rex `Astrex` US$s"}, {"tag", ""},
                              {"callname", " Dee"}, {"notes", ""}, {"prefix", ""}, {"suffix", "Gr Ch  "},
                              {"cage", ""}, {"health", ""}, {"dateDeceased", ""}, {"picture", ""}})};
    // The kit names the sire and dam as its parents. Its 1925 date of birth and dd/mm death date
    // test dates outside the recent range.
    rows << std::pair{QStringLiteral("tree"),
                      animal(kKit, "male", "1925-01-01", kSire, kDam,
                             {{"colour", "\u0634\u0645\u0633"}, {"breed", "\u03a5'\u03c2"}, {"tag", "K\"1\""},
                              {"callname", ""}, {"notes", "Kit's\tnote"}, {"prefix", ""}, {"suffix", "Jr"},
                              {"cage", "3;4"}, {"health", ""}, {"dateDeceased", "01/02/2021"}, {"picture", ""}})};
    rows << std::pair{QStringLiteral("Breeding"),
                      Row{{"Breed", "Miller's Rex"}, {"Boar", kSire}, {"Sow", kDam}, {"Due", "2024-04-01"},
                          {"Mated", "2024-03-01"}, {"Born", "2024-04-02"}, {"NumBoars", "2"}, {"NumSows", "3"},
                          {"Stillborn", "0"}, {"Colour", "Jo's litter\r\nfine"}, {"Unsuccessful", 0}}};
    rows << std::pair{QStringLiteral("vaccinations"), Row{{"name", kKit}, {"duedate", "2024-04-03"},
                                                          {"vaccination", "RHD's \"2\""}, {"done", "y"}}};
    rows << std::pair{QStringLiteral("weights"),
                      Row{{"name", kKit}, {"weightDate", "2024-04-05"}, {"weightTime", "10 o'clock"}, {"weight", "2.5"}}};
    rows << std::pair{QStringLiteral("soldstock"),
                      Row{{"Offspring", kKit}, {"Sire", kSire}, {"Dam", kDam}, {"DOB", "01/01/1925"},
                          {"Breed", "\u03a5'\u03c2"}, {"Colour", "Jo's\ttort"}, {"DateSold", "2024-06-01"},
                          {"SoldTo", "O'Brien; Ann "}, {"Address", "1 Main St\r\nLeeds"}}};
    rows << std::pair{QStringLiteral("contacts"),
                      Row{{"name", "O'Brien"}, {"address", "1 Lane's End\r\nLeeds"}, {"city", "Saint-\u00c9tienne"},
                          {"state", "N'Y"}, {"country", "C\u00f4te d'Ivoire"}, {"postcode", " AB1 "},
                          {"phone", "+44 (0)1;2"}, {"email", "o'brien@example.com"}, {"category", "Buyer's"},
                          {"notes", "Paid \"cash\"\ttab, twice"}}};
    // nameId 3 is the third tree row stored, the kit; Journal.csv is expected to name the kit.
    rows << std::pair{QStringLiteral("journal"),
                      Row{{"nameId", "3"}, {"journalDate", "2024-05-01"}, {"journalNote", "Jo's note\r\nline 2"}}};
    // Fractional sizes such as 9.5 and 112.5 must survive the layout import; the number columns
    // added below hold 1.0.
    Row layout{{"name", "Bob's layout"}, {"logo", "Bob's logo.jpg"}, {"background", "Jo's back.jpg"},
               {"FontName", "Ann's Font"}, {"FontColour", "&H80000012"}, {"TitleFontName", "T'Font"},
               {"TitleFontColour", "128"}, {"SubjectFontName", "S'Font"}, {"SubjectFontColour", "255"},
               {"LineColour", "Straight Space"}, {"FieldChoices", "10000111111111100000000000000000000000000000011"},
               {"objectPositions", "20000,120,1630,4885,"}, {"championColour", "255"}, {"fieldOrder", "321"},
               {"FontSize", 9.5}, {"PicSize", 112.5}, {"logoSize", 80.0}};
    for (const char* number : {"Orientation", "Margin", "FontBold", "FontItalic", "SubjectFontSize",
                               "SubjectFontBold", "SubjectFontItalic", "TitleFontSize", "TitleFontBold",
                               "TitleFontItalic", "ShowBorder", "WhichGraphic", "ShowShadow", "Generationchoice",
                               "picLeft", "picTop", "highlightChampions"})
        layout << std::pair{QString::fromLatin1(number), QVariant(1.0)};
    rows << std::pair{QStringLiteral("print"), layout};
    return rows;
}

// Writes the rows as the editors store them: "'" as "$" only in the columns whose editor codes it.
void storeTypedRows()
{
    // Only string values go through StoredForColumn. Numbers and the dam's null date of birth are
    // stored as they are.
    for (const auto& [table, row] : typedRows()) {
        QStringList columns;
        QVariantList values;
        for (const auto& [column, value] : row) {
            columns << column;
            values << (value.typeId() == QMetaType::QString ? QVariant(StoredForColumn(table, column, value.toString()))
                                                            : value);
        }
        // The table name is double-quoted so it is always taken as an identifier.
        app().dbMain->exec(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                               .arg(table, columns.join(','), QStringList(columns.size(), "?").join(',')),
                           values);
    }
}

// Returns the nth row typed for a table, counting from 0, or an empty row. nth is decreased only
// on rows of that table, because && skips the decrement otherwise.
Row typed(const QString& table, int nth = 0)
{
    for (const auto& [t, row] : typedRows()) {
        if (t == table && nth-- == 0)
            return row;
    }
    return {};
}

// Text of the first matching column, or empty when the column is absent or its value is null.
QString value(const Row& row, const QString& column)
{
    for (const auto& [c, v] : row) {
        if (c == column)
            return v.toString();
    }
    return {};
}

// The given columns of every row of a table, in id order, each row one text.
QStringList columnsOf(Database& db, const QString& table, const QStringList& columns, const QString& where = {})
{
    QStringList out;
    // The where text goes just before ORDER BY. Rowid order follows insertion order, so a lost,
    // extra or reordered row shows in the comparison.
    for (const QSqlRecord& r : db.query(QStringLiteral("SELECT %1 FROM \"%2\" %3 ORDER BY rowid")
                                            .arg(columns.join(','), table, where))) {
        QStringList cells;
        // Each cell reads "column=value", with NULL spelled out so that NULL against empty text
        // fails.
        for (int i = 0; i < r.count(); ++i)
            cells << columns[i] + QLatin1Char('=') + (r.value(i).isNull() ? QStringLiteral("NULL") : r.value(i).toString());
        out << cells.join(QStringLiteral(" | "));
    }
    return out;
}

// A CSV file as another program reads it: python's csv module.
QList<QStringList> readBySpreadsheet(const QString& path)
{
    QProcess p;
    // The script is passed as $1 and the path as $2, so the shell parses neither; "sh" fills $0.
    // command -p looks python3 up on the default PATH.
    p.start(QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("command -p python3 -c \"$1\" \"$2\""), QStringLiteral("sh"),
             QStringLiteral("import csv, json, sys\n"
                            "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                            "    print(json.dumps(list(csv.reader(f))))\n"),
             path});
    // A missing python3, a timeout after 30 seconds or a failed read ends the whole test run.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        qFatal("python3 could not read %s: %s", qPrintable(path), p.readAllStandardError().constData());
    QList<QStringList> rows;
    // The script prints all rows as one JSON array of string arrays.
    for (const QJsonValue& row : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells << cell.toString();
        rows << cells;
    }
    return rows;
}

// As a CSV cell holds a typed value: every comma as two blanks.
QString asWritten(const QString& typedValue)
{
    // For example "tab, twice" becomes "tab  twice"; text without a comma is unchanged.
    return QString(typedValue).replace(QLatin1Char(','), QStringLiteral("  "));
}

QString shortDate(const QString& iso)
{
    // "2024-03-01" gives "01/03/2024"; text that is no ISO date gives empty text.
    return QDate::fromString(iso, Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// init() and cleanup() run around each data row. Every row starts with a fresh environment and a
// Source file holding the typed rows.
class tst_RoundTrip : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Made before NewDataFile, which needs the environment.
        m_env = std::make_unique<TestEnv>();
        m_source = NewDataFile(QStringLiteral("Source"));
        storeTypedRows();
    }
    // Ends the environment so the next row's init() starts clean.
    void cleanup() { m_env.reset(); }
    void writerAndReader_data();
    void writerAndReader();

private:
    std::unique_ptr<TestEnv> m_env;
    QString m_source;
};

// Each row names one writer and the reader that reads its file back.
void tst_RoundTrip::writerAndReader_data()
{
    QTest::addColumn<QString>("pair");
    for (const char* pair : {"herd file > record import", "herd file > contacts import", "herd file > layout import",
                             "animals CSV > CSV conversion", "Breeding.csv > spreadsheet", "Sold.csv > spreadsheet",
                             "Contacts.csv > spreadsheet", "Vaccinations.csv > spreadsheet",
                             "Journal.csv > spreadsheet", "pedigree page > HTML import"})
        QTest::newRow(pair) << QString::fromLatin1(pair);
}

// Every branch fills expected and actual, and the single comparison at the end checks them.
void tst_RoundTrip::writerAndReader()
{
    QFETCH(QString, pair);
    // The Source file opened by init(); only the CSV branch reads it, and that branch opens no
    // other file.
    Database& source = *app().dbMain;
    QStringList expected;
    QStringList actual;
    // Takes the source table's columns minus leaveOut, with names matched ignoring case. It reads
    // those columns from both files with the same filter and appends them in row order.
    const auto compareTables = [&](Database& from, Database& to, const QString& table, const QStringList& leaveOut,
                                   const QString& where = {}) {
        QStringList columns;
        for (const QString& c : from.columnNames(table)) {
            if (!leaveOut.contains(c, Qt::CaseInsensitive))
                columns << c;
        }
        expected += columnsOf(from, table, columns, where);
        actual += columnsOf(to, table, columns, where);
    };

    if (pair.startsWith(QLatin1String("herd file"))) {
        NewDataFile(QStringLiteral("Target"));
        // The copy is opened after Target is made, so app().dbMain is the target and copy is the
        // source.
        std::unique_ptr<Database> copy = OpenImportCopy(m_source);
        if (pair.endsWith(QLatin1String("record import"))) {
            ImportRules rules;
            // Both rules are set so status and sale columns arrive as typed.
            rules.keepStatus = rules.keepSold = true;
            const ImportResult r = ImportAnimals(*copy, *app().dbMain,
                                                 {EncodeQuote(kSire), EncodeQuote(kDam), EncodeQuote(kKit)}, rules);
            QCOMPARE(ImportResultText(r), QStringLiteral("All selected records imported"));
            // The id and the listed columns are left out; every other tree column must match the
            // source.
            compareTables(*copy, *app().dbMain, "tree", {"id", "leased", "coi", "fatherId", "motherId", "oldId"});
            compareTables(*copy, *app().dbMain, "Breeding", {"ID", "numUndefined", "Sold"});
            for (const char* table : {"vaccinations", "weights", "soldstock"})
                compareTables(*copy, *app().dbMain, table, {"id"});
        } else if (pair.endsWith(QLatin1String("contacts import"))) {
            QCOMPARE(ImportContacts(*copy, *app().dbMain), 1);
            compareTables(*copy, *app().dbMain, "contacts", {"ID"});
        } else {
            QCOMPARE(LayoutResultText(ImportLayouts(*copy, *app().dbMain)),
                     QStringLiteral("One duplicate template was not imported.")); // both have "Custom"
            // The layout named Custom is the target's own and is not compared.
            compareTables(*copy, *app().dbMain, "print", {"id"}, "WHERE name <> 'Custom'");
        }
    } else if (pair == QLatin1String("animals CSV > CSV conversion")) {
        MakeExportFolder();
        const CsvFileResult written = ExportAnimals();
        QVERIFY(written.ok && written.written == 3);
        const QString made = app().dataFolder + QStringLiteral("Made.cav");
        QVERIFY(ConvertCSV(app().dataFolder + QStringLiteral("Export/") + written.fileName, made));
        QVERIFY2(m_env->prompt().shown.isEmpty(), qPrintable(m_env->prompt().messages().join('\n')));
        std::unique_ptr<Database> converted = OpenImportCopy(made);
        const QStringList columns{"name", "colour", "breed", "sex",    "dob",    "notes",
                                  "ps",   "pd",     "tag",   "prefix", "suffix", "callname"};
        // Expected rows are built from the source: notes line breaks become one blank, then every
        // comma in the row becomes two blanks.
        for (QString row : columnsOf(source, "tree", columns)) {
            // The file's own rules: a comma is two blanks, the notes are one line.
            const qsizetype notes = row.indexOf(QLatin1String("notes=")), end = row.indexOf(QLatin1String(" | ps="));
            QString text = row.mid(notes, end - notes);
            text.replace(QLatin1String("\r\n"), QLatin1String(" "));
            expected << asWritten(row.left(notes) + text + row.mid(end));
        }
        actual = columnsOf(*converted, "tree", columns);
    } else if (pair.endsWith(QLatin1String("spreadsheet"))) {
        MakeExportFolder();
        // The first word of the row name is the file name, e.g. "Breeding.csv".
        const QString file = pair.section(QLatin1Char(' '), 0, 0);
        const Row sale = typed("soldstock"), mating = typed("Breeding"), contact = typed("contacts");
        const Row treatment = typed("vaccinations"), entry = typed("journal");
        QStringList want;
        CsvFileResult r;
        if (file == QLatin1String("Breeding.csv")) {
            r = ExportBreeding();
            // The cells a Breeding.csv record holds, in file order, with dates written dd/MM/yyyy.
            want = {value(mating, "Breed"), kSire, kDam, shortDate(value(mating, "Mated")),
                    shortDate(value(mating, "Born")), value(mating, "NumBoars"), value(mating, "NumSows"),
                    value(mating, "Stillborn"), value(mating, "Colour")};
        } else if (file == QLatin1String("Sold.csv")) {
            r = ExportSold();
            want = {shortDate(value(sale, "DateSold")), kSire, kDam, kKit, value(sale, "Breed"),
                    value(sale, "Colour"), value(sale, "SoldTo"), value(sale, "Address")};
        } else if (file == QLatin1String("Contacts.csv")) {
            r = ExportContacts();
            for (const char* c : {"name", "address", "phone", "email", "notes"})
                want << value(contact, c);
        } else if (file == QLatin1String("Vaccinations.csv")) {
            r = ExportVaccinations();
            want = {kKit, shortDate(value(treatment, "duedate")), value(treatment, "vaccination"),
                    value(treatment, "done")};
        } else {
            r = ExportJournal();
            want = {kKit, shortDate(value(entry, "journalDate")), value(entry, "journalNote")};
        }
        QVERIFY(r.ok && r.written == 1);
        const QList<QStringList> read = readBySpreadsheet(app().dataFolder + QStringLiteral("Export/") + file);
        QCOMPARE(read.size(), 2); // the heading line and the one record
        for (const QString& w : want)
            expected << asWritten(w);
        // Row 0 is the heading, so the record is row 1.
        actual = read.at(1);
    } else {
        const QString page = app().dataFolder + QStringLiteral("page.htm");
        QFile f(page);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The page holds the import text for the kit inside an HTML comment opened with
        // "<!--t:::".
        f.write((QStringLiteral("<html></html><!--t:::") + BuildPedigreeImportText(EncodeQuote(kKit)) +
                 QStringLiteral("-->\r\n"))
                    .toUtf8());
        f.close();
        // Opened before Target becomes the open file, so it reads the Source rows.
        std::unique_ptr<Database> from = OpenImportCopy(m_source);
        NewDataFile(QStringLiteral("Target"));
        QVERIFY(ImportPedigreeFile(page));
        QVERIFY2(m_env->prompt().shown.isEmpty(), qPrintable(m_env->prompt().messages().join('\n')));
        const QStringList columns{"name", "callname", "sex", "dob", "breed", "ps", "pd", "colour", "tag", "prefix", "suffix"};
        expected = columnsOf(*from, "tree", columns);
        actual = columnsOf(*app().dbMain, "tree", columns);
        // The page lists the kit first, then its sire and dam.
        expected.move(2, 0);
    }
    QCOMPARE(actual, expected);
}

QTEST_GUILESS_MAIN(tst_RoundTrip)
#include "tst_roundtrip.moc"
