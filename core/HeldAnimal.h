#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// An animal that an open editor works for, kept by its tree id: a rename made elsewhere while the
// editor is open is followed, and the editor stores the animal's present name when it saves.
struct HeldAnimal {
    qint64 id = 0;      // 0: no animal had that name when it was held
    QString storedName; // the name it was held under, as stored
};

// The animal whose stored name is storedName (letter case ignored; of several, the lowest id); id 0
// when there is none or the name is empty. Throws AppError when no data file is open.
HeldAnimal HoldAnimal(const QString& storedName);
// The animal with that id as it is now; id 0 for an id of 0 or below. Throws AppError.
HeldAnimal HoldAnimalById(qint64 id);
// The stored names given with their animals' ids (of several rows with one name, the lowest id),
// read through the name index: as long as the list asked for, whatever the herd's past holds.
// Names without a row are left out. Throws AppError.
QHash<QString, qint64> AnimalIdsOfNames(const QStringList& storedNames);

// The held animal's stored name now: its present name after a rename; the name it was held under
// when it was held without an id; nothing when its row has been deleted. Throws AppError.
std::optional<QString> PresentStoredName(const HeldAnimal& held);

// A window that holds an animal by its id and shows it as shownName: shownName becomes the
// animal's present name. False when its row has been deleted (shownName stays); true as well when
// no animal is held or there is no data file to ask (the write itself says so then).
bool FollowHeldName(qint64 id, QString& shownName);

// For a command on the animal the main window shows: the current animal's name as it is now (its
// present name after a rename made elsewhere; its name as shown when there is no data file to
// ask). Nothing, after saying so, when it was deleted meanwhile.
std::optional<QString> CurrentAnimalPresentName();

// Before a printout or an export of the animal the main window shows: after a rename made
// elsewhere the current animal is read again, so that it goes out under its present name and
// details. False, after saying so, when it was deleted meanwhile.
bool RefreshCurrentAnimal();

// The box that refuses a Save whose animal was deleted while the editor was open.
void SayAnimalDeleted(const QString& shownName);

// Before an Update of a row that the editor was opened on (table as the schema names it, the
// row's own id): true when the row is still stored. False, after saying so with what the row is
// ("treatment record"), when it was deleted meanwhile or the data file refused the read.
bool TakeStoredRow(const QString& table, qint64 id, const QString& what);
