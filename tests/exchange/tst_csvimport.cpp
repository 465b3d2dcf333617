#include "core/AppState.h"
#include "core/Database.h"
#include "core/OutsideText.h"
#include "core/Schema.h"
#include "core/User.h"
#include "exchange/CsvExport.h"
#include "exchange/CsvImport.h"
#include "exchange/RecordImport.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"
#include "support/TextBytes.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QTest>

namespace {

QString writeCsv(const QByteArray& bytes)
{
    const QString path = app().dataFolder + QStringLiteral("herd.csv");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
    return path;
}

QString newPath()
{
    return app().dataFolder + QStringLiteral("Import/Converted.cav");
}

// Converts the bytes and gives the rows of the new file as "name|sex|dob|ps|pd|colour|tag".
QStringList convert(const QByteArray& bytes)
{
    QDir().mkpath(app().dataFolder + QStringLiteral("Import"));
    QFile::remove(newPath());
    QStringList out;
    if (!ConvertCSV(writeCsv(bytes), newPath()))
        return {QStringLiteral("failed")};
    std::unique_ptr<Database> db = OpenImportCopy(newPath());
    for (const QSqlRecord& r : db->query(QStringLiteral(
             "SELECT name, sex, ifnull(dob, 'NULL'), ps, pd, colour, tag FROM tree ORDER BY id"))) {
        QStringList cells;
        for (int i = 0; i < r.count(); ++i)
            cells << r.value(i).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

class tst_CsvImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { m_env = std::make_unique<TestEnv>(); }
    void cleanup() { m_env.reset(); }
    void fileName();
    void lineEndsAndEncodings_data();
    void lineEndsAndEncodings();
    void headings_data();
    void headings();
    void headingRules();
    void missingColumnsStopWithABox();
    void unrecognisedColumnsAsk();
    void sexWords_data();
    void sexWords();
    void anUnknownSexWordKeepsTheRowsBefore();
    void theHerdsOwnSexWordsConvert();
    void records_data();
    void records();
    void splitting();
    void quotesArriveAsWritten();
    void parentsByTheirIds();
    void valuesPastTheLastHeadingAreNamed();
    void boxesNameAnimalsAsTheyShow_data();
    void boxesNameAnimalsAsTheyShow();
    void datesOfBirth();
    void spreadsheetFiles_data();
    void spreadsheetFiles();
    void twoDigitYearsAreNeverInTheFuture();
    void separators_data();
    void separators();
    void unreadableFileMakesNothing();
    void aLongFileGivesItsFirst70000Animals();
    void namesWithControlCharactersAreRefused();
    void onlyBlankLinesGoWithoutAWord();

private:
    std::unique_ptr<TestEnv> m_env;
};

void tst_CsvImport::fileName()
{
    QCOMPARE(CsvImportFileName(QDateTime(QDate(2026, 12, 14), QTime(15, 41, 7))), QStringLiteral("Imported_CSV07 PM.cav"));
    QCOMPARE(CsvImportFileName(QDateTime(QDate(2026, 12, 14), QTime(0, 5, 59))), QStringLiteral("Imported_CSV59 AM.cav"));
}

void tst_CsvImport::lineEndsAndEncodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("CR LF") << QByteArray("Name,Sex,Doe\r\nZo\xC3\xAB,F,Rosie\r\n");
    QTest::newRow("LF") << QByteArray("Name,Sex,Doe\nZo\xC3\xAB,F,Rosie\n");
    QTest::newRow("CR") << QByteArray("Name,Sex,Doe\rZo\xC3\xAB,F,Rosie");
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBFName,Sex,Doe\r\nZo\xC3\xAB,F,Rosie\r\n");
    QTest::newRow("Windows-1252") << QByteArray("Name,Sex,Doe\r\nZo\xEB,F,Rosie\r\n");
    // As a spreadsheet saves "Unicode text": UTF-16, with or without its mark.
    const QString text = QString::fromUtf8("Name,Sex,Doe\r\nZo\xC3\xAB,F,Rosie\r\n");
    const QByteArray little = Utf16Bytes(text, false), big = Utf16Bytes(text, true);
    QTest::newRow("UTF-16 LE mark") << "\xFF\xFE" + little;
    QTest::newRow("UTF-16 BE mark") << "\xFE\xFF" + big;
    QTest::newRow("UTF-16 LE") << little;
    QTest::newRow("UTF-16 BE") << big;
}

void tst_CsvImport::lineEndsAndEncodings()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(convert(bytes), QStringList{QString::fromUtf8("Zo\xC3\xAB|female|NULL||Rosie||")});
    QVERIFY(m_env->prompt().shown.isEmpty());
}

void tst_CsvImport::headings_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("column");
    QTest::newRow("NAME") << "NAME" << "name";
    QTest::newRow("Name") << "Name" << "name";
    QTest::newRow("name") << "name" << "name";
    QTest::newRow("blank first") << " name" << "";
    QTest::newRow("Doe") << "DOE" << "pd";
    QTest::newRow("cage no.") << "Cage No." << "cage";
    QTest::newRow("user field") << "User Field3" << "customfield3";
    QTest::newRow("custom 12") << "customfield12" << "customfield12";
    QTest::newRow("custom 13") << "customfield13" << "";
}

void tst_CsvImport::headings()
{
    QFETCH(QString, heading);
    QFETCH(QString, column);
    QCOMPARE(ColumnForHeading(heading), column);
}

void tst_CsvImport::headingRules()
{
    // The later of two father columns supplies the sire.
    QCOMPARE(convert("Name,Sex,Sire,Father\r\nBella,F,Old,New\r\n"), QStringList{"Bella|female|NULL|New|||"});
    // The scan stops at an empty heading: the sex column after it is never seen.
    m_env->prompt().shown.clear();
    QCOMPARE(convert("Name,Colour,,Breed,Sex\r\nBella,Black,x,Rex,F\r\n"), QStringList{});
    QCOMPARE(m_env->prompt().shown.size(), 1);
    QVERIFY(m_env->prompt().shown.first().box.text.startsWith(
        "The program cannot determine which column contains the animal sex."));
}

void tst_CsvImport::missingColumnsStopWithABox()
{
    const QString noName = QStringLiteral(
        "Error|The program cannot determine which column contains the animal name. Open your CSV file and make sure "
        "your first row contains the column headers. Rename the animal name column -   NAME\r\nSee Help for more details.");
    QCOMPARE(convert("Breed,Sex\r\nRex,F\r\n"), QStringList{});
    QCOMPARE(m_env->prompt().messages(), QStringList{noName});
    QCOMPARE(m_env->prompt().shown.first().box.icon, Prompt::Icon::Exclamation);

    m_env->prompt().shown.clear();
    QCOMPARE(convert(""), QStringList{}); // an empty file: the new file stays, without rows
    QCOMPARE(m_env->prompt().messages(), QStringList{noName});
    QVERIFY(QFileInfo::exists(newPath()));

    m_env->prompt().shown.clear();
    QCOMPARE(convert("Name,Breed\r\nBella,Rex\r\n"), QStringList{});
    QCOMPARE(m_env->prompt().messages(),
             QStringList{"Error|The program cannot determine which column contains the animal sex. Open your CSV file "
                         "and make sure your first row contains the column headers. Rename the animal sex column -   "
                         "SEX\r\nSee Help for more details."});

    // A heading line of 71 fields or more is refused.
    QByteArray wide = "Name,Sex";
    for (int i = 0; i < 70; ++i)
        wide += ",x";
    m_env->prompt().shown.clear();
    QCOMPARE(convert(wide + "\r\nBella,F\r\n"), QStringList{"failed"});
    QCOMPARE(m_env->prompt().messages(), QStringList{"Import|The first line of herd.csv has more than 70 columns."});
}

void tst_CsvImport::unrecognisedColumnsAsk()
{
    m_env->prompt().answer(Prompt::Answer::No);
    QCOMPARE(convert("Name,Sex,Weight\r\nBella,F,2\r\n"), QStringList{});
    QCOMPARE(m_env->prompt().messages(),
             QStringList{"Brevalon|The column(s)  Weight will not be imported unless you assign an existing Brevalon "
                         "field name (see Help for list) or a custom field heading to the column ie. customfield1, "
                         "customfield2 ...customfield6.\r\nDo you want to Continue?"});
    QCOMPARE(m_env->prompt().shown.first().box.buttons, Prompt::Buttons::YesNo);

    m_env->prompt().answer(Prompt::Answer::Yes);
    QCOMPARE(convert("Name,Sex,Weight,Age\r\nBella,F,2,3\r\n"), QStringList{"Bella|female|NULL||||"});
    QVERIFY(m_env->prompt().shown.last().box.text.startsWith("The column(s)  Weight, Age will"));
}

void tst_CsvImport::sexWords_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("sex");
    QTest::newRow("M") << "M" << "male";
    QTest::newRow("Female") << "Female" << "female";
    QTest::newRow("bitch") << "bitch" << "female";
    QTest::newRow("Buck") << "Buck" << "male";
    QTest::newRow("?") << "?" << "undefined";
    QTest::newRow("empty") << "" << "undefined";
    QTest::newRow("blank first") << " male" << "error";
}

void tst_CsvImport::sexWords()
{
    QFETCH(QString, word);
    QFETCH(QString, sex);
    QCOMPARE(ConvertSex(word), sex);
}

void tst_CsvImport::anUnknownSexWordKeepsTheRowsBefore()
{
    QCOMPARE(convert("Name,Sex\r\nAnn,M\r\nJo$s,Female\r\n,bitch\r\nCora,?\r\nDot,\r\nJo's, male\r\nEve,F\r\n"),
             (QStringList{"Ann|male|NULL||||", "Jo$s|female|NULL||||", "Cora|undefined|NULL||||",
                          "Dot|undefined|NULL||||"}));
    QCOMPARE(m_env->prompt().messages(),
             (QStringList{"Import|One animal was not imported from herd.csv:\r\n\r\nLine 4: No name (bitch)",
                         "Error|The program can't determine the sex of Jo's.\r\n\r\nSolutions - \r\nOpen the CSV file "
                         "and replace the sex with male or female.\r\nCheck your CSV file doesn't have commas within "
                         "any field text.\r\nSee Help."}));
}

void tst_CsvImport::theHerdsOwnSexWordsConvert()
{
    // A cavy herd's own export, read back into it: its words are boar and sow.
    NewDataFile();
    User& u = *app().currentUser;
    u.Animaltype = QStringLiteral("Cavy");
    u.Male = QStringLiteral("Boar");
    u.Female = QStringLiteral("Sow");
    AddAnimal(QStringLiteral("Pip"), {{"sex", "male"}});
    AddAnimal(QStringLiteral("Pop"), {{"sex", "Female"}});
    AddAnimal(QStringLiteral("Pat"));
    ExportAllToCsv();
    QFile exported(app().dataFolder + QStringLiteral("Export/Cavy.csv"));
    QVERIFY(exported.open(QIODevice::ReadOnly));
    const QByteArray csv = exported.readAll();
    QVERIFY2(csv.contains("\"Boar\"") && csv.contains("\"Sow\""), csv.constData());
    m_env->prompt().shown.clear();
    QCOMPARE(convert(csv), (QStringList{"Pip|male|NULL||||", "Pop|female|NULL||||", "Pat|undefined|NULL||||"}));
    QVERIFY(m_env->prompt().shown.isEmpty()); // every heading of its own export is known

    // Any letter case; the fixed words keep their meaning; without the herd's words "sow" is unknown.
    QCOMPARE(ConvertSex(QStringLiteral("SOW"), QStringLiteral("Boar"), QStringLiteral("Sow")), QStringLiteral("female"));
    QCOMPARE(ConvertSex(QStringLiteral("dam"), QStringLiteral("Dam"), QStringLiteral("Sire")), QStringLiteral("female"));
    QCOMPARE(ConvertSex(QStringLiteral("sow")), QStringLiteral("error"));
    QCOMPARE(ConvertSex(QStringLiteral(""), QString(), QString()), QStringLiteral("undefined"));
}

void tst_CsvImport::records_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("records"); // fields joined by "|", then " @" and the line it starts on
    QTest::newRow("plain") << "a,b c, d \r\n" << QStringList{"a|b c| d  @1"};
    QTest::newRow("comma in quotes") << "a,\"b, c\",d" << QStringList{"a|b, c|d @1"};
    QTest::newRow("doubled quote") << "\"x\"\"y\",\"\"" << QStringList{"x\"y| @1"};
    QTest::newRow("line ends in quotes") << "\"one\r\ntwo\rthree\",z\r\nnext,1"
                                         << QStringList{"one\r\ntwo\rthree|z @1", "next|1 @4"};
    QTest::newRow("quoted quotes only") << "\"\"\"b\"\"\",\"\",\"x\"" << QStringList{"\"b\"||x @1"};
    QTest::newRow("lone quote at the end") << "a,\"" << QStringList{"a| @1"};
    // Quotes a spreadsheet would have doubled, as hand-made files and older exports wrote them: the
    // field stays on its line, its outer quotes dropped and the inner ones kept.
    QTest::newRow("quote of an older export") << "\"5\" tall\",q" << QStringList{"5\" tall|q @1"};
    QTest::newRow("value ending in a quote") << "7,\"Bella \"Bee\"\",\"Blue \"Otter\"\",\"sow\""
                                             << QStringList{"7|Bella \"Bee\"|Blue \"Otter\"|sow @1"};
    QTest::newRow("quote not before a comma") << "\"Big\" Max,M,Red\nBella,\"F\",Blue\nKit,F,Fawn"
                                              << QStringList{"Big\" Max|M|Red @1", "Bella|F|Blue @2", "Kit|F|Fawn @3"};
    QTest::newRow("comma before the stray quote") << "\"Smith, J \"Jr\"\",F" << QStringList{"Smith, J \"Jr\"|F @1"};
    QTest::newRow("older export quoting a quote") << "\"\"Big\" Max\",M" << QStringList{"\"Big\" Max|M @1"};
    // A quote that does not close on its line never reaches into the next one.
    QTest::newRow("quote never closed") << "\"open,b\nnext,c" << QStringList{"open|b @1", "next|c @2"};
    QTest::newRow("stray quote on a later line") << "\"Big Max,M,Red\nBella,\"F,Blue\nKit,F,Fawn"
                                                 << QStringList{"Big Max|M|Red @1", "Bella|F|Blue @2", "Kit|F|Fawn @3"};
    QTest::newRow("line end then a stray quote") << "\"a\nb\" c,d\ne,f" << QStringList{"a @1", "b c|d @2", "e|f @3"};
    QTest::newRow("quotes in a plain field") << "old \"5\" tall,\" x\"" << QStringList{"old 5 tall| x @1"};
    QTest::newRow("blank before a quote") << " \"a,b\"" << QStringList{" a|b @1"};
    QTest::newRow("empty last field and line") << "a,\n\nb" << QStringList{"a| @1", " @2", "b @3"};
    QTest::newRow("tab and semicolon") << "\"a\tb;c\",\t" << QStringList{"a\tb;c|\t @1"};
}

void tst_CsvImport::records()
{
    QFETCH(QString, text);
    QFETCH(QStringList, records);
    QStringList got;
    for (const CsvRecord& r : ReadCsvRecords(text))
        got << r.fields.join(QLatin1Char('|')) + QStringLiteral(" @") + QString::number(r.line);
    QCOMPARE(got, records);
    // Every field is kept: those past the headings are named, not lost.
    QCOMPARE(ReadCsvRecords(QString(80, QLatin1Char(','))).first().fields.size(), 81);
}

void tst_CsvImport::splitting()
{
    // A comma inside quotes stays in its field; "'" is stored as "$" in a name, as typed in a colour;
    // a row whose first field is empty is read by its name; missing fields are empty.
    QCOMPARE(convert("Tag,Name,Sex,Colour,Pen\r\nT1,Bella,F,\"Smith, J\",4\r\n,Kept,F\r\nT3,O'Hara,M,Jo's\r\n"
                     "T4,,F\r\n"),
             (QStringList{"Bella|female|NULL|||Smith, J|T1", "Kept|female|NULL||||", "O$Hara|male|NULL|||Jo's|T3"}));
    QCOMPARE(m_env->prompt().messages(),
             QStringList{"Import|One animal was not imported from herd.csv:\r\n\r\nLine 5: No name (T4, F)"});
    // A name broken over two lines is one animal, refused by the name rule, and counted by its first line.
    m_env->prompt().shown.clear();
    QCOMPARE(convert("Name,Sex\r\n\"Star\r\nRex\",F\r\nCy,M\r\n"), QStringList{"Cy|male|NULL||||"});
    QCOMPARE(m_env->prompt().messages(), QStringList{"Import|One animal was not imported from herd.csv:\r\n\r\nLine 2: "
                                                     "Sorry you have a line break in the name."});
}

void tst_CsvImport::quotesArriveAsWritten()
{
    NewDataFile();
    User& u = *app().currentUser;
    u.Male = QStringLiteral("Boar");
    u.Female = QStringLiteral("Sow");
    // A quote that is not followed by a comma keeps its line: every animal arrives, without a box.
    QCOMPARE(convert("Name,Sex,Colour\r\n\"Big\" Max,M,Red\r\nBella,\"F\",Blue\r\nKit,F,Fawn\r\n"),
             (QStringList{"Big\" Max|male|NULL|||Red|", "Bella|female|NULL|||Blue|", "Kit|female|NULL|||Fawn|"}));
    QVERIFY(m_env->prompt().shown.isEmpty());
    // An older export's line, its inner quotes not doubled: read as it was written.
    QCOMPARE(convert("\"ID\",\"NAME\",\"COLOUR\",\"SEX\"\r\n7,\"Bella \"Bee\"\",\"Blue \"Otter\"\",\"sow\"\r\n"),
             QStringList{"Bella \"Bee\"|female|NULL|||Blue \"Otter\"|"});
    QVERIFY(m_env->prompt().shown.isEmpty());

    // What the export writes today comes back as it was stored.
    AddAnimal(QStringLiteral("Bella \"Bee\""), {{"sex", "female"}, {"colour", "Blue \"Otter\""}, {"tag", "\"7\""}});
    AddAnimal(QStringLiteral("\"Star\""), {{"sex", "male"}, {"colour", "a \"\" b"}});
    AddAnimal(QStringLiteral("Bel$la"), {{"sex", "female"}, {"colour", "Jo's \"x"}});
    ExportAllToCsv();
    QFile exported(app().dataFolder + QStringLiteral("Export/") + AnimalsFileName());
    QVERIFY(exported.open(QIODevice::ReadOnly));
    m_env->prompt().shown.clear();
    QCOMPARE(convert(exported.readAll()),
             (QStringList{"Bella \"Bee\"|female|NULL|||Blue \"Otter\"|\"7\"", "\"Star\"|male|NULL|||a \"\" b|",
                          "Bel$la|female|NULL|||Jo's \"x|"}));
    QVERIFY(m_env->prompt().shown.isEmpty());
}

void tst_CsvImport::parentsByTheirIds()
{
    // The export names parents by the ids of the file: the first animal of an id counts, an id is
    // its text ("007" is not "7", " 1" not "1"), and a large or lettered id is found as well.
    QCOMPARE(convert("ID,NAME,SEX,FATHER_ID,MOTHER_ID\r\n1,Sire One,M,,\r\n2,Dam Two,F,,\r\n7,Dup First,M,,\r\n"
                     "7,Dup Second,M,,\r\n007,Zero Seven,F,,\r\nA9,Letter Id,F,,\r\n999999999,Far Id,M,,\r\n"
                     "10,Kid,F,1,2\r\n11,Kid Two,M,7,007\r\n12,Kid Three,F,999999999,A9\r\n13,Kid Four,M,5,B\r\n"
                     "14,Kid Five,F, 1,+2\r\n"),
             (QStringList{"Sire One|male|NULL||||", "Dam Two|female|NULL||||", "Dup First|male|NULL||||",
                          "Dup Second|male|NULL||||", "Zero Seven|female|NULL||||", "Letter Id|female|NULL||||",
                          "Far Id|male|NULL||||", "Kid|female|NULL|Sire One|Dam Two||",
                          "Kid Two|male|NULL|Dup First|Zero Seven||", "Kid Three|female|NULL|Far Id|Letter Id||",
                          "Kid Four|male|NULL||||", "Kid Five|female|NULL||||"}));
    // A column that names the sire wins over the father's id; the mother's id still counts.
    QCOMPARE(convert("ID,NAME,SEX,SIRE,FATHER_ID,MOTHER_ID\r\n1,Ann,F,,,\r\n2,Bo,M,Zed,1,1\r\n"),
             (QStringList{"Ann|female|NULL||||", "Bo|male|NULL|Zed|Ann||"}));
}

void tst_CsvImport::valuesPastTheLastHeadingAreNamed()
{
    // The written rows keep what their headings read; what stands past them is named in the closing
    // box, blanks and empty cells aside, long and broken values shortened to one line.
    const QByteArray longValue(300, 'w');
    QStringList cut;
    QDir().mkpath(app().dataFolder + QStringLiteral("Import"));
    QVERIFY(ConvertCSV(writeCsv("Name,Sex,Colour,\r\nPip,F,Red, White\r\nKit,M,Fawn,,  \r\nBo,M,Tan,\"a\r\nb\"," +
                                longValue + "\r\n,F,x,lost\r\n\"\"\"Dot\"\"\",F,Red,,y\r\n"),
                       newPath(), &cut));
    QCOMPARE(cut, (QStringList{"Pip", "Bo", "\"Dot\""}));
    QCOMPARE(m_env->prompt().messages(),
             QStringList{"Import|One animal was not imported from herd.csv:\r\n\r\nLine 6: No name (F, x, lost)\r\n\r\n"
                         "3 lines of herd.csv have values past the last heading (Colour) that were not "
                         "imported:\r\n\r\nLine 2 (Pip): White\r\nLine 4 (Bo): a b, " +
                         QString(37, QLatin1Char('w')) + "...\r\nLine 7 (\"Dot\"): y"});
    std::unique_ptr<Database> db = OpenImportCopy(newPath());
    QCOMPARE(db->scalar(QStringLiteral("SELECT group_concat(name || '=' || colour, ';') FROM tree")).toString(),
             QStringLiteral("Pip=Red;Kit=Fawn;Bo=Tan;\"Dot\"=Red"));

    // Past an empty heading nothing is read either; it is said with the other refusals, in one box.
    m_env->prompt().shown.clear();
    QCOMPARE(convert("Name,Sex,,Colour\r\nB\to,M,,Red\r\nCy,F,,Red\r\n"), QStringList{"Cy|female|NULL||||"});
    QCOMPARE(m_env->prompt().messages(),
             QStringList{"Import|One animal was not imported from herd.csv:\r\n\r\nLine 2: Sorry you have a tab in the "
                         "name.\r\n\r\nOne line of herd.csv has values past the last heading (Sex) that were not "
                         "imported:\r\n\r\nLine 3 (Cy): Red"});
}

void tst_CsvImport::onlyBlankLinesGoWithoutAWord()
{
    // A spreadsheet whose first column is often empty: every animal with a name arrives; a line with
    // values but no name is named; blank lines are passed over.
    QCOMPARE(convert("Prefix,Name,Sex,Colour\r\n,Bella,F,Red\r\nGr Ch,Max,M,\r\n,,,\r\n\r\n,  ,F,Tan\r\n,Kit,F,\r\n"),
             (QStringList{"Bella|female|NULL|||Red|", "Max|male|NULL||||", "Kit|female|NULL||||"}));
    QCOMPARE(m_env->prompt().messages(),
             QStringList{"Import|One animal was not imported from herd.csv:\r\n\r\nLine 6: No name (F, Tan)"});
}

void tst_CsvImport::boxesNameAnimalsAsTheyShow_data()
{
    // Every box of the conversion that names an animal, found by searching CsvImport.cpp for MsgBox
    // and sayError: the unknown sex word and the closing box's values past the last heading.
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("box");
    const QString sexBox =
        QStringLiteral("Error|The program can't determine the sex of Bel'la.\r\n\r\nSolutions - \r\nOpen the CSV file "
                       "and replace the sex with male or female.\r\nCheck your CSV file doesn't have commas within "
                       "any field text.\r\nSee Help.");
    QTest::newRow("sex, typed") << QByteArray("Name,Sex\r\nBel'la,X\r\n") << sexBox;
    QTest::newRow("sex, older export") << QByteArray("\"NAME\",\"SEX\"\r\n\"Bel$la\",\"X\"\r\n") << sexBox;
    QTest::newRow("past the heading") << QByteArray("Name,Sex\r\nBel$la,F,Jo's\r\n")
                                      << "Import|One line of herd.csv has values past the last heading (Sex) that "
                                         "were not imported:\r\n\r\nLine 2 (Bel'la): Jo's";
}

void tst_CsvImport::boxesNameAnimalsAsTheyShow()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, box);
    convert(csv);
    QCOMPARE(m_env->prompt().messages(), QStringList{box});
}

void tst_CsvImport::datesOfBirth()
{
    QCOMPARE(convert("Name,Sex,DOB\r\nAnn,F,07/03/2009\r\nBea,F,2009-03-07\r\nCat,F,spring\r\nDee,F,07/03/09\r\n"
                     "Eve,F,\r\nFay,F,Unknown\r\nGus,M,31/02/2020\r\nHal,M,12/31/2009\r\n"),
             (QStringList{"Ann|female|2009-03-07||||", "Bea|female|2009-03-07||||", "Cat|female|NULL||||",
                          "Dee|female|2009-03-07||||", "Eve|female|NULL||||", "Fay|female|NULL||||", "Gus|male|NULL||||",
                          "Hal|male|NULL||||"}));
    // Dates that cannot be read are counted and named by line; an empty or "Unknown" date is no date.
    QCOMPARE(m_env->prompt().messages(),
             QStringList{"Import|3 dates of birth in herd.csv could not be read and were left empty (dates are read "
                         "as dd/mm/yyyy):\r\n\r\nLine 4: spring\r\nLine 8: 31/02/2020\r\nLine 9: 12/31/2009"});

    // With refused names, one closing box tells both.
    m_env->prompt().shown.clear();
    QCOMPARE(convert("Name,Sex,DOB\r\nB\to,M,01/01/2020\r\nCy,M,31/02/2020\r\n"), QStringList{"Cy|male|NULL||||"});
    QCOMPARE(m_env->prompt().messages(),
             QStringList{"Import|One animal was not imported from herd.csv:\r\n\r\nLine 2: Sorry you have a tab in the "
                         "name.\r\n\r\nOne date of birth in herd.csv could not be read and was left empty (dates are "
                         "read as dd/mm/yyyy):\r\n\r\nLine 3: 31/02/2020"});
}

namespace {

QByteArray fixture(const char* name)
{
    QFile f(QStringLiteral(BREVALON_SOURCE_DIR "/tests/exchange/spreadsheet/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", name);
    return f.readAll();
}

// The text in the three ways a spreadsheet saves it: UTF-8, Windows-1252 (all its letters are in the
// first 256) and "Unicode text" (UTF-16, low byte first, with its mark).
QList<std::pair<const char*, QByteArray>> encodings(const QString& text)
{
    return {{"UTF-8", text.toUtf8()}, {"Windows-1252", text.toLatin1()}, {"UTF-16", "\xFF\xFE" + Utf16Bytes(text, false)}};
}

} // namespace

// Files saved by a real spreadsheet (tests/exchange/spreadsheet, made by make-fixtures there) in
// three countries' forms: "," "/" four-digit years, "," "/" two-digit years, ";" "." two- and
// four-digit years, and "Unicode text" (tabs); each read as its own encoding and in the other two.
void tst_CsvImport::spreadsheetFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("country");
    const struct {
        const char* file;
        const char* country;
    } files[] = {{"gb_comma_utf8.csv", "United Kingdom"},    {"gb_comma_1252.csv", "United Kingdom"},
                 {"gb_unicode_text.txt", "United Kingdom"},  {"de_semicolon_utf8.csv", "Germany"},
                 {"de_semicolon_1252.csv", "Germany"},       {"de_unicode_text.txt", "Germany"},
                 {"us_comma_utf8.csv", "United States"}};
    for (const auto& f : files) {
        const QByteArray bytes = fixture(f.file);
        QTest::addRow("%s as saved", f.file) << bytes << f.country;
        for (const auto& [name, encoded] : encodings(DecodeOutsideText(bytes)))
            QTest::addRow("%s in %s", f.file, name) << encoded << f.country;
    }
}

void tst_CsvImport::spreadsheetFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, country);
    app().currentUser = std::make_shared<User>();
    app().currentUser->Country = country;
    // The quoted ";" and tab stay in their fields; two-digit years land in the century that is not
    // later than today (14 December 2026).
    QCOMPARE(convert(bytes), (QStringList{QString::fromUtf8("Zo\xC3\xAB|female|2019-03-07|Bell; the First||Red, White|"),
                                          "Bell; the First|male|1930-06-15|||Agouti\tTan|",
                                          "Leap \"Day\"|female|2000-02-29|Bell; the First||Cream|",
                                          "Old Tom|male|2026-12-01|||Black|"}));
    QVERIFY2(m_env->prompt().shown.isEmpty(), qPrintable(m_env->prompt().messages().join(QLatin1Char('\n'))));
}

void tst_CsvImport::twoDigitYearsAreNeverInTheFuture()
{
    // The day before 1 December 2026 a "26" of December is 1926; "19" stays 2019, "30" is 1930.
    m_env->clock().set(QDateTime(QDate(2026, 11, 30), QTime(23, 59)));
    QCOMPARE(convert("Name,Sex,DOB\r\nAnn,F,01/12/26\r\nBo,M,30/11/26\r\nCy,M,7.3.19\r\nDi,F,1/1/30\r\n"
                     "Ed,M,29/02/25\r\nFlo,F,07.03/19\r\nGus,M,7/3/019\r\n"),
             (QStringList{"Ann|female|1926-12-01||||", "Bo|male|2026-11-30||||", "Cy|male|2019-03-07||||",
                          "Di|female|1930-01-01||||", "Ed|male|NULL||||", "Flo|female|NULL||||", "Gus|male|NULL||||"}));
    QCOMPARE(m_env->prompt().messages(),
             QStringList{"Import|3 dates of birth in herd.csv could not be read and were left empty (dates are read "
                         "as dd/mm/yyyy):\r\n\r\nLine 6: 29/02/25\r\nLine 7: 07.03/19\r\nLine 8: 7/3/019"});
}

void tst_CsvImport::separators_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::newRow("comma") << "Name,Sex,Colour\r\n" << ",";
    QTest::newRow("semicolon") << "Name;Sex;Colour\r\n" << ";";
    QTest::newRow("tab") << "Name\tSex\tColour\r\n" << "\t";
    QTest::newRow("commas inside quoted headings") << "\"Reg no., old\";\"Name, given\";Sex\r\na,b,c,d" << ";";
    QTest::newRow("semicolons inside quoted headings") << "\"a;b;c\",Name\r\n" << ",";
    QTest::newRow("only the heading line counts") << "Name,Sex\r\na;b;c;d;e\r\n" << ",";
    QTest::newRow("tie goes to the comma") << "Name,Sex;Colour\r\n" << ",";
    QTest::newRow("one heading") << "Name\r\n" << ",";
    QTest::newRow("empty") << "" << ",";
}

void tst_CsvImport::separators()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QCOMPARE(QString(CsvSeparator(text)), separator);
}

void tst_CsvImport::unreadableFileMakesNothing()
{
    QDir().mkpath(app().dataFolder + QStringLiteral("Import"));
    QVERIFY(!ConvertCSV(app().dataFolder + QStringLiteral("missing.csv"), newPath()));
    QVERIFY(!QFileInfo::exists(newPath()));
    QCOMPARE(m_env->prompt().messages(), QStringList{"Import|The file missing.csv cannot be read."});
}

void tst_CsvImport::aLongFileGivesItsFirst70000Animals()
{
    QByteArray csv("Name,Sex\r\n");
    for (int i = 1; i <= 70005; ++i)
        csv += "Animal " + QByteArray::number(i) + ",F\r\n";
    QDir().mkpath(app().dataFolder + QStringLiteral("Import"));
    QVERIFY(ConvertCSV(writeCsv(csv), newPath()));
    std::unique_ptr<Database> db = OpenImportCopy(newPath());
    QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM tree")).toInt(), 70000);
    QCOMPARE(db->scalar(QStringLiteral("SELECT name FROM tree ORDER BY id DESC LIMIT 1")).toString(),
             QStringLiteral("Animal 70000"));
    // The indexes, made once the rows were in, are all there and used.
    QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'tree' "
                                       "AND name NOT LIKE 'sqlite%'"))
                 .toInt(),
             int(Schema::findTable(Schema::tree)->indexes.size()));
    QCOMPARE(db->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // What was left out is said: the five lines after the 70,000th animal.
    QCOMPARE(m_env->prompt().messages(),
             QStringList(QStringLiteral("Import|Brevalon takes at most 70000 animals from one file: the 5 lines of "
                                        "herd.csv from line 70002 on were not imported.")));
}

void tst_CsvImport::namesWithControlCharactersAreRefused()
{
    // Lines end at LF as at CR: a control character other than a break is what can stand in a name.
    // A right-to-left override would turn the end of the name wherever it is shown ("Eve" + U+202E
    // + "gpj.exe" reads "Eveexe.jpg").
    QCOMPARE(convert("Name,Sex\r\nAnn,F\r\nB\to,M\r\nCy\x01,M\r\nDot,F\r\nEve\xE2\x80\xAEgpj.exe,F\r\n"),
             (QStringList{"Ann|female|NULL||||", "Dot|female|NULL||||"}));
    QCOMPARE(m_env->prompt().messages(),
             QStringList{"Import|3 animals were not imported from herd.csv:\r\n\r\n"
                         "Line 3: Sorry you have a tab in the name.\r\n"
                         "Line 4: Sorry you have a control character in the name.\r\n"
                         "Line 6: Sorry you have a direction control character in the name."});
}

QTEST_GUILESS_MAIN(tst_CsvImport)
#include "tst_csvimport.moc"
