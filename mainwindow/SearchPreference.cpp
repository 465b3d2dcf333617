/*
 * Reads and writes the user's search-pane choice under "Options/Search Preference" in the
 * program's INI settings file. Each call opens its own QSettings, so nothing is held between
 * calls.
 */
#include "mainwindow/SearchPreference.h"

#include "core/OwnFile.h"

#include <QSettings>

QString GetUserSearchPreference()
{
    QSettings settings(ProgramSettingsPath(), QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return QStringLiteral("Search");
    return settings.value(QStringLiteral("Options/Search Preference"), QStringLiteral("1")).toString();
}

void WriteUserSearchPreference(bool recent)
{
    QSettings settings(ProgramSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Options/Search Preference"),
                      recent ? QStringLiteral("Recent") : QStringLiteral("Search"));
}
