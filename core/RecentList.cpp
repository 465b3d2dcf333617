#include "core/RecentList.h"

#include "core/AppEvents.h"
#include "core/AppState.h"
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
    list.removeLast();
    list.prepend(name);
}

void ClearRecentList()
{
    QStringList& list = names();
    for (QString& entry : list)
        entry.clear();
}

void RemoveFromRecentList(const QString& name)
{
    for (QString& entry : names()) {
        if (entry == name)
            entry.clear();
    }
    ShowRecentList();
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
    for (int i = 0; i < kRecentListSize && i < lines->size(); ++i)
        list[i] = lines->at(i);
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
