#pragma once

#include "core/ui/MainCommandHooks.h"

// Opens the animal editor the way a main-window command asks for it. The command's own steps
// (editMode, the page, its message when no animal is current) have already run.
void OpenAnimalEditor(MainCommandHooks::EditorOpen how);

// The main window's commands that open the editor, for callers outside its menus: each runs the
// same handler as its menu item (File > Add Record, Add Record (Similar Details), Edit Current Record).
void ShowAddRecord();
void ShowAddSimilar();
void ShowEditCurrentRecord();

// The editor with the animal animalName gives loaded (its name as shown, asked for after an open
// editor's question about its changes, whose save may redraw the page that asks), from a page of
// the pedigree: the animal current now shows again when the editor closes.
void EditAnimalFromPedigree(const std::function<QString()>& animalName);
