#pragma once

#include "core/ui/Form.h"
#include "core/ui/ShownRow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

class MemoBox;
class SelfFillingComboBox;
struct Contact;

// The editor of one contact. Opened empty for a new contact (Save) or filled from the contact list
// (Update covering Save); it stores, replaces or deletes the contact, closes and reloads the page.
class frmContacts : public Form<QWidget, frmContacts> {
    Q_OBJECT
public:
    frmContacts();

    QLabel* lblInfo;
    QLineEdit* txtName;
    MemoBox* txtAddress;
    QLineEdit* txtCity;
    QLineEdit* txtState;
    QLineEdit* txtCountry;
    QLineEdit* txtPostcode;
    QLineEdit* txtPhone;
    QLineEdit* txtEmail;
    SelfFillingComboBox* cboCategory;
    MemoBox* txtNotes;
    QLineEdit* txtID; // hidden: the shown contact's id, empty for a new one
    QPushButton* cmdSave;
    QPushButton* cmdUpdate;
    QPushButton* cmdDelete;

    // Puts a stored contact into the boxes (the buttons stay as they are).
    void ShowContact(qint64 id, const Contact& contact);
    Contact boxes() const;

    void cmdSave_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();

    // The row the window was opened on, as its fields showed it: Update writes what the user changed.
    ShownRow shownRow;

protected:
    void load() override;
    void queryUnload(QCloseEvent* event, UnloadMode mode) override;
    void showEvent(QShowEvent* event) override;

private:
    bool nameGiven();
    // Closes the editor, reloads the Contacts page and logs the stored contact.
    void finishStore(const Contact& stored);

    bool m_centred = false;
};

// Fills the sale editor's buyer list again, when that window is open: the contacts changed.
void RefillBuyerList();
