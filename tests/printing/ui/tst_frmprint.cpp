/*
 * Exercises the print designer window against a fresh data file of three animals: opening it from
 * the main window, zoom and scroll, menus and toolbar, printing to PDF, closing with and without
 * layout changes, and long notes. init builds that data and makes Bella the current animal before
 * each test. cleanup unloads any open designer and flushes deferred deletions before dropping the
 * environment, so each test starts with no designer loaded. Drawing is watched through the
 * previewDrawn signal and panels through shownPanel. Dialogs are answered through the prompt,
 * WhenModalShows and the scripted file chooser, so each answer must be set up before the action
 * that raises its dialog.
 */
#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/AppEvents.h"
#include "core/Database.h"
#include "core/User.h"
#include "core/ui/MainCommandHooks.h"
#include "printing/CertificatePage.h"
#include "printing/ui/PrinterChooser.h"
#include "printing/ui/frmPrint.h"
#include "support/DataFiles.h"
#include "support/DesignerClicks.h"
#include "support/Herd.h"
#include "support/ModalDriver.h"
#include "support/PdfText.h"
#include "support/ScriptedFileChooser.h"
#include "support/TestEnv.h"
#include "support/ThreadTime.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace {

// Landscape A4 in twips.
const QSizeF kA4Landscape(842 * 20.0, 595 * 20.0);

// Returns the index of the one visible option panel, -1 when none is visible, and -2 as soon as a
// second visible panel is found, so a test comparing against a panel index fails whenever panels
// overlap.
int shownPanel(const frmPrint* w)
{
    int shown = -1;
    for (int i = 0; i < frmPrint::kPanelCount; ++i) {
        if (w->fmePrintOption[size_t(i)]->isVisible()) {
            if (shown >= 0)
                return -2; // more than one
            shown = i;
        }
    }
    return shown;
}

// Samples every second pixel in both directions, about a quarter of the image, and reports true at
// the first pixel whose gray level is below 100; an all-white or blank picture gives false.
bool hasDarkPixel(const QImage& image)
{
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (qGray(image.pixel(x, y)) < 100)
                return true;
    return false;
}

} // namespace

class tst_frmPrint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Points user-scope native settings at the temporary directory before any form is created, so
    // settings the designer reads and writes land there and vanish with m_settings.
    void initTestCase()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        InstallUiHooks();
    }
    // Runs before every test: a new environment, no system printers, a new data file with Bella
    // linked through ps and pd to Maximus and Daisy, and Bella as the current animal.
    void init();
    void cleanup();
    void opensFromTheMainWindowAndDrawsAfterADelay();
    void zoomAndScroll();
    void menusAndToolbarShowOnePanel();
    void printsToPdfAndKeepsTheZoom();
    void closingAsksOnlyAfterLayoutChanges();
    void reopenedDesignerDrawsWhatItsPanelsShow();
    void longNotesAreWarnedOfAsSoonAsShortOnes();

private:
    frmPrint* open();

    // Holds the settings path set in initTestCase; it must outlive every test because QSettings
    // keeps pointing at it.
    QTemporaryDir m_settings;
    // Recreated in init and reset in cleanup, so prompt answers and recorded messages never carry
    // over between tests.
    std::unique_ptr<TestEnv> m_env;
};

void tst_frmPrint::init()
{
    m_env = std::make_unique<TestEnv>();
    // With an empty printer list, the printer chooser in these tests offers only its own entries,
    // which is why printing goes through the PDF path.
    readSystemPrinters = [] { return SystemPrinters{}; };
    // Clears any printer remembered from an earlier test, so each test's chooser starts from the
    // same state.
    ForgetCurrentPrinter();
    NewDataFile();
    auto u = std::make_shared<User>();
    u->BreedName = QStringLiteral("Ann Hara");
    u->Stud = QStringLiteral("Hillside Stud");
    app().currentUser = u;
    AddAnimal(QStringLiteral("Bella"), {{"sex", "female"}, {"ps", "Maximus"}, {"pd", "Daisy"}});
    AddAnimal(QStringLiteral("Maximus"), {{"sex", "male"}});
    AddAnimal(QStringLiteral("Daisy"), {{"sex", "female"}});
    app().currentAnimal = std::make_shared<Animal>();
    // Fails the test early if Bella cannot be selected, since every later check reads her
    // certificate.
    QVERIFY(app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bella")));
}

void tst_frmPrint::cleanup()
{
    // A test may already have closed the designer; unloading only when one is loaded avoids acting
    // on a form that is gone.
    if (frmPrint::isLoaded())
        UnloadForm(frmPrint::loaded());
    // Destroys forms queued with deleteLater now, before the environment they may use at
    // destruction is reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_env.reset();
}

frmPrint* tst_frmPrint::open()
{
    return OpenDesignerDrawn();
}

void tst_frmPrint::opensFromTheMainWindowAndDrawsAfterADelay()
{
    QVERIFY(mainCommandHooks().showPrintDesigner);
    mainCommandHooks().showPrintDesigner();
    frmPrint* w = frmPrint::loaded();
    QVERIFY(w && w->isVisible());
    QSignalSpy drawn(w, &frmPrint::previewDrawn);
    // Counted straight after opening: a nonzero count here would mean the window drew
    // synchronously instead of through tmrDelayPreview.
    QCOMPARE(drawn.count(), 0); // the first drawing waits for the timer
    QCOMPARE(shownPanel(w), 0);
    QCOMPARE(w->lstPresets->currentItem()->text(), QStringLiteral("Default"));
    QVERIFY(drawn.wait(2000));
    QCOMPARE(w->windowTitle(), QStringLiteral("Print Preview"));
    QVERIFY(!w->tmrDelayPreview->isActive());
    QCOMPARE(w->zoomFactor(), 1.0);
    QCOMPARE(w->canvasTwips(), kA4Landscape);
    const QImage picture = w->PreviewPicture->pixmap().toImage();
    // 842 points are 16840 twips, and 16840 / 15 rounds to 1123; 595 points are 11900 twips, and
    // 11900 / 15 rounds to 793, so at zoom 1 the picture is one pixel per 15 twips.
    QCOMPARE(picture.size(), QSize(1123, 793));
    QVERIFY(hasDarkPixel(picture));
    QVERIFY(w->certificatePage()->box(0).text.contains(QStringLiteral("Bella")));
    // The layout the page was drawn from is the default one.
    QCOMPARE(app().currentPrintSettings->generationChoice, int(Generations::Four));
    QCOMPARE(app().currentPrintSettings->FieldChoices, kDefaultFieldChoices);

    // A changed picture redraws at once.
    Q_EMIT appEvents().picturesChanged();
    // Two draws: the delayed first one waited for above, plus one drawn synchronously for the
    // signal, with no wait in between.
    QCOMPARE(drawn.count(), 2);

    // Opening again brings the same window forward.
    mainCommandHooks().showPrintDesigner();
    QCOMPARE(frmPrint::loaded(), w);

    // While controls are filled a redraw only clears the saved mark.
    w->NoUpdate = true;
    w->printSaved = true;
    // With NoUpdate set, RefreshPreview must not draw, yet it still clears printSaved and sets the
    // busy title, as the next three checks show.
    w->RefreshPreview();
    QCOMPARE(drawn.count(), 2);
    QVERIFY(!w->printSaved);
    QCOMPARE(w->windowTitle(), QStringLiteral("Processing - Please Wait."));
    // Restored so cleanup and later redraws are not blocked.
    w->NoUpdate = false;
}

void tst_frmPrint::zoomAndScroll()
{
    frmPrint* w = open();
    QVERIFY(w);
    QSignalSpy drawn(w, &frmPrint::previewDrawn);
    const auto canvasAt = [&](double factor) {
        // The canvas in twips is the A4 size divided by the zoom factor, so factors below 1 give a
        // larger canvas.
        return QSizeF(kA4Landscape.width() / factor, kA4Landscape.height() / factor);
    };

    // Zooming in grows the canvas twice, then stops; each step redraws after the click returns.
    const double in[] = {0.75, 0.5625, 0.5625};
    double factor = 1.0;
    for (double expected : in) {
        const int before = drawn.count();
        QTest::mouseClick(w->imgZoomIn, Qt::LeftButton);
        QCOMPARE(w->zoomFactor(), expected);
        QCOMPARE(w->canvasTwips(), canvasAt(expected));
        // Checked right after the click returns, so any draw for this step has to come later from
        // the timer.
        QCOMPARE(drawn.count(), before);
        if (expected != factor)
            QVERIFY(drawn.wait(2000));
        else
            QVERIFY(!w->tmrDelayPreview->isActive());
        factor = expected;
    }
    // At 0.5625 the canvas is 29937.78 by 21155.56 twips, which at 15 twips a pixel rounds to 1996
    // by 1410 pixels.
    QCOMPARE(w->PreviewPicture->size(), QSize(qRound(canvasAt(0.5625).width() / 15),
                                              qRound(canvasAt(0.5625).height() / 15)));
    // The horizontal bar ranges over the whole canvas width in twips, here 29938.
    QCOMPARE(w->HScroll1->maximum(), qRound(canvasAt(0.5625).width()));

    // Reset draws at once.
    int before = drawn.count();
    QTest::mouseClick(w->imgZoomReset, Qt::LeftButton);
    QCOMPARE(w->zoomFactor(), 1.0);
    QCOMPARE(w->canvasTwips(), kA4Landscape);
    QCOMPARE(drawn.count(), before + 1);

    // Scrolling moves the canvas without drawing it again.
    before = drawn.count();
    w->VScroll1->setValue(1500);
    w->HScroll1->setValue(3000);
    // The horizontal offset follows (100 - scroll) / 15: (100 - 3000) / 15 is -193.33, rounded to
    // -193.
    QCOMPARE(w->PreviewPicture->pos(), QPoint(qRound((100 - 3000) / 15.0), -100));
    QCOMPARE(drawn.count(), before);

    // Zooming out stops below 2; one more step sends both bars home.
    const double out[] = {1.25, 1.5625, 1.953125};
    w->mnuZoomReset->trigger();
    for (double expected : out) {
        w->mnuZoomOut->trigger();
        QCOMPARE(w->zoomFactor(), expected);
    }
    w->VScroll1->setValue(700);
    w->HScroll1->setValue(900);
    // Even though the factor does not change, this click still resets both scroll bars to 0 and
    // starts a delayed redraw.
    QTest::mouseClick(w->imgZoomOut, Qt::LeftButton);
    QCOMPARE(w->zoomFactor(), 1.953125);
    QCOMPARE(w->VScroll1->value(), 0);
    QCOMPARE(w->HScroll1->value(), 0);
    QCOMPARE(w->PreviewPicture->pos(), QPoint(7, 0));
    QVERIFY(drawn.wait(2000));
    // The redrawn pixmap must match the label's new size, showing the draw used the current zoom.
    QCOMPARE(w->PreviewPicture->pixmap().size(), w->PreviewPicture->size());
    QVERIFY(!w->changedTemplate); // zoom and scroll are no change of the layout
}

void tst_frmPrint::menusAndToolbarShowOnePanel()
{
    frmPrint* w = open();
    QVERIFY(w);
    // Each menu is paired with the panel index it must leave as the only visible one; the
    // templates menu comes last so the loop ends back on panel 0.
    const QList<QPair<QAction*, int>> menus = {
        {w->mnuGenNumber, 1}, {w->mnuPageLayout, 2}, {w->mnuFontOptions, 3}, {w->mnuPictureAndLogo, 4},
        {w->mnuBackground, 5}, {w->mnuAddRemoveFields, 6}, {w->mnuTremplates, 0}};
    for (const auto& [action, panel] : menus) {
        action->trigger();
        QCOMPARE(shownPanel(w), panel);
    }
    QVERIFY(!w->changedTemplate); // menus alone change nothing

    // The same panel order reached through toolbar keys; ClickDesignerToolbar is given the key
    // that names each button.
    const QList<QPair<QString, int>> buttons = {
        {"generations", 1}, {"page", 2}, {"font", 3}, {"picture", 4}, {"background", 5}, {"fields", 6}, {"templates", 0}};
    for (const auto& [key, panel] : buttons) {
        ClickDesignerToolbar(w, key);
        QCOMPARE(shownPanel(w), panel);
        QVERIFY2(!w->changedTemplate, qPrintable(key)); // a panel opened changes nothing either
    }

    // Save As shows the templates panel and asks for a name; cancelling it stores nothing.
    w->mnuFontOptions->trigger();
    // Cleared first, so any change seen afterwards can only come from Save As.
    w->changedTemplate = false;
    // Queued before the click, so the name request raised by Save As is cancelled.
    m_env->prompt().cancelInput();
    ClickDesignerToolbar(w, QStringLiteral("save_as"));
    QCOMPARE(shownPanel(w), 0);
    QCOMPARE(m_env->prompt().shown.size(), 1);
    QVERIFY(m_env->prompt().shown.first().isInput);
    QCOMPARE(StoredLayoutNames(), QStringList{QStringLiteral("Custom")}); // the new herd's working layout

    // Print changes no layout.
    w->changedTemplate = false;
    // Escape closes the printer chooser before anything prints, so only the changedTemplate mark
    // is tested here.
    WhenModalShows([](QWidget* chooser) { QTest::keyClick(chooser, Qt::Key_Escape); });
    ClickDesignerToolbar(w, QStringLiteral("print"));
    QVERIFY(!w->changedTemplate);

    // The HTML and position buttons are looked up by object name, Toolbar1_ followed by the key.
    for (const char* key : {"html", "position"})
        QVERIFY(w->Toolbar1->findChild<QAction*>(QStringLiteral("Toolbar1_") + QLatin1String(key))->isEnabled());
    QVERIFY(w->mnuHTML->isEnabled());
    QVERIFY(w->mnuPosition->isEnabled());
}

void tst_frmPrint::printsToPdfAndKeepsTheZoom()
{
    // Installed before opening, so the designer's file requests go to the scripted chooser, whose
    // asked list records each one.
    ScriptedFileChooser& files = ScriptedFileChooser::install();
    frmPrint* w = open();
    QVERIFY(w);
    // Zoom is set to 0.75 first, so the test can show that printing does not reset it.
    QTest::mouseClick(w->imgZoomIn, Qt::LeftButton);
    QSignalSpy drawn(w, &frmPrint::previewDrawn);
    QVERIFY(drawn.wait(2000));
    const QImage preview = w->PreviewPicture->pixmap().toImage();
    const QSizeF canvas = w->canvasTwips();

    // Cancel in the chooser: nothing is asked or written, the designer stays.
    WhenModalShows([](QWidget* chooser) {
        // The modal widget is cast to the printer list; cmdCancel closes it without printing.
        QTest::mouseClick(qobject_cast<frmPrinterList*>(chooser)->cmdCancel, Qt::LeftButton);
    });
    w->mnuPrint->trigger();
    QVERIFY(files.asked.isEmpty());
    QVERIFY(w->isVisible());
    QCOMPARE(w->zoomFactor(), 0.75);

    // The PDF entry: one landscape A4 page with the animal's pedigree.
    const QString pdf = m_env->home() + QStringLiteral("/bella.pdf");
    // The next file request is answered with this path; asked below shows the suggested name
    // contained Bella.pdf.
    files.answer(pdf);
    WhenModalShows([](QWidget* chooser) {
        QTest::mouseClick(qobject_cast<frmPrinterList*>(chooser)->cmdPrint, Qt::LeftButton);
    });
    ClickDesignerToolbar(w, QStringLiteral("print"));
    QCOMPARE(files.asked.size(), 1);
    QVERIFY(files.asked.first().contains(QStringLiteral("Bella.pdf")));
    QVERIFY(QFile::exists(pdf));
    QCOMPARE(PdfPageCount(pdf), 1);
    const QString text = PdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("Bella")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Maximus")));
    QVERIFY(text.contains(QStringLiteral("Hillside Stud")));
    // The page is rendered at a low resolution; its width over its height must be within 0.02 of
    // 842 / 595, about 1.415, which is landscape A4.
    const QImage page = PdfPage(pdf, 1, 20);
    QVERIFY(page.width() > page.height());
    QVERIFY(qAbs(double(page.width()) / page.height() - 842.0 / 595.0) < 0.02);

    // Afterwards the preview is as before.
    QVERIFY(w->isVisible());
    QCOMPARE(w->zoomFactor(), 0.75);
    QCOMPARE(w->canvasTwips(), canvas);
    // Drawing again with the same zoom must give the same pixels, so printing left no state behind
    // in the preview.
    w->RefreshPreview();
    QCOMPARE(w->PreviewPicture->pixmap().toImage(), preview);
}

void tst_frmPrint::closingAsksOnlyAfterLayoutChanges()
{
    // Opened and closed: no question.
    frmPrint* w = open();
    QVERIFY(w);
    // Exit with no layout change unloads the designer at once and records no message.
    w->mnuExit->trigger();
    QVERIFY(!frmPrint::isLoaded());
    QVERIFY(m_env->prompt().shown.isEmpty());

    // Zoom, scroll and menus alone: no question.
    w = open();
    QVERIFY(w);
    QTest::mouseClick(w->imgZoomIn, Qt::LeftButton);
    w->VScroll1->setValue(400);
    w->mnuFontOptions->trigger();
    QSignalSpy drawn(w, &frmPrint::previewDrawn);
    QVERIFY(drawn.wait(2000));
    w->close();
    QVERIFY(m_env->prompt().shown.isEmpty());
    // Scrolling the vertical bar must not have switched positionMode on.
    QCOMPARE(positionMode, 0);

    // Every toolbar button that opens a panel, and a redraw: still no question.
    w = open();
    QVERIFY(w);
    for (const char* key : {"templates", "generations", "page", "font", "picture", "background", "fields"})
        ClickDesignerToolbar(w, QString::fromLatin1(key));
    QTest::mouseClick(w->imgZoomReset, Qt::LeftButton);
    w->close();
    QVERIFY(!frmPrint::isLoaded());
    QVERIFY(m_env->prompt().shown.isEmpty());

    // Cancel keeps the designer and its change; a later close asks again.
    w = open();
    QVERIFY(w);
    ClickDesignerToolbar(w, QStringLiteral("font"));
    // The first change to a panel control is what makes closing ask.
    w->chkBodyBold->click();
    // Cancel is queued for the question, so close is refused and the designer stays open with the
    // box still ticked.
    m_env->prompt().answer(Prompt::Answer::Cancel);
    w->close();
    QVERIFY(frmPrint::loaded() == w && w->isVisible());
    QVERIFY(w->chkBodyBold->isChecked());
    m_env->prompt().answer(Prompt::Answer::No);
    w->close();
    QVERIFY(!frmPrint::isLoaded());
    // Two messages, one for each close, show that the question is asked again after a cancelled
    // close.
    QCOMPARE(m_env->prompt().messages().size(), 2);
    m_env->prompt().shown.clear();

    // A change on a panel: the question; with a built-in chosen, Yes asks for a name.
    w = open();
    QVERIFY(w);
    ClickDesignerToolbar(w, QStringLiteral("font"));
    w->chkBodyBold->click();
    m_env->prompt().answer(Prompt::Answer::Yes);
    // Queued second, for the name request that follows Yes because a built-in layout is chosen.
    m_env->prompt().answerInput(QStringLiteral("Show ring"));
    w->close();
    QVERIFY(!frmPrint::isLoaded());
    QCOMPARE(m_env->prompt().messages().value(0),
             QStringLiteral("Save Layout|Do you want to save your changes as a new layout?"));
    QCOMPARE(StoredLayoutNames(), (QStringList{QStringLiteral("Custom"), QStringLiteral("Show ring")}));
    const std::optional<PrintSettings> stored = PrintSettings::load(QStringLiteral("Show ring"));
    QVERIFY(stored);
    QCOMPARE(stored->generationChoice, int(Generations::Four));
    QCOMPARE(stored->fontSize, 9.0);
    // The stored positions come from the page drawn last.
    QVERIFY(!stored->objectPositions.isEmpty()); // taken from the page drawn last

    // The stored layout chosen: No closes without storing anything.
    w = open();
    QVERIFY(w);
    QCOMPARE(w->lstPresets->count(), 15); // the built-ins, "Custom" and "Show ring"
    QTest::mouseClick(w->lstPresets->viewport(), Qt::LeftButton, {},
                      w->lstPresets->visualItemRect(w->lstPresets->item(14)).center());
    QCOMPARE(w->getLayoutName(), QStringLiteral("Show ring"));
    ClickDesignerToolbar(w, QStringLiteral("font"));
    w->chkBodyBold->click();
    m_env->prompt().shown.clear();
    m_env->prompt().answer(Prompt::Answer::No);
    w->close();
    QCOMPARE(m_env->prompt().messages(),
             QStringList{QStringLiteral("Save Layout|Do you want to save changes to the Show ring layout?")});
    // After No the stored names are unchanged from before.
    QCOMPARE(StoredLayoutNames(), (QStringList{QStringLiteral("Custom"), QStringLiteral("Show ring")}));
}

void tst_frmPrint::reopenedDesignerDrawsWhatItsPanelsShow()
{
    // Gives Bella notes and three detail fields, so both the notes and the field order can be
    // found in the printed text.
    app().dbMain->exec(QStringLiteral("UPDATE tree SET notes = 'Best of breed at Ashford', breed = 'Rex', "
                                      "colour = 'Black', tag = 'T7' WHERE name = 'Bella'"));
    // Reselected so the current animal reads the values just written.
    QVERIFY(app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bella")));
    // The animal's own details, top to bottom, as the page and the printout show them.
    const auto order = [](const QString& text) {
        // Positions of the three details in a text; -1 means a detail is missing.
        return QList<qsizetype>{text.indexOf(QStringLiteral("Rex")), text.indexOf(QStringLiteral("Black")),
                                text.indexOf(QStringLiteral("T7"))};
    };
    const auto printed = [this](frmPrint* w) {
        ScriptedFileChooser& files = ScriptedFileChooser::install();
        const QString pdf = m_env->home() + QStringLiteral("/bella.pdf");
        // Removes the PDF from any earlier print, so an unprinted file cannot be read by mistake.
        QFile::remove(pdf);
        files.answer(pdf);
        WhenModalShows([](QWidget* chooser) {
            QTest::mouseClick(qobject_cast<frmPrinterList*>(chooser)->cmdPrint, Qt::LeftButton);
        });
        w->mnuPrint->trigger();
        return PdfText(pdf);
    };

    frmPrint* w = open();
    QVERIFY(w);
    ClickDesignerToolbar(w, QStringLiteral("fields"));
    // Clicks the check box 8 pixels from its left edge, halfway down.
    QTest::mouseClick(w->chkShowNotes, Qt::LeftButton, {}, QPoint(8, w->chkShowNotes->height() / 2));
    w->txtFieldOrder->selectAll();
    // Typed over the selected order: 321 reverses the first three details, so T7 comes before
    // Black and Black before Rex.
    QTest::keyClicks(w->txtFieldOrder, QStringLiteral("321"));
    QVERIFY(w->certificatePage()->item(PageItemKind::Notes).visible);
    const QList<qsizetype> turned = order(w->certificatePage()->box(0).text);
    QVERIFY(turned[2] < turned[1] && turned[1] < turned[0]);
    // No is queued for the close question, so neither the notes setting nor the new order is
    // stored.
    m_env->prompt().answer(Prompt::Answer::No);
    w->close();
    QVERIFY(!frmPrint::isLoaded());

    w = open();
    QVERIFY(w);
    QVERIFY(!w->chkShowNotes->isChecked());
    // The reopened designer shows the default order, not the typed one.
    QCOMPARE(w->txtFieldOrder->text(), QStringLiteral("123456789"));
    QVERIFY(!w->certificatePage()->item(PageItemKind::Notes).visible);
    const QList<qsizetype> shown = order(w->certificatePage()->box(0).text);
    QVERIFY(shown[0] >= 0 && shown[0] < shown[1] && shown[1] < shown[2]);
    const QString text = printed(w);
    QVERIFY2(!text.contains(QStringLiteral("Best of breed")), qPrintable(text));
    const QList<qsizetype> inPrint = order(text);
    // The printed text must follow the same default order as the page: Rex, then Black, then T7.
    QVERIFY2(inPrint[0] >= 0 && inPrint[0] < inPrint[1] && inPrint[1] < inPrint[2], qPrintable(text));
}

// Ten thousand lines of notes on the certificate: from pressing Print in the printer chooser to
// the box that says what is left out takes about as long as for a dozen lines, of which the page
// also cuts some.
void tst_frmPrint::longNotesAreWarnedOfAsSoonAsShortOnes()
{
    QStringList lines;
    for (int i = 0; i < 10000; ++i)
        lines << QStringLiteral("Best of breed at the county show, line %1").arg(i);
    // Bramble has the first 12 lines and Brook all 10000, so the two runs differ only in the
    // length of the notes.
    AddAnimal(QStringLiteral("Bramble"), {{"sex", "female"}, {"notes", lines.mid(0, 12).join(QLatin1Char('\n'))}});
    AddAnimal(QStringLiteral("Brook"), {{"sex", "female"}, {"notes", lines.join(QLatin1Char('\n'))}});
    ScriptedFileChooser& files = ScriptedFileChooser::install();
    // Returns the time from pressing Print in the chooser to the first message box, or -1 when
    // selecting, opening or showing the box fails.
    const auto untilTheBox = [&](const QString& name) {
        app().currentAnimal = std::make_shared<Animal>();
        if (!app().currentAnimal->SetCurrentAnimal(name))
            return -1.0;
        frmPrint* w = open();
        if (!w)
            return -1.0;
        w->chkShowNotes->setChecked(true);
        double pressed = 0, shown = -1;
        // The hook records the time at which each box is shown and returns false.
        m_env->prompt().passOver = [&](const Prompt::Box&) {
            shown = ThreadCpuMs();
            return false;
        };
        // Cancel is queued for the box, so nothing is printed and no file is asked for.
        m_env->prompt().answer(Prompt::Answer::Cancel);
        WhenModalShows([&](QWidget* chooser) {
            pressed = ThreadCpuMs();
            QTest::mouseClick(qobject_cast<frmPrinterList*>(chooser)->cmdPrint, Qt::LeftButton);
        });
        ClickDesignerToolbar(w, QStringLiteral("print"));
        // The hook is removed before the form is unloaded, so its captured locals are never used
        // after they go out of scope.
        m_env->prompt().passOver = nullptr;
        UnloadForm(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return shown < 0 ? -1.0 : shown - pressed;
    };
    std::vector<double> few, many;
    // Three interleaved runs per animal; the median of each set is compared so that one slow run
    // does not decide the result.
    for (int run = 0; run < 3; ++run) {
        few.push_back(untilTheBox(QStringLiteral("Bramble")));
        many.push_back(untilTheBox(QStringLiteral("Brook")));
    }
    // Every run must have returned a positive time; any -1 from a failed step fails this check.
    QVERIFY(*std::min_element(few.begin(), few.end()) > 0 && *std::min_element(many.begin(), many.end()) > 0);
    QVERIFY(files.asked.isEmpty()); // Cancel in the box prints nothing
    const QStringList said = m_env->prompt().messages();
    // Six messages: one box for each of the six runs.
    QCOMPARE(said.size(), 6);
    QVERIFY2(said.last().contains(QLatin1String("Notes / Awards: ")), qPrintable(said.last()));
    const double floor = Median(few), took = Median(many);
    SayTimed("warning of ten thousand lines against a dozen", took, 5 * floor);
    // Passes only if the median for 10000 lines is under five times the median for a dozen; for
    // example a floor of 4 ms allows up to 20 ms.
    QVERIFY2(took < 5 * floor, qPrintable(QStringLiteral("%1 times as long as for a dozen lines").arg(took / floor)));
}

QTEST_MAIN(tst_frmPrint)
#include "tst_frmprint.moc"
