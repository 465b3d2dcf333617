/*
 * An animal is held by the id of its tree row together with its stored name. This lets a window
 * tell later whether the animal was renamed or deleted while it stayed open. An id of 0 means the
 * animal is held by name only, and such a hold is taken as still valid without asking the
 * database. The remaining functions apply this check to app().currentAnimal and to other rows.
 * They show a "Not saved" box when the row is gone.
 */
#include "core/HeldAnimal.h"

#include "core/Animal.h"
#include "core/AppState.h"
#include "core/CurrentDatabase.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Logs.h"
#include "core/Prompt.h"
#include "core/Schema.h"
#include "core/TextUtils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

HeldAnimal HoldAnimal(const QString& storedName)
{
    // When no row has the name, the id stays 0. Among rows sharing a name, the lowest id is held.
    HeldAnimal held{0, storedName};
    if (storedName.isEmpty())
        return held;
    const QVariant id = CurrentDatabase().scalar(
        QStringLiteral("SELECT id FROM tree WHERE name = ? ORDER BY id LIMIT 1"), {storedName});
    if (id.isValid() && !id.isNull())
        held.id = id.toLongLong();
    return held;
}

HeldAnimal HoldAnimalById(qint64 id)
{
    if (id <= 0)
        return {};
    const QVariant name = CurrentDatabase().scalar(QStringLiteral("SELECT name FROM tree WHERE id = ?"), {id});
    if (!name.isValid())
        return {};
    return {id, name.toString()};
}

QHash<QString, qint64> AnimalIdsOfNames(const QStringList& storedNames)
{
    QHash<QString, qint64> ids;
    if (storedNames.isEmpty())
        return ids;
    // All names are bound as one JSON array, which json_each splits inside the query. For example,
    // ["Bella","Max"] fills one parameter, however many names there are.
    const QString names = QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(storedNames)).toJson(QJsonDocument::Compact));
    // Highest id first, so that the lowest of a name is the one kept.
    CurrentDatabase().forEachRow(
        QStringLiteral("SELECT id, name FROM tree WHERE name IN (SELECT value FROM json_each(?)) ORDER BY id DESC"),
        {names}, [&](const QSqlQuery& r) { ids.insert(r.value(1).toString(), r.value(0).toLongLong()); });
    return ids;
}

std::optional<QString> PresentStoredName(const HeldAnimal& held)
{
    // A hold without an id returns its stored name unchecked.
    if (held.id <= 0)
        return held.storedName;
    const QVariant name = CurrentDatabase().scalar(QStringLiteral("SELECT name FROM tree WHERE id = ?"), {held.id});
    if (!name.isValid())
        return std::nullopt;
    return name.toString();
}

bool FollowHeldName(qint64 id, QString& shownName)
{
    if (id <= 0)
        return true;
    // A failed query leaves shownName untouched and counts the animal as present. Only a missing
    // row returns false.
    try {
        const HeldAnimal present = HoldAnimalById(id);
        if (present.id == 0)
            return false;
        shownName = DecodeQuote(present.storedName);
    } catch (const AppError&) {
    }
    return true;
}

std::optional<QString> CurrentAnimalPresentName()
{
    const auto& animal = app().currentAnimal;
    if (!animal)
        return QString();
    QString name = animal->name;
    // An unnamed current animal is not looked up.
    if (animal->name.isEmpty() || FollowHeldName(animal->ID, name))
        return name;
    SayAnimalDeleted(animal->name);
    return std::nullopt;
}

bool RefreshCurrentAnimal()
{
    const std::optional<QString> name = CurrentAnimalPresentName();
    if (!name)
        return false;
    const auto& animal = app().currentAnimal;
    // SetCurrentAnimal runs only when the name changed. A failure there is ignored, and the animal
    // still counts as present.
    if (animal && !name->isEmpty() && *name != animal->name) {
        try {
            animal->SetCurrentAnimal(*name);
        } catch (const AppError&) {
        }
    }
    return true;
}

void SayAnimalDeleted(const QString& shownName)
{
    MsgBox(shownName + QStringLiteral(" is no longer in this herd book: it was deleted while this window was open. "
                                      "Nothing was saved; choose another animal or close the window."),
           Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Not saved"));
}

bool TakeStoredRow(const QString& table, qint64 id, const QString& what)
{
    const Schema::Table* t = Schema::findTable(table);
    if (!t)
        return false; // no such table: a fault of the caller, nothing is written
    try {
        // The table and its first column come from Schema, quoted, so only a table Schema knows
        // reaches the SQL. The id is bound as a parameter.
        const QVariant found = CurrentDatabase().scalar(QStringLiteral("SELECT 1 FROM ") + Schema::quoted(t->name) +
                                                            QStringLiteral(" WHERE ") +
                                                            Schema::quoted(t->columns.first().name) +
                                                            QStringLiteral(" = ?"),
                                                        {id});
        if (found.isValid())
            return true;
    } catch (const AppError& e) {
        // A failed query is reported and returns false before the deleted-row box.
        ReportError(e, QStringLiteral("Update error "), QStringLiteral("Error"));
        return false;
    }
    MsgBox(QStringLiteral("This ") + what +
               QStringLiteral(" is no longer in this herd book: it was deleted while this window was open. "
                              "Nothing was saved."),
           Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Not saved"));
    return false;
}
