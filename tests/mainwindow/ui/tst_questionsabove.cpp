#include "app/UiHooks.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/ui/Form.h"
#include "core/ui/WidgetPrompt.h"
#include "core/ui/frmNewUser.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/AnimalEditorCommands.h"
#include "records/ui/frmWeight.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/ModalDriver.h"
#include "support/RecordLists.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

// A question stands above the window it asks about, also when that window, or another, is kept
// above all others (the set-up wizard): run on a real window manager, the stacking is the window
// manager's own; on the offscreen platform, the question's parent is checked.

namespace {

// The client windows from the bottom of the stack to its top, as the window manager keeps them.
QList<quint64> stacking()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    xprop.waitForFinished(5000);
    QList<quint64> windows;
    static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
    const QString said = QString::fromLatin1(xprop.readAllStandardOutput());
    for (auto it = id.globalMatch(said); it.hasNext();)
        windows << it.next().captured(0).toULongLong(nullptr, 16);
    return windows;
}

bool onWindowManager()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

enum class Way { Exit, MainCloseBox };

// What was seen of the question as it showed.
struct Seen {
    bool box = false;
    QString text;
    QString parent;        // the object name of the window it stands over
    bool above = false;    // above the window it asks about and the wizard, in the window manager's stack
    QString stack;         // the stack, for a failure's message
};

// Once the question shows: what it is and where it stands, then a click on its Cancel.
void watchQuestion(Seen* seen, QPointer<QWidget> about, QPointer<QWidget> wizard)
{
    WhenModalShows([=](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        seen->box = box != nullptr;
        if (!box) {
            modal->close();
            return;
        }
        seen->text = box->text();
        seen->parent = box->parentWidget() ? box->parentWidget()->window()->objectName() : QString();
        if (onWindowManager() && about && wizard) {
            const quint64 question = box->winId();
            // The window manager stacks a window a moment after it maps.
            QDeadlineTimer deadline(10000);
            QList<quint64> stack;
            do {
                QTest::qWait(50);
                stack = stacking();
                const qsizetype at = stack.indexOf(question);
                seen->above = at >= 0 && at > stack.indexOf(quint64(about->winId())) &&
                              at > stack.indexOf(quint64(wizard->winId()));
            } while (!seen->above && !deadline.hasExpired());
            for (quint64 w : std::as_const(stack))
                seen->stack += QString::number(w, 16) + QLatin1Char(' ');
            seen->stack += QStringLiteral("; question %1, about %2, wizard %3")
                               .arg(question, 0, 16)
                               .arg(quint64(about->winId()), 0, 16)
                               .arg(quint64(wizard->winId()), 0, 16);
        } else {
            seen->above = true;
        }
        QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
    });
}

} // namespace

class tst_QuestionsAbove : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { InstallUiHooks(); }
    void questionStandsAboveTheWindowItAsksAbout_data();
    void questionStandsAboveTheWindowItAsksAbout();
};

void tst_QuestionsAbove::questionStandsAboveTheWindowItAsksAbout_data()
{
    QTest::addColumn<bool>("wizardTyped"); // else a weighing typed, the wizard open untouched
    QTest::addColumn<int>("way");
    QTest::newRow("settings typed in the wizard, File > Exit") << true << int(Way::Exit);
    QTest::newRow("settings typed in the wizard, the main window's close box") << true << int(Way::MainCloseBox);
    QTest::newRow("a weighing typed under the wizard, File > Exit") << false << int(Way::Exit);
    QTest::newRow("a weighing typed under the wizard, the main window's close box") << false << int(Way::MainCloseBox);
}

// The set-up wizard open (kept above every window) with settings typed into it, or a weighing typed
// into its editor beneath the wizard, then File > Exit or the main window's close box: the question
// stands over the window it asks about and above the wizard, where a click answers it; its Cancel
// keeps the program, the herd and what was typed.
void tst_QuestionsAbove::questionStandsAboveTheWindowItAsksAbout()
{
    QFETCH(bool, wizardTyped);
    QFETCH(int, way);
    TestEnv env;
    const QString rabbits = NewDataFile(QStringLiteral("Rabbits"));
    UseRabbitSettings();
    CompleteSetup();
    AddStockAnimal("Bella", "female");
    app().setPrompt(std::make_unique<WidgetPrompt>()); // the real boxes
    const auto cleanUp = qScopeGuard([] {
        app().setPrompt(std::make_unique<SilentPrompt>()); // the windows go without real boxes
        UnloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CloseDatabase();
    });
    frmTree* main = frmTree::instance();
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QVERIFY(PickInResultList(main, QStringLiteral("Bella")));

    QPointer<QWidget> about;
    if (!wizardTyped) {
        ShowWeightEditor();
        about = frmWeight::loaded();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        TypeInto(frmWeight::loaded()->txtWeight, QStringLiteral("3.3"));
    }
    main->findChild<QAction*>(QStringLiteral("mnuUser"))->trigger();
    QPointer<frmNewUser> wizard = frmNewUser::loaded();
    QVERIFY(wizard && QTest::qWaitForWindowExposed(wizard));
    QVERIFY(wizard->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    if (wizardTyped) {
        about = wizard.data();
        TypeInto(wizard->txtStud, QStringLiteral("Mill End"));
    }

    // The user turns to the main window, for its File menu or its close box.
    // The wizard stands above the main window as its child: a window manager that gives the focus
    // to the wizard as it maps (a new window of the window in front) may do so after the request.
    const auto turnToMain = [main] {
        if (QApplication::activeWindow() != main)
            main->activateWindow();
        return QApplication::activeWindow() == main;
    };
    QTRY_VERIFY(turnToMain());
    Seen seen;
    watchQuestion(&seen, about, QPointer<QWidget>(wizard.data()));
    if (Way(way) == Way::Exit)
        main->findChild<QAction*>(QStringLiteral("mnuExit"))->trigger();
    else
        main->close();

    QVERIFY2(seen.box, "no question was asked");
    QVERIFY2(seen.text.contains(wizardTyped ? QStringLiteral("save your settings") : QStringLiteral("save changes")),
             qPrintable(seen.text));
    QVERIFY2(seen.above, qPrintable(QStringLiteral("the question is not above: ") + seen.stack));
    QCOMPARE(seen.parent, about->objectName());
    // Cancel: nothing closed, nothing dropped.
    QVERIFY(main->isVisible() && wizard && wizard->isVisible() && about && about->isVisible());
    QCOMPARE(app().dataFileName, rabbits);
    if (wizardTyped)
        QCOMPARE(wizard->txtStud->text(), QStringLiteral("Mill End"));
    else
        QCOMPARE(frmWeight::loaded()->txtWeight->text(), QStringLiteral("3.3"));
}

QTEST_MAIN(tst_QuestionsAbove)
#include "tst_questionsabove.moc"
