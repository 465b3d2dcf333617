#pragma once

// Connects the main window's commands that open the contacts, finance, reminders and shows windows.
void InstallHerdHooks();
