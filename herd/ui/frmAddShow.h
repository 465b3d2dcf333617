#pragma once

#include "core/ui/Form.h"
#include "core/ui/ShownRow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

class MemoBox;
class SelfFillingComboBox;
struct ShowResult;

// The show result editor: one row of shows. editMode at load decides its buttons: Update and
// Delete for a result opened from the list, Save for a new one.
class frmAddShow : public Form<QWidget, frmAddShow> {
    Q_OBJECT
public:
    frmAddShow();

    SelfFillingComboBox* searchList; // the animal
    QCheckBox* optNameCStock;
    SelfFillingComboBox* cboShow;
    QLineEdit* txtDate;
    SelfFillingComboBox* cboClass;
    QLineEdit* txtCompetitorNumber;
    QLineEdit* txtPlace;
    QLineEdit* txtPoints;
    SelfFillingComboBox* cboJudge;
    MemoBox* txtAwards;
    QLineEdit* txtID; // hidden: the row being edited
    QPushButton* cmdSave;
    QPushButton* cmdUpdate;
    QPushButton* cmdDelete;
    QPushButton* cmdExit;

    // Shows one "Incomplete record." box when the show or the date is missing; true then.
    bool findValidateBoxErrors();
    void cmdSave_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();
    // An animal picked from the animal box: the main window shows it, and its name fills the box.
    void searchList_Click();
    void clearForm();

    // The row the window was opened on, as its fields showed it: Update writes what the user changed.
    ShownRow shownRow;

protected:
    void load() override;
    void queryUnload(QCloseEvent* event, UnloadMode mode) override;
    void showEvent(QShowEvent* event) override;

private:
    ShowResult boxes() const;

    bool m_centred = false;
};
