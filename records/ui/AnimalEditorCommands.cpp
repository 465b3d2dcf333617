#include "records/ui/AnimalEditorCommands.h"

#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Prompt.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/SelfFillingComboBox.h"
#include "records/ui/frmAdd.h"

#include <exception>

namespace {

QString currentAnimalName()
{
    return app().currentAnimal ? app().currentAnimal->name : QString();
}

frmAdd* showEditor()
{
    frmAdd* editor = frmAdd::instance();
    editor->show();
    editor->activateWindow();
    return editor;
}

} // namespace

void ShowAddRecord()
{
    app().editMode = false;
    if (frmTree::isLoaded()) {
        frmTree* main = frmTree::loaded();
        main->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Individual")));
    }
    showEditor();
}

void ShowAddSimilar()
{
    try {
        if (currentAnimalName().isEmpty()) {
            ShowAddRecord();
            return;
        }
        app().editMode = true;
        showEditor()->OptUpdate[0]->setChecked(true);
    } catch (const std::exception&) {
        // The command ends without a message.
    }
}

void ShowEditCurrentRecord()
{
    const QString name = currentAnimalName();
    if (name.isEmpty()) {
        MsgBox(QStringLiteral("Please select a record from the Search list to edit."));
        return;
    }
    app().editMode = true;
    frmAdd* editor = showEditor();
    editor->searchList->setEditText(name);
    editor->searchList_Click();
}
