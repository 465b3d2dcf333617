/*
 * Tests the pedigree page renderer by driving PrintPedigreePage with hand-built CertificatePage
 * items and PedigreePageParameters. The renderer draws either onto a RecordingTarget, which logs
 * each text line and shape and then draws it into an in-memory image, or onto a PagedTarget over a
 * QPdfWriter. PDF output is then read back through the PdfWords and PdfPageSize helpers and the
 * command-line tools pdfinfo, pdftotext, pdftoppm and pdfimages. Each test gets a fresh TestEnv
 * from init(), with an images folder set as app().imagesFolder, and cleanup() drops it again. Most
 * position checks rebuild the expected coordinates from the PageGeometry that PrintPedigreePage
 * returns. The later tests build a real herd with NewDataFile and AddAnimal, build the page from a
 * built-in layout, print it to PDF, and check that no word overlaps another, leaves the paper or
 * is cut (FitCertificateTexts).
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
#include "support/PdfText.h"
#include "support/Herd.h"
#include "support/TestEnv.h"
#include "support/ThreadTime.h"

#include <QDir>
#include <QPdfWriter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTest>
#include <memory>

namespace {
// The picture is made before the target that draws on it.
struct PictureHolder {
    // Starts the image white, so any pixel the renderer does not touch has a known colour.
    explicit PictureHolder(const QSize& pixels) : m_image(pixels, QImage::Format_RGB32) { m_image.fill(Qt::white); }
    // Handed to PreviewTarget's constructor in RecordingTarget. Base classes are built in the
    // order they are listed, and PictureHolder comes first, so the image exists before
    // PreviewTarget receives it.
    QImage m_image;
};

// A preview target that notes every drawing operation before drawing it.
class RecordingTarget : private PictureHolder, public PreviewTarget {
public:
    // A snapshot of the target's cursor and font state (CurrentX, CurrentY, FontName, FontSize,
    // FontBold, ForeColor) taken at the moment PrintLine is called.
    struct Line {
        QString text;
        double x, y;
        QString font;
        double size;
        bool bold;
        QColor colour;
    };
    // One drawing call: a kind tag and the rectangle that was passed in, in target units.
    struct Shape {
        QString what; // "picture", "svg", "box", "filled"
        QRectF rect;
    };

    // PictureHolder is initialised before PreviewTarget, so m_image is already sized and filled
    // when the preview base is constructed over it.
    explicit RecordingTarget(const QSize& pixels) : PictureHolder(pixels), PreviewTarget(m_image) {}
    // Tests may overwrite m_name. fontSizesAndBold sets it to "Printer" and then expects font
    // sizes of body size / zoom with no 0.775 factor, unlike the default preview name.
    QString name() const override { return m_name; }
    // Each override records the call first and then forwards it, so the image is still drawn and
    // the base's state stays the same as on an unrecorded preview.
    void PaintPicture(const QImage& picture, const QRectF& rect) override
    {
        shapes << Shape{QStringLiteral("picture"), rect};
        PreviewTarget::PaintPicture(picture, rect);
    }
    void PaintSvg(QSvgRenderer& picture, const QRectF& rect) override
    {
        shapes << Shape{QStringLiteral("svg"), rect};
        PreviewTarget::PaintSvg(picture, rect);
    }
    void Box(const QRectF& rect, const QColor& colour) override
    {
        shapes << Shape{QStringLiteral("box"), rect};
        PreviewTarget::Box(rect, colour);
    }
    void FilledBox(const QRectF& rect) override
    {
        shapes << Shape{QStringLiteral("filled"), rect};
        PreviewTarget::FilledBox(rect);
    }
    // The snapshot is taken before forwarding, so it holds the position where this line starts
    // rather than wherever the base call leaves the cursor.
    void PrintLine(const QString& text) override
    {
        lines << Line{text, CurrentX, CurrentY, FontName, FontSize, FontBold, ForeColor};
        PreviewTarget::PrintLine(text);
    }
    // Counts document ends; geometry expects exactly one for a single page print.
    bool EndDoc() override
    {
        ++ends;
        return PreviewTarget::EndDoc();
    }

    // Kind tags in drawing order, so tests can check both which shapes were drawn and in what
    // sequence.
    QStringList shapeNames() const
    {
        QStringList out;
        for (const Shape& s : shapes)
            out << s.what;
        return out;
    }
    // Matches the whole line text exactly and returns an empty list when nothing matches; geometry
    // reads it with value(0), which gives a default Line in that case.
    QList<Line> linesOf(const QString& text) const
    {
        QList<Line> out;
        for (const Line& l : lines)
            if (l.text == text)
                out << l;
        return out;
    }

    // Default name for a preview target; the public fields below are read directly by the tests.
    QString m_name = QStringLiteral("PreviewPicture");
    QList<Line> lines;
    QList<Shape> shapes;
    int ends = 0;
};

// Landscape A4 at 96 dpi.
const QSize kLandscape(1123, 794);

// A page with nothing on it but what a test puts there: headings and fixed lines hidden.
std::unique_ptr<CertificatePage> emptyPage()
{
    // Starts from a default page and hides every item, so a test shows only the items it switches
    // back on.
    auto page = std::make_unique<CertificatePage>();
    for (PageItem& it : page->items())
        it.visible = false;
    return page;
}

// Common parameters for RecordingTarget tests. Orientation 1 leads the renderer to request
// Landscape (see geometry), and 2 requests Portrait (see halfPage).
PedigreePageParameters parameters(PrintTarget& target, CertificatePage& page)
{
    PedigreePageParameters p;
    p.target = &target;
    p.page = &page;
    p.orientation = 1;
    // Page area at 0.9 of the paper in each direction unless a test overrides it.
    p.scaleX = p.scaleY = 0.9;
    // Body 10, title 20 and subject 12 points are the bases of the sizes fontSizesAndBold expects;
    // for example, a preview at zoom 2 gives 10 / 2 × 0.775 = 3.875.
    p.body = {QStringLiteral("DejaVu Sans"), 10, false, false, QStringLiteral("0")};
    p.title = {QStringLiteral("DejaVu Serif"), 20, true, false, QStringLiteral("128")};
    p.subject = {QStringLiteral("DejaVu Sans"), 12, true, true, QStringLiteral("32768")};
    // Zoom 1 keeps font sizes at their base values on a non-preview target.
    p.zoom = 1.0;
    return p;
}

void writePicture(const QString& path, const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // QVERIFY returns only from this helper on failure, so the calling test keeps running and then
    // fails on a missing picture instead.
    QVERIFY(image.save(path, "PNG")); // whatever the name says
}

// The page of a built-in layout for the current animal as the designer sets it up (generations,
// fields, line length).
PrintSettings buildForLayout(const QString& layout, CertificatePage& page)
{
    // Looks up the layout by name; a name that is not found gives whatever BuiltInLayout returns
    // for that index.
    const int index = BuiltInLayoutIndex(layout);
    const PrintSettings settings = BuiltInLayout(index);
    page.inputs.generationChoice = settings.generationChoice;
    page.inputs.options.setFieldChoices(settings.FieldChoices);
    // A negative wrap width means the layout keeps the page's own wrap width.
    if (BuiltInLayoutWrap(index) >= 0)
        page.inputs.options.wrapWidth = BuiltInLayoutWrap(index);
    // The inputs are set before build(true) so the built boxes reflect the layout's generations,
    // fields and line length.
    page.build(true);
    return settings;
}

// Prints the page to an A4 PDF as the designer prints it; returns what was drawn from.
PedigreePageParameters printToPdf(const PrintSettings& settings, CertificatePage& page, const QString& pdf, int showNotes)
{
    // Writer and target are local, so the PDF covers only this call.
    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QPageSize::A4));
    PagedTarget target(writer);
    PedigreePageParameters p = PageParametersFromLayout(settings);
    p.target = &target;
    p.page = &page;
    p.showNotes = showNotes;
    // Forwards the renderer's orientation choice to the writer, so landscape layouts come out on
    // landscape paper.
    p.setPrinterOrientation = [&](QPageLayout::Orientation o) { writer.setPageOrientation(o); };
    PrintPedigreePage(p);
    // target and the callback refer to locals that die on return, so they are cleared before the
    // parameters are copied out to the caller.
    p.target = nullptr;
    p.setPrinterOrientation = nullptr;
    // PdfPageSize gives points; ×20 turns them into twips, the unit offThePaper and
    // FitCertificateTexts are given here. For example, A4 portrait 595 × 842 pt becomes 11900 ×
    // 16840.
    p.paper = PdfPageSize(pdf) * 20;
    return p;
}

// One data row for each built-in layout whose name holds the text.
void layoutRows(const QString& containing = {})
{
    QTest::addColumn<QString>("layout");
    for (const QString& name : BuiltInLayoutNames())
        if (name.contains(containing))
            QTest::newRow(qPrintable(name)) << name;
}

// A fresh data file and a breeder of that stud as the current user.
std::shared_ptr<User> newHerd(const QString& stud)
{
    // Starts an empty data file before the user is created, so no animals from an earlier test
    // remain.
    NewDataFile();
    auto u = std::make_shared<User>();
    u->BreedName = QStringLiteral("Ann Hara");
    u->Stud = stud;
    // app() shares ownership of the user, so callers can change fields on the returned pointer
    // after this call and the change is seen.
    app().currentUser = u;
    return u;
}

// Words overlap only on the same page, and only if they overlap by more than 1 unit on both axes.
// Edges that touch or cross by up to 1 unit do not count: with a.right = 100 and b.x = 99.5, the
// test b.x < a.right − 1 is 99.5 < 99, which is false, so there is no overlap.
bool overlap(const PdfWord& a, const PdfWord& b)
{
    return a.page == b.page && a.x < b.right - 1 && b.x < a.right - 1 && a.y < b.bottom - 1 && b.y < a.bottom - 1;
}

// Words that run past the paper's edge.
QStringList offThePaper(const QList<PdfWord>& words, const QSizeF& paperTwips)
{
    QStringList out;
    for (const PdfWord& w : words)
        if (w.x < 0 || w.y < 0 || w.right > paperTwips.width() || w.bottom > paperTwips.height())
            out << w.text;
    return out;
}

// Returns only standard output. If the program does not finish within 60 s (for example, when it
// cannot be started), the result is an empty string, and callers then fail on their content
// checks.
QString runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

// Each _data slot feeds rows to the slot of the same name without the suffix; init() and cleanup()
// run around every row.
class tst_PageRenderer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void geometry_data();
    void geometry();
    void halfPage();
    void textLines();
    void fontSizesAndBold();
    void colours();
    void backgroundAndBorder();
    void logo_data();
    void logo();
    void animalPicture();
    void connectors();
    void printsOnePdfPage();
    void breederBlockAndNotesWrapAtTheirWidth_data();
    void breederBlockAndNotesWrapAtTheirWidth();
    void photoGoesInAtItsPrintedSize();
    void longNotesStayAboveTheSignatureLines_data();
    void longNotesStayAboveTheSignatureLines();
    void notesPastThePageAreNotMeasured();
    void longStudNameClearsTheBreederBlock_data();
    void longStudNameClearsTheBreederBlock();
    void ordinaryPedigreeLosesNothing_data();
    void ordinaryPedigreeLosesNothing();
    void longAncestorNameStaysInItsBox_data();
    void longAncestorNameStaysInItsBox();

private:
    // Recreated for every test so files and app settings do not carry over between tests.
    std::unique_ptr<TestEnv> m_env;
    // Ends with a slash, so file names can be appended directly.
    QString m_images;
};

void tst_PageRenderer::init()
{
    // The renderer looks up bare picture names such as "Parchment.png" in app().imagesFolder, so
    // the test pictures are written here.
    m_env = std::make_unique<TestEnv>();
    m_images = m_env->home() + QStringLiteral("/images/");
    QDir().mkpath(m_images);
    app().imagesFolder = m_images;
}

void tst_PageRenderer::cleanup()
{
    // Releasing the environment after each test ends that test's temporary home.
    m_env.reset();
}

void tst_PageRenderer::geometry_data()
{
    // Each row takes its scale from PageScaleForMargin for a blank edge given as text; geometry
    // checks the general formulas for every row and exact rectangles only when the scale is
    // exactly 0.5 or 1.0.
    QTest::addColumn<double>("scale");
    QTest::newRow("blank edge 25") << PageScaleForMargin(QStringLiteral("25"));
    QTest::newRow("blank edge 0") << PageScaleForMargin(QStringLiteral("0"));
    QTest::newRow("blank edge 5") << PageScaleForMargin(QStringLiteral("5"));
}

void tst_PageRenderer::geometry()
{
    QFETCH(double, scale);
    RecordingTarget target(kLandscape);
    auto page = emptyPage();
    PageItem& title = page->item(PageItemKind::BoldTitle);
    title.text = QStringLiteral("Title");
    title.visible = true;
    PedigreePageParameters p = parameters(target, *page);
    p.scaleX = p.scaleY = scale;
    // A missing background still lets the border box be drawn (see backgroundAndBorder), so the
    // only shape recorded is the border.
    p.background = QStringLiteral("missing.jpg");
    p.border = 1;
    QList<QPageLayout::Orientation> orientations;
    p.setPrinterOrientation = [&](QPageLayout::Orientation o) { orientations << o; };
    const PageGeometry g = PrintPedigreePage(p);

    // The preview works in 15 units per pixel (twips at 96 dpi): 1123 px gives W = 16845.
    const double W = target.Width(), H = target.Height();
    QCOMPARE(W, 1123 * 15.0);
    QCOMPARE(orientations, QList<QPageLayout::Orientation>{QPageLayout::Landscape});
    // The border marks the page area: the middle share of each direction.
    QCOMPARE(target.shapeNames(), QStringList{QStringLiteral("box")});
    const QRectF area = target.shapes.at(0).rect;
    // The area is centred. At scale 0.9, left = 16845 × 0.05 = 842.25 and width = 16845 × 0.9 =
    // 15160.5.
    QCOMPARE(area.left(), W * (1 - scale) / 2);
    QCOMPARE(area.top(), H * (1 - scale) / 2);
    QCOMPARE(area.width(), W * scale);
    QCOMPARE(area.height(), H * scale);
    if (scale == 0.5)
        QCOMPARE(area, QRectF(W / 4, H / 4, W / 2, H / 2));
    if (scale == 1.0)
        QCOMPARE(area, QRectF(0, 0, W, H));
    // A label lands at Left x factor + offset, the factor taken over the page's outer size.
    QCOMPARE(g.factorX, scale * W / 14760);
    QCOMPARE(g.factorY, scale * H / 10575);
    const RecordingTarget::Line line = target.linesOf(QStringLiteral("Title")).value(0);
    // The title's recorded start is its page coordinates (5475, 555) mapped through the returned
    // factor and offset, which is how every other test predicts positions.
    QCOMPARE(line.x, 5475 * g.factorX + g.offsetX);
    QCOMPARE(line.y, 555 * g.factorY + g.offsetY);
    QCOMPARE(target.ends, 1);
}

void tst_PageRenderer::halfPage()
{
    // The picture's file is 40 × 30, while the item is given 2000 × 1500 page units.
    const QString picture = m_images + QStringLiteral("animal.png");
    writePicture(picture, QSize(40, 30), Qt::darkGreen);
    RecordingTarget target(QSize(794, 1123)); // portrait
    auto page = emptyPage();
    page->item(PageItemKind::Picture).Width = 2000;
    page->item(PageItemKind::Picture).Height = 1500;
    PedigreePageParameters p = parameters(target, *page);
    // Orientation 2 on portrait paper prints on half the height: the expected offsetY is fixed at
    // 100 and scaleY is half of 0.9.
    p.orientation = 2;
    p.scaleX = p.scaleY = 0.9;
    p.animalPicture = picture;
    QList<QPageLayout::Orientation> orientations;
    p.setPrinterOrientation = [&](QPageLayout::Orientation o) { orientations << o; };
    const PageGeometry g = PrintPedigreePage(p);
    QCOMPARE(orientations, QList<QPageLayout::Orientation>{QPageLayout::Portrait});
    QCOMPARE(g.offsetY, 100.0);
    QCOMPARE(g.scaleY, 0.45);
    QCOMPARE(g.factorY, 0.45 * target.Height() / 10575);
    QCOMPARE(target.shapeNames(), QStringList{QStringLiteral("picture")});
    const QRectF r = target.shapes.at(0).rect;
    // Width over height must equal the item's own 2000 : 1500, not a ratio stretched by the halved
    // vertical scale.
    QCOMPARE(r.width() / r.height(), 2000.0 / 1500.0); // not squashed
    // The picture's top-left is its page point (375, 400) mapped through the factors, with the
    // fixed vertical offset of 100.
    QCOMPARE(r.topLeft(), QPointF(375 * g.factorX + g.offsetX, 400 * g.factorY + 100));
}

void tst_PageRenderer::textLines()
{
    RecordingTarget target(kLandscape);
    auto page = emptyPage();
    // "\r\n" separates the lines of a box's text; each line is printed by a separate PrintLine
    // call.
    page->box(3).text = QStringLiteral("A\r\nB");
    page->box(3).visible = true;
    // The trailing "\r\n" yields one more, empty line, which appears as QString() in the expected
    // list.
    page->box(4).text = QStringLiteral("C\r\nD\r\n");
    page->box(4).visible = true;
    page->box(5).text = QString(); // prints nothing
    page->box(5).visible = true;
    PageItem& notes = page->item(PageItemKind::Notes);
    notes.text = QStringLiteral("Notes / Awards: ");
    notes.visible = true;
    // TitleName and BrothersSisters (index 15) are made visible with text, yet the expected output
    // has no "Never drawn" line, so the renderer skips them.
    for (PageItemKind kept : {PageItemKind::TitleName, PageItemKind::BrothersSisters}) {
        page->item(kept, kept == PageItemKind::BrothersSisters ? 15 : 0).text = QStringLiteral("Never drawn");
        page->item(kept, kept == PageItemKind::BrothersSisters ? 15 : 0).visible = true;
    }
    PedigreePageParameters p = parameters(target, *page);
    PrintPedigreePage(p);

    QStringList texts;
    for (const auto& l : target.lines)
        texts << l.text;
    // Page order puts box 4 before box 3.
    QCOMPARE(texts, (QStringList{QStringLiteral("C"), QStringLiteral("D"), QString(), QStringLiteral("A"), QStringLiteral("B")}));
    // Entries 3 and 4 are "A" and "B" of box 3, printed one under the other.
    const auto& a = target.lines.at(3);
    const auto& b = target.lines.at(4);
    QCOMPARE(b.x, a.x);
    // Rebuilds the expected step: line spacing of the body font on a 3780 dots-per-metre (about 96
    // dpi) device, times 15 units per pixel.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(b.size);
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(3780);
    device.setDotsPerMeterY(3780);
    QCOMPARE(b.y - a.y, QFontMetricsF(font, &device).lineSpacing() * 15);
    // The empty line after "D" moves the cursor down by the same step as a printed line.
    QCOMPARE(target.lines.at(2).y - target.lines.at(1).y, b.y - a.y); // the trailing empty line
    QVERIFY(!page->item(PageItemKind::Notes).visible); // show notes off hides the line

    // Second print: with showNotes set, the notes line is printed even though the item was hidden,
    // and the bold body font does not make it bold.
    RecordingTarget withNotes(kLandscape);
    page->item(PageItemKind::Notes).visible = false;
    p = parameters(withNotes, *page);
    p.showNotes = 1;
    p.body.bold = true;
    PrintPedigreePage(p);
    const QList<RecordingTarget::Line> n = withNotes.linesOf(QStringLiteral("Notes / Awards: "));
    QCOMPARE(n.size(), 1);
    QVERIFY(!n.at(0).bold); // never bold
}

void tst_PageRenderer::fontSizesAndBold()
{
    auto page = emptyPage();
    page->box(1).text = QStringLiteral("Max\r\nColour: Black\r\n");
    page->box(1).visible = true;
    page->box(0).text = QStringLiteral("Bella\r\n");
    page->box(0).visible = true;
    page->heading(0).visible = true;
    page->item(PageItemKind::BoldTitle).text = QStringLiteral("Title");
    page->item(PageItemKind::BoldTitle).visible = true;

    RecordingTarget preview(kLandscape);
    PedigreePageParameters p = parameters(preview, *page);
    // At zoom 2 on a preview, sizes are base / zoom × 0.775: body 10 → 3.875 and title 20 → 7.75.
    p.zoom = 2.0;
    PrintPedigreePage(p);
    QCOMPARE(preview.linesOf(QStringLiteral("Max")).at(0).size, 10 / 2.0 * 0.775);
    QVERIFY(preview.linesOf(QStringLiteral("Max")).at(0).bold); // the ancestor's name line
    QVERIFY(!preview.linesOf(QStringLiteral("Colour: Black")).at(0).bold);
    // "Parents" comes from heading 0, which was made visible above.
    QVERIFY(preview.linesOf(QStringLiteral("Parents")).at(0).bold); // other labels always bold
    QCOMPARE(preview.linesOf(QStringLiteral("Title")).at(0).font, QStringLiteral("DejaVu Serif"));
    QCOMPARE(preview.linesOf(QStringLiteral("Title")).at(0).size, 20 / 2.0 * 0.775);
    // Box 0, the subject's box, takes the subject font size 12 → 12 / 2 × 0.775 = 4.65.
    QCOMPARE(preview.linesOf(QStringLiteral("Bella")).at(0).size, 12 / 2.0 * 0.775);

    RecordingTarget printer(kLandscape);
    printer.m_name = QStringLiteral("Printer");
    p = parameters(printer, *page);
    // A target named "Printer" at zoom 1.3 gets base / zoom with no 0.775 factor: 10 / 1.3 ≈ 7.69.
    p.zoom = 1.3;
    PrintPedigreePage(p);
    QCOMPARE(printer.linesOf(QStringLiteral("Max")).at(0).size, 10 / 1.3);
    QCOMPARE(printer.linesOf(QStringLiteral("Title")).at(0).size, 20 / 1.3);
}

void tst_PageRenderer::colours()
{
    auto page = emptyPage();
    for (int slot : {0, 1, 2}) {
        page->box(slot).text = QStringLiteral("Box%1").arg(slot);
        page->box(slot).visible = true;
    }
    // Boxes 0 and 1 and the title are given the same item colour 255, while box 2 keeps its
    // default; the expected results below differ between boxes 0 and 1 even so.
    page->box(0).colour = 255;
    page->box(1).colour = 255;
    page->item(PageItemKind::BoldTitle).text = QStringLiteral("Title");
    page->item(PageItemKind::BoldTitle).visible = true;
    page->item(PageItemKind::BoldTitle).colour = 255;

    RecordingTarget plain(kLandscape);
    PedigreePageParameters p = parameters(plain, *page);
    // The body colour and highlight colour are given as strings in the forms the renderer parses;
    // without highlight, Box1 is expected in black and Box0 in (0, 128, 0).
    p.body.colour = QStringLiteral("&H80000012");
    p.highlightColour = QStringLiteral("16711680");
    PrintPedigreePage(p);
    QCOMPARE(plain.linesOf(QStringLiteral("Box1")).at(0).colour, QColor(Qt::black));
    QCOMPARE(plain.linesOf(QStringLiteral("Box0")).at(0).colour, QColor(0, 128, 0));

    // With highlight on, boxes 0 and 1 are expected in the highlight colour, box 2 stays black,
    // and the title keeps its own colour.
    RecordingTarget highlighted(kLandscape);
    p = parameters(highlighted, *page);
    p.highlight = true;
    p.highlightColour = QStringLiteral("16711680");
    PrintPedigreePage(p);
    QCOMPARE(highlighted.linesOf(QStringLiteral("Box1")).at(0).colour, QColor(0, 0, 255));
    QCOMPARE(highlighted.linesOf(QStringLiteral("Box0")).at(0).colour, QColor(0, 0, 255));
    QCOMPARE(highlighted.linesOf(QStringLiteral("Box2")).at(0).colour, QColor(Qt::black));
    QCOMPARE(highlighted.linesOf(QStringLiteral("Title")).at(0).colour, QColor(128, 0, 0)); // never highlighted
}

void tst_PageRenderer::backgroundAndBorder()
{
    writePicture(m_images + QStringLiteral("Parchment.png"), QSize(20, 10), Qt::yellow);
    // Each case lists the shapes expected in drawing order; the background picture is always drawn
    // before the border box.
    struct Case {
        QString background;
        int border;
        QStringList shapes;
    };
    // An empty background draws nothing even with border 1, while a missing file still gets the
    // border.
    const QList<Case> cases{
        {QString(), 1, {}},
        {QStringLiteral("missing.png"), 1, {QStringLiteral("box")}},
        {QStringLiteral("Parchment.png"), 0, {QStringLiteral("picture")}},
        {QStringLiteral("Parchment.png"), 1, {QStringLiteral("picture"), QStringLiteral("box")}},
        {QStringLiteral("../../images/Parchment.png"), 0, {QStringLiteral("picture")}}, // reduced to the file name
    };
    for (const Case& c : cases) {
        RecordingTarget target(kLandscape);
        auto page = emptyPage();
        PedigreePageParameters p = parameters(target, *page);
        p.background = c.background;
        p.border = c.border;
        PrintPedigreePage(p);
        QCOMPARE(target.shapeNames(), c.shapes);
    }
}

void tst_PageRenderer::logo_data()
{
    QTest::addColumn<QString>("logo");
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("drawn");
    // The same red 20 × 10 picture is written under both names; the rows expect "Blank Logo.gif"
    // never to be drawn, and "blank.gif" to be drawn only with option 1.
    QTest::newRow("Blank Logo.gif") << "Blank Logo.gif" << 1 << false;
    QTest::newRow("blank.gif with option Logo") << "blank.gif" << 1 << true;
    QTest::newRow("blank.gif with option Picture") << "blank.gif" << 0 << false;
    QTest::newRow("blank.gif with option None") << "blank.gif" << 2 << false;
    QTest::newRow("missing file") << "gone.gif" << 1 << false;
    QTest::newRow("no logo") << "" << 1 << false;
}

void tst_PageRenderer::logo()
{
    QFETCH(QString, logo);
    QFETCH(int, option);
    QFETCH(bool, drawn);
    writePicture(m_images + QStringLiteral("Blank Logo.gif"), QSize(20, 10), Qt::red);
    writePicture(m_images + QStringLiteral("blank.gif"), QSize(20, 10), Qt::red);
    RecordingTarget target(kLandscape);
    auto page = emptyPage();
    PedigreePageParameters p = parameters(target, *page);
    p.logo = logo;
    p.pictureOption = option;
    p.logoSize = 50;
    p.pictureSize = 2;
    const PageGeometry g = PrintPedigreePage(p);
    QCOMPARE(target.shapes.size(), drawn ? 1 : 0);
    if (drawn) {
        // Height = logoSize 50 × 800 / 100 × factorY × pictureSize 2, so 800 × factorY. Width is
        // twice the height, the 2 : 1 of the 20 × 10 file.
        const double height = 50 * 800 / 100.0 * g.factorY * 2;
        QCOMPARE(target.shapes.at(0).rect, QRectF(375 * g.factorX + g.offsetX, 400 * g.factorY + g.offsetY, height * 2, height));
    }
}

void tst_PageRenderer::animalPicture()
{
    const QString picture = m_images + QStringLiteral("animal.png");
    writePicture(picture, QSize(40, 30), Qt::darkGreen);
    // Each case lists the shapes expected: the path "x", an empty path, option 1 and a missing
    // file draw nothing; shadow 1 adds a filled box before the picture.
    struct Case {
        QString path;
        int option;
        int shadow;
        QStringList shapes;
    };
    const QList<Case> cases{
        {QStringLiteral("x"), 0, 1, {}},
        {QString(), 0, 1, {}},
        {picture, 1, 1, {}},
        {m_images + QStringLiteral("gone.png"), 0, 1, {}},
        {picture, 0, 0, {QStringLiteral("picture")}},
        {picture, 0, 1, {QStringLiteral("filled"), QStringLiteral("picture")}},
    };
    for (const Case& c : cases) {
        RecordingTarget target(kLandscape);
        auto page = emptyPage();
        PedigreePageParameters p = parameters(target, *page);
        p.animalPicture = c.path;
        p.pictureOption = c.option;
        p.shadow = c.shadow;
        // Scales the picture's size: the expected size below is 1.5 × 2430 by 1.5 × 1845 page
        // units.
        p.pictureSize = 1.5;
        const PageGeometry g = PrintPedigreePage(p);
        QCOMPARE(target.shapeNames(), c.shapes);
        if (c.shapes.size() == 2) {
            // w = 3645 and h = 2767.5 page units. The shadow offset s = w / 40 ≈ 91.1 is added to
            // the point without being scaled.
            const double w = 1.5 * 2430, h = 1.5 * 1845, s = w / 40;
            const QPointF at(375 * g.factorX + g.offsetX, 400 * g.factorY + g.offsetY);
            // Both sides are scaled by factorX, so the picture keeps its proportions even where
            // factorX and factorY differ.
            QCOMPARE(target.shapes.at(1).rect, QRectF(at, QSizeF(w * g.factorX, h * g.factorX)));
            QCOMPARE(target.shapes.at(0).rect, QRectF(at + QPointF(s, s), QSizeF(w * g.factorX, h * g.factorX)));
        }
    }
}

void tst_PageRenderer::connectors()
{
    // The page, with connectors 0 and 5 and one label visible, is reused for every connector name.
    auto page = emptyPage();
    page->connector(0).visible = true;
    page->connector(5).visible = true;
    page->box(1).text = QStringLiteral("Max");
    page->box(1).visible = true;
    // Only "Straight Space" and "Basic" resolve to a drawable connector; an empty name and "Curly"
    // draw no shapes.
    for (const QString& name : {QStringLiteral("Straight Space"), QStringLiteral("Basic"), QString(), QStringLiteral("Curly")}) {
        RecordingTarget target(kLandscape);
        PedigreePageParameters p = parameters(target, *page);
        p.connectorFile = ConnectorFile(name);
        const PageGeometry g = PrintPedigreePage(p);
        QCOMPARE(target.lines.size(), 1); // the labels print either way
        const bool drawn = name == QLatin1String("Straight Space") || name == QLatin1String("Basic");
        // Two shapes when drawn: one per visible connector, the first being connector 0.
        QCOMPARE(target.shapes.size(), drawn ? 2 : 0);
        if (drawn) {
            const PageItem& c = page->connector(0);
            QCOMPARE(target.shapes.at(0).rect, QRectF(c.Left * g.factorX + g.offsetX, c.Top * g.factorY + g.offsetY,
                                                      c.Width * g.factorX, c.Height * g.factorY));
        }
    }
    // A user's own connector of the same name comes first; a path in the name goes nowhere.
    QDir().mkpath(app().appDataFolder + QStringLiteral("Connectors"));
    // Places a user copy of "Basic" in the app data folder, which ConnectorFile must then prefer
    // over the built-in one.
    QFile::copy(QStringLiteral(":/Connectors/Basic.svg"), app().appDataFolder + QStringLiteral("Connectors/Basic.svg"));
    QCOMPARE(ConnectorFile(QStringLiteral("Basic")), app().appDataFolder + QStringLiteral("Connectors/Basic.svg"));
    // Directory parts in the name are dropped, so "../Connectors/Basic" resolves like "Basic", and
    // ".." alone resolves to nothing.
    QCOMPARE(ConnectorFile(QStringLiteral("../Connectors/Basic")), ConnectorFile(QStringLiteral("Basic")));
    QCOMPARE(ConnectorFile(QStringLiteral("..")), QString());
}

void tst_PageRenderer::printsOnePdfPage()
{
    // A small real herd, so the page is built from data rather than from hand-set items.
    NewDataFile();
    auto u = std::make_shared<User>();
    u->BreedName = QStringLiteral("Ann Hara");
    u->Father = QStringLiteral("Sire");
    u->Mother = QStringLiteral("Dam");
    u->Stud = QStringLiteral("Hillside Stud");
    app().currentUser = u;
    AddAnimal(QStringLiteral("Bella"), {{"sex", "female"}, {"ps", "Maximus"}, {"pd", "Daisy"}});
    AddAnimal(QStringLiteral("Maximus"), {{"sex", "male"}, {"colour", "Black"}});
    AddAnimal(QStringLiteral("Daisy"), {{"sex", "female"}});
    app().currentAnimal = std::make_shared<Animal>();
    QVERIFY(app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bella")));
    writePicture(m_images + QStringLiteral("white.png"), QSize(8, 8), Qt::white);

    CertificatePage page;
    page.build(true);
    const QString pdf = m_env->home() + QStringLiteral("/page.pdf");
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // 300 dpi, unlike the other PDF tests, which keep the writer's default resolution.
        writer.setResolution(300);
        PagedTarget target(writer);
        PedigreePageParameters p = parameters(target, page);
        p.scaleX = p.scaleY = PageScaleForMargin(QStringLiteral("25"));
        p.background = QStringLiteral("white.png");
        p.border = 1;
        p.zoom = 1.3;
        p.connectorFile = ConnectorFile(QStringLiteral("Straight Space"));
        p.setPrinterOrientation = [&](QPageLayout::Orientation o) { writer.setPageOrientation(o); };
        PrintPedigreePage(p);
    }
    const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
    // 842 × 595 points is A4 turned to landscape, as requested through setPrinterOrientation.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+842 x 595 pts \\(A4\\)"))), qPrintable(info));
    const QString text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    QVERIFY2(text.contains(QStringLiteral("Hillside Stud")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Bella")));
    QVERIFY(text.contains(QStringLiteral("Maximus")));
    QVERIFY2(text.simplified().contains(QStringLiteral("Compiled by: Ann Hara")), qPrintable(text));

    // The border sits at the blank edge: a quarter of the paper in from every side.
    const QString png = m_env->home() + QStringLiteral("/page");
    // Renders the single page at 40 dpi to "page.png"; -singlefile makes the tool append only
    // ".png" to the given root.
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, png});
    const QImage image(png + QStringLiteral(".png"));
    QVERIFY(!image.isNull());
    // True when any pixel in the 3 × 3 block around (x, y) is darker than mid-grey; coordinates
    // are clamped so points on the image edge can be tested.
    const auto darkNear = [&](int x, int y) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (qGray(image.pixel(std::clamp(x + dx, 0, image.width() - 1), std::clamp(y + dy, 0, image.height() - 1))) < 128)
                    return true;
        return false;
    };
    const int w = image.width(), h = image.height();
    // Left, right, top and bottom border sides are probed at the midpoints of the opposite axis;
    // the top and bottom probes sit 3 px right of centre.
    QVERIFY(darkNear(w / 4, h / 2));
    QVERIFY(darkNear(3 * w / 4, h / 2));
    QVERIFY(darkNear(w / 2 + 3, h / 4));
    QVERIFY(darkNear(w / 2 + 3, 3 * h / 4));
    // An eighth of the width lies inside the quarter-width blank edge, where nothing may be drawn.
    QVERIFY(!darkNear(w / 8, h / 2)); // nothing in the blank edge
}

void tst_PageRenderer::breederBlockAndNotesWrapAtTheirWidth_data()
{
    QTest::addColumn<QString>("layout");
    QTest::newRow("1g portrait") << QStringLiteral("1g pedigree (portrait)");
    QTest::newRow("2g portrait") << QStringLiteral("2g pedigree (portrait)");
}

// Unlike buildForLayout, only the generation choice is copied from the layout before building, so
// the page keeps its default fields and wrap width.
void tst_PageRenderer::breederBlockAndNotesWrapAtTheirWidth()
{
    QFETCH(QString, layout);
    NewDataFile();
    auto u = std::make_shared<User>();
    u->BreedName = QStringLiteral("Ann Hara");
    u->CustomerDetail = QStringLiteral("12 Mill Lane, Ashford, Kent  Tel 01233 555 123");
    u->Country = QStringLiteral("United Kingdom");
    app().currentUser = u;
    const QString notes = QStringLiteral("Best of breed at Ashford 2025, reserve champion at Maidstone and first in "
                                         "the adult doe class at the county show");
    AddAnimal(QStringLiteral("Bella"), {{"sex", "female"}, {"ps", "Maximus"}, {"pd", "Daisy"}, {"notes", notes}});
    app().currentAnimal = std::make_shared<Animal>();
    QVERIFY(app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bella")));

    const int index = BuiltInLayoutIndex(layout);
    QVERIFY(index >= 0);
    const PrintSettings settings = BuiltInLayout(index);
    CertificatePage page;
    page.inputs.generationChoice = settings.generationChoice;
    page.build(true);
    const QString pdf = m_env->home() + QStringLiteral("/page.pdf");
    PageGeometry g;
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        PagedTarget target(writer);
        PedigreePageParameters p = PageParametersFromLayout(settings);
        p.target = &target;
        p.page = &page;
        p.showNotes = 1;
        p.setPrinterOrientation = [&](QPageLayout::Orientation o) { writer.setPageOrientation(o); };
        g = PrintPedigreePage(p);
    }
    // Portrait A4 in points, so these layouts ask for portrait paper.
    QCOMPARE(PdfPageSize(pdf), QSizeF(595, 842));
    const QList<PdfWord> words = PdfWords(pdf);

    // Every word of the block stands inside the width the label has on the paper.
    const auto block = [&](PageItemKind kind, double below) {
        const PageItem& it = page.item(kind);
        const double left = it.Left * g.factorX + g.offsetX;
        const double right = left + it.Width * g.factorX;
        const double top = it.Top * g.factorY + g.offsetY;
        QStringList texts;
        for (const PdfWord& w : words) {
            if (w.x < left - 30 || w.y < top - 30 || w.y > top + below)
                continue;
            texts << w.text;
            if (w.right > right + 30)
                return QStringLiteral("beyond the label: ") + w.text;
        }
        return texts.join(QLatin1Char(' '));
    };
    // The words are joined with single spaces, so the double space in the customer detail appears
    // as one in the expected text.
    QCOMPARE(block(PageItemKind::Details, 1500),
             QStringLiteral("Compiled by: Ann Hara 12 Mill Lane, Ashford, Kent Tel 01233 555 123"));
    QCOMPARE(block(PageItemKind::Notes, 1200), QStringLiteral("Notes / Awards: ") + notes);
}

void tst_PageRenderer::photoGoesInAtItsPrintedSize()
{
    // A camera's photo: 4000 x 3000 with grain, as a JPEG.
    const QString photo = m_images + QStringLiteral("camera.jpg");
    {
        // A 4000 × 3000 picture whose pixels vary by position and by a pseudo-random grain, saved
        // as a JPEG at quality 90.
        QImage image(4000, 3000, QImage::Format_RGB32);
        quint32 seed = 7;
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // A 32-bit linear congruential step; seed >> 26 keeps the top 6 bits, so the grain
                // is 0–63 and each channel stays within 255 (for example, 90 + 63 + 39 = 192).
                seed = seed * 1664525u + 1013904223u;
                const int grain = int(seed >> 26);
                line[x] = qRgb(90 + grain + x % 40, 70 + grain + y % 50, 50 + grain);
            }
        }
        QVERIFY(image.save(photo, "JPG", 90));
    }
    NewDataFile();
    app().currentUser = std::make_shared<User>();
    AddAnimal(QStringLiteral("Bella"), {{"sex", "female"}});
    app().currentAnimal = std::make_shared<Animal>();
    QVERIFY(app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bella")));

    CertificatePage page;
    page.build(true);
    const QString pdf = m_env->home() + QStringLiteral("/photo.pdf");
    QSizeF printed;
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        PagedTarget target(writer);
        PedigreePageParameters p = PageParametersFromLayout(BuiltInLayout(0));
        p.target = &target;
        p.page = &page;
        p.animalPicture = photo;
        p.setPrinterOrientation = [&](QPageLayout::Orientation o) { writer.setPageOrientation(o); };
        const PageGeometry g = PrintPedigreePage(p);
        const PageItem& box = page.item(PageItemKind::Picture);
        // Page units per inch are 1440, so the item's size × pictureSize × factorX / 1440 gives
        // the printed size in inches.
        printed = QSizeF(box.Width, box.Height) * p.pictureSize * g.factorX / 1440.0; // inches
    }
    // The whole PDF must stay under 1 000 000 bytes although the source photo is 4000 × 3000.
    QVERIFY2(QFileInfo(pdf).size() < 1000 * 1000, qPrintable(QString::number(QFileInfo(pdf).size())));
    // pdfimages: page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
    const QStringList rows = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'));
    QStringList images;
    // The first two lines of pdfimages -list output are the header and its rule; blank lines are
    // skipped.
    for (const QString& row : rows.mid(2))
        if (!row.trimmed().isEmpty())
            images << row;
    // Exactly one embedded image, the photo, is expected on this layout.
    QCOMPARE(images.size(), 1);
    const QStringList cells = images.first().simplified().split(QLatin1Char(' '));
    const int width = cells.value(3).toInt(), height = cells.value(4).toInt();
    // The embedded image must have 300 pixels per printed inch, give or take 2 pixels on each
    // side.
    QVERIFY2(qAbs(width - printed.width() * 300) <= 2, qPrintable(images.first()));
    QVERIFY2(qAbs(height - printed.height() * 300) <= 2, qPrintable(images.first()));
}

void tst_PageRenderer::longNotesStayAboveTheSignatureLines_data()
{
    QTest::addColumn<QString>("separator");
    QTest::newRow("one paragraph") << QStringLiteral(" ");
    QTest::newRow("a show a line") << QStringLiteral("\n"); // as the notes window stores lines
}

// A doe with a record of 40 shows in her notes, on the default layout with the notes shown: the
// notes stay between their top and the organisation line, set smaller and cut at a word with "…";
// the count of characters left out is what the printout lacks; the preview draws the same lines.
void tst_PageRenderer::longNotesStayAboveTheSignatureLines()
{
    QFETCH(QString, separator);
    const auto u = newHerd(QStringLiteral("Hillside Stud"));
    u->Animaltype = QStringLiteral("Rabbit");
    u->Organisation = QStringLiteral("British Rabbit Council");
    // Notes of 40 show entries, between 1100 and 1300 characters long, so they are too long for
    // the notes area.
    const QString notes = ShowRecordNotes(40, separator);
    QVERIFY(notes.size() > 1100 && notes.size() < 1300);
    AddAnimal(QStringLiteral("Bella"), {{"sex", "female"}, {"ps", "Maximus"}, {"pd", "Daisy"}, {"notes", notes}});
    AddAnimal(QStringLiteral("Maximus"), {{"sex", "male"}, {"colour", "Black"}, {"ps", "Rex"}, {"pd", "Ruby"}});
    AddAnimal(QStringLiteral("Daisy"), {{"sex", "female"}, {"colour", "Fawn"}, {"ps", "Duke"}, {"pd", "Dora"}});
    app().currentAnimal = std::make_shared<Animal>();
    QVERIFY(app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bella")));

    CertificatePage page;
    const PrintSettings settings = buildForLayout(QStringLiteral("Default"), page);
    const QString pdf = m_env->home() + QStringLiteral("/notes.pdf");
    const PedigreePageParameters p = printToPdf(settings, page, pdf, 1);
    const QList<PdfWord> words = PdfWords(pdf);
    // p.paper is in twips, matching the words' coordinates as offThePaper compares them.
    QVERIFY2(offThePaper(words, p.paper).isEmpty(), qPrintable(offThePaper(words, p.paper).join(QLatin1Char(' '))));

    // The notes' words: "Notes / Awards:" and the words of the record.
    QStringList vocabulary = notes.simplified().split(QLatin1Char(' '));
    vocabulary << QStringLiteral("Notes") << QStringLiteral("/") << QStringLiteral("Awards:");
    const PdfWord* organisation = nullptr;
    QList<PdfWord> noted, others;
    for (const PdfWord& w : words) {
        // Points into words, which lives until the end of the test; if the word occurs more than
        // once, the last occurrence is kept.
        if (w.text == QLatin1String("registered"))
            organisation = &w;
        // A word ending in "…" is the cut word, and it counts as part of the notes even though it
        // is not in the vocabulary.
        if (vocabulary.contains(w.text) || w.text.endsWith(QStringLiteral("\u2026")))
            noted << w;
        else
            others << w;
    }
    QVERIFY(organisation);
    QVERIFY(noted.size() > 20);
    for (const PdfWord& w : words)
        QVERIFY2(!w.text.contains(QStringLiteral(";S")), qPrintable(w.text)); // no entries run together
    QCOMPARE(noted.first().text, QStringLiteral("Notes"));
    QVERIFY2(noted.last().text.endsWith(QStringLiteral("\u2026")), qPrintable(noted.last().text));
    // The fortieth entry's tag must not be printed, so the notes were cut before their end.
    QVERIFY(std::none_of(noted.begin(), noted.end(), [](const PdfWord& w) { return w.text == QLatin1String("S40"); }));
    const PageItem& notesItem = page.item(PageItemKind::Notes);
    // The notes' top on paper: Top × paper height × scaleY / page height, plus half the unused
    // height. At scaleY 0.9 the added offset is 0.05 × paper height.
    const double top = notesItem.Top * p.paper.height() * p.scaleY / CertificatePage::Height
                       + (p.paper.height() - p.paper.height() * p.scaleY) / 2;
    // Starts at −1 so that the "…" counted in the last word's length is cancelled.
    int printed = -1; // the characters printed, blanks not counted, less the "…"
    for (const PdfWord& n : std::as_const(noted)) {
        QVERIFY2(n.y >= top - 40, qPrintable(n.text));
        QVERIFY2(n.bottom <= organisation->y, qPrintable(n.text + QStringLiteral(" reaches the organisation line")));
        for (const PdfWord& w : std::as_const(others))
            QVERIFY2(!overlap(n, w), qPrintable(n.text + QStringLiteral(" / ") + w.text));
        printed += int(n.text.size());
    }
    const QString label = QStringLiteral("Notes / Awards: ") + notes;
    const CertificateFit fit = FitCertificateTexts(p, p.paper);
    // leftOut must equal the label's characters without blanks or newlines, minus those printed.
    // For example, 1150 counted and 700 printed gives 450.
    QCOMPARE(fit.leftOut, int(QString(label).remove(QLatin1Char(' ')).remove(QLatin1Char('\n')).size()) - printed);
    // A cut reports a single part, the notes label, with its count of characters left out.
    QCOMPARE(fit.cutParts, QStringList{QStringLiteral("Notes / Awards: %1 characters").arg(fit.leftOut)});

    // The preview draws the lines the paper has.
    QStringList paperLines;
    // A word more than 20 units from the previous word's y starts a new line; otherwise it is
    // appended to the current line with a space.
    double lineTop = -1;
    for (const PdfWord& n : std::as_const(noted)) {
        if (qAbs(n.y - lineTop) > 20)
            paperLines << QString();
        lineTop = n.y;
        paperLines.last() = (paperLines.last() + QLatin1Char(' ') + n.text).trimmed();
    }
    // A preview of 642 × 454 px; the parameters are copied from the PDF run, so only the target
    // and the zoom change.
    RecordingTarget preview(QSize(642, 454)); // the paper at zoom 1.75
    PedigreePageParameters shown = p;
    shown.target = &preview;
    shown.zoom = 1.75;
    PrintPedigreePage(shown);
    QStringList previewLines;
    bool inNotes = false;
    for (const RecordingTarget::Line& l : std::as_const(preview.lines)) {
        // Latches on at the first line starting with the notes label, then takes as many preview
        // lines as the paper has, with spaces normalised for comparison.
        inNotes = inNotes || l.text.startsWith(QStringLiteral("Notes / Awards:"));
        if (inNotes && previewLines.size() < paperLines.size())
            previewLines << l.text.simplified();
    }
    QCOMPARE(previewLines, paperLines);
}

// Ten thousand lines of notes fit about as fast as the seven the page keeps, and the box names
// every character left out.
void tst_PageRenderer::notesPastThePageAreNotMeasured()
{
    // Bella's notes are the first 7 of the 10000 lines, and Bramble's are all of them.
    newHerd(QStringLiteral("Hillside Stud"));
    QStringList lines;
    for (int i = 0; i < 10000; ++i)
        lines << QStringLiteral("Best of breed at the county show, line %1").arg(i);
    AddAnimal(QStringLiteral("Bella"), {{"sex", "female"}, {"notes", lines.mid(0, 7).join(QLatin1Char('\n'))}});
    AddAnimal(QStringLiteral("Bramble"), {{"sex", "female"}, {"notes", lines.join(QLatin1Char('\n'))}});
    // The page's parameters point into the page, which is kept as long as they are.
    const auto ready = [&](const QString& name, CertificatePage& page, PedigreePageParameters* p) {
        app().currentAnimal = std::make_shared<Animal>();
        if (!app().currentAnimal->SetCurrentAnimal(name))
            return false;
        const PrintSettings settings = buildForLayout(QStringLiteral("Default"), page);
        *p = printToPdf(settings, page, m_env->home() + QStringLiteral("/") + name + QStringLiteral(".pdf"), 1);
        return true;
    };
    // The pages are declared here, before the parameters, so the page pointers inside seven and
    // all stay valid for the whole test.
    CertificatePage sevenPage, allPage;
    PedigreePageParameters seven, all;
    QVERIFY(ready(QStringLiteral("Bella"), sevenPage, &seven));
    QVERIFY(ready(QStringLiteral("Bramble"), allPage, &all));
    // In processor time of this thread, the two fits in turn.
    CertificateFit few, many;
    // Times the two fits in turn with a count of 5; the checks below read cost.floor as the
    // seven-line fit's time and cost.work as the ten-thousand-line fit's time.
    const CpuPair cost = LeastCpuMsInTurn(
        5, [&] { few = FitCertificateTexts(seven, seven.paper); }, [&] { many = FitCertificateTexts(all, all.paper); });
    QCOMPARE(few.leftOut, 0);
    // At least 9000 lines of about 35 or more non-blank characters each must be reported as left
    // out, so nearly all of the 10000 lines are counted.
    QVERIFY(many.leftOut > 9000 * 30);
    QCOMPARE(many.cutParts, QStringList{QStringLiteral("Notes / Awards: %1 characters").arg(many.leftOut)});
    SayTimed("fit of ten thousand lines against seven", cost.work, 20 * cost.floor);
    // A zero floor would make the ratio in the failure message meaningless, so it is checked
    // first.
    QVERIFY(cost.floor > 0);
    QVERIFY2(cost.work < 20 * cost.floor,
             qPrintable(QStringLiteral("%1 times the fit of seven lines").arg(cost.work / cost.floor)));
}

void tst_PageRenderer::longStudNameClearsTheBreederBlock_data()
{
    // Only the layouts whose names contain "portrait" get a row.
    layoutRows(QStringLiteral("portrait"));
}

// On portrait paper the landscape design is pressed together: a long stud name is set smaller
// until it stands clear of the breeder block, whole.
void tst_PageRenderer::longStudNameClearsTheBreederBlock()
{
    QFETCH(QString, layout);
    // A long stud name that is printed as the title, set smaller on portrait paper.
    const auto u = newHerd(QStringLiteral("Hillside & O'Neil Champion Dwarf Rabbitry of Kent"));
    u->CustomerDetail = QStringLiteral("12 Mill Lane, Ashford");
    AddAnimal(QStringLiteral("Bella"), {{"sex", "female"}, {"ps", "Maximus"}, {"pd", "Daisy"}});
    AddAnimal(QStringLiteral("Maximus"), {{"sex", "male"}, {"ps", "Rex"}});
    AddAnimal(QStringLiteral("Daisy"), {{"sex", "female"}});
    AddAnimal(QStringLiteral("Rex"), {{"sex", "male"}});
    app().currentAnimal = std::make_shared<Animal>();
    QVERIFY(app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bella")));

    CertificatePage page;
    const PrintSettings settings = buildForLayout(layout, page);
    const QString pdf = m_env->home() + QStringLiteral("/title.pdf");
    const PedigreePageParameters p = printToPdf(settings, page, pdf, 0);
    // 595 × 842 points × 20 = 11900 × 16840 twips: portrait A4.
    QCOMPARE(p.paper, QSizeF(595 * 20, 842 * 20));
    const QList<PdfWord> words = PdfWords(pdf);
    QVERIFY(offThePaper(words, p.paper).isEmpty());
    const QStringList studWords = u->Stud.split(QLatin1Char(' '));
    const QStringList breederWords = QStringLiteral("Compiled by: Ann Hara 12 Mill Lane, Ashford").split(QLatin1Char(' '));
    QList<PdfWord> title, breeder;
    for (const PdfWord& w : words) {
        // Stud words are taken only from the top of the page (y below 4000), so any later
        // appearances of the same words do not count as title words.
        if (studWords.contains(w.text) && w.y < 4000)
            title << w;
        else if (breederWords.contains(w.text))
            breeder << w;
    }
    // Every word of the stud name is printed once at the top, so the title was not cut.
    QCOMPARE(title.size(), studWords.size());
    QCOMPARE(breeder.size(), breederWords.size());
    for (const PdfWord& t : std::as_const(title))
        for (const PdfWord& b : std::as_const(breeder))
            QVERIFY2(!overlap(t, b), qPrintable(t.text + QStringLiteral(" / ") + b.text));
    // Nothing cut: the boxes the layout puts off the page do not count.
    const CertificateFit fit = FitCertificateTexts(p, p.paper);
    QVERIFY2(fit.leftOut == 0, qPrintable(fit.cutParts.join(QLatin1Char(','))));
}

void tst_PageRenderer::ordinaryPedigreeLosesNothing_data()
{
    layoutRows();
}

// Five full generations of ordinary names on every built-in layout: nothing is cut, so printing
// asks nothing, and no word is printed over another.
void tst_PageRenderer::ordinaryPedigreeLosesNothing()
{
    QFETCH(QString, layout);
    newHerd(QStringLiteral("Hillside Stud"));
    // Slot k's parents are slots 2k + 1 and 2k + 2.
    const auto nameOf = [](int slot) { return slot == 0 ? QStringLiteral("Bella") : QStringLiteral("Hillside Ancestor %1").arg(slot); };
    // Slots 0–62 are 63 animals, 1 + 2 + 4 + 8 + 16 + 32, and only slots up to 30 are given
    // parents.
    for (int slot = 0; slot <= 62; ++slot) {
        // Sires sit at odd slots (2k + 1), so odd slots are male.
        QVariantMap columns{{"sex", slot % 2 ? "male" : "female"}, {"colour", "Broken Fawn"}, {"tag", QStringLiteral("T%1").arg(slot)}};
        if (slot <= 30) {
            columns.insert(QStringLiteral("ps"), nameOf(2 * slot + 1));
            columns.insert(QStringLiteral("pd"), nameOf(2 * slot + 2));
        }
        AddAnimal(nameOf(slot), columns);
    }
    app().currentAnimal = std::make_shared<Animal>();
    QVERIFY(app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bella")));

    CertificatePage page;
    const PrintSettings settings = buildForLayout(layout, page);
    const QString pdf = m_env->home() + QStringLiteral("/full.pdf");
    const PedigreePageParameters p = printToPdf(settings, page, pdf, 0);
    const CertificateFit fit = FitCertificateTexts(p, p.paper);
    QVERIFY2(fit.leftOut == 0, qPrintable(fit.cutParts.join(QLatin1Char(','))));
    const QList<PdfWord> words = PdfWords(pdf);
    QVERIFY(offThePaper(words, p.paper).isEmpty());
    QStringList over;
    // Every pair of words is compared once (j > i), and each overlapping pair is listed in the
    // failure message.
    for (int i = 0; i < words.size(); ++i)
        for (int j = i + 1; j < words.size(); ++j)
            if (overlap(words[i], words[j]))
                over << words[i].text + QStringLiteral(" / ") + words[j].text;
    QVERIFY2(over.isEmpty(), qPrintable(over.join(QLatin1Char(','))));
}

void tst_PageRenderer::longAncestorNameStaysInItsBox_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("lines"); // the name's lines at the layout's line length
    QTest::newRow("three lines") << QStringLiteral("Grand Champion Hillside Rosalind of Kent") << 3;
    QTest::newRow("four lines") << QStringLiteral("Grand Champion Hillside Rosalind of Kent and East Sussex Downs") << 4;
}

// 5g portrait: an ancestor whose name wraps in the fourth column, details under it, stays above
// the box under it (slots 29 and 30: the sire and dam of the dam's dam's dam).
void tst_PageRenderer::longAncestorNameStaysInItsBox()
{
    QFETCH(QString, name);
    QFETCH(int, lines);
    NewDataFile();
    app().currentUser = std::make_shared<User>();
    // Dams only, following 2k + 2: Bella 0 → D2 at 2 → D6 at 6 → D14 at 14, whose sire and dam
    // land in slots 29 and 30.
    AddAnimal(QStringLiteral("Bella"), {{"sex", "female"}, {"pd", "D2"}});
    AddAnimal(QStringLiteral("D2"), {{"sex", "female"}, {"pd", "D6"}});
    AddAnimal(QStringLiteral("D6"), {{"sex", "female"}, {"pd", "D14"}});
    AddAnimal(QStringLiteral("D14"), {{"sex", "female"}, {"ps", name}, {"pd", "Rose G4 S30"}});
    AddAnimal(name, {{"sex", "male"}, {"colour", "Fawn"}, {"tag", "T029"}});
    AddAnimal(QStringLiteral("Rose G4 S30"), {{"sex", "female"}, {"colour", "Agouti"}, {"tag", "T030"}});
    app().currentAnimal = std::make_shared<Animal>();
    QVERIFY(app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bella")));

    CertificatePage page;
    const PrintSettings settings = buildForLayout(QStringLiteral("5g pedigree (portrait)"), page);
    // The box text must start with the name's first two words followed by " \r\n", that is, the
    // name broken after two words at the layout's line length.
    QVERIFY2(page.box(29).text.startsWith(name.section(QLatin1Char(' '), 0, 1) + QStringLiteral(" \r\n")), qPrintable(page.box(29).text));
    QCOMPARE(page.box(29).text.count(QLatin1Char('\r')), lines + 1); // the name's lines, the details, an empty line
    const QString pdf = m_env->home() + QStringLiteral("/names.pdf");
    const PedigreePageParameters p = printToPdf(settings, page, pdf, 0);
    const QList<PdfWord> words = PdfWords(pdf);
    QVERIFY(offThePaper(words, p.paper).isEmpty());
    const QStringList upper = name.split(QLatin1Char(' ')) + QStringList{"[Fawn]", "[T029]"};
    const QStringList lower{"Rose", "G4", "S30", "[Agouti]", "[T030]"};
    QList<PdfWord> above, below;
    QStringList printed;
    for (const PdfWord& w : words) {
        printed << w.text;
        // Words in the left half of the paper are skipped, but all words are kept in printed for
        // the failure message.
        if (w.x < p.paper.width() / 2) // the fourth column stands in the right half
            continue;
        if (upper.contains(w.text))
            above << w;
        else if (lower.contains(w.text))
            below << w;
    }
    // Every expected word must be found exactly once in the right half; otherwise the message
    // lists everything printed.
    QVERIFY2(above.size() == upper.size() && below.size() == lower.size(), qPrintable(printed.join(QLatin1Char(' '))));
    // Every word of the long name's box must end at or above the start of every word in the box
    // under it.
    for (const PdfWord& a : std::as_const(above))
        for (const PdfWord& b : std::as_const(below))
            QVERIFY2(a.bottom <= b.y, qPrintable(a.text + QStringLiteral(" / ") + b.text));
    QCOMPARE(FitCertificateTexts(p, p.paper).leftOut, 0);
}

QTEST_MAIN(tst_PageRenderer)
#include "tst_pagerenderer.moc"
