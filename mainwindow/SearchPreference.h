#pragma once

#include <QString>

// What the search pane shows when the main window opens, kept per user: "Search" or "Recent".
// A value never written reads as "1"; a settings store that cannot be read gives "Search".
QString GetUserSearchPreference();
// Stores "Recent" for the recent list, "Search" for the search criteria.
void WriteUserSearchPreference(bool recent);
