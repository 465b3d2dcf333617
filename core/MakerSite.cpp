/*
 * Reads each maker link from the "Links" group of the INI file at ProgramSettingsPath, opened
 * again on every call; a value that is unset or only blanks gives the built-in default. The help
 * and backgrounds defaults are built on MakerWebAddress, so a changed website moves them too
 * unless they are set themselves.
 */
#include "core/MakerSite.h"

#include "core/OwnFile.h"

#include <QSettings>

namespace {
QString link(const QString& key, const QString& fallback)
{
    const QSettings settings(ProgramSettingsPath(), QSettings::IniFormat);
    const QString value = settings.value(QStringLiteral("Links/") + key).toString().trimmed();
    return value.isEmpty() ? fallback : value;
}
} // namespace

QString MakerWebAddress()
{
    return link(QStringLiteral("Website"), QStringLiteral("https://www.brevalon.example"));
}

QString MakerHelpPage()
{
    return link(QStringLiteral("Help Page"), MakerWebAddress() + QStringLiteral("/faq.html"));
}

QString MakerBackgroundsPage()
{
    return link(QStringLiteral("Backgrounds Page"), MakerWebAddress() + QStringLiteral("/backgrounds.html"));
}

QString MakerSupportEmail()
{
    return link(QStringLiteral("Support Email"), QStringLiteral("support@brevalon.example"));
}
