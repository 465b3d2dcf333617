#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The online archive's names and account. The archive keeps dated copies of data files in
// "archive/" & the archive folder of the account on an FTP server.

// The account's settings, group "Archive" of the per-user settings. The password is not among
// them: it lives in the secret store (core/SecretStore.h) under kArchivePasswordKey.
struct ArchiveSettings {
    QString server;  // "ftp://host" or "ftps://host" (explicit TLS)
    QString user;
    QString account; // the name in the archive
    QString caFile;  // certificates to trust for ftps; empty: the system's
    bool complete() const { return !server.trimmed().isEmpty() && !user.isEmpty() && !account.trimmed().isEmpty(); }
    // True when the server is reached through TLS (ftps://).
    bool secure() const { return server.trimmed().startsWith(QLatin1String("ftps://"), Qt::CaseInsensitive); }
};
ArchiveSettings ReadArchiveSettings();
void WriteArchiveSettings(const ArchiveSettings& settings);
inline const QString kArchivePasswordKey = QStringLiteral("Archive/password");

// The account name with every blank as "_"; empty (refused) when anything but letters A-Z and
// a-z, digits, "_" and "-" remains, so that the name can never lead out of "archive/".
QString ArchiveFolderNameFor(const QString& accountName);
// The name an upload of dataFile gets on day: "yy_MM_dd_" & its file name with blanks as "_",
// an earlier date prefix (leading digits and "_") dropped first.
QString ArchiveRemoteName(const QString& dataFile, const QDate& day);
// True for a plain name of an archive copy: "dd_dd_dd_" & a name without "/", "\" or control
// characters & ".cav".
bool IsArchiveFileName(const QString& name);
// The archive copies among the names a listing gave, in the listed order.
QStringList ArchiveFileNames(const QStringList& listed);
// The largest archive copy a fetch takes (4 GiB): a larger file is no herd of this program.
inline constexpr qint64 kMaxArchiveCopyBytes = qint64(4) << 30;
// The name a fetched copy takes in the data folder: every folderName & "_" removed.
QString ArchiveLocalName(const QString& name, const QString& folderName);
