#include "herd/ui/ContactsPage.h"

ContactsPage::ContactsPage(QWidget* parent) : TreePage(QStringLiteral("fmeContacts"), Background::Window, parent)
{
    lstContacts = NewListView(this, QStringLiteral("lstContacts"));
}

void ContactsPage::LoadContacts() {}
