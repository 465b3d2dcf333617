// Long work on a herd: while the window cannot answer, the busy cursor or a progress window shows,
// and a click given meanwhile does nothing after the work.
#include "app/UiHooks.h"
#include "breeding/ui/DescendantsPage.h"
#include "breeding/ui/frmCalculator.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/PictureRenames.h"
#include "core/Platform.h"
#include "core/Schema.h"
#include "core/User.h"
#include "core/ui/DropDownComboBox.h"
#include "core/ui/LongWork.h"
#include "exchange/ui/frmSQL.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmList.h"
#include "mainwindow/ui/frmTree.h"
#include "printing/ui/PrinterChooser.h"
#include "support/DataFiles.h"
#include "support/ScriptedFileChooser.h"
#include "support/TestEnv.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <pthread.h>
#include <random>
#include <sqlite3.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace {

// The window's own clock, in ms: the processor time of its thread and the waits this test puts into
// its work, each counted at its set length. Other programs on a busy machine lengthen neither, where
// they would stretch a pause measured on the wall clock.
pthread_t g_gui;
clockid_t g_guiClock;
std::atomic<qint64> g_waitedUs{0};

double windowMs()
{
    timespec t{};
    clock_gettime(g_guiClock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6 + g_waitedUs.load() / 1e3;
}

// Statements run as on a herd many times the size: a moment's wait every few thousand steps.
int slowStatement(void*)
{
    std::this_thread::sleep_for(std::chrono::microseconds(300));
    if (pthread_equal(pthread_self(), g_gui))
        g_waitedUs += 300;
    return 0;
}

void sleepInSignal(int)
{
    // As if the herd were big: the work holds the window for over a second at this point.
    g_waitedUs += 1150 * 1000;
    timespec pause{1, 150 * 1000 * 1000};
    while (nanosleep(&pause, &pause) != 0) {
    }
}

// Watches the window's event loop while a work runs, on the window's own clock. The first time the
// loop has not run for a moment, the work is held there for over a second (a signal to the window's
// thread that sleeps), and a click on the control that started the work is queued as a user's click
// would be. A pause of over a second with neither the busy cursor nor a progress window is a fault.
class PauseWatch {
public:
    PauseWatch(QWidget* clickTarget, QPoint at) : m_target(clickTarget), m_at(at)
    {
        g_gui = pthread_self();
        pthread_getcpuclockid(g_gui, &g_guiClock);
        struct sigaction action {};
        action.sa_handler = sleepInSignal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(SIGUSR1, &action, &m_before);
        m_beat = windowMs();
        m_heart.setInterval(2);
        QObject::connect(&m_heart, &QTimer::timeout, [this] { m_beat = windowMs(); });
        m_heart.start();
        sqlite3_progress_handler(app().dbMain->handle(), 250, slowStatement, nullptr);
        m_thread = std::thread([this] { watch(); });
    }
    ~PauseWatch()
    {
        finish();
        sigaction(SIGUSR1, &m_before, nullptr);
    }
    void finish()
    {
        if (!m_thread.joinable())
            return;
        m_running = false;
        m_thread.join();
        m_heart.stop();
        if (app().dbMain)
            sqlite3_progress_handler(app().dbMain->handle(), 0, nullptr, nullptr);
    }

    std::atomic<bool> uncovered{false}; // a pause of over a second without the busy state
    std::atomic<bool> sawBusy{false};
    std::atomic<bool> held{false};      // the work was held for over a second
    std::atomic<bool> clicked{false};   // a click was queued during the work

private:
    void watch()
    {
        while (m_running) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const double gap = windowMs() - m_beat;
            const bool busy = BusyWork::active();
            if (busy)
                sawBusy = true;
            if (!clicked && (busy || gap > kMoment) && m_target) {
                clicked = true;
                const QPointF at(m_at);
                const QPointF global = m_target->mapToGlobal(at);
                QCoreApplication::postEvent(m_target, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                                      Qt::LeftButton, Qt::NoModifier));
                QCoreApplication::postEvent(m_target, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                                      Qt::NoButton, Qt::NoModifier));
            }
            if (!held && gap > kMoment) {
                held = true;
                pthread_kill(g_gui, SIGUSR1);
            }
            if (gap > 1000 && !busy)
                uncovered = true;
        }
    }

    // 300 ms of the window's clock is about 500 ms of a quiet machine's wall clock, where the test's
    // waits also take a little longer than they are set to.
    static constexpr double kMoment = 300;
    QWidget* m_target;
    QPoint m_at;
    struct sigaction m_before {};
    QTimer m_heart;
    std::atomic<double> m_beat{0};
    std::atomic<bool> m_running{true};
    std::thread m_thread;
};

void unloadWindows()
{
    frmSQL::unload();
    frmList::unload();
    frmCalculator::unload();
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

constexpr int kGenerations = 8;
constexpr int kPerGeneration = 300;

// A herd of 2,400 rabbits in eight generations, every one descended from the founder "Aaron"
// (and "Abby"), parents drawn from the generation before; 40 names held twice in another letter
// case; two named custom fields.
struct Herd {
    Herd()
    {
        NewDataFile(QStringLiteral("Herd"));
        CompleteSetup();
        unloadWindows();
        User& u = *app().currentUser;
        u.Animaltype = QStringLiteral("Rabbit");
        u.Male = QStringLiteral("Buck");
        u.Female = QStringLiteral("Doe");
        u.Country = QStringLiteral("United Kingdom");
        for (int n : {1, 2}) {
            u.setCustomName(n, QStringLiteral("Field %1").arg(n));
            app().dbMain->exec(QStringLiteral("UPDATE rozozodu SET %1 = ?").arg(Schema::customName(n)),
                               {u.customName(n)});
        }
        Database& db = *app().dbMain;
        Database::Transaction t(db);
        const QString insert = QStringLiteral("INSERT INTO tree (name, sex, dob, ps, pd, customField1, deceased, sold, "
                                              "breeder, owner) VALUES (?, ?, ?, ?, ?, ?, 0, 0, -1, -1)");
        db.exec(insert, {QStringLiteral("Aaron"), QStringLiteral("male"), QStringLiteral("2010-01-01"),
                         QStringLiteral("Unknown"), QStringLiteral("Unknown"), QStringLiteral("one")});
        db.exec(insert, {QStringLiteral("Abby"), QStringLiteral("female"), QStringLiteral("2010-01-01"),
                         QStringLiteral("Unknown"), QStringLiteral("Unknown"), QStringLiteral("one")});
        std::mt19937 random(11);
        std::uniform_int_distribution<int> pick(0, kPerGeneration / 2 - 1);
        for (int g = 1; g <= kGenerations; ++g) {
            for (int i = 0; i < kPerGeneration; ++i) {
                const QString sire = g == 1 ? QStringLiteral("Aaron") : name(g - 1, 2 * pick(random));
                const QString dam = g == 1 ? QStringLiteral("Abby") : name(g - 1, 2 * pick(random) + 1);
                db.exec(insert, {name(g, i), i % 2 ? QStringLiteral("female") : QStringLiteral("male"),
                                 QDate(2010, 1, 1).addDays(200 * g).toString(Qt::ISODate), sire, dam,
                                 QStringLiteral("one")});
            }
        }
        for (int i = 0; i < 40; ++i)
            db.exec(insert, {name(kGenerations, i).toLower(), QStringLiteral("male"), QStringLiteral("2020-01-01"),
                             QStringLiteral("Unknown"), QStringLiteral("Unknown"), QString()});
        t.commit();
        window = frmTree::instance();
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            qWarning("the main window was not shown");
        QCoreApplication::processEvents();
        env.prompt().shown.clear();
    }
    ~Herd() { unloadWindows(); }

    static QString name(int generation, int i) { return QStringLiteral("G%1 %2").arg(generation).arg(i, 3, 10, QLatin1Char('0')); }

    frmSQL* openFixData()
    {
        env.prompt().answer(Prompt::Answer::No); // no backup first
        window->menuItem(QStringLiteral("mnuReplace"))->trigger();
        env.prompt().shown.clear();
        frmSQL* w = frmSQL::loaded();
        if (w) {
            w->show();
            QTest::qWaitForWindowExposed(w);
        }
        return w;
    }

    TestEnv env;
    frmTree* window = nullptr;
};

int count(const QString& sql)
{
    return app().dbMain->scalar(sql).toInt();
}

// Clicks Stop in the progress window of that name as soon as it shows.
class StopWhenShown {
public:
    explicit StopWhenShown(const QString& objectName)
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this, objectName] {
            auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (progress && progress->objectName() == objectName) {
                m_timer.stop();
                m_clicked = true;
                QTest::mouseClick(progress->findChild<QPushButton*>(QStringLiteral("cmdStop")), Qt::LeftButton);
            }
        });
        m_timer.start();
    }
    bool clicked() const { return m_clicked; }

private:
    QTimer m_timer;
    bool m_clicked = false;
};

// Fix Data on its "Separate Titles" tab, clicked, with the titles typed in.
frmSQL* titlesTab(Herd& herd, const QString& titles)
{
    frmSQL* w = herd.openFixData();
    if (!w)
        return nullptr;
    QTabBar* tabs = w->tabstripSQL;
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) == QLatin1String("Separate Titles"))
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
    }
    if (!w->cmdSeparate->isVisible())
        return nullptr;
    QTest::keyClick(w->txtPrefix, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w->txtPrefix, titles);
    return w;
}

// One work: how it is made ready, the control a user clicks to start it, and what shows that it
// ran once and only once.
struct Work {
    std::function<QWidget*(Herd&)> ready; // the control to click
    std::function<void(Herd&)> ranOnce;
};

} // namespace

Q_DECLARE_METATYPE(Work)

class tst_LongWork : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        readSystemPrinters = [] { return SystemPrinters{}; };
    }
    void busyAndNoReplay_data();
    void busyAndNoReplay();
    void stoppedDuplicatesChangeNothing();
    void stoppedTitlesKeepNothing_data();
    void stoppedTitlesKeepNothing();
    void stoppedPrintoutLeavesNoFile();
    void printableListGivesItsMemoryBack();

private:
    QTemporaryDir m_settings;
};

void tst_LongWork::busyAndNoReplay_data()
{
    QTest::addColumn<Work>("work");

    QTest::newRow("printing the printable list") << Work{
        [](Herd& herd) -> QWidget* {
            QTest::mouseClick(herd.window->cmdPrintList, Qt::LeftButton);
            frmList* list = frmList::loaded();
            if (!list || list->lstPrint->topLevelItemCount() < 1000)
                return nullptr;
            ScriptedFileChooser& files = ScriptedFileChooser::install();
            files.answer(herd.env.home() + QStringLiteral("/list.pdf"));
            // Every printer chooser that shows is counted; the first prints, any other is cancelled.
            auto* driver = new QTimer(list);
            driver->setInterval(5);
            QObject::connect(driver, &QTimer::timeout, list, [list] {
                auto* chooser = qobject_cast<frmPrinterList*>(QApplication::activeModalWidget());
                if (!chooser || !chooser->isVisible() || chooser->property("counted").toBool())
                    return;
                chooser->setProperty("counted", true);
                const int shown = list->property("choosers").toInt() + 1;
                list->setProperty("choosers", shown);
                if (shown == 1)
                    chooser->cmdPrint->click();
                else
                    chooser->close();
            });
            driver->start();
            return list->cmdListPrint;
        },
        [](Herd& herd) {
            QTRY_VERIFY(QFile::exists(herd.env.home() + QStringLiteral("/list.pdf")));
            QTest::qWait(100);
            QCOMPARE(frmList::loaded()->property("choosers").toInt(), 1);
            setFileChooser(nullptr);
        }};

    QTest::newRow("the printable list of all records") << Work{
        [](Herd& herd) -> QWidget* { return herd.window->cmdPrintList; },
        [](Herd&) {
            QVERIFY(frmList::loaded());
            QCOMPARE(frmList::loaded()->lstPrint->topLevelItemCount(), 2 + kGenerations * kPerGeneration + 40);
        }};

    QTest::newRow("Fix Data: status of all") << Work{
        [](Herd& herd) -> QWidget* {
            frmSQL* w = herd.openFixData();
            if (!w)
                return nullptr;
            // The list fills as it drops down; "Sold" is picked with the keys.
            QComboBox* box = w->cboFunctions;
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
            if (!QTest::qWaitFor([box] { return box->view()->isVisible(); }))
                return nullptr;
            box->view()->setCurrentIndex(box->model()->index(box->findText(QStringLiteral("Sold")), 0));
            QTest::keyClick(box->view(), Qt::Key_Return);
            if (box->currentText() != QLatin1String("Sold"))
                return nullptr;
            return w->cmdOtherFunctions;
        },
        [](Herd& herd) {
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tree WHERE sold = 0")), 0);
            QCOMPARE(herd.env.prompt().messages().size(), 1);
        }};

    QTest::newRow("Fix Data: swap custom fields") << Work{
        [](Herd& herd) -> QWidget* {
            frmSQL* w = herd.openFixData();
            if (!w)
                return nullptr;
            w->cboCustomSwap[0]->setCurrentIndex(0);
            w->cboCustomSwap[1]->setCurrentIndex(1);
            return w->cmdSwapCustomField;
        },
        [](Herd& herd) {
            // Swapped once: a second run would have swapped them back.
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tree WHERE customField2 = 'one'")), 2 + kGenerations * kPerGeneration);
            QCOMPARE(herd.env.prompt().messages().size(), 1);
        }};

    QTest::newRow("Fix Data: number duplicates") << Work{
        [](Herd& herd) -> QWidget* {
            frmSQL* w = herd.openFixData();
            if (!w)
                return nullptr;
            w->optFindDuplicates[0]->setChecked(true);
            return w->cmdNumberDuplicates;
        },
        [](Herd& herd) {
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tree WHERE name LIKE '%(%'")), 40);
            // The count and "Operation completed": one run's boxes.
            QCOMPARE(herd.env.prompt().messages().size(), 2);
        }};

    QTest::newRow("Fix Data: Separate Titles") << Work{
        [](Herd& herd) -> QWidget* {
            frmSQL* w = titlesTab(herd, QStringLiteral("G7"));
            return w ? w->cmdSeparate : nullptr;
        },
        [](Herd& herd) {
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tree WHERE name GLOB 'G7 *'")), 0);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tree WHERE prefix = 'G7'")), kPerGeneration);
            QCOMPARE(herd.env.prompt().messages().size(), 1);
        }};
    QTest::newRow("Fix Data: Join Titles") << Work{
        [](Herd& herd) -> QWidget* {
            app().dbMain->exec(QStringLiteral("UPDATE tree SET prefix = 'CH' WHERE name GLOB 'G7 *'"));
            frmSQL* w = titlesTab(herd, QString());
            return w ? w->cmdRejoin : nullptr;
        },
        [](Herd& herd) {
            // Joined once: a second run would find no prefix left, but would say so in a second box.
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tree WHERE name GLOB 'CH G7 *'")), kPerGeneration);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tree WHERE prefix <> ''")), 0);
            QCOMPARE(herd.env.prompt().messages().size(), 1);
        }};

    QTest::newRow("the Descendants page of the founder") << Work{
        [](Herd& herd) -> QWidget* {
            const QList<QListWidgetItem*> found = herd.window->searchList->findItems(QStringLiteral("Aaron"), Qt::MatchExactly);
            if (found.isEmpty())
                return nullptr;
            herd.window->searchList->setCurrentItem(found.first());
            QCoreApplication::processEvents();
            return herd.window->TabStrip1;
        },
        [](Herd& herd) {
            QCOMPARE(herd.window->fmeDescendants->lstDescendants[kGenerations]->count(), kPerGeneration);
        }};

    QTest::newRow("Update All") << Work{
        [](Herd& herd) -> QWidget* {
            frmCalculator* w = frmCalculator::instance();
            w->show();
            if (!w)
                return nullptr;
            QTest::qWaitForWindowExposed(w);
            herd.env.prompt().shown.clear();
            herd.env.prompt().passOver = [](const Prompt::Box& box) { return box.title != QLatin1String("Update Database"); };
            herd.env.prompt().answer(Prompt::Answer::Ok);
            return w->cmdCalculateAllCOI;
        },
        [](Herd& herd) {
            QTRY_COMPARE(frmCalculator::loaded()->lblDescription->text(), QStringLiteral("Operation completed"));
            QTest::qWait(100);
            // One question: a second run would have asked again.
            QCOMPARE(herd.env.prompt().messages().size(), 1);
        }};
}

void tst_LongWork::busyAndNoReplay()
{
    QFETCH(Work, work);
    Herd herd;
    QWidget* control = work.ready(herd);
    QVERIFY(control);
    auto* tabs = qobject_cast<QTabBar*>(control);
    const QPoint at = tabs ? tabs->tabRect(TabIndexOfKey(QStringLiteral("Descendants"))).center() : control->rect().center();
    {
        PauseWatch watch(control, at);
        QTest::mouseClick(control, Qt::LeftButton, {}, at);
        QTest::qWait(50);
        watch.finish();
        QVERIFY2(!watch.uncovered, "a pause of over a second without the busy cursor or progress");
        QVERIFY(watch.sawBusy);
        QVERIFY(watch.clicked);
    }
    // What was queued during the work has had its chance to run.
    QCoreApplication::processEvents();
    QTest::qWait(50);
    work.ranOnce(herd);
    QVERIFY(!QGuiApplication::overrideCursor());
}

void tst_LongWork::stoppedDuplicatesChangeNothing()
{
    Herd herd;
    frmSQL* w = herd.openFixData();
    QVERIFY(w);
    w->optFindDuplicates[0]->setChecked(true);
    const QStringList before = [] {
        QStringList names;
        app().dbMain->forEachRow(QStringLiteral("SELECT name FROM tree ORDER BY id"), {},
                                 [&](const QSqlQuery& q) { names << q.value(0).toString(); });
        return names;
    }();
    const StopWhenShown stopper(QStringLiteral("dlgDuplicatesProgress"));
    QTest::mouseClick(w->cmdNumberDuplicates, Qt::LeftButton);
    QVERIFY(stopper.clicked());
    QCOMPARE(w->lblResult->text(), QStringLiteral("Stopped - nothing was changed"));
    QStringList after;
    app().dbMain->forEachRow(QStringLiteral("SELECT name FROM tree ORDER BY id"), {},
                             [&](const QSqlQuery& q) { after << q.value(0).toString(); });
    QCOMPARE(after, before);
    QVERIFY(herd.env.prompt().messages().isEmpty());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void tst_LongWork::stoppedTitlesKeepNothing_data()
{
    QTest::addColumn<bool>("join");
    QTest::newRow("Separate Titles") << false;
    QTest::newRow("Join Titles") << true;
}

// Stop in the bar of Separate or Join Titles: names, titles and picture files stay as they were.
void tst_LongWork::stoppedTitlesKeepNothing()
{
    QFETCH(bool, join);
    Herd herd;
    app().dbMain->exec(QStringLiteral("UPDATE tree SET prefix = 'CH' WHERE name GLOB 'G7 *'"));
    QDir().mkpath(PictureFolder());
    for (const QString& name : {Herd::name(7, 1), Herd::name(8, 2)})
        QVERIFY(QFile(PictureFolder() + name + QStringLiteral("(0).jpg")).open(QIODevice::WriteOnly));
    const auto state = [] {
        QStringList rows;
        app().dbMain->forEachRow(QStringLiteral("SELECT name || '|' || prefix || '|' || ps FROM tree ORDER BY id"), {},
                                 [&](const QSqlQuery& q) { rows << q.value(0).toString(); });
        return rows + QDir(PictureFolder()).entryList(QDir::Files, QDir::Name);
    };
    const QStringList before = state();
    frmSQL* w = titlesTab(herd, QStringLiteral("G8"));
    QVERIFY(w);
    const StopWhenShown stopper(QStringLiteral("dlgTitlesProgress"));
    QTest::mouseClick(join ? w->cmdRejoin : w->cmdSeparate, Qt::LeftButton);
    QVERIFY(stopper.clicked());
    QCOMPARE(w->lblResult->text(), QStringLiteral("Stopped - nothing was changed"));
    QCOMPARE(state(), before);
    QVERIFY(herd.env.prompt().messages().isEmpty());
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_LongWork::stoppedPrintoutLeavesNoFile()
{
    Herd herd;
    QTest::mouseClick(herd.window->cmdPrintList, Qt::LeftButton);
    frmList* list = frmList::loaded();
    QVERIFY(list);
    ScriptedFileChooser& files = ScriptedFileChooser::install();
    const QString pdf = herd.env.home() + QStringLiteral("/stopped.pdf");
    files.answer(pdf);
    QTimer driver;
    driver.setInterval(1);
    QObject::connect(&driver, &QTimer::timeout, [&driver] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* chooser = qobject_cast<frmPrinterList*>(modal); chooser && chooser->isVisible()) {
            chooser->cmdPrint->click();
        } else if (auto* progress = qobject_cast<QProgressDialog*>(modal);
                   progress && progress->objectName() == QLatin1String("dlgPrintProgress")) {
            driver.stop();
            QTest::keyClick(progress, Qt::Key_Escape);
        }
    });
    driver.start();
    QTest::mouseClick(list->cmdListPrint, Qt::LeftButton);
    QVERIFY(!driver.isActive());
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(QDir(herd.env.home()).entryList({QStringLiteral("*.pdf*"), QStringLiteral("*stopped*")}, QDir::Files),
             QStringList());
    QVERIFY(herd.env.prompt().messages().isEmpty()); // no failure box for a stop
    setFileChooser(nullptr);
}

namespace {

// The process's resident size, in bytes.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

} // namespace

void tst_LongWork::printableListGivesItsMemoryBack()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer keeps freed memory in its quarantine");
#endif
    TestEnv env;
    NewDataFile(QStringLiteral("Big"));
    CompleteSetup();
    unloadWindows();
    {
        Database& db = *app().dbMain;
        Database::Transaction t(db);
        for (int i = 0; i < 30000; ++i)
            db.exec(QStringLiteral("INSERT INTO tree (name, sex, dob, colour, tag, cage, customField1, customField2, "
                                   "deceased, sold, owner) VALUES (?, 'female', '2024-05-17', 'Broken Black', ?, ?, "
                                   "'a custom field text', 'another custom text', 0, 0, -1)"),
                    {QStringLiteral("Doe number %1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("Tag %1").arg(i),
                     QStringLiteral("Cage %1").arg(i % 50)});
        t.commit();
    }
    frmTree* main = frmTree::instance();
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QCoreApplication::processEvents();
    ReturnFreedMemory(); // what the start left over is not counted against the list
    const qint64 before = residentBytes();
    QTest::mouseClick(main->cmdPrintList, Qt::LeftButton);
    frmList* list = frmList::loaded();
    QVERIFY(list && list->lstPrint->topLevelItemCount() == 30000);
    QVERIFY(QTest::qWaitForWindowExposed(list));
    const qint64 during = residentBytes();
    QVERIFY2(during - before > 8 * 1024 * 1024, qPrintable(QString::number((during - before) / 1024)));
    QTest::keyClick(list, Qt::Key_Escape);
    QTRY_VERIFY(!frmList::isLoaded());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const qint64 after = residentBytes();
    // Nearly all of what the list held is back with the system.
    QVERIFY2(after - before < (during - before) / 4,
             qPrintable(QStringLiteral("before %1 KiB, during %2 KiB, after %3 KiB")
                            .arg(before / 1024).arg(during / 1024).arg(after / 1024)));
    unloadWindows();
}

QTEST_MAIN(tst_LongWork)
#include "tst_longwork.moc"
