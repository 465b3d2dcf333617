/*
 * Drives the editor windows with key presses alone and then checks what reached the data file.
 * Each test builds a Herd, which makes a new data file with two rabbits, unloads every editor,
 * makes one animal current and tells the test prompt which questions to pass over; its destructor
 * unloads the editors again. The editors() table pairs a function that opens and fills each editor
 * with a query and the value a save should store. enterSaves, escapeCloses and
 * tabReachesEveryControl each run over every row of that table. tabRound walks a window's focus
 * chain by pressing Tab, and DefaultButton names the button that Enter presses.
 */
#include "app/UiHooks.h"
#include "breeding/ui/frmAddBreed.h"
#include "breeding/ui/frmAddSold.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/User.h"
#include "core/ui/WindowKeys.h"
#include "core/ui/frmNewUser.h"
#include "breeding/ui/frmCalculator.h"
#include "exchange/ui/frmFtp.h"
#include "exchange/ui/frmImport.h"
#include "exchange/ui/frmSQL.h"
#include "mainwindow/ui/frmHelp.h"
#include "mainwindow/ui/frmList.h"
#include "printing/ui/PrinterChooser.h"
#include "printing/ui/frmCertificate.h"
#include "printing/ui/frmPrint.h"
#include "records/ui/frmCage.h"
#include "records/ui/frmPictures.h"
#include "core/AppEvents.h"
#include "herd/ui/frmAddShow.h"
#include "herd/ui/frmContacts.h"
#include "herd/ui/frmExpenditure.h"
#include "herd/ui/frmReminder.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/frmAdd.h"
#include "records/ui/frmAddHealth.h"
#include "records/ui/frmAddJournal.h"
#include "records/ui/frmAddNotes.h"
#include "records/ui/frmVaccination.h"
#include "records/ui/frmWeight.h"
#include "support/DataFiles.h"
#include "support/ScriptedFileChooser.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

// The editors worked from the keyboard alone: Tab reaches every control in reading order, Enter
// presses the window's one Save or Update button, Escape closes the window, and Tab leaves a
// multi-line box (Ctrl+Tab types a tab in it).

namespace {

void unloadWindows()
{
    // Every editor the tests open, and the main window, are unloaded, and their deferred deletions
    // are carried out at once. The next test's instance() calls then build new windows.
    frmWeight::unload();
    frmVaccination::unload();
    frmAddBreed::unload();
    frmAddSold::unload();
    frmAddShow::unload();
    frmExpenditure::unload();
    frmAddJournal::unload();
    frmAddNotes::unload();
    frmAddHealth::unload();
    frmContacts::unload();
    frmReminder::unload();
    frmAdd::unload();
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Types into a box the way a user does: the focus goes there, then the keys.
void type(QWidget* box, const QString& text)
{
    // An editable combo box takes its keys in its line edit. A non-editable one takes them itself.
    // The cast gives both arms of the conditional one type.
    if (auto* combo = qobject_cast<QComboBox*>(box))
        box = combo->lineEdit() ? static_cast<QWidget*>(combo->lineEdit()) : combo;
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(box, text);
}

QString one(const QString& sql)
{
    // Every value the query returns is joined with '|': two rows "a" and "b" give "a|b", and no
    // rows give an empty string, which escapeCloses expects.
    return ColumnValues(sql).join(QLatin1Char('|'));
}

// One row of the editor tests: the row's name, the function that opens and fills the window, and
// the query whose result is compared with expected after a save.
struct Editor {
    const char* name;
    // Opens the editor for Bella and fills it from the keys; the window. The focus stays in the
    // last box typed into.
    std::function<QWidget*()> open;
    // What the save stored, and what it gives once saved.
    const char* stored;
    const char* expected;
};

const QList<Editor>& editors()
{
    // Built once on the first call. Rows are passed to the data functions by their index, because
    // an Editor cannot be a QTest column.
    static const QList<Editor> list{
        {"weight",
         [] {
             ShowWeightEditor();
             frmWeight* w = frmWeight::loaded();
             type(w->txtWeight, QStringLiteral("2.5"));
             return w;
         },
         "SELECT weight FROM weights", "2.5"},
        {"treatment",
         [] {
             ShowTreatmentEditor();
             auto* w = frmVaccination::loaded();
             type(w->cboVaccination, QStringLiteral("Wormer"));
             type(w->txtVacsDate, QStringLiteral("01/05/2026"));
             return w;
         },
         "SELECT name FROM vaccinations", "Bella"},
        {"mating",
         [] {
             ShowMatingEditor();
             auto* w = frmAddBreed::loaded();
             type(w->cboBreed, QStringLiteral("Lop"));
             type(w->cboFather, QStringLiteral("Rex"));
             type(w->cboMother, QStringLiteral("Bella"));
             type(w->txtMated, QStringLiteral("01/03/2026"));
             return w;
         },
         "SELECT Sow FROM Breeding", "Bella"},
        {"sale",
         [] {
             frmAddSold* w = ShowSaleEditor();
             type(w->searchList, QStringLiteral("Bella"));
             type(w->cboBreed, QStringLiteral("Lop"));
             type(w->cboColour, QStringLiteral("Agouti"));
             type(w->txtDateSold, QStringLiteral("01/05/2026"));
             return w;
         },
         "SELECT Offspring FROM soldstock", "Bella"},
        {"show result",
         [] {
             frmAddShow* w = frmAddShow::instance();
             w->show();
             type(w->searchList, QStringLiteral("Bella"));
             type(w->cboShow, QStringLiteral("Spring Fair"));
             type(w->txtDate, QStringLiteral("01/05/2026"));
             return w;
         },
         "SELECT name FROM shows", "Bella"},
        {"finance row",
         [] {
             frmExpenditure* w = frmExpenditure::instance();
             w->show();
             type(w->txtExpenditure, QStringLiteral("Hay"));
             type(w->txtAmount, QStringLiteral("5"));
             return w;
         },
         "SELECT name FROM expenditure", "Bella"},
        {"contact",
         [] {
             frmContacts* w = frmContacts::instance();
             // With Save shown and Update hidden, only one button can be the window's default
             // button, as when the Contacts page adds a contact.
             w->cmdSave->setVisible(true); // as the Contacts page's Add opens it
             w->cmdUpdate->setVisible(false);
             w->show();
             type(w->txtName, QStringLiteral("Jo's Farm"));
             return w;
         },
         "SELECT name FROM contacts", "Jo$s Farm"},
        {"reminder",
         [] {
             // editMode is cleared first, so the window opens for a new record and its save
             // inserts a row.
             app().editMode = false;
             frmReminder* w = frmReminder::instance();
             w->show();
             type(w->txtReminder, QStringLiteral("Buy hay"));
             type(w->txtReminderDate, QStringLiteral("4/1/2027"));
             return w;
         },
         "SELECT reminder FROM reminders", "Buy hay"},
        {"animal",
         [] {
             app().editMode = false;
             frmAdd* w = frmAdd::instance();
             w->show();
             w->cboSex->setCurrentIndex(1);
             type(w->txtName, QStringLiteral("Kit"));
             return w;
         },
         "SELECT name FROM tree WHERE name = 'Kit'", "Kit"},
        {"journal",
         [] {
             ShowJournalEditor();
             auto* w = frmAddJournal::loaded();
             type(w->txtJournal, QStringLiteral("Weaned"));
             // Focus must leave the multi-line box, where Enter types a new line, so that Enter in
             // enterSaves presses the default button.
             QTest::keyClick(w->txtJournal, Qt::Key_Tab); // out of the box, on to the next control
             return w;
         },
         "SELECT journalNote FROM journal", "Weaned"},
        {"notes",
         [] {
             ShowNotesEditor();
             auto* w = frmAddNotes::loaded();
             type(w->txtNotes, QStringLiteral("BOB"));
             QTest::keyClick(w->txtNotes, Qt::Key_Tab);
             return w;
         },
         "SELECT notes FROM tree WHERE name = 'Bella'", "BOB"},
        {"health notes",
         [] {
             ShowHealthEditor();
             auto* w = frmAddHealth::loaded();
             type(w->txtHealth, QStringLiteral("Fit"));
             QTest::keyClick(w->txtHealth, Qt::Key_Tab);
             return w;
         },
         "SELECT health FROM tree WHERE name = 'Bella'", "Fit"},
    };
    return list;
}

struct Herd {
    Herd()
    {
        // The data file is made before the windows are unloaded. UseRabbitSettings must set up the
        // current user, because the weight unit is then written on it.
        NewDataFile(QStringLiteral("Keys"));
        unloadWindows();
        UseRabbitSettings();
        app().currentUser->WeightMeasure = QStringLiteral("kilograms");
        AddAnimal(QStringLiteral("Bella"), {{"sex", "female"}, {"breed", "Lop"}, {"owner", -1}});
        AddAnimal(QStringLiteral("Rex"), {{"sex", "male"}, {"breed", "Lop"}, {"owner", -1}});
        app().currentAnimal = std::make_shared<Animal>();
        app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bella"));
        app().editMode = false;
        // env is a member and is constructed before this body runs, so its prompt is ready here.
        // These two questions are passed over by the test prompt, so a save that asks them can go
        // on.
        env.prompt().passOver = [](const Prompt::Box& box) {
            return box.text.startsWith(QLatin1String("Do you want to add another")) ||
                   box.title == QLatin1String("Add Record");
        };
    }
    // The windows are unloaded in the body, before env is destroyed along with the other members.
    ~Herd() { unloadWindows(); }
    TestEnv env;
};

bool tabStop(const QWidget* w)
{
    // A control with a focus proxy passes its focus on, so the proxy's target is the one counted
    // and the control itself is not.
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

// The controls Tab visits from the window's first one, once round.
QList<QWidget*> tabRound(QWidget* window)
{
    QList<QWidget*> round;
    QWidget* first = nullptr;
    // The focus chain can hold widgets of other windows, so the first stop must also belong to
    // this window.
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        if (tabStop(w) && w->window() == window) {
            first = w;
            break;
        }
    }
    if (!first)
        return round;
    first->setFocus(Qt::TabFocusReason);
    // The walk stops when focus comes back to a control already visited, or none has focus. The
    // 200-press cap bounds the loop either way.
    for (int i = 0; i < 200; ++i) {
        QWidget* at = window->focusWidget();
        if (!at || round.contains(at))
            break;
        round << at;
        QTest::keyClick(at, Qt::Key_Tab);
    }
    return round;
}

} // namespace

class tst_WindowKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        // Settings the windows write go to a temporary directory that is removed with the test
        // object, not to the user's real settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void editors_data();
    void enterSaves_data() { editors_data(); }
    void enterSaves();
    void escapeCloses_data() { editors_data(); }
    void escapeCloses();
    void tabReachesEveryControl_data() { editors_data(); }
    void tabReachesEveryControl();
    void multiLineBoxes_data();
    void multiLineBoxes();
    void setupWizardGoesOnWithEnter();
    void everyWindowClosesOnEscape_data();
    void everyWindowClosesOnEscape();
    void enterOnAWindowsList_data();
    void enterOnAWindowsList();
    void printerListRowPrintsByEnter();

private:
    QTemporaryDir m_settings;
};

void tst_WindowKeys::editors_data()
{
    QTest::addColumn<int>("editor");
    for (int i = 0; i < editors().size(); ++i)
        QTest::newRow(editors()[i].name) << i;
}

void tst_WindowKeys::enterSaves()
{
    QFETCH(int, editor);
    const Editor& e = editors()[editor];
    Herd herd;
    QWidget* w = e.open();
    QVERIFY2(w && w->isVisible(), e.name);
    // Each editor must have a default button for Enter to press.
    QVERIFY2(DefaultButton(w), e.name);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QWidget* focus = w->focusWidget();
    QVERIFY2(focus, e.name);
    // Focus may rest in a box or on the default button, but never on another button, since Enter
    // there would press that button instead.
    QVERIFY2(!qobject_cast<QAbstractButton*>(focus) || focus == DefaultButton(w), e.name);
    QTest::keyClick(focus, Qt::Key_Return);
    // Deletions scheduled by the save are carried out before the data is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Any message the save showed fails the row and is printed beside the editor's name.
    QVERIFY2(herd.env.prompt().messages().isEmpty(), qPrintable(QString::fromLatin1(e.name) + QLatin1Char(' ') +
                                                                 herd.env.prompt().messages().join(u'/')));
    QCOMPARE(one(QString::fromLatin1(e.stored)), QString::fromLatin1(e.expected));
}

void tst_WindowKeys::escapeCloses()
{
    QFETCH(int, editor);
    const Editor& e = editors()[editor];
    Herd herd;
    QPointer<QWidget> w = e.open();
    QVERIFY2(w && w->isVisible(), e.name);
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Answering No means a window that asks whether to save closes without storing anything.
    herd.env.prompt().answer(Prompt::Answer::No); // an editor that asks about its changes is told not to save
    QTest::keyClick(w->focusWidget(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The QPointer is null if the window was deleted, and either that or a hidden window counts as
    // closed.
    QVERIFY2(!w || !w->isVisible(), e.name);
    // Closed as its close box closes it: the animal editor asks about its changes, as it does there,
    // and nothing typed was stored.
    const QStringList asked = herd.env.prompt().messages();
    const QStringList question{"Save changes?|Do you want to save changes to this record?"};
    // Only the animal editor asks. Messages read as title and text joined by '|'.
    QCOMPARE(asked, qstrcmp(e.name, "animal") == 0 ? question : QStringList{});
    // An empty result means the query found no rows, so nothing typed was stored.
    QCOMPARE(one(QString::fromLatin1(e.stored)), QString());
}

void tst_WindowKeys::tabReachesEveryControl()
{
    QFETCH(int, editor);
    const Editor& e = editors()[editor];
    Herd herd;
    QWidget* w = e.open();
    QVERIFY2(w && w->isVisible(), e.name);
    QVERIFY(QTest::qWaitForWindowActive(w));
    const QList<QWidget*> round = tabRound(w);
    QStringList missing;
    // Every tab stop of this window that the Tab walk did not reach is listed by object name and
    // class.
    for (QWidget* control : w->findChildren<QWidget*>()) {
        if (tabStop(control) && control->window() == w && !round.contains(control))
            missing << control->objectName() + QLatin1Char('(') + control->metaObject()->className() + ')';
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QString::fromLatin1(e.name) + QStringLiteral(": ") + missing.join(u' ')));
    // Shift+Tab goes back the same way.
    QTest::keyClick(w->focusWidget(), Qt::Key_Backtab);
    QCOMPARE(w->focusWidget(), round.last());
}

void tst_WindowKeys::multiLineBoxes_data()
{
    QTest::addColumn<QString>("editor");
    QTest::newRow("journal") << "journal";
    QTest::newRow("notes") << "notes";
    QTest::newRow("health notes") << "health notes";
}

void tst_WindowKeys::multiLineBoxes()
{
    QFETCH(QString, editor);
    Herd herd;
    QPlainTextEdit* box = nullptr;
    if (editor == QLatin1String("journal")) {
        ShowJournalEditor();
        box = frmAddJournal::loaded()->txtJournal;
    } else if (editor == QLatin1String("notes")) {
        ShowNotesEditor();
        box = frmAddNotes::loaded()->txtNotes;
    } else {
        ShowHealthEditor();
        box = frmAddHealth::loaded()->txtHealth;
    }
    QWidget* w = box->window();
    QVERIFY(QTest::qWaitForWindowActive(w));
    box->setFocus(Qt::TabFocusReason);
    // Selecting all first makes the typed text replace anything already in the box. Ctrl+Tab then
    // types a tab and Return a new line, giving "a\tb\nc".
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("a"));
    QTest::keyClick(box, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClicks(box, QStringLiteral("b"));
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, QStringLiteral("c"));
    QCOMPARE(box->toPlainText(), QStringLiteral("a\tb\nc"));
    QCOMPARE(w->focusWidget(), box); // Enter in the box is a new line, not a save
    QVERIFY(w->isVisible());
    // Tab and Shift+Tab both move focus out of the box and leave its text unchanged. Backtab from
    // the next control returns focus to it.
    QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY(w->focusWidget() != box);
    QCOMPARE(box->toPlainText(), QStringLiteral("a\tb\nc"));
    QTest::keyClick(w->focusWidget(), Qt::Key_Backtab);
    QCOMPARE(w->focusWidget(), box);
    QTest::keyClick(box, Qt::Key_Tab, Qt::ShiftModifier);
    QVERIFY(w->focusWidget() != box);
    QCOMPARE(box->toPlainText(), QStringLiteral("a\tb\nc"));
}

// The set-up wizard: Enter is each page's Next, and on the last page its Save; Escape closes it.
void tst_WindowKeys::setupWizardGoesOnWithEnter()
{
    Herd herd;
    appEvents().showSetupWizard();
    frmNewUser* w = frmNewUser::loaded();
    QVERIFY(w && w->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(w));
    int page = 0;
    // The loop stops at the first visible page, which must be the first one.
    for (; page < w->fmeMyDetails.size() && !w->fmeMyDetails[page]->isVisible(); ++page) {
    }
    QCOMPARE(page, 0);
    // Each Return must make the next page visible. When nothing has focus, the key goes to the
    // window itself.
    for (int next = 1; next < w->fmeMyDetails.size(); ++next) {
        QWidget* focus = w->focusWidget() ? w->focusWidget() : w;
        QTest::keyClick(focus, Qt::Key_Return);
        QVERIFY2(w->fmeMyDetails[next]->isVisible(), qPrintable(QString::number(next)));
    }
    // On the last page, Enter presses Save instead of Next.
    QCOMPARE(DefaultButton(w), w->cmdSave);
    QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // isLoaded is false only once the closed wizard's deletion has been carried out by the line
    // above.
    QVERIFY(!frmNewUser::isLoaded());
}

// The other windows: each has the default button named (none where no one button says what Enter
// should do), Tab goes round its controls, and Escape closes it as its close box does.
template <class W>
QWidget* shown()
{
    // One instance of this function per window class gives each data row a plain function that
    // shows that window.
    W* w = W::instance();
    w->show();
    return w;
}

std::function<QWidget*()> opener(QWidget* (*show)())
{
    // The function pointer is converted to the std::function type the data column holds, so both
    // match when the value is fetched.
    return show;
}

void tst_WindowKeys::everyWindowClosesOnEscape_data()
{
    QTest::addColumn<std::function<QWidget*()>>("open");
    QTest::addColumn<QString>("defaultButton");
    QTest::addColumn<QString>("asks"); // what the close box asks too
    // An empty default button name means the window is expected to have none. An empty question
    // means its close box asks nothing.
    QTest::newRow("cage list") << opener(shown<frmCage>) << "" << "";
    QTest::newRow("inbreeding calculator") << opener(shown<frmCalculator>) << "cmdCalculateCoef" << "";
    QTest::newRow("printer chooser") << opener(shown<frmPrinterList>) << "cmdPrint" << "";
    QTest::newRow("import wizard") << opener(shown<frmImport>) << "cmdOpen" << "";
    QTest::newRow("online archive") << opener(shown<frmFtp>) << "" << "";
    QTest::newRow("run SQL") << opener(shown<frmSQL>) << "" << "";
    QTest::newRow("certificate editor") << opener(shown<frmCertificate>) << "cmdUpdate"
                                        << "Update Preview|Do you want to update your pedigree with any changes?";
    QTest::newRow("certificate text") << opener(shown<frmAddText>) << "cmdSave" << "";
    QTest::newRow("print designer") << opener(shown<frmPrint>) << "" << "";
    QTest::newRow("printable list") << opener(shown<frmList>) << "" << "";
    QTest::newRow("help") << opener(shown<frmHelp>) << "" << "";
    QTest::newRow("pictures") << opener(shown<frmPictures>) << "" << "";
    QTest::newRow("set-up wizard") << opener(shown<frmNewUser>) << "cmdNext(0)"
                                   << "Program Setup Wizard|Do you want to save your settings before closing the "
                                      "Program Setup Wizard?";
}

void tst_WindowKeys::everyWindowClosesOnEscape()
{
    QFETCH(std::function<QWidget*()>, open);
    QFETCH(QString, defaultButton);
    QFETCH(QString, asks);
    Herd herd;
    QPointer<QWidget> w = open();
    QVERIFY(w && w->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(w));
    QPushButton* button = DefaultButton(w);
    QCOMPARE(button ? button->objectName() : QString(), defaultButton);
    const QList<QWidget*> round = tabRound(w);
    QVERIFY(!round.isEmpty());
    // Messages shown while the window opened are cleared, so only what Escape caused is compared.
    herd.env.prompt().shown.clear(); // what the window said as it opened
    QTest::keyClick(w->focusWidget() ? w->focusWidget() : w.data(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w || !w->isVisible());
    QCOMPARE(herd.env.prompt().messages(), asks.isEmpty() ? QStringList{} : QStringList{asks});
}

void tst_WindowKeys::enterOnAWindowsList_data()
{
    QTest::addColumn<std::function<QWidget*()>>("open");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("presses"); // the button Enter presses; "" when its rows open by keys
    QTest::newRow("treatment editor's animals") << opener(shown<frmVaccination>) << "searchList" << "cmdSave";
    QTest::newRow("inbreeding calculator") << opener(shown<frmCalculator>) << "lstCoefficient" << "cmdCalculateCoef";
    QTest::newRow("import wizard") << opener(shown<frmImport>) << "lstImport" << "cmdOpen";
    QTest::newRow("online archive") << opener(shown<frmFtp>) << "lstRestore" << "";
    QTest::newRow("print designer's layouts") << opener(shown<frmPrint>) << "lstPresets" << "";
}

// A list whose rows open nothing of their own leaves Enter to the window: its default button.
void tst_WindowKeys::enterOnAWindowsList()
{
    QFETCH(std::function<QWidget*()>, open);
    QFETCH(QString, list);
    QFETCH(QString, presses);
    Herd herd;
    // Installed so that a window asking for a file is answered with a cancel. It is removed again
    // at the end of the test.
    ScriptedFileChooser::install(); // a file question is answered by a cancel
    QPointer<QWidget> w = open();
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto* view = w->findChild<QAbstractItemView*>(list);
    QVERIFY(view);
    view->setFocus(Qt::TabFocusReason);
    QCOMPARE(w->focusWidget(), view);
    QPushButton* button = DefaultButton(w);
    QCOMPARE(button ? button->objectName() : QString(), presses);
    // With no default button, the spy watches the window's destruction instead, and the count must
    // stay zero after Enter.
    QSignalSpy pressed(button ? static_cast<QObject*>(button) : w.data(),
                       button ? SIGNAL(clicked(bool)) : SIGNAL(destroyed(QObject*)));
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(pressed.size(), button ? 1 : 0);
    setFileChooser(nullptr);
}

void tst_WindowKeys::printerListRowPrintsByEnter()
{
    Herd herd;
    frmPrinterList* w = frmPrinterList::instance();
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(w->lstPrinters->count() > 0);
    w->lstPrinters->setFocus(Qt::TabFocusReason);
    // The last printer row is chosen. Enter on it must hide the window without CancelPrint being
    // set.
    w->lstPrinters->setCurrentRow(w->lstPrinters->count() - 1);
    QTest::keyClick(w->lstPrinters, Qt::Key_Return);
    QVERIFY(!w->isVisible());
    QVERIFY(!frmPrinterList::CancelPrint);
}

QTEST_MAIN(tst_WindowKeys)
#include "tst_windowkeys.moc"
