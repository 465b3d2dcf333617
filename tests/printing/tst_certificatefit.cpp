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

#include <QFile>
#include <QPdfWriter>
#include <QTest>
#include <functional>
#include <memory>

// Every text of a certificate on every built-in layout, full and half page, A4 and Letter: each
// stays on the paper and clear of every other word, and is printed whole or cut with "…" and
// counted for the warning; "…" stands nowhere else.
namespace {

const QString kEllipsis = QStringLiteral("\u2026");

int letters(const QString& text)
{
    int n = 0;
    for (const QChar c : text)
        n += c.isSpace() ? 0 : 1;
    return n;
}

// Words parted by blanks until the text is about length characters long.
QString wordsOfLength(const QStringList& words, int length)
{
    QString text;
    for (int i = 0; text.size() < length; ++i)
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + words[i % words.size()];
    return text.left(length).trimmed();
}

int generationOf(int slot)
{
    int g = 0;
    for (int s = slot + 1; s > 1; s /= 2)
        ++g;
    return g;
}

// The strokes of the two shipped connector pictures, in the 150 x 1000 units they are drawn in.
QVector<QRectF> connectorStrokes(const QString& connector)
{
    if (connector == QLatin1String("Basic"))
        return {{16, 0, 134, 8}, {16, 0, 8, 1000}, {16, 992, 134, 8}};
    return {{0, 494, 50, 12}, {44, 6, 12, 988}, {44, 0, 76, 12}, {44, 988, 76, 12}}; // Straight Space
}

// Words of the printout that run into a line of a connector shown on the page.
QStringList wordsOnConnectors(const QList<PdfWord>& printed, const CertificatePage& page, const PedigreePageParameters& p,
                              const QString& connector, QSizeF paperTwips)
{
    const PageGeometry g = PageGeometryFor(paperTwips, p.orientation, p.scaleX, p.scaleY);
    QStringList faults;
    for (int k = 0; k < CertificatePage::kConnectorCount; ++k) {
        const PageItem& c = page.connector(k);
        if (!c.visible || c.Left > CertificatePage::Width)
            continue;
        for (const QRectF& stroke : connectorStrokes(connector)) {
            const QRectF ink((c.Left + stroke.left() / 150 * c.Width) * g.factorX + g.offsetX,
                             (c.Top + stroke.top() / 1000 * c.Height) * g.factorY + g.offsetY,
                             stroke.width() / 150 * c.Width * g.factorX, stroke.height() / 1000 * c.Height * g.factorY);
            for (const PdfWord& w : printed)
                if (QRectF(QPointF(w.x, w.y), QPointF(w.right, w.bottom)).adjusted(1, 1, -1, -1).intersects(ink))
                    faults << QStringLiteral("%1 on connector %2").arg(w.text).arg(k);
        }
    }
    return faults;
}

const char* const kFirstNames[] = {"Duke", "Rose", "Max", "Daisy", "Rex", "Ruby", "Bruno", "Hazel"};

// An ordinary ancestor's name: "Duke G5 S32" for slot 32 of the fifth generation.
QString ordinaryName(int slot)
{
    return QLatin1String(kFirstNames[slot % 8]) + QStringLiteral(" G%1 S%2").arg(generationOf(slot)).arg(slot);
}

// Five full generations (slot k's parents are slots 2k + 1 and 2k + 2) with colour and tag, the
// subject with its own columns too; the subject is made the current animal.
void addFiveGenerations(const std::function<QString(int)>& nameOf, const QVariantMap& subject)
{
    for (int slot = 0; slot <= 62; ++slot) {
        QVariantMap columns{{"sex", slot % 2 ? "male" : "female"}, {"colour", "Broken Fawn"}, {"tag", QStringLiteral("T%1").arg(slot)}};
        if (slot <= 30) {
            columns.insert(QStringLiteral("ps"), nameOf(2 * slot + 1));
            columns.insert(QStringLiteral("pd"), nameOf(2 * slot + 2));
        }
        if (slot == 0)
            columns.insert(subject);
        AddAnimal(nameOf(slot), columns);
    }
    app().currentAnimal = std::make_shared<Animal>();
    QVERIFY(app().currentAnimal->SetCurrentAnimal(nameOf(0)));
}

bool overlap(const PdfWord& a, const PdfWord& b)
{
    return a.page == b.page && a.x < b.right - 1 && b.x < a.right - 1 && a.y < b.bottom - 1 && b.y < a.bottom - 1;
}

// The page as the designer builds it for a built-in layout, its stored positions too when asked.
void buildForLayout(CertificatePage& page, int index, bool withPositions)
{
    const PrintSettings settings = BuiltInLayout(index);
    page.inputs.generationChoice = settings.generationChoice;
    page.inputs.options.setFieldChoices(settings.FieldChoices);
    if (BuiltInLayoutWrap(index) >= 0)
        page.inputs.options.wrapWidth = BuiltInLayoutWrap(index);
    if (withPositions)
        page.inputs.objectPositions = settings.objectPositions;
    page.build(true);
}

// Prints the page into pdf on paper of that size; the fit as measured for the printed paper.
CertificateFit printToPdf(PedigreePageParameters& p, CertificatePage& page, const QString& pdf, int paper)
{
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::PageSizeId(paper)));
        PagedTarget target(writer);
        p.target = &target;
        p.page = &page;
        p.setPrinterOrientation = [&](QPageLayout::Orientation o) { writer.setPageOrientation(o); };
        PrintPedigreePage(p);
    }
    p.target = nullptr;
    p.setPrinterOrientation = nullptr;
    return FitCertificateTexts(p, PdfPageSize(pdf) * 20);
}

} // namespace

class tst_CertificateFit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }
    void cleanupTestCase() { m_env.reset(); }
    void textsAreWholeOrCutWithAWarning_data();
    void textsAreWholeOrCutWithAWarning();
    void subjectBoxKeepsItsWordsWhole_data();
    void subjectBoxKeepsItsWordsWhole();
    void cutTextsAreThoseTheReadmeNames();

private:
    // The herd of the rows with ordinary or longest texts, made once for all rows of its kind.
    void makeHerd(bool longest);

    std::unique_ptr<TestEnv> m_env;
    int m_herdOf = -1;
    QString m_freeText;
};

void tst_CertificateFit::textsAreWholeOrCutWithAWarning_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("paper");
    QTest::addColumn<bool>("half");
    QTest::addColumn<bool>("longest");
    for (bool longest : {false, true})
        for (const QString& name : BuiltInLayoutNames())
            for (const auto& [paper, paperName] : {std::pair{QPageSize::A4, "A4"}, std::pair{QPageSize::Letter, "Letter"}})
                for (bool half : {false, true})
                    QTest::addRow("%s, %s, %s, %s", qPrintable(name), paperName, half ? "half page" : "full page",
                                  longest ? "every text at its longest" : "ordinary texts")
                        << name << int(paper) << half << longest;
}

void tst_CertificateFit::makeHerd(bool longest)
{
    NewDataFile(longest ? QStringLiteral("Longest") : QStringLiteral("Ordinary"));
    auto u = std::make_shared<User>();
    u->Animaltype = QStringLiteral("Rabbit");
    const QStringList words{"Hillside", "Rosalind", "of", "Kent", "and", "East", "Sussex", "Downs", "Champion",
                            "Rabbitry", "Marsh", "Lane"};
    QString subject = QStringLiteral("Bella");
    QString notes;
    QString freeText = QStringLiteral("Bred and reared at Hillside");
    if (longest) {
        u->Stud = wordsOfLength(words, 255);
        u->BreedName = wordsOfLength(words, 60);
        // Six lines, 255 characters in all.
        QStringList address;
        for (int line = 0; line < 6; ++line)
            address << QStringLiteral("%1 ").arg(line + 1) + wordsOfLength(words.mid(line), 40);
        u->CustomerDetail = address.join(QStringLiteral("\r\n")).left(255);
        u->Organisation = wordsOfLength(words.mid(3), 255);
        subject = wordsOfLength(words.mid(1), 250) + QStringLiteral(" S0");
        notes = ShowRecordNotes(40);
        freeText = wordsOfLength(words.mid(5), 300);
    } else {
        u->Stud = QStringLiteral("Hillside Stud");
        u->BreedName = QStringLiteral("Ann Hara");
        u->CustomerDetail = QStringLiteral("12 Mill Lane, Ashford\r\nKent TN24 8AB");
        u->Organisation = QStringLiteral("British Rabbit Council");
    }
    app().currentUser = u;

    // Five full generations: slot k's parents are slots 2k + 1 and 2k + 2. Ordinary names read
    // "Duke G5 S31"; the longest are 255 characters, the sire's one unbroken run of letters.
    const auto nameOf = [&](int slot) {
        if (slot == 0)
            return subject;
        if (!longest)
            return ordinaryName(slot);
        if (slot == 1)
            return QString(255, QLatin1Char('M'));
        const QString tail = QStringLiteral(" G%1 S%2").arg(generationOf(slot)).arg(slot);
        return wordsOfLength(words.mid(slot % 7), 255 - int(tail.size())) + tail;
    };
    addFiveGenerations(nameOf, {{"notes", notes}, {"Prefix", "Ch."}});
    if (QTest::currentTestFailed())
        return;
    m_freeText = freeText;
    m_herdOf = longest;
}


void tst_CertificateFit::textsAreWholeOrCutWithAWarning()
{
    QFETCH(QString, layout);
    QFETCH(int, paper);
    QFETCH(bool, half);
    QFETCH(bool, longest);
    if (m_herdOf != int(longest))
        makeHerd(longest);
    QVERIFY(m_herdOf == int(longest));
    const QString freeText = m_freeText;

    // The page as the designer builds it for the layout, with a free text line typed on it.
    const int index = BuiltInLayoutIndex(layout);
    CertificatePage page;
    buildForLayout(page, index, false);
    CertificatePage::setText(page.item(PageItemKind::BreedCertificate), freeText);

    const QString pdf = m_env->home() + QStringLiteral("/certificate.pdf");
    PedigreePageParameters p = PageParametersFromLayout(BuiltInLayout(index));
    if (half)
        p.orientation = 2;
    p.showNotes = longest ? 1 : 0;
    const CertificateFit fit = printToPdf(p, page, pdf, paper);
    const QSizeF paperTwips = PdfPageSize(pdf) * 20;
    const QList<PdfWord> printed = PdfWords(pdf);

    // On the paper, and no word over another.
    QStringList faults;
    for (const PdfWord& w : printed)
        if (w.x < 0 || w.y < 0 || w.right > paperTwips.width() || w.bottom > paperTwips.height())
            faults << QStringLiteral("off the paper: ") + w.text;
    for (int i = 0; i < printed.size(); ++i)
        for (int j = i + 1; j < printed.size(); ++j)
            if (overlap(printed[i], printed[j]))
                faults << printed[i].text + QStringLiteral(" / ") + printed[j].text;
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char(','))));

    // "…" only in a text that lost characters, each one counted; every other character printed.
    int textLetters = 0, ellipses = 0, cutTexts = 0;
    const QVector<PageItem>& items = page.items();
    for (int i = 0; i < items.size(); ++i) {
        const PageItem& it = items[i];
        const bool onPage = it.Left >= 0 && it.Left <= CertificatePage::Width && it.Top >= 0 && it.Top <= CertificatePage::Height;
        if (!IsDrawnLabel(it, p.showNotes) || !onPage)
            continue;
        textLetters += letters(it.text);
        const FittedLabel fitted = fit.labels.value(i);
        const int marks = int(fitted.lines.join(QString()).count(kEllipsis));
        QVERIFY2(marks == 0 || fitted.leftOut > 0, qPrintable(fitted.lines.join(QLatin1Char('|'))));
        // Cut, it ends in "…", unless there is no room for even one line of it.
        QVERIFY2(marks > 0 || fitted.leftOut == 0 || fitted.lines.isEmpty(), qPrintable(fitted.lines.join(QLatin1Char('|'))));
        ellipses += marks;
        cutTexts += fitted.leftOut > 0 ? 1 : 0;
    }
    int printedLetters = 0, printedEllipses = 0;
    for (const PdfWord& w : printed) {
        printedEllipses += int(w.text.count(kEllipsis));
        printedLetters += letters(QString(w.text).remove(kEllipsis));
    }
    QCOMPARE(printedEllipses, ellipses);
    QCOMPARE(fit.cutParts.size(), cutTexts);
    QCOMPARE(printedLetters, textLetters - fit.leftOut);
    if (!longest && !half)
        QVERIFY2(fit.leftOut == 0, qPrintable(fit.cutParts.join(QLatin1Char(','))));
}

void tst_CertificateFit::subjectBoxKeepsItsWordsWhole_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("edge");
    QTest::addColumn<double>("subjectSize"); // points as chosen; 0: the layout's
    QTest::addColumn<QString>("connector");  // empty: the layout's
    QTest::addColumn<bool>("whole");
    // The four generations' portrait page at a quarter's blank edge gives the subject 33 pt left of
    // its parents' boxes: a date at 6 pt and a blank each side of it take more.
    const auto whole = [](const QString& layout, int edge) { return !(layout == QLatin1String("4g pedigree (portrait)") && edge == 25); };
    for (const QString& name : BuiltInLayoutNames())
        for (int edge : {0, 5, 15, 25})
            QTest::addRow("%s, blank edge %d %%", qPrintable(name), edge) << name << edge << 0.0 << QString() << whole(name, edge);
    // The plain bracket has its line near its left edge, not a third of the way in.
    for (const QString name : {"Default", "4g pedigree (portrait)", "5g pedigree (portrait)"})
        for (int edge : {0, 5, 15, 25})
            QTest::addRow("%s, blank edge %d %%, plain bracket", qPrintable(name), edge)
                << name << edge << 0.0 << QStringLiteral("Basic") << whole(name, edge);
    // 9.3 pt on paper, where "Hillside" once broke inside the word while a smaller size held it whole.
    QTest::addRow("Default, subject at 9.3 pt on paper") << QStringLiteral("Default") << 5 << 12.1 << QString() << true;
}

// The subject's box beside the connector to its parents, on every layout and blank edge: each of
// its words prints whole (the box set smaller first, and given room), and no word runs into a
// connector's line; where even so it cannot be whole, it is cut at a word and counted for the
// warning.
void tst_CertificateFit::subjectBoxKeepsItsWordsWhole()
{
    QFETCH(QString, layout);
    QFETCH(int, edge);
    QFETCH(double, subjectSize);
    QFETCH(QString, connector);
    QFETCH(bool, whole);
    if (m_herdOf != 2) {
        NewDataFile(QStringLiteral("Subject"));
        auto u = std::make_shared<User>();
        u->Animaltype = QStringLiteral("Rabbit");
        u->Stud = QStringLiteral("Hillside Stud");
        u->Country = QStringLiteral("United Kingdom");
        app().currentUser = u;
        for (int slot = 1; slot <= 6; ++slot)
            AddAnimal(QStringLiteral("Duke G S%1").arg(slot), {{"sex", slot % 2 ? "male" : "female"}});
        AddAnimal(QStringLiteral("Hillside Bella"), {{"sex", "female"}, {"ps", "Duke G S1"}, {"pd", "Duke G S2"},
                                                     {"DOB", "2024-10-27"}, {"breed", "Netherland Dwarf"},
                                                     {"colour", "Broken Fawn"}, {"tag", "HB7"}});
        app().currentAnimal = std::make_shared<Animal>();
        QVERIFY(app().currentAnimal->SetCurrentAnimal(QStringLiteral("Hillside Bella")));
        m_herdOf = 2;
    }
    const int index = BuiltInLayoutIndex(layout);
    CertificatePage page;
    buildForLayout(page, index, true);
    const QString text = page.box(0).text;
    QVERIFY2(text.contains(QLatin1String("27/10/2024")) && text.contains(QLatin1String("Netherland")), qPrintable(text));

    PedigreePageParameters p = PageParametersFromLayout(BuiltInLayout(index));
    p.scaleX = p.scaleY = PageScaleForMargin(QString::number(edge));
    if (subjectSize > 0)
        p.subject.size = subjectSize;
    if (connector.isEmpty())
        connector = BuiltInLayout(index).LineColour;
    p.connectorFile = ConnectorFile(connector);
    const QString pdf = m_env->home() + QStringLiteral("/subject.pdf");
    const CertificateFit fit = printToPdf(p, page, pdf, QPageSize::A4);
    int subjectIndex = -1;
    for (int i = 0; i < page.items().size(); ++i)
        if (page.items()[i].kind == PageItemKind::Box && page.items()[i].index == 0)
            subjectIndex = i;
    const FittedLabel fitted = fit.labels.value(subjectIndex);
    const QStringList shown = fitted.lines.join(QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QList<PdfWord> printedWords = PdfWords(pdf);
    QSet<QString> printed;
    for (const PdfWord& w : printedWords)
        printed.insert(w.text);
    const QStringList onLines = wordsOnConnectors(printedWords, page, p, connector, PdfPageSize(pdf) * 20);
    QVERIFY2(onLines.isEmpty(), qPrintable(onLines.join(QLatin1Char(','))));

    const QStringList words = QString(text).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '))
                                  .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList broken;
    for (const QString& word : words)
        if (!shown.contains(word) || !printed.contains(word))
            broken << word;
    if (!whole) {
        QVERIFY(fitted.leftOut > 0);
        QVERIFY(fit.cutParts.join(QLatin1Char(',')).contains(QLatin1String("Hillside Bella")));
        QVERIFY(fitted.lines.isEmpty() || fitted.lines.join(QString()).contains(kEllipsis));
        return;
    }
    QVERIFY2(fitted.leftOut == 0 && broken.isEmpty(), qPrintable(broken.join(QLatin1Char(',')) + QStringLiteral(" in ") + fitted.lines.join(QLatin1Char('|'))
                                          + QStringLiteral(" at %1").arg(fitted.sizeShare)));
}

namespace {

// The README's table of what the built-in layouts cut: "layout, paper, blank edge" to the texts cut,
// as the warning names them.
QMap<QString, QStringList> readmeCutTable()
{
    QFile file(QStringLiteral(BREVALON_SOURCE_DIR "/README.md"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QMap<QString, QStringList> table;
    bool inTable = false;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("| Layout | Paper | Blank edge")))
            inTable = true;
        else if (inTable && !line.startsWith(QLatin1Char('|')))
            break;
        else if (inTable && !line.startsWith(QLatin1String("|--"))) {
            const QStringList cells = line.mid(1, line.size() - 2).split(QLatin1Char('|'));
            if (cells.size() != 4)
                continue;
            for (const QString& edge : cells[2].split(QLatin1Char(','))) {
                QStringList cut;
                for (const QString& part : cells[3].split(QLatin1Char(';')))
                    cut << part.trimmed();
                cut.sort();
                table.insert(cells[0].trimmed() + QStringLiteral(", ") + cells[1].trimmed() + QStringLiteral(", ")
                                 + edge.trimmed() + QStringLiteral(" %"),
                             cut);
            }
        }
    }
    return table;
}

} // namespace

// Every built-in layout at every blank edge on A4 and Letter, with an ordinary herd's texts: what
// the warning says is cut is what the README's table says, the rest prints whole, and every word
// printed stays inside the page and clear of every other.
void tst_CertificateFit::cutTextsAreThoseTheReadmeNames()
{
    NewDataFile(QStringLiteral("Table"));
    auto u = std::make_shared<User>();
    u->Animaltype = QStringLiteral("Rabbit");
    u->Stud = QStringLiteral("Hillside Stud");
    u->BreedName = QStringLiteral("Ann Hara");
    u->CustomerDetail = QStringLiteral("12 Mill Lane, Ashford\r\nKent TN24 8AB");
    u->Organisation = QStringLiteral("British Rabbit Council");
    u->Country = QStringLiteral("United Kingdom");
    app().currentUser = u;
    const auto nameOf = [](int slot) { return slot == 0 ? QStringLiteral("Hillside Bella") : ordinaryName(slot); };
    m_herdOf = 3;
    addFiveGenerations(nameOf, {{"DOB", "2024-10-27"}, {"breed", "Netherland Dwarf"}});
    if (QTest::currentTestFailed())
        return;

    QMap<QString, QStringList> program;
    QStringList faults;
    const QString pdf = m_env->home() + QStringLiteral("/table.pdf");
    for (const QString& layout : BuiltInLayoutNames()) {
        const int index = BuiltInLayoutIndex(layout);
        for (const auto& [paper, paperName] : {std::pair{QPageSize::A4, "A4"}, std::pair{QPageSize::Letter, "Letter"}})
            for (int edge : {0, 5, 10, 15, 20, 25}) {
                const QString cell = layout + QStringLiteral(", %1, %2 %").arg(QLatin1String(paperName)).arg(edge);
                CertificatePage page;
                buildForLayout(page, index, true);
                PedigreePageParameters p = PageParametersFromLayout(BuiltInLayout(index));
                p.scaleX = p.scaleY = PageScaleForMargin(QString::number(edge));
                const CertificateFit fit = printToPdf(p, page, pdf, paper);
                // The warning's names, an ancestor's box counted with the others of its generation.
                QStringList cut;
                QMap<int, int> boxesCut;
                for (const QString& part : fit.cutParts) {
                    const QString name = part.section(QLatin1Char(':'), 0, 0);
                    int slot = 0;
                    while (slot <= 62 && nameOf(slot) != name)
                        ++slot;
                    if (slot == 0)
                        cut << QStringLiteral("the subject's box");
                    else if (slot <= 62)
                        ++boxesCut[generationOf(slot)];
                    else
                        cut << name;
                }
                for (auto g = boxesCut.cbegin(); g != boxesCut.cend(); ++g)
                    cut << QStringLiteral("generation %1 boxes: %2 of %3").arg(g.key()).arg(g.value()).arg(1 << g.key());
                cut.sort();
                if (!cut.isEmpty())
                    program.insert(cell, cut);
                // Inside the page within its blank edge, and no word over another.
                const QSizeF paperTwips = PdfPageSize(pdf) * 20;
                const PageGeometry g = PageGeometryFor(paperTwips, p.orientation, p.scaleX, p.scaleY);
                const QRectF inside = QRectF(g.offsetX, g.offsetY, CertificatePage::Width * g.factorX, CertificatePage::Height * g.factorY)
                                          .adjusted(-20, -20, 20, 20);
                const QList<PdfWord> printed = PdfWords(pdf);
                QSet<QString> words;
                for (int i = 0; i < printed.size(); ++i) {
                    const PdfWord& w = printed[i];
                    words.insert(w.text);
                    if (!inside.contains(QRectF(QPointF(w.x, w.y), QPointF(w.right, w.bottom))))
                        faults << cell + QStringLiteral(": off the page: ") + w.text;
                    for (int j = i + 1; j < printed.size(); ++j)
                        if (overlap(w, printed[j]))
                            faults << cell + QStringLiteral(": ") + w.text + QStringLiteral(" / ") + printed[j].text;
                }
                // Not said to be cut, the signature line prints every word (it once lost them all).
                const QStringList signature = page.item(PageItemKind::Signed).text.split(QLatin1Char(' '));
                if (!cut.contains(QStringLiteral("the signature line")) && !words.contains(QSet<QString>(signature.begin(), signature.end())))
                    faults << cell + QStringLiteral(": the signature line is neither printed whole nor said to be cut");
            }
    }
    QString table;
    for (auto it = program.cbegin(); it != program.cend(); ++it)
        table += it.key() + QStringLiteral(" | ") + it.value().join(QStringLiteral("; ")) + QLatin1Char('\n');
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    if (program != readmeCutTable())
        qInfo().noquote() << QStringLiteral("The program cuts:\n") + table;
    QVERIFY2(program == readmeCutTable(), "the README's table of cut texts is not what the program cuts (above)");
}

QTEST_MAIN(tst_CertificateFit)
#include "tst_certificatefit.moc"
