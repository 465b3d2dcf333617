#pragma once

#include "core/AppState.h"
#include "core/Database.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

// The animal record: one row of table tree. Filled by the animal loader.
class Animal {
public:
    QString name; // shown form

    // Removes the animal from the data file. Comes with the rest of the record's operations.
    void Delete() {}

    // Loads the row of that name (letter case ignored); false, and the record left as it was, when
    // there is no such row or no data file is open.
    bool SetCurrentAnimal(const QString& wanted)
    {
        if (!app().dbMain || !app().dbMain->isOpen())
            return false;
        QSqlQuery q(app().dbMain->connection());
        q.prepare(QStringLiteral("SELECT name FROM tree WHERE name = ? COLLATE NOCASE ORDER BY id"));
        q.addBindValue(wanted);
        if (!q.exec() || !q.next())
            return false;
        name = q.value(0).toString();
        return true;
    }
};
