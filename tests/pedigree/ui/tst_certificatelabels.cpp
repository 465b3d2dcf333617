/*
 * Checks that the Family Tree view and the printed certificate apply the same rules to the
 * ancestor boxes: whether a box shows, its first (name) line, and whether it is red. The herd has
 * names that start with the user's titles in mixed case, a name with a GC prefix, and names that
 * are or start with a full stop. Bella's pedigree is shown in a pedigree widget, and a
 * CertificatePage is built for the same current animal. That page is printed to a PDF, which is
 * rendered to an image, and each word's box is tested for ink and for red, so the highlight is
 * checked on what actually reaches paper.
 */
#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/User.h"
#include "mainwindow/ui/frmTree.h"
#include "pedigree/ui/PedigreeView.h"
#include "printing/CertificatePage.h"
#include "printing/PageRenderer.h"
#include "printing/PrintTarget.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/PdfText.h"
#include "support/TestEnv.h"

#include <QPdfWriter>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// The first line of a caption, trimmed: the ancestor's name (after the parent word in column 1).
QString nameLine(const QString& caption)
{
    return caption.section(QStringLiteral("\r\n"), 0, 0).trimmed();
}

bool isRed(QRgb p)
{
    // Only strongly red pixels pass; a gray pixel has equal channels, so it can never have red
    // above 150 with green below 110.
    return qRed(p) > 150 && qGreen(p) < 110 && qBlue(p) < 110;
}

// Whether the page image shows red inside the word's box, and whether it shows ink there at all.
struct Ink {
    bool any = false;
    bool red = false;
};
Ink inkOf(const QImage& image, const PdfWord& word, int dpi)
{
    // Word positions are treated as twips: they are divided by 1440 per inch and multiplied by
    // dpi, so at 100 dpi a word at x 1440 starts at pixel 100.
    const double toPixels = dpi / 1440.0;
    // Left and top are truncated, while width and height are rounded up, so even a narrow word
    // covers at least one pixel.
    const QRect box(int(word.x * toPixels), int(word.y * toPixels), int(std::ceil((word.right - word.x) * toPixels)),
                    int(std::ceil((word.bottom - word.y) * toPixels)));
    Ink ink;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            // Clamping keeps every lookup on the image; a box that spills past an edge rereads the
            // edge pixels.
            const QRgb p = image.pixel(std::clamp(x, 0, image.width() - 1), std::clamp(y, 0, image.height() - 1));
            // Any pixel darker than gray 200 counts as ink, so a word drawn in red shows both ink
            // and red.
            ink.any = ink.any || qGray(p) < 200;
            ink.red = ink.red || isRed(p);
        }
    return ink;
}

} // namespace

class tst_CertificateLabels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        // User-scope settings are redirected into the temporary folder for the run, so the real
        // user's settings are neither read nor changed.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void sameRulesOnPageAndPaper();

private:
    QTemporaryDir m_settings;
};

void tst_CertificateLabels::sameRulesOnPageAndPaper()
{
    TestEnv env;
    NewDataFile(QStringLiteral("Labels"));
    auto user = std::make_shared<User>();
    user->Male = QStringLiteral("Buck");
    user->Female = QStringLiteral("Doe");
    user->Father = QStringLiteral("Sire");
    user->Mother = QStringLiteral("Dam");
    user->Prefix = QStringLiteral("Ch,GC"); // the user's titles
    app().currentUser = user;
    app().imagesFolder = app().appDataFolder + QStringLiteral("images/");
    // Names that begin with a title (in any case), a prefix, and a name that begins with a full stop.
    AddAnimal(QStringLiteral("Bella"), {{"ps", "Ch Sultan"}, {"pd", "Gc Mabel"}, {"sex", "female"}});
    AddAnimal(QStringLiteral("Ch Sultan"), {{"ps", "Rex"}, {"pd", ".Dot"}, {"sex", "male"}});
    AddAnimal(QStringLiteral("Gc Mabel"), {{"ps", "."}, {"pd", "Queen"}, {"sex", "female"}});
    AddAnimal(QStringLiteral("Rex"), {{"sex", "male"}});
    AddAnimal(QStringLiteral(".Dot"), {{"sex", "female"}});
    AddAnimal(QStringLiteral("."), {{"sex", "male"}});
    AddAnimal(QStringLiteral("Queen"), {{"sex", "female"}, {"prefix", "GC"}});
    app().currentAnimal = std::make_shared<Animal>();
    QVERIFY(app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bella")));

    // The Family Tree page with the details in its boxes.
    QWidget host;
    host.setObjectName(QStringLiteral("frmTree"));
    host.resize(1000, 700);
    auto* view = new pedigree(&host);
    QStringList names;
    int lastSlot = 0;
    view->showPedigree(app().currentAnimal->dbName, names, lastSlot, &host, 4, 1);

    CertificatePage page;
    page.build(true);
    // Slots 1 and 2 hold the parents and slots 3 to 6 the grandparents in order, as the checks
    // below show (slot 3 is Rex, slot 4 is .Dot).
    for (int slot = 1; slot <= 6; ++slot) {
        const bool red = view->boxColour(slot) == QColor(Qt::red);
        QCOMPARE(page.box(slot).visible, view->boxShown(slot));
        QCOMPARE(nameLine(page.box(slot).text), nameLine(view->boxText(slot)));
        // The page records 255 as the colour of exactly those boxes that the view paints Qt::red.
        QCOMPARE(page.box(slot).colour == 255u, red);
    }
    QCOMPARE(nameLine(page.box(4).text), QStringLiteral(".Dot")); // a name is never dropped
    // Both titled parents are red even though "Gc" differs in case from the user's "GC"; untitled
    // Rex gets 0.
    QCOMPARE(page.box(1).colour, 255u);
    QCOMPARE(page.box(2).colour, 255u);
    QCOMPARE(page.box(3).colour, 0u);

    // On paper, with titled names highlighted in red.
    const QString pdf = env.home() + QStringLiteral("/certificate.pdf");
    {
        // The writer lives in this scope, so the PDF is finished and closed before it is read back
        // below.
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        PagedTarget target(writer);
        PedigreePageParameters p;
        p.target = &target;
        p.page = &page;
        p.body = {QStringLiteral("DejaVu Sans"), 10, false, false, QStringLiteral("0")};
        p.title = {QStringLiteral("DejaVu Sans"), 16, true, false, QStringLiteral("0")};
        p.subject = {QStringLiteral("DejaVu Sans"), 10, false, false, QStringLiteral("0")};
        p.highlight = true;
        p.highlightColour = QStringLiteral("255");
        p.pictureOption = 2;
        p.setPrinterOrientation = [&](QPageLayout::Orientation o) { writer.setPageOrientation(o); };
        PrintPedigreePage(p);
    }
    constexpr int dpi = 100;
    // The page is rendered at the same dpi that inkOf uses to convert word positions.
    const QImage image = PdfPage(pdf, 1, dpi, false);
    QVERIFY(!image.isNull());
    const QList<PdfWord> words = PdfWords(pdf);
    const auto word = [&](const QString& text) -> std::optional<PdfWord> {
        for (const PdfWord& w : words)
            if (w.text == text)
                return w;
        return std::nullopt;
    };
    const struct {
        const char* text;
        bool red;
    } expected[] = {{"Sultan", true}, {"Mabel", true}, {"Queen", true}, {"Rex", false}, {".Dot", false}};
    for (const auto& e : expected) {
        const std::optional<PdfWord> w = word(QString::fromLatin1(e.text));
        // On failure, the message includes the whole PDF text so the printed words can be seen.
        QVERIFY2(w, qPrintable(QStringLiteral("no \"%1\" on paper: %2").arg(e.text, PdfText(pdf))));
        const Ink ink = inkOf(image, *w, dpi);
        QVERIFY2(ink.any, e.text);
        QVERIFY2(ink.red == e.red, e.text);
    }
}

QTEST_MAIN(tst_CertificateLabels)
#include "tst_certificatelabels.moc"
