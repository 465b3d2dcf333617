#pragma once

#include "core/HeldAnimal.h"
#include "core/Numbers.h"
#include "core/ui/Form.h"
#include "core/ui/ShownRow.h"
#include "records/ui/SelfFillingComboBox.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>
#include <optional>

// The treatment editor. Add mode (editMode false when it loads): one treatment for every ticked
// animal, optionally repeated every N days up to an end date. Edit mode: one row, changed or
// deleted. The animal current at the load is the one the editor names and logs.
class frmVaccination : public Form<QWidget, frmVaccination> {
    Q_OBJECT
public:
    frmVaccination();

    QLabel* lblFilterTitle;
    QLabel* lblFilter;
    QCheckBox* optCurrentStock;
    QListWidget* searchList; // a tick per entry; entries carry the stored name
    QPushButton* cmdSelectAll;
    QPushButton* cmdClear;
    QGroupBox* fmeEdit;
    QLabel* lblInfo;
    QLabel* Label1;
    QLineEdit* txtVacsDate;
    QLabel* Label2;
    SelfFillingComboBox* cboVaccination;
    QCheckBox* chkDone;
    QGroupBox* fmeSchedule;
    QLabel* Label3;
    QLineEdit* txtVacSchedule;
    QLabel* Label4;
    QLineEdit* txtVacsSchedulePeriod;
    QPushButton* cmdSave;
    QPushButton* cmdUpdate;
    QPushButton* cmdDelete;
    QLineEdit* txtID; // never shown

    void optCurrentStock_Click();
    void cmdSelectAll_Click() { ChooseSelect(true); }
    void cmdClear_Click() { ChooseSelect(false); }
    bool Validate();
    void cmdSave_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();

    // The row the window was opened on, as its fields showed it: Update writes what the user changed.
    ShownRow shownRow;

protected:
    void load() override;
    void queryUnload(QCloseEvent* event, UnloadMode mode) override;

private:
    void ChooseSelect(bool selectValue);
    void fillNames(bool currentOnly);
    // The ticked animals under their present stored names; nothing, after saying so, when one of
    // them was deleted while the editor was open.
    std::optional<QList<HeldAnimal>> tickedAnimals() const;
    // The schedule's step when its box holds a number; nullopt for no schedule.
    TypedNumber scheduleStep() const;
    void finish();

    bool m_editMode = false;
    QString m_animalName;
    qint64 m_animalId = 0; // the animal the window was opened for, by its tree id
};

// The Health page's add button and the main window's Treatment command: the editor in add mode.
void ShowTreatmentEditor();
