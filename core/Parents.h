#pragma once

#include <QString>
#include <utility>

// The parents of an animal as stored in table tree: the sire (ps) and dam (pd) columns of the first
// row (lowest id) whose name equals the encoded name, letter case ignored. Shared by the animal
// record and the ancestor array.

// GetSire and GetDam give "" when no herd is open, there is no row or the value is empty. A lookup
// that fails throws AppError (damage met is told, once, by the herd's connection).
QString GetSire(const QString& name);
QString GetDam(const QString& name);
// Both at once, from one read.
std::pair<QString, QString> GetParents(const QString& name);

// The statement that reads both parents of one name (its plan is checked not to scan the table).
QString ParentsStatement();
