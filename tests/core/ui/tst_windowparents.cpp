#include "core/ui/Form.h"
#include "core/ui/WidgetPrompt.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QWindow>

// Every window is the child of the window it was opened from, and a window that goes hands its own
// child windows on: small windows of the program's kind stand in for the main window and editors.

namespace {

QStringList closed; // the windows in the order they closed

class MainStandIn : public Form<QWidget, MainStandIn> {
public:
    static constexpr bool kStandsAlone = true;
    MainStandIn()
    {
        setObjectName(QStringLiteral("frmTree"));
        QFont small = font();
        small.setPointSize(5);
        setFont(small); // the main window's own face, which its windows must not take
        QPalette dark = palette();
        dark.setColor(QPalette::Window, Qt::black);
        setPalette(dark);
        resize(400, 300);
    }

protected:
    void queryUnload(QCloseEvent*, UnloadMode) override { closed << objectName(); }
};

template <class Self>
class EditorStandIn : public Form<QWidget, Self> {
public:
    EditorStandIn(const QString& name)
    {
        this->setObjectName(name);
        box = new QLineEdit(this);
        this->resize(200, 100);
    }
    QLineEdit* box;

protected:
    void queryUnload(QCloseEvent*, UnloadMode) override { closed << this->objectName(); }
};

class EditorA : public EditorStandIn<EditorA> {
public:
    EditorA() : EditorStandIn(QStringLiteral("frmA")) {}
};
class EditorB : public EditorStandIn<EditorB> {
public:
    EditorB() : EditorStandIn(QStringLiteral("frmB")) {}
};

// Shows the window and makes it the one the user works in.
void showActive(QWidget* w)
{
    w->show();
    w->activateWindow();
    // A child window's QWindow counts as active with its parent: the program's active window is asked.
    QTRY_COMPARE(QApplication::activeWindow(), w);
}

QWindow* transientOf(QWidget* w)
{
    return w->windowHandle() ? w->windowHandle()->transientParent() : nullptr;
}

} // namespace

class tst_WindowParents : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        UnloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        closed.clear();
    }
    void windowsStandOverTheWindowTheyWereOpenedFrom();
    void aWindowOutlivesItsOpener();
    void theMainWindowTakesTheWindowsMadeBeforeIt();
    void unloadingAllClosesChildWindowsFirst();
    void questionsStandOverAShownWindowWhenNoneIsActive();
};

// A window opened from the main window is its child, one opened from that window the child of
// that: each a window of its own, in the desktop's face and colours, not the main window's.
void tst_WindowParents::windowsStandOverTheWindowTheyWereOpenedFrom()
{
    TestEnv env;
    MainStandIn* main = MainStandIn::instance();
    QVERIFY(!main->parentWidget());
    showActive(main);
    EditorA* a = EditorA::instance();
    QCOMPARE(a->parentWidget(), main);
    QVERIFY(a->isWindow());
    showActive(a);
    EditorB* b = EditorB::instance();
    QCOMPARE(b->parentWidget(), a);
    showActive(b);
    QCOMPARE(transientOf(b), a->windowHandle());
    QCOMPARE(transientOf(a), main->windowHandle());
    QCOMPARE(a->font(), QApplication::font());
    QCOMPARE(a->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));

    // Asked for again from the main window: the same window, shown.
    showActive(main);
    b->hide();
    ShowInFront(b);
    QVERIFY(b->isVisible());
    QCOMPARE(EditorB::loaded(), b);
}

// The window an editor was opened from closes: the editor stays, what was typed in it too, now
// the child of the window its opener stood over.
void tst_WindowParents::aWindowOutlivesItsOpener()
{
    TestEnv env;
    MainStandIn* main = MainStandIn::instance();
    showActive(main);
    showActive(EditorA::instance());
    QPointer<EditorB> b = EditorB::instance();
    showActive(b);
    QTest::keyClicks(b->box, QStringLiteral("Bella"));

    QVERIFY(UnloadForm(EditorA::loaded()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!EditorA::isLoaded());
    QVERIFY(b);
    QCOMPARE(b->parentWidget(), main);
    QVERIFY(b->isVisible());
    QCOMPARE(b->box->text(), QStringLiteral("Bella"));
    QVERIFY(QTest::qWaitForWindowExposed(b));
    QCOMPARE(transientOf(b), main->windowHandle());
    QCOMPARE(closed, QStringList{QStringLiteral("frmA")});

    // The main window goes (another herd loads it afresh): its windows stand alone until the next
    // main window takes them (one on show only on Wayland, where it shows again for it).
    QVERIFY(UnloadForm(main));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(b);
    QVERIFY(!b->parentWidget());
    QVERIFY(b->isVisible());
    b->hide();
    MainStandIn* next = MainStandIn::instance();
    showActive(next);
    AdoptWindows(next); // what the main window does as it shows
    QCOMPARE(b->parentWidget(), next);
    QCOMPARE(b->box->text(), QStringLiteral("Bella"));
}

// A window shown before the main window exists (the set-up wizard at the first run) becomes the
// main window's child once that shows, and shows on.
void tst_WindowParents::theMainWindowTakesTheWindowsMadeBeforeIt()
{
    TestEnv env;
    QPointer<EditorA> wizard = EditorA::instance();
    QVERIFY(!wizard->parentWidget());
    wizard->show();
    QVERIFY(QTest::qWaitForWindowExposed(wizard));
    wizard->hide(); // one on show is taken on Wayland only (tests/mainwindow/ui/tst_waylandwindows)
    MainStandIn* main = MainStandIn::instance();
    showActive(main);
    AdoptWindows(main); // what the main window does as it shows
    QCOMPARE(wizard->parentWidget(), main);
    wizard->show();
    QVERIFY(QTest::qWaitForWindowExposed(wizard));
    QCOMPARE(transientOf(wizard), main->windowHandle());
}

// Closing every window closes the child windows before the windows they stand over, so none is
// handed on (shown again) on its way out.
void tst_WindowParents::unloadingAllClosesChildWindowsFirst()
{
    TestEnv env;
    showActive(MainStandIn::instance());
    showActive(EditorA::instance());
    showActive(EditorB::instance());
    UnloadAllForms();
    QCOMPARE(closed, (QStringList{QStringLiteral("frmB"), QStringLiteral("frmA"), QStringLiteral("frmTree")}));
}

// No window active (a compositor that keeps the keyboard elsewhere): a question stands over the
// main window, never on its own; over no hidden window.
void tst_WindowParents::questionsStandOverAShownWindowWhenNoneIsActive()
{
    TestEnv env;
    MainStandIn* main = MainStandIn::instance();
    EditorA* hidden = EditorA::instance();
    QVERIFY(!QuestionParent());
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QApplication::setActiveWindow(nullptr);
    QCOMPARE(QuestionParent(), main);
    QVERIFY(!hidden->isVisible());
    main->hide();
    hidden->show();
    QApplication::setActiveWindow(nullptr);
    QCOMPARE(QuestionParent(), hidden);
}

QTEST_MAIN(tst_WindowParents)
#include "tst_windowparents.moc"
