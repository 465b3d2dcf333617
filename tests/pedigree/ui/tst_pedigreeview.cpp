/*
 * Checks the pedigree view's layout and drawing on its own, without the main window. Each test
 * builds a Chart fixture: a new data file, a user with the words Buck, Doe, Sire, Dam and a Prefix
 * value listing Ch and GC, and a pedigree view inside a host widget named frmTree. Chart::show
 * makes an animal current, calls showPedigree and returns the last slot the call writes back.
 * Tests then compare the pixel rectangles of boxes, brackets and headings with the chart model's
 * twip geometry, and read box text, colours and visibility. Slot 0 is the subject, and slots 2n+1
 * and 2n+2 hold the sire and dam of slot n.
 */
#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Platform.h"
#include "core/User.h"
#include "mainwindow/ui/frmTree.h"
#include "core/TextUtils.h"
#include "pedigree/ui/PedigreeView.h"
#include "pedigree/DisplayOptions.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// A herd file, its settings, and a pedigree view inside a host window named as the main window.
struct Chart {
    // Starts from a new data file with no main window loaded, and sets the user's words that the
    // captions and red colouring use. The host is 1000 by 700 pixels and the view is 50 pixels
    // shorter.
    Chart()
    {
        NewDataFile(QStringLiteral("Chart"));
        frmTree::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto user = std::make_shared<User>();
        user->Male = QStringLiteral("Buck");
        user->Female = QStringLiteral("Doe");
        user->Father = QStringLiteral("Sire");
        user->Mother = QStringLiteral("Dam");
        user->Prefix = QStringLiteral("Ch,GC");
        app().currentUser = user;
        // The images folder holds the background picture, whose removal the connector test checks.
        app().imagesFolder = app().appDataFolder + QStringLiteral("images/");
        host = std::make_unique<QWidget>();
        host->setObjectName(QStringLiteral("frmTree"));
        host->resize(1000, 700);
        // The view is a child of the host, so resetting host also deletes it. view is a raw
        // pointer and must not be used after that.
        view = new pedigree(host.get());
        view->resize(1000, 650);
    }
    // The host, and with it the view, goes before the main window is unloaded.
    ~Chart()
    {
        host.reset();
        frmTree::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Makes the named animal current (a row is added when missing) and draws its pedigree.
    int show(const QString& name, int generations, int noPopups = 0)
    {
        // A fresh Animal replaces the current one each time. With an empty name it stays unset,
        // which animalWithoutNameOnlyClears relies on.
        app().currentAnimal = std::make_shared<Animal>();
        if (!name.isEmpty())
            app().currentAnimal->SetCurrentAnimal(name);
        // 17 is a marker. showPedigree writes the last slot it lays out into lastSlot, and a call
        // that lays nothing out leaves 17 in place.
        int lastSlot = 17;
        // noPopups 0 shows names alone with hover cards, and 1 puts the fields into the boxes.
        view->showPedigree(app().currentAnimal->dbName, names, lastSlot, host.get(), generations, noPopups);
        return lastSlot;
    }
    TestEnv env;
    std::unique_ptr<QWidget> host;
    pedigree* view = nullptr;
    QStringList names;
};

// Converts a chart rectangle in twips to the pixel rectangle that the view's widgets or painted
// areas are expected to take.
QRect pixelsOf(const ChartRect& r)
{
    return TwipsToPixelRect(r.left, r.top, r.width, r.height);
}

} // namespace

// initTestCase runs once before all tests and points user-scope settings at a temporary folder
// kept for the test object's lifetime.
class tst_PedigreeView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void generationsChooseLayout_data();
    void generationsChooseLayout();
    void fiveAfterSevenParksAndSevenBringsBack();
    void animalWithoutNameOnlyClears();
    void homePositionMovesChartOnly();
    void bracketPicture();
    void connectorFoldersAndBackground();
    void subjectBoxWithSiblings();
    void ancestorBoxesNamesOrDetails();
    void missingRowsHideBoxesNotBrackets();
    void nextAnimalReusesShownBoxes();
    void redForPrefixOrTitle();
    void paintedAsLabelsWere();
    void fullStopCaptions();
    void subjectPhotoAndFrame();
    void headingsReadWhole_data();
    void headingsReadWhole();

private:
    QTemporaryDir m_settings;
};

// Four generations use slots up to 62 with the explore pad hidden. 7, 5 and 0 all take the
// seven-generation layout, with slots up to 254 and the pad shown.
void tst_PedigreeView::generationsChooseLayout_data()
{
    QTest::addColumn<int>("generations");
    QTest::addColumn<int>("lastSlot");
    QTest::addColumn<bool>("pad");
    QTest::newRow("4") << 4 << 62 << false;
    QTest::newRow("7") << 7 << 254 << true;
    QTest::newRow("5") << 5 << 254 << true;
    QTest::newRow("0") << 0 << 254 << true;
}

void tst_PedigreeView::generationsChooseLayout()
{
    QFETCH(int, generations);
    QFETCH(int, lastSlot);
    QFETCH(bool, pad);
    Chart chart;
    AddAnimal(QStringLiteral("Star"));
    QCOMPARE(chart.show(QStringLiteral("Star"), generations), lastSlot);
    // isVisibleTo the host gives the answer whether or not the host itself is on screen.
    QCOMPARE(chart.view->imgExplore->isVisibleTo(chart.host.get()), pad);
    // The children stand where the geometry says.
    const PedigreeChart& c = chart.view->chart();
    QCOMPARE(chart.view->bracketRect(0), pixelsOf(c.bracket(0)));
    QCOMPARE(chart.view->boxRect(2).topLeft(), pixelsOf(c.box(2)).topLeft());
    // The top of the sire-dam bracket tells which layout ran: 2050 twips for four generations,
    // 7295 otherwise.
    QCOMPARE(c.bracket(0).top, generations == 4 ? 2050 : 7295);
}

// Before any display the frame, photo and subject box have lefts 0, 45 and 60, and seven
// generations keep them. Four generations move the photo and box to 60 and 85 and park the unused
// elements. Seven generations again bring those elements back, while the lefts stay at 60 and 85.
void tst_PedigreeView::fiveAfterSevenParksAndSevenBringsBack()
{
    Chart chart;
    AddAnimal(QStringLiteral("Star"));
    const PedigreeChart& c = chart.view->chart();
    // Design lefts until a five-generation display.
    QCOMPARE((QList<int>{c.frame().left, c.photo().left, c.box(0).left}), (QList<int>{0, 45, 60}));
    chart.show(QStringLiteral("Star"), 7);
    QCOMPARE((QList<int>{c.frame().left, c.photo().left, c.box(0).left}), (QList<int>{0, 45, 60}));

    chart.show(QStringLiteral("Star"), 4);
    QCOMPARE((QList<int>{c.frame().left, c.photo().left, c.box(0).left}), (QList<int>{0, 60, 85}));
    // Unused elements are parked 5000 twips left of the canvas, at this pixel x.
    const int parked = TwipsToPixels(-5000, TwipsPerPixelX());
    // Slots from 31 on belong to generations past four. Bracket b joins slots 2b+1 and 2b+2, so
    // bracket 15 is the first that joins parked slots, 31 and 32.
    for (int slot = 31; slot < 255; ++slot)
        QCOMPARE(chart.view->boxRect(slot).x(), parked);
    for (int b = 15; b < 127; ++b)
        QCOMPARE(chart.view->bracketRect(b).x(), parked);
    for (int h = 4; h < 7; ++h)
        QCOMPARE(chart.view->headingRect(h).x(), parked);
    // Bracket 14 joins slots 29 and 30, so it stays in place.
    QVERIFY(chart.view->bracketRect(14).x() > 0);
    QVERIFY(!chart.view->imgExplore->isVisibleTo(chart.host.get()));

    chart.show(QStringLiteral("Star"), 7);
    // Slot 254 is the last of seven generations, and bracket 126 joins slots 253 and 254. Heading
    // 6 shares that bracket's left of 18915 twips, 300 less than the box's 19215.
    QCOMPARE(chart.view->boxRect(254).x(), TwipsToPixels(19215, TwipsPerPixelX()));
    QCOMPARE(chart.view->bracketRect(126).x(), TwipsToPixels(18915, TwipsPerPixelX()));
    QCOMPARE(chart.view->headingRect(6).x(), TwipsToPixels(18915, TwipsPerPixelX()));
    QVERIFY(chart.view->imgExplore->isVisibleTo(chart.host.get()));
    QCOMPARE((QList<int>{c.frame().left, c.photo().left, c.box(0).left}), (QList<int>{0, 60, 85}));
}

// Showing with no name after a four-generation chart clears without laying out. Positions from
// element 2 on stay put, and the pad stays hidden. The subject label stays visible but empty,
// every ancestor box, bracket and heading is hidden, and the background stays loaded.
void tst_PedigreeView::animalWithoutNameOnlyClears()
{
    Chart chart;
    AddAnimal(QStringLiteral("Star"));
    chart.show(QStringLiteral("Star"), 4);
    const QVector<ChartRect> before = chart.view->chart().elements();

    QCOMPARE(chart.show(QString(), 7), 17); // last slot untouched
    for (int i = 2; i < PedigreeChart::kElements; ++i) { // no layout ran
        QCOMPARE(chart.view->chart().elements()[i].left, before[i].left);
        QCOMPARE(chart.view->chart().elements()[i].top, before[i].top);
    }
    QVERIFY(chart.view->imgExplore->isHidden()); // the five-generation state stays
    QVERIFY(chart.view->lblCavy0->isVisibleTo(chart.host.get()));
    QCOMPARE(chart.view->lblCavy0->text(), QString());
    for (int slot = 1; slot < 255; ++slot)
        QVERIFY(!chart.view->boxShown(slot));
    for (int b = 0; b < PedigreeChart::kBrackets; ++b)
        QVERIFY(!chart.view->bracketShown(b));
    for (int h = 0; h < PedigreeChart::kHeadings; ++h)
        QVERIFY(!chart.view->headingShown(h));
    QVERIFY(chart.view->imgBackground->pixmap().toImage().width() > 0); // the background is still loaded
}

// moveChart shifts the chart elements by twips, here 6200 left and 9100 up. The two resets then
// bring the frame top into 1..500 twips and the subject box's left into 0..788, and zero both
// bars. The background, pad, bars and Top button keep their geometry throughout.
void tst_PedigreeView::homePositionMovesChartOnly()
{
    Chart chart;
    AddAnimal(QStringLiteral("Star"));
    chart.show(QStringLiteral("Star"), 7);
    pedigree* v = chart.view;
    // Geometry of the widgets outside the chart, which moving and resetting must leave alone.
    const QList<QRect> fixed{v->imgBackground->geometry(), v->imgExplore->geometry(), v->hScrollPedigree->geometry(),
                             v->vScrollPedigree->geometry(), v->cmdScroll->geometry()};
    const QPoint boxAt = v->boxRect(5).topLeft();
    const int leftBefore = v->chart().box(5).left;

    v->moveChart(-6200, -9100);
    QCOMPARE(v->chart().box(5).left, leftBefore - 6200);
    QCOMPARE(v->boxRect(5).topLeft(), pixelsOf(v->chart().box(5)).topLeft());
    QVERIFY(v->boxRect(5).topLeft() != boxAt);
    v->resetHorizontal();
    v->resetVertical();
    const PedigreeChart& c = v->chart();
    QVERIFY(c.frame().top >= 1 && c.frame().top <= 500);
    QVERIFY(c.box(0).left >= 0 && c.box(0).left <= 788);
    QCOMPARE(v->shpSubjectAnimal->geometry(), pixelsOf(c.frame()));
    QCOMPARE(v->boxRect(5).topLeft(), pixelsOf(c.box(5)).topLeft());
    QCOMPARE(v->hScrollPedigree->value(), 0);
    QCOMPARE(v->vScrollPedigree->value(), 0);
    QCOMPARE((QList<QRect>{v->imgBackground->geometry(), v->imgExplore->geometry(), v->hScrollPedigree->geometry(),
                           v->vScrollPedigree->geometry(), v->cmdScroll->geometry()}),
             fixed);
}

// Grabs two shown brackets of different sizes from the painted view and samples points at
// fractions of each. The top and bottom arms and the left stem must be dark, except for a gap
// between 37 % and 64 % of the height. The right middle must be light. Dark means over half opaque
// with lightness under 100.
void tst_PedigreeView::bracketPicture()
{
    Chart chart;
    AddAnimal(QStringLiteral("Star"), {{"ps", "Sire"}});
    AddAnimal(QStringLiteral("Sire"), {{"ps", "Grand"}, {"sex", "male"}});
    AddAnimal(QStringLiteral("Grand"), {{"sex", "male"}});
    chart.host->show();
    chart.show(QStringLiteral("Star"), 4);
    // Two brackets of different sizes, as painted over the background: the picture is stretched to each.
    for (int index : {0, 1}) {
        const QRect at = chart.view->bracketRect(index);
        QVERIFY(at.width() > 5 && at.height() > 50);
        const QImage img = chart.view->grab(at).toImage();
        const auto dark = [&](double x, double y) {
            // x and y are fractions of the grab, so 0.95 lands near the right edge whatever the
            // width. In a 100-pixel grab it reads column 94, since int(0.95 × 99) is 94.
            const QColor c = img.pixelColor(int(x * (img.width() - 1)), int(y * (img.height() - 1)));
            return c.alpha() > 128 && c.lightness() < 100;
        };
        QVERIFY(dark(0.0, 0.01));  // top arm
        QVERIFY(dark(0.95, 0.01));
        QVERIFY(dark(0.0, 0.30));  // stem above the gap
        QVERIFY(!dark(0.0, 0.40)); // the gap, 37 % to 64 %
        QVERIFY(!dark(0.0, 0.60));
        QVERIFY(dark(0.0, 0.70));  // stem below the gap
        QVERIFY(dark(0.95, 0.99)); // bottom arm
        QVERIFY(!dark(0.95, 0.5)); // open to the right
    }
    // Only shown brackets are painted: the dam's side has none.
    QVERIFY(!chart.view->bracketShown(2));
    // Bracket 2's rectangle is still defined, so its left column can be sampled, and every pixel
    // there must have lightness of 100 or more.
    const QImage unused = chart.view->grab(chart.view->bracketRect(2)).toImage();
    for (int y = 0; y < unused.height(); ++y)
        QVERIFY(QColor(unused.pixel(0, y)).lightness() >= 100);
}

// Showing a chart removes empty Connectors folders from both the app data folder and the data
// folder, but keeps one that holds a file. The background comes from the images folder and fills
// the host. If that picture is missing, the one already loaded is kept and no prompt is raised.
void tst_PedigreeView::connectorFoldersAndBackground()
{
    Chart chart;
    AddAnimal(QStringLiteral("Star"));
    QDir().mkpath(app().appDataFolder + QStringLiteral("Connectors"));
    QDir().mkpath(app().dataFolder + QStringLiteral("Connectors"));
    chart.show(QStringLiteral("Star"), 7);
    QVERIFY(!QDir(app().appDataFolder + QStringLiteral("Connectors")).exists());
    QVERIFY(!QDir(app().dataFolder + QStringLiteral("Connectors")).exists());

    // A folder holding the user's copies stays.
    QDir().mkpath(app().appDataFolder + QStringLiteral("Connectors"));
    QFile own(app().appDataFolder + QStringLiteral("Connectors/mine.svg"));
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.close();
    chart.show(QStringLiteral("Star"), 7);
    QVERIFY(QFile::exists(own.fileName()));

    // The background is the picture of the images folder; a missing one changes nothing, silently.
    const QImage first = chart.view->imgBackground->pixmap().toImage();
    QVERIFY(!first.isNull());
    // The background is sized to the host, 1000 by 700, not to the shorter view.
    QCOMPARE(chart.view->imgBackground->size(), chart.host->size());
    QFile::remove(app().imagesFolder + QStringLiteral("background - Blue tree.jpg"));
    chart.show(QStringLiteral("Star"), 7);
    QCOMPARE(chart.view->imgBackground->pixmap().toImage(), first);
    QVERIFY(chart.env.prompt().shown.isEmpty());
}

namespace {

// Star's pedigree: sire Sultan (a title in the name), dam O'Hara (stored "O$Hara", prefix "GC"),
// grandparents Rex and Queen on the sire's side, five generations up the sire line.
void addStarsHerd()
{
    // Stored values use '$' where an apostrophe is shown. O$Hara is displayed as O'Hara and the
    // breed Rex$s as Rex's in the checks below.
    AddAnimal(QStringLiteral("Star"), {{"ps", "Ch Sultan"}, {"pd", "O$Hara"}, {"sex", "female"},
                                       {"dob", "2024-05-17"}, {"breed", "Rex"}, {"colour", "Castor"}, {"tag", "T1"}});
    AddAnimal(QStringLiteral("Ch Sultan"), {{"ps", "Rex"}, {"pd", "Queen"}, {"sex", "male"}, {"breed", "Rex$s"},
                                            {"colour", "Black"}, {"tag", "T2"}});
    AddAnimal(QStringLiteral("O$Hara"),
              {{"sex", "female"}, {"prefix", "GC"}, {"breed", "Lop"}, {"colour", "Fawn"}, {"tag", "T3"}});
    // Rex, Rex Sr, Rex G and Rex GG go up the sire line into slots 3, 7, 15 and 31.
    AddAnimal(QStringLiteral("Rex"), {{"ps", "Rex Sr"}, {"sex", "male"}, {"colour", "Blue"}, {"tag", "T"}});
    AddAnimal(QStringLiteral("Queen"), {{"sex", "female"}, {"colour", "Lilac"}});
    AddAnimal(QStringLiteral("Rex Sr"), {{"ps", "Rex G"}, {"sex", "male"}, {"colour", "Opal"}, {"tag", "T7"}});
    AddAnimal(QStringLiteral("Rex G"), {{"ps", "Rex GG"}, {"sex", "male"}, {"colour", "Sable"}, {"tag", "T15"}});
    AddAnimal(QStringLiteral("Rex GG"), {{"sex", "male"}, {"colour", "Cream"}});
    // Full siblings of Star, and a half sibling that is not one.
    AddAnimal(QStringLiteral("Bramble"), {{"ps", "Ch Sultan"}, {"pd", "O$Hara"}, {"sex", "male"}});
    AddAnimal(QStringLiteral("Briar"), {{"ps", "Ch Sultan"}, {"pd", "O$Hara"}, {"sex", "female"}, {"prefix", "GC"}});
    // Half shares only the sire, so she must not be listed among Star's siblings.
    AddAnimal(QStringLiteral("Half"), {{"ps", "Ch Sultan"}, {"pd", "Queen"}, {"sex", "female"}});
}

// Turns each newline into CR LF, the line ending of the view's texts, so that expected strings can
// be written with \n.
QString crLf(QString text)
{
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

} // namespace

// The subject caption lists Star's fields, with the user's word Doe for her sex and the date as
// day/month/year. After a dotted line come the full siblings, marked (B) for the male and (D) for
// the female. Briar's prefix GC goes before her name. A large litter then checks that the panel
// grows to hold the whole caption.
void tst_PedigreeView::subjectBoxWithSiblings()
{
    Chart chart;
    addStarsHerd();
    chart.show(QStringLiteral("Star"), 4);
    const QString caption = chart.view->lblCavy0->text();
    QVERIFY2(caption.startsWith(crLf("Star\nSex:     Doe\nDOB:    17/05/2024\nBreed:  Rex\nColour:   Castor\nReg: T1")),
             qPrintable(caption));
    QVERIFY2(caption.endsWith(crLf("\n.................\nSame Family Tree:\nBramble (B)\nGC Briar (D)")),
             qPrintable(caption));
    QCOMPARE(caption.count(QStringLiteral("Star")), 1); // never listed among its siblings
    QCOMPARE(chart.view->lblCavy0->property("Tag").toString(), QStringLiteral("Star"));
    QVERIFY(chart.view->shpSubjectAnimal->isVisibleTo(chart.host.get()));

    // A large litter: the panel grows to hold the whole list.
    for (int n = 1; n <= 8; ++n)
        AddAnimal(QStringLiteral("Kit %1").arg(n), {{"ps", "Ch Sultan"}, {"pd", "O$Hara"}, {"sex", "male"}});
    chart.show(QStringLiteral("Star"), 4);
    QLabel* text = chart.view->lblCavy0;
    QVERIFY(text->text().endsWith(QStringLiteral("Kit 8 (B)")));
    // heightForWidth is the height the label needs at its current width, and it must fit within
    // the height the label was given.
    QVERIFY2(text->heightForWidth(text->width()) <= text->height(),
             qPrintable(QStringLiteral("%1 > %2").arg(text->heightForWidth(text->width())).arg(text->height())));
    const QRect panel = chart.view->shpSubjectAnimal->geometry();
    QVERIFY2(text->geometry().bottom() < panel.bottom(),
             qPrintable(QStringLiteral("text to %1, panel to %2").arg(text->geometry().bottom()).arg(panel.bottom())));
}

// Boxes show names alone while hover cards are on, and the chosen fields when details are on. The
// printOptions and fieldOrder settings then change which fields appear and whether they share one
// line.
void tst_PedigreeView::ancestorBoxesNamesOrDetails()
{
    Chart chart;
    addStarsHerd();
    pedigree* v = chart.view;

    // Hover cards on: the boxes show names alone.
    chart.show(QStringLiteral("Star"), 7);
    QCOMPARE(v->boxText(1).trimmed(), QStringLiteral("Ch Sultan"));
    QCOMPARE(v->boxText(2).trimmed(), QStringLiteral("GC O'Hara"));
    QCOMPARE(v->boxTag(2), QStringLiteral("O$Hara"));
    QCOMPARE(v->boxText(15).trimmed(), QStringLiteral("Rex G"));

    // Details: the program's start options (colour and registration from column 1 on, column 4 on
    // one line), stored apostrophes shown.
    chart.show(QStringLiteral("Star"), 7, 1);
    // The expected text is wrapped at 45 by the same WordWrap. The sire's box starts with the
    // user's word Sire, and the other boxes start with the name between spaces.
    QCOMPARE(v->boxText(1), WordWrap(crLf("Sire:  Ch Sultan \nColour: Black\nRegistration: T2\n"), 45));
    QCOMPARE(v->boxText(3), WordWrap(crLf(" Rex \nColour: Blue\n"), 45)); // "T" is too short
    QCOMPARE(v->boxText(7), WordWrap(crLf(" Rex Sr \nColour: Opal\nRegistration: T7\n"), 45));
    // In slot 15, colour and registration share one line in square brackets.
    QCOMPARE(v->boxText(15), WordWrap(crLf(" Rex G \n[Sable] [T15] "), 45));
    QCOMPARE(v->boxText(31), WordWrap(QStringLiteral(" Rex GG "), 45)); // name only from slot 31

    // Both one-line switches on; then a field order of nine 1s with breed shown for the parents.
    DisplayOptions& options = displayOptions();
    options.printOptions[kOneLineColumn3Option] = 1;
    options.printOptions[0 * 5 + 1] = 1;
    options.fieldOrder = QStringLiteral("111111111");
    chart.show(QStringLiteral("Star"), 4, 1);
    QCOMPARE(v->boxText(7), WordWrap(crLf(" Rex Sr \n"), 45)); // breed off in column 3
    // In this field order the digit 1 stands for breed, so nine 1s give nine breed lines, with
    // Rex$s shown as Rex's.
    QCOMPARE(v->boxText(1).count(QStringLiteral("Breed: Rex's")), 9);
    // With "12a", box 1 shows breed and then colour, and registration, which is not in the order,
    // is left out.
    options.fieldOrder = QStringLiteral("12a");
    options.printOptions[2 * 5 + 1] = 1;
    chart.show(QStringLiteral("Star"), 4, 1);
    QCOMPARE(v->boxText(1), WordWrap(crLf("Sire:  Ch Sultan \nBreed: Rex's\nColour: Black\n"), 45));
    options.fieldOrder = QStringLiteral("3");
    options.printOptions[kOneLineColumn4Option] = 1;
    chart.show(QStringLiteral("Star"), 4, 1);
    // With field order "3" and the column-4 one-line switch on, box 7 shows only its registration,
    // in brackets.
    QCOMPARE(v->boxText(7), WordWrap(crLf(" Rex Sr \n[T7] "), 45));
}

// Boxes show only for animals that have rows, so Ghost and Unknown leave slots 2 and 4 hidden.
// Here each bracket is shown exactly when one of the two boxes it joins is shown. Bracket 2 (slots
// 5, 6) and bracket 4 (slots 9, 10) are therefore hidden.
void tst_PedigreeView::missingRowsHideBoxesNotBrackets()
{
    Chart chart;
    // Sire known, dam with no row; in generation 3 only slots 7 and 8.
    AddAnimal(QStringLiteral("Kit"), {{"ps", "Sire"}, {"pd", "Ghost"}, {"sex", "male"}});
    AddAnimal(QStringLiteral("Sire"), {{"ps", "Grand"}, {"pd", "Unknown"}, {"sex", "male"}});
    AddAnimal(QStringLiteral("Grand"), {{"ps", "GG Sire"}, {"pd", "GG Dam"}, {"sex", "male"}});
    AddAnimal(QStringLiteral("GG Sire"), {{"sex", "male"}});
    AddAnimal(QStringLiteral("GG Dam"), {{"sex", "female"}});
    chart.show(QStringLiteral("Kit"), 4);
    pedigree* v = chart.view;
    QStringList shown;
    for (int slot = 1; slot < 31; ++slot) {
        if (v->boxShown(slot))
            shown << QString::number(slot);
    }
    QCOMPARE(shown, (QStringList{"1", "3", "7", "8"}));
    QVERIFY(v->bracketShown(0));
    QVERIFY(v->bracketShown(1));
    QVERIFY(!v->bracketShown(2));
    QVERIFY(v->bracketShown(3));
    QVERIFY(!v->bracketShown(4));
    // Heading 2 titles generation three, slots 7 to 14, and shows because slots 7 and 8 do.
    // Heading 3, for slots 15 to 30, has no shown box.
    QVERIFY(v->headingShown(2));
    QCOMPARE(v->headingText(2), QStringLiteral("Great Grandparents"));
    QVERIFY(!v->headingShown(3));
    QVERIFY(v->boxText(2).isEmpty());
}

// Counts the hide and show events of widgets.
class VisibilityCounter : public QObject {
public:
    // Counts hide and show events but never consumes them: returning false lets each watched
    // widget still receive every event.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide || e->type() == QEvent::Show)
            ++changes;
        return false;
    }
    int changes = 0;
};

// Moving from Kit to Pip causes no hide or show event on the canvas or the subject label. The
// shared sire side keeps its boxes, and the slots only Kit used, 5 and 6, are emptied and hidden.
// An animal with no parents then leaves all 30 ancestor slots up to slot 30 hidden.
void tst_PedigreeView::nextAnimalReusesShownBoxes()
{
    Chart chart;
    // Two half-siblings: same sire line, different dams; the second dam has no parents.
    AddAnimal(QStringLiteral("Kit"), {{"ps", "Sire"}, {"pd", "Dam"}, {"sex", "male"}});
    AddAnimal(QStringLiteral("Pip"), {{"ps", "Sire"}, {"pd", "Doe"}, {"sex", "female"}});
    AddAnimal(QStringLiteral("Sire"), {{"ps", "Grand"}, {"pd", "Granny"}, {"sex", "male"}});
    AddAnimal(QStringLiteral("Dam"), {{"ps", "Dam Sire"}, {"pd", "Dam Dam"}, {"sex", "female"}});
    AddAnimal(QStringLiteral("Doe"), {{"sex", "female"}});
    for (const char* name : {"Grand", "Granny", "Dam Sire", "Dam Dam"})
        AddAnimal(QString::fromLatin1(name), {{"sex", "male"}});
    chart.host->show();
    chart.show(QStringLiteral("Kit"), 4);
    pedigree* v = chart.view;
    QVERIFY(v->boxShown(5) && v->boxShown(6));

    // The boxes both charts use stay shown in between; those only Kit's used are emptied and hidden.
    VisibilityCounter counter;
    // Watching the canvas and the label catches any hiding and re-showing between one chart and
    // the next.
    v->chartCanvas->installEventFilter(&counter);
    v->lblCavy0->installEventFilter(&counter);
    chart.show(QStringLiteral("Pip"), 4);
    QCOMPARE(counter.changes, 0);
    QCOMPARE(v->boxText(3).trimmed(), QStringLiteral("Grand"));
    QVERIFY(v->boxText(2).contains(QStringLiteral("Doe")));
    for (int slot : {5, 6}) {
        QVERIFY(!v->boxShown(slot));
        QVERIFY(v->boxText(slot).isEmpty());
    }
    QVERIFY(!v->bracketShown(2));

    // An animal without parents leaves no ancestor box shown.
    AddAnimal(QStringLiteral("Stray"), {{"sex", "male"}});
    chart.show(QStringLiteral("Stray"), 4);
    for (int slot = 1; slot < 31; ++slot)
        QVERIFY2(!v->boxShown(slot), qPrintable(QString::number(slot)));
}

// Box colour follows the user's Prefix list Ch,GC. Slot 1's name begins with Ch, and slot 2's
// record has the prefix GC.
void tst_PedigreeView::redForPrefixOrTitle()
{
    Chart chart;
    addStarsHerd();
    chart.show(QStringLiteral("Star"), 4);
    const auto colour = [&](int slot) { return chart.view->boxColour(slot); };
    QCOMPARE(colour(1), QColor(Qt::red));   // "Ch" begins the name
    QCOMPARE(colour(2), QColor(Qt::red));   // a prefix
    QCOMPARE(colour(3), QColor(Qt::black)); // "Rex" is no title
}

// The canvas paints boxes and headings itself. Each painted area must match, pixel for pixel, a
// plain-text QLabel of the same text, font, colour and size grabbed on its own. Each box's size
// must also equal that label's size hint.
void tst_PedigreeView::paintedAsLabelsWere()
{
    Chart chart;
    addStarsHerd();
    chart.host->show();
    pedigree* v = chart.view;
    // Each box and heading painted on the chart is, pixel for pixel, a label of its text, font and
    // colour in its place.
    const auto asLabel = [&](const QRect& r, const QString& text, const QFont& font, const QColor& colour,
                             QSize* sizeHint = nullptr) {
        QLabel label;
        label.setTextFormat(Qt::PlainText);
        label.setFont(font);
        // The label takes the canvas palette so its background matches, and only the text colour
        // is set.
        QPalette palette = v->chartCanvas->palette();
        palette.setColor(QPalette::WindowText, colour);
        label.setPalette(palette);
        label.setText(text);
        if (sizeHint)
            *sizeHint = label.sizeHint();
        label.resize(r.size());
        // Both images are converted to ARGB32, so the comparison is between pixels rather than
        // storage formats.
        return label.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const auto painted = [&](const QRect& r) { return v->chartCanvas->grab(r).toImage().convertToFormat(QImage::Format_ARGB32); };
    for (int noPopups : {0, 1}) { // names alone, then up to three lines
        chart.show(QStringLiteral("Star"), 4, noPopups);
        for (int slot : {1, 2, 3, 7, 15}) { // red for a title and for a prefix, black
            QVERIFY(v->boxShown(slot));
            const QRect r = v->boxRect(slot);
            QVERIFY(!r.isEmpty() && v->chartCanvas->rect().contains(r));
            QSize labelSize;
            QCOMPARE(painted(r), asLabel(r, v->boxText(slot), v->boxFont(), v->boxColour(slot), &labelSize));
            QCOMPARE(r.size(), labelSize); // a box is as large as the label of its text asked to be
        }
        const QColor headingColour = v->chartCanvas->palette().color(QPalette::WindowText);
        for (int h = 0; h < 4; ++h) {
            QVERIFY(v->headingShown(h));
            const QRect r = v->headingRect(h);
            QVERIFY(!r.isEmpty() && v->chartCanvas->rect().contains(r));
            QCOMPARE(painted(r), asLabel(r, v->headingText(h), v->headingFont(), headingColour));
        }
    }
}

// Names that begin with, or are only, a full stop. The subject caption keeps ".Dot" and lists Pip,
// while the sire named "." gets an empty box.
void tst_PedigreeView::fullStopCaptions()
{
    Chart chart;
    AddAnimal(QStringLiteral(".Dot"), {{"ps", "."}, {"pd", "Mum"}, {"sex", "female"}});
    AddAnimal(QStringLiteral("."), {{"sex", "male"}});
    AddAnimal(QStringLiteral("Mum"), {{"sex", "female"}});
    AddAnimal(QStringLiteral("Pip"), {{"ps", "."}, {"pd", "Mum"}, {"sex", "male"}});
    chart.show(QStringLiteral(".Dot"), 4);
    const QString caption = chart.view->lblCavy0->text();
    QVERIFY2(caption.startsWith(QStringLiteral(".Dot")) && caption.endsWith(QStringLiteral("Pip (B)")),
             qPrintable(caption));
    QCOMPARE(chart.view->boxText(1), QString()); // a name of a full stop alone
    QCOMPARE(chart.view->boxText(2).trimmed(), QStringLiteral("Mum"));
}

// Without a picture the photo has no height, and the subject text starts 100 twips below the
// photo's top. The frame is 1350 twips taller than the text box, plus the photo's height when
// there is one. Wide's 400×200 picture becomes 2670 by 1335 twips, keeping its 2:1 ratio even
// right after Tall's narrow photo.
void tst_PedigreeView::subjectPhotoAndFrame()
{
    Chart chart;
    AddAnimal(QStringLiteral("Star"));
    AddAnimal(QStringLiteral("Tall"));
    AddAnimal(QStringLiteral("Wide"));
    const PedigreeChart& c = chart.view->chart();

    chart.show(QStringLiteral("Star"), 4);
    QCOMPARE(c.photo().height, 0);
    QCOMPARE(c.box(0).top, c.photo().top + 100);
    QVERIFY(c.box(0).height > 0);
    QCOMPARE(c.frame().height, c.box(0).height + 1350);
    // The text keeps a pixel clear of the panel's 5-pixel border.
    QRect text = pixelsOf(c.box(0));
    // The label is clipped 6 pixels inside the frame on each side: the 5-pixel border plus one
    // clear pixel.
    text.setLeft(std::max(text.left(), pixelsOf(c.frame()).left() + 6));
    text.setRight(std::min(text.right(), pixelsOf(c.frame()).right() - 6));
    QCOMPARE(chart.view->lblCavy0->geometry(), text);

    QDir().mkpath(app().dataFolder + QStringLiteral("my pics"));
    // A picture saved in "my pics" under the animal's name with (0) is picked up when that animal
    // is shown.
    QImage tall(100, 200, QImage::Format_RGB32);
    tall.fill(Qt::darkGreen);
    QVERIFY(tall.save(app().dataFolder + QStringLiteral("my pics/Tall(0).jpg")));
    QImage wide(400, 200, QImage::Format_RGB32);
    wide.fill(Qt::darkRed);
    QVERIFY(wide.save(app().dataFolder + QStringLiteral("my pics/Wide(0).jpg")));

    chart.show(QStringLiteral("Tall"), 4);
    QVERIFY(c.photo().width < c.photo().height);
    QCOMPARE(c.box(0).top, c.photo().top + c.photo().height + 100);
    QCOMPARE(c.frame().height, c.photo().height + c.box(0).height + 1350);
    // A tall picture does not narrow the next one.
    chart.show(QStringLiteral("Wide"), 4);
    QCOMPARE(c.photo().width, 2670);
    QCOMPARE(c.photo().height, 1335);
    QCOMPARE(chart.view->imgPopup->geometry(), pixelsOf(c.photo()));
}

void tst_PedigreeView::headingsReadWhole_data()
{
    QTest::addColumn<QString>("family");
    QTest::newRow("DejaVu Sans") << QStringLiteral("DejaVu Sans");
    QTest::newRow("Liberation Serif") << QStringLiteral("Liberation Serif");
}

// Under each font family set as the application font, every heading shown for seven and then four
// generations must fit its text. It must be at least as wide as the text's advance and its
// bounding box's right edge, and at least as tall as the font. It must also sit where the chart
// model puts it.
void tst_PedigreeView::headingsReadWhole()
{
    QFETCH(QString, family);
    const QFont before = QApplication::font();
    // The scope guard restores the application font on any exit, including a failed check, so
    // later tests are not drawn in this font.
    const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
    QApplication::setFont(QFont(family, 9));
    Chart chart;
    // A line of sires seven generations deep, so that every heading shows.
    AddAnimal(QStringLiteral("Lad"), {{"ps", "P1"}, {"sex", "male"}});
    for (int g = 1; g <= 7; ++g)
        AddAnimal(QStringLiteral("P%1").arg(g), {{"ps", QStringLiteral("P%1").arg(g + 1)}, {"sex", "male"}});
    for (int generations : {7, 4}) {
        chart.show(QStringLiteral("Lad"), generations);
        for (int h = 0; h < (generations == 7 ? 7 : 4); ++h) {
            QVERIFY(chart.view->headingShown(h));
            QCOMPARE(chart.view->headingFont().family(), family);
            const QString text = chart.view->headingText(h);
            const QRect rect = chart.view->headingRect(h);
            const QFontMetrics painted(chart.view->headingFont());
            const QRect needed = painted.boundingRect(text);
            // A bounding rectangle's right edge can extend past the advance for overhanging
            // glyphs, so both measures are checked.
            QVERIFY2(rect.width() >= painted.horizontalAdvance(text) && rect.width() > needed.right(),
                     qPrintable(QStringLiteral("%1: %2 px wide, its text %3 px")
                                    .arg(text)
                                    .arg(rect.width())
                                    .arg(painted.horizontalAdvance(text))));
            QVERIFY2(rect.height() >= painted.height(), qPrintable(text));
            QCOMPARE(rect, pixelsOf(chart.view->chart().heading(h)));
        }
    }
}

// QTEST_MAIN creates the application object the widgets need and runs each private slot as a test.
QTEST_MAIN(tst_PedigreeView)
#include "tst_pedigreeview.moc"
