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
struct SaleInput;

// The sale editor: adds, corrects or deletes one row of soldstock. A new sale marks the animal
// sold and notes the purchase on the buyer's contact. The window works on the sale whose id is in
// txtID (an opener from the list puts it there); with no id it records a new sale.
class frmAddSold : public Form<QWidget, frmAddSold> {
    Q_OBJECT
public:
    frmAddSold();

    QLabel* lblName;
    SelfFillingComboBox* searchList; // the sold animal
    QCheckBox* optNameCStock;
    QLineEdit* txtDOB;
    SelfFillingComboBox* cboBreed;
    QLabel* lblColour;
    SelfFillingComboBox* cboColour;
    SelfFillingComboBox* cboFather;
    SelfFillingComboBox* cboMother;
    QLineEdit* txtDateSold;
    SelfFillingComboBox* cboBuyer;
    QPushButton* cmdAddContact;
    MemoBox* txtPurchaseNotes;
    QLabel* lblMustFill;
    QLineEdit* txtID; // hidden: the sale being edited
    QPushButton* cmdSave;
    QPushButton* cmdUpdate;
    QPushButton* cmdDelete;
    QPushButton* cmdExit;

    // The checks; normalises the date sold and the buyer in their boxes. True when the record is
    // incomplete (the message has been shown).
    bool findValidateBoxErrors();
    // A new sale: writes it and marks the animal sold, then notes the purchase. False when the
    // write failed (reported).
    bool SaveSoldRecord();
    // Empties the names, breed, colour, parents and dates (the notes and the id stay).
    void clearForm();
    // Buttons for the mode: Update and Delete for a stored sale, Save in both.
    void ShowEditButtons(bool edit);
    // The animal picked in the name box: the main window shows it and its values fill the boxes.
    void searchList_Click();

    void cmdSave_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();
    void cmdAddContact_Click();

    // The row the window was opened on, as its fields showed it: Update writes what the user changed.
    ShownRow shownRow;

protected:
    void load() override;
    void queryUnload(QCloseEvent* event, UnloadMode mode) override;
    void showEvent(QShowEvent* event) override;

private:
    SaleInput boxes() const;
    bool editing() const;

    bool m_centred = false;
};

// The editor for a new sale (editMode is already False); an open editor turns to a new sale with
// the boxes it shows. The caption is set only when it is given.
frmAddSold* ShowSaleEditor(const QString& caption = {});
