#pragma once

#include "core/ui/TreePage.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVector>

class ListSorting;

// The Reminders page: the open (or the completed) reminders of the last 12 months and the future,
// or of any date. A click opens the reminder in the reminder editor.
class RemindersPage : public TreePage {
    Q_OBJECT
public:
    explicit RemindersPage(QWidget* parent = nullptr);

    void loadPage() override { Loadreminders(); }
    // Fills the list as the filter controls say.
    void Loadreminders();
    void lstReminders_MouseUp();
    void cmdaddReminder_Click();
    void cmddeleteAllReminders_Click();

    QLabel* lblShowReminders;
    QVector<QRadioButton*> optReminder; // 0 "Last 12 months", 1 "All Reminders"
    QCheckBox* chkReminderNotCompleted;
    QLabel* lblReminderInfo;
    QTreeWidget* lstReminders;
    QToolButton* cmdaddReminder;
    QToolButton* cmddeleteAllReminders;
    ListSorting* sorting;
};
