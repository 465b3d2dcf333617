#pragma once

// The main window's commands that open the animal editor. The menu items, toolbar buttons and
// double-clicks that stand for these commands call them.

// File > Add Record (and the toolbar's Add): the editor on a new record, the Individual page selected.
void ShowAddRecord();
// File > Add Record (Similar Details): the editor on the current animal, switched to saving a new
// record with its details; with no current animal the same as ShowAddRecord. Fails silently.
void ShowAddSimilar();
// File > Edit Current Record (the toolbar's Edit, the pop-up Edit, double-clicks on a name): the
// editor on the current animal; with none, a box asks the user to select one first.
void ShowEditCurrentRecord();
