#pragma once

#include "core/ui/Form.h"
#include "core/ui/ShownRow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

// The weight editor: adds one weighing, or changes or deletes one. The mode is editMode at the
// load (exactly true is edit mode); the animal is the one current at the load, held by its id: the
// editor keeps writing to it under its present name. Every close reloads the weights list.
class frmWeight : public Form<QWidget, frmWeight> {
    Q_OBJECT
public:
    frmWeight();

    QLabel* lblInfo;
    QLabel* Label1;
    QLineEdit* txtWeightDate;
    QLabel* Label3;
    QLineEdit* txtWeightTime;
    QLabel* Label2;
    QLineEdit* txtWeight;
    QLabel* lblWeightFormat;
    QLineEdit* txtPounds;
    QLabel* lblPounds;
    QLineEdit* txtOunces;
    QLabel* lblOunces;
    QLineEdit* txtWeightID; // never shown
    QPushButton* cmdSave;
    QPushButton* cmdUpdate;
    QPushButton* cmdDelete;

    void showPounds(bool show);
    bool Validate();
    void cmdSave_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();

    // The row the window was opened on, as its fields showed it: Update writes what the user changed.
    ShownRow shownRow;

protected:
    void load() override;
    void queryUnload(QCloseEvent* event, UnloadMode mode) override;
    // Coming back to the window shows the animal under its present name.
    void changeEvent(QEvent* event) override;

private:
    // The weight to store, from the boxes of the unit.
    QString weightToStore() const;
    // Takes the animal's present names. When it was deleted meanwhile: with refuseDeleted, says so
    // and gives false; without, keeps the names quietly.
    bool takePresentName(bool refuseDeleted = true);
    void showTitle();
    // The weight custom field after a save that began when the data file had made changesBefore changes.
    void updateCustomWeight(qint64 changesBefore);
    void logSave(const QString& weight);
    void finish();

    QString m_unit;
    qint64 m_animalId = 0;
    QString m_name;   // as shown
    bool m_editing = false;
    bool m_pageFollows = false; // the Health page is shown again once the window has closed
    QString m_dbName; // as stored
};

// True when there is an animal to weigh; otherwise says that one must be chosen.
bool WeightAnimalChosen();

// The Health page's add button and the result list's pop-up entry: the editor, shown modeless.
// Without a chosen animal it says so and opens nothing.
void ShowWeightEditor();
