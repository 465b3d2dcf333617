#pragma once

#include <QList>

class QComboBox;
class QLineEdit;
class QWidget;

// Name boxes of editors that store an animal's name: whenever a box's text changes, the animal it
// names is held by its id, so that a rename made elsewhere while the editor is open is followed.
void HoldAnimalNamed(QComboBox* box);
void HoldAnimalNamed(QLineEdit* box);

// Before an editor stores what its name boxes show: every box whose text still names the animal it
// held shows that animal's present name. False, after saying so and changing no box, when one of
// those animals was deleted meanwhile: nothing may be stored then. A box that names no animal, or
// whose text was changed since, stays as it is.
bool TakePresentNames(const QList<QWidget*>& boxes);
