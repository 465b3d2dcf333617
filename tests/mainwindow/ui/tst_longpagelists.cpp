#include "app/UiHooks.h"
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Search.h"
#include "breeding/ui/BirthsPage.h"
#include "breeding/ui/BreedingPage.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmList.h"
#include "mainwindow/ui/frmTree.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"
#include "support/ThreadTime.h"

#include <QHeaderView>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

// As the calculator's long list: a page's list is emptied and filled in stretches, each at most
// this part of filling a bare list of the same rows at once.
constexpr double kStretchesInAFill = 3;

void unloadWindows()
{
    frmList::unload();
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A page of a herd large enough that listing its rows at once holds the window past the limit:
// the rows (made in one statement), what the user does first, the action timed, and the list it
// fills with its row and column count.
struct PageCase {
    QString rows;
    std::function<void()> before;
    std::function<void()> timed;
    std::function<QTreeWidget*()> list;
    int count = 0;
    int columns = 0;
};

QString animals(int count, const QString& extra = QStringLiteral("0, 0"))
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "INSERT INTO tree (name, breed, sex, dob, colour, tag, cage, owner, deceased, sold) "
                          "SELECT 'Kit ' || i, 'Lop', CASE WHEN i % 2 THEN 'male' ELSE 'female' END, "
                          "'2025-03-01', 'Black', 'T' || i, 'C' || (i % 40), -1, %2 FROM n")
        .arg(count)
        .arg(extra);
}

// count rows of a table, each row's values made by the select list from i (1 to count).
QString rowsOf(const QString& table, const QString& columns, const QString& values, int count)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "INSERT INTO %2 (%3) SELECT %4 FROM n")
        .arg(count)
        .arg(table, columns, values);
}

// Shows the main window's page of that key: coming from another page, the page fills its list afresh.
void showPage(const char* key)
{
    frmTree::loaded()->TabStrip1->setCurrentIndex(TabIndexOfKey(QString::fromLatin1(key)));
}

// The page of that key shown and filled, then the individual page shown: what is timed is the
// page's own refill when it is shown again.
void showPageThenLeave(const char* key)
{
    showPage(key);
    showPage("Individual");
}

frmTree* mainWindow()
{
    frmTree* main = frmTree::instance();
    main->show();
    return main;
}

} // namespace

Q_DECLARE_METATYPE(PageCase)

class tst_LongPageLists : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void longListsNeverPause_data();
    void longListsNeverPause();
    void refillOrCloseWhileFilling();
    void changeOrReopenWhileClosing();

private:
    QTemporaryDir m_settings;
};

void tst_LongPageLists::longListsNeverPause_data()
{
    QTest::addColumn<PageCase>("page");
    const auto printList = [] { return frmList::loaded() ? frmList::loaded()->lstPrint : nullptr; };
    const auto openPrintList = [] { QTest::mouseClick(frmTree::loaded()->cmdPrintList, Qt::LeftButton); };
    QTest::newRow("print list, opened") << PageCase{animals(100000), [] { frmList::unload(); }, openPrintList,
                                                    printList, 100000, 13};
    QTest::newRow("print list, closed full") << PageCase{animals(100000), openPrintList, [] {
        frmList::loaded()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }, printList, 100000, 13};
    // Litters of the last twelve months: 500 of 200 young, each with a row before it.
    QTest::newRow("litters") << PageCase{
        rowsOf("tree", "name, sex, dob, ps, pd, owner, deceased, sold",
               "'Kit ' || i, 'female', '2026-06-01', 'Rex', 'Doe ' || (i / 200), -1, 0, 0", 100000),
        [] { showPageThenLeave("Births"); }, [] { showPage("Births"); },
        [] { return frmTree::loaded()->fmeLitters->lstLitters; }, 100501, 7};
}

void tst_LongPageLists::longListsNeverPause()
{
    QFETCH(PageCase, page);
    TestEnv env;
    NewDataFile(QStringLiteral("Rabbits"));
    unloadWindows();
    UseRabbitSettings();
    app().dbMain->exec(page.rows);
    mainWindow();
    // The floor, in processor time of this thread: a bare list of as many rows and columns filled
    // in one go, the stretch a page that lists them all at once would have.
    const double allAtOnce = CpuMsOf([&page] {
        QTreeWidget bare;
        bare.setColumnCount(page.columns);
        QList<QTreeWidgetItem*> rows;
        rows.reserve(page.count);
        for (int i = 0; i < page.count; ++i) {
            QStringList texts{QString::number(i), QStringLiteral("Kit %1").arg(i)};
            texts.resize(page.columns, QStringLiteral("Lop"));
            rows << new QTreeWidgetItem(texts);
        }
        bare.addTopLevelItems(rows);
    });
    const double limit = allAtOnce / kStretchesInAFill;
    // The longest stretch of work between two turns of the window's events, from the timed action
    // to its end; tried up to three times, as a stretch lengthened by other programs is not long
    // every time.
    double longest = 0;
    int listed = -1;
    for (int attempt = 0; attempt < 3 && (attempt == 0 || longest > limit); ++attempt) {
        page.before();
        QCoreApplication::processEvents();
        longest = LongestStretchOf(page.timed);
        QTreeWidget* list = page.list();
        listed = list ? list->topLevelItemCount() : 0;
    }
    SayTimed(QTest::currentDataTag(), longest, limit);
    QVERIFY2(longest <= limit, qPrintable(QStringLiteral("%1 ms without events, %2 ms to fill a bare list at once")
                                              .arg(longest)
                                              .arg(allAtOnce)));
    // The list holds what was asked for, or is gone with its window.
    QVERIFY2(listed == 0 || listed == page.count, qPrintable(QString::number(listed)));
    unloadWindows();
}

// Once, as soon as a fill in steps has listed some of its rows (the window's events running), does
// what a user or a change elsewhere may do then.
void whileFilling(QTimer& watch, const std::function<QTreeWidget*()>& list, int count, const std::function<void()>& act)
{
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&watch, list, count, act] {
        QTreeWidget* l = list();
        if (l && l->topLevelItemCount() > 0 && l->topLevelItemCount() < count) {
            watch.stop();
            act();
        }
    });
    watch.start();
}

// A fill begun while another is listing overtakes it: the list holds the later rows alone. A window
// closed while its list fills goes, the fill with it.
void tst_LongPageLists::refillOrCloseWhileFilling()
{
    TestEnv env;
    NewDataFile(QStringLiteral("Rabbits"));
    unloadWindows();
    UseRabbitSettings();
    const int count = 20000;
    app().dbMain->exec(animals(count));
    frmTree* main = mainWindow();
    const auto printList = [] { return frmList::loaded() ? frmList::loaded()->lstPrint : nullptr; };

    QTimer watch;
    whileFilling(watch, printList, count, [] {
        const qint64 before = DataChangeCount();
        app().dbMain->exec("UPDATE tree SET colour = 'White'");
        appEvents().announceManyChanged(before);
    });
    QTest::mouseClick(main->cmdPrintList, Qt::LeftButton);
    QTRY_VERIFY(!watch.isActive());
    frmList* w = frmList::loaded();
    QTRY_VERIFY(w->cmdListPrint->isEnabled());
    QCOMPARE(w->lstPrint->topLevelItemCount(), count);
    QSet<QString> ids;
    for (int r = 0; r < count; ++r) {
        const QTreeWidgetItem* item = w->lstPrint->topLevelItem(r);
        QCOMPARE(item->text(4), QStringLiteral("White"));
        ids.insert(item->text(0));
    }
    QCOMPARE(ids.size(), count);
    QVERIFY(w->lstPrint->isVisible());
    // Striped and fitted from the later fill's first rows.
    QVERIFY(w->lstPrint->alternatingRowColors());
    QVERIFY(w->lstPrint->header()->sectionSize(1) >= static_cast<QAbstractItemView*>(w->lstPrint)->sizeHintForColumn(1));

    frmList::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    whileFilling(watch, printList, count, [] { frmList::loaded()->close(); });
    QTest::mouseClick(main->cmdPrintList, Qt::LeftButton);
    QVERIFY(!watch.isActive());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frmList::isLoaded());
    unloadWindows();
}

// A closed window's rows go a step at a time, out of sight, the window's events running between: a
// change announced meanwhile does not fill it again, and Print List pressed meanwhile opens a window
// of its own.
void tst_LongPageLists::changeOrReopenWhileClosing()
{
    TestEnv env;
    NewDataFile(QStringLiteral("Rabbits"));
    unloadWindows();
    UseRabbitSettings();
    const int count = 30000;
    app().dbMain->exec(animals(count));
    frmTree* main = mainWindow();
    QTest::mouseClick(main->cmdPrintList, Qt::LeftButton);
    const QPointer<frmList> closing = frmList::loaded();
    QVERIFY(closing);
    QCOMPARE(closing->lstPrint->topLevelItemCount(), count);

    int between = 0; // turns of the events with the closing list part emptied
    int least = count;
    bool grew = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!closing)
            return;
        const int rows = closing->lstPrint->topLevelItemCount();
        grew = grew || rows > least;
        least = std::min(least, rows);
        if (rows == 0 || rows == count)
            return;
        QVERIFY(!closing->isVisible());
        if (between++ > 0)
            return;
        const qint64 before = DataChangeCount();
        app().dbMain->exec("UPDATE tree SET colour = 'White'");
        appEvents().announceManyChanged(before);
        QTest::mouseClick(main->cmdPrintList, Qt::LeftButton);
    });
    watch.start();
    closing->close();
    watch.stop();
    QVERIFY(between > 0);
    QVERIFY(!grew);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!closing);

    frmList* reopened = frmList::loaded();
    QVERIFY(reopened);
    QTRY_VERIFY(reopened->cmdListPrint->isEnabled());
    QCOMPARE(reopened->lstPrint->topLevelItemCount(), count);
    QCOMPARE(reopened->lstPrint->topLevelItem(count - 1)->text(4), QStringLiteral("White"));
    unloadWindows();
}

QTEST_MAIN(tst_LongPageLists)
#include "tst_longpagelists.moc"
