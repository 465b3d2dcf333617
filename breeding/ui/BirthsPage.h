#pragma once

#include "breeding/Litter.h"
#include "core/ui/TreePage.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVector>

class QComboBox;
class SelfFillingComboBox;

// The Births page: animals by birth, grouped into litters (same date of birth and dam): the
// offspring of the selected animal, of it with one mate, of a birth year or of the last 12 months.
// A double-click offers the animal to the animal editor.
class BirthsPage : public TreePage {
    Q_OBJECT
public:
    explicit BirthsPage(QWidget* parent = nullptr);

    void loadPage() override { LoadLitters(); }
    void LoadLitters();

    QLabel* Label1;
    QVector<QRadioButton*> optLitterSearch; // 0 parent, 1 last 12 months, 2 birth year, 3 with mate
    QComboBox* cboLitterYears;
    SelfFillingComboBox* cboLitterMate;
    QLabel* lblFilter;
    QCheckBox* chkLitterBreeder;
    QLabel* lblAllRecords;
    QToolButton* cmdAddLitter;
    QTreeWidget* lstLitters;
    QLabel* lblHint1;

    void optLitterSearch_Click(int index);
    // The first selected option, from 0; 0 when none is.
    int GetLitterButtonIndex() const;
    void FillLitterYearLists();
    void Fill12MonthLitterList();
    void FillLitterMateList();
    void FillLitterNameLists();
    void chkLitterBreeder_Click();
    void cmdAddLitter_Click();
    // Asks to edit the animal of the selected row (a separator or the empty first row stands for
    // the animal below it) and opens it in the animal editor.
    void lstLitters_DblClick();

private:
    void FillLitterPage(LitterQuery query);

    QList<LitterListRow> m_rows; // what the list's rows show, kept as long as they exist
};
