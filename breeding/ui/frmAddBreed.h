#pragma once

#include "core/ui/Form.h"
#include "core/ui/ShownRow.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

class SelfFillingComboBox;
struct LitterInput;
struct LitterResult;
struct MatingInput;

// The mating editor: adds, corrects or deletes one row of table Breeding and shows the dates that
// follow from the typed date mated or born. app().editMode, set by the opener, chooses the mode at
// load; an opener in edit mode shows the window and then fills its boxes from the row.
class frmAddBreed : public Form<QWidget, frmAddBreed> {
    Q_OBJECT
public:
    frmAddBreed();

    QLabel* lblBreed;
    SelfFillingComboBox* cboBreed;
    QLabel* lblFather;
    SelfFillingComboBox* cboFather;
    QCheckBox* optMaleCStock;
    QLabel* lblMother;
    SelfFillingComboBox* cboMother;
    QCheckBox* optFemaleCStock;
    QLabel* lblMustFill;

    QGroupBox* fmeDates;
    QLabel* lblMated;
    QLineEdit* txtMated;
    QLabel* lblBorn;
    QLineEdit* TxtBorn;
    QLabel* lblNestInfo;

    QGroupBox* fmeResults;
    QCheckBox* chkMatingUnsuccessful;
    QLabel* lblUnsuccessful;
    QLabel* lblSuccessful;
    QLabel* lblMales;
    QLineEdit* txtBoarNum;
    QLabel* lblFemales;
    QLineEdit* txtSowNum;
    QLabel* lblStillborn;
    QLineEdit* txtStillborn;
    QLabel* lblUndefined;
    QLineEdit* txtUndefinedNum;
    QPushButton* cmdMakeLitter;
    QLabel* lblNotes;
    QLineEdit* txtColour;

    QPushButton* cmdSave;
    QPushButton* cmdUpdate;
    QPushButton* cmdDelete;
    QPushButton* cmdExit;
    QLineEdit* txtID; // never shown: the row's id in edit mode

    // The checks: true when there were errors (their message has been shown). May fill the date
    // mated from the date born.
    bool findValidateBoxErrors();
    // Inserts a row from the boxes and logs it; the new row's id, or 0 when the write failed (the
    // failure has been reported).
    qint64 SaveBreedRecord();
    // Runs the checks and, when they pass, rewrites the row whose id is in txtID and logs it; true
    // when the row was written.
    bool UpdateBreedRecord();
    void HideLitterOptions(bool hide);
    void CalcExtraInfo();
    // Empties the breed, parents, dates, male and female counts and notes.
    void clearForm();
    // The window's mode, its caption and buttons: Update and Delete for a stored row (edit), Save
    // for a new one.
    void ShowMode(bool edit);

    void cmdSave_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();
    // Saves the mating, asks for a litter name and makes a record for each live young, all of them
    // or, when one cannot be written, none.
    void cmdMakeLitter_Click();

    // From this many young on, the writing shows its progress and can be stopped.
    static constexpr int kLitterWithProgress = 1000;

    // The row the window was opened on, as its fields showed it: Update writes what the user changed.
    ShownRow shownRow;

protected:
    void load() override;
    void queryUnload(QCloseEvent* event, UnloadMode mode) override;
    void showEvent(QShowEvent* event) override;

private:
    MatingInput input() const;
    LitterResult makeYoung(const LitterInput& in, const QString& litterName);

    bool m_centred = false;
    bool m_making = false;
    bool m_edit = false; // the window holds a stored row
};

// Add > Mating Event: the editor for a new mating (editMode is already False).
void ShowMatingEditor();
