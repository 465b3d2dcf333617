#include "records/ui/AnimalEditorCommands.h"

#include "core/Animal.h"
#include "core/AppState.h"
#include "core/ui/MainView.h"
#include "records/ui/SelfFillingComboBox.h"
#include "records/ui/frmAdd.h"

void OpenAnimalEditor(MainCommandHooks::EditorOpen how)
{
    if (how == MainCommandHooks::EditorOpen::CurrentAnimal && frmAdd::isLoaded() && !frmAdd::loaded()->ConfirmLoad()) {
        app().editMode = frmAdd::loaded()->OptUpdate[1]->isChecked(); // the open editor keeps its mode
        return;
    }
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
    MainView::instance()->run(MainView::Command::AddRecord);
}

void ShowAddSimilar()
{
    MainView::instance()->run(MainView::Command::AddSimilar);
}

void ShowEditCurrentRecord()
{
    MainView::instance()->run(MainView::Command::EditRecord);
}
