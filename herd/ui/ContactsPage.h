#pragma once

#include "mainwindow/ui/TreePage.h"

#include <QTreeWidget>

// The Contacts page: every contact of the herd.
class ContactsPage : public TreePage {
    Q_OBJECT
public:
    explicit ContactsPage(QWidget* parent = nullptr);

    void loadPage() override { LoadContacts(); }
    void LoadContacts();

    QTreeWidget* lstContacts;
};
