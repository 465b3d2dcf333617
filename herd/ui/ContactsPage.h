#pragma once

#include "core/ui/TreePage.h"
#include "herd/Contacts.h"

#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

class DropDownComboBox;
class ListSorting;

// The Contacts page: every contact of the herd, filtered by category; a click opens the contact
// in the contact editor.
class ContactsPage : public TreePage {
    Q_OBJECT
public:
    explicit ContactsPage(QWidget* parent = nullptr);

    void loadPage() override { LoadContacts(); }
    // Every contact, whatever the filter box shows.
    void LoadContacts();
    // "" and "All Contacts" list every contact; another text the contacts of exactly that category.
    void FillContactsPage(const QString& category);
    // Opens the contact editor for a new contact (also the Add menu's Contact).
    void cmdAddContact_Click();
    // Opens the selected contact in the editor.
    void lstContacts_MouseUp();
    void cboCategoryFilter_DropDown();
    // A category chosen from the list: listed at once.
    void cboCategoryFilter_Click();
    // The typed text, listed once typing pauses (each key only restarts the wait).
    void cboCategoryFilter_Change();
    // Prints the list as it is shown, after the "Adjust Columns" question.
    void cmdPrintContacts_Click();

    DropDownComboBox* cboCategoryFilter;
    QLabel* lblFilter;
    QLabel* lblHint;
    QTreeWidget* lstContacts;
    QToolButton* cmdAddContact;
    QToolButton* cmdPrintContacts;
    ListSorting* sorting;
    QTimer* tmrFilter; // the pause after a key in the filter box

private:
    QList<ContactLine> m_lines; // what the rows show, kept unchanged while they show it
    QString m_listed;           // the filter text of the last fill
};
