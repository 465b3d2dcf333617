#pragma once

// Closes the open data file, if any. Never deletes the file or SQLite's own side files.
void CloseDatabase();
