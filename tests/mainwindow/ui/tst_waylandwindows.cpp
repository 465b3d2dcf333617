#include "app/UiHooks.h"
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/ui/Form.h"
#include "core/ui/WidgetPrompt.h"
#include "mainwindow/ui/frmTree.h"
#include "support/DataFiles.h"
#include "support/Desktops.h"
#include "support/Herd.h"
#include "support/ModalDriver.h"
#include "support/RecordLists.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <algorithm>

// The windows on a Wayland desktop, where a program can neither raise nor place its windows: weston's
// headless compositor runs for the program, which uses Qt's Wayland platform. Each window stands
// above the main window by its parent (its transient parent), and a window asked for again shows.
// Arguments: --scale=N (weston's output scale), --size=WxH (the output in logical pixels: weston's
// headless output of 1280 x 720 at scale 2 has 2560 x 1440 pixels), --qt-scale=F (Qt's own scale,
// for 150 %, which weston's whole scales cannot make).

namespace {

struct Desktop {
    int scale = 1;
    QSize size{1920, 1080};   // weston's output in its own logical pixels (it multiplies by its scale)
    QString qtScale;          // QT_SCALE_FACTOR, or empty
    QString skipReason;       // why the rows cannot run on Wayland
};

Desktop desktop;

QStringList windowChain(QWindow* w)
{
    QStringList chain;
    for (; w; w = w->transientParent())
        chain << w->objectName();
    return chain;
}

// True when the window's transient parents reach the main window's, by its parents: Qt may name
// the window in front as the transient parent of a window without one as it shows, which holds
// only until the window shows again.
bool standsAboveMainWindow(QWidget* w, QWidget* main)
{
    if (!w->windowHandle())
        return false;
    const QWidget* p = w->parentWidget();
    while (p && p != main)
        p = p->parentWidget();
    if (!p)
        return false;
    for (QWindow* p = w->windowHandle()->transientParent(); p; p = p->transientParent()) {
        if (p == main->windowHandle())
            return true;
    }
    return false;
}

QWidget* shownForm(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible())
            return w;
    }
    return nullptr;
}

void trigger(QWidget* window, const QString& action)
{
    auto* a = window->findChild<QAction*>(action);
    QVERIFY2(a, qPrintable(action));
    QVERIFY2(a->isEnabled(), qPrintable(action));
    a->trigger();
}

} // namespace

class tst_WaylandWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void windowsStandAboveTheMainWindow_data();
    void windowsStandAboveTheMainWindow();
    void wizardOfTheFirstRunStandsAboveTheMainWindow();
    void mainWindowFitsTheScreen();

private:
    void checkDesktop();
    frmTree* openHerd();
    std::unique_ptr<TestEnv> m_env;
};

void tst_WaylandWindows::initTestCase()
{
    InstallUiHooks();
}

void tst_WaylandWindows::init()
{
    if (!desktop.skipReason.isEmpty())
        QSKIP(qPrintable(desktop.skipReason));
    checkDesktop();
    m_env = std::make_unique<TestEnv>();
}

void tst_WaylandWindows::cleanup()
{
    app().setPrompt(std::make_unique<SilentPrompt>()); // the windows go without real boxes
    UnloadAllForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (app().dbMain)
        CloseDatabase();
    m_env.reset();
}

// The desktop is what the row needs: Qt on Wayland, the output's scale and its size in logical pixels.
void tst_WaylandWindows::checkDesktop()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    const QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    const double qtScale = desktop.qtScale.isEmpty() ? 1.0 : desktop.qtScale.toDouble();
    QTRY_COMPARE(screen->devicePixelRatio(), desktop.scale * qtScale);
    const QSize logical(qRound(desktop.size.width() / qtScale), qRound(desktop.size.height() / qtScale));
    QVERIFY2(qAbs(screen->geometry().width() - logical.width()) <= 1 &&
                 qAbs(screen->geometry().height() - logical.height()) <= 1,
             qPrintable(QStringLiteral("screen %1x%2, expected %3x%4")
                            .arg(screen->geometry().width())
                            .arg(screen->geometry().height())
                            .arg(logical.width())
                            .arg(logical.height())));
}

frmTree* tst_WaylandWindows::openHerd()
{
    NewDataFile(QStringLiteral("Rabbits"));
    UseRabbitSettings();
    CompleteSetup();
    AddStockAnimal("Bella", "female");
    AddStockAnimal("Bruno", "male");
    frmTree* main = frmTree::instance();
    main->show();
    if (!QTest::qWaitForWindowExposed(main))
        return nullptr;
    if (!PickInResultList(main, QStringLiteral("Bella")))
        return nullptr;
    return main;
}

void tst_WaylandWindows::windowsStandAboveTheMainWindow_data()
{
    QTest::addColumn<QStringList>("commands"); // the main window's menu command, then the next window's
    QTest::addColumn<QString>("window");
    const auto row = [](const char* name, const QStringList& commands, const char* window) {
        QTest::newRow(name) << commands << QString::fromLatin1(window);
    };
    row("set-up wizard", {"mnuUser"}, "frmNewUser");
    row("animal editor", {"mnuAdd"}, "frmAdd");
    row("weight editor", {"mnuListWeight"}, "frmWeight");
    row("notes editor", {"mnuListNotes"}, "frmAddNotes");
    row("journal editor", {"mnuListJournal"}, "frmAddJournal");
    row("health editor", {"mnuListHealth"}, "frmAddHealth");
    row("treatment editor", {"mnuTreatment"}, "frmVaccination");
    row("show editor", {"mnuShow"}, "frmAddShow");
    row("mating editor", {"mnuBreeding"}, "frmAddBreed");
    row("sale editor", {"mnuSold"}, "frmAddSold");
    row("contact editor", {"mnuContact"}, "frmContacts");
    row("cage list", {"mnuCage"}, "frmCage");
    row("print designer", {"mnuCertificate"}, "frmPrint");
    row("position window", {"mnuCertificate", "mnuPosition"}, "frmCertificate");
}

// A window opened by its menu command stands above the main window by its transient parents; the
// user clicks the main window and asks for the window again: it shows (weston keeps the keyboard
// where it was, so the window need not become active). A question asked meanwhile stands above the
// main window too.
void tst_WaylandWindows::windowsStandAboveTheMainWindow()
{
    QFETCH(QStringList, commands);
    QFETCH(QString, window);
    QPointer<frmTree> main = openHerd();
    QVERIFY(main);

    QWidget* opener = main;
    for (const QString& command : std::as_const(commands)) {
        trigger(opener, command);
        if (command != commands.constLast()) {
            QTRY_VERIFY(shownForm(QStringLiteral("frmPrint")));
            opener = shownForm(QStringLiteral("frmPrint"));
        }
    }
    QTRY_VERIFY(shownForm(window));
    QPointer<QWidget> w = shownForm(window);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY2(standsAboveMainWindow(w, main), qPrintable(windowChain(w->windowHandle()).join(QLatin1String(" > "))));

    // A question of the program while the window shows.
    app().setPrompt(std::make_unique<WidgetPrompt>()); // the real boxes
    const auto scripted = qScopeGuard([] { app().setPrompt(std::make_unique<SilentPrompt>()); });
    const auto watchQuestion = [&main](QString* seen) {
        WhenModalShows([&main, seen](QWidget* modal) {
            auto* question = qobject_cast<QMessageBox*>(modal);
            if (!question) {
                modal->close();
                return;
            }
            const bool exposed = QTest::qWaitForWindowExposed(question);
            *seen = question->text() + (exposed ? QStringLiteral(": ") : QStringLiteral(" (never shown): ")) +
                    (standsAboveMainWindow(question, main) ? QStringLiteral("above") : QStringLiteral("alone")) +
                    QStringLiteral(" ") + windowChain(question->windowHandle()).join(QLatin1String(" > "));
            QAbstractButton* answer = question->button(QMessageBox::Cancel);
            QTest::mouseClick(answer ? answer : question->buttons().value(0), Qt::LeftButton);
        });
    };
    QString seen;
    watchQuestion(&seen);
    MsgBox(QStringLiteral("Brevalon could not reach the internet."), Prompt::Buttons::OkCancel);
    QVERIFY2(seen.contains(QLatin1String(": above")), qPrintable(seen));

    // The user clicks the main window, then asks for the window again (an editor asked again may
    // open afresh: the window of that name shows).
    QVERIFY(main);
    QTest::mouseClick(main->menuBar(), Qt::LeftButton, {}, QPoint(main->menuBar()->width() - 4, 4));
    trigger(commands.size() > 1 ? opener : main, commands.constLast());
    QTRY_VERIFY(shownForm(window));
    w = shownForm(window);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY(!w->isMinimized());
    QVERIFY(standsAboveMainWindow(w, main));
}

// At the first run the set-up wizard opens with the herd, before the main window is made: once the
// main window shows, the wizard stands above it.
void tst_WaylandWindows::wizardOfTheFirstRunStandsAboveTheMainWindow()
{
    const QString path = NewDataFile(QStringLiteral("Goats"));
    CloseDatabase();
    app().dataFileName.clear();
    QVERIFY(OpenDataFile(path, app().dbMain)); // its settings are missing: the wizard shows
    QTRY_VERIFY(shownForm(QStringLiteral("frmNewUser")));
    QPointer<QWidget> wizard = shownForm(QStringLiteral("frmNewUser"));
    appEvents().showMainWindow(); // what the start screen does next
    frmTree* main = frmTree::loaded();
    QVERIFY(main && QTest::qWaitForWindowExposed(main));
    QTRY_VERIFY(wizard && wizard->isVisible() && standsAboveMainWindow(wizard, main));
    QVERIFY(QTest::qWaitForWindowExposed(wizard));
}

// The main window's frame fits the screen below weston's panel: at scale 2 and at 150 % its design
// does not, and it starts maximised (at 150 %, made to fit).
void tst_WaylandWindows::mainWindowFitsTheScreen()
{
    frmTree* main = openHerd();
    QVERIFY(main);
    const QRect screen = main->screen()->availableGeometry();
    // weston's own panel takes the screen's top 32 pixels, which Qt is not told of: the window
    // fits below it, whatever place the compositor gives it.
    constexpr int kWestonPanel = 32;
    QTRY_VERIFY2(main->frameGeometry().height() <= screen.height() - kWestonPanel &&
                     main->frameGeometry().width() <= screen.width(),
                 qPrintable(QStringLiteral("frame %1x%2 on %3x%4")
                                .arg(main->frameGeometry().width())
                                .arg(main->frameGeometry().height())
                                .arg(screen.width())
                                .arg(screen.height())));
    // The letter index's last letter lies inside the window.
    const auto labels = main->findChildren<QWidget*>();
    const auto found = std::find_if(labels.begin(), labels.end(),
                                    [](const QWidget* l) { return l->property("Tag").toString() == QLatin1String("Z"); });
    QVERIFY(found != labels.end());
    if (QWidget* z = *found; z->isVisible()) {
        const QPoint bottom = z->mapTo(main, QPoint(0, z->height()));
        QVERIFY2(bottom.y() <= main->height(), qPrintable(QString::number(bottom.y())));
    }
}

namespace {

QString argument(QStringList& args, const QString& name)
{
    const QString prefix = name + QLatin1Char('=');
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i).startsWith(prefix))
            return args.takeAt(i).mid(prefix.size());
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (const QString scale = argument(args, QStringLiteral("--scale")); !scale.isEmpty())
        desktop.scale = scale.toInt();
    if (const QString size = argument(args, QStringLiteral("--size")); !size.isEmpty())
        desktop.size = QSize(size.section(QLatin1Char('x'), 0, 0).toInt(), size.section(QLatin1Char('x'), 1, 1).toInt());
    desktop.qtScale = argument(args, QStringLiteral("--qt-scale"));

    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    TestDesktop weston;
    if (weston.startWeston(runtime.path(), desktop.size, desktop.scale)) {
        weston.useHere();
        if (!desktop.qtScale.isEmpty())
            qputenv("QT_SCALE_FACTOR", desktop.qtScale.toLatin1());
    } else {
        desktop.skipReason = weston.why();
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int code = 0;
    {
        QApplication application(argc, argv);
        tst_WaylandWindows test;
        code = QTest::qExec(&test, args);
    }
    return code;
}

#include "tst_waylandwindows.moc"
