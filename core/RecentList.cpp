#include "core/RecentList.h"

#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/CurrentDatabase.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/HeldAnimal.h"
#include "core/Schema.h"
#include "core/TextUtils.h"
#include "core/TextFile.h"
#include "core/Utilities.h"

namespace {
QStringList& names()
{
    QStringList& list = app().recentNames;
    if (list.size() != kRecentListSize)
        list.resize(kRecentListSize);
    return list;
}

// The animal of each listed name by its id, so that a rename made by any writer is followed; kept
// for the herd whose list it is.
QHash<QString, qint64>& listedIds()
{
    static QString herd;
    static QHash<QString, qint64> ids;
    if (herd != app().dataFileName) {
        herd = app().dataFileName;
        ids.clear();
    }
    return ids;
}

void holdListed(const QString& name)
{
    qint64 id = 0;
    try {
        id = HoldAnimal(EncodeQuote(name)).id;
    } catch (const AppError&) {
        // No data file: the name is kept without its animal.
    }
    if (id > 0)
        listedIds().insert(name, id);
    else
        listedIds().remove(name);
}
} // namespace

QString RecentFilePath()
{
    return app().appDataFolder + FileNameFromPath(app().dataFileName) + QStringLiteral(".txt");
}

void AddToRecentList(const QString& name)
{
    if (name.isEmpty())
        return;
    QStringList& list = names();
    if (list.contains(name, Qt::CaseSensitive))
        return;
    listedIds().remove(list.takeLast());
    list.prepend(name);
    holdListed(name);
}

void ClearRecentList()
{
    QStringList& list = names();
    for (QString& entry : list)
        entry.clear();
    listedIds().clear();
}

void RemoveFromRecentList(const QString& name)
{
    for (QString& entry : names()) {
        if (entry == name)
            entry.clear();
    }
    listedIds().remove(name);
    ShowRecentList();
}

namespace {
// The stored name of the animal called name, letter case aside; "" when none has it.
QString presentStoredName(const QString& name)
{
    return CurrentDatabase()
        .scalar(QStringLiteral("SELECT name FROM ") + Schema::quoted(Schema::tree) +
                    QStringLiteral(" WHERE name = ? ORDER BY id LIMIT 1"),
                {EncodeQuote(name)})
        .toString();
}
} // namespace

QString PresentAnimalName(const QString& name)
{
    if (name.isEmpty())
        return {};
    try {
        return DecodeQuote(presentStoredName(name));
    } catch (const AppError&) {
        return {};
    }
}

bool FollowRecentNames(const QStringList& storedNames)
{
    bool changed = false;
    try {
        QStringList& list = names();
        for (QString& entry : list) {
            if (entry.isEmpty() || (!storedNames.isEmpty() && !storedNames.contains(EncodeQuote(entry), Qt::CaseInsensitive)))
                continue;
            QString present = DecodeQuote(presentStoredName(entry));
            const qint64 id = listedIds().value(entry);
            if (present.isEmpty() && id > 0) {
                present = entry;
                if (!FollowHeldName(id, present) || list.contains(present, Qt::CaseSensitive))
                    present.clear(); // gone, or listed already under its new name
            }
            if (present != entry) {
                listedIds().remove(entry);
                if (!present.isEmpty() && id > 0)
                    listedIds().insert(present, id);
                entry = present;
                changed = true;
            }
        }
    } catch (const AppError&) {
        // No data file: there is nothing to follow.
    }
    return changed;
}

void LoadRecentFile()
{
    ClearRecentList(); // another herd's names never carry over
    if (app().dataFileName.isEmpty())
        return;
    const auto lines = ReadTextLines(RecentFilePath());
    if (!lines)
        return;
    QStringList& list = names();
    for (int i = 0; i < kRecentListSize && i < lines->size(); ++i) {
        list[i] = lines->at(i);
        if (!list[i].isEmpty())
            holdListed(list[i]);
    }
}

void WriteRecentFile()
{
    if (app().dataFileName.isEmpty())
        return; // no data file: no list of its own to write
    WriteTextLines(RecentFilePath(), names());
}

void ShowRecentList()
{
    appEvents().showRecentList(names());
}
