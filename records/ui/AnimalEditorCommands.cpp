/*
 * Opens the animal editor for main-window commands and pedigree pages. An editor that is already
 * open is asked about its changes wherever the request would replace what it holds. The Show
 * functions only hand a command to the main view, so each behaves exactly as its menu item does.
 */
#include "records/ui/AnimalEditorCommands.h"

#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Errors.h"
#include "core/HeldAnimal.h"
#include "core/TextUtils.h"
#include "core/ui/MainView.h"
#include "records/ui/SelfFillingComboBox.h"
#include "records/ui/frmAdd.h"

void OpenAnimalEditor(MainCommandHooks::EditorOpen how)
{
    // Only loading the current animal replaces the editor's contents, so only that asks
    // ConfirmLoad. A refusal leaves the open editor as it is.
    if (how == MainCommandHooks::EditorOpen::CurrentAnimal && frmAdd::isLoaded() && !frmAdd::loaded()->ConfirmLoad())
        return;
    frmAdd* editor = frmAdd::instance();
    ShowInFront(editor);
    switch (how) {
    case MainCommandHooks::EditorOpen::NewAnimal:
        break;
    case MainCommandHooks::EditorOpen::CopyOfCurrent:
        // The copy mode is chosen by checking the editor's first OptUpdate option.
        editor->OptUpdate[0]->setChecked(true);
        break;
    case MainCommandHooks::EditorOpen::CurrentAnimal:
        editor->editAnimal(app().currentAnimal ? app().currentAnimal->name : QString());
        break;
    }
}

void EditAnimalFromPedigree(const std::function<QString()>& animalName)
{
    // The subject by its id: a save asked for below may rename it or make another animal current.
    const qint64 subjectId = app().currentAnimal ? app().currentAnimal->ID : 0;
    QString subject = app().currentAnimal ? app().currentAnimal->name : QString();
    if (frmAdd::isLoaded() && !frmAdd::loaded()->ConfirmLoad())
        return;
    try {
        // A failed lookup, or an id of 0, keeps the name read before the question.
        if (const HeldAnimal now = HoldAnimalById(subjectId); now.id != 0)
            subject = DecodeQuote(now.storedName);
    } catch (const AppError&) {
    }
    app().editMode = true;
    frmAdd* editor = frmAdd::instance();
    ShowInFront(editor);
    // The main window shows the pedigree's subject again when the editor closes.
    editor->CurrentAnimalOnClose = subject;
    // animalName is called last, after any save and redraw the question caused, so it yields the
    // name as shown now.
    editor->editAnimal(animalName());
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
