#include "mainwindow/SearchPreference.h"

#include <QSettings>

QString GetUserSearchPreference()
{
    QSettings settings(QStringLiteral("Brevalon"), QStringLiteral("Brevalon"));
    if (settings.status() != QSettings::NoError)
        return QStringLiteral("Search");
    return settings.value(QStringLiteral("Options/Search Preference"), QStringLiteral("1")).toString();
}

void WriteUserSearchPreference(bool recent)
{
    QSettings settings(QStringLiteral("Brevalon"), QStringLiteral("Brevalon"));
    settings.setValue(QStringLiteral("Options/Search Preference"),
                      recent ? QStringLiteral("Recent") : QStringLiteral("Search"));
}
