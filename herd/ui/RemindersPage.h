#pragma once

#include "mainwindow/ui/TreePage.h"

#include <QTreeWidget>

// The Reminders page: the reminders of the last 12 months that are not completed.
class RemindersPage : public TreePage {
    Q_OBJECT
public:
    explicit RemindersPage(QWidget* parent = nullptr);

    void loadPage() override { Loadreminders(); }
    void Loadreminders();

    QTreeWidget* lstReminders;
};
