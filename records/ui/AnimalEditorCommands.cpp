#include "records/ui/AnimalEditorCommands.h"

#include "core/Animal.h"
#include "core/AppState.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/SelfFillingComboBox.h"
#include "records/ui/frmAdd.h"

void OpenAnimalEditor(MainCommandHooks::EditorOpen how)
{
    frmAdd* editor = frmAdd::instance();
    editor->show();
    editor->activateWindow();
    switch (how) {
    case MainCommandHooks::EditorOpen::NewAnimal:
        break;
    case MainCommandHooks::EditorOpen::CopyOfCurrent:
        editor->OptUpdate[0]->setChecked(true);
        break;
    case MainCommandHooks::EditorOpen::CurrentAnimal:
        editor->searchList->setEditText(app().currentAnimal ? app().currentAnimal->name : QString());
        editor->searchList_Click();
        break;
    }
}

void ShowAddRecord()
{
    frmTree::instance()->mnuAdd_Click();
}

void ShowAddSimilar()
{
    frmTree::instance()->mnuSimilar_Click();
}

void ShowEditCurrentRecord()
{
    frmTree::instance()->mnuEdit_Click();
}
