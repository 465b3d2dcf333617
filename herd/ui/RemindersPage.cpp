#include "herd/ui/RemindersPage.h"

RemindersPage::RemindersPage(QWidget* parent) : TreePage(QStringLiteral("fmeReminders"), Background::Window, parent)
{
    lstReminders = NewListView(this, QStringLiteral("lstReminders"));
}

void RemindersPage::Loadreminders() {}
