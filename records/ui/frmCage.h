#pragma once

#include "core/ui/Form.h"
#include "records/AnimalEditor.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QVector>
#include <QWidget>

// The list of cage and tag numbers: one line per animal, ordered by cage, tag, name or as added;
// a click on a line opens that animal in the animal editor.
class frmCage : public Form<QWidget, frmCage> {
    Q_OBJECT
public:
    frmCage();

    QLabel* Label1;
    QGroupBox* Frame1;
    QVector<QRadioButton*> optOrder; // 0 cage, 1 tag, 2 all animals, 3 names
    QLabel* Label2;
    QLabel* Label3;
    QListWidget* lstCage;
    QListWidget* lstID; // never shown: the id of each line of lstCage, at the same row
    QLabel* lblTotal;

    // Fills the list in the order of option index.
    void optOrder_Click(int index);
    // Opens the animal of the selected line in the animal editor and closes the list.
    void lstCage_Click();

protected:
    void load() override;
    void fitOrderFrame();
    void showEvent(QShowEvent* event) override;

private:
    void FillCageList(int order);
    // After a change of the herd: the lines of the animals named, read again in their places;
    // the whole list when no names are given.
    void followHerdChange(const QStringList& storedNames);
    // The order whose option is chosen.
    int shownOrder() const;

    bool m_centred = false;
    QList<CageListRow> m_rows; // the lines shown, with what orders them
    int m_order = -1;          // the order they were read in
};

// View > Cage and Tag Numbers: shows the cage list (modeless).
void ShowCageList();
