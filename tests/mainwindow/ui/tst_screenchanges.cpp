#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/ui/Form.h"
#include "core/ui/WindowPlace.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/frmWeight.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWindow>

// Monitors plugged, unplugged and made smaller while the program runs (an X server whose monitors
// xrandr changes, under a real window manager): every open window comes back whole inside what is
// left, and an editor opens on the monitor of the main window.
namespace {

constexpr int kWait = 15000;

bool xrandr(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral("xrandr"), arguments);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool plugSecondMonitor()
{
    xrandr({QStringLiteral("--addmode"), QStringLiteral("DUMMY1"), QStringLiteral("1280x1024")}); // once is enough
    return xrandr({QStringLiteral("--output"), QStringLiteral("DUMMY1"), QStringLiteral("--mode"),
                   QStringLiteral("1280x1024"), QStringLiteral("--right-of"), QStringLiteral("DUMMY0")});
}

bool firstMonitorAt(const char* mode)
{
    return xrandr({QStringLiteral("--output"), QStringLiteral("DUMMY0"), QStringLiteral("--mode"),
                   QString::fromLatin1(mode)});
}

QRect frameOf(const QWidget* w)
{
    return w->windowHandle() ? w->windowHandle()->frameGeometry() : w->frameGeometry();
}

bool framed(const QWidget* w)
{
    const QMargins m = w->windowHandle() ? w->windowHandle()->frameMargins() : QMargins();
    return !m.isNull() && m.left() >= 0 && m.top() >= 0 && m.right() >= 0 && m.bottom() >= 0;
}

QString rect(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool whollyOn(const QWidget* w, const QScreen* screen)
{
    return screen->availableGeometry().contains(frameOf(w));
}

void herd()
{
    NewDataFile(QStringLiteral("Screens"));
    UseRabbitSettings();
    AddStockAnimal(QStringLiteral("Bella"), QStringLiteral("female"), {{"breed", "Rex"}});
    app().currentAnimal = std::make_shared<Animal>();
    app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bella"));
}

} // namespace

class tst_ScreenChanges : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void windowsComeBackWhenAMonitorGoes();
    void windowsComeBackWhenTheScreenShrinks();

private:
    std::unique_ptr<TestEnv> m_env;
};

void tst_ScreenChanges::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server whose monitors xrandr changes (tests/support/on-dummy-x-server)");
    InstallUiHooks();
    QVERIFY(firstMonitorAt("1600x1200"));
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::primaryScreen()->geometry().size(), QSize(1600, 1200), kWait);
}

void tst_ScreenChanges::cleanup()
{
    UnloadAllForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_env.reset();
    xrandr({QStringLiteral("--output"), QStringLiteral("DUMMY1"), QStringLiteral("--off")});
    firstMonitorAt("1600x1200");
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::screens().size(), 1, kWait);
}

// The main window on a second monitor: an editor opens there; the monitor unplugged, both come
// back whole on the one that is left.
void tst_ScreenChanges::windowsComeBackWhenAMonitorGoes()
{
    QVERIFY(plugSecondMonitor());
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::screens().size(), 2, kWait);
    QScreen* second = QGuiApplication::screenAt(QPoint(1600 + 640, 512));
    QVERIFY(second && second != QGuiApplication::primaryScreen());

    m_env = std::make_unique<TestEnv>();
    herd();
    frmTree* main = frmTree::instance();
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QTRY_VERIFY_WITH_TIMEOUT(framed(main), kWait);
    main->move(second->availableGeometry().topLeft() + QPoint(20, 20));
    QTRY_VERIFY2_WITH_TIMEOUT(whollyOn(main, second), qPrintable(rect(frameOf(main))), kWait);

    ShowWeightEditor();
    frmWeight* editor = frmWeight::loaded();
    QVERIFY(editor);
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    QTRY_VERIFY_WITH_TIMEOUT(framed(editor), kWait);
    QTRY_VERIFY2_WITH_TIMEOUT(whollyOn(editor, second), qPrintable(rect(frameOf(editor))), kWait);

    QVERIFY(xrandr({QStringLiteral("--output"), QStringLiteral("DUMMY1"), QStringLiteral("--off")}));
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::screens().size(), 1, kWait);
    QScreen* left = QGuiApplication::primaryScreen();
    for (QWidget* w : std::initializer_list<QWidget*>{main, editor})
        QTRY_VERIFY2_WITH_TIMEOUT(whollyOn(w, left), qPrintable(w->objectName() + QLatin1Char(' ') + rect(frameOf(w))), kWait);
}

// A window larger than the screen is made: the window left where it was comes inside the smaller
// screen, and the size the window manager restores from maximised, as it was on the larger screen,
// is brought inside too, close button and all.
void tst_ScreenChanges::windowsComeBackWhenTheScreenShrinks()
{
    m_env = std::make_unique<TestEnv>();
    herd();
    QWidget plain;
    plain.setObjectName(QStringLiteral("plain"));
    plain.resize(1400, 1000);
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plain));
    QTRY_VERIFY_WITH_TIMEOUT(framed(&plain), kWait);
    plain.move(150, 120);
    QTRY_VERIFY_WITH_TIMEOUT(frameOf(&plain).topLeft() == QPoint(150, 120), kWait);

    QVERIFY(firstMonitorAt("1024x768"));
    QScreen* screen = QGuiApplication::primaryScreen();
    QTRY_COMPARE_WITH_TIMEOUT(screen->geometry().size(), QSize(1024, 768), kWait);
    QTRY_VERIFY2_WITH_TIMEOUT(whollyOn(&plain, screen), qPrintable(rect(frameOf(&plain))), kWait);

    // Maximised on the large screen, restored on the small one.
    QVERIFY(firstMonitorAt("1600x1200"));
    QTRY_COMPARE_WITH_TIMEOUT(screen->geometry().size(), QSize(1600, 1200), kWait);
    // The windows are brought inside for three seconds after a screen changes, while the window
    // manager settles; a window maximised in that time sometimes ends maximised in size, not in state.
    QTest::qWait(4000);
    plain.setMinimumSize(0, 0);
    plain.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    plain.resize(1400, 1000);
    QTRY_COMPARE_WITH_TIMEOUT(plain.size(), QSize(1400, 1000), kWait);
    plain.showMaximized();
    QTRY_VERIFY2_WITH_TIMEOUT(plain.isMaximized() && plain.width() > 1400,
                              qPrintable(QStringLiteral("state %1, ").arg(int(plain.windowState())) + rect(plain.geometry())),
                              kWait);
    QVERIFY(firstMonitorAt("1024x768"));
    QTRY_COMPARE_WITH_TIMEOUT(screen->geometry().size(), QSize(1024, 768), kWait);
    plain.showNormal();
    QTRY_VERIFY_WITH_TIMEOUT(!plain.isMaximized(), kWait);
    QTRY_VERIFY2_WITH_TIMEOUT(whollyOn(&plain, screen), qPrintable(rect(frameOf(&plain))), kWait);
}

QTEST_MAIN(tst_ScreenChanges)
#include "tst_screenchanges.moc"
