/*
 * Runs the editor window for one reminder. The constructor lays out the fields and hides all three
 * buttons, then load shows either Update and Delete or Save, according to editMode. Each button
 * handler validates the fields where needed, then stores, updates or deletes the reminder, writes
 * the save log, reloads the Reminders tab and closes the window. shownRow links the date, text and
 * done fields to their columns, so Update passes only the columns the user changed. Closing the
 * window always clears editMode.
 */
#include "herd/ui/frmReminder.h"

#include "core/AppState.h"
#include "core/Errors.h"
#include "core/HeldAnimal.h"
#include "core/HerdData.h"
#include "core/Logs.h"
#include "core/Platform.h"
#include "core/Schema.h"
#include "core/Utilities.h"
#include "core/ui/PlatformUi.h"
#include "herd/Reminders.h"

namespace {

// Shows the Reminders tab again after a stored change. Because an AppError from the reload is
// swallowed, the callers still go on to unload the window.
void reloadPage()
{
    try {
        ShowTreeTab(QStringLiteral("Reminders"));
    } catch (const AppError&) {
        // The change is stored; only the page's reload failed.
    }
}

} // namespace

frmReminder::frmReminder()
{
    setObjectName(QStringLiteral("frmReminder"));
    setWindowTitle(QStringLiteral("Add Reminder"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    setFixedSize(TwipsToPixelRect(0, 0, 7200, 3000).size());

    lblInfo = named(new QLabel, QStringLiteral("lblInfo"), this, 120, 90, 5600, 660);
    lblInfo->setWordWrap(true);
    Frame1 = named(new QGroupBox(QStringLiteral("Reminder")), QStringLiteral("Frame1"), this, 120, 840, 5600, 1950);
    named(new QLabel(QStringLiteral("Date:")), QStringLiteral("lblDate"), Frame1, 120, 360, 900, 255);
    txtReminderDate = named(new QLineEdit, QStringLiteral("txtReminderDate"), Frame1, 1080, 330, 1500, 315);
    chkDone = named(new QCheckBox(QStringLiteral("Done")), QStringLiteral("chkDone"), Frame1, 3000, 330, 1200, 315);
    chkDone->setToolTip(QStringLiteral("Tick when the task has been completed"));
    named(new QLabel(QStringLiteral("Reminder:")), QStringLiteral("lblReminder"), Frame1, 120, 810, 900, 255);
    txtReminder = named(new QLineEdit, QStringLiteral("txtReminder"), Frame1, 1080, 780, 4300, 315);
    // The hidden box holds the record id that Update and Delete turn into a RecordId.
    txtReminderID = named(new QLineEdit, QStringLiteral("txtReminderID"), Frame1, 120, 1400, 600, 315);
    txtReminderID->hide();

    // Save and Update sit at the same place, 5900 by 900. load makes only one of them visible, so
    // they never overlap on screen.
    cmdSave = named(new QPushButton(QStringLiteral("Save")), QStringLiteral("cmdSave"), this, 5900, 900, 1100, 360);
    cmdUpdate =
        named(new QPushButton(QStringLiteral("Update")), QStringLiteral("cmdUpdate"), this, 5900, 900, 1100, 360);
    cmdDelete =
        named(new QPushButton(QStringLiteral("Delete")), QStringLiteral("cmdDelete"), this, 5900, 1350, 1100, 360);
    for (QPushButton* b : {cmdSave, cmdUpdate, cmdDelete})
        b->hide();
    // Each field is tied to its stored column, so that shownRow.columns() can tell UpdateReminder
    // which columns to write.
    shownRow.add(txtReminderDate, {"duedate"});
    shownRow.add(txtReminder, {"reminder"});
    shownRow.add(chkDone, {"done"});

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
}

void frmReminder::load()
{
    lblInfo->setText(QStringLiteral("Enter any general task or appointment. Reminders will appear on the "
                                    "program information page under the date entered.Click 'Done' if task has "
                                    "been completed."));
    // A reminder opened from the list comes in with editMode set and gets Update and Delete. A new
    // reminder gets only Save.
    const bool edit = app().editMode;
    cmdUpdate->setVisible(edit);
    cmdDelete->setVisible(edit);
    cmdSave->setVisible(!edit);
}

void frmReminder::showEvent(QShowEvent* event)
{
    Form::showEvent(event);
    // The window is centred on its first show only, so a later show keeps wherever the user moved
    // it.
    if (m_centred)
        return;
    m_centred = true;
    CentreOnScreen(this);
}

bool frmReminder::Validate()
{
    // ReminderProblems returns an empty text when the reminder text and the date are both
    // acceptable.
    const QString message = ReminderProblems(txtReminder->text(), txtReminderDate->text());
    if (message.isEmpty())
        return true;
    MsgBox(message, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Error"));
    return false;
}

void frmReminder::cmdSave_Click()
{
    if (!Validate())
        return;
    // The fields are read once here, so the inserted row and its log line carry the same values.
    const QString date = txtReminderDate->text();
    const QString text = txtReminder->text();
    const bool done = chkDone->isChecked();
    try {
        InsertReminder(TypedDate(date), text, done);
    } catch (const AppError& e) {
        ReportError(e, QStringLiteral("Reminders: Error saving reminder "), QStringLiteral("Error"));
        return;
    }
    WriteSaveLog(ReminderSaveLogLine(date, text, done));
    unload();
    reloadPage();
}

void frmReminder::cmdUpdate_Click()
{
    // The user's typing is noted before the stored row is taken. If either TakeStoredRow or
    // Validate fails, the window stays open with nothing written.
    shownRow.noteTyped();
    if (!TakeStoredRow(Schema::reminders, RecordId(txtReminderID->text()), QStringLiteral("reminder")) || !Validate())
        return;
    const QString date = txtReminderDate->text();
    const QString text = txtReminder->text();
    const bool done = chkDone->isChecked();
    try {
        UpdateReminder(RecordId(txtReminderID->text()), TypedDate(date), text, done, shownRow.columns());
    } catch (const AppError& e) {
        ReportError(e, QStringLiteral("Reminders: Error updating reminder "), QStringLiteral("Error"));
        return;
    }
    WriteSaveLog(ReminderUpdateLogLine(date, text, done));
    reloadPage();
    unload();
}

void frmReminder::cmdDelete_Click()
{
    // Answering No still reloads the page and closes the window. Only a failed delete returns
    // early and leaves the window open.
    if (MsgBox(QStringLiteral("Are you sure you want to permanently remove this reminder record?"),
               Prompt::Buttons::YesNo, Prompt::Icon::None, QStringLiteral("Delete Record?")) == Prompt::Answer::Yes) {
        try {
            DeleteReminder(RecordId(txtReminderID->text()));
        } catch (const AppError& e) {
            ReportError(e, QStringLiteral("Reminders: Error deleting reminder "), QStringLiteral("Error"));
            return;
        }
    }
    reloadPage();
    unload();
}

void frmReminder::queryUnload(QCloseEvent* event, UnloadMode mode)
{
    Q_UNUSED(event);
    Q_UNUSED(mode);
    // editMode is cleared however the window closes, so the next editor opens as a new entry
    // unless the caller sets it again.
    app().editMode = false;
}
