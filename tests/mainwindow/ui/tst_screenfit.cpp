#include "app/UiHooks.h"
#include "breeding/ui/BreedingPage.h"
#include "breeding/ui/frmAddBreed.h"
#include "breeding/ui/frmAddSold.h"
#include "breeding/ui/frmCalculator.h"
#include "core/AppState.h"
#include "core/ControlPlaces.h"
#include "core/Database.h"
#include "core/User.h"
#include "core/ui/FocusInSight.h"
#include "core/ui/PageScroll.h"
#include "core/ui/TreePage.h"
#include "core/ui/Form.h"
#include "core/ui/WindowPlace.h"
#include "core/ui/frmNewUser.h"
#include "exchange/ui/frmFtp.h"
#include "exchange/ui/frmImport.h"
#include "exchange/ui/frmSQL.h"
#include "herd/ui/frmAddShow.h"
#include "herd/ui/frmContacts.h"
#include "herd/ui/frmExpenditure.h"
#include "herd/ui/frmReminder.h"
#include "mainwindow/MainLayout.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmHelp.h"
#include "mainwindow/ui/frmList.h"
#include "mainwindow/ui/frmOpenFile.h"
#include "mainwindow/ui/frmSplash.h"
#include "mainwindow/ui/frmTree.h"
#include "printing/ui/frmPrint.h"
#include "records/ui/HealthPage.h"
#include "records/ui/frmAdd.h"
#include "records/ui/frmAddHealth.h"
#include "records/ui/frmAddJournal.h"
#include "records/ui/frmAddNotes.h"
#include "records/ui/frmCage.h"
#include "records/ui/frmPictures.h"
#include "records/ui/frmVaccination.h"
#include "records/ui/frmWeight.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <functional>

// A laptop at 150 %: every window whole on the screen with its frame, what does not fit scrolls,
// and no Tab stop where nothing shows. The screens come from the test's surroundings (CTest runs it
// on offscreen screens of 1366 x 768 and 1920 x 1080 at scale 1.5, at
// 96 and at 144 dpi, a 1.5x font).
namespace {

using Opener = std::function<QWidget*()>;

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void herd()
{
    NewDataFile(QStringLiteral("Rabbits"));
    UseRabbitSettings();
    // The set-up wizard a new herd opens would stand over the windows a row looks at.
    if (frmNewUser::isLoaded())
        frmNewUser::loaded()->Discard();
    AddStockAnimal(QStringLiteral("Bella"), QStringLiteral("female"), {{"breed", "Rex"}});
    AddStockAnimal(QStringLiteral("Rex"), QStringLiteral("male"), {{"breed", "Rex"}});
    app().currentAnimal = std::make_shared<Animal>();
    app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bella"));
}

// The window's frame as the window system has it now (a widget keeps the frame it saw last until it
// moves).
QRect frameOf(const QWidget* w)
{
    return w->windowHandle() ? w->windowHandle()->frameGeometry() : w->frameGeometry();
}

// The window manager has put its whole frame round the window.
bool framed(const QWidget* w)
{
    const QMargins m = w->windowHandle() ? w->windowHandle()->frameMargins() : QMargins();
    return !m.isNull() && m.left() >= 0 && m.top() >= 0 && m.right() >= 0 && m.bottom() >= 0;
}

// Under a control of a scrolled area: scrolling shows it.
bool inScrolledArea(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (auto* scroll = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); scroll && scroll->viewport() == p)
            return true;
    }
    return false;
}

// The controls a user could reach by Tab whose middle lies off the screen or past the window's edge.
QStringList unseenTabStops(QWidget* window)
{
    const QRect area = window->screen()->availableGeometry();
    const QRect client(window->mapToGlobal(QPoint(0, 0)), window->size());
    QStringList unseen;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) ||
            inScrolledArea(w))
            continue;
        const QPoint middle = w->mapToGlobal(w->rect().center());
        if (!area.contains(middle) || !client.contains(middle))
            unseen << w->objectName() + QLatin1Char(' ') + QString::number(middle.x()) + QLatin1Char(',') +
                          QString::number(middle.y());
    }
    return unseen;
}

QString rect(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The part of control that shows: inside its scrolled area's view, the window and the screen, in
// global pixels.
QRect shownPart(const QWidget* control, const QScrollArea* area, const QWidget* w)
{
    const QWidget* view = area->viewport();
    QRect shown(control->mapToGlobal(QPoint(0, 0)), control->size());
    shown &= QRect(view->mapToGlobal(QPoint(0, 0)), view->size());
    shown &= QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    shown &= w->screen()->availableGeometry();
    return shown;
}

// A click at the control's middle reaches it: the middle shows and is not under the search pane.
bool middleReached(const QWidget* control, const QScrollArea* area, const frmTree* w)
{
    const QPoint middle = control->mapToGlobal(control->rect().center());
    const QRect pane(w->fmeSearch->mapToGlobal(QPoint(0, 0)), w->fmeSearch->size());
    return shownPart(control, area, w).contains(middle) && !pane.contains(middle);
}

} // namespace

Q_DECLARE_METATYPE(Opener)

class tst_ScreenFit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void everyWindowWholeOnTheScreen_data();
    void everyWindowWholeOnTheScreen();
    void frameInsideArea_data();
    void frameInsideArea();
    void mainWindowMaximisedLettersAndSearchRow_data();
    void mainWindowMaximisedLettersAndSearchRow();
    void fixedWindowTooLargeScrolls();
    void fixedWindowTooTallScrollsOnlyDownwards();
    void everyTabCaptionReachable();
    void scrolledPagePlace_data();
    void scrolledPagePlace();
    void everyPartOfEveryPageReachable_data();
    void everyPartOfEveryPageReachable();
    void tabScrollsTheControlIntoSight();

private:
    std::unique_ptr<TestEnv> m_env;
};

void tst_ScreenFit::initTestCase()
{
    InstallUiHooks();
    // The screen CTest made for the run is the one the windows stand on (a 1.5x font is 144 dpi).
    if (const QByteArray dpi = qgetenv("BREVALON_SCREEN_DPI"); !dpi.isEmpty())
        QCOMPARE(QGuiApplication::primaryScreen()->logicalDotsPerInch(), dpi.toDouble());
}

void tst_ScreenFit::cleanup()
{
    UnloadAllForms();
    settle();
    m_env.reset();
    settle();
}

void tst_ScreenFit::everyWindowWholeOnTheScreen_data()
{
    QTest::addColumn<Opener>("open");
    const auto form = [](auto instance) { return Opener([instance] { return static_cast<QWidget*>(instance()); }); };
    QTest::newRow("main window") << form(&frmTree::instance);
    QTest::newRow("add record") << Opener([] {
        app().editMode = false;
        return static_cast<QWidget*>(frmAdd::instance());
    });
    QTest::newRow("edit record") << Opener([] {
        app().editMode = true;
        return static_cast<QWidget*>(frmAdd::instance());
    });
    QTest::newRow("mating") << form(&frmAddBreed::instance);
    QTest::newRow("sale") << form(&frmAddSold::instance);
    QTest::newRow("inbreeding calculator") << form(&frmCalculator::instance);
    QTest::newRow("print designer") << form(&frmPrint::instance);
    QTest::newRow("help") << form(&frmHelp::instance);
    QTest::newRow("printable list") << form(&frmList::instance);
    QTest::newRow("start screen") << form(&frmOpenFile::instance);
    QTest::newRow("splash") << form(&frmSplash::instance);
    QTest::newRow("set-up wizard") << form(&frmNewUser::instance);
    QTest::newRow("cage list") << form(&frmCage::instance);
    QTest::newRow("pictures") << form(&frmPictures::instance);
    QTest::newRow("notes") << form(&frmAddNotes::instance);
    QTest::newRow("health") << form(&frmAddHealth::instance);
    QTest::newRow("journal") << form(&frmAddJournal::instance);
    QTest::newRow("weight") << form(&frmWeight::instance);
    QTest::newRow("treatments") << form(&frmVaccination::instance);
    QTest::newRow("contacts") << form(&frmContacts::instance);
    QTest::newRow("reminder") << form(&frmReminder::instance);
    QTest::newRow("expenditure") << form(&frmExpenditure::instance);
    QTest::newRow("show") << form(&frmAddShow::instance);
    QTest::newRow("archive") << form(&frmFtp::instance);
    QTest::newRow("import") << form(&frmImport::instance);
    QTest::newRow("run sql") << form(&frmSQL::instance);
}

void tst_ScreenFit::everyWindowWholeOnTheScreen()
{
    QFETCH(Opener, open);
    m_env = std::make_unique<TestEnv>();
    herd();
    const QPointer<QWidget> w = open();
    QVERIFY(w);
    w->show();
    // The splash hands over to the start screen (and goes) when another window takes the focus.
    QTRY_VERIFY(!w || (w->windowHandle() && w->windowHandle()->isExposed()));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    if (QGuiApplication::platformName() == QLatin1String("xcb") && !FrameMargins(w).isNull()) {
        // A window manager frames the window as it maps it; the frame is what has to fit.
        QTRY_VERIFY_WITH_TIMEOUT(!w || framed(w), 15000);
        QTRY_VERIFY2_WITH_TIMEOUT(!w || area.contains(frameOf(w)),
                     qPrintable(w ? rect(frameOf(w)) + QStringLiteral(" on ") + rect(area) : QString()), 15000);
    }
    if (!w)
        QSKIP("the window handed over to another as the window manager gave the focus elsewhere");
    QCoreApplication::processEvents();
    const QRect frame(w->pos(), w->size().grownBy(FrameMargins(w)));
    QVERIFY2(area.contains(frame), qPrintable(rect(frame) + QStringLiteral(" on ") + rect(area)));
    QVERIFY2(area.contains(frameOf(w)), qPrintable(rect(frameOf(w)) + QStringLiteral(" on ") + rect(area)));
    // A window that scrolls is only as narrow as the screen makes it: it scrolls sideways only when
    // it is as wide as the screen allows (less the few pixels of borders guessed before the window
    // manager's were known).
    if (auto* scroll = w->findChild<QScrollArea*>(QStringLiteral("windowScroll"))) {
        const int room = ClientRoom(area, FrameMargins(w)).width() - 8;
        QVERIFY2(!scroll->horizontalScrollBar()->isVisible() || w->width() >= room,
                 qPrintable(QStringLiteral("scrolls sideways at %1 of %2").arg(w->width()).arg(room)));
    }
    const QStringList unseen = unseenTabStops(w);
    QVERIFY2(unseen.isEmpty(), qPrintable(unseen.join(QStringLiteral("; "))));
}

void tst_ScreenFit::frameInsideArea_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<QRect>("expected");
    const QRect area(0, 0, 910, 512);
    QTest::newRow("fits, stays centred") << QSize(400, 300) << QPoint(455, 256) << QRect(252, 90, 408, 334);
    QTest::newRow("past the bottom right") << QSize(400, 300) << QPoint(900, 500) << QRect(502, 178, 408, 334);
    QTest::newRow("above the top: title bar comes down") << QSize(400, 300) << QPoint(455, 0) << QRect(252, 0, 408, 334);
    QTest::newRow("larger than the area keeps its corner") << QSize(1500, 900) << QPoint(455, 256) << QRect(0, 0, 1508, 934);
    Q_UNUSED(area);
}

void tst_ScreenFit::frameInsideArea()
{
    QFETCH(QSize, client);
    QFETCH(QPoint, centre);
    QFETCH(QRect, expected);
    QCOMPARE(FrameInside(client, QMargins(4, 30, 4, 4), centre, QRect(0, 0, 910, 512)), expected);
    QCOMPARE(ClientRoom(QRect(0, 0, 910, 512), QMargins(4, 30, 4, 4)), QSize(902, 478));
}

void tst_ScreenFit::mainWindowMaximisedLettersAndSearchRow_data()
{
    QTest::addColumn<bool>("maximised");
    QTest::newRow("maximised") << true;
    QTest::newRow("as it opens") << false;
}

// Maximised or as it opens, with the search pane open, every letter of the index is on the screen
// and takes a click, and the list's foot is in sight; the Matings page's search row stays within
// the page.
void tst_ScreenFit::mainWindowMaximisedLettersAndSearchRow()
{
    QFETCH(bool, maximised);
    m_env = std::make_unique<TestEnv>();
    herd();
    frmTree* w = frmTree::instance();
    if (maximised)
        w->showMaximized();
    else
        w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // Framed, and moved inside the screen with its frame.
        QTRY_VERIFY_WITH_TIMEOUT(framed(w), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(w->screen()->availableGeometry().contains(frameOf(w)), 15000);
    }
    QCoreApplication::processEvents();
    const QRect area = w->screen()->availableGeometry();
    w->cmdSearchButton->click(); // "<": the pane slides out
    QTRY_VERIFY(w->searchPaneState() == SearchPane::State::Open);
    QCoreApplication::processEvents();
    const QRect client(w->mapToGlobal(QPoint(0, 0)), w->size());
    QRect previous;
    for (QLabel* letter : std::as_const(w->lblLetter)) {
        QVERIFY(letter->isVisible());
        const QRect shown(letter->mapToGlobal(QPoint(0, 0)), letter->size());
        QVERIFY2(area.contains(shown.center()) && client.contains(shown.center()),
                 qPrintable(letter->text() + QStringLiteral(" at ") + rect(shown)));
        QVERIFY2(!shown.intersects(previous), qPrintable(letter->text() + QStringLiteral(" at ") + rect(shown) +
                                                         QStringLiteral(" over the one before at ") + rect(previous)));
        previous = shown;
    }
    // A click on the last letter reaches it.
    QLabel* z = w->lblLetter[25];
    QCOMPARE(QApplication::widgetAt(z->mapToGlobal(z->rect().center())), z);
    QWidget* list = w->searchList;
    const QRect listShown(list->mapToGlobal(QPoint(0, 0)), list->size());
    QVERIFY2(client.contains(listShown.bottomLeft()), qPrintable(rect(listShown) + QStringLiteral(" in ") + rect(client)));

    w->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Breeding")));
    QCoreApplication::processEvents();
    BreedingPage* page = w->fmeBreeding;
    for (QWidget* c : std::initializer_list<QWidget*>{page->optSearch[4], page->cboYear, page->optSearch[0]}) {
        QVERIFY2(c->geometry().right() < page->width(), qPrintable(c->objectName()));
        QVERIFY2(c->width() >= c->sizeHint().width() || qobject_cast<QComboBox*>(c), qPrintable(c->objectName()));
    }
}

// A window whose design is larger than the screen scrolls; its controls stay in their Tab order and a
// control reached by Tab is scrolled into sight.
void tst_ScreenFit::fixedWindowTooLargeScrolls()
{
    m_env = std::make_unique<TestEnv>();
    herd();
    QWidget big;
    big.setObjectName(QStringLiteral("big"));
    const QRect area = big.screen()->availableGeometry();
    big.setFixedSize(area.width() + 200, area.height() + 200);
    auto* first = new QLineEdit(&big);
    first->setObjectName(QStringLiteral("first"));
    first->setGeometry(10, 10, 100, 24);
    auto* last = new QLineEdit(&big);
    last->setObjectName(QStringLiteral("last"));
    last->setGeometry(big.width() - 120, big.height() - 40, 100, 24);
    big.show();
    QVERIFY(QTest::qWaitForWindowExposed(&big));
    QVERIFY(area.contains(big.frameGeometry()));
    QVERIFY(big.minimumSize() != big.maximumSize()); // no longer fixed: it may grow back to its design
    QCOMPARE(big.focusWidget(), first); // the first box a user types in
    auto* scroll = big.findChild<QScrollArea*>(QStringLiteral("windowScroll"));
    QVERIFY(scroll);
    QVERIFY(scroll->isAncestorOf(last));
    QTest::keyClick(first, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), last);
    const QPoint middle = last->mapTo(scroll->viewport(), last->rect().center());
    QVERIFY(scroll->viewport()->rect().contains(middle));
}

// A window only too tall is made wider by its scroll bar where the screen has the room: nothing
// of it is hidden sideways.
void tst_ScreenFit::fixedWindowTooTallScrollsOnlyDownwards()
{
    m_env = std::make_unique<TestEnv>();
    herd();
    QWidget tall;
    const QRect area = tall.screen()->availableGeometry();
    tall.setFixedSize(area.width() / 2, area.height() + 200);
    auto* right = new QLineEdit(&tall);
    right->setGeometry(tall.width() - 110, 10, 100, 24);
    tall.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tall));
    auto* scroll = tall.findChild<QScrollArea*>(QStringLiteral("windowScroll"));
    QVERIFY(scroll);
    QTRY_VERIFY(scroll->verticalScrollBar()->isVisible());
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    const QRect shown(right->mapTo(scroll->viewport(), QPoint(0, 0)), right->size());
    QVERIFY(scroll->viewport()->rect().contains(shown));
}

// Every caption of the tab strip shows whole, and the last is reached by the strip's own arrow,
// which lies in the window and left of the search pane's strip.
void tst_ScreenFit::everyTabCaptionReachable()
{
    m_env = std::make_unique<TestEnv>();
    herd();
    frmTree* w = frmTree::instance();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();
    QTabBar* strip = w->TabStrip1;
    for (int i = 0; i < strip->count(); ++i)
        QVERIFY2(strip->tabRect(i).width() > strip->fontMetrics().horizontalAdvance(strip->tabText(i)),
                 qPrintable(strip->tabText(i)));
    const QRect pane(w->fmeSearch->mapTo(w, QPoint(0, 0)), w->fmeSearch->size());
    const QRect client(QPoint(0, 0), w->size());
    const int last = strip->count() - 1;
    // What of the strip shows: the strip less what its parent cuts off.
    const auto shown = [strip] { return strip->rect().intersected(QRect(strip->mapFromParent(QPoint(0, 0)), strip->parentWidget()->size())); };
    for (int clicks = 0; clicks <= strip->count() && !shown().contains(strip->tabRect(last)); ++clicks) {
        QToolButton* right = nullptr;
        for (QToolButton* b : strip->findChildren<QToolButton*>())
            if (b->arrowType() == Qt::RightArrow && b->isVisible())
                right = b;
        QVERIFY2(right, "the last tab is past the strip's end and there is no arrow to it");
        const QPoint at = right->mapTo(w, right->rect().center());
        QVERIFY2(client.contains(at) && !pane.contains(at), qPrintable(QStringLiteral("arrow at %1,%2 under the pane %3")
                                                                          .arg(at.x()).arg(at.y()).arg(rect(pane))));
        QTest::mouseClick(right, Qt::LeftButton);
    }
    QVERIFY(shown().contains(strip->tabRect(last)));
    QVERIFY(!pane.intersects(QRect(strip->mapTo(w, strip->tabRect(last).topLeft()), strip->tabRect(last).size())));
}

void tst_ScreenFit::scrolledPagePlace_data()
{
    QTest::addColumn<QSize>("needs");
    QTest::addColumn<QSize>("reach");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<bool>("across");
    QTest::addColumn<bool>("down");
    // A room of 900 x 440 at 10,100 with a strip of 20 over its right edge; bars 14 wide.
    const QRect scrolled(10, 100, 880, 440);
    QTest::newRow("fits left of the strip: the room, no bars") << QSize(880, 440) << QSize(880, 440) << QRect(10, 100, 900, 440) << QSize(900, 440) << false << false;
    QTest::newRow("fits, a list a little past the room") << QSize(880, 300) << QSize(900, 443) << QRect(10, 100, 900, 440) << QSize(900, 440) << false << false;
    QTest::newRow("under the strip") << QSize(895, 300) << QSize(895, 300) << scrolled << QSize(895, 426) << true << false;
    QTest::newRow("wider only") << QSize(980, 300) << QSize(980, 300) << scrolled << QSize(980, 426) << true << false;
    QTest::newRow("wider, a list down to the room's foot") << QSize(980, 300) << QSize(900, 440) << scrolled << QSize(980, 440) << true << true;
    QTest::newRow("taller only") << QSize(700, 500) << QSize(700, 500) << scrolled << QSize(866, 500) << false << true;
    QTest::newRow("taller, its bar makes it wider") << QSize(870, 500) << QSize(870, 500) << scrolled << QSize(870, 500) << true << true;
    QTest::newRow("under the strip only, taller") << QSize(895, 441) << QSize(895, 441) << scrolled << QSize(895, 441) << true << true;
    QTest::newRow("both") << QSize(1300, 700) << QSize(1300, 700) << scrolled << QSize(1300, 700) << true << true;
}

// Where a page's area stands and how large the page is made, for what its controls need.
void tst_ScreenFit::scrolledPagePlace()
{
    QFETCH(QSize, needs);
    QFETCH(QSize, reach);
    QFETCH(QRect, area);
    QFETCH(QSize, page);
    QFETCH(bool, across);
    QFETCH(bool, down);
    const PagePlace place = PlaceScrolledPage(QRect(10, 100, 900, 440), needs, reach, 20, QSize(14, 14));
    QCOMPARE(place.area, area);
    QCOMPARE(place.page, page);
    QCOMPARE(place.across, across);
    QCOMPARE(place.down, down);
}

void tst_ScreenFit::everyPartOfEveryPageReachable_data()
{
    QTest::addColumn<int>("tab");
    for (int i = 0; i < TabPages().size(); ++i)
        QTest::newRow(qPrintable(TabPages().at(i).key)) << i;
}

// Each page of the main window as it opens on the laptop: every control of the page, shown where it
// stands or scrolled to, takes a click at its middle, and one of a fixed size that fits the view lies
// whole in the window and on the screen. A window at its design size shows no scroll bars.
void tst_ScreenFit::everyPartOfEveryPageReachable()
{
    QFETCH(int, tab);
    m_env = std::make_unique<TestEnv>();
    herd();
    frmTree* w = frmTree::instance();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();
    // The user picks the animal, then steps to the page as the keys do.
    const QListWidgetItem* bella = w->searchList->findItems(QStringLiteral("Bella"), Qt::MatchStartsWith).value(0);
    QVERIFY(bella);
    QTest::mouseClick(w->searchList->viewport(), Qt::LeftButton, {}, w->searchList->visualItemRect(bella).center());
    for (int i = 0; i < tab; ++i)
        QTest::keyClick(w, Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(w->TabStrip1->currentIndex(), tab);
    QTest::qWait(50);
    QCoreApplication::processEvents();
    auto* page = w->findChild<TreePage*>(TabPages().at(tab).frame);
    QVERIFY(page && page->isVisible());
    QScrollArea* area = PageScrollOf(page);
    QVERIFY(area);
    const QRect room = TwipsToPixels(w->twipGeometry().value(page->objectName())).normalized();
    if (w->screen()->logicalDotsPerInch() < 120 && w->centralWidget()->size() == TwipsToPixels({0, 0, 15360, 10140}).size()) {
        QVERIFY2(!area->horizontalScrollBar()->isVisible() && !area->verticalScrollBar()->isVisible(),
                 "scroll bars at the design size");
        QCOMPARE(page->width(), room.width());
    }
    QStringList unreached;
    for (QWidget* c : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (c->isWindow() || !c->isVisible() || c->size().isEmpty())
            continue;
        // Scrolled to as a whole (a text box's own scrolling into view goes to its cursor only).
        const QPoint middle = c->mapTo(page, c->rect().center());
        area->ensureVisible(middle.x(), middle.y(), std::min(c->width() / 2 + 1, area->viewport()->width() / 2),
                            std::min(c->height() / 2 + 1, area->viewport()->height() / 2));
        const QRect whole(c->mapToGlobal(QPoint(0, 0)), c->size());
        const QRect shown = shownPart(c, area, w);
        // A list as tall as the window allows takes the room there is: a page does not scroll for
        // it alone, but one that scrolls shows it whole too.
        const bool toRoom = MainLayout::RoomFollowers().contains(c->objectName());
        const bool scrolls = area->horizontalScrollBar()->isVisible() || area->verticalScrollBar()->isVisible();
        const bool fits = c->width() <= area->viewport()->width() && c->height() <= area->viewport()->height();
        if (!middleReached(c, area, w) || (fits && (!toRoom || scrolls) && shown != whole))
            unreached << c->objectName() + QLatin1Char(' ') + rect(whole) + QStringLiteral(" shows ") + rect(shown);
    }
    QVERIFY2(unreached.isEmpty(), qPrintable(unreached.join(QStringLiteral("; "))));
}

// Tab through a page that scrolls: each control reached is scrolled into sight.
void tst_ScreenFit::tabScrollsTheControlIntoSight()
{
    m_env = std::make_unique<TestEnv>();
    herd();
    frmTree* w = frmTree::instance();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Health")));
    QCoreApplication::processEvents();
    QScrollArea* area = PageScrollOf(w->fmeHealth);
    QVERIFY(area);
    int seen = 0;
    w->TabStrip1->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 60; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !w->fmeHealth->isAncestorOf(focus))
            continue;
        ++seen;
        QVERIFY2(middleReached(focus, area, w),
                 qPrintable(focus->objectName() + QStringLiteral(" at ") + rect(QRect(focus->mapToGlobal(QPoint(0, 0)), focus->size()))));
    }
    QVERIFY(seen > 0);
}

QTEST_MAIN(tst_ScreenFit)
#include "tst_screenfit.moc"
