#pragma once

#include "core/PictureRenames.h"

#include <QList>
#include <QString>
#include <QVariantMap>

// Adds a row to table tree of app().dbMain: the name as given (stored form) and the other columns
// by their names; returns its id. Fails the test when the insert fails.
qint64 AddAnimal(const QString& name, const QVariantMap& columns = {});

// An animal of the breeder's current stock, bred here, of that sex; more adds or overrides columns.
qint64 AddStockAnimal(const QString& name, const QString& sex, const QVariantMap& more = {});

// Adds a row to table Breeding with the columns by their names; returns its id. Fails the test when
// the insert fails.
qint64 AddMating(const QVariantMap& columns);

// Adds a row to table soldstock the same way.
qint64 AddSale(const QVariantMap& columns);

// Gives app().currentUser a rabbit breeder's words (Rabbit, Sire, Dam, Buck, Doe) and day counts
// (gestation 31, nest box 25, rebreed 42, wean 56, tag 70).
void UseRabbitSettings();

// The EXPLAIN QUERY PLAN lines of a statement on app().dbMain (its "?" parameters bound to texts).
QString QueryPlan(const QString& sql);

// Notes as a breeder keeps a show record in them: one entry a show ("S07 Canterbury 2007 Open
// BIS;"), each entry's number unique, about 30 characters each, the entries parted by separator.
QString ShowRecordNotes(int shows, const QString& separator = QStringLiteral(" "));

// Separate Titles cut off after its commit, in the open herd: count animals "CH Star 0", "CH Star 1"
// ... each with one picture, written into pictures (the pictures folder, or the folder a share of
// it serves); the record of their renames written, the animals then named "Star 0" ... and the herd
// closed. Returns the plans recorded (none when a picture could not be written).
QList<PictureRenamePlan> CutOffTitlesAfterCommit(int count, const QString& pictures);
