#pragma once

#include <QString>
#include <QVariantMap>

// Adds a row to table tree of app().dbMain: the name as given (stored form) and the other columns
// by their names; returns its id. Fails the test when the insert fails.
qint64 AddAnimal(const QString& name, const QVariantMap& columns = {});

// Adds a row to table Breeding with the columns by their names; returns its id. Fails the test when
// the insert fails.
qint64 AddMating(const QVariantMap& columns);

// The EXPLAIN QUERY PLAN lines of a statement on app().dbMain (its "?" parameters bound to texts).
QString QueryPlan(const QString& sql);
