/*
 * Reads and writes the archive account in the "Archive" group of the program's INI settings, and
 * builds and checks the names of archive copies: the remote name of an upload, the filter over a
 * server listing, and the local name of a fetched copy. The functions share no state, and each
 * settings call opens its own QSettings.
 */
#include "exchange/Archive.h"

#include "core/OwnFile.h"
#include "core/TextUtils.h"
#include "core/Utilities.h"

#include <QRegularExpression>
#include <QSettings>

ArchiveSettings ReadArchiveSettings()
{
    QSettings s(ProgramSettingsPath(), QSettings::IniFormat);
    s.beginGroup(QStringLiteral("Archive"));
    ArchiveSettings a;
    // The server is trimmed here and again when written, so stray blanks never reach complete() or
    // secure().
    a.server = s.value(QStringLiteral("server")).toString().trimmed();
    a.user = s.value(QStringLiteral("user")).toString();
    a.account = s.value(QStringLiteral("account")).toString();
    a.caFile = s.value(QStringLiteral("CA file")).toString();
    return a;
}

void WriteArchiveSettings(const ArchiveSettings& a)
{
    QSettings s(ProgramSettingsPath(), QSettings::IniFormat);
    s.beginGroup(QStringLiteral("Archive"));
    s.setValue(QStringLiteral("server"), a.server.trimmed());
    s.setValue(QStringLiteral("user"), a.user);
    s.setValue(QStringLiteral("account"), a.account);
    s.setValue(QStringLiteral("CA file"), a.caFile);
}

QString ArchiveFolderNameFor(const QString& accountName)
{
    QString name = accountName;
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_-]+$"));
    // "My Herd" becomes "My_Herd" and is kept; "a/b" fails the pattern and gives an empty name.
    return allowed.match(name).hasMatch() ? name : QString();
}

QString ArchiveRemoteName(const QString& dataFile, const QDate& day)
{
    QString name = StripNumericPrefix(FileNameFromPath(dataFile));
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return day.toString(QStringLiteral("yy_MM_dd")) + QLatin1Char('_') + name;
}

bool IsArchiveFileName(const QString& name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\d\\d_\\d\\d_\\d\\d_[^/\\\\\\x00-\\x1f\\x7f]+\\.cav$"));
    // The ".." test refuses names that the pattern lets through, such as "01_02_03_..cav".
    return pattern.match(name).hasMatch() && !name.contains(QStringLiteral(".."));
}

QStringList ArchiveFileNames(const QStringList& listed)
{
    QStringList names;
    for (const QString& name : listed) {
        if (IsArchiveFileName(name))
            names << name;
    }
    return names;
}

QString ArchiveLocalName(const QString& name, const QString& folderName)
{
    QString local = name;
    if (!folderName.isEmpty())
        local.remove(folderName + QLatin1Char('_'));
    return local;
}
