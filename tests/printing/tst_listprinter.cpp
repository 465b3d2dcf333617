#include "core/Animal.h"
#include "core/AppState.h"
#include "core/User.h"
#include "printing/ListPrinter.h"
#include "support/PdfText.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QPdfWriter>
#include <QTest>

namespace {

// Landscape A4 without margins: 16838 twips wide.
constexpr double kLandscapeWidth = 297 / 25.4 * 1440;

struct Printout {
    Printout()
    {
        auto user = std::make_shared<User>();
        user->Stud = QStringLiteral("Hillside Stud");
        app().currentUser = user;
        auto animal = std::make_shared<Animal>();
        animal->name = QStringLiteral("Rex");
        app().currentAnimal = animal;
    }
    // Prints the job into a PDF and returns its path.
    QString print(const ListPrintJob& job, const QPageSize& paper = QPageSize(QPageSize::A4), double sides = 0)
    {
        const QString path = env.home() + QStringLiteral("/out%1.pdf").arg(++count);
        QPdfWriter writer(path);
        writer.setPageSize(paper);
        writer.setPageMargins(QMarginsF(sides, 0, sides, 0), QPageLayout::Inch);
        if (!PrintListOn(writer, job))
            return {};
        return path;
    }
    TestEnv env;
    int count = 0;
};

ListPrintJob listJob(const PrintList& list)
{
    ListPrintJob job;
    job.title = QStringLiteral("Weight Record");
    job.orientation = QPageLayout::Landscape;
    job.wrapWidth = 500;
    job.fontSize = 8;
    job.list = list;
    return job;
}

// The words of a page whose text is one of texts.
QList<PdfWord> wordsNamed(const QList<PdfWord>& words, const QStringList& texts)
{
    QList<PdfWord> out;
    for (const PdfWord& w : words) {
        if (texts.contains(w.text))
            out << w;
    }
    return out;
}

const PdfWord* findWord(const QList<PdfWord>& words, const QString& text)
{
    for (const PdfWord& w : words) {
        if (w.text == text)
            return &w;
    }
    return nullptr;
}

} // namespace

class tst_ListPrinter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void headingAndTitleLine_data();
    void headingAndTitleLine();
    void columnsFollowTheScreen();
    void emptyListAndHiddenColumns();
    void bodyTextReplacesTheList();
    void longListRunsOverPages();
    void cellsWrapWithinTheirColumns();
    void rowsStayWholeOnOnePage();
    void rowTallerThanAPageRepeatsItsFirstLine();
    void bodyTextKeepsEveryLineBreak_data();
    void bodyTextKeepsEveryLineBreak();
    void longHeadingKeepsTheLaterColumns();
    void lastColumnKeepsItsWordsWhole_data();
    void lastColumnKeepsItsWordsWhole();
    void fitTextToPrintWidth();
};

void tst_ListPrinter::headingAndTitleLine_data()
{
    QTest::addColumn<bool>("showTitle");
    QTest::addColumn<bool>("omitName");
    QTest::addColumn<QString>("titleLine");
    QTest::newRow("with the animal") << true << false << QStringLiteral("Weight Record: Rex 14/12/2026");
    QTest::newRow("without the animal") << true << true << QStringLiteral("Weight Record 14/12/2026");
    QTest::newRow("no title line") << false << false << QString();
}

void tst_ListPrinter::headingAndTitleLine()
{
    QFETCH(bool, showTitle);
    QFETCH(bool, omitName);
    QFETCH(QString, titleLine);
    Printout out;
    ListPrintJob job = listJob(PrintList{1000, {{QStringLiteral("Name"), 200, 0}}, {{QStringLiteral("Bella")}}});
    job.showTitle = showTitle;
    job.omitAnimalName = omitName;
    const QString pdf = out.print(job);
    QVERIFY(!pdf.isEmpty());
    QStringList simplified;
    for (const QString& line : PdfText(pdf).split(QLatin1Char('\n'))) {
        if (!line.simplified().isEmpty())
            simplified << line.simplified();
    }
    QStringList expected{QStringLiteral("Hillside Stud")};
    if (!titleLine.isEmpty())
        expected << titleLine;
    expected << QStringLiteral("Name") << QStringLiteral("Bella");
    QCOMPARE(simplified, expected);

    // The stud line is centred, with its top at 1000 twips; the list starts at 300 twips, below the
    // title line's two empty lines, or right under the stud line's empty line.
    const QList<PdfWord> words = PdfWords(pdf);
    const PdfWord* stud = findWord(words, QStringLiteral("Hillside"));
    const PdfWord* name = findWord(words, QStringLiteral("Name"));
    QVERIFY(stud && name);
    QVERIFY(qAbs(stud->y - 1000) < 120);
    QVERIFY(stud->x > kLandscapeWidth / 2 - 2000 && stud->x < kLandscapeWidth / 2);
    QVERIFY(qAbs(name->x - 300) < 20);
    const double gap = name->y - stud->y;
    QVERIFY2(showTitle ? gap > 1000 : gap < 900, qPrintable(QString::number(gap)));
}

void tst_ListPrinter::columnsFollowTheScreen()
{
    Printout out;
    // On the screen (1000 wide): "Sex" was moved to the far right, "Name" to the left edge.
    PrintList list{1000,
                   {{QStringLiteral("Sex"), 100, 800}, {QStringLiteral("Name"), 300, 0},
                    {QStringLiteral("Cage"), 100, 450}, {QStringLiteral("Gone"), 100, 1100}},
                   {{QStringLiteral("Buck"), QStringLiteral("Bella"), QStringLiteral("C7"), QStringLiteral("x")}}};
    const QString pdf = out.print(listJob(list));
    const QList<PdfWord> words = PdfWords(pdf);
    const auto at = [&](const QString& text) {
        const PdfWord* w = findWord(words, text);
        return w ? w->x : -1.0;
    };
    // The others keep their screen place in proportion to the page: "Name" at the left edge.
    // The first printed column starts at 300 twips whatever its place on the screen, or as far
    // right as "Name" and its cells need to stand whole, with the gap after them.
    QVERIFY(qAbs(at(QStringLiteral("Name")) - 0) < 20);
    QVERIFY(qAbs(at(QStringLiteral("Bella")) - 0) < 20);
    const PdfWord* bella = findWord(words, QStringLiteral("Bella"));
    QVERIFY(bella);
    QVERIFY(at(QStringLiteral("Sex")) > 300);
    QVERIFY(qAbs(at(QStringLiteral("Sex")) - (bella->right + kColumnGap)) < 40);
    QCOMPARE(at(QStringLiteral("Buck")), at(QStringLiteral("Sex")));
    QVERIFY(qAbs(at(QStringLiteral("Cage")) - 0.45 * kLandscapeWidth) < 20);
    QVERIFY(qAbs(at(QStringLiteral("C7")) - 0.45 * kLandscapeWidth) < 20);
    // A column moved past the list's right edge falls off the paper, and a line under the rows
    // names it.
    QVERIFY(!findWord(words, QStringLiteral("x")));
    QVERIFY(findWord(words, QStringLiteral("Gone")) && findWord(words, QStringLiteral("Gone"))->y > findWord(words, QStringLiteral("Buck"))->y);
    QVERIFY(PdfText(pdf).simplified().endsWith(QLatin1String("Columns past the paper's edge, not printed: Gone")));
    // Cells of one row share a line; the row is under the headers.
    const PdfWord* buck = findWord(words, QStringLiteral("Buck"));
    const PdfWord* cage = findWord(words, QStringLiteral("C7"));
    const PdfWord* sex = findWord(words, QStringLiteral("Sex"));
    QVERIFY(buck && cage && sex);
    QVERIFY(qAbs(buck->y - cage->y) < 5);
    QVERIFY(buck->y > sex->y + 100);
}

void tst_ListPrinter::emptyListAndHiddenColumns()
{
    Printout out;
    PrintList list{1000, {{QStringLiteral("ID"), 0, 0}, {QStringLiteral("Name"), 500, 0}, {QStringLiteral("Sex"), 500, 500}}, {}};
    const QString pdf = out.print(listJob(list));
    const QList<PdfWord> words = PdfWords(pdf);
    QStringList texts;
    for (const PdfWord& w : words)
        texts << w.text;
    QCOMPARE(texts, (QStringList{"Hillside", "Stud", "Weight", "Record:", "Rex", "14/12/2026", "Name", "Sex"}));

    // The rule: one line under the headers from 300 twips to 600 twips before the right edge.
    const PdfWord* name = findWord(words, QStringLiteral("Name"));
    const QImage page = PdfPage(pdf, 1, 144); // 10 twips a pixel
    QVERIFY(!page.isNull());
    int ruleRow = -1, ruleFrom = -1, ruleTo = -1;
    for (int y = int(name->y / 10); y < page.height() && ruleRow < 0; ++y) {
        int from = -1, to = -1;
        for (int x = 0; x < page.width(); ++x) {
            if (qGray(page.pixel(x, y)) < 160) {
                if (from < 0)
                    from = x;
                to = x;
            }
        }
        if (from >= 0 && to - from > page.width() / 2) {
            ruleRow = y;
            ruleFrom = from;
            ruleTo = to;
        }
    }
    QVERIFY(ruleRow > 0);
    QVERIFY(ruleRow * 10 > name->y && ruleRow * 10 < name->y + 600);
    QVERIFY(qAbs(ruleFrom * 10 - 300) <= 30);
    QVERIFY(qAbs(ruleTo * 10 - (kLandscapeWidth - 600)) <= 30);

    // Every column dragged shut: the heading block and the rule, no cell.
    PrintList shut{1000, {{QStringLiteral("Name"), 0, 0}}, {{QStringLiteral("Bella")}, {QStringLiteral("Ada")}}};
    const QString pdf2 = out.print(listJob(shut));
    QCOMPARE(PdfText(pdf2).simplified(), QStringLiteral("Hillside Stud Weight Record: Rex 14/12/2026"));
}

void tst_ListPrinter::bodyTextReplacesTheList()
{
    Printout out;
    ListPrintJob job = listJob(PrintList{1000, {{QStringLiteral("Name"), 200, 0}}, {{QStringLiteral("Bella")}}});
    job.wrapWidth = 20;
    job.prefaceText = QStringLiteral("\r\nIncome: 10");
    job.bodyText = QStringLiteral("Coughing in the morning and better by the evening.");
    const QString pdf = out.print(job);
    const QString text = PdfText(pdf);
    QVERIFY2(!text.contains(QLatin1String("Bella")) && !text.contains(QLatin1String("Name")), qPrintable(text));
    const QList<PdfWord> words = PdfWords(pdf);
    const PdfWord* income = findWord(words, QStringLiteral("Income:"));
    const PdfWord* coughing = findWord(words, QStringLiteral("Coughing"));
    const PdfWord* morning = findWord(words, QStringLiteral("morning"));
    QVERIFY(income && coughing && morning);
    QVERIFY(qAbs(income->x - 300) < 20);
    QVERIFY(qAbs(coughing->x - 1000) < 20);
    // Wrapped at about 20 characters: "morning" starts the next line at the body's left edge.
    QVERIFY(morning->y > coughing->y);
    QVERIFY(qAbs(morning->x - 1000) < 20);
    // The preface's leading line break leaves an empty line before the totals.
    const PdfWord* title = findWord(words, QStringLiteral("Record:"));
    QVERIFY(title && income->y - title->y > 800);
}

void tst_ListPrinter::longListRunsOverPages()
{
    Printout out;
    PrintList list{1000, {{QStringLiteral("Name"), 500, 0}, {QStringLiteral("Cage"), 500, 500}}, {}};
    for (int i = 1; i <= 300; ++i)
        list.rows << QStringList{QStringLiteral("Animal%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("C%1").arg(i)};
    const QString pdf = out.print(listJob(list));
    QVERIFY(PdfPageCount(pdf) >= 3);
    const QList<PdfWord> words = PdfWords(pdf);
    QStringList names;
    for (const PdfWord& w : words) {
        if (w.text.startsWith(QLatin1String("Animal")))
            names << w.text;
    }
    QCOMPARE(names.size(), 300);
    for (int i = 0; i < 300; ++i)
        QCOMPARE(names[i], QStringLiteral("Animal%1").arg(i + 1, 3, 10, QLatin1Char('0')));
    QCOMPARE(wordsNamed(words, {QStringLiteral("Hillside"), QStringLiteral("Name")}).size(), 2);
    // A continued page starts at its top and keeps every row's cells on one line.
    for (const PdfWord& w : words) {
        if (w.page > 1 && w.text == QLatin1String("C200"))
            QVERIFY(w.y < 16838 && w.y >= 0);
    }
    const PdfWord* last = findWord(words, QStringLiteral("Animal300"));
    const PdfWord* lastCage = findWord(words, QStringLiteral("C300"));
    QVERIFY(last && lastCage && last->page == lastCage->page && qAbs(last->y - lastCage->y) < 5);
}

// A finance list with a long name and description, an unbroken run of letters and a date in a
// column about as wide as the date: each cell wraps within its column, at blanks where it can,
// every letter printed, a gap kept before the next column, and no word over another.
void tst_ListPrinter::cellsWrapWithinTheirColumns()
{
    Printout out;
    const QString name = QStringLiteral("Château de la Forêt Hillside Rosalind of Kent and East Sussex ").repeated(5).left(255).trimmed();
    const QString details = QStringLiteral("Hay and straw for the winter, bought at the year end, checked by the vet. ").repeated(4).trimmed();
    const QString run = QString(300, QLatin1Char('x'));
    PrintList list{1000,
                   {{QStringLiteral("Date"), 60, 0}, {QStringLiteral("Name"), 240, 60}, {QStringLiteral("Details"), 500, 300},
                    {QStringLiteral("Amount"), 200, 800}},
                   {{QStringLiteral("01/01/2026"), name, details, QStringLiteral("12.50")},
                    {QStringLiteral("02/01/2026"), run, QStringLiteral("Feed"), QStringLiteral("3.00")}}};
    const QString pdf = out.print(listJob(list));
    const QList<PdfWord> words = PdfWords(pdf);
    QVERIFY(!words.isEmpty());
    const double page = kLandscapeWidth;
    // Column x on the paper: the first at 300, the others at their screen share of the page.
    const QList<double> xs{300, 0.06 * page, 0.3 * page, 0.8 * page, page - 300};
    for (int c = 0; c < 4; ++c) {
        QString printed;
        for (const PdfWord& w : words) {
            if (w.y < 2000 || w.x < xs[c] - 20 || w.x >= xs[c + 1] - 20)
                continue;
            QVERIFY2(w.right <= xs[c + 1] - kColumnGap + 20, qPrintable(w.text + QStringLiteral(" reaches the next column")));
            printed += w.text;
        }
        QString expected = list.columns[c].caption;
        for (const QStringList& row : list.rows)
            expected += row[c];
        expected.remove(QLatin1Char(' '));
        QCOMPARE(printed, expected);
    }
    for (int i = 0; i < words.size(); ++i)
        for (int j = i + 1; j < words.size(); ++j)
            QVERIFY2(!(words[i].x < words[j].right - 1 && words[j].x < words[i].right - 1 && words[i].y < words[j].bottom - 1
                       && words[j].y < words[i].bottom - 1),
                     qPrintable(words[i].text + QStringLiteral(" / ") + words[j].text));
    // Broken at blanks where a blank is: the description's words stay whole.
    for (const QString& word : details.split(QLatin1Char(' ')))
        QVERIFY2(findWord(words, word), qPrintable(word));
    QVERIFY(findWord(words, QStringLiteral("Château")));
}

// Rows of three lines each over several pages: every row's lines on one page, one under the other.
void tst_ListPrinter::rowsStayWholeOnOnePage()
{
    Printout out;
    PrintList list{1000, {{QStringLiteral("Name"), 500, 0}, {QStringLiteral("Notes"), 500, 500}}, {}};
    for (int i = 0; i < 70; ++i)
        list.rows << QStringList{QStringLiteral("Bramble%1").arg(i),
                                 QStringLiteral("top%1\nmiddle%1\r\nfoot%1").arg(i)};
    const QString pdf = out.print(listJob(list));
    QVERIFY(PdfPageCount(pdf) >= 2);
    const QList<PdfWord> words = PdfWords(pdf);
    for (int i = 0; i < 70; ++i) {
        const PdfWord* name = findWord(words, QStringLiteral("Bramble%1").arg(i));
        const PdfWord* top = findWord(words, QStringLiteral("top%1").arg(i));
        const PdfWord* middle = findWord(words, QStringLiteral("middle%1").arg(i));
        const PdfWord* foot = findWord(words, QStringLiteral("foot%1").arg(i));
        QVERIFY(name && top && middle && foot);
        QVERIFY2(name->page == foot->page && top->page == foot->page && middle->page == foot->page,
                 qPrintable(QStringLiteral("row %1 split").arg(i)));
        QVERIFY(qAbs(name->y - top->y) < 5 && top->y < middle->y && middle->y < foot->y);
    }
}

// A cell of 150 lines runs over the next page, which starts with the row's first line again.
void tst_ListPrinter::rowTallerThanAPageRepeatsItsFirstLine()
{
    Printout out;
    QStringList lines;
    for (int i = 0; i < 150; ++i)
        lines << QStringLiteral("line%1").arg(i);
    PrintList list{1000, {{QStringLiteral("Name"), 500, 0}, {QStringLiteral("Notes"), 500, 500}},
                   {{QStringLiteral("Hillside"), lines.join(QLatin1Char('\n'))}, {QStringLiteral("Bramble"), QStringLiteral("after")}}};
    const QString pdf = out.print(listJob(list));
    const QList<PdfWord> words = PdfWords(pdf);
    QVERIFY(PdfPageCount(pdf) >= 2);
    QList<PdfWord> second;
    for (const PdfWord& w : words)
        if (w.page == 2)
            second << w;
    std::sort(second.begin(), second.end(), [](const PdfWord& a, const PdfWord& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); });
    QVERIFY(second.size() > 3);
    QCOMPARE(second[0].text, QStringLiteral("Hillside"));
    QCOMPARE(second[1].text, QStringLiteral("line0"));
    QVERIFY(second[2].text.startsWith(QLatin1String("line")) && second[2].text != QLatin1String("line0"));
    for (int i = 0; i < 150; ++i)
        QVERIFY(findWord(words, lines[i]));
    QVERIFY(findWord(words, QStringLiteral("after")));
}

void tst_ListPrinter::bodyTextKeepsEveryLineBreak_data()
{
    QTest::addColumn<QString>("lineBreak");
    QTest::newRow("LF") << QStringLiteral("\n");
    QTest::newRow("CR LF") << QStringLiteral("\r\n");
    QTest::newRow("CR") << QStringLiteral("\r");
}

// A note of five short lines prints as five lines at the body's left edge, an empty line kept.
void tst_ListPrinter::bodyTextKeepsEveryLineBreak()
{
    QFETCH(QString, lineBreak);
    Printout out;
    ListPrintJob job;
    job.title = QStringLiteral("Health Notes");
    job.fontSize = 10;
    job.bodyText = QStringList{QStringLiteral("Coughing"), QStringLiteral("batch 44A"), QString(), QStringLiteral("15/04/2026"),
                               QStringLiteral("Wormed")}
                       .join(lineBreak);
    const QList<PdfWord> words = PdfWords(out.print(job));
    const QStringList firsts{QStringLiteral("Coughing"), QStringLiteral("batch"), QStringLiteral("15/04/2026"), QStringLiteral("Wormed")};
    QList<double> ys;
    for (const QString& first : firsts) {
        const PdfWord* w = findWord(words, first);
        QVERIFY2(w, qPrintable(first));
        QVERIFY2(qAbs(w->x - 1000) < 20, qPrintable(first));
        ys << w->y;
    }
    const double line = ys[1] - ys[0];
    QVERIFY(line > 100);
    QVERIFY(qAbs(ys[2] - ys[1] - 2 * line) < 5); // the empty line
    QVERIFY(qAbs(ys[3] - ys[2] - line) < 5);
}

// A custom field heading of 300 letters with room kept for the headings: the columns after it still
// print on the paper, their headings and cells whole.
void tst_ListPrinter::longHeadingKeepsTheLaterColumns()
{
    Printout out;
    const QString heading = QStringLiteral("Remarks ").repeated(38).left(300);
    PrintList list{1000,
                   {{QStringLiteral("Name"), 200, 0}, {heading, 200, 200}, {QStringLiteral("Cage"), 200, 400},
                    {QStringLiteral("Colour"), 200, 600}, {QStringLiteral("Weight"), 200, 800}},
                   {{QStringLiteral("Bella"), QStringLiteral("calm"), QStringLiteral("C7"), QStringLiteral("Agouti"), QStringLiteral("950")}}};
    ListPrintJob job = listJob(list);
    job.columnRoom = QMap<int, QString>{{0, QStringLiteral("27/10/2024")}};
    const QString pdf = out.print(job);
    const QList<PdfWord> words = PdfWords(pdf);
    for (const QString& text : {"Cage", "Colour", "Weight", "C7", "Agouti", "950", "calm"}) {
        const PdfWord* w = findWord(words, text);
        QVERIFY2(w, qPrintable(text));
        QVERIFY2(w->right <= kLandscapeWidth, qPrintable(text));
    }
    QVERIFY(!PdfText(pdf).contains(QLatin1String("not printed")));
}

void tst_ListPrinter::lastColumnKeepsItsWordsWhole_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<double>("sides");
    QTest::newRow("A4, 0.5 in sides") << int(QPageSize::A4) << 0.5;
    QTest::newRow("A4, 0.25 in sides") << int(QPageSize::A4) << 0.25;
    QTest::newRow("A5, 0.25 in sides") << int(QPageSize::A5) << 0.25;
    QTest::newRow("Letter, 0.5 in sides") << int(QPageSize::Letter) << 0.5;
}

// A contact list of ordinary farm addresses, whatever their length: the columns before the last
// keep their cells on one line only where the last still holds its longest word; no word of any
// column is broken, and 130 contacts take a few pages, not one a contact.
void tst_ListPrinter::lastColumnKeepsItsWordsWhole()
{
    QFETCH(int, paper);
    QFETCH(double, sides);
    Printout out;
    const auto contacts = [](int rows, int addressLength, QStringList& words) {
        PrintList list{1000,
                       {{QStringLiteral("Name"), 150, 0}, {QStringLiteral("Address"), 350, 150},
                        {QStringLiteral("Phone"), 150, 500}, {QStringLiteral("Email"), 200, 650},
                        {QStringLiteral("Notes"), 150, 850}}};
        for (int i = 0; i < rows; ++i) {
            QString address = QStringLiteral("Upper Hill Farm %1, Long Lane, Little Snoring, Fakenham, Norfolk, ").arg(i);
            while (address.size() < addressLength)
                address += QStringLiteral("Moor ");
            const QString notes = QStringLiteral("Prefers calls before noon w%1").arg(i);
            list.rows << QStringList{QStringLiteral("Hillside Contact %1").arg(i), address.left(addressLength).trimmed(),
                                     QStringLiteral("01328 %1").arg(800000 + i), QStringLiteral("farm%1@example.org").arg(i), notes};
            words += notes.split(QLatin1Char(' '));
            words += list.rows.last()[3];
        }
        return list;
    };
    for (int length = 40; length <= 120; length += 2) {
        QStringList words;
        ListPrintJob job = listJob(contacts(2, length, words));
        const QList<PdfWord> printed = PdfWords(out.print(job, QPageSize(QPageSize::PageSizeId(paper)), sides));
        QStringList broken;
        for (const QString& word : std::as_const(words))
            if (!findWord(printed, word))
                broken << word;
        QVERIFY2(broken.isEmpty(), qPrintable(QStringLiteral("addresses of %1: ").arg(length) + broken.join(QLatin1Char(' '))));
    }
    QStringList words;
    const QString pdf = out.print(listJob(contacts(130, 105, words)), QPageSize(QPageSize::PageSizeId(paper)), sides);
    QVERIFY2(PdfPageCount(pdf) <= 130 / 5, qPrintable(QString::number(PdfPageCount(pdf))));
}

void tst_ListPrinter::fitTextToPrintWidth()
{
    Printout out;
    QPdfWriter device(out.env.home() + QStringLiteral("/measure.pdf"));
    const int dots = ListTextWidth(QStringLiteral(".. "), 8, device);
    QVERIFY(dots > 0);

    // Padded with blanks to just over the width plus the width of ".. ".
    QString income = QStringLiteral("Income:");
    const QString padded = FitTextToPrintWidth(income, 1000, QStringLiteral(" "), 8, device);
    QCOMPARE(padded, income);
    QVERIFY(padded.startsWith(QLatin1String("Income:  ")));
    QVERIFY(ListTextWidth(padded, 8, device) > 1000 + dots);
    QVERIFY(ListTextWidth(padded.chopped(1), 8, device) <= 1000 + dots + 1);

    // A longer text is cut and gets ".. ".
    QString longText = QStringLiteral("Expenditure on feed and bedding for the whole year");
    const QString cut = FitTextToPrintWidth(longText, 1000, QStringLiteral(" "), 8, device);
    QVERIFY(cut.endsWith(QLatin1String(".. ")));
    QVERIFY(longText.startsWith(cut.chopped(3)));
    QVERIFY(ListTextWidth(cut.chopped(3), 8, device) < 1000 + dots);
    QVERIFY(ListTextWidth(QStringLiteral("Expenditure on feed and bedding for the whole year").left(cut.size() - 2), 8,
                          device) >= 1000 + dots - 1);

    // No text is narrow enough: reported, and empty text comes back.
    QString any = QStringLiteral("Income:");
    QCOMPARE(FitTextToPrintWidth(any, -100000, QStringLiteral(" "), 8, device), QString());
    QCOMPARE(out.env.prompt().messages(), QStringList{QStringLiteral("Brevalon|5\r\nInvalid procedure call or argument")});
    QCOMPARE(out.env.prompt().shown.first().box.icon, Prompt::Icon::Critical);
    QFile log(app().appDataFolder + QStringLiteral("Errors.txt"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll()).contains(QLatin1String("Extend Function Error 5 - Invalid procedure call or argument")));
}

QTEST_MAIN(tst_ListPrinter)
#include "tst_listprinter.moc"
