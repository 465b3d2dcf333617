#pragma once

#include "core/ui/Form.h"
#include "core/ui/ShownRow.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

// The editor of one reminder. editMode at load decides its buttons: Update and Delete for a
// reminder opened from the list, Save for a new one.
class frmReminder : public Form<QWidget, frmReminder> {
    Q_OBJECT
public:
    frmReminder();

    QGroupBox* Frame1;
    QLabel* lblInfo;
    QLineEdit* txtReminderDate;
    QLineEdit* txtReminder;
    QCheckBox* chkDone;
    QLineEdit* txtReminderID; // hidden
    QPushButton* cmdSave;
    QPushButton* cmdUpdate;
    QPushButton* cmdDelete;

    // Shows one box listing what is wrong; true when the text and the date are right.
    bool Validate();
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
    bool m_centred = false;
};
