#include "app/UiHooks.h"
#include "breeding/ui/BirthsPage.h"
#include "breeding/ui/BreedingPage.h"
#include "breeding/ui/DescendantsPage.h"
#include "breeding/ui/SoldStockPage.h"
#include "breeding/ui/frmAddBreed.h"
#include "breeding/ui/frmAddSold.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/User.h"
#include "core/ui/TreePage.h"
#include "herd/ui/ContactsPage.h"
#include "herd/ui/FinancePage.h"
#include "herd/ui/RemindersPage.h"
#include "herd/ui/ShowsPage.h"
#include "herd/ui/frmAddShow.h"
#include "herd/ui/frmContacts.h"
#include "herd/ui/frmExpenditure.h"
#include "herd/ui/frmReminder.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/HomePage.h"
#include "mainwindow/ui/frmOpenFile.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/HealthPage.h"
#include "records/ui/IndividualPage.h"
#include "records/ui/JournalPage.h"
#include "records/ui/frmAdd.h"
#include "records/ui/frmCage.h"
#include "records/ui/frmAddJournal.h"
#include "records/ui/frmVaccination.h"
#include "records/ui/frmWeight.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/RecordLists.h"
#include "support/TestEnv.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <functional>

// The main window worked from the keyboard: every list a row is picked from opens it by Enter and
// its menu by the Menu key or Shift+F10, every label that acts as a button takes Tab and Enter or
// Space, and Tab runs through each page in reading order.

namespace {

void unloadWindows()
{
    frmWeight::unload();
    frmVaccination::unload();
    frmAddJournal::unload();
    frmAddBreed::unload();
    frmAddSold::unload();
    frmAddShow::unload();
    frmContacts::unload();
    frmExpenditure::unload();
    frmReminder::unload();
    frmAdd::unload();
    frmCage::unload();
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Bella (sire Rex, dam Mum) with one record of every kind, and Kit, her son born here; the main
// window shows Bella.
struct MainHerd {
    MainHerd()
    {
        NewDataFile(QStringLiteral("Keys"));
        CompleteSetup();
        unloadWindows();
        UseRabbitSettings();
        const qint64 bella = AddStockAnimal("Bella", "female", {{"ps", "Rex"}, {"pd", "Mum"}});
        AddStockAnimal("Rex", "male");
        AddStockAnimal("Mum", "female", {{"cage", "07"}});
        AddStockAnimal("Kit", "male", {{"dob", "2026-03-01"}, {"ps", "Rex"}, {"pd", "Bella"}});
        Database& db = *app().dbMain;
        db.exec(QStringLiteral("INSERT INTO journal (nameId, journalDate, journalNote) VALUES (?, '2026-03-02', 'Weaned')"),
                {QString::number(bella)});
        db.exec(QStringLiteral("INSERT INTO weights (weightDate, weightTime, name, weight) "
                               "VALUES ('2026-03-02', '10:00AM', 'Bella', '2.5')"));
        db.exec(QStringLiteral("INSERT INTO vaccinations (duedate, name, vaccination, done) "
                               "VALUES ('2026-03-02', 'Bella', 'Wormer', '')"));
        AddMating({{"Breed", "Lop"}, {"Boar", "Rex"}, {"Sow", "Bella"}, {"Mated", "2026-01-27"}});
        AddSale({{"Offspring", "Bella"}, {"Sire", "Rex"}, {"Dam", "Mum"}, {"DateSold", "01/05/2026"}});
        db.exec(QStringLiteral("INSERT INTO shows (name, show, showDate, class) "
                               "VALUES ('Bella', 'Spring Fair', '2026-04-01', 'Adult')"));
        db.exec(QStringLiteral("INSERT INTO contacts (name, city) VALUES ('Jo Smith', 'Leeds')"));
        db.exec(QStringLiteral("INSERT INTO expenditure (name, expense_date, details, amount, income, category) "
                               "VALUES ('Bella', '2026-04-02', 'Hay', 5, 0, 'Feed')"));
        db.exec(QStringLiteral("INSERT INTO reminders (duedate, reminder, done) VALUES ('2026-12-20', 'Clean hutch', 'n')"));
        window = frmTree::instance();
        window->show();
        if (!QTest::qWaitForWindowActive(window))
            qWarning("the main window did not become active");
        PickInResultList(window, QStringLiteral("Bella"));
        env.prompt().shown.clear();
    }
    ~MainHerd() { unloadWindows(); }
    void showPage(const QString& key) { window->TabStrip1->setCurrentIndex(TabIndexOfKey(key)); }
    TestEnv env;
    frmTree* window = nullptr;
};

template <class W>
QWidget* shown()
{
    return W::isLoaded() && W::loaded()->isVisible() ? W::loaded() : nullptr;
}

struct PageList {
    const char* name;
    const char* tab;
    std::function<QAbstractItemView*(frmTree*)> list;
    std::function<QWidget*()> editor; // the editor the row opens, when it shows
};

const QList<PageList>& pageLists()
{
    static const QList<PageList> lists{
        {"journal", "Journal", [](frmTree* w) { return w->fmeJournal->lstJournal; }, shown<frmAddJournal>},
        {"weights", "Health", [](frmTree* w) { return w->fmeHealth->lstWeight; }, shown<frmWeight>},
        {"treatments", "Health", [](frmTree* w) { return w->fmeHealth->lstVaccination; }, shown<frmVaccination>},
        {"matings", "Breeding", [](frmTree* w) { return w->fmeBreeding->lstMating; }, shown<frmAddBreed>},
        {"births", "Births", [](frmTree* w) { return w->fmeLitters->lstLitters; }, shown<frmAdd>},
        {"sales", "Sold Stock", [](frmTree* w) { return w->fmeSoldStock->lstSold; }, shown<frmAddSold>},
        {"show results", "Shows", [](frmTree* w) { return w->fmeShows->lstShows; }, shown<frmAddShow>},
        {"contacts", "Contacts", [](frmTree* w) { return w->fmeContacts->lstContacts; }, shown<frmContacts>},
        {"finance", "Finance", [](frmTree* w) { return w->fmeExpenditure->lstExpend; }, shown<frmExpenditure>},
        {"reminders", "Reminders", [](frmTree* w) { return w->fmeReminders->lstReminders; }, shown<frmReminder>},
    };
    return lists;
}

struct Key {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

const QList<Key>& rowKeys()
{
    static const QList<Key> keys{{"Enter", Qt::Key_Return, Qt::NoModifier},
                                 {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
                                 {"Menu key", Qt::Key_Menu, Qt::NoModifier},
                                 {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier}};
    return keys;
}

// Where a control stands on the page.
QRect placeOn(const QWidget* page, const QWidget* control)
{
    return QRect(control->mapTo(page, QPoint(0, 0)), control->size());
}

// Why the user cannot see a control, or empty text when they can: the middle of the part left
// inside every frame around it must show the control itself, not another one over it.
QString outOfSight(const QWidget* w)
{
    if (!w->isVisible())
        return QStringLiteral("hidden");
    QWidget* window = w->window();
    QRect seen(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        seen &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    seen &= window->rect();
    if (seen.isEmpty())
        return QStringLiteral("beyond the edge");
    const QWidget* top = window->childAt(seen.center());
    if (top != w && !(top && w->isAncestorOf(top)))
        return QStringLiteral("under ") + (top ? top->objectName() + QLatin1Char(' ') + top->metaObject()->className()
                                               : QStringLiteral("nothing"));
    return {};
}

bool reachable(const QWidget* w)
{
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

} // namespace

class tst_PageKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }

    void pageListRowOpensByKey_data();
    void pageListRowOpensByKey();
    void resultAndRecentListsOpenByKey_data();
    void resultAndRecentListsOpenByKey();
    void descendantsListShowsParentsByEnter();
    void cageListOpensByEnter();
    void everyListOfTheMainWindowTakesKeys();
    void searchPaneLabelsTakeTabEnterAndSpace_data();
    void searchPaneLabelsTakeTabEnterAndSpace();
    void everyLabelActingAsAButtonTakesTab();
    void individualPagePicturesTakeKeys();
    void tabRunsInReadingOrder_data();
    void tabRunsInReadingOrder();
    void tabStopsOnlyWhereSeen_data();
    void tabStopsOnlyWhereSeen();
    void parkedResultListTakesNoKeys();

private:
    QTemporaryDir m_settings;
};

void tst_PageKeys::pageListRowOpensByKey_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("key");
    for (int i = 0; i < pageLists().size(); ++i)
        for (int k = 0; k < rowKeys().size(); ++k)
            QTest::addRow("%s, %s", pageLists()[i].name, rowKeys()[k].name) << i << k;
}

// A right click on a page row opens the row's editor (Update and Delete are there): the Menu key
// and Shift+F10 do what it does; Enter does what the click (or the double click) does.
void tst_PageKeys::pageListRowOpensByKey()
{
    QFETCH(int, list);
    QFETCH(int, key);
    const PageList& p = pageLists()[list];
    const Key& k = rowKeys()[key];
    MainHerd herd;
    herd.env.prompt().answer(Prompt::Answer::Yes); // Births: "Do you want to Edit the record for Kit?"
    herd.showPage(QString::fromLatin1(p.tab));
    QAbstractItemView* view = p.list(herd.window);
    QVERIFY(view->isVisible());
    QVERIFY2(view->model()->rowCount() > 0, "the page lists no row");
    view->setFocus(Qt::TabFocusReason);
    QTest::keyClick(view, Qt::Key_Home); // the first row, chosen by the keys
    QVERIFY(view->currentIndex().isValid());
    QVERIFY(!p.editor());
    QTest::keyClick(view, k.key, k.modifiers);
    QTRY_VERIFY2(p.editor(), "no editor opened");
}

void tst_PageKeys::resultAndRecentListsOpenByKey_data()
{
    QTest::addColumn<bool>("recent");
    QTest::addColumn<int>("key");
    for (bool recent : {false, true})
        for (int k = 0; k < rowKeys().size(); ++k)
            QTest::addRow("%s, %s", recent ? "recent names" : "result list", rowKeys()[k].name) << recent << k;
}

// Enter edits the animal, as a double click does; the Menu key and Shift+F10 open the Options menu.
void tst_PageKeys::resultAndRecentListsOpenByKey()
{
    QFETCH(bool, recent);
    QFETCH(int, key);
    const Key& k = rowKeys()[key];
    MainHerd herd;
    frmTree* w = herd.window;
    w->ShowSearch();
    QTRY_VERIFY(w->searchPaneState() == SearchPane::State::Open);
    QListWidget* list = w->searchList;
    if (recent) {
        w->lblRecent_Click();
        list = w->lstRecent;
        QVERIFY(list->isVisible());
        QVERIFY(list->count() > 0);
    }
    list->setFocus(Qt::TabFocusReason);
    list->setCurrentRow(0);
    const QString name = list->currentItem()->text();
    QTest::keyClick(list, k.key, k.modifiers);
    if (k.key == Qt::Key_Menu || k.key == Qt::Key_F10) {
        QTRY_VERIFY(w->mnuOptions->isVisible());
        QCOMPARE(app().currentAnimal->name, name);
        w->mnuOptions->close();
        QVERIFY(!frmAdd::isLoaded());
    } else {
        QTRY_VERIFY(frmAdd::isLoaded() && frmAdd::loaded()->isVisible());
        QCOMPARE(frmAdd::loaded()->searchList->currentText(), name);
    }
}

void tst_PageKeys::descendantsListShowsParentsByEnter()
{
    MainHerd herd;
    herd.showPage(QStringLiteral("Descendants"));
    DescendantsPage* page = herd.window->fmeDescendants;
    QListWidget* kits = page->lstDescendants[1];
    QVERIFY(kits->count() > 0);
    page->lblDisplayParents->clear();
    kits->setFocus(Qt::TabFocusReason);
    {
        const QSignalBlocker quiet(kits); // the row is current without its click
        kits->setCurrentRow(0);
    }
    QVERIFY(page->lblDisplayParents->text().isEmpty());
    QTest::keyClick(kits, Qt::Key_Return);
    QVERIFY2(page->lblDisplayParents->text().contains(QLatin1String("Rex")), qPrintable(page->lblDisplayParents->text()));
}

void tst_PageKeys::cageListOpensByEnter()
{
    MainHerd herd;
    ShowCageList();
    QListWidget* list = frmCage::loaded()->lstCage;
    QVERIFY(list->count() > 0);
    list->setFocus(Qt::TabFocusReason);
    {
        const QSignalBlocker quiet(list); // the row is current without its click
        list->setCurrentRow(0);
    }
    QVERIFY(!frmAdd::isLoaded());
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(frmAdd::isLoaded() && frmAdd::loaded()->isVisible());
    QCOMPARE(frmAdd::loaded()->searchList->currentText(), QStringLiteral("Mum"));
    frmCage::unload();
}

// A list of the main window that a row is picked from, made now or later, answers the keys: each
// is marked by the one routine that gives them.
void tst_PageKeys::everyListOfTheMainWindowTakesKeys()
{
    MainHerd herd;
    QStringList missing;
    int lists = 0;
    for (QAbstractItemView* view : herd.window->findChildren<QAbstractItemView*>()) {
        if (view->window() != herd.window || qobject_cast<QHeaderView*>(view))
            continue; // a drop-down's own list, a list's column titles
        ++lists;
        if (!view->property("rowKeys").toBool())
            missing << view->objectName() + QLatin1Char('@') + view->parentWidget()->objectName();
    }
    QVERIFY(lists >= 22); // 10 page lists, 10 generation lists, the result list and the recent names
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
}

void tst_PageKeys::searchPaneLabelsTakeTabEnterAndSpace_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Enter") << Qt::Key_Return;
    QTest::newRow("Space") << Qt::Key_Space;
}

void tst_PageKeys::searchPaneLabelsTakeTabEnterAndSpace()
{
    QFETCH(Qt::Key, key);
    MainHerd herd;
    frmTree* w = herd.window;
    w->ShowSearch();
    QTRY_VERIFY(w->searchPaneState() == SearchPane::State::Open);
    // Tab from the result list reaches "Show Recent" and every letter.
    QWidgetList reached;
    w->searchList->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 80 && !reached.contains(QApplication::focusWidget()); ++i) {
        reached << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QVERIFY(reached.contains(w->lblRecent));
    for (QLabel* letter : std::as_const(w->lblLetter))
        QVERIFY2(reached.contains(letter), qPrintable(letter->text()));

    w->lblRecent->setFocus(Qt::TabFocusReason);
    QCOMPARE(w->lblRecent->frameShape(), QFrame::Box); // the focus shows
    QTest::keyClick(w->lblRecent, key);
    QCOMPARE(w->lblRecent->text(), QStringLiteral("Show Search"));
    QVERIFY(w->lstRecent->isVisible());
    QTest::keyClick(w->lblRecent, key);
    QCOMPARE(w->lblRecent->text(), QStringLiteral("Show Recent"));

    QLabel* r = w->lblLetter[17];
    QCOMPARE(r->text(), QStringLiteral("R"));
    r->setFocus(Qt::TabFocusReason);
    QTest::keyClick(r, key);
    QCOMPARE(w->searchList->item(0)->text(), QStringLiteral("Rex"));
    r->clearFocus();
    QCOMPARE(r->frameShape(), QFrame::NoFrame);
}

// A label the pointer shows as clickable is a button for the keyboard as well.
void tst_PageKeys::everyLabelActingAsAButtonTakesTab()
{
    MainHerd herd;
    frmTree* w = herd.window;
    // A label takes Tab where it can be seen: the pane's with the pane out, the page's without the
    // pane over them.
    const auto missingWhen = [w](bool paneOpen, int* buttons) {
        if (paneOpen)
            w->ShowSearch();
        else
            w->cmdCloseSearch_Click();
        QTest::qWaitFor([w, paneOpen] { return (w->searchPaneState() == SearchPane::State::Open) == paneOpen; });
        QStringList missing;
        *buttons = 0;
        for (QWidget* window : QWidgetList{w, frmOpenFile::instance()}) {
            for (QLabel* label : window->findChildren<QLabel*>()) {
                // The Family Tree's "Explore" title shows the hand over a box that only scrolls.
                if (label->cursor().shape() != Qt::PointingHandCursor || label->objectName() == QLatin1String("lblExplore"))
                    continue;
                // A tile's name and date stand for its picture, which takes the keys.
                if (label->objectName() == QLatin1String("lblFolder") || label->objectName() == QLatin1String("lblModified"))
                    continue;
                ++*buttons;
                if (!(label->focusPolicy() & Qt::TabFocus))
                    missing << label->objectName();
            }
        }
        return missing;
    };
    int buttons = 0;
    const QStringList missingWithPane = missingWhen(true, &buttons);
    QStringList missing;
    for (const QString& name : missingWhen(false, &buttons)) {
        if (missingWithPane.contains(name))
            missing << name;
    }
    frmOpenFile::unload();
    // 27 letters, Show Recent, the pin, the two arrows, the start screen's link, the photo slots and
    // the Family Tree's subject
    QVERIFY(buttons >= 42);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
}

// The photo slots: the Menu key and Shift+F10 open "Picture Options" for the slot with the focus.
void tst_PageKeys::individualPagePicturesTakeKeys()
{
    MainHerd herd;
    herd.showPage(QStringLiteral("Individual"));
    IndividualPage* page = herd.window->fmeIndividual;
    QMenu* menu = page->mnuPictureOptions;
    QVERIFY(menu);
    for (const Key& k : {rowKeys()[2], rowKeys()[3]}) {
        QLabel* slot = page->imgCavy[3];
        slot->setFocus(Qt::TabFocusReason);
        QTest::keyClick(slot, k.key, k.modifiers);
        QTRY_VERIFY2(menu->isVisible(), k.name);
        QCOMPARE(page->selectedThumbnail, 3);
        menu->close();
    }
}

void tst_PageKeys::tabRunsInReadingOrder_data()
{
    QTest::addColumn<QString>("tab");
    for (const TabPage& page : TabPages())
        QTest::newRow(qPrintable(page.key)) << page.key;
}

// From the page's first control Tab never goes back up, nor left within a row.
void tst_PageKeys::tabRunsInReadingOrder()
{
    QFETCH(QString, tab);
    MainHerd herd;
    herd.showPage(tab);
    QWidget* page = herd.window->findChild<QWidget*>(TabPages().at(TabIndexOfKey(tab)).frame);
    QVERIFY(page && page->isVisible());
    QWidget* first = page->nextInFocusChain();
    while (first != page && !(page->isAncestorOf(first) && reachable(first) && !first->focusProxy()))
        first = first->nextInFocusChain();
    if (first == page)
        QSKIP("no control on this page takes the focus");
    first->setFocus(Qt::TabFocusReason);
    QWidgetList order;
    for (QWidget* now = QApplication::focusWidget(); now && page->isAncestorOf(now) && !order.contains(now);
         now = QApplication::focusWidget()) {
        order << now;
        QTest::keyClick(now, Qt::Key_Tab);
    }
    QStringList names;
    for (QWidget* w : order)
        names << w->objectName();
    for (int i = 1; i < order.size(); ++i) {
        const QRect before = placeOn(page, order[i - 1]);
        const QRect after = placeOn(page, order[i]);
        const bool sameRow = after.center().y() <= before.bottom() && after.center().y() >= before.top();
        QVERIFY2(after.center().y() >= before.top() && (!sameRow || after.left() >= before.left()),
                 qPrintable(names.join(QStringLiteral(" > "))));
    }
}

void tst_PageKeys::tabStopsOnlyWhereSeen_data()
{
    QTest::addColumn<QString>("view");
    for (const char* view : {"home page", "search pane open", "search pane closed", "Individual", "Family Tree",
                             "Health", "Breeding", "Finance"})
        QTest::newRow(view) << QString::fromLatin1(view);
}

// Tab all the way round the main window on a 1024 x 768 screen: every control it stops on is in
// sight, neither beyond the window's edge nor under another control.
void tst_PageKeys::tabStopsOnlyWhereSeen()
{
    QFETCH(QString, view);
    MainHerd herd;
    frmTree* w = herd.window;
    w->resize(QSize(1024, 768) - QSize(8, 60));
    QTest::qWait(20);
    if (view == QLatin1String("home page")) {
        w->mnuCalendar_Click(); // the home page over the Individual page, as at start
        QVERIFY(w->fmeMainInfo->isVisible() && w->fmeIndividual->isVisible());
    } else if (view.startsWith(QLatin1String("search pane"))) {
        w->ShowSearch();
        QTRY_VERIFY(w->searchPaneState() == SearchPane::State::Open);
        if (view.endsWith(QLatin1String("closed")))
            w->cmdCloseSearch_Click();
    } else {
        herd.showPage(view);
    }
    QCOMPARE(w->searchPaneState() == SearchPane::State::Open, view == QLatin1String("search pane open"));

    w->TabStrip1->setFocus(Qt::TabFocusReason);
    QWidgetList stops;
    QStringList unseen;
    for (int i = 0; i < 600; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        QVERIFY(now);
        if (now == w->TabStrip1)
            break;
        if (stops.contains(now))
            continue; // a page's links take Tab first
        stops << now;
        if (const QString why = outOfSight(now); !why.isEmpty())
            unseen << now->objectName() + QLatin1Char('@') + now->parentWidget()->objectName() + QLatin1String(": ") + why;
    }
    QCOMPARE(QApplication::focusWidget(), w->TabStrip1); // the round closed
    QVERIFY2(unseen.isEmpty(), qPrintable(QString::number(unseen.size()) + QLatin1String(" of ") +
                                          QString::number(stops.size() + 1) + QLatin1String(" stops unseen: ") +
                                          unseen.join(QStringLiteral(", "))));
    QVERIFY(!stops.isEmpty());
    if (view == QLatin1String("search pane open"))
        QVERIFY(stops.contains(w->searchList) && stops.contains(w->lblRecent));
}

// The result list parked at the window's edge hands the focus on: the arrows cannot change the
// animal shown behind the user's back.
void tst_PageKeys::parkedResultListTakesNoKeys()
{
    MainHerd herd;
    frmTree* w = herd.window;
    w->ShowSearch();
    QTRY_VERIFY(w->searchPaneState() == SearchPane::State::Open);
    QVERIFY(w->searchList->count() > 1);
    w->searchList->setFocus(Qt::TabFocusReason);
    const QString shown = app().currentAnimal->name;
    w->ShowSearch(); // not pinned: back to the edge
    QCOMPARE(w->searchPaneState(), SearchPane::State::Hidden);
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(!focus || !w->fmeSearch->isAncestorOf(focus));
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End})
        QTest::keyClick(focus ? focus : w, key);
    QCOMPARE(app().currentAnimal->name, shown);
}

QTEST_MAIN(tst_PageKeys)
#include "tst_pagekeys.moc"
