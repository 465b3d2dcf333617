/*
 * Each value is checked for readability by measuring the pixels its window actually draws. Each
 * data row pairs a Show function with a palette. The function builds the herd's screen and returns
 * a Shown: a control, plus the rectangle its text occupies. everyValueReads sets the palette,
 * fills a fresh herd file with Bella, Rex and two weighings, and calls the function. It then
 * measures the rectangle: the commonest colour is taken as the background, and the text colour is
 * the one furthest from it. cleanup unloads the forms, flushes their deletion and restores the
 * light palette before the next row. colourMadeReadable tests ReadableOn directly on fixed colour
 * pairs.
 */
#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/ui/Colours.h"
#include "core/ui/Form.h"
#include "core/ui/frmNewUser.h"
#include "herd/ui/FinancePage.h"
#include "mainwindow/StartScreen.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmOpenFile.h"
#include "mainwindow/ui/frmTree.h"
#include "records/Weights.h"
#include "records/ui/HealthPage.h"
#include "records/ui/IndividualPage.h"
#include "records/ui/frmAdd.h"
#include "records/ui/frmVaccination.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/RecordLists.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTest>
#include <QTreeView>
#include <functional>

// Every value the program shows reads on a light and on a dark desktop: the contrast of its text on
// its background, measured from the pixels the window draws, reaches the floor for body text.
namespace {

void settle()
{
    // Forms unloaded through deleteLater are destroyed only when deferred-delete events are sent;
    // flushing them here keeps a closed form's window out of the next row.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A dark desktop as KDE's dark themes give it to a program: only the palette changes.
QPalette darkPalette()
{
    // Roles not set below keep the colours of a default-constructed palette.
    QPalette p;
    const QColor window(0x35, 0x35, 0x35);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    p.setColor(QPalette::AlternateBase, QColor(0x42, 0x42, 0x42));
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0x9a));
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    p.setColor(QPalette::Midlight, QColor(0x45, 0x45, 0x45));
    p.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x30));
    p.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x2a, 0x82, 0xda));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x7f, 0x7f, 0x7f));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x7f, 0x7f, 0x7f));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x7f, 0x7f, 0x7f));
    return p;
}

// Where a value is drawn: a control and the part of it the text stands in.
struct Shown {
    // A QPointer turns a control deleted before measurement into null, which everyValueReads
    // rejects instead of dereferencing.
    QPointer<QWidget> control;
    // In the control's own coordinates; measure maps it into the top-level window before grabbing.
    QRect area;
};
using Show = std::function<Shown()>;

// The main window on a page, showing Bella.
frmTree* mainWindowAt(const QString& page)
{
    frmTree* w = ShowRecordPage(page, {QStringLiteral("Bella"), QStringLiteral("Rex")});
    // Lets queued layout and paint work run so rows and labels have their final geometry when they
    // are located.
    QCoreApplication::processEvents();
    return w;
}

frmTree* mainWindow()
{
    return mainWindowAt(QStringLiteral("Individual"));
}

// The set-up wizard on the page of the breeder's name, reached by Next.
frmNewUser* wizardOnItsSecondPage()
{
    frmNewUser* w = frmNewUser::instance();
    w->show();
    QTest::qWaitForWindowExposed(w);
    // One click on the first Next button moves the wizard on to the breeder's-name page.
    QTest::mouseClick(w->cmdNext[0], Qt::LeftButton);
    return w;
}

frmOpenFile* startScreen()
{
    frmOpenFile::ShowScreen();
    frmOpenFile* w = frmOpenFile::loaded();
    QTest::qWaitForWindowExposed(w);
    return w;
}

Shown whole(QWidget* w)
{
    // A null widget gives an empty rectangle, which fails the row's check rather than crashing.
    return {w, w ? w->contentsRect() : QRect()};
}

// An unselected row's text (the selected one shows the desktop's highlight), past its tick box.
Shown listName(QListWidget* list)
{
    // A null list, an empty list or one with every row selected returns an empty Shown.
    for (int row = 0; list && row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        if (item->isSelected())
            continue;
        QRect r = list->visualItemRect(item);
        // A row with a check state draws its tick box at the left; skipping the indicator width
        // plus 8 pixels leaves only the name's glyphs in the area.
        if (item->data(Qt::CheckStateRole).isValid())
            r.setLeft(r.left() + list->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 8);
        return {list->viewport(), r};
    }
    return {};
}

Shown viewRow(QTreeView* view, int row)
{
    // A row beyond the model's count, or a missing view or model, gives an empty Shown; row 1
    // exists only because two weighings are added.
    if (!view || !view->model() || row >= view->model()->rowCount())
        return {};
    const QModelIndex index = view->model()->index(row, 0);
    // The first two columns are joined so the measured strip holds the text of both.
    return {view->viewport(), view->visualRect(index).united(view->visualRect(index.siblingAtColumn(1)))};
}

struct Measure {
    // A ratio of 1 is a colour against itself, so an area of one flat colour keeps this value and
    // fails.
    double contrast = 1;
    // Pixels more than 1.5:1 from the background, summed over all such colours.
    int textPixels = 0;
    QColor background;
    QColor text;
};

// The commonest colour of the area is its background; the text's colour is the one that stands out
// most from it (the full colour of a glyph's stem, past its smoothed edges).
Measure measure(const Shown& shown)
{
    QWidget* window = shown.control->window();
    const QRect inWindow(shown.control->mapTo(window, shown.area.topLeft()), shown.area.size());
    // Grabbing the top-level window rather than the control captures what the parents paint behind
    // it; RGB32 gives opaque pixel values that can be counted as keys.
    const QImage shot = window->grab(inWindow).toImage().convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ++counts[shot.pixel(x, y)];
    // On a tie in counts, the colour the hash visits first becomes the background.
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    Measure m;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double c = Contrast(QColor(it.key()), QColor(background));
        // The 1.5 threshold leaves out faint smoothing pixels close to the background, so
        // textPixels counts only clearly drawn glyph pixels.
        if (c > 1.5)
            m.textPixels += it.value();
        // The strictly highest contrast wins, which picks the solid stem colour over its lighter
        // edges.
        if (c > m.contrast) {
            m.contrast = c;
            m.text = QColor(it.key());
        }
    }
    m.background = QColor(background);
    return m;
}

} // namespace

// Registers the std::function type so it can be a QTest data column.
Q_DECLARE_METATYPE(Show)

class tst_ReadableColours : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void everyValueReads_data();
    void everyValueReads();
    void colourMadeReadable_data();
    void colourMadeReadable();

private:
    // The Fusion style's standard palette, captured once and restored after every row.
    QPalette m_light;
};

void tst_ReadableColours::initTestCase()
{
    InstallUiHooks();
    // With Fusion set, the light palette is that style's standardPalette, so the light rows do not
    // depend on the desktop's own theme.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    m_light = QApplication::style()->standardPalette();
}

void tst_ReadableColours::cleanup()
{
    // Forms go first, then their deferred deletion, so no old window repaints with the restored
    // palette.
    UnloadAllForms();
    settle();
    QApplication::setPalette(m_light);
}

void tst_ReadableColours::everyValueReads_data()
{
    QTest::addColumn<Show>("show");
    QTest::addColumn<bool>("dark");
    // Each entry returns where one value is drawn; the loop at the end turns each into two rows,
    // light and dark.
    const QList<std::pair<const char*, Show>> values = {
        {"search results' names",
         [] {
             frmTree* w = mainWindow();
             QTest::mouseClick(w->cmdSearchButton, Qt::LeftButton); // "<": the pane slides out
             // The pane slides open, so the list is located once its state reads Open; if the wait
             // times out, the row measures whatever is drawn at that moment.
             QTest::qWaitFor([w] { return w->searchPaneState() == SearchPane::State::Open; });
             return listName(w->searchList);
         }},
        {"Individual page's title",
         [] { return whole(mainWindowAt(QStringLiteral("Individual"))->fmeIndividual->lblBoldTitle); }},
        {"Individual page's details",
         [] { return whole(mainWindowAt(QStringLiteral("Individual"))->fmeIndividual->lblDetails); }},
        {"striped list, first row", [] { return viewRow(mainWindowAt(QStringLiteral("Health"))->fmeHealth->lstWeight, 0); }},
        {"striped list, striped row",
         [] { return viewRow(mainWindowAt(QStringLiteral("Health"))->fmeHealth->lstWeight, 1); }},
        {"Finance totals",
         [] { return whole(mainWindowAt(QStringLiteral("Finance"))->fmeExpenditure->lblExpendInfo); }},
        {"treatment editor's names",
         [] {
             ShowTreatmentEditor();
             frmVaccination* w = frmVaccination::loaded();
             QTest::qWaitForWindowExposed(w);
             return listName(w->searchList);
         }},
        {"name typed into the set-up wizard's yellow box",
         [] {
             frmNewUser* w = wizardOnItsSecondPage();
             // The box is marked as missing before text is typed, so the typed name is measured on
             // the marked background.
             w->MarkMissingBoxes({QStringLiteral("txtBreeder")});
             w->txtBreeder->clear();
             QTest::keyClicks(w->txtBreeder, QStringLiteral("Hazel Wood"));
             // A 4-pixel inset keeps the box's frame out of the area, leaving the text and its
             // background.
             return Shown{w->txtBreeder, w->txtBreeder->rect().adjusted(4, 4, -4, -4)};
         }},
        {"set-up wizard's help panel",
         [] {
             frmNewUser* w = wizardOnItsSecondPage();
             QTest::mouseClick(w->txtBreeder, Qt::LeftButton);
             return whole(w->lblPersonalHelp);
         }},
        {"animal editor's red \"* Name\"",
         [] {
             app().editMode = false;
             frmAdd* w = frmAdd::instance();
             w->show();
             QTest::qWaitForWindowExposed(w);
             return whole(w->Label1);
         }},
        {"start-screen tile's herd name", [] { return whole(startScreen()->lblFolder.value(1)); }},
        {"start-screen tile's count", [] { return whole(startScreen()->lblRecords.value(1)); }},
        {"start-screen tile's last change", [] { return whole(startScreen()->lblModified.value(1)); }},
        {"start-screen tile's warning",
         [] {
             // A herd file with a trigger of its own is listed as one that cannot be read.
             NewDataFile(QStringLiteral("Odd"));
             app().dbMain->exec(QStringLiteral("CREATE TRIGGER odd AFTER INSERT ON tree BEGIN SELECT 1; END"));
             frmOpenFile* w = startScreen();
             // The tile is found by its text; if no tile shows TileUnreadableText, the empty Shown
             // fails the row.
             for (QLabel* records : std::as_const(w->lblRecords))
                 if (records->text() == TileUnreadableText())
                     return whole(records);
             return Shown{};
         }},
        {"selected tab's caption",
         [] {
             frmTree* w = mainWindow();
             // Activating the window and giving the tab bar focus makes the selected tab draw in
             // its active, focused state.
             w->activateWindow();
             QTest::qWaitForWindowActive(w);
             w->TabStrip1->setFocus(Qt::TabFocusReason);
             QCoreApplication::processEvents();
             return Shown{w->TabStrip1, w->TabStrip1->tabRect(w->TabStrip1->currentIndex()).adjusted(4, 4, -4, -4)};
         }},
    };
    for (const auto& [name, show] : values) {
        QTest::addRow("%s, light", name) << show << false;
        QTest::addRow("%s, dark", name) << show << true;
    }
}

void tst_ReadableColours::everyValueReads()
{
    QFETCH(Show, show);
    QFETCH(bool, dark);
    // Set before any form is made, so every window created in this row starts with this palette.
    QApplication::setPalette(dark ? darkPalette() : m_light);
    TestEnv env;
    NewDataFile(QStringLiteral("Colours"));
    UseRabbitSettings();
    if (frmNewUser::isLoaded())
        frmNewUser::loaded()->Discard();
    AddStockAnimal(QStringLiteral("Bella"), QStringLiteral("female"), {{"breed", "Rex"}});
    AddStockAnimal(QStringLiteral("Rex"), QStringLiteral("male"), {{"breed", "Rex"}});
    AddWeighing(QStringLiteral("Bella"), QDate(2024, 3, 1), QStringLiteral("10:00"), QStringLiteral("2.5"));
    AddWeighing(QStringLiteral("Bella"), QDate(2024, 4, 1), QStringLiteral("10:00"), QStringLiteral("2.9"));
    // A new Animal set to Bella, so pages that show the current animal show her.
    app().currentAnimal = std::make_shared<Animal>();
    app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bella"));

    const Shown shown = show();
    // A value that could not be found fails here, rather than as a meaningless contrast.
    QVERIFY(shown.control && !shown.area.isEmpty());
    // Some forms become visible only after later events, so visibility is polled.
    QTRY_VERIFY(shown.control->isVisible());
    QCoreApplication::processEvents();
    const Measure m = measure(shown);
    // Text of the background's own colour does not stand out at all.
    const QString found = QStringLiteral("contrast %1:1, %2 on %3, %4 pixels stand out")
                              .arg(m.contrast, 0, 'f', 2)
                              .arg(m.text.name(), m.background.name())
                              .arg(m.textPixels);
    // Both limits must hold. Fewer than 8 standing-out pixels means no text was drawn, even if one
    // stray pixel has a high contrast. The strongest colour must reach kReadableContrast against
    // the background.
    QVERIFY2(m.textPixels >= 8 && m.contrast >= kReadableContrast, qPrintable(found));
    UnloadAllForms();
    settle();
}

// A coloured text keeps its colour where it reads, and is made lighter or darker, keeping its hue,
// where it does not.
void tst_ReadableColours::colourMadeReadable_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("kept");
    // Blue already reads on white and must come back unchanged; the other rows must be lightened
    // or darkened.
    QTest::newRow("blue on white") << QColor(0, 0, 255) << QColor(Qt::white) << true;
    QTest::newRow("red on white") << QColor(255, 0, 0) << QColor(Qt::white) << false;
    QTest::newRow("blue on dark grey") << QColor(0, 0, 255) << QColor(0x35, 0x35, 0x35) << false;
    QTest::newRow("navy on black") << QColor(0, 0, 0x80) << QColor(Qt::black) << false;
    QTest::newRow("black on black") << QColor(Qt::black) << QColor(Qt::black) << false;
}

void tst_ReadableColours::colourMadeReadable()
{
    QFETCH(QColor, colour);
    QFETCH(QColor, background);
    QFETCH(bool, kept);
    // The background is passed as a one-element list.
    const QColor readable = ReadableOn(colour, {background});
    QVERIFY(Contrast(readable, background) >= kReadableContrast);
    QCOMPARE(readable == colour, kept);
    // Hue is compared only for saturated colours: for a grey such as black, hslHue returns -1, so
    // black on black is checked on contrast alone.
    if (colour.hslSaturation() > 0)
        QCOMPARE(readable.hslHue(), colour.hslHue());
}

QTEST_MAIN(tst_ReadableColours)
#include "tst_readablecolours.moc"
