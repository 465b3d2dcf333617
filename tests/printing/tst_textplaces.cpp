/*
 * Prints built-in certificate layouts to a PDF and reads the words back to check where text lands
 * on the paper. print() renders a CertificatePage through PrintPedigreePage into a QPdfWriter,
 * then runs FitCertificateTexts for the fit report and PdfWords for each word's box. The tests
 * compare those boxes with the page area that the returned PageGeometry maps onto the paper.
 * initTestCase makes one data file for the whole run, with a user, a subject and 62 ancestors, and
 * each test builds its own page from a built-in layout. Checks cover text staying on the page and
 * clear of other words and connector lines, letters left out being counted in the warning, and
 * hidden generations not printing.
 */
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/User.h"
#include "printing/BuiltInLayouts.h"
#include "printing/CertificateFit.h"
#include "printing/CertificatePage.h"
#include "printing/PageRenderer.h"
#include "printing/PrintTarget.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/PdfText.h"
#include "support/TestEnv.h"

#include <QPdfWriter>
#include <QTest>
#include <memory>

// Every text item a certificate can hold, in every way it gets its place (where the layout puts
// it, dragged partly off the page, hidden with Hide, moved off by the generation table), at a wide
// blank edge: what is on the page prints whole on the page's part of the paper, clear of every
// other word and of the connector lines, or is counted in the warning; what is off the page is
// not on the paper.
namespace {

using K = PageItemKind;

// The ancestor of slot k is named "AncK", the subject "Subject".
QString ancestor(int slot)
{
    return QStringLiteral("Anc%1").arg(slot);
}

// Counts how many times slot + 1 can be halved before reaching 1. Slots are numbered as in a
// binary heap with the subject at 0, so slots 1 and 2 are generation 1 and slots 3 to 6 are
// generation 2. Slot 30 gives 31, 15, 7, 3, 1, which is generation 4.
int generationOf(int slot)
{
    int g = 0;
    for (int s = slot + 1; s > 1; s /= 2)
        ++g;
    return g;
}

// Two words clash only on the same page, and only when their boxes overlap by more than one unit
// on both axes. Words that just touch pass.
bool overlap(const PdfWord& a, const PdfWord& b)
{
    return a.page == b.page && a.x < b.right - 1 && b.x < a.right - 1 && a.y < b.bottom - 1 && b.y < a.bottom - 1;
}

// Counts non-blank characters, so a text broken across lines or split into several PDF words adds
// up to the same total.
int letters(const QString& text)
{
    int n = 0;
    for (const QChar c : text)
        n += c.isSpace() ? 0 : 1;
    return n;
}

// The results of one print run: the PDF's words, the fit report, the mapping from page to paper,
// and the paper size.
struct Printed {
    QList<PdfWord> words;
    CertificateFit fit;
    PageGeometry geometry;
    QSizeF paper; // twips
};

// Prints the page on the paper (A4 unless given) with the layout's settings at the blank edge given.
Printed print(const QString& home, CertificatePage& page, const PrintSettings& settings, int margin,
              QPageSize::PageSizeId paper = QPageSize::A4)
{
    // Every call writes the same file in the test home, so each print replaces the previous one.
    const QString pdf = home + QStringLiteral("/places.pdf");
    PedigreePageParameters p = PageParametersFromLayout(settings);
    // Both axes take the same scale, worked out from the blank-edge percent.
    p.scaleX = p.scaleY = PageScaleForMargin(QString::number(margin));
    p.showNotes = 1;
    Printed out;
    {
        // The writer and target live in their own block, so they are gone before the file is read
        // back below.
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(paper));
        PagedTarget target(writer);
        p.target = &target;
        p.page = &page;
        p.setPrinterOrientation = [&](QPageLayout::Orientation o) { writer.setPageOrientation(o); };
        out.geometry = PrintPedigreePage(p);
    }
    // The target and the orientation lambda refer to objects destroyed with the block, so both are
    // cleared before p is passed to FitCertificateTexts.
    p.target = nullptr;
    p.setPrinterOrientation = nullptr;
    // Multiplying by 20 gives the twips that paper holds.
    out.paper = PdfPageSize(pdf) * 20;
    out.fit = FitCertificateTexts(p, out.paper);
    out.words = PdfWords(pdf);
    return out;
}

// The page as the designer builds it for a built-in layout.
void buildPage(CertificatePage& page, const PrintSettings& settings)
{
    // Only the generation choice and field choices are taken from the layout before build(true).
    // Unlike connectorsRunClearOfTheSubject, this helper sets no wrap width.
    page.inputs.generationChoice = settings.generationChoice;
    page.inputs.options.setFieldChoices(settings.FieldChoices);
    page.build(true);
}

// Words crossing a drawn connector's lines, or over another word.
QStringList clashes(const Printed& printed, const CertificatePage& page)
{
    QStringList out;
    const QList<PdfWord>& words = printed.words;
    for (int i = 0; i < words.size(); ++i)
        for (int j = i + 1; j < words.size(); ++j)
            if (overlap(words[i], words[j]))
                out << words[i].text + QStringLiteral(" / ") + words[j].text;
    // The lines of the "Straight Space" connector in its 150 x 1000 drawing: the stub from the
    // child, the spine and the two arms, each 12 thick.
    const QRectF inks[] = {{0, 494, 50, 12}, {44, 0, 12, 1000}, {44, 0, 76, 12}, {44, 988, 76, 12}};
    const PageGeometry& g = printed.geometry;
    for (int k = 0; k < CertificatePage::kConnectorCount; ++k) {
        const PageItem& c = page.connector(k);
        // Hidden connectors, and connectors placed at or past the page width, are skipped because
        // they do not print.
        if (!c.visible || c.Left >= CertificatePage::Width)
            continue;
        // The connector's page box is mapped to paper with the same factors and offsets the print
        // returned.
        const QRectF box(c.Left * g.factorX + g.offsetX, c.Top * g.factorY + g.offsetY, c.Width * g.factorX,
                         c.Height * g.factorY);
        for (const QRectF& ink : inks) {
            const QRectF line(box.x() + ink.x() / 150 * box.width(), box.y() + ink.y() / 1000 * box.height(),
                              ink.width() / 150 * box.width(), ink.height() / 1000 * box.height());
            for (const PdfWord& w : words)
                if (QRectF(QPointF(w.x, w.y), QPointF(w.right, w.bottom)).adjusted(1, 1, -1, -1).intersects(line))
                    out << w.text + QStringLiteral(" / connector %1").arg(k);
        }
    }
    // A word crossing several lines of one connector gives the same text more than once; each is
    // kept once.
    out.removeDuplicates();
    return out;
}

} // namespace

class tst_TextPlaces : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase() { m_env.reset(); }
    void everyTextInEveryPlace_data();
    void everyTextInEveryPlace();
    void hiddenGenerationsStayOffThePaper_data();
    void hiddenGenerationsStayOffThePaper();
    void connectorsRunClearOfTheSubject_data();
    void connectorsRunClearOfTheSubject();
    void draggedTitleIsFittedAndWhatIsCutIsTold();
    void breederBlockBreaksAtBlanks_data();
    void breederBlockBreaksAtBlanks();

private:
    // Made once in initTestCase and kept for every test, because all of them read the same herd
    // and user.
    std::unique_ptr<TestEnv> m_env;
};

void tst_TextPlaces::initTestCase()
{
    m_env = std::make_unique<TestEnv>();
    NewDataFile(QStringLiteral("Places"));
    // The user's fields feed the breeder block, organisation and other texts.
    // breederBlockBreaksAtBlanks changes two of them and puts them back.
    auto u = std::make_shared<User>();
    u->Animaltype = QStringLiteral("Rabbit");
    u->Stud = QStringLiteral("Hillside Rabbitry");
    u->BreedName = QStringLiteral("Ann Hara");
    u->CustomerDetail = QStringLiteral("12 Mill Lane, Ashford");
    u->Organisation = QStringLiteral("British Rabbit Council");
    app().currentUser = u;
    // Slots 0 to 62 make a five-generation tree in which slot s has sire 2s+1 and dam 2s+2.
    // Parents are given only up to slot 30, since those of 31 to 62 would fall past 62. Odd slots,
    // the sires, are male.
    for (int slot = 0; slot <= 62; ++slot) {
        QVariantMap columns{{"sex", slot % 2 ? "male" : "female"}};
        if (slot <= 30) {
            columns.insert(QStringLiteral("ps"), ancestor(2 * slot + 1));
            columns.insert(QStringLiteral("pd"), ancestor(2 * slot + 2));
        }
        // The subject gets a long name, and one of its words, Bramble, is looked for on the paper.
        AddAnimal(slot == 0 ? QStringLiteral("Hillside Grand Champion Bramble Rex of Kent") : ancestor(slot), columns);
    }
    app().currentAnimal = std::make_shared<Animal>();
    QVERIFY(app().currentAnimal->SetCurrentAnimal(QStringLiteral("Hillside Grand Champion Bramble Rex of Kent")));
}

void tst_TextPlaces::everyTextInEveryPlace_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("place");
    // Each entry picks a page item by kind and index; the index chooses among repeated items, such
    // as the boxes, where 0 is the subject.
    const struct {
        const char* name;
        K kind;
        int index;
    } items[] = {
        {"title lblBoldTitle", K::BoldTitle, 0},
        {"line under the title lblname", K::Name, 0},
        {"breeder block lblDetails", K::Details, 0},
        {"organisation lblOrganisation", K::Organisation, 0},
        {"signature lblSigned", K::Signed, 0},
        {"free text lblBreedCertificate", K::BreedCertificate, 0},
        {"notes lblNotes", K::Notes, 0},
        {"subject box lblCavy(0)", K::Box, 0},
        {"ancestor box lblCavy(1)", K::Box, 1},
        {"ancestor box lblCavy(14)", K::Box, 14},
        {"heading lblAnimal(1)", K::Heading, 1},
    };
    // Every item is run in each of the five places, 55 rows in all.
    for (const auto& item : items)
        for (const char* place : {"where the layout puts it", "dragged partly off the left edge",
                                  "dragged partly off the top edge", "stored in the layout partly off the left edge",
                                  "hidden with Hide"})
            QTest::addRow("%s, %s", item.name, place) << int(item.kind) << item.index << QString::fromLatin1(place);
}

void tst_TextPlaces::everyTextInEveryPlace()
{
    QFETCH(int, kind);
    QFETCH(int, index);
    QFETCH(QString, place);
    const PrintSettings settings = BuiltInLayout(BuiltInLayoutIndex(QStringLiteral("4g pedigree (landscape)")));
    CertificatePage page;
    if (place.startsWith(QLatin1String("stored"))) {
        // A layout saved with the item there: its positions text puts it back at the next build.
        CertificatePage saved;
        buildPage(saved, settings);
        // Left -300 goes into the positions text through GetControlPositions, so build puts it
        // back partly off the left edge. The check below confirms Left is negative only for this
        // place.
        saved.item(K(kind), index).Left = -300;
        page.inputs.objectPositions = saved.GetControlPositions();
    }
    buildPage(page, settings);
    PageItem& it = page.item(K(kind), index);
    // Words no other text holds.
    QStringList words;
    for (int k = 0; k < 6; ++k)
        words << QStringLiteral("Word%1").arg(k);
    CertificatePage::setText(it, words.join(QLatin1Char(' ')));
    // Made visible so that items a layout hides still print in the places that are not hidden.
    it.visible = true;
    QCOMPARE(it.Left < 0, place.startsWith(QLatin1String("stored")));
    if (place.startsWith(QLatin1String("dragged partly off the left")))
        it.Left = -std::max(it.Width, 600) / 2;
    else if (place.startsWith(QLatin1String("dragged partly off the top")))
        it.Top = -std::max(it.Height, 200) / 2;
    else if (place.startsWith(QLatin1String("hidden")))
        it.Left = CertificatePage::hidePosition;

    const Printed printed = print(m_env->home(), page, settings, 25);
    const PageGeometry& g = printed.geometry;
    // The certificate's whole page mapped to paper. It is widened by one unit when checked, so
    // rounding at the edge does not count as outside.
    const QRectF pageArea(g.offsetX, g.offsetY, CertificatePage::Width * g.factorX, CertificatePage::Height * g.factorY);
    int shown = 0;
    QStringList outside;
    QStringList seen;
    for (const PdfWord& w : printed.words) {
        // Any ellipsis is removed before matching. A word counts when it is part of one of the six
        // words, so a piece of a cut word still counts.
        const QString text = QString(w.text).remove(QStringLiteral("\u2026"));
        if (!std::any_of(words.begin(), words.end(), [&](const QString& word) { return word.contains(text); }))
            continue;
        seen << w.text;
        shown += letters(text);
        if (!pageArea.adjusted(-1, -1, 1, 1).contains(QRectF(QPointF(w.x, w.y), QPointF(w.right, w.bottom))))
            outside << w.text;
    }
    // A hidden item must print no letters and have no entry in the fit report, which is keyed by
    // the item's place in items().
    if (place.startsWith(QLatin1String("hidden"))) {
        QCOMPARE(shown, 0);
        QVERIFY(!printed.fit.labels.contains(int(&it - page.items().data())));
        return;
    }
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QLatin1Char(' '))));
    const QStringList clash = clashes(printed, page);
    QVERIFY2(clash.isEmpty(), qPrintable(clash.join(QLatin1Char(','))));
    // Whole, or what is left out counted for the warning.
    const FittedLabel fitted = printed.fit.labels.value(int(&it - page.items().data()));
    // Letters printed plus letters left out must equal the 30 letters of Word0 to Word5, so
    // nothing is lost without being counted.
    QVERIFY2(shown + fitted.leftOut == letters(words.join(QString())),
             qPrintable(seen.join(QLatin1Char(' ')) + QStringLiteral(" | ") + fitted.lines.join(QLatin1Char('|'))));
    // Any letters left out must be reported in cutParts, the warning text.
    QVERIFY(fitted.leftOut == 0 || !printed.fit.cutParts.isEmpty());
}

void tst_TextPlaces::hiddenGenerationsStayOffThePaper_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("generations");
    QTest::addColumn<int>("margin");
    // The number paired with each layout is how many ancestor generations it shows; the Individual
    // layouts show none.
    const std::pair<const char*, int> layouts[] = {{"Individual (landscape)", 0}, {"Individual (portrait)", 0},
                                                   {"2g pedigree (landscape)", 2}, {"3g pedigree (portrait)", 3},
                                                   {"4g pedigree (landscape)", 4}, {"4g pedigree (portrait)", 4}};
    for (const auto& [name, generations] : layouts)
        for (int margin : {0, 25})
            QTest::addRow("%s, blank edge %d%%", name, margin) << QString::fromLatin1(name) << generations << margin;
}

void tst_TextPlaces::hiddenGenerationsStayOffThePaper()
{
    QFETCH(QString, layout);
    QFETCH(int, generations);
    QFETCH(int, margin);
    const PrintSettings settings = BuiltInLayout(BuiltInLayoutIndex(layout));
    CertificatePage page;
    buildPage(page, settings);
    // A label hidden with Hide goes where the generation table puts what it does not show.
    page.item(K::Signed).Left = CertificatePage::hidePosition;
    const Printed printed = print(m_env->home(), page, settings, margin);
    QSet<QString> onPaper;
    for (const PdfWord& w : printed.words)
        onPaper.insert(w.text);
    QStringList wrong;
    for (int slot = 1; slot <= 62; ++slot)
        if (onPaper.contains(ancestor(slot)) != (generationOf(slot) <= generations))
            wrong << ancestor(slot);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char(' '))));
    // The hidden signature label's word certify must not print, while the subject's name must.
    QVERIFY(!onPaper.contains(QStringLiteral("certify")));
    QVERIFY(onPaper.contains(QStringLiteral("Bramble")));
}

void tst_TextPlaces::connectorsRunClearOfTheSubject_data()
{
    QTest::addColumn<QString>("layout");
    // One row for each built-in layout name.
    for (const QString& name : BuiltInLayoutNames())
        QTest::newRow(qPrintable(name)) << name;
}

void tst_TextPlaces::connectorsRunClearOfTheSubject()
{
    QFETCH(QString, layout);
    const int index = BuiltInLayoutIndex(layout);
    const PrintSettings settings = BuiltInLayout(index);
    CertificatePage page;
    page.inputs.generationChoice = settings.generationChoice;
    page.inputs.options.setFieldChoices(settings.FieldChoices);
    // This test also applies the layout's built-in wrap width when it is not negative, which
    // buildPage never does.
    if (BuiltInLayoutWrap(index) >= 0)
        page.inputs.options.wrapWidth = BuiltInLayoutWrap(index);
    page.build(true);
    const Printed printed = print(m_env->home(), page, settings, 5);
    const QStringList clash = clashes(printed, page);
    QVERIFY2(clash.isEmpty(), qPrintable(clash.join(QLatin1Char(','))));
}

// A long title dragged a third off the left edge, at the largest title size: moved onto the page,
// set smaller, kept clear of the breeder block and every other text; what cannot fit is cut at a
// word and named in the warning before printing.
void tst_TextPlaces::draggedTitleIsFittedAndWhatIsCutIsTold()
{
    PrintSettings settings = BuiltInLayout(BuiltInLayoutIndex(QStringLiteral("Default")));
    // A 72-size title of 402 words cannot all fit, so part of it must be cut.
    settings.titlefontSize = 72;
    CertificatePage page;
    buildPage(page, settings);
    PageItem& title = page.item(K::BoldTitle);
    QStringList words{QStringLiteral("Oakfield"), QStringLiteral("Warren")};
    for (int k = 0; k < 400; ++k)
        words << QStringLiteral("Title%1").arg(k);
    CertificatePage::setText(title, words.join(QLatin1Char(' ')));
    // A third of the width sits off the left edge, and Top 300 places it near the top.
    title.Left = -title.Width / 3;
    title.Top = 300;
    const Printed printed = print(m_env->home(), page, settings, 25);
    const PageGeometry& g = printed.geometry;
    const QRectF pageArea(g.offsetX, g.offsetY, CertificatePage::Width * g.factorX, CertificatePage::Height * g.factorY);
    int shown = 0;
    QStringList outside;
    for (const PdfWord& w : printed.words) {
        const QString text = QString(w.text).remove(QStringLiteral("\u2026"));
        // Here a word must match whole, and shown counts every character because the words contain
        // no blanks.
        if (!words.contains(text))
            continue;
        shown += text.size();
        if (!pageArea.adjusted(-1, -1, 1, 1).contains(QRectF(QPointF(w.x, w.y), QPointF(w.right, w.bottom))))
            outside << w.text;
    }
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QLatin1Char(' '))));
    const QStringList clash = clashes(printed, page);
    QVERIFY2(clash.isEmpty(), qPrintable(clash.join(QLatin1Char(','))));
    const FittedLabel fitted = printed.fit.labels.value(int(&title - page.items().data()));
    // A sizeShare below 1 shows the title was set smaller.
    QVERIFY(fitted.sizeShare < 1);
    // The cut keeps the start of the title, so Oakfield Warren lead the fitted lines.
    QVERIFY(fitted.lines.join(QLatin1Char(' ')).simplified().startsWith(QStringLiteral("Oakfield Warren")));
    QVERIFY(fitted.leftOut > 0);
    QCOMPARE(shown + fitted.leftOut, letters(words.join(QString())));
    // The warning names the title together with the exact number of characters left out.
    QVERIFY2(printed.fit.cutParts.contains(QStringLiteral("the title: %1 characters").arg(fitted.leftOut)),
             qPrintable(printed.fit.cutParts.join(QLatin1Char(','))));
}

void tst_TextPlaces::breederBlockBreaksAtBlanks_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("half");
    QTest::addColumn<int>("paper");
    // Two layouts, full or half page, on A4 or Letter: 8 rows in all.
    for (const char* name : {"5g pedigree (landscape)", "5g pedigree (portrait)"})
        for (bool half : {false, true})
            for (const auto& [paper, paperName] : {std::pair{QPageSize::A4, "A4"}, std::pair{QPageSize::Letter, "Letter"}})
                QTest::addRow("%s, %s, %s", name, half ? "half page" : "full page", paperName)
                    << QString::fromLatin1(name) << half << int(paper);
}

// A breeder block of five address lines next to the fifth generation's heading: its words print
// whole (each fits the room), set smaller where needed, never broken into pieces to get round the
// heading under them.
void tst_TextPlaces::breederBlockBreaksAtBlanks()
{
    QFETCH(QString, layout);
    QFETCH(bool, half);
    QFETCH(int, paper);
    // The user is copied before the long breeder name and five CRLF-separated address lines are
    // set. It is restored right after build, because the page takes its texts at build and later
    // rows share the user.
    const User kept = *app().currentUser;
    app().currentUser->BreedName = QStringLiteral("Rosalind Hillside-Marsh");
    app().currentUser->CustomerDetail = QStringLiteral("The Old Rectory, 12 Mill Lane\r\nGreat Chart, Ashford\r\n"
                                                       "Kent TN24 8AB England\r\nTelephone 01233 612345\r\n"
                                                       "rosalind.hillside@example.co.uk");
    PrintSettings settings = BuiltInLayout(BuiltInLayoutIndex(layout));
    // Orientation 2 gives the half-page form this row asks for.
    if (half)
        settings.Orientation = 2;
    CertificatePage page;
    buildPage(page, settings);
    *app().currentUser = kept;
    const Printed printed = print(m_env->home(), page, settings, 5, QPageSize::PageSizeId(paper));
    QSet<QString> onPaper;
    for (const PdfWord& w : printed.words)
        onPaper.insert(w.text);
    QStringList broken;
    // simplified() turns line breaks into spaces, then each word of the block must appear as a
    // single PDF word. A word broken across lines would show as two pieces and fail.
    for (const QString& word : page.item(K::Details).text.simplified().split(QLatin1Char(' ')))
        if (!onPaper.contains(word))
            broken << word;
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char(' '))));
    const QStringList clash = clashes(printed, page);
    QVERIFY2(clash.isEmpty(), qPrintable(clash.join(QLatin1Char(','))));
}

QTEST_MAIN(tst_TextPlaces)
#include "tst_textplaces.moc"
