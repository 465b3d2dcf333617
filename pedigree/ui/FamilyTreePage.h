#pragma once

#include "core/ui/TreePage.h"

#include <QVector>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;
class pedigree;

// The Family Tree page: a strip with the print button, the depth buttons "4" and "7", a help line
// and the details box, above the pedigree view of the current animal.
class FamilyTreePage : public TreePage {
    Q_OBJECT
public:
    explicit FamilyTreePage(QWidget* parent = nullptr);

    void loadPage() override { LoadTree(); }
    // Draws the pedigree of the current animal at the chosen depth.
    void LoadTree();
    void HelpMe(const QString& text);
    // A depth button chosen (4 or 7): the pedigree drawn again at that depth.
    void optGen_Click(int index);
    // The details box changed: the selected animal is shown again, and so drawn afresh.
    void chkShowDetails_Click();
    // View > Pedigree Preview.
    void cmdPrintTree_Click();

    QFrame* picTree;               // the strip of controls
    QToolButton* cmdPrintTree;
    QVector<QPushButton*> optGen;  // 4 and 7; the other entries are empty
    QLabel* lblHelpMe;
    QCheckBox* chkShowDetails;
    pedigree* pedigree1;

private:
    void draw(int generations);
};
