#pragma once

#include <QString>

// Rebuilds app().titleList from the comma-separated titles of the settings: one entry per part,
// exactly as written, shortest first. An empty text gives one empty entry.
void LoadTitleList(const QString& titles);
