/*
 * Tests the HTML pedigree export and its import. The export side covers page and picture file
 * names made from animal names, the decimal code of the page's hidden import block, picture sizes,
 * the count of generations and the table cells, and the full page markup. Each test gets a fresh
 * `TestEnv` and data file from `init`, with a current user and print settings whose words and font
 * appear on the page; `cleanup` drops the env. Most round trips add animals, make one the current
 * animal, queue an Ok answer for the notice and call `SavePedigreeHtml`, which writes the page
 * under html/. They then open another data file, call `ImportPedigreeFile` on the page and compare
 * the tree rows. Boxes and opened links are read back from the env's prompt and opener.
 */
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/PictureRenames.h"
#include "core/QuoteColumns.h"
#include "core/Schema.h"
#include "core/TextUtils.h"
#include "core/ScreenPicture.h"
#include "core/User.h"
#include "exchange/PedigreeHtml.h"
#include "printing/PrintSettings.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlRecord>
#include <QTest>
#include <QTextDocument>
#include <QUrl>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QProcess>

namespace {

// The box expected for a page without a "<!--t:::" block, in the "title|text" form that
// `messages()` returns.
const QString kNoBlock = QStringLiteral(
    "Brevalon|This pedigree cannot be imported because it was created with another program or an earlier version of Brevalon");

// Returns an empty string when the file cannot be opened. It reads UTF-8, the charset the page
// declares in its head.
QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A failed open is recorded as a test failure and returns from this helper only; the calling test
// goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A solid red JPEG of the given size. Only its width-to-height ratio matters to the page sizes
// checked later.
void savePicture(const QString& path, const QSize& size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(path, "JPG"));
}

// Loads the named animal as the current one, which `BuildPedigreeHtml` and `SavePedigreeHtml` work
// from. The name must exist in the herd.
void show(const QString& name)
{
    app().currentAnimal = std::make_shared<Animal>();
    QVERIFY(app().currentAnimal->SetCurrentAnimal(name));
}

// "slot(span)" for each cell of the rows, slots read from the ancestors' names "A<slot>".
QStringList cellsOf(const QString& rows)
{
    QStringList cells;
    // Captures the rowSpan and the slot number from an ancestor named "A<slot>". For example, "<TD
    // rowSpan=4 ...> A1 " gives "1(4)", and a span of 1 gives the bare slot.
    static const QRegularExpression cell(QStringLiteral("<TD rowSpan=(\\d+) bgcolor=>.*?'color =#[0-9A-F]{6}> A(\\d+) "));
    for (auto it = cell.globalMatch(rows); it.hasNext();) {
        const auto m = it.next();
        cells << (m.captured(1) == QLatin1String("1") ? m.captured(2) : m.captured(2) + QLatin1Char('(') + m.captured(1) + QLatin1Char(')'));
    }
    return cells;
}

QString pagePath(const QString& file)
{
    // The folder `SavePedigreeHtml` writes pages into; tests build expected paths from it.
    return app().dataFolder + QStringLiteral("html/") + file;
}

} // namespace

class tst_PedigreeHtml : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { m_env.reset(); }
    void fileNamesStayInTheHtmlFolder_data();
    void fileNamesStayInTheHtmlFolder();
    void longNamesStillNameThePage();
    void blockEncoding_data();
    void blockEncoding();
    void pictureSizes_data();
    void pictureSizes();
    void generationsAndCells();
    void pageSkeletonAndSaving();
    void valuesShowAsTypedAndReadBack_data();
    void valuesShowAsTypedAndReadBack();
    void picturesChampionsAndWords();
    void ancestorPicturesAreTheFiledOnes();
    void importAddsNewAnimalsOnly();
    void importFaults();
    void importReadsBackDoubleQuotes();
    void importRoundTripsEveryScript();
    void browserFindsPicturesAndDrawsThePedigree();
    void noDateMarkerShowsNoBirthDate();

private:
    std::unique_ptr<TestEnv> m_env;
};

// The user's words reach the page: "Buck" and "Doe" as the sex, "Sire" in bold wherever it
// appears. The breeder and farm show under "Compiled by", and the print settings' font names each
// cell's face.
void tst_PedigreeHtml::init()
{
    m_env = std::make_unique<TestEnv>();
    NewDataFile();
    auto u = std::make_shared<User>();
    u->BreedName = QStringLiteral("Ann Hara");
    u->CustomerDetail = QStringLiteral("Hill Farm");
    u->Male = QStringLiteral("Buck");
    u->Female = QStringLiteral("Doe");
    u->Father = QStringLiteral("Sire");
    u->Mother = QStringLiteral("Dam");
    app().currentUser = u;
    app().currentPrintSettings = std::make_shared<PrintSettings>();
    app().currentPrintSettings->FontName = QStringLiteral("Arial");
}

// The page file is named from the shown name, while the folder and pictures use the stored one. An
// apostrophe stored as "$" therefore keeps "'" in the page name but "$" in the folder. "*" is
// replaced in the page name only. Each "." and "/" of "../../etc/x" becomes "_", and the stored
// NUL ends up as a trailing "_".
void tst_PedigreeHtml::fileNamesStayInTheHtmlFolder_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("picture");
    QTest::newRow("apostrophe") << "Tom's Pride" << "Tom$s Pride" << "Tom's_Pride.htm" << "Tom$s_Pride_files"
                                << "Tom$s_Pride(0).jpg";
    QTest::newRow("star") << "A*B C" << "A*B C" << "A_B_C.htm" << "A*B_C_files" << "A*B_C(0).jpg";
    QTest::newRow("slash") << "../../etc/x" << "../../etc/x" << "____etc_x.htm" << "____etc_x_files"
                           << "____etc_x(0).jpg";
    QTest::newRow("others") << "a\\b:c" << QStringLiteral("a\\b:c") + QChar(0) << "a_b_c.htm" << "a_b_c__files"
                            << "a_b_c_(0).jpg";
}

void tst_PedigreeHtml::fileNamesStayInTheHtmlFolder()
{
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    QFETCH(QString, page);
    QFETCH(QString, folder);
    QFETCH(QString, picture);
    QCOMPARE(PedigreePageFileName(shown), page);
    QCOMPARE(PedigreePictureFolderName(stored), folder);
    QCOMPARE(PedigreePictureFileName(stored), picture);
}

// 255 letters of two bytes each: the page, its folder and pictures still have names the system takes.
void tst_PedigreeHtml::longNamesStillNameThePage()
{
    // Alternates a precomposed "é" with "e" plus a combining acute accent, so a cut in the name
    // can fall between a base letter and its accent.
    QString name;
    for (int i = 0; i < 255; ++i)
        name += i % 2 ? QStringLiteral("e\u0301") : QStringLiteral("\u00e9"); // also a letter of two characters
    for (const QString& file : {PedigreePageFileName(name), PedigreePictureFolderName(name), PedigreePictureFileName(name)}) {
        // 255 bytes is the longest file name the system takes; `encodeName` gives the bytes
        // actually used on disk.
        QVERIFY2(QFile::encodeName(file).size() <= 255, qPrintable(file));
        // A name ending in a bare "e" before ".htm" or "_files" would mean the cut dropped a
        // combining accent from its letter.
        QVERIFY(!file.endsWith(QStringLiteral("e.htm")) && !file.contains(QStringLiteral("e_files")));
    }
    QVERIFY(PedigreePageFileName(name).endsWith(QStringLiteral(".htm")));
    // The shortened name still keeps more than 100 characters rather than being cut to a stub.
    QVERIFY(PedigreePageFileName(name).size() > 100);

    AddAnimal(name, {{"sex", "male"}, {"ps", "Max"}});
    AddAnimal(QStringLiteral("Max"), {{"sex", "male"}});
    show(name);
    // Ok is queued before the call so the HTML Help notice is answered and the page gets written.
    m_env->prompt().answer(Prompt::Answer::Ok);
    QVERIFY(SavePedigreeHtml());
    QCOMPARE(m_env->prompt().shown.size(), 1); // the notice before, and no failure after
    const QString page = pagePath(PedigreePageFileName(name));
    QVERIFY(QFile::exists(page));

    // As a grandparent, its pedigree picture (filed under its name's stem) goes on its offspring's page.
    AddAnimal(QStringLiteral("Kid"), {{"ps", "Mid"}});
    // Kid's sire is Mid, whose sire is the long name, so the long-named animal is Kid's paternal
    // grandsire.
    AddAnimal(QStringLiteral("Mid"), {{"ps", name}});
    savePicture(app().dataFolder + QStringLiteral("my pics/") + PictureNameStem(name) + QStringLiteral("(0).jpg"),
                QSize(60, 40));
    show(QStringLiteral("Kid"));
    // The link is percent-encoded, except that "$", "(" and ")" stay as they are.
    QVERIFY(BuildPedigreeHtml().contains(
        QStringLiteral("src='Kid_files/") + QString::fromLatin1(QUrl::toPercentEncoding(PedigreePictureFileName(name), "$()"))));
    // Building the page also copies the grandsire's picture into Kid's picture folder under its
    // shortened name.
    QVERIFY(QFile::exists(pagePath(QStringLiteral("Kid_files/") + PedigreePictureFileName(name))));

    // The import into a fresh file brings back the long name whole, then Max, in the page's order.
    NewDataFile(QStringLiteral("Other"));
    m_env->prompt().shown.clear();
    QVERIFY(ImportPedigreeFile(page));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name FROM tree ORDER BY id")), (QStringList{name, QStringLiteral("Max")}));
}

void tst_PedigreeHtml::blockEncoding_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("encoded");
    QTest::addColumn<QString>("decoded");
    // Each character goes as a four-digit decimal code, last character first. "abc" gives 0099
    // 0098 0097: c = 99, b = 98, a = 97.
    QTest::newRow("abc") << "abc" << "009900980097" << "abc";
    // "$" is written with the code 0096 and decodes back as "$".
    QTest::newRow("dollar") << "a$b" << "009800960097" << "a$b";
    // A backquote goes the wide way, so that it does not come back as "$".
    QTest::newRow("backquote") << "a`b" << "0098009600000000" "0097" << "a`b";
    QTest::newRow("latin-1") << QStringLiteral("\u00eb") << "0235" << QStringLiteral("\u00eb");
    // Codes above four digits go as a NUL mark and two codes: 128512 = 12 * 10000 + 8512.
    QTest::newRow("above 9999") << QStringLiteral("x\U0001F600") << "8512001200000120" << QStringLiteral("x\U0001F600");
    // 小 is 23567, above four digits: 3567, 0002, 0000.
    QTest::newRow("CJK") << QStringLiteral("\u5c0f") << "356700020000" << QStringLiteral("\u5c0f");
    // NUL also goes wide, 0000 0000 0000, since a bare 0000 is the mark.
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) << "0000000000000097" << QStringLiteral("a") + QChar(0);
    // Spaces and the carriage return are kept: "\r" is 0013 and a space 0032.
    QTest::newRow("blanks kept") << " ab \r" << "00130032009800970032" << " ab \r";
}

void tst_PedigreeHtml::blockEncoding()
{
    QFETCH(QString, plain);
    QFETCH(QString, encoded);
    QFETCH(QString, decoded);
    QCOMPARE(EncodeImportText(plain), encoded);
    // A page's block decodes back, line ends and a short last group passed over.
    QCOMPARE(DecodeImportText(QStringLiteral("<html>...<!--t:::") + encoded + QStringLiteral("-->\r\n")),
             decoded);
    // Neither encoding nor decoding shows a box.
    QVERIFY(m_env->prompt().shown.isEmpty());
}

void tst_PedigreeHtml::pictureSizes_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("side");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    // The longer side gets `side` and the other follows the ratio of width to height. A ratio of
    // 0.5 gives 100 × 200.
    QTest::newRow("square") << 1.0 << 200.0 << "200" << "200";
    QTest::newRow("tall") << 0.5 << 200.0 << "100" << "200";
    // 200 / 1.5 = 133.333333333333, written to 15 significant digits.
    QTest::newRow("3:2") << 1.5 << 200.0 << "200" << "133.333333333333";
    QTest::newRow("slot 5") << 1.0 << 100.0 << "100" << "100";
}

void tst_PedigreeHtml::pictureSizes()
{
    QFETCH(double, ratio);
    QFETCH(double, side);
    QFETCH(QString, width);
    QFETCH(QString, height);
    // With a German default locale `QLocale` would write a decimal comma; `HtmlNumber` must still
    // give a point. The next step sets the default back to UK English.
    QLocale::setDefault(QLocale(QLocale::German)); // a comma locale writes the same digits
    const QSizeF size = HtmlPictureSize(ratio, side);
    QCOMPARE(HtmlNumber(size.width()), width);
    QCOMPARE(HtmlNumber(size.height()), height);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

void tst_PedigreeHtml::generationsAndCells()
{
    // `pageAncestors` holds 129 slots, with slot 0 the subject and the parents of slot s in 2s+1
    // and 2s+2. The generation count follows the deepest slot holding a name.
    const auto withSlots = [](const QList<int>& named, const QList<int>& unknown = {}) {
        pageAncestors = QStringList(129, QString());
        pageAncestors[0] = QStringLiteral("A0");
        for (int s : named)
            pageAncestors[s] = QStringLiteral("A%1").arg(s);
        for (int s : unknown)
            pageAncestors[s] = s % 2 ? QStringLiteral("unknown") : QStringLiteral("Unknown");
        return CountPedigreeGenerations();
    };
    QCOMPARE(withSlots({}), 0);
    // Slot 6 lies in slots 3 to 6, the grandparents, so two generations.
    QCOMPARE(withSlots({1, 6}), 2);
    // "unknown" and "Unknown" in slots 7, 14 and 30 are not counted as names; otherwise the count
    // would reach 4.
    QCOMPARE(withSlots({1, 6}, {7, 14, 30}), 2); // "unknown" does not count
    // Slot 15 opens slots 15 to 30, the fourth generation, and 62 closes 31 to 62, the fifth.
    QCOMPARE(withSlots({15}), 4);
    QCOMPARE(withSlots({62}), 5);
    QCOMPARE(withSlots({127}), 6);

    // The named cells take their details from the herd, so A1 to A14 are added first.
    for (int slot = 1; slot <= 14; ++slot)
        AddAnimal(QStringLiteral("A%1").arg(slot));
    withSlots({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    // Cells go depth first with the sire line on top. Row one holds 1 (span 4), 3 (span 2) and 7;
    // the next row holds 8 alone; row three starts with 4 (span 2).
    QCOMPARE(cellsOf(PedigreeRowsHtml(3)), (QStringList{"1(4)", "3(2)", "7", "8", "4(2)", "9", "10", "2(4)", "5(2)",
                                                        "11", "12", "6(2)", "13", "14"}));
    const QString rows = PedigreeRowsHtml(3);
    // Three generations give 8 rows and 2 + 4 + 8 = 14 cells. The cells are never closed with
    // "</TD>".
    QCOMPARE(rows.count(QStringLiteral("<TR>")), 8);
    QCOMPARE(rows.count(QStringLiteral("<TD ")), 14);
    QVERIFY(!rows.contains(QStringLiteral("</TD>")));
    // Fonts: slots 1 to 3 size 2, from slot 4 size 1.
    QVERIFY(PedigreeCellHtml(2, 3).contains(QStringLiteral("size='2 'color =#000000>")));
    QVERIFY(PedigreeCellHtml(2, 4).contains(QStringLiteral("size='1 'color =#000000>")));
    // A slot without a name is still a cell, with empty details.
    QCOMPARE(PedigreeCellHtml(0, 20),
             QStringLiteral("<TD rowSpan=0 bgcolor=><align='left' align='top'><p><CENTER><Font face = 'Arial' "
                            "size='1 'color =#000000><br></CENTER></p>"));
    // Six generations: 64 rows, the last generation each one row high (a span of 0 would fill the table).
    const QString six = PedigreeRowsHtml(6);
    QCOMPARE(six.count(QStringLiteral("<TR>")), 64);
    QCOMPARE(six.count(QStringLiteral("<TD rowSpan=1 ")), 64);
    QCOMPARE(six.count(QStringLiteral("<TD rowSpan=0 ")), 0);
    QCOMPARE(six.count(QStringLiteral("<TD ")), 126);
}

void tst_PedigreeHtml::pageSkeletonAndSaving()
{
    // With the Links/Website setting removed, the page carries the default link expected below.
    QSettings(QStringLiteral("Brevalon"), QStringLiteral("Brevalon")).remove(QStringLiteral("Links/Website")); // the default
    // Stored as "Tom$s Pride", so it shows as "Tom's Pride" and is saved as "Tom's_Pride.htm".
    AddAnimal(QStringLiteral("Tom$s Pride"), {{"sex", "male"}, {"dob", "2009-03-07"}, {"breed", "Rex"}, {"tag", "T1"},
                                              {"ps", "Max"}, {"pd", "Daisy"}});
    AddAnimal(QStringLiteral("Max"), {{"sex", "male"}, {"pd", "Gran"}});
    AddAnimal(QStringLiteral("Daisy"), {{"sex", "female"}});
    AddAnimal(QStringLiteral("Gran"), {{"sex", "female"}});

    // No animal chosen: it is said, and nothing is written.
    app().currentAnimal.reset();
    // `SavePedigreeHtml` fails without a current animal, shows the box and writes nothing.
    QVERIFY(!SavePedigreeHtml());
    QCOMPARE(m_env->prompt().messages(),
             QStringList{QStringLiteral("Export HTML Pedigree|No animal is chosen. Choose an animal in the list first: "
                                        "the pedigree page is made for the animal chosen.")});
    m_env->prompt().shown.clear();

    show(QStringLiteral("Tom$s Pride"));

    // Cancel in the notice writes nothing.
    m_env->prompt().answer(Prompt::Answer::Cancel);
    // Cancel in the notice returns false, shows only the notice, creates no html folder and opens
    // nothing.
    QVERIFY(!SavePedigreeHtml());
    QCOMPARE(m_env->prompt().shown.size(), 1);
    const Prompt::Box notice = m_env->prompt().shown.first().box;
    QCOMPARE(notice.title, QStringLiteral("HTML Help"));
    QCOMPARE(notice.buttons, Prompt::Buttons::OkCancel);
    // The notice names the html folder with the platform's separators.
    QVERIFY(notice.text.contains(QDir::toNativeSeparators(app().dataFolder + QStringLiteral("html"))));
    QVERIFY(!QFileInfo::exists(app().dataFolder + QStringLiteral("html")));
    QVERIFY(m_env->opener().calls.isEmpty());

    // OK writes the page and opens it once.
    m_env->prompt().answer(Prompt::Answer::Ok);
    QVERIFY(SavePedigreeHtml());
    const QString path = pagePath(QStringLiteral("Tom's_Pride.htm"));
    // The page is opened once, as "file:" followed by its path.
    QCOMPARE(m_env->opener().calls, QStringList{QStringLiteral("file:") + path});
    const QString page = readAll(path);
    QVERIFY(page.endsWith(QStringLiteral("-->\r\n")));

    // Two known generations: the table has the parents and grandparents; the skeleton byte for byte.
    const QString details = QStringLiteral(" Tom's Pride <br>Sex: Buck<br>DOB: 07/03/2009<br>Breed: Rex<br>Colour: <br>"
                                           "Registration: T1");
    // Each block line has 11 fields in the order name, callname, sex, dob, breed, ps, pd, colour,
    // tag, prefix, suffix. The date is written unpadded as 2009-3-7 and the name keeps "$". Lines
    // end in CR LF, the last in CR alone.
    const QString plain = QStringLiteral("Tom$s Pride,,male,2009-3-7,Rex,Max,Daisy,,T1,,\r\nMax,,male,,,,Gran,,,,\r\n"
                                         "Daisy,,female,,,,,,,,\r\nGran,,female,,,,,,,,\r");
    const QString expected =
        QStringLiteral("<head><meta charset='utf-8'><title>Pedigree - Tom's Pride</title><STYLE TYPE='text/css'><!--BODY "
                       "{ background-image: url() }BODY { background-repeat: no-repeat }--></STYLE></head><body background="
                       "><P><CENTER><CAPTION><H1><Font face = ''> Pedigree of Tom's Pride</Font></H1><br></CENTER></P>"
                       "<Table width='100%'><tr><td align='top' width='33%'><H4><Font face = ''>")
        + details
        + QStringLiteral("</Font></H4></td> <td width='33%'></td><td align='top'><Font face ='Arial' size='2'>Compiled by: "
                         "Ann Hara<br>\nHill Farm</Font></td><TABLE class=Pedigree width='100%' border=1 "
                         "cellspacing='0'><TBODY><TR><TH width='20%'><CENTER><P>Parents</P></CENTER><TH width='20%'>"
                         "<CENTER><P>Grandparents</P></CENTER>")
        + PedigreeRowsHtml(2)
        + QStringLiteral("</TR></TBODY></TABLE><br>Records in this pedigree can be "
                         "imported automatically into Brevalon Animal Breeder Software - <a href='https://www.brevalon."
                         "example'>https://www.brevalon.example</a></table></body></html><!--t:::")
        + EncodeImportText(plain) + QStringLiteral("-->\r\n");
    // The whole page must match byte for byte, including the encoded block at its end.
    QCOMPARE(page, expected);
    // Only the pedigree table's own cells are counted: two parents plus the four grandparent
    // cells, though only Gran among them is known.
    const QString table = page.section(QStringLiteral("<TABLE class=Pedigree"), 1).section(QStringLiteral("</TABLE>"), 0, 0);
    for (const char* ancestor : {"> Max <br>", "> Daisy <br>", "> Gran <br>"})
        QVERIFY2(table.contains(QLatin1String(ancestor)), ancestor);
    QCOMPARE(table.count(QStringLiteral("<TD ")), 6);

    // One known generation: the parents' column alone.
    AddAnimal(QStringLiteral("Rex"), {{"sex", "male"}});
    // Pip has only a sire, so the table has one generation and only a "Parents" heading.
    AddAnimal(QStringLiteral("Pip"), {{"ps", "Rex"}});
    show(QStringLiteral("Pip"));
    QVERIFY(BuildPedigreeHtml().contains(QStringLiteral("<TBODY><TR><TH width='20%'><CENTER><P>Parents</P></CENTER><TR>"
                                                        "<TD rowSpan=1 bgcolor=><align='left' align='top'><p><CENTER>"
                                                        "<Font face = 'Arial' size='2 'color =#000000> Rex <br>")));

    // A name with markup shows as text; "/" and ".." keep the page inside html/.
    AddAnimal(QStringLiteral("<b>x</b>/../y"));
    show(QStringLiteral("<b>x</b>/../y"));
    m_env->prompt().answer(Prompt::Answer::Ok);
    QVERIFY(SavePedigreeHtml());
    const QString marked = pagePath(QStringLiteral("<b>x<_b>___y.htm"));
    QCOMPARE(m_env->opener().calls.last(), QStringLiteral("file:") + marked);
    QVERIFY(readAll(marked).contains(QStringLiteral("<title>Pedigree - &lt;b&gt;x&lt;/b&gt;/../y</title>")));
}

void tst_PedigreeHtml::valuesShowAsTypedAndReadBack_data()
{
    // Typed values of the subject Bella and of her sire Max (a "name" renames the animal), and the
    // lines the page shows.
    QTest::addColumn<QVariantMap>("subject");
    QTest::addColumn<QVariantMap>("sire");
    QTest::addColumn<QStringList>("seen");
    QTest::newRow("apostrophes in titles and name")
        << QVariantMap{{"prefix", "Jo's"}, {"name", "Jo's Pride"}, {"suffix", "O'Hara"}} << QVariantMap()
        << QStringList{"Jo's Jo's Pride O'Hara"};
    QTest::newRow("registration") << QVariantMap{{"tag", "O'Brien 7"}} << QVariantMap()
                                  << QStringList{"Registration: O'Brien 7"};
    QTest::newRow("markup and brackets")
        << QVariantMap{{"breed", "Rex [UK]"}, {"colour", "<b>Red</b> & White"}, {"tag", "A&B <7>"}} << QVariantMap()
        << QStringList{"Breed: Rex [UK]", "Colour: <b>Red</b> & White", "Registration: A&B <7>"};
    // Breed and colour keep "'" and "$" as typed.
    QTest::newRow("$ where it is kept")
        << QVariantMap{{"breed", "Jo$s Lop"}, {"colour", "O'Hara's \"Fawn\""}} << QVariantMap()
        << QStringList{"Breed: Jo$s Lop", "Colour: O'Hara's \"Fawn\""};
    QTest::newRow("an ancestor")
        << QVariantMap() << QVariantMap{{"prefix", "CH O'Neil's"}, {"name", "O'Neil"}, {"suffix", "D'Or"}, {"tag", "D'Arcy 2"}}
        << QStringList{"CH O'Neil's O'Neil D'Or", "Registration: D'Arcy 2"};
}

// The page shows each value as typed, read from the written file as a browser reads it, and the
// page's block brings back the stored values.
void tst_PedigreeHtml::valuesShowAsTypedAndReadBack()
{
    QFETCH(QVariantMap, subject);
    QFETCH(QVariantMap, sire);
    QFETCH(QStringList, seen);
    // Fills in the default name and turns each typed value into its stored form, as the herd keeps
    // it.
    const auto stored = [](QVariantMap typed, const QString& name) {
        typed.insert(QStringLiteral("name"), typed.value(QStringLiteral("name"), name));
        for (auto it = typed.begin(); it != typed.end(); ++it)
            it.value() = StoredForColumn(Schema::tree, it.key(), it.value().toString());
        return typed;
    };
    QVariantMap max = stored(sire, QStringLiteral("Max"));
    QVariantMap bella = stored(subject, QStringLiteral("Bella"));
    // Bella's sire link holds Max's stored name, so the page puts Max in slot 1.
    bella.insert(QStringLiteral("ps"), max.value(QStringLiteral("name")));
    for (const QVariantMap& animal : {bella, max}) {
        QVariantMap columns = animal;
        columns.remove(QStringLiteral("name"));
        AddAnimal(animal.value(QStringLiteral("name")).toString(), columns);
    }
    // `show` takes the shown name, so the stored name is decoded back first.
    show(DecodeQuote(bella.value(QStringLiteral("name")).toString()));
    m_env->prompt().answer(Prompt::Answer::Ok);
    QVERIFY(SavePedigreeHtml());
    const QString path = pagePath(PedigreePageFileName(app().currentAnimal->name));

    // `QTextDocument` parses the page and `toPlainText` resolves entities. Markup in a value that
    // reads back as literal "<b>Red</b>" was therefore escaped on the page.
    QTextDocument browser;
    browser.setHtml(readAll(path));
    const QString text = browser.toPlainText();
    for (const QString& line : seen)
        QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral("\n---\n") + text));
    // A "$" in the text is only allowed when an expected line holds one; a stored "$" must
    // otherwise show as "'".
    QVERIFY2(!text.contains(QLatin1Char('$')) || seen.join(QString()).contains(QLatin1Char('$')), qPrintable(text));

    const QString columns = QStringLiteral("name, callname, sex, dob, breed, ps, pd, colour, tag, prefix, suffix");
    // All 11 block columns as stored, ordered by name, so the rows before and after the import can
    // be compared whole.
    const auto rows = [&columns] {
        QStringList out;
        for (const QSqlRecord& r : app().dbMain->query(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM tree ORDER BY name"))) {
            QStringList values;
            for (int c = 0; c < r.count(); ++c)
                values << r.value(c).toString();
            out << values.join(QLatin1Char('|'));
        }
        return out;
    };
    const QStringList written = rows();
    // The import goes into a fresh file and must raise no box and bring back the same stored rows.
    NewDataFile(QStringLiteral("Other"));
    m_env->prompt().shown.clear();
    QVERIFY(ImportPedigreeFile(path));
    QVERIFY2(m_env->prompt().shown.isEmpty(), qPrintable(m_env->prompt().messages().join('\n')));
    QCOMPARE(rows(), written);
}

void tst_PedigreeHtml::picturesChampionsAndWords()
{
    // Sub's parents are S1 and D1, and S3's sire S7 makes a third generation. Slots: S1 = 1, D1 =
    // 2, S3 = 3, D4 = 4, S5 = 5, D6 = 6, S7 = 7.
    AddAnimal(QStringLiteral("Sub"), {{"ps", "S1"}, {"pd", "D1"}, {"breed", "Sire Line"}});
    AddAnimal(QStringLiteral("S1"), {{"ps", "S3"}, {"pd", "D4"}, {"prefix", "CH"}});
    AddAnimal(QStringLiteral("D1"), {{"ps", "S5"}, {"pd", "D6"}, {"prefix", "GC"}});
    AddAnimal(QStringLiteral("S3"), {{"ps", "S7"}});
    AddAnimal(QStringLiteral("D4"));
    AddAnimal(QStringLiteral("S5"));
    AddAnimal(QStringLiteral("D6"));
    AddAnimal(QStringLiteral("S7"));
    const QString pics = app().dataFolder + QStringLiteral("my pics/");
    // Ratios 1.5 for S3, 0.5 for S5 and 1.5 for Sub; D4 and the others have no picture.
    savePicture(pics + QStringLiteral("S3(0).jpg"), QSize(60, 40));
    savePicture(pics + QStringLiteral("S5(0).jpg"), QSize(40, 80));
    savePicture(pics + QStringLiteral("Sub(0).jpg"), QSize(90, 60));
    show(QStringLiteral("Sub"));
    // The subject's picture comes from the current animal's `picture`; the ancestors' pictures are
    // found by name in "my pics".
    app().currentAnimal->picture = pics + QStringLiteral("Sub(0).jpg");

    const QString page = BuildPedigreeHtml();
    const QString folder = app().dataFolder + QStringLiteral("html/Sub_files/");
    // Building the page copies each picture it uses into html/Sub_files.
    for (const char* file : {"Sub(0).jpg", "S3(0).jpg", "S5(0).jpg"})
        QVERIFY2(QFile::exists(folder + QLatin1String(file)), file);
    // The subject's picture cell; slot 3 with 200 pixels, slot 5 with 100.
    QVERIFY(page.contains(QStringLiteral(" <td width='33%'><a href= 'Sub_files/Sub(0).jpg'><img style = 'border: 1px solid ; "
                                         "width: 200px; height: 133.333333333333px;' alt='picture' title='Click to view "
                                         "larger picture' src='Sub_files/Sub(0).jpg'></a></td>")));
    QVERIFY(page.contains(QStringLiteral("width: 200px; height: 133.333333333333px;' alt='picture' title='Click to view "
                                         "larger picture' src='Sub_files/S3(0).jpg'></a><br> S3 <br>")));
    QVERIFY(page.contains(QStringLiteral("width: 50px; height: 100px;' alt='picture' title='Click to view larger picture' "
                                         "src='Sub_files/S5(0).jpg'></a><br> S5 <br>")));
    // Three generations; two champions in red, the note once under the table.
    QVERIFY(page.contains(QStringLiteral("<P>G-Grandparents</P></CENTER><TR>")));
    // The CH and GC prefixes mark S1 and D1 as champions: two red cells, and the note appears once
    // below the table.
    QCOMPARE(page.count(QStringLiteral("'color =#FF0000>")), 2);
    QCOMPARE(page.count(QStringLiteral("Champions are shown in red")), 1);
    QVERIFY(page.contains(QStringLiteral("</TR></TBODY></TABLE><br><font color='#FF0000'>Champions are shown in red</font><br>Records")));
    // The father word in bold, also inside a breed.
    QVERIFY(page.contains(QStringLiteral("Breed: <b>Sire</b> Line<br>")));

    // The next page without champions has no note.
    show(QStringLiteral("S3"));
    // S3's own page has only S7 as an ancestor, with no champion prefix, so no note.
    QVERIFY(!BuildPedigreeHtml().contains(QStringLiteral("Champions are shown in red")));
}

// Each ancestor's picture is the file filed for it: named by the name as shown (an apostrophe as
// typed, though stored as "$"), with or without a label; another animal's file never stands in.
void tst_PedigreeHtml::ancestorPicturesAreTheFiledOnes()
{
    // O$Brien is stored with "$" but its picture is filed as "O'Brien". Bella's picture carries a
    // " [head]" label. Bella(1) is another animal whose name starts with "Bella".
    AddAnimal(QStringLiteral("Kit"), {{"ps", "O$Brien"}, {"pd", "Bella"}});
    AddAnimal(QStringLiteral("O$Brien"), {{"ps", "Bella(1)"}});
    AddAnimal(QStringLiteral("Bella"));
    AddAnimal(QStringLiteral("Bella(1)"));
    const QString pics = PictureFolder();
    savePicture(pics + QStringLiteral("O'Brien(0).jpg"), QSize(60, 40));
    savePicture(pics + QStringLiteral("Bella(0) [head].jpg"), QSize(40, 80));
    savePicture(pics + QStringLiteral("Bella(1)(0).jpg"), QSize(90, 60));
    show(QStringLiteral("Kit"));

    const QString page = BuildPedigreeHtml();
    const QString folder = app().dataFolder + QStringLiteral("html/Kit_files/");
    // The copies are named by stored names without labels, one per ancestor.
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
             (QStringList{"Bella(0).jpg", "Bella(1)(0).jpg", "O$Brien(0).jpg"}));
    // The Bella copy is 40 × 80, the labelled Bella file, not Bella(1)'s 90 × 60 picture.
    QCOMPARE(PictureSize(folder + QStringLiteral("Bella(0).jpg")), QSize(40, 80));
    // The link keeps "$" while the shown name has "'".
    QVERIFY(page.contains(QStringLiteral("src='Kit_files/O$Brien(0).jpg'></a><br> O'Brien <br>")));
    QVERIFY(page.contains(QStringLiteral("src='Kit_files/Bella(1)(0).jpg'></a><br> Bella(1) <br>")));
}

void tst_PedigreeHtml::importAddsNewAnimalsOnly()
{
    // Every block field is filled, including a "$" in the tag and a comma in the colour, to check
    // the values arrive unchanged.
    AddAnimal(QStringLiteral("O$Brien"), {{"sex", "male"}, {"dob", "2009-03-07"}, {"ps", "Max"}, {"pd", "Daisy"},
                                          {"tag", "T$1"}, {"colour", "Black, white"}, {"callname", "Obi"}});
    AddAnimal(QStringLiteral("Max"), {{"sex", "male"}, {"prefix", "CH"}});
    AddAnimal(QStringLiteral("Daisy"), {{"sex", "female"}});
    show(QStringLiteral("O$Brien"));
    m_env->prompt().answer(Prompt::Answer::Ok);
    QVERIFY(SavePedigreeHtml());
    const QString page = pagePath(QStringLiteral("O'Brien.htm"));

    NewDataFile(QStringLiteral("Other"));
    // The other herd already holds "daisy" in lower case. The import counts it as a duplicate of
    // Daisy, so names are matched regardless of case.
    AddAnimal(QStringLiteral("daisy"));
    m_env->prompt().shown.clear();
    QVERIFY(ImportPedigreeFile(page));
    QCOMPARE(m_env->prompt().messages(), QStringList{QStringLiteral("Brevalon|1 duplicate records were not imported")});
    const QList<QSqlRecord> rows = app().dbMain->query(
        QStringLiteral("SELECT name, callname, sex, dob, ps, pd, colour, tag, prefix, deceased, sold, breeder, owner, leased "
                       "FROM tree ORDER BY id"));
    QCOMPARE(rows.size(), 3);
    // Rows by id: daisy (already there), then O$Brien, then Max; Daisy herself is not added.
    const QSqlRecord& o = rows[1];
    QCOMPARE(o.value("name").toString(), QStringLiteral("O$Brien"));
    QCOMPARE(o.value("callname").toString(), QStringLiteral("Obi"));
    QCOMPARE(o.value("dob").toString(), QStringLiteral("2009-03-07"));
    QCOMPARE(o.value("tag").toString(), QStringLiteral("T$1"));
    QCOMPARE(o.value("colour").toString(), QStringLiteral("Black, white"));
    QCOMPARE(o.value("ps").toString(), QStringLiteral("Max"));
    // The flags are not in the block and arrive as 0.
    for (const char* flag : {"deceased", "sold", "breeder", "owner", "leased"})
        QCOMPARE(o.value(flag), QVariant(qlonglong(0)));
    QCOMPARE(rows[2].value("prefix").toString(), QStringLiteral("CH"));
    // Max had no birth date, so his dob stays NULL rather than becoming an empty string.
    QVERIFY(rows[2].value("dob").isNull());

    // Again: everything is a duplicate.
    m_env->prompt().shown.clear();
    QVERIFY(ImportPedigreeFile(page));
    // A second import finds all three records already present.
    QCOMPARE(m_env->prompt().messages(), QStringList{QStringLiteral("Brevalon|3 duplicate records were not imported")});
    // After an import `htmlFolder` names the data folder's html folder.
    QCOMPARE(htmlFolder, app().dataFolder + QStringLiteral("html"));
}

void tst_PedigreeHtml::importFaults()
{
    const QString folder = app().dataFolder + QStringLiteral("html/");
    // Writes the bytes as html/in.htm, clears the recorded boxes and returns what
    // `ImportPedigreeFile` returns.
    const auto import = [&](const QByteArray& bytes) {
        writeFile(folder + QStringLiteral("in.htm"), bytes);
        m_env->prompt().shown.clear();
        return ImportPedigreeFile(folder + QStringLiteral("in.htm"));
    };
    const auto count = [] { return app().dbMain->scalar(QStringLiteral("SELECT COUNT(*) FROM tree")).toInt(); };

    // No block: the message, nothing imported.
    QVERIFY(!import("<html><body>A pedigree</body></html>\r\n"));
    QCOMPARE(m_env->prompt().messages(), QStringList{kNoBlock});

    // An empty block: nothing, no box.
    QVERIFY(import("<html></html><!--t:::-->\r\n"));
    QVERIFY(m_env->prompt().shown.isEmpty());
    QCOMPARE(count(), 0);

    // A broken second line: the first stays, a report names the count.
    const QString plain = QStringLiteral("One,,male,,,,,,,,\r\nTwo,,female\r\nThree,,,,,,,,,,\r");
    QVERIFY(import(("<!--t:::" + EncodeImportText(plain) + "-->\r\n").toLatin1()));
    QCOMPARE(count(), 1);
    QCOMPARE(m_env->prompt().shown.size(), 1);
    QVERIFY2(m_env->prompt().shown.first().box.text.contains(QStringLiteral("1 records were imported")),
             qPrintable(m_env->prompt().shown.first().box.text));

    // A name with a line break (quoted, so it stays one item) or another control character is not stored.
    const QString odd = QStringLiteral("\"Four\r\nLines\",,male,,,,,,,,\r\nFi\x01ve,,,,,,,,,,\r\nSix,,,,,,,,,,\r");
    QVERIFY(import(("<!--t:::" + EncodeImportText(odd) + "-->\r\n").toLatin1()));
    QCOMPARE(app().dbMain->scalar(QStringLiteral("SELECT group_concat(name, '|') FROM tree ORDER BY id")).toString(),
             QStringLiteral("One|Six"));
    QCOMPARE(m_env->prompt().messages(),
             QStringList{"Brevalon|2 records were not imported:\r\n\r\nRecord 1: Sorry you have a line break in the "
                         "name.\r\nRecord 2: Sorry you have a control character in the name."});

    // Thousands refused: the box lists the first ten and counts the rest.
    m_env->prompt().shown.clear();
    QString many;
    // 2000 refused lines. The box text holds the heading, a blank line, the first ten records and
    // a closing count, 13 lines in all, with 2000 − 10 = 1990 left over.
    for (int i = 0; i < 2000; ++i)
        many += QStringLiteral("Bad\x01%1,,,,,,,,,,\r\n").arg(i);
    QVERIFY(import(("<!--t:::" + EncodeImportText(many) + "-->\r\n").toLatin1()));
    QCOMPARE(m_env->prompt().shown.size(), 1);
    const QStringList lines = m_env->prompt().shown.first().box.text.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 2 + 10 + 1);
    QCOMPARE(lines.first(), QStringLiteral("2000 records were not imported:"));
    QCOMPARE(lines.last(), QStringLiteral("... and 1990 more."));

    // A file past the bound is refused unread, though its block would import: one box, nothing added.
    const QByteArray block = ("<!--t:::" + EncodeImportText(QStringLiteral("Seven,,,,,,,,,,\r\n")) + "-->\r\n").toLatin1();
    // The padding puts the file one byte past `kMaxPedigreePageBytes`, so the file is refused
    // before its block is read.
    const QByteArray padding = QByteArray(kMaxPedigreePageBytes - block.size() + 1, ' ');
    const int before = count();
    QVERIFY(!import(padding + block));
    QCOMPARE(m_env->prompt().shown.size(), 1);
    QVERIFY2(m_env->prompt().messages().first().contains(QStringLiteral("is larger than 16 MB")),
             qPrintable(m_env->prompt().messages().first()));
    QCOMPARE(count(), before);
    // At the bound it is read.
    QVERIFY(import(padding.mid(1) + block));
    QCOMPARE(count(), before + 1);
}

void tst_PedigreeHtml::importReadsBackDoubleQuotes()
{
    // Quotes and a comma in the name and the sire, and a quoted callname, all have to survive the
    // block's fields.
    const QString subject = QStringLiteral("Ace \"Top\", Jr"); // a quote and a comma
    const QString sire = QStringLiteral("\"Lucky\" Star");
    AddAnimal(subject, {{"sex", "male"}, {"ps", sire}, {"pd", "Daisy"}, {"callname", "\"Ace\""}});
    AddAnimal(sire, {{"sex", "male"}});
    AddAnimal(QStringLiteral("Daisy"), {{"sex", "female"}});
    show(subject);
    m_env->prompt().answer(Prompt::Answer::Ok);
    QVERIFY(SavePedigreeHtml());
    const QString page = pagePath(PedigreePageFileName(subject));

    NewDataFile(QStringLiteral("Other"));
    m_env->prompt().shown.clear();
    QVERIFY(ImportPedigreeFile(page));
    QVERIFY2(m_env->prompt().shown.isEmpty(), qPrintable(m_env->prompt().messages().join('\n')));
    // Ordered by name, '"' sorts before 'A' and 'D', so the sire comes first.
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name FROM tree ORDER BY name")),
             (QStringList{sire, subject, QStringLiteral("Daisy")}));
    const QSqlRecord row = app().dbMain->query(QStringLiteral("SELECT ps, callname FROM tree WHERE name = ?"), {subject}).first();
    // The subject's sire link equals the sire's name, so the link finds the sire.
    QCOMPARE(row.value("ps").toString(), sire); // the sire link finds the sire
    QCOMPARE(row.value("callname").toString(), QStringLiteral("\"Ace\""));

    // A page written before carries the quote itself: the name keeps all but its first quote and
    // is not cut at the second.
    NewDataFile(QStringLiteral("Third"));
    // In this older block the leading quote is not doubled or closed. It is read as Lucky" Star,
    // which sorts after Daisy.
    const QString old = QStringLiteral("\"Lucky\" Star,,male,,,,,,,,\r\nDaisy,,female,,,,,,,,\r");
    writeFile(pagePath(QStringLiteral("old.htm")), ("<!--t:::" + EncodeImportText(old) + "-->\r\n").toLatin1());
    m_env->prompt().shown.clear();
    QVERIFY(ImportPedigreeFile(pagePath(QStringLiteral("old.htm"))));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name FROM tree ORDER BY name")), (QStringList{"Daisy", "Lucky\" Star"}));
}

void tst_PedigreeHtml::importRoundTripsEveryScript()
{
    // 255 letters from several scripts, the emoji and the Chinese ones outside four digits.
    QString longName;
    // Six code points in turn. 字 and 🐰 are above 9999 and go wide in the block; 🐰 is also two
    // UTF-16 units.
    const QList<char32_t> cycle{U'A', U'\u00e9', U'\u5b57', U'\U0001F430', U'\u0436', U'\u05d0'};
    for (int i = 0; i < 255; ++i)
        longName += QString::fromUcs4(&cycle[i % cycle.size()], 1);
    // Counted in code points, the name is 255 letters long, though its UTF-16 length is longer.
    QCOMPARE(longName.toUcs4().size(), 255);

    struct Row {
        QString name, ps, pd, dob;
    };
    const QString bunny = QStringLiteral("Bunny \U0001F430");
    const QString black = QStringLiteral("\u5c0f\u9ed1");
    const QString white = QStringLiteral("\u5c0f\u767d");
    const QString arabic = QStringLiteral("\u0634\u0645\u0633 \u0627\u0644\u062f\u064a\u0646");
    const QString japanese = QStringLiteral("\u3055\u304f\u3089");
    const QString korean = QStringLiteral("\ud558\ub298");
    const QString combining = QStringLiteral("Zoe\u0308 Cafe\u0301");
    const QString hebrew = QStringLiteral("\u05d3\u05d5\u05d3");
    const QString quoted = QStringLiteral("\"Lucky\" Star, Jr");
    const QString accents = QStringLiteral("\u00c9lo\u00efse \u00d1and\u00fa");
    // Thirteen animals in three generations below Bunny. They are given in slot order, slot s
    // having the animals in 2s+1 and 2s+2 as parents, so each row's parents appear later in the
    // list.
    const QList<Row> herd{
        {bunny, black, white, QStringLiteral("2025-02-15")},
        {black, arabic, japanese, QStringLiteral("2023-12-01")},
        {white, korean, longName, QStringLiteral("2024-01-31")},
        {arabic, combining, hebrew, QStringLiteral("2020-05-04")},
        {japanese, QStringLiteral("O$Brien"), quoted, QStringLiteral("2019-11-30")},
        {korean, accents, QStringLiteral("\u03a9mega \u03a8"), QStringLiteral("2018-02-28")},
        {longName, QString(), QString(), QStringLiteral("2017-07-07")},
        {combining, QString(), QString(), QStringLiteral("2016-06-16")},
        {hebrew, QString(), QString(), QStringLiteral("2015-03-03")},
        {QStringLiteral("O$Brien"), QString(), QString(), QStringLiteral("2014-04-14")},
        {quoted, QString(), QString(), QString()},
        {accents, QString(), QString(), QStringLiteral("1925-01-01")},
        {QStringLiteral("\u03a9mega \u03a8"), QString(), QString(), QStringLiteral("2012-12-12")},
    };
    int n = 0;
    for (const Row& r : herd) {
        // `++n % 2` makes the odd-numbered animals male. Each animal gets its own callname and a
        // tag "T$n".
        QVariantMap columns{{"ps", r.ps}, {"pd", r.pd}, {"sex", ++n % 2 ? "male" : "female"},
                            {"callname", QStringLiteral("\U0001F407 %1").arg(n)}, {"breed", QStringLiteral("\u8377\u862d")},
                            {"colour", QStringLiteral("\u0623\u0633\u0648\u062f")}, {"tag", QStringLiteral("T$%1").arg(n)},
                            {"prefix", QStringLiteral("GC \u2605")}, {"suffix", QStringLiteral("\u00bd \"S\"")}};
        // The quoted name has no dob. accents' 1925-01-01 is the value
        // `noDateMarkerShowsNoBirthDate` shows without a DOB; the round trip must keep both.
        if (!r.dob.isEmpty())
            columns.insert(QStringLiteral("dob"), r.dob);
        AddAnimal(r.name, columns);
    }
    const QString columns = QStringLiteral("name, callname, sex, dob, breed, ps, pd, colour, tag, prefix, suffix");
    const auto rows = [&] {
        QStringList out;
        for (const QSqlRecord& r : app().dbMain->query(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM tree"))) {
            QStringList values;
            for (int i = 0; i < r.count(); ++i)
                values << (r.value(i).isNull() ? QStringLiteral("<null>") : r.value(i).toString());
            out << values.join(QLatin1Char('|'));
        }
        out.sort();
        return out;
    };
    const QStringList before = rows();
    QCOMPARE(before.size(), herd.size());
    show(bunny);
    m_env->prompt().answer(Prompt::Answer::Ok);
    QVERIFY(SavePedigreeHtml());
    const QString page = pagePath(PedigreePageFileName(bunny));

    NewDataFile(QStringLiteral("Other"));
    m_env->prompt().shown.clear();
    QVERIFY(ImportPedigreeFile(page));
    QVERIFY2(m_env->prompt().shown.isEmpty(), qPrintable(m_env->prompt().messages().join('\n')));
    QCOMPARE(rows(), before);
    // Each parent link finds its own parent: the dam is not the sire.
    const QSqlRecord links = app().dbMain->query(
        QStringLiteral("SELECT s.name, d.name FROM tree t JOIN tree s ON s.name = t.ps JOIN tree d ON d.name = t.pd "
                       "WHERE t.name = ?"), {bunny}).value(0);
    QCOMPARE(links.value(0).toString(), black);
    QCOMPARE(links.value(1).toString(), white);
}

// Loads page in headless Chromium inside a frame of a small harness page that counts, once all has
// loaded, "<pictures> <pictures shown> <one-row cells> <their distinct tops>". Empty without Chromium.
static QString loadInChromium(const QString& page)
{
    // Chromium is looked up on the PATH; without it the result is empty and the test skips.
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        return {};
    const QString harness = QFileInfo(page).absolutePath() + QStringLiteral("/harness.html");
    // The harness sits beside the page, so the iframe's relative src finds it. The page's name is
    // percent-encoded with "(", ")" and "$" left as they are. Once everything has loaded, the
    // script writes its four counts into a `data-result` attribute of the body.
    writeFile(harness,
              "<html><body><iframe id='f' width='1200' height='6000' src='" +
                  QUrl::toPercentEncoding(QFileInfo(page).fileName(), "()$") +
                  "'></iframe><script>window.onload = function() {"
                  " var d = document.getElementById('f').contentDocument; var shown = 0;"
                  " for (var i = 0; i < d.images.length; ++i) if (d.images[i].complete && d.images[i].naturalWidth > 0) ++shown;"
                  " var cells = d.querySelectorAll('td[rowspan=\"1\"]'); var tops = new Set();"
                  " cells.forEach(function(c) { tops.add(Math.round(c.getBoundingClientRect().top)); });"
                  " document.body.setAttribute('data-result', d.images.length + ' ' + shown + ' ' + cells.length + ' ' + tops.size);"
                  "};</script></body></html>");
    QTemporaryDir profile;
    QProcess browser;
    // `--dump-dom` prints the DOM once the 5000 ms virtual time budget has run, so the result
    // attribute is in the output. `--allow-file-access-from-files` lets the harness read the
    // iframe's document from a file address, and the temporary profile keeps each run apart.
    browser.start(chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                             QStringLiteral("--disable-quic"), QStringLiteral("--no-first-run"),
                             QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
                             QStringLiteral("--disable-sync"), QStringLiteral("--allow-file-access-from-files"),
                             QStringLiteral("--user-data-dir=") + profile.path(),
                             QStringLiteral("--virtual-time-budget=5000"), QStringLiteral("--dump-dom"),
                             QUrl::fromLocalFile(harness).toString()});
    // Two minutes at most before the browser is killed.
    if (!browser.waitForFinished(120000))
        browser.kill();
    const QRegularExpression result(QStringLiteral("data-result=\"([^\"]*)\""));
    // An empty string when the output holds no result attribute.
    return result.match(QString::fromUtf8(browser.readAllStandardOutput())).captured(1);
}

void tst_PedigreeHtml::browserFindsPicturesAndDrawsThePedigree()
{
    if (QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty())
        QSKIP("chromium is not installed");
    // Three generations, every name holding a character that means something in an address.
    const QStringList names{"Sub #1",  "S1 50%", "D1 ?x", "S3 #",  "D4 %20", "S5 a b", "D6 ##",
                            "S7 %",    "D8 #",   "S9 ?",  "D10 %", "S11 #", "D12 ?",  "S13 %", "D14 #"};
    // Slots 0 to 6 get parents from 2s+1 and 2s+2; slots 7 to 14 are the last generation.
    for (int slot = 0; slot < names.size(); ++slot) {
        QVariantMap parents;
        if (2 * slot + 2 < names.size())
            parents = {{"ps", names[2 * slot + 1]}, {"pd", names[2 * slot + 2]}};
        AddAnimal(names[slot], parents);
    }
    const QString pics = app().dataFolder + QStringLiteral("my pics/");
    for (const QString& name : names)
        savePicture(pics + name + QStringLiteral("(0).jpg"), QSize(60, 40));
    show(names[0]);
    app().currentAnimal->picture = pics + names[0] + QStringLiteral("(0).jpg");
    m_env->prompt().answer(Prompt::Answer::Ok);
    QVERIFY(SavePedigreeHtml());
    // The opener was called with "file:" + path; `mid(5)` drops "file:".
    const QString page = m_env->opener().calls.value(0).mid(5);
    QVERIFY2(QFileInfo::exists(page), qPrintable(page));

    // 15 pictures, all shown; the last generation's 8 cells stand one under another.
    QCOMPARE(loadInChromium(page), QStringLiteral("15 15 8 8"));
}

void tst_PedigreeHtml::noDateMarkerShowsNoBirthDate()
{
    // 1925-01-01 marks "no date", so Marked's details have no DOB line at all. The slot passed to
    // `AncestorDetailsHtml` indexes `pageAncestors`.
    AddAnimal(QStringLiteral("Marked"), {{"dob", "1925-01-01"}});
    AddAnimal(QStringLiteral("Dated"), {{"dob", "2009-03-07"}});
    pageAncestors = QStringList{QStringLiteral("Marked"), QStringLiteral("Dated")};
    QVERIFY(!AncestorDetailsHtml(0).contains(QStringLiteral("DOB:")));
    QVERIFY(AncestorDetailsHtml(1).contains(QStringLiteral("DOB: 07/03/2009<br>")));
}

QTEST_MAIN(tst_PedigreeHtml)
#include "tst_pedigreehtml.moc"
