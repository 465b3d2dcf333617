/*
 * Drives the treatment editor and the Health page's treatment list through real widget clicks
 * against a fresh Rabbits data file. Each test checks the rows that land in the vaccinations
 * table, the save log and the prompts shown. Each test builds a Herd, which seeds three animals
 * and four treatment rows, then opens Bella's Health page and, where needed, the add editor
 * through the page's button. The Herd's destructor unloads the windows, so the next test starts
 * with none open. Prompts are answered before the click that raises them, and printing goes to a
 * PDF through a scripted file chooser and a modal hook that presses Print.
 */
#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Logs.h"
#include "core/User.h"
#include "core/Utilities.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmTree.h"
#include "printing/ui/PrinterChooser.h"
#include "records/ui/HealthPage.h"
#include "records/ui/frmVaccination.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/ModalDriver.h"
#include "support/PdfText.h"
#include "support/RecordLists.h"
#include "support/ScriptedFileChooser.h"
#include "support/TestEnv.h"
#include "support/TextFit.h"

#include <QFile>
#include <QHeaderView>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Unloads the editor and the main tree window, then flushes deferred deletions so that windows
// scheduled for deleteLater are really gone before the next data file is opened or the next test
// starts.
void unloadWindows()
{
    frmVaccination::unload();
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Rabbits: Bella and Bo are current stock, Dot is sold. Bella has three treatments, Bo one.
struct Herd {
    // The four seed rows are inserted after the animals and before any test action, so they always
    // hold the first four ids. That is why tests compare rows().mid(4) or expect a size of 4 when
    // nothing was saved.
    Herd()
    {
        NewDataFile(QStringLiteral("Rabbits"));
        unloadWindows();
        auto user = std::make_shared<User>();
        user->Animaltype = QStringLiteral("Rabbit");
        // The current user's Animaltype supplies the word seen in the edit window title, "Edit
        // Rabbit treatment".
        app().currentUser = user;
        for (const char* name : {"Bella", "Bo"})
            AddAnimal(QString::fromLatin1(name), {{"owner", -1}, {"sold", 0}, {"deceased", 0}});
        // Dot's sold flag of -1 keeps her out of the current-stock list but in the "All Records"
        // list (see filterSwitchesList).
        AddAnimal(QStringLiteral("Dot"), {{"owner", -1}, {"sold", -1}, {"deceased", 0}});
        // Only Bella's Mites row is done ('y'); the list shows it as "/". Bo's single row never
        // appears on Bella's page.
        app().dbMain->exec(QStringLiteral("INSERT INTO vaccinations (duedate, name, vaccination, done) VALUES "
                                          "('2025-01-02', 'Bella', 'Mites', 'y'), ('2024-03-01', 'Bella', 'Myxo', 'n'), "
                                          "('2025-02-01', 'Bella', 'RHD2', 'n'), ('2025-01-01', 'Bo', 'Myxo', 'n')"));
    }
    // Runs before the env member is destroyed, because member destructors run after the destructor
    // body, so the windows close while the environment still exists.
    ~Herd() { unloadWindows(); }

    // Bella is passed first and becomes the current animal, so titles read "for Bella". Returns
    // null when ShowRecordPage gives no window, and every caller checks with QVERIFY.
    HealthPage* page()
    {
        frmTree* w = ShowRecordPage(QStringLiteral("Health"), {QStringLiteral("Bella"), QStringLiteral("Bo")});
        return w ? w->fmeHealth : nullptr;
    }
    // Returns whatever frmVaccination::loaded() reports after the click, which may be null;
    // callers check it.
    frmVaccination* addEditor(HealthPage* p)
    {
        QTest::mouseClick(p->cmdAddVaccination, Qt::LeftButton);
        return frmVaccination::loaded();
    }
    // Members are built before the constructor body runs, so NewDataFile and AddAnimal run inside
    // this environment. Tests reach the recorded prompt boxes through herd.env.prompt().
    TestEnv env;
};

// Appends "+" to each ticked item, so Bella ticked and Bo not gives {"Bella+", "Bo"}, and one
// comparison covers both order and tick state.
QStringList entries(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? "+" : "");
    return out;
}

// Returns one string per row, "duedate name treatment done", in id order, so the Herd's four seed
// rows always come first.
QStringList rows()
{
    return ColumnValues(QStringLiteral(
        "SELECT duedate || ' ' || name || ' ' || vaccination || ' ' || done FROM vaccinations ORDER BY id"));
}

// Counts CRLF line ends; a log that is missing or can't be opened counts as 0, which lets tests
// that expect nothing to be written compare with 0.
int saveLogLines()
{
    QFile f(SaveLogPath());
    return f.open(QIODevice::ReadOnly) ? int(f.readAll().count("\r\n")) : 0;
}

} // namespace

class tst_Treatments : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before every test. User-scope native settings go to the temporary directory, and
    // the printer lookup returns an empty set, so no real printers are queried.
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        readSystemPrinters = [] { return SystemPrinters{}; };
    }
    void scheduleForTwoAnimals();
    void singleDateWhenNoStep();
    void scheduleDoneOnlyUpToToday();
    void refusedInput_data();
    void refusedInput();
    void failedScheduleWritesNothing();
    void longScheduleAsksFirst();
    void listSortsAndOpensRow();
    void deleteAllKeepsOthers();
    void filterSwitchesList();
    void prints();
    void editorCaptionsReadWhole();

private:
    // Lives as long as the test object, so the settings path set in initTestCase stays valid for
    // every test.
    QTemporaryDir m_settings;
};

// A start date, a 7-day step and an end three weeks later give four dose dates. With 2 animals
// that makes 8 rows, written date by date with Bella before Bo, and 8 log lines. The page then
// lists 7 rows: Bella's 3 seed rows plus her 4 new ones.
void tst_Treatments::scheduleForTwoAnimals()
{
    Herd herd;
    HealthPage* p = herd.page();
    QVERIFY(p);
    frmVaccination* w = herd.addEditor(p);
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Add treatment for Bella"));
    QCOMPARE(entries(w->searchList), (QStringList{"Bella+", "Bo"})); // the current animal once, first
    QVERIFY(w->cmdSave->isVisible() && !w->cmdUpdate->isVisible());

    // Ticks Bo besides the pre-ticked Bella so that the schedule covers both.
    w->searchList->item(1)->setCheckState(Qt::Checked);
    w->txtVacsDate->setText(QStringLiteral("1/1/2026"));
    QTest::keyClicks(w->cboVaccination->lineEdit(), QStringLiteral("Wormer "));
    w->txtVacSchedule->setText(QStringLiteral("7"));
    w->txtVacsSchedulePeriod->setText(QStringLiteral("22/01/2026"));
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    // A successful save closes the editor.
    QVERIFY(!frmVaccination::isLoaded());
    QCOMPARE(rows().mid(4), (QStringList{"2026-01-01 Bella Wormer  n", "2026-01-01 Bo Wormer  n",
                                         "2026-01-08 Bella Wormer  n", "2026-01-08 Bo Wormer  n",
                                         "2026-01-15 Bella Wormer  n", "2026-01-15 Bo Wormer  n",
                                         "2026-01-22 Bella Wormer  n", "2026-01-22 Bo Wormer  n"}));
    QCOMPARE(saveLogLines(), 8);
    QCOMPARE(p->lstVaccination->topLevelItemCount(), 7);
}

// With step and end left empty, only the start date is stored. A date typed as dd/MM/yyyy is
// stored as yyyy-MM-dd.
void tst_Treatments::singleDateWhenNoStep()
{
    Herd herd;
    HealthPage* p = herd.page();
    QVERIFY(p);
    frmVaccination* w = herd.addEditor(p);
    QVERIFY(w);
    QTest::mouseClick(w->cmdSelectAll, Qt::LeftButton);
    w->txtVacsDate->setText(QStringLiteral("05/06/2026"));
    // The outer spaces are trimmed and the apostrophe is stored as "$", both in the table and in
    // the log line checked below.
    w->cboVaccination->setEditText(QStringLiteral("  Vet's check "));
    w->chkDone->setChecked(true);
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    // "Select All" stores one row for each animal.
    QCOMPARE(rows().mid(4), (QStringList{"2026-06-05 Bella Vet$s check y", "2026-06-05 Bo Vet$s check y"}));
    QFile log(SaveLogPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    // Each animal gets its own log line, with the date in the typed day/month form.
    QVERIFY(QString::fromUtf8(log.readAll()).contains("Save Treatment: Bo - DueDate - 05/06/2026 Vet$s check - Done: y"));
}

// Today is 14/12/2026: "Done" marks the doses up to and including today, later ones stay due.
void tst_Treatments::scheduleDoneOnlyUpToToday()
{
    Herd herd;
    HealthPage* p = herd.page();
    QVERIFY(p);
    frmVaccination* w = herd.addEditor(p);
    QVERIFY(w);
    w->txtVacsDate->setText(QStringLiteral("30/11/2026"));
    w->cboVaccination->setEditText(QStringLiteral("Wormer"));
    w->txtVacSchedule->setText(QStringLiteral("7"));
    w->txtVacsSchedulePeriod->setText(QStringLiteral("28/12/2026"));
    w->chkDone->setChecked(true);
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    // The five weekly doses run from 14 days before today to 14 days after. Only the first three
    // (−14, −7 and 0 days) are stored as 'y', although Done was ticked for all of them. Only Bella
    // gets rows because only she is ticked.
    QCOMPARE(rows().mid(4), (QStringList{"2026-11-30 Bella Wormer y", "2026-12-07 Bella Wormer y",
                                         "2026-12-14 Bella Wormer y", "2026-12-21 Bella Wormer n",
                                         "2026-12-28 Bella Wormer n"}));
    QFile log(SaveLogPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // Each dose is logged with its own done flag, including the boundary dose that falls on today.
    QVERIFY(text.contains("DueDate - 14/12/2026 Wormer - Done: y"));
    QVERIFY(text.contains("DueDate - 21/12/2026 Wormer - Done: n"));
}

// Each row drives one refused save: the name, start date, step, end date, whether to untick every
// animal, and the one error text expected. Several faults share a single box, with their messages
// joined by CRLF.
void tst_Treatments::refusedInput_data()
{
    QTest::addColumn<QString>("treatment");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("untick");
    QTest::addColumn<QString>("message");
    // A blank name and 31 February both fail, and their messages appear in that order.
    QTest::newRow("empty and bad date") << "" << "31/02/2024" << "" << "" << false
                                        << "Please enter a short description of the treatment\r\n"
                                           "Please enter the treatment date in a valid format";
    // Every out-of-range or non-integer step gets this text. The two largest values pass the
    // 32-bit signed and unsigned limits and are still refused rather than saved.
    const QString every = QStringLiteral("The box \"Schedule every\" takes a whole number from 1 to 32,767.");
    QTest::newRow("step of 0") << "Myxo" << "01/01/2026" << "0" << "01/02/2026" << false << every;
    QTest::newRow("part days") << "Myxo" << "01/01/2026" << "1.5" << "01/02/2026" << false << every;
    QTest::newRow("no number") << "Myxo" << "01/01/2026" << "weekly" << "01/02/2026" << false << every;
    QTest::newRow("past 2^31") << "Myxo" << "01/01/2026" << "3000000000" << "01/02/2026" << false << every;
    QTest::newRow("past 2^32") << "Myxo" << "01/01/2026" << "99999999999" << "01/02/2026" << false << every;
    // An end date before the start and an unreadable end date share one message.
    QTest::newRow("end before start") << "Myxo" << "01/01/2026" << "7" << "31/12/2025" << false
                                      << "Please enter the schedule end date in a valid format, on or after the "
                                         "due date";
    QTest::newRow("no end") << "Myxo" << "01/01/2026" << "7" << "soon" << false
                            << "Please enter the schedule end date in a valid format, on or after the due date";
    // cmdClear unticks Bella, which leaves no animal chosen.
    QTest::newRow("nothing ticked") << "Myxo" << "01/01/2026" << "" << "" << true
                                    << "Please tick at least one name on the list.";
}

// Every row must give exactly one Error box with the expected text, keep the same editor instance
// open, and leave the table at its four seed rows.
void tst_Treatments::refusedInput()
{
    QFETCH(QString, treatment);
    QFETCH(QString, date);
    QFETCH(QString, step);
    QFETCH(QString, end);
    QFETCH(bool, untick);
    QFETCH(QString, message);
    Herd herd;
    HealthPage* p = herd.page();
    QVERIFY(p);
    frmVaccination* w = herd.addEditor(p);
    QVERIFY(w);
    if (untick)
        QTest::mouseClick(w->cmdClear, Qt::LeftButton);
    w->cboVaccination->setEditText(treatment);
    w->txtVacsDate->setText(date);
    w->txtVacSchedule->setText(step);
    w->txtVacsSchedulePeriod->setText(end);
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    // Each entry of messages() reads as the box title, "|", then the text.
    QCOMPARE(herd.env.prompt().messages(), QStringList{"Error|" + message});
    QCOMPARE(frmVaccination::loaded(), w);
    QCOMPARE(rows().size(), 4);
}

// The trigger aborts only the insert dated 14 days after the start, which is the third of four
// doses. The table still holding 4 rows shows that the two earlier doses were not kept either. The
// test also expects one Error box, the editor still open and no log lines.
void tst_Treatments::failedScheduleWritesNothing()
{
    Herd herd;
    HealthPage* p = herd.page();
    QVERIFY(p);
    frmVaccination* w = herd.addEditor(p);
    QVERIFY(w);
    // RAISE(ABORT) in SQLite fails the INSERT statement that fired the trigger.
    app().dbMain->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON vaccinations "
                                      "WHEN NEW.duedate = '2026-01-15' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    w->txtVacsDate->setText(QStringLiteral("01/01/2026"));
    w->cboVaccination->setEditText(QStringLiteral("Wormer"));
    w->txtVacSchedule->setText(QStringLiteral("7"));
    w->txtVacsSchedulePeriod->setText(QStringLiteral("22/01/2026"));
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    QCOMPARE(rows().size(), 4);
    QCOMPARE(herd.env.prompt().shown.size(), 1);
    QCOMPARE(herd.env.prompt().shown.first().box.title, QStringLiteral("Error"));
    QCOMPARE(frmVaccination::loaded(), w);
    QCOMPARE(saveLogLines(), 0);
}

// Daily for three years is 1,096 doses: asked first; No writes nothing and keeps the window.
void tst_Treatments::longScheduleAsksFirst()
{
    Herd herd;
    HealthPage* p = herd.page();
    QVERIFY(p);
    frmVaccination* w = herd.addEditor(p);
    QVERIFY(w);
    w->txtVacsDate->setText(QStringLiteral("01/01/2026"));
    w->cboVaccination->setEditText(QStringLiteral("Drops"));
    w->txtVacSchedule->setText(QStringLiteral("1"));
    w->txtVacsSchedulePeriod->setText(QStringLiteral("31/12/2028"));
    // The answer is queued before the click that shows the box. 2026 and 2027 have 365 days and
    // 2028 has 366, so a daily schedule from 1 January to 31 December 2028 inclusive gives 1096.
    // Answering No leaves 4 rows and keeps the editor open.
    herd.env.prompt().answer(Prompt::Answer::No);
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Schedule|This schedule makes 1096 treatment records. Do you want to save them all?"});
    QCOMPARE(herd.env.prompt().shown.last().box.buttons, Prompt::Buttons::YesNo);
    QCOMPARE(rows().size(), 4);
    QCOMPARE(frmVaccination::loaded(), w);
    // Answering Yes stores all 1096 rows, the last one on the end date, with one log line per
    // record, and closes the editor.
    herd.env.prompt().answer(Prompt::Answer::Yes);
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    QCOMPARE(rows().size(), 4 + 1096);
    QCOMPARE(rows().last(), QStringLiteral("2028-12-31 Bella Drops n"));
    QCOMPARE(saveLogLines(), 1096);
    QVERIFY(!frmVaccination::isLoaded());
}

// The list is sorted by due date ascending, not by id, so the 2024 Myxo row comes first. Column 3
// shows "No" for 'n' and "/" for 'y', and dates are shown as dd/MM/yyyy.
void tst_Treatments::listSortsAndOpensRow()
{
    Herd herd;
    HealthPage* p = herd.page();
    QVERIFY(p);
    QTreeWidget* list = p->lstVaccination;
    QCOMPARE(ColumnTexts(list, 2), (QStringList{"Myxo", "Mites", "RHD2"}));
    QCOMPARE(ColumnTexts(list, 3), (QStringList{"No", "/", "No"}));
    QCOMPARE(ColumnTexts(list, 1), (QStringList{"01/03/2024", "02/01/2025", "01/02/2025"}));
    // The first click on the date header reverses the order. Reloading the tab keeps the
    // descending order, and the second click restores ascending order.
    ClickHeader(list, 1);
    QCOMPARE(ColumnTexts(list, 2), (QStringList{"RHD2", "Mites", "Myxo"}));
    ShowTreeTab(QStringLiteral("Health"));
    QCOMPARE(ColumnTexts(p->lstVaccination, 2), (QStringList{"RHD2", "Mites", "Myxo"}));
    ClickHeader(list, 1);
    QCOMPARE(ColumnTexts(list, 2), (QStringList{"Myxo", "Mites", "RHD2"}));

    // Row 1 is the done Mites row. It opens in edit mode with its fields filled, Update and Delete
    // shown, and Save and the name list hidden.
    ClickRow(list, 1);
    frmVaccination* w = frmVaccination::loaded();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Edit Rabbit treatment"));
    QCOMPARE(w->txtVacsDate->text(), QStringLiteral("02/01/2025"));
    QCOMPARE(w->cboVaccination->currentText(), QStringLiteral("Mites"));
    QVERIFY(w->chkDone->isChecked());
    QVERIFY(w->cmdUpdate->isVisible() && w->cmdDelete->isVisible() && !w->cmdSave->isVisible());
    QVERIFY(!w->searchList->isVisible());

    // Update rewrites that row in place, keeping its id and so staying first in rows(), with the
    // new date and 'n'. It then closes the editor and leaves editMode false.
    w->txtVacsDate->setText(QStringLiteral("03/01/2025"));
    w->chkDone->setChecked(false);
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    QVERIFY(!frmVaccination::isLoaded());
    QCOMPARE(rows(), (QStringList{"2025-01-03 Bella Mites n", "2024-03-01 Bella Myxo n", "2025-02-01 Bella RHD2 n",
                                  "2025-01-01 Bo Myxo n"}));
    QCOMPARE(app().editMode, false);

    // When Delete is answered No, the confirmation is still shown and the editor still closes, but
    // nothing is removed.
    ClickRow(p->lstVaccination, 0);
    herd.env.prompt().answer(Prompt::Answer::No);
    QTest::mouseClick(frmVaccination::loaded()->cmdDelete, Qt::LeftButton);
    QVERIFY(!frmVaccination::isLoaded());
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Delete Record?|Are you sure you want to permanently remove this treatment record?"});
    QCOMPARE(rows().size(), 4);
}

// Answering No keeps all four rows. Answering Yes removes every treatment of the current animal,
// Bella, and keeps Bo's row.
void tst_Treatments::deleteAllKeepsOthers()
{
    Herd herd;
    HealthPage* p = herd.page();
    QVERIFY(p);
    herd.env.prompt().answer(Prompt::Answer::No);
    QTest::mouseClick(p->cmdDeleteAllVaccs, Qt::LeftButton);
    QCOMPARE(rows().size(), 4);
    herd.env.prompt().answer(Prompt::Answer::Yes);
    QTest::mouseClick(p->cmdDeleteAllVaccs, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages().last(),
             QStringLiteral("Delete Vaccination Records|Are you sure you want to permanently remove ALL treatment "
                            "records for Bella?"));
    QCOMPARE(rows(), QStringList{"2025-01-01 Bo Myxo n"});
    QCOMPARE(p->lstVaccination->topLevelItemCount(), 0);
}

// Each click on optCurrentStock switches the list. The first click shows every record, including
// sold Dot, with a black label. The second click returns to current stock, with the label in red
// (0xC0, 0, 0). Rebuilding the list drops Bella's tick.
void tst_Treatments::filterSwitchesList()
{
    Herd herd;
    HealthPage* p = herd.page();
    QVERIFY(p);
    frmVaccination* w = herd.addEditor(p);
    QVERIFY(w);
    QTest::mouseClick(w->optCurrentStock, Qt::LeftButton);
    QCOMPARE(w->lblFilter->text(), QStringLiteral("All Records"));
    QCOMPARE(w->lblFilter->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(entries(w->searchList), (QStringList{"Bella", "Bo", "Dot"}));
    QTest::mouseClick(w->optCurrentStock, Qt::LeftButton);
    QCOMPARE(w->lblFilter->text(), QStringLiteral("My Rabbits"));
    QCOMPARE(w->lblFilter->palette().color(QPalette::WindowText), QColor(0xC0, 0, 0));
    QCOMPARE(entries(w->searchList), (QStringList{"Bella", "Bo"}));
}

// The first click brings up the Adjust Columns box; answering Cancel stops before any file is
// asked for. The second run answers Ok, the scripted chooser supplies the PDF path, and the hook
// presses Print in the modal printer list. The hook must be set before the click because that
// dialog blocks.
void tst_Treatments::prints()
{
    Herd herd;
    ScriptedFileChooser& files = ScriptedFileChooser::install();
    HealthPage* p = herd.page();
    QVERIFY(p);
    herd.env.prompt().answer(Prompt::Answer::Cancel);
    QTest::mouseClick(p->cmdTreatmentPrint, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().shown.last().box.title, QStringLiteral("Adjust Columns"));
    QVERIFY(files.asked.isEmpty());

    const QString pdf = herd.env.home() + QStringLiteral("/treatments.pdf");
    files.answer(pdf);
    herd.env.prompt().answer(Prompt::Answer::Ok);
    WhenModalShows([](QWidget* chooser) {
        QTest::mouseClick(qobject_cast<frmPrinterList*>(chooser)->cmdPrint, Qt::LeftButton);
    });
    QTest::mouseClick(p->cmdTreatmentPrint, Qt::LeftButton);
    QStringList lines;
    // Whitespace is collapsed and blank lines are dropped, so the comparison does not depend on
    // PDF layout spacing.
    for (const QString& line : PdfText(pdf).split(QLatin1Char('\n'))) {
        if (!line.simplified().isEmpty())
            lines << line.simplified();
    }
    QVERIFY2(lines.contains("Treatments and Reminders: Bella 14/12/2026"), qPrintable(lines.join('\n')));
    const int header = lines.indexOf("Date Treatment Done");
    QVERIFY2(header > 0, qPrintable(lines.join('\n')));
    // The rows after the header follow the page's order and show done the same way the page does.
    QCOMPARE(lines.mid(header + 1), (QStringList{"01/03/2024 Myxo No", "02/01/2025 Mites /", "01/02/2025 RHD2 No"}));
    QVERIFY(frmTree::loaded()->menuItem(QStringLiteral("mnuTreatment"))->isEnabled());
    // Clears the scripted chooser so that later tests don't pick it up.
    setFileChooser(nullptr);
}

// Checks both the add layout and the edit layout, collecting faults from both before one assertion
// so that a single run reports them all.
void tst_Treatments::editorCaptionsReadWhole()
{
    Herd herd;
    HealthPage* p = herd.page();
    QVERIFY(p);
    frmVaccination* w = herd.addEditor(p);
    QVERIFY(w && QTest::qWaitForWindowExposed(w));
    QStringList faults = CutOffTexts(w) + CoveredLabels(w) + OverlappingTexts(w);
    // The schedule's line stays inside its frame.
    QVERIFY(w->fmeSchedule->contentsRect().contains(w->txtVacsSchedulePeriod->geometry()));
    // The add editor is closed before the edit editor is opened from the first list row.
    w->close();
    ClickRow(p->lstVaccination, 0);
    w = frmVaccination::loaded();
    QVERIFY(w && QTest::qWaitForWindowExposed(w));
    faults << CutOffTexts(w) << CoveredLabels(w) << OverlappingTexts(w);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(tst_Treatments)
#include "tst_treatments.moc"
