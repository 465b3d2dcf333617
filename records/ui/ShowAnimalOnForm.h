#pragma once

class Animal;
class QWidget;

// Copies an animal record into an editor window's controls, found by their names (searchList,
// cboBreed, txtDOB, chkSold ...). A window gets exactly the values whose controls it has; a control
// it lacks, or a value a control refuses (a text that a fixed list does not hold), is skipped.
// Writing a control runs the window's own change and click handling. Only the animal editor's
// record-id box takes the animal's id: on other editors a box of that name holds their own row's id.
void ShowAnimalOnForm(QWidget* form, const Animal& animal);
