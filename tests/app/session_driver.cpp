// Preloaded into the program by tests/app/tst_sessionend. Once the main window shows its herd, it
// does what BREVALON_SESSION_WORK names, as a user would, and writes the file BREVALON_SESSION_READY
// when the program stands where the test is to end the session:
//   idle       the main window, nothing under way;
//   updateall  Update All of the inbreeding calculator answered Ok, held after its first step with
//              its window open and its work under way (events keep running, so the program hears
//              whatever ends it);
//   soldstock  the Sold Stock tab clicked, held while its long list is listed a step at a time;
//   exit       File > Exit chosen once the test has removed the file.
// With BREVALON_SESSION_REPAINT set, the window held (the calculator, or the main window with its
// list) is repainted without pause while it waits, as a window whose work shows each step is.
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

QWidget* shownWindow(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible())
            return w;
    }
    return nullptr;
}

QString readyFile()
{
    return QString::fromLocal8Bit(qgetenv("BREVALON_SESSION_READY"));
}

void sayReady()
{
    QFile f(readyFile());
    if (f.open(QIODevice::WriteOnly))
        f.write("ready\n");
}

// Waits where the work stands, in an event loop of its own; the window repaints without pause
// there when the test asks for it.
void holdHere(QWidget* window)
{
    QEventLoop held;
    QTimer repaint;
    if (!qEnvironmentVariableIsEmpty("BREVALON_SESSION_REPAINT")) {
        QObject::connect(&repaint, &QTimer::timeout, window, [window] { window->repaint(); });
        repaint.start(0);
    }
    held.exec();
}

// A click that may open a modal box: given from its own turn of the event loop, so that the watch
// goes on while the box waits.
void clickLater(QAbstractButton* button)
{
    QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
}

enum class Stage { WaitMain, WaitGo, WaitCalculator, WaitQuestion, WaitRun, WaitListing, Done };

void drive()
{
    const QByteArray work = qgetenv("BREVALON_SESSION_WORK");
    if (work.isEmpty())
        return;
    auto* watch = new QTimer(qApp);
    auto stage = std::make_shared<Stage>(Stage::WaitMain);
    QObject::connect(watch, &QTimer::timeout, watch, [watch, stage, work] {
        QWidget* main = shownWindow(QStringLiteral("frmTree"));
        switch (*stage) {
        case Stage::WaitMain:
            if (!main || QApplication::activeModalWidget())
                return;
            if (work == "idle") {
                *stage = Stage::Done;
                sayReady();
            } else if (work == "exit") {
                *stage = Stage::WaitGo;
                sayReady();
            } else if (work == "soldstock") {
                auto* tabs = main->findChild<QTabBar*>(QStringLiteral("TabStrip1"));
                for (int i = 0; tabs && i < tabs->count(); ++i) {
                    if (tabs->tabText(i) == QLatin1String("Sold Stock")) {
                        *stage = Stage::WaitListing;
                        watch->setInterval(0); // seen at the list's steps
                        const QPoint at = tabs->tabRect(i).center();
                        QTimer::singleShot(0, tabs, [tabs, at] { QTest::mouseClick(tabs, Qt::LeftButton, {}, at); });
                    }
                }
            } else if (auto* inbreeding = main->findChild<QAction*>(QStringLiteral("mnuInbreeding"))) {
                *stage = Stage::WaitCalculator;
                QTimer::singleShot(0, inbreeding, &QAction::trigger); // a modal window
            }
            return;
        case Stage::WaitGo:
            if (main && !QFile::exists(readyFile())) {
                *stage = Stage::Done;
                if (auto* exit = main->findChild<QAction*>(QStringLiteral("mnuExit")))
                    QTimer::singleShot(0, exit, &QAction::trigger);
            }
            return;
        case Stage::WaitCalculator:
            if (QWidget* calculator = shownWindow(QStringLiteral("frmCalculator"))) {
                if (auto* all = calculator->findChild<QPushButton*>(QStringLiteral("cmdCalculateAllCOI"))) {
                    *stage = Stage::WaitQuestion;
                    clickLater(all);
                }
            }
            return;
        case Stage::WaitQuestion:
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
                    *stage = Stage::WaitRun;
                    watch->setInterval(0); // seen at the run's first step
                    clickLater(ok);
                }
            }
            return;
        case Stage::WaitRun:
            if (QWidget* calculator = shownWindow(QStringLiteral("frmCalculator"))) {
                auto* said = calculator->findChild<QLabel*>(QStringLiteral("lblDescription"));
                if (said && said->text().endsWith(QLatin1String("% completed"))) {
                    *stage = Stage::Done;
                    watch->stop();
                    sayReady();
                    holdHere(calculator); // the run waits here, its transaction open
                }
            }
            return;
        case Stage::WaitListing:
            // The rows are hidden while they go and come a step at a time.
            if (auto* list = main ? main->findChild<QTreeWidget*>(QStringLiteral("lstSold")) : nullptr;
                list && list->rootIndex().isValid()) {
                *stage = Stage::Done;
                watch->stop();
                sayReady();
                holdHere(main); // the listing waits here, between two of its steps
            }
            return;
        case Stage::Done:
            watch->stop();
            return;
        }
    });
    // Started once the event loop runs: the application object is still being made here.
    QMetaObject::invokeMethod(watch, [watch] { watch->start(50); }, Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(drive)
