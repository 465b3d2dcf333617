/*
 * Drives the Reminders page and its reminder editor through clicks and keys, with a fresh test
 * database for each test. It checks which reminders the page's filters show, sorting by date,
 * saving, updating and deleting single records, and clearing them all. Rows are seeded through
 * add, and results are read back from the list columns, the prompt log, the save log and SQL.
 * Confirmation answers are queued before the click that raises them.
 */
#include "app/UiHooks.h"
#include "breeding/ui/HerdWidgets.h"
#include "herd/ui/RemindersPage.h"
#include "herd/ui/frmReminder.h"
#include "HerdWindows.h"

#include <QSettings>
#include <QTemporaryDir>

namespace {

using Herd = HerdWindows<frmReminder>;

// Inserts a reminder directly; due is an ISO date and done is y or n as stored.
void add(const char* due, const char* text, const char* done)
{
    Herd::db().exec(QStringLiteral("INSERT INTO reminders (duedate, reminder, done) VALUES (?, ?, ?)"),
                    {due, text, done});
}

} // namespace

class tst_RemindersWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        // Settings go to a temporary directory, so the filter the page remembers stays within this
        // run.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void filterAndSortByDate();
    void addReminder();
    void editAndDeleteReminder();
    void removeAll();

private:
    QTemporaryDir m_settings;
};

void tst_RemindersWindows::filterAndSortByDate()
{
    Herd herd;
    add("2027-01-09", "Mate Bella", "n");
    add("2026-12-12", "Clean hutches", "n");
    add("2025-12-14", "A year ago", "n");
    add("2026-03-01", "Show entry", "y");
    RemindersPage* page = herd.show("Reminders")->fmeReminders;
    QTreeWidget* list = page->lstReminders;
    // The default view hides the done reminder and the one a year back, leaving two open ones in
    // ascending date order.
    QVERIFY(page->optReminder[0]->isChecked());
    QVERIFY(page->chkReminderNotCompleted->isChecked());
    QCOMPARE(Column(list, 2), (QStringList{"Clean hutches", "Mate Bella"}));
    QCOMPARE(Column(list, 1), (QStringList{"12/12/2026", "09/01/2027"}));
    // Open reminders show No with a trailing space in the done column.
    QCOMPARE(Column(list, 3), (QStringList{"No ", "No "}));

    // The shown dates would sort 09/01 before 12/12; the hidden key sorts by date.
    ClickTitle(list, 1);
    // The first title click puts the latest first, and the second restores ascending order.
    QCOMPARE(Column(list, 2), (QStringList{"Mate Bella", "Clean hutches"}));
    ClickTitle(list, 1);
    QCOMPARE(Column(list, 2), (QStringList{"Clean hutches", "Mate Bella"}));

    // Button 1 adds past reminders; unchecking the not-completed box then shows only done ones,
    // marked with a slash.
    QTest::mouseClick(page->optReminder[1], Qt::LeftButton);
    QCOMPARE(Column(list, 2), (QStringList{"A year ago", "Clean hutches", "Mate Bella"}));
    QTest::mouseClick(page->chkReminderNotCompleted, Qt::LeftButton);
    QCOMPARE(Column(list, 2), QStringList{"Show entry"});
    QCOMPARE(Column(list, 3), QStringList{"/"});

    // The filter outlasts a reload.
    herd.show("Individual");
    herd.show("Reminders");
    QCOMPARE(Column(list, 2), QStringList{"Show entry"});
}

void tst_RemindersWindows::addReminder()
{
    Herd herd;
    RemindersPage* page = herd.show("Reminders")->fmeReminders;
    // Pressing Add clears an edit mode left over, so the editor opens for a new record.
    app().editMode = true;
    QTest::mouseClick(page->cmdaddReminder, Qt::LeftButton);
    QVERIFY(!app().editMode);
    frmReminder* editor = frmReminder::loaded();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->windowTitle(), QStringLiteral("Add Reminder"));
    QVERIFY(editor->cmdSave->isVisible());
    QVERIFY(!editor->cmdUpdate->isVisible() && !editor->cmdDelete->isVisible());

    // A 31st of February is rejected as a date; both problems come in one Error box, and the typed
    // text stays for correction.
    QTest::keyClicks(editor->txtReminderDate, QStringLiteral("31/02/2026"));
    QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Error|Please enter a short description of the reminder or appointment\r\n"
                         "Please enter the reminder or appointment date in a valid date format"});
    QVERIFY(frmReminder::isLoaded());
    QCOMPARE(editor->txtReminderDate->text(), QStringLiteral("31/02/2026"));
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM reminders"), QStringList{"0"});

    editor->txtReminderDate->clear();
    QTest::keyClicks(editor->txtReminderDate, QStringLiteral("4/1/2027"));
    // The apostrophes are stored and logged as dollar signs, and the day-first date is saved in
    // ISO form.
    QTest::keyClicks(editor->txtReminder, QStringLiteral("Buy O'Neill's hay"));
    QTest::mouseClick(editor->chkDone, Qt::LeftButton);
    QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
    QVERIFY(!frmReminder::isLoaded());
    QCOMPARE(ColumnValues("SELECT duedate || '|' || reminder || '|' || done FROM reminders"),
             QStringList{"2027-01-04|Buy O$Neill$s hay|y"});
    QCOMPARE(herd.saveLog(), QStringList{"Save Reminder: DueDate - 4/1/2027 Buy O$Neill$s hay - Done: y"});
    QCOMPARE(page->lstReminders->topLevelItemCount(), 0); // done: not among the open ones
}

void tst_RemindersWindows::editAndDeleteReminder()
{
    Herd herd;
    // A stored dollar sign shows as an apostrophe in the editor.
    add("2026-12-20", "Weigh O$Hara", "n");
    add("2026-12-21", "Worming", "n");
    QTreeWidget* list = herd.show("Reminders")->fmeReminders->lstReminders;

    ClickRow(list, 0);
    frmReminder* editor = frmReminder::loaded();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->windowTitle(), QStringLiteral("Edit Rabbit reminder"));
    QVERIFY(editor->cmdUpdate->isVisible() && editor->cmdDelete->isVisible() && !editor->cmdSave->isVisible());
    QCOMPARE(editor->txtReminder->text(), QStringLiteral("Weigh O'Hara"));
    QCOMPARE(editor->txtReminderDate->text(), QStringLiteral("20/12/2026"));
    QVERIFY(!editor->chkDone->isChecked());

    // Update writes the new date and done flag to row 1 only and logs an Update line; the now-done
    // reminder then leaves the open list.
    editor->txtReminderDate->setText(QStringLiteral("2/1/2027"));
    QTest::mouseClick(editor->chkDone, Qt::LeftButton);
    QTest::mouseClick(editor->cmdUpdate, Qt::LeftButton);
    QVERIFY(!frmReminder::isLoaded());
    QVERIFY(!app().editMode);
    QCOMPARE(ColumnValues("SELECT id || '|' || duedate || '|' || reminder || '|' || done FROM reminders ORDER BY id"),
             (QStringList{"1|2027-01-02|Weigh O$Hara|y", "2|2026-12-21|Worming|n"}));
    QCOMPARE(herd.saveLog(), QStringList{"Update Reminders:  - 2/1/2027 Weigh O$Hara - Done: y"});
    QCOMPARE(Column(list, 2), QStringList{"Worming"});

    ClickRow(list, 0);
    // Only Worming is listed now, so row 0 is Worming; No keeps both records, Yes deletes Worming
    // alone, and deleting adds nothing to the save log.
    herd.env.prompt().answer(Prompt::Answer::No);
    QTest::mouseClick(frmReminder::loaded()->cmdDelete, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Delete Record?|Are you sure you want to permanently remove this reminder record?"});
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM reminders"), QStringList{"2"});
    ClickRow(list, 0);
    herd.env.prompt().answer(Prompt::Answer::Yes);
    QTest::mouseClick(frmReminder::loaded()->cmdDelete, Qt::LeftButton);
    QCOMPARE(ColumnValues("SELECT reminder FROM reminders"), QStringList{"Weigh O$Hara"});
    QCOMPARE(list->topLevelItemCount(), 0);
    QCOMPARE(herd.saveLog().size(), 1);
}

void tst_RemindersWindows::removeAll()
{
    Herd herd;
    add("2026-12-20", "Open", "n");
    add("2020-12-20", "Done long ago", "y");
    RemindersPage* page = herd.show("Reminders")->fmeReminders;
    // Delete-all asks first; No leaves both rows, while Yes removes every reminder, including done
    // ones.
    herd.env.prompt().answer(Prompt::Answer::No);
    QTest::mouseClick(page->cmddeleteAllReminders, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Delete reminder Records|Are you sure you want to permanently remove ALL reminder records "
                         "from your database?"});
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM reminders"), QStringList{"2"});
    herd.env.prompt().answer(Prompt::Answer::Yes);
    QTest::mouseClick(page->cmddeleteAllReminders, Qt::LeftButton);
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM reminders"), QStringList{"0"});
    QCOMPARE(page->lstReminders->topLevelItemCount(), 0);
}

QTEST_MAIN(tst_RemindersWindows)
#include "tst_reminders_windows.moc"
