#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Logs.h"
#include "core/User.h"
#include "core/Utilities.h"
#include "core/ui/PageScroll.h"
#include "core/ui/PlatformUi.h"
#include "herd/ui/FinancePage.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/HomePage.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/IndividualPage.h"
#include "records/ui/JournalPage.h"
#include "support/DataFiles.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QScrollArea>
#include <QLabel>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

namespace {

void setSearchPreference(const QVariant& value)
{
    QSettings settings(QStringLiteral("Brevalon"), QStringLiteral("Brevalon"));
    if (value.isValid())
        settings.setValue(QStringLiteral("Options/Search Preference"), value);
    else
        settings.remove(QStringLiteral("Options/Search Preference"));
}

// A herd of rabbits with Bella and Bo in its data file; the main window is unloaded before the
// temporary home goes.
class Herd {
public:
    explicit Herd(const std::optional<QVariant>& searchPreference = std::nullopt)
    {
        // Set before the file opens: opening it loads the main window.
        if (searchPreference)
            setSearchPreference(*searchPreference);
        NewDataFile(QStringLiteral("Rabbits"));
        app().currentUser = std::make_shared<User>();
        app().currentUser->Animaltype = QStringLiteral("Rabbit");
        // Opening the file loaded the main window with the file's own settings; each test loads it anew.
        frmTree::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app().dbMain->exec(QStringLiteral("INSERT INTO tree (name) VALUES ('Bella'), ('Bo')"));
    }
    ~Herd()
    {
        frmTree::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    frmTree* window()
    {
        frmTree* w = frmTree::instance();
        w->searchList->addItems({QStringLiteral("Bella"), QStringLiteral("Bo"), QStringLiteral("BELLA")});
        return w;
    }
    TestEnv env;
};


// The page frames that would show if the window were on screen.
QStringList visiblePages(frmTree* w)
{
    QStringList shown;
    const auto pages = w->centralWidget()->findChildren<TreePage*>();
    for (TreePage* page : pages) {
        if (page->isVisibleTo(w))
            shown << page->objectName();
    }
    return shown;
}

class FailingPage : public TreePage {
public:
    explicit FailingPage(QWidget* parent) : TreePage(QStringLiteral("fmeFailing"), Background::Window, parent) {}
    void loadPage() override { throw AppError(3000, QStringLiteral("no such table: expenditure")); }
};

} // namespace

class tst_frmTreePages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void loadEndsOnHomePageWithPaneParked();
    void searchPreferenceChoosesMode_data();
    void searchPreferenceChoosesMode();
    void selectedAnimalShownOnSelectedTab();
    void everyTabShowsItsOwnFrame();
    void financeViewFollowsCurrentAnimal();
    void failingPageIsReportedAndWindowStaysUsable();
    void layoutFollowsWindowSize();
    void controlsLaidOutWithinTheirOwnContainer();
    void showTreeTabReloadsThePage();

private:
    QTemporaryDir m_settings;
};

void tst_frmTreePages::loadEndsOnHomePageWithPaneParked()
{
    Herd herd;
    setSearchPreference({});
    frmTree* w = herd.window();

    QCOMPARE(w->TabStrip1->count(), 12);
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(w->TabStrip1->tabData(i).toString(), TabPages().at(i).key);
        QCOMPARE(w->TabStrip1->tabToolTip(i), TabPages().at(i).toolTip);
    }
    QCOMPARE(w->TabStrip1->tabText(0), QStringLiteral("Rabbit"));
    QCOMPARE(w->TabStrip1->tabText(5), QStringLiteral("Matings"));
    QCOMPARE(w->selectedTabKey(), QStringLiteral("Individual"));

    QCOMPARE(w->windowTitle(), QStringLiteral("Brevalon"));
    QVERIFY(!app().currentAnimal); // nothing is current until a result is picked
    QCOMPARE(w->cboBreed->currentText(), QStringLiteral("My Current Stock"));

    // The home page lies over the Individual page, the search pane over both.
    QCOMPARE(visiblePages(w), (QStringList{"fmeIndividual", "fmeMainInfo"}));
    const QObjectList order = w->centralWidget()->children();
    QVERIFY(order.indexOf(w->fmeSearch) > order.indexOf(w->fmeMainInfo));
    QVERIFY(order.indexOf(w->fmeMainInfo) > order.indexOf(w->fmeIndividual));

    // The recent list slid the pane out; the end of the load parks it at the right edge.
    const WindowTwips size = w->windowTwips();
    QCOMPARE(w->twipGeometry().value("fmeSearch").left, size.innerWidth - 300);
    QVERIFY(!w->imgPin->isVisibleTo(w));
}

void tst_frmTreePages::searchPreferenceChoosesMode_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("recent");
    QTest::newRow("Recent") << QVariant(QStringLiteral("Recent")) << true;
    QTest::newRow("Search") << QVariant(QStringLiteral("Search")) << false;
    QTest::newRow("unknown") << QVariant(QStringLiteral("recent")) << false;
    QTest::newRow("never written") << QVariant() << false;
}

void tst_frmTreePages::searchPreferenceChoosesMode()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, recent);
    Herd herd(stored);
    frmTree* w = herd.window();

    QCOMPARE(w->searchPinned, recent);
    const QLabel* picture = recent ? w->imgPinned : w->imgUnpinned;
    QCOMPARE(w->imgPin->pixmap().toImage(), picture->pixmap().toImage());
    QCOMPARE(w->lstRecent->isVisibleTo(w), recent);
    QCOMPARE(w->cboBreed->isVisibleTo(w), !recent);
    QCOMPARE(w->cboSearch->isVisibleTo(w), !recent);
    QCOMPARE(w->lblSearch->text(), recent ? QStringLiteral("Recent") : QStringLiteral("Search"));
    QCOMPARE(w->lblRecent->text(), recent ? QStringLiteral("Show Search") : QStringLiteral("Show Recent"));
    const double paneHeight = w->twipGeometry().value("fmeSearch").height;
    QCOMPARE(paneHeight, recent ? 2450.0 : w->twipGeometry().value("fmeIndividual").height);
}

void tst_frmTreePages::selectedAnimalShownOnSelectedTab()
{
    Herd herd;
    frmTree* w = herd.window();

    w->searchList->setCurrentRow(0); // Bella, on the first tab
    QCOMPARE(w->windowTitle(), QStringLiteral("Bella"));
    QCOMPARE(visiblePages(w), QStringList{"fmeIndividual"});

    w->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Health")));
    QCOMPARE(w->windowTitle(), QStringLiteral("Bella - Health records"));
    QCOMPARE(visiblePages(w), QStringList{"fmeHealth"});
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Bella"));
    QCOMPARE(app().recentNames.at(0), QStringLiteral("Bella"));

    // Another spelling finds the same row and shows the name as stored.
    w->searchList->setCurrentRow(2);
    QCOMPARE(w->windowTitle(), QStringLiteral("Bella - Health records"));
    QCOMPARE(app().recentNames.mid(0, 2), (QStringList{"Bella", ""}));

    w->searchList->setCurrentRow(1);
    QCOMPARE(w->windowTitle(), QStringLiteral("Bo - Health records"));
    QCOMPARE(app().recentNames.mid(0, 2), (QStringList{"Bo", "Bella"}));
}

void tst_frmTreePages::everyTabShowsItsOwnFrame()
{
    Herd herd;
    frmTree* w = herd.window();
    // With nothing selected: an empty animal, the page's own caption, no blank on the recent list.
    const QList<int> order = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0};
    for (int i : order) {
        const auto before = app().currentAnimal;
        w->TabStrip1->setCurrentIndex(i);
        QVERIFY(app().currentAnimal && app().currentAnimal != before);
        QCOMPARE(app().currentAnimal->name, QString());
        QCOMPARE(w->windowTitle(), TabWindowCaption(i, QString()));
        QCOMPARE(visiblePages(w), QStringList{TabPages().at(i).frame});
    }
    QCOMPARE(app().recentNames, QStringList(kRecentListSize));
    QCOMPARE(w->windowTitle(), QString()); // the Individual page with no animal

    // A click on the tab already selected shows its page again.
    w->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Journal")));
    QCOMPARE(w->windowTitle(), QStringLiteral(" - Journal"));
    const auto before = app().currentAnimal;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTest::mouseClick(w->TabStrip1, Qt::LeftButton, {}, w->TabStrip1->tabRect(1).center());
    QVERIFY(app().currentAnimal != before);
    QCOMPARE(w->selectedTabKey(), QStringLiteral("Journal"));
}

void tst_frmTreePages::financeViewFollowsCurrentAnimal()
{
    Herd herd;
    frmTree* w = herd.window();
    const int finance = TabIndexOfKey(QStringLiteral("Finance"));
    w->fmeExpenditure->optViewExpend[2]->setChecked(true);

    w->TabStrip1->setCurrentIndex(finance); // no animal: the view stays as chosen
    QVERIFY(w->fmeExpenditure->optViewExpend[2]->isChecked());

    w->searchList->setCurrentRow(0); // Bella: her own records
    QVERIFY(w->fmeExpenditure->optViewExpend[0]->isChecked());
    QCOMPARE(w->windowTitle(), QStringLiteral("Finance"));
}

void tst_frmTreePages::failingPageIsReportedAndWindowStaysUsable()
{
    Herd herd;
    frmTree* w = herd.window();
    auto* failing = new FailingPage(w->centralWidget());

    w->ShowPage(failing, QStringLiteral("Test"));
    QCOMPARE(herd.env.prompt().shown.size(), 1);
    const Prompt::Box box = herd.env.prompt().shown.at(0).box;
    QCOMPARE(box.title, QStringLiteral("Brevalon"));
    QCOMPARE(box.text, QStringLiteral("The Test page could not be shown.\r\n3000 - no such table: expenditure"));
    QCOMPARE(box.icon, Prompt::Icon::Critical);
    QFile log(ErrorLogPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("Showing the Test page: 3000 - no such table: expenditure"));
    QCOMPARE(visiblePages(w), QStringList{"fmeFailing"});

    // The other pages still work, and the failed one is hidden with them.
    w->searchList->setCurrentRow(0);
    w->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Journal")));
    QCOMPARE(visiblePages(w), QStringList{"fmeJournal"});
    QCOMPARE(w->windowTitle(), QStringLiteral("Bella - Journal"));
    QCOMPARE(herd.env.prompt().shown.size(), 1);
}

void tst_frmTreePages::layoutFollowsWindowSize()
{
    Herd herd;
    frmTree* w = herd.window();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->resize(1100, 800 + w->menuBar()->height()); // the client area lies below the menu bar
    QTRY_COMPARE(w->centralWidget()->size(), QSize(1100, 800));

    const WindowTwips size = w->windowTwips();
    QCOMPARE(size.innerWidth, 16500.0);
    QCOMPARE(w->twipGeometry().value("fmeJournal"), (TwipRect{45, 1455, 16500, 10800}));
    // 15 twips make a pixel: W x 0.9 H for the frames (a page's area takes what of it lies in the
    // window), W - 300 by H - 2700 for the lists.
    QCOMPARE(PageScrollOf(w->fmeJournal)->geometry(), QRect(3, 97, 1100, 703));
    QCOMPARE(w->fmeJournal->size(), QSize(1100, 703));
    QCOMPARE(w->findChild<QWidget*>("lstMating")->geometry(), QRect(0, 85, 1080, 620));
    QCOMPARE(w->findChild<QWidget*>("lstDescendants(7)")->geometry().topLeft().x(), 432); // fifths of 1080
    QCOMPARE(w->fmeSearch->geometry(), QRect(1080, 57, 372, 720));
    QCOMPARE(w->searchList->height(), 720 - 227 - 7);

    // A resize parks the pane even when it is pinned open.
    w->searchPinned = true;
    w->ShowSearch();
    QTRY_VERIFY(w->searchPaneState() == SearchPane::State::Open);
    QVERIFY(w->fmeSearch->x() < 1100 - 300);
    w->resize(1000, 700);
    QTRY_COMPARE(w->fmeSearch->x(), 980);
    QVERIFY(w->searchPinned);
}

// Pages and the pane use the same control names ("lblFilter" is the Contacts page's, the Reminders
// page's and the search pane's): each keeps its own place at every size.
void tst_frmTreePages::controlsLaidOutWithinTheirOwnContainer()
{
    Herd herd;
    frmTree* w = herd.window();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->resize(1016, 708);
    QTRY_COMPARE(w->width(), 1016);
    w->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Contacts")));

    // Every control that the layout moves is a child of the container it is placed in.
    QHash<QString, QWidget*> containers{{QString(), w->centralWidget()}, {"fmeSearch", w->fmeSearch}};
    for (TreePage* page : w->centralWidget()->findChildren<TreePage*>())
        containers.insert(page->objectName(), page);
    for (auto it = MainLayout::Design().cbegin(); it != MainLayout::Design().cend(); ++it) {
        const QWidget* container = containers.value(MainLayout::Container(it.key()));
        const QWidget* control = container ? container->findChild<QWidget*>(it.key()) : nullptr;
        // A page stands in its scrolled area there.
        const QWidget* placed = control && PageScrollOf(control) ? static_cast<const QWidget*>(PageScrollOf(control)) : control;
        QVERIFY2(placed && placed->parentWidget() == container, qPrintable(it.key()));
    }

    // The Contacts page's label stands beside its box, in front of nothing.
    const auto* page = w->findChild<QWidget*>("fmeContacts");
    const auto* label = page->findChild<QLabel*>("lblFilter");
    const auto* box = page->findChild<QWidget*>("cboCategoryFilter");
    const auto* list = page->findChild<QWidget*>("lstContacts");
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), QStringLiteral("Filter:"));
    QCOMPARE(page->childAt(label->geometry().center()), label);
    QVERIFY(!label->geometry().intersects(list->geometry()));
    QVERIFY(label->geometry().right() < box->geometry().left());
    QVERIFY(label->geometry().right() > box->geometry().left() - 20);
    QVERIFY(label->geometry().center().y() > box->geometry().top() && label->geometry().center().y() < box->geometry().bottom());
    // The Reminders page's keeps its own place too.
    const auto* reminders = w->findChild<QWidget*>("fmeReminders");
    QCOMPARE(reminders->findChild<QLabel*>("lblFilter")->pos(), TwipsToPixelRect(5800, 810, 600, 255).topLeft());

    // The search pane's filter label stands where the pane's design puts it, beside its check box.
    QCOMPARE(w->lblFilter->parentWidget(), w->fmeSearch);
    QCOMPARE(w->lblFilter->pos(), TwipsToPixels({1080, 2460, 1290, 270}).topLeft());
}

void tst_frmTreePages::showTreeTabReloadsThePage()
{
    Herd herd;
    frmTree* w = herd.window();
    w->searchList->setCurrentRow(0);
    w->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Journal")));
    const auto before = app().currentAnimal;
    ShowTreeTab(QStringLiteral("Journal")); // already selected: shown and loaded again
    QVERIFY(app().currentAnimal != before);
    QCOMPARE(w->selectedTabKey(), QStringLiteral("Journal"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Bella - Journal"));
}

QTEST_MAIN(tst_frmTreePages)
#include "tst_frmtree_pages.moc"
