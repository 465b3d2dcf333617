#include "core/AppState.h"
#include "core/Database.h"
#include "core/QuoteColumns.h"
#include "core/Schema.h"
#include "exchange/CsvImport.h"
#include "exchange/PedigreeHtml.h"
#include "exchange/RecordImport.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"
#include "support/TextBytes.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QTest>

// Every reader of a file that comes from outside the program, run over one table of inputs: each
// file form (encodings, marks, line ends), the values a breeder types (quotes, commas, tabs, a NUL,
// a 1 MB value, emoji) and the shapes a hand-made file takes (quotes left open, rows shorter or
// longer than the heading, headings in another order). Each animal arrives as written, or a box
// names what was not read.
//
// The readers: the CSV conversion and the HTML pedigree import read text files; the record,
// contacts and layout imports read another herd's file, whose texts SQLite hands over in UTF-8 or
// UTF-16 (a herd made with a UTF-16 encoding) and which holds no lines, so only the value rows and
// the UTF-16 rows apply to them.

namespace {

enum class Reader { Csv, Html, Records, Contacts, Layouts };
enum class Coding { Utf8, Utf8Mark, Utf16LE, Utf16LEMark, Utf16BE, Utf16BEMark };

// One animal as typed: "name|sex|colour" ("male", "female" as the herd stores the sex).
using Animals = QStringList;

struct Expected {
    Animals animals; // every animal that arrives, in file order, each value as written
    QString box;     // a part of the one box that names what was not read; empty: no box at all
};

struct Input {
    const char* tag;
    Coding coding = Coding::Utf8;
    QString lineEnd = QStringLiteral("\r\n");
    Animals animals;        // what a spreadsheet or this program wrote; they arrive unless a row says otherwise
    QString heading = QStringLiteral("Name,Sex,Colour");
    QString csv;            // the CSV text as written ("\n" ends a line); empty: written from the animals
    QString block;          // the page's plain block as written ("\n" ends a line); empty: written by the program
    std::optional<Expected> csvExpected;
    std::optional<Expected> htmlExpected;
    bool herds = false; // means something for a herd's file (its values or its encoding)
};

const QString kBigValue = QString(1 << 20, QLatin1Char('x'));

const QList<Input>& inputs()
{
    static const QList<Input> all = [] {
        const Animals plain{QStringLiteral("Zo\u00EB's Star|male|Ruby Eyed White"),
                            QStringLiteral("Bella \U0001F430|female|Blue"), QStringLiteral("Kit|female|Fawn")};
        QList<Input> l;
        const auto form = [&](const char* tag, Coding coding, const char* lineEnd, bool herds) {
            Input in;
            in.tag = tag;
            in.coding = coding;
            in.lineEnd = QString::fromLatin1(lineEnd);
            in.animals = plain;
            in.herds = herds;
            l << in;
        };
        form("UTF-8, CR LF", Coding::Utf8, "\r\n", true);
        form("UTF-8, LF", Coding::Utf8, "\n", false);
        form("UTF-8, CR", Coding::Utf8, "\r", false);
        form("UTF-8 with its mark", Coding::Utf8Mark, "\r\n", false);
        form("UTF-16 LE with its mark", Coding::Utf16LEMark, "\r\n", true);
        form("UTF-16 LE without a mark", Coding::Utf16LE, "\r\n", false);
        form("UTF-16 BE with its mark", Coding::Utf16BEMark, "\n", true);
        form("UTF-16 BE without a mark", Coding::Utf16BE, "\n", false);
        Input wide;
        wide.tag = "UTF-16 LE without a mark, names in Chinese";
        wide.coding = Coding::Utf16LE;
        for (int i = 0; i < 3; ++i)
            wide.animals << QStringLiteral("\u674E\u767D\u661F%1|male|\u9ED2\u8272").arg(QChar(0x4E00 + i));
        l << wide;

        const auto values = [&](const char* tag, const Animals& animals) {
            Input in;
            in.tag = tag;
            in.animals = animals;
            in.herds = true;
            l << in;
        };
        values("quoted quotes", {QStringLiteral("Bella \"Bee\"|female|Blue \"Otter\""), QStringLiteral("\"Max\"|male|Red")});
        values("commas and line ends in values",
               {QStringLiteral("Pip, the Second|female|Red, White"), QStringLiteral("Kit|female|Broken\r\nBlue")});
        values("tabs", {QStringLiteral("Kit|female|Red\tWhite"), QStringLiteral("Pip|male|\tBlue")});
        values("a NUL byte", {QStringLiteral("Kit|female|Fawn"), QStringLiteral("Pip|male|Bl") + QChar(0) + QStringLiteral("ue")});
        values("NUL bytes in the first line", {QStringLiteral("Pip|male|") + QString(3, QChar(0))});
        values("a 1 MB value", {QStringLiteral("Kit|female|") + kBigValue, QStringLiteral("Pip|male|Blue")});
        values("emoji and accents", {QStringLiteral("\U0001F407 \u00C5sa|female|\u00E9caille \U0001F3C6"),
                                     QStringLiteral("\u674E\u767D\u661F|male|\u9ED2")});

        Input order;
        order.tag = "headings in another order";
        order.animals = plain;
        order.heading = QStringLiteral("Colour,Name,Sex");
        l << order;

        // Hand-made shapes, each written out: the CSV file and the page's block.
        const auto shape = [&](const char* tag, const QString& csv, const QString& block, const Expected& csvExpected,
                               const Expected& htmlExpected) {
            Input in;
            in.tag = tag;
            in.csv = csv;
            in.block = block;
            in.csvExpected = csvExpected;
            in.htmlExpected = htmlExpected;
            l << in;
        };
        const Animals bellaKit{QStringLiteral("Bella|female|Blue"), QStringLiteral("Kit|female|Fawn")};
        shape("a quote never closed",
              QStringLiteral("Name,Sex,Colour\n\"Big Max,M,Red\nBella,F,Blue\nKit,F,Fawn\n"),
              QStringLiteral("\"Big Max,,male,,,,,Red,,,\nBella,,female,,,,,Blue,,,\nKit,,female,,,,,Fawn,,,"),
              {Animals{QStringLiteral("Big Max|male|Red")} + bellaKit, {}},
              {Animals{QStringLiteral("Big Max|male|Red")} + bellaKit, {}});
        shape("a quote that does not close its field",
              QStringLiteral("Name,Sex,Colour\n\"Big\" Max,M,Red\nBella,\"F\",Blue\nKit,F,Fawn\n"),
              QStringLiteral("\"Big\" Max,,male,,,,,Red,,,\nBella,,\"female\",,,,,Blue,,,\nKit,,female,,,,,Fawn,,,"),
              {Animals{QStringLiteral("Big\" Max|male|Red")} + bellaKit, {}},
              {Animals{QStringLiteral("Big\" Max|male|Red")} + bellaKit, {}});
        shape("a row shorter than the heading",
              QStringLiteral("Name,Sex,Colour\nPip,F\nKit,F,Fawn\n"),
              QStringLiteral("Pip,,female,,,,\nKit,,female,,,,,Fawn,,,"),
              {Animals{QStringLiteral("Pip|female|"), QStringLiteral("Kit|female|Fawn")}, {}},
              {Animals{}, QStringLiteral("Record 1 of this pedigree could not be read; the import stopped there.")});
        shape("a row longer than the heading",
              QStringLiteral("Name,Sex,Colour\nPip,F,Red, White\nKit,F,Fawn\n"),
              QStringLiteral("Kit,,female,,,,,Fawn,,,\nPip,,female,,,,,Red, White,,,"),
              {Animals{QStringLiteral("Pip|female|Red"), QStringLiteral("Kit|female|Fawn")}, QStringLiteral(" White")},
              {Animals{QStringLiteral("Kit|female|Fawn")},
               QStringLiteral("Record 2 of this pedigree could not be read; the import stopped there.")});
        return l;
    }();
    return all;
}

QByteArray encoded(const QString& text, Coding coding)
{
    switch (coding) {
    case Coding::Utf8:
        return text.toUtf8();
    case Coding::Utf8Mark:
        return "\xEF\xBB\xBF" + text.toUtf8();
    default:
        break;
    }
    const bool big = coding == Coding::Utf16BE || coding == Coding::Utf16BEMark;
    const bool mark = coding == Coding::Utf16LEMark || coding == Coding::Utf16BEMark;
    return (mark ? Utf16Bytes(QChar(0xFEFF), big) : QByteArray()) + Utf16Bytes(text, big);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A CSV value as a spreadsheet writes it: in quotes, each quote doubled, when it holds a comma, a
// quote or a line end.
QString csvValue(const QString& value)
{
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\r')) &&
        !value.contains(QLatin1Char('\n')))
        return value;
    return QLatin1Char('"') + QString(value).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString csvText(const Input& in)
{
    if (!in.csv.isEmpty())
        return QString(in.csv).replace(QLatin1Char('\n'), in.lineEnd);
    const QStringList heading = in.heading.split(QLatin1Char(','));
    QString text = in.heading + in.lineEnd;
    for (const QString& animal : in.animals) {
        const QStringList v = animal.split(QLatin1Char('|'));
        QStringList fields;
        for (const QString& h : heading)
            fields << csvValue(h == QLatin1String("Name") ? v[0] : h == QLatin1String("Sex") ? v[1] : v[2]);
        text += fields.join(QLatin1Char(',')) + in.lineEnd;
    }
    return text;
}

// "name|sex|colour" of each row of a table, the values as typed.
Animals rowsOf(Database& db, const QString& table, const QStringList& columns)
{
    Animals out;
    for (const QSqlRecord& r : db.query(QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) +
                                        QStringLiteral(" FROM ") + table + QStringLiteral(" ORDER BY id"))) {
        QStringList values;
        for (int i = 0; i < columns.size(); ++i)
            values << ShownFromColumn(table, columns[i], r.value(i).toString());
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

const QStringList kTreeColumns{QStringLiteral("name"), QStringLiteral("sex"), QStringLiteral("colour")};

Animals readCsv(const Input& in)
{
    const QString csv = app().dataFolder + QStringLiteral("herd.csv");
    const QString target = app().dataFolder + QStringLiteral("Import/Converted.cav");
    QDir().mkpath(app().dataFolder + QStringLiteral("Import"));
    writeFile(csv, encoded(csvText(in), in.coding));
    if (!ConvertCSV(csv, target))
        return {QStringLiteral("the conversion failed")};
    std::unique_ptr<Database> db = OpenImportCopy(target);
    return rowsOf(*db, Schema::tree, kTreeColumns);
}

// The page as this program writes it, then saved again by the user's editor in the input's form.
Animals readHtml(const Input& in)
{
    QString block;
    if (!in.block.isEmpty()) {
        block = EncodeImportText(QString(in.block).replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
    } else {
        NewDataFile(QStringLiteral("Writer"));
        // The first animal with the others as its parents: the page carries all three.
        QStringList names;
        for (const QString& animal : in.animals) {
            const QStringList v = animal.split(QLatin1Char('|'));
            names << StoredForColumn(Schema::tree, QStringLiteral("name"), v[0]);
            AddAnimal(names.last(), {{"sex", v[1]}, {"colour", v[2]}});
        }
        app().dbMain->exec(QStringLiteral("UPDATE tree SET ps = ?, pd = ? WHERE id = 1"),
                           {names.value(1), names.value(2)});
        block = BuildPedigreeImportText(names.first());
    }
    NewDataFile(QStringLiteral("Herd"));
    const QString page = QStringLiteral("<html>\r\n<body><p>A pedigree</p></body>\r\n</html>\r\n<!--t:::") + block +
                         QStringLiteral("-->\r\n");
    const QString path = app().dataFolder + QStringLiteral("page.htm");
    writeFile(path, encoded(QString(page).replace(QStringLiteral("\r\n"), in.lineEnd), in.coding));
    if (!ImportPedigreeFile(path))
        return {QStringLiteral("the import failed")};
    return rowsOf(*app().dbMain, Schema::tree, kTreeColumns);
}

// Another breeder's herd holding the values, in UTF-16 when the input is.
std::unique_ptr<Database> otherHerd(const Input& in, const QString& table, const QStringList& columns)
{
    const QString path = app().dataFolder + QStringLiteral("Other.cav");
    QFile::remove(path);
    QString encoding = QStringLiteral("UTF-8");
    if (in.coding == Coding::Utf16LE || in.coding == Coding::Utf16LEMark)
        encoding = QStringLiteral("UTF-16le");
    if (in.coding == Coding::Utf16BE || in.coding == Coding::Utf16BEMark)
        encoding = QStringLiteral("UTF-16be");
    // A new herd's tables, made again in a file of that encoding.
    QStringList statements{QStringLiteral("PRAGMA encoding = '%1'").arg(encoding),
                           QStringLiteral("PRAGMA application_id = %1").arg(Schema::kApplicationId)};
    NewDataFile(QStringLiteral("Pattern"));
    for (const QSqlRecord& r : app().dbMain->query(QStringLiteral(
             "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite%' ORDER BY type = 'index'")))
        statements << r.value(0).toString();
    MakeRawFile(path, statements);
    std::unique_ptr<Database> db = OpenImportCopy(path);
    if (db->scalar(QStringLiteral("PRAGMA encoding")).toString() != encoding)
        qFatal("the other herd is not in %s", qPrintable(encoding));
    db->exec(QStringLiteral("DELETE FROM ") + table);
    for (const QString& animal : in.animals) {
        const QStringList v = animal.split(QLatin1Char('|'));
        QVariantList stored;
        for (int i = 0; i < columns.size(); ++i)
            stored << StoredForColumn(table, columns[i], v[i]);
        db->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?)").arg(table, columns.join(QLatin1Char(','))), stored);
    }
    return db;
}

Animals readRecords(const Input& in)
{
    std::unique_ptr<Database> other = otherHerd(in, Schema::tree, kTreeColumns);
    NewDataFile(QStringLiteral("Herd"));
    QStringList stored;
    for (const QString& name : ImportableNames(*other))
        stored << StoredForColumn(Schema::tree, QStringLiteral("name"), name);
    const ImportResult r = ImportAnimals(*other, *app().dbMain, stored, {});
    if (r.failed > 0)
        return {QStringLiteral("%1 animals failed").arg(r.failed)};
    // The list is in name order; the table's order is the file's.
    Animals rows = rowsOf(*app().dbMain, Schema::tree, kTreeColumns);
    Animals ordered;
    for (const QString& animal : in.animals)
        if (rows.removeOne(animal))
            ordered << animal;
    return ordered + rows;
}

Animals readContacts(const Input& in)
{
    const QStringList columns{QStringLiteral("name"), QStringLiteral("category"), QStringLiteral("notes")};
    std::unique_ptr<Database> other = otherHerd(in, Schema::contacts, columns);
    NewDataFile(QStringLiteral("Herd"));
    ImportContacts(*other, *app().dbMain);
    return rowsOf(*app().dbMain, Schema::contacts, columns);
}

Animals readLayouts(const Input& in)
{
    const QStringList columns{QStringLiteral("name"), QStringLiteral("FontName"), QStringLiteral("FieldChoices")};
    std::unique_ptr<Database> other = otherHerd(in, Schema::print, columns);
    NewDataFile(QStringLiteral("Herd"));
    app().dbMain->exec(QStringLiteral("DELETE FROM print"));
    ImportLayouts(*other, *app().dbMain);
    return rowsOf(*app().dbMain, Schema::print, columns);
}

// Long values shortened for a readable failure.
QStringList shown(const QStringList& texts)
{
    QStringList out;
    for (const QString& t : texts)
        out << (t.size() > 200 ? t.left(100) + QStringLiteral("...(%1 characters)").arg(t.size()) : t);
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Reader)

class tst_OutsideReaders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { m_env = std::make_unique<TestEnv>(); }
    void cleanup() { m_env.reset(); }
    void everyReaderReadsEveryInput_data();
    void everyReaderReadsEveryInput();

private:
    std::unique_ptr<TestEnv> m_env;
};

void tst_OutsideReaders::everyReaderReadsEveryInput_data()
{
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<int>("input");
    const QList<std::pair<Reader, const char*>> readers{{Reader::Csv, "CSV conversion"},
                                                        {Reader::Html, "HTML pedigree import"},
                                                        {Reader::Records, "record import"},
                                                        {Reader::Contacts, "contacts import"},
                                                        {Reader::Layouts, "layout import"}};
    for (const auto& [reader, name] : readers) {
        for (int i = 0; i < inputs().size(); ++i) {
            const Input& in = inputs()[i];
            const bool herd = reader != Reader::Csv && reader != Reader::Html;
            if (herd && !in.herds)
                continue;
            if (reader == Reader::Html && in.heading != QLatin1String("Name,Sex,Colour"))
                continue; // the block has no heading
            QTest::addRow("%s: %s", name, in.tag) << reader << i;
        }
    }
}

void tst_OutsideReaders::everyReaderReadsEveryInput()
{
    QFETCH(Reader, reader);
    QFETCH(int, input);
    const Input& in = inputs()[input];

    Expected expected{in.animals, {}};
    Animals arrived;
    switch (reader) {
    case Reader::Csv:
        expected = in.csvExpected.value_or(expected);
        arrived = readCsv(in);
        break;
    case Reader::Html:
        expected = in.htmlExpected.value_or(expected);
        arrived = readHtml(in);
        break;
    case Reader::Records:
        arrived = readRecords(in);
        break;
    case Reader::Contacts:
        arrived = readContacts(in);
        break;
    case Reader::Layouts:
        arrived = readLayouts(in);
        break;
    }
    const QStringList boxes = m_env->prompt().messages();
    QCOMPARE(shown(arrived), shown(expected.animals));
    if (expected.box.isEmpty()) {
        QCOMPARE(boxes, QStringList());
    } else {
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().contains(expected.box), qPrintable(boxes.first()));
    }
}

QTEST_MAIN(tst_OutsideReaders)
#include "tst_outsidereaders.moc"
