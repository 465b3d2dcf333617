#pragma once

#include <QString>

// Rebuilds the user's title list from the comma-separated titles of the settings.
void LoadTitleList(const QString& titles);
