#pragma once

#include <QString>

// The names of the last 20 animals shown, one list per data file, kept in app().recentNames.

// A name already in the list (exact match) keeps its place; an empty name is ignored.
void AddToRecentList(const QString& name);
void ClearRecentList();
// Blanks every entry equal to name; the gap stays where it was.
void RemoveFromRecentList(const QString& name);
// Reads the list of the current data file; a file without a list starts with an empty one.
void LoadRecentFile();
// Writes the list of the current data file, 20 lines.
void WriteRecentFile();
// Shows the list in the main window's recent-names box.
void ShowRecentList();

// appDataFolder & the data file's name & ".txt" (Rabbits.cav -> Rabbits.cav.txt).
QString RecentFilePath();
