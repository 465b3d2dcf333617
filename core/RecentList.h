#pragma once

#include <QString>

// The names of the last 20 animals shown, one list per data file, kept in app().recentNames.

// A name already in the list (exact match) keeps its place; an empty name is ignored.
void AddToRecentList(const QString& name);
void ClearRecentList();
// Blanks every entry equal to name; the gap stays where it was.
void RemoveFromRecentList(const QString& name);
// After a change of the herd (the stored names it touched; none when many animals may have
// changed): an entry whose animal is gone is blanked, one whose name changed only in letter case
// takes the name as stored now. True when an entry changed.
bool FollowRecentNames(const QStringList& storedNames);
// The name of the animal called name (letter case aside) as it is stored now, shown form; "" when
// no animal of the open herd has it, or no data file is open.
QString PresentAnimalName(const QString& name);
// Reads the list of the current data file; a file without a list starts with an empty one.
void LoadRecentFile();
// Writes the list of the current data file, 20 lines.
void WriteRecentFile();
// Shows the list in the main window's recent-names box.
void ShowRecentList();

// appDataFolder & the data file's name & ".txt" (Rabbits.cav -> Rabbits.cav.txt).
QString RecentFilePath();
