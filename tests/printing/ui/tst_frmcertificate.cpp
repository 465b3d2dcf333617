#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/Database.h"
#include "core/Platform.h"
#include "core/User.h"
#include "core/ui/MainCommandHooks.h"
#include "printing/CertificatePage.h"
#include "printing/PageRenderer.h"
#include "printing/ui/PrinterChooser.h"
#include "printing/ui/frmCertificate.h"
#include "printing/ui/frmPrint.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/ModalDriver.h"
#include "support/PdfText.h"
#include "support/ScriptedFileChooser.h"
#include "support/TestEnv.h"
#include "support/TextFit.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace {

using K = PageItemKind;

// A point inside an item, in the canvas's pixels.
QPoint inside(const PageItem& it, int dx = 3, int dy = 3)
{
    return QPoint(it.Left / 15 + dx, it.Top / 15 + dy);
}

void drag(QWidget* canvas, const QPoint& from, const QPoint& to, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(canvas, button, {}, from);
    QTest::mouseMove(canvas, to);
    QTest::mouseRelease(canvas, button, {}, to);
}

void chooseFromMenu(QMenu* menu, QAction* action)
{
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(action->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    QTRY_VERIFY(!menu->isVisible());
}

void dismissMenu(QMenu* menu)
{
    QTRY_VERIFY(menu->isVisible());
    menu->hide();
}

bool hasDarkPixel(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

} // namespace

class tst_frmCertificate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        InstallUiHooks();
    }
    void init();
    void cleanup();
    void positionShowsThePageInTheLayoutFonts();
    void positionShowsTextsAtThePrintedSize();
    void dropsPutTheGrabPointUnderThePointer();
    void rightClickMenuHidesAndOffersEdit();
    void editedTextGoesToTheItemChosenLast();
    void emptyFreeLineTakesATypedLine();
    void updateTipsAndClosing();
    void leavingPositionModeRebuildsThePage();
    void generationOrPageOptionClosesThePage();
    void designerAsksToSaveOnlyAfterAChange_data();
    void designerAsksToSaveOnlyAfterAChange();

private:
    // The designer open (with its first preview drawn) and Position clicked on its toolbar, or
    // chosen from its Options menu.
    frmCertificate* position(bool toolbar = true);
    CertificatePage& page() { return *frmPrint::loaded()->certificatePage(); }
    // The designer's File > Print to a PDF file, read back as text.
    QString printedText();

    QTemporaryDir m_settings;
    std::unique_ptr<TestEnv> m_env;
};

void tst_frmCertificate::init()
{
    m_env = std::make_unique<TestEnv>();
    readSystemPrinters = [] { return SystemPrinters{}; };
    ForgetCurrentPrinter();
    NewDataFile();
    auto u = std::make_shared<User>();
    u->BreedName = QStringLiteral("Ann Hara");
    u->Prefix = QStringLiteral("GC,");
    u->Father = QStringLiteral("Sire");
    app().currentUser = u;
    AddAnimal(QStringLiteral("Bella"), {{"sex", "female"}, {"prefix", "GC"}, {"ps", "Maximus"}, {"pd", "Daisy"}});
    AddAnimal(QStringLiteral("Maximus"), {{"sex", "male"}, {"prefix", "GC"}});
    AddAnimal(QStringLiteral("Daisy"), {{"sex", "female"}});
    app().currentAnimal = std::make_shared<Animal>();
    QVERIFY(app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bella")));
}

void tst_frmCertificate::cleanup()
{
    if (frmPrint::isLoaded())
        UnloadForm(frmPrint::loaded());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_env.reset();
}

frmCertificate* tst_frmCertificate::position(bool toolbar)
{
    if (!frmPrint::isLoaded()) {
        mainCommandHooks().showPrintDesigner();
        frmPrint* opened = frmPrint::loaded();
        if (!opened)
            return nullptr;
        QSignalSpy drawn(opened, &frmPrint::previewDrawn);
        if (!drawn.wait(2000))
            return nullptr;
    }
    frmPrint* w = frmPrint::loaded();
    if (toolbar) {
        QAction* a = w->Toolbar1->findChild<QAction*>(QStringLiteral("Toolbar1_position"));
        QWidget* button = a ? w->Toolbar1->widgetForAction(a) : nullptr;
        if (!button || !button->isEnabled())
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        w->mnuPosition->trigger();
    }
    frmCertificate* c = frmCertificate::loaded();
    if (!c || !QTest::qWaitForWindowExposed(c))
        return nullptr;
    return c;
}

QString tst_frmCertificate::printedText()
{
    ScriptedFileChooser& files = ScriptedFileChooser::install();
    const QString pdf = m_env->home() + QStringLiteral("/page.pdf");
    QFile::remove(pdf);
    files.answer(pdf);
    WhenModalShows([](QWidget* chooser) {
        QTest::mouseClick(qobject_cast<frmPrinterList*>(chooser)->cmdPrint, Qt::LeftButton);
    });
    frmPrint::loaded()->mnuPrint->trigger();
    return PdfText(pdf);
}

void tst_frmCertificate::positionShowsThePageInTheLayoutFonts()
{
    frmCertificate* c = position();
    QVERIFY(c && c->isVisible());
    QVERIFY(positionMode != 0);
    QVERIFY(frmPrint::loaded()->mnuPosition->isEnabled());
    QCOMPARE(c->windowTitle(), QStringLiteral("Drag objects to reposition, right click to edit text."));
    QCOMPARE(c->canvas->size(), QSize(976, 678));
    QCOMPARE(c->cmdUpdate->geometry(), QRect(913, 24, 48, 43));
    QCOMPARE(c->cmdTips->geometry(), QRect(913, 71, 48, 43));

    // The subject takes the subject colour; a titled parent stays red.
    QVERIFY(page().box(0).colour != 255u);
    QCOMPARE(page().box(1).colour, 255u);
    QCOMPARE(page().box(0).fontName, app().currentPrintSettings->subjectFontName);

    // The page is drawn where its items lie: the subject's name and the sire's box show ink.
    const QImage shown = c->canvas->grab().toImage();
    for (int slot : {0, 1}) {
        const PageItem& box = page().box(slot);
        QVERIFY2(hasDarkPixel(shown, QRect(box.Left / 15, box.Top / 15, box.Width / 15, box.Height / 15)),
                 qPrintable(QString::number(slot)));
    }
    QVERIFY(!hasDarkPixel(shown, QRect(400, 150, 20, 20)));
}

// The position page shows each text as wide and as tall, against the page's places, as the
// printout has it: the breeder block's first line ends where it ends on paper, and its last line
// stands as far down.
void tst_frmCertificate::positionShowsTextsAtThePrintedSize()
{
    app().currentUser->CustomerDetail = QStringLiteral("12 Mill Lane\r\nAshford, Kent TN24 8AB\r\nEngland");
    frmCertificate* c = position();
    QVERIFY(c);
    const QImage shown = c->pageImage();
    printedText();
    const QString pdf = m_env->home() + QStringLiteral("/page.pdf");
    const QList<PdfWord> words = PdfWords(pdf);
    const PedigreePageParameters p = PageParametersFromLayout(*app().currentPrintSettings);
    const PageGeometry g = PageGeometryFor(PdfPageSize(pdf) * 20, p.orientation, p.scaleX, p.scaleY);
    const auto word = [&](const QString& text) {
        for (const PdfWord& w : words)
            if (w.text == text)
                return w;
        return PdfWord();
    };
    const PdfWord first = word(QStringLiteral("Compiled")), last = word(QStringLiteral("Hara"));
    QVERIFY(!first.text.isEmpty() && !last.text.isEmpty());
    // Pixels of the position page: page twips at 15 a pixel.
    const auto px = [&](double paperX) { return (paperX - g.offsetX) / g.factorX / 15; };
    const auto py = [&](double paperY) { return (paperY - g.offsetY) / g.factorY / 15; };
    // The rightmost ink of the first line on the position page.
    int inkRight = -1;
    for (int y = int(py(first.y)) + 2; y <= int(py(first.bottom)) - 2; ++y)
        for (int x = int(px(first.x)); x < shown.width(); ++x)
            if (qGray(shown.pixel(x, y)) < 128)
                inkRight = std::max(inkRight, x);
    const double printedRight = px(last.right);
    const double span = printedRight - px(first.x);
    QVERIFY2(std::abs(inkRight - printedRight) < 0.06 * span,
             qPrintable(QStringLiteral("ink to %1, printed to %2").arg(inkRight).arg(printedRight)));
    // The block's lowest ink ends where the printed block ends.
    const PageItem& details = page().item(K::Details);
    int inkBottom = -1;
    for (int y = details.Top / 15; y < details.Top / 15 + 60; ++y)
        for (int x = details.Left / 15; x < shown.width(); ++x)
            if (qGray(shown.pixel(x, y)) < 128)
                inkBottom = std::max(inkBottom, y);
    double printedBottom = 0;
    for (const PdfWord& w : words)
        if (std::abs(w.x - first.x) < 20)
            printedBottom = std::max(printedBottom, py(w.bottom));
    QVERIFY2(std::abs(inkBottom - printedBottom) < 4,
             qPrintable(QStringLiteral("ink to %1, printed to %2").arg(inkBottom).arg(printedBottom)));
}

void tst_frmCertificate::dropsPutTheGrabPointUnderThePointer()
{
    frmCertificate* c = position();
    QVERIFY(c);
    QWidget* canvas = c->canvas;
    PageItem& parents = page().heading(0);
    const QSize size(parents.Width, parents.Height);
    const auto at = [](const PageItem& it) { return QPoint(it.Left, it.Top); };

    // On the background: the grab point lands under the pointer, so the item moves by the travel.
    QPoint from = inside(parents, 4, 2);
    QPoint was = at(parents);
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    QCOMPARE(QPoint(c->grabX, c->grabY), from * 15 - was);
    QTest::mouseMove(canvas, QPoint(600, 640));
    // A dashed outline follows the pointer while the item stays.
    QVERIFY(hasDarkPixel(canvas->grab().toImage(), QRect(594, 636, 6, 6)));
    QCOMPARE(at(parents), was);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(600, 640));
    QCOMPARE(at(parents), QPoint(600, 640) * 15 - QPoint(c->grabX, c->grabY));
    QCOMPARE(QSize(parents.Width, parents.Height), size);

    // Onto itself: moved by the pointer's travel.
    was = at(parents);
    drag(canvas, inside(parents, 5, 5), inside(parents, 9, 6));
    QCOMPARE(at(parents), was + QPoint(4 * 15, 15));

    // Onto another item: as on the background at that point.
    const PageItem& dam = page().box(2);
    const QPoint damAt = at(dam);
    from = inside(parents, 2, 3);
    was = at(parents);
    const QPoint onDam = inside(dam, 10, 4);
    drag(canvas, from, onDam);
    QCOMPARE(at(parents), was + (onDam - from) * 15);
    QCOMPARE(at(dam), damAt);

    // Onto Update or Tips, or beyond the page: nothing moves.
    const PageItem& grandparents = page().heading(1);
    const QPoint kept = at(grandparents);
    for (QWidget* button : {static_cast<QWidget*>(c->cmdUpdate), static_cast<QWidget*>(c->cmdTips)}) {
        drag(canvas, inside(grandparents), button->geometry().center());
        QCOMPARE(at(grandparents), kept);
    }
    drag(canvas, inside(grandparents), QPoint(canvas->width() + 20, 100));
    QCOMPARE(at(grandparents), kept);
    QVERIFY(c->isVisible()); // the drop did not press Update

    // A right press on the picture or the breeder block drags it and opens no menu.
    for (K kind : {K::Picture, K::Details}) {
        PageItem& it = page().item(kind);
        from = inside(it, 6, 6);
        was = at(it);
        drag(canvas, from, from + QPoint(-5, 20), Qt::RightButton);
        QVERIFY(!c->mnuOptions->isVisible());
        QCOMPARE(at(it), was + QPoint(-75, 300));
    }

    // A later item lies on top of an earlier one: the sire comes after the dam in page order.
    PageItem& sire = page().box(1);
    drag(canvas, inside(sire, 2, 2), inside(dam, 2, 2));
    QCOMPARE(at(sire), damAt);
    was = at(sire);
    drag(canvas, inside(dam, 2, 2), QPoint(300, 650));
    QCOMPARE(at(dam), damAt);
    QCOMPARE(at(sire), was + (QPoint(300, 650) - inside(dam, 2, 2)) * 15);

    // The dragged positions are the page's own, so a layout saved now keeps them.
    m_env->prompt().answerInput(QStringLiteral("Dragged"));
    frmPrint::loaded()->mnuSaveAs->trigger();
    const std::optional<PrintSettings> stored = PrintSettings::load(QStringLiteral("Dragged"));
    QVERIFY(stored);
    QCOMPARE(stored->objectPositions, page().GetControlPositions());
    QVERIFY(stored->objectPositions.contains(QStringLiteral("%1,%2,").arg(sire.Left).arg(sire.Top)));
}

void tst_frmCertificate::rightClickMenuHidesAndOffersEdit()
{
    frmCertificate* c = position();
    QVERIFY(c);
    QWidget* canvas = c->canvas;

    // A hidden item takes no mouse: the notes line is hidden while notes are not shown.
    QVERIFY(!page().item(K::Notes).visible);
    QTest::mouseClick(canvas, Qt::RightButton, {}, QPoint(34, 534));
    QVERIFY(!c->mnuOptions->isVisible());
    QCOMPARE(c->CurrentControl, -1);

    // A connector: Edit is disabled, Hide works.
    PageItem& bracket = page().connector(0);
    QTest::mouseClick(canvas, Qt::RightButton, {}, inside(bracket, 5, 40));
    QTRY_VERIFY(c->mnuOptions->isVisible());
    QVERIFY(!c->mnuEdit->isEnabled());
    chooseFromMenu(c->mnuOptions, c->mnuHide);
    QCOMPARE(bracket.Left, 20000);

    // A heading: hidden, it no longer prints, and a saved layout stores 20000 for it.
    PageItem& parents = page().heading(0);
    QTest::mouseClick(canvas, Qt::RightButton, {}, inside(parents));
    QTRY_VERIFY(c->mnuOptions->isVisible());
    QVERIFY(c->mnuEdit->isEnabled());
    chooseFromMenu(c->mnuOptions, c->mnuHide);
    QCOMPARE(parents.Left, 20000);
    QCOMPARE(parents.Top, 3240);
    m_env->prompt().answerInput(QStringLiteral("No headings"));
    frmPrint::loaded()->mnuSaveAs->trigger();
    const std::optional<PrintSettings> stored = PrintSettings::load(QStringLiteral("No headings"));
    QVERIFY(stored);
    const QStringList numbers = stored->objectPositions.split(QLatin1Char(','));
    QCOMPARE(numbers.mid(68 * 2, 2), (QStringList{QStringLiteral("20000"), QStringLiteral("3240")})); // entry 69

    const QString text = printedText();
    QVERIFY2(text.contains(QStringLiteral("Grandparents")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("Parents")));
}

void tst_frmCertificate::editedTextGoesToTheItemChosenLast()
{
    frmCertificate* c = position();
    QVERIFY(c);
    QWidget* canvas = c->canvas;
    PageItem& sire = page().box(1);
    PageItem& dam = page().box(2);
    const QString damText = dam.text;
    const int sireWidth = sire.Width;

    // Edit shows the box's text; Save puts the typed lines on it and resizes it.
    QTest::mouseClick(canvas, Qt::RightButton, {}, inside(sire));
    chooseFromMenu(c->mnuOptions, c->mnuEdit);
    frmAddText* editor = frmAddText::loaded();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->windowTitle(), QStringLiteral("Enter Text"));
    QCOMPARE(CutOffTexts(editor).join(QLatin1Char('\n')), QString());
    QCOMPARE(CutOffTexts(c).join(QLatin1Char('\n')), QString());
    QCOMPARE(editor->lblDirections->text(), QStringLiteral("Edit text below. Click Save to update printout.\n"
                                                            "Changes won't be saved to the database."));
    QVERIFY2(editor->txtAddText->toPlainText().startsWith(QStringLiteral("Sire: GC Maximus")),
             qPrintable(editor->txtAddText->toPlainText()));
    editor->txtAddText->clear();
    QTest::keyClicks(editor->txtAddText, QStringLiteral("Supreme Exhibit Maximus of Hillside"));
    QTest::keyClick(editor->txtAddText, Qt::Key_Return);
    QTest::keyClicks(editor->txtAddText, QStringLiteral("Best in show"));
    QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
    QVERIFY(!frmAddText::isLoaded());
    QCOMPARE(sire.text, QStringLiteral("Supreme Exhibit Maximus of Hillside\r\nBest in show"));
    QVERIFY(sire.Width > sireWidth);
    QCOMPARE(c->CurrentControl, -1);
    QCOMPARE(app().dbMain->scalar(QStringLiteral("SELECT COUNT(*) FROM tree WHERE name = 'Maximus'")).toInt(), 1);

    // Closed without Save: nothing changes.
    QTest::mouseClick(canvas, Qt::RightButton, {}, inside(dam));
    chooseFromMenu(c->mnuOptions, c->mnuEdit);
    frmAddText::loaded()->txtAddText->setPlainText(QStringLiteral("Lost"));
    frmAddText::loaded()->close();
    QCOMPARE(dam.text, damText);
    QCOMPARE(c->CurrentControl, -1);

    // Edit on the sire, a right click on the dam, Save: the dam takes the text.
    QTest::mouseClick(canvas, Qt::RightButton, {}, inside(sire));
    chooseFromMenu(c->mnuOptions, c->mnuEdit);
    QTest::mouseClick(canvas, Qt::RightButton, {}, inside(dam));
    dismissMenu(c->mnuOptions);
    frmAddText::loaded()->txtAddText->setPlainText(QStringLiteral("Daisy May"));
    QTest::mouseClick(frmAddText::loaded()->cmdSave, Qt::LeftButton);
    QCOMPARE(dam.text, QStringLiteral("Daisy May"));
    QCOMPARE(sire.text, QStringLiteral("Supreme Exhibit Maximus of Hillside\r\nBest in show"));

    // The preview, once updated, prints the typed lines.
    QSignalSpy drawn(frmPrint::loaded(), &frmPrint::previewDrawn);
    QTest::mouseClick(c->cmdUpdate, Qt::LeftButton);
    QCOMPARE(drawn.count(), 1);
    const QString text = printedText();
    QVERIFY2(text.contains(QStringLiteral("Best in show")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Daisy May")));
}

void tst_frmCertificate::emptyFreeLineTakesATypedLine()
{
    frmCertificate* c = position();
    QVERIFY(c);
    QWidget* canvas = c->canvas;
    PageItem& line = page().item(K::BreedCertificate);
    QVERIFY(line.text.isEmpty() && line.visible);
    const QString before = printedText();

    // The empty line shows where it is on this page only: the drawing that prints stays blank.
    const QRect mark(line.Left / 15, line.Top / 15, 160, 16);
    const QImage shown = canvas->grab().toImage();
    const auto marked = [&](const QImage& image) {
        for (int x = mark.left(); x <= mark.right(); ++x)
            if (image.pixelColor(x, mark.top()) != QColor(Qt::white))
                return true;
        return false;
    };
    QVERIFY(marked(shown));
    QVERIFY(!marked(c->pageImage()));

    QTest::mouseClick(canvas, Qt::RightButton, {}, inside(line, 20, 4));
    chooseFromMenu(c->mnuOptions, c->mnuEdit);
    frmAddText* editor = frmAddText::loaded();
    QVERIFY(editor && editor->txtAddText->toPlainText().isEmpty());
    QTest::keyClicks(editor->txtAddText, QStringLiteral("Supreme Champion 2026"));
    QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
    QCOMPARE(line.text, QStringLiteral("Supreme Champion 2026"));
    QVERIFY(line.Width > 0);
    QTest::mouseClick(c->cmdUpdate, Qt::LeftButton);
    const QString after = printedText();
    QVERIFY2(!before.contains(QStringLiteral("Supreme")) && after.contains(QStringLiteral("Supreme Champion 2026")),
             qPrintable(after));
}

void tst_frmCertificate::updateTipsAndClosing()
{
    frmCertificate* c = position();
    QVERIFY(c);
    frmPrint* designer = frmPrint::loaded();
    QSignalSpy drawn(designer, &frmPrint::previewDrawn);

    QTest::mouseClick(c->cmdTips, Qt::LeftButton);
    QCOMPARE(m_env->prompt().shown.size(), 1);
    QCOMPARE(m_env->prompt().shown.first().box.title, QStringLiteral("Drag And Drop Tips"));
    QCOMPARE(m_env->prompt().shown.first().box.text, GetLayoutTips());
    QCOMPARE(m_env->prompt().shown.first().box.icon, Prompt::Icon::Information);

    // Update hides the page and redraws the preview from it as dragged.
    PageItem& subject = page().box(0);
    drag(c->canvas, inside(subject), QPoint(200, 100));
    const QPoint dragged(subject.Left, subject.Top);
    QTest::mouseClick(c->cmdUpdate, Qt::LeftButton);
    QVERIFY(!c->isVisible());
    QCOMPARE(drawn.count(), 1);
    QCOMPARE(QPoint(page().box(0).Left, page().box(0).Top), dragged);

    // A user's close asks; No draws nothing, and the page is dropped all the same.
    c = position();
    QVERIFY(c);
    drawn.clear();
    m_env->prompt().shown.clear();
    m_env->prompt().answer(Prompt::Answer::No);
    c->close();
    QCOMPARE(m_env->prompt().messages(),
             QStringList{QStringLiteral("Update Preview|Do you want to update your pedigree with any changes?")});
    QVERIFY(!frmCertificate::isLoaded());
    QCOMPARE(drawn.count(), 0);
    QVERIFY(!designer->certificatePage());
    designer->RefreshPreview(); // built afresh from the layout
    QCOMPARE(QPoint(page().box(0).Left, page().box(0).Top), QPoint(540, 4995));

    // Yes redraws from the dragged page, which stays the designer's with the drag.
    c = position();
    QVERIFY(c);
    drag(c->canvas, inside(page().box(0)), QPoint(200, 100));
    const QPoint kept(page().box(0).Left, page().box(0).Top);
    drawn.clear();
    m_env->prompt().answer(Prompt::Answer::Yes);
    c->close();
    QCOMPARE(drawn.count(), 1);
    QVERIFY(!frmCertificate::isLoaded());
    QCOMPARE(QPoint(page().box(0).Left, page().box(0).Top), kept);

    // A close by the program asks nothing.
    c = position();
    QVERIFY(c);
    m_env->prompt().shown.clear();
    designer->close();
    QVERIFY(!frmCertificate::isLoaded());
    for (const QString& message : m_env->prompt().messages())
        QVERIFY(!message.startsWith(QStringLiteral("Update Preview")));
    QCOMPARE(positionMode, 0);
}

void tst_frmCertificate::leavingPositionModeRebuildsThePage()
{
    frmCertificate* c = position();
    QVERIFY(c);
    frmPrint* designer = frmPrint::loaded();
    drag(c->canvas, inside(page().box(0)), QPoint(200, 100));
    const QPoint dragged(page().box(0).Left, page().box(0).Top);
    QTest::mouseClick(c->cmdUpdate, Qt::LeftButton);

    // A font change keeps the drag.
    designer->cboFontSize->setCurrentText(QStringLiteral("12"));
    designer->RefreshPreview();
    QCOMPARE(QPoint(page().box(0).Left, page().box(0).Top), dragged);
    QCOMPARE(app().currentPrintSettings->fontSize, 12.0);

    // Once position mode is left (a field box ticked) the page is rebuilt from the stored positions.
    positionMode = 0;
    designer->RefreshPreview();
    QCOMPARE(QPoint(page().box(0).Left, page().box(0).Top), QPoint(540, 4995));
}

void tst_frmCertificate::generationOrPageOptionClosesThePage()
{
    for (const bool generation : {true, false}) {
        frmCertificate* c = position();
        QVERIFY(c && c->isVisible());
        drag(c->canvas, inside(page().box(0)), QPoint(200, 100));
        frmPrint* designer = frmPrint::loaded();
        QRadioButton* option = nullptr;
        if (generation) {
            designer->mnuGenNumber->trigger();
            option = designer->optGenerations[Generations::Two];
        } else {
            designer->mnuPageLayout->trigger();
            option = designer->optportrait[0];
        }
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
        QVERIFY(option->isChecked());
        // The mode ends with its window: nothing can be dragged there to be lost at an Update.
        QCOMPARE(positionMode, 0);
        QVERIFY(!frmCertificate::isLoaded() || !frmCertificate::loaded()->isVisible());
    }
}

void tst_frmCertificate::designerAsksToSaveOnlyAfterAChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("leave");
    QTest::addColumn<bool>("asks");
    QTest::newRow("nothing, Update") << "" << "Update" << false;
    QTest::newRow("nothing, closed with Yes") << "" << "Yes" << false;
    QTest::newRow("nothing, closed with No") << "" << "No" << false;
    QTest::newRow("nothing, designer closed") << "" << "designer" << false;
    QTest::newRow("Options menu's Position, nothing, designer closed") << "menu" << "designer" << false;
    QTest::newRow("let go where picked up, Update") << "click" << "Update" << false;
    QTest::newRow("drag, closed with No") << "drag" << "No" << true; // the page is dropped, the layout stays marked
    QTest::newRow("drag, Update") << "drag" << "Update" << true;
    QTest::newRow("drag, closed with Yes") << "drag" << "Yes" << true;
    QTest::newRow("drag, designer closed") << "drag" << "designer" << true;
    QTest::newRow("text hidden, Update") << "hide" << "Update" << true;
}

// The position page changes the layout only when something on it moved, was hidden or retyped:
// opened (from the toolbar or the Options menu) and left alone, the designer closes without the
// save question. Its own close with No drops the page; a drag made there still marks the layout.
void tst_frmCertificate::designerAsksToSaveOnlyAfterAChange()
{
    QFETCH(QString, change);
    QFETCH(QString, leave);
    QFETCH(bool, asks);
    frmCertificate* c = position(change != QLatin1String("menu"));
    QVERIFY(c);
    frmPrint* designer = frmPrint::loaded();
    const PageItem& subject = page().box(0);
    if (change == QLatin1String("drag")) {
        drag(c->canvas, inside(subject), QPoint(200, 100));
    } else if (change == QLatin1String("click")) {
        drag(c->canvas, inside(subject), inside(subject));
    } else if (change == QLatin1String("hide")) {
        QTest::mouseClick(c->canvas, Qt::RightButton, {}, inside(page().heading(0)));
        chooseFromMenu(c->mnuOptions, c->mnuHide);
    }
    if (leave == QLatin1String("Update")) {
        QTest::mouseClick(c->cmdUpdate, Qt::LeftButton);
    } else if (leave != QLatin1String("designer")) {
        m_env->prompt().answer(leave == QLatin1String("Yes") ? Prompt::Answer::Yes : Prompt::Answer::No);
        c->close();
    }
    m_env->prompt().shown.clear();
    m_env->prompt().answer(Prompt::Answer::No);
    designer->close();
    QVERIFY(!frmPrint::isLoaded());
    const QStringList question{QStringLiteral("Save Layout|Do you want to save your changes as a new layout?")};
    QCOMPARE(m_env->prompt().messages(), asks ? question : QStringList{});
}

QTEST_MAIN(tst_frmCertificate)
#include "tst_frmcertificate.moc"
