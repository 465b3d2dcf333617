#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QObject;

// The version check and the update download's checks. The maker's web server serves a small file
// "/version": its first line begins with the newest version (7.04.03), the rest are the notes.
// Updates are "brevalon_upgrade_" & version & ".tar.gz" beside a detached Ed25519 signature
// (the same name & ".sig"); only a file whose signature the maker's public key accepts is kept.

struct VersionFile {
    QString version; // "7.04.03": the first line's leading digits and dots; empty when unusable
    QString notes;   // the text after the version
};
// Reads a version file's text. A text that does not begin with three numbers joined by dots (an
// error page, an HTML page, an empty reply) gives an empty version.
VersionFile ParseVersionFile(const QString& text);
// True when version (major.minor.revision) is later than current, compared as numbers.
bool IsNewerVersion(const QString& version, const QString& current);

// "Version 7.04.03 is now available for download. ..." for the main window's box and the start
// screen.
QString UpdateNotice(const VersionFile& file);
// "brevalon_upgrade_7.04.03.tar.gz"; empty when version is not digits and dots.
QString UpdateFileName(const QString& version);
// The maker's address of the version file: MakerWebAddress() & "/version".
QString VersionFileAddress();

// Reads the version file from VersionFileAddress() without waiting: done(text) runs later from the
// event loop, unless context is gone by then (the request goes with it). The text is empty when
// the file cannot be read: no http(s) address, no answer within the web timeout, any status but
// 200, more than 64 KB.
void FetchVersionFileAsync(QObject* context, std::function<void(const QString& text)> done);
// The notice for a version file's text when it names a newer version than the program's, else
// empty text.
QString NewVersionNotice(const QString& text);

// Ed25519: true when signature (64 bytes) is the signature of data by publicKey (32 bytes).
bool SignatureValid(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey);
// The public key updates are checked against: the maker's, built into the program. Tests put
// their own in its place; no setting or file reaches it.
QByteArray UpdatePublicKey();
void SetUpdatePublicKeyForTests(const QByteArray& key);
// Verifies the file at path against its signature file; false when either cannot be read.
bool UpdateFileVerified(const QString& path, const QString& signaturePath);
// The largest update file and signature file a download takes.
inline constexpr qint64 kMaxUpdateBytes = qint64(1) << 30;
inline constexpr qint64 kMaxUpdateSignatureBytes = 1024;
