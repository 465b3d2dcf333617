/*
 * Builds the Reminders page and fills its list. The period options and the "Not completed" box are
 * passed to ReminderLines with today's date, and any change to them reloads the list.
 * Loadreminders rebuilds the columns and rows, reapplies the current sort (Date sorted by the
 * hidden SQL date) and stripes the rows. A row click fills the frmReminder editor from the row's
 * texts. Adding opens the editor with editMode false. Removing all asks first and then shows the
 * Reminders tab again.
 */
#include "herd/ui/RemindersPage.h"

#include "breeding/ui/HerdWidgets.h"
#include "core/AppState.h"
#include "core/ControlPlaces.h"
#include "core/Errors.h"
#include "core/Logs.h"
#include "core/Platform.h"
#include "core/User.h"
#include "core/Utilities.h"
#include "core/ui/ListColumns.h"
#include "core/ui/ListFill.h"
#include "core/ui/PlatformUi.h"
#include "herd/Reminders.h"
#include "herd/ui/frmReminder.h"

#include <QStyle>

namespace {
constexpr int kDateColumn = 1;
constexpr int kSqlDateColumn = 4; // hidden: "yyyy-mm-dd"
} // namespace

RemindersPage::RemindersPage(QWidget* parent) : TreePage(QStringLiteral("fmeReminders"), Background::Window, parent)
{
    cmdaddReminder = PageButton(this, QStringLiteral("cmdaddReminder"), QStringLiteral("Add Reminder"), 120, 720);
    cmdaddReminder->setIcon(QIcon(QStringLiteral(":/mainwindow/toolbar/add.png")));
    cmddeleteAllReminders =
        PageButton(this, QStringLiteral("cmddeleteAllReminders"), QStringLiteral("Remove ALL reminders"), 510, 720);
    cmddeleteAllReminders->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));

    lblShowReminders = named(new QLabel(QStringLiteral("Search by:")), QStringLiteral("lblShowReminders"), this, 1200,
                             120, 1000, 255);
    named(new QLabel(QStringLiteral("All Records")), QStringLiteral("lblAllRecords"), this, 1200, 810, 1000, 255);
    optReminder << named(new QRadioButton(QStringLiteral("Last 12 months")), ControlName(QStringLiteral("optReminder"), 0),
                         this, 2200, 780, 1700, 315);
    optReminder << named(new QRadioButton(QStringLiteral("All Reminders")), ControlName(QStringLiteral("optReminder"), 1),
                         this, 3900, 780, 1700, 315);
    // Set before the signals are connected below, so neither default loads anything.
    optReminder[0]->setChecked(true);
    named(new QLabel(QStringLiteral("Filter")), QStringLiteral("lblFilter"), this, 5800, 810, 600, 255);
    chkReminderNotCompleted = named(new QCheckBox(QStringLiteral("Not completed")),
                                    QStringLiteral("chkReminderNotCompleted"), this, 6400, 780, 1700, 315);
    chkReminderNotCompleted->setChecked(true);
    lblReminderInfo = named(new QLabel(QStringLiteral("Click on an entry to edit / delete")),
                            QStringLiteral("lblReminderInfo"), this, 8400, 810, 5000, 255);

    lstReminders = NewListView(this, QStringLiteral("lstReminders"));
    sorting = new ListSorting(lstReminders, [](int column) { return column == kDateColumn ? kSqlDateColumn : column; });

    // Only the option turning on reloads, so switching periods loads once rather than twice.
    for (QRadioButton* option : optReminder) {
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                Loadreminders();
        });
    }
    // Unlike the options, the checkbox reloads on both of its states.
    connect(chkReminderNotCompleted, &QCheckBox::toggled, this, [this] { Loadreminders(); });
    connect(cmdaddReminder, &QToolButton::clicked, this, [this] { cmdaddReminder_Click(); });
    connect(cmddeleteAllReminders, &QToolButton::clicked, this, [this] { cmddeleteAllReminders_Click(); });
    OnListMouseUp(lstReminders, [this] { lstReminders_MouseUp(); });
}

void RemindersPage::Loadreminders()
{
    QList<ReminderLine> lines;
    // On AppError, lines stays empty and the list is still rebuilt, so it shows no rows.
    try {
        lines = ReminderLines(optReminder[0]->isChecked(), chkReminderNotCompleted->isChecked(), app().clock().today());
    } catch (const AppError& e) {
        ReportError(e, QStringLiteral("Reminders: Error listing reminders "), QStringLiteral("Error"));
    }
    // Painting is held off while the columns and rows are rebuilt, and turned back on at the end.
    lstReminders->setUpdatesEnabled(false);
    SetListColumns(lstReminders, {{QStringLiteral("ID"), false},
                                  {QStringLiteral("Date")},
                                  {QStringLiteral("Reminder")},
                                  {QStringLiteral("Done")},
                                  {QStringLiteral("SQL Date"), false}});
    QList<QTreeWidgetItem*> rows;
    rows.reserve(lines.size());
    for (const ReminderLine& r : lines)
        rows << NewListRow(r.id, {r.date, r.text, r.done, r.sqlDate});
    lstReminders->addTopLevelItems(rows);
    FitListColumns(lstReminders);
    // The chosen sort is reapplied to the new rows.
    sorting->apply();
    StripeListView(lstReminders, QStringLiteral("buttonface"));
    lstReminders->setUpdatesEnabled(true);
}

void RemindersPage::lstReminders_MouseUp()
{
    app().editMode = true; // also when the click opens nothing
    const QTreeWidgetItem* item = lstReminders->currentItem();
    if (lstReminders->topLevelItemCount() == 0 || !item)
        return;
    item = frmReminder::closeToReopenOn(lstReminders, item); // it opens afresh in edit mode
    if (!item)
        return;
    app().editMode = true;
    frmReminder* editor = frmReminder::instance();
    editor->setWindowTitle(QStringLiteral("Edit ") + (app().currentUser ? app().currentUser->Animaltype : QString()) +
                           QStringLiteral(" reminder"));
    editor->txtReminderID->setText(item->text(0));
    editor->txtReminderDate->setText(item->text(1));
    editor->txtReminder->setText(item->text(2));
    // The Done column holds "/" for a done reminder; any other text leaves the box unchecked.
    editor->chkDone->setChecked(item->text(3) == QLatin1String("/"));
    ShowInFront(editor);
    editor->shownRow.take();
}

void RemindersPage::cmdaddReminder_Click()
{
    if (!frmReminder::closeToReopen())
        return;
    // editMode false, the opposite of a row click's true.
    app().editMode = false;
    frmReminder* editor = frmReminder::instance();
    ShowInFront(editor);
}

void RemindersPage::cmddeleteAllReminders_Click()
{
    // Only a Yes answer deletes; an AppError from the deletion is reported.
    if (MsgBox(QStringLiteral("Are you sure you want to permanently remove ALL reminder records from your database?"),
               Prompt::Buttons::YesNo, Prompt::Icon::None, QStringLiteral("Delete reminder Records")) ==
        Prompt::Answer::Yes) {
        try {
            DeleteAllReminders();
        } catch (const AppError& e) {
            ReportError(e, QStringLiteral("Reminders: Error removing all reminders "), QStringLiteral("Error"));
        }
    }
    // The Reminders tab is shown again whatever the answer or outcome.
    ShowTreeTab(QStringLiteral("Reminders"));
}
