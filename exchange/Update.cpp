/*
 * Fetches the maker's version file over http(s), takes the newest version and its notes from it,
 * and compares that version with the running program's; it also checks downloaded update files
 * against a detached Ed25519 signature. A check runs FetchVersionFileAsync, which starts the
 * request through requestVersionFile and passes the body from versionFileText to the caller's
 * callback. NewVersionNotice then runs ParseVersionFile, IsNewerVersion and UpdateNotice in that
 * order. Verification reads the signature and the file with size caps and passes both to
 * SignatureValid with UpdatePublicKey, whose key a test can replace through the shared value
 * testKey holds.
 */
#include "exchange/Update.h"

#include "core/MakerSite.h"
#include "core/OutsideText.h"
#include "core/OwnFile.h"
#include "core/Utilities.h"

#include "exchange/FtpTransfer.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QRegularExpression>
#include <QStringList>

#include <sodium.h>

namespace {

// The maker's update-signing public key (Ed25519). Its secret half is kept by the maker only.
constexpr unsigned char kMakerPublicKey[crypto_sign_PUBLICKEYBYTES] = {
    0x71, 0x9c, 0x26, 0x5e, 0x57, 0xb7, 0x5e, 0x43, 0x89, 0x8c, 0x53, 0x98, 0x02, 0x51, 0x4d, 0xc4,
    0xba, 0x5a, 0x1f, 0xdd, 0x45, 0xf5, 0x35, 0x88, 0xfd, 0x0d, 0x74, 0x28, 0xe7, 0xd9, 0x14, 0x8e};

// Holds the key that tests set through SetUpdatePublicKeyForTests; as a function-local static it
// is made on first use and shared by every call.
QByteArray& testKey()
{
    static QByteArray key;
    return key;
}

// 64 KiB: a larger version file is aborted while it downloads and rejected after it.
constexpr qint64 kMaxVersionFileBytes = 64 * 1024;

// Starts the request for the version file; nullptr when the address is not http(s).
QNetworkReply* requestVersionFile(QNetworkAccessManager& manager)
{
    // StrictMode refuses a malformed address rather than repairing it, so a bad address ends here
    // as invalid and the caller answers with empty text.
    const QUrl url(VersionFileAddress(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return nullptr;
    QNetworkRequest request(url);
    request.setTransferTimeout(transferTimeouts().webSeconds * 1000);
    // Redirects are followed except one that goes from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = manager.get(request);
    // The transfer timeout counts only a silence: a server that keeps sending a byte now and then
    // is given up when the whole check has taken the web timeout.
    QTimer::singleShot(transferTimeouts().webSeconds * 1000, reply, [reply] { reply->abort(); });
    // downloadProgress reports the running total, so the transfer is cut off as soon as more than
    // 65536 bytes have arrived.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxVersionFileBytes)
            reply->abort();
    });
    return reply;
}

QString versionFileText(QNetworkReply* reply)
{
    // An aborted, timed-out or failed request carries an error, and an error page or unfollowed
    // redirect has a status other than 200; each gives empty text.
    if (reply->error() != QNetworkReply::NoError ||
        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        return {};
    // Reads one byte past the limit so that an oversized body can be told apart from one of
    // exactly 65536 bytes.
    const QByteArray body = reply->read(kMaxVersionFileBytes + 1);
    // Written by hand on the maker's side: in whatever form an editor saved it.
    return body.size() > kMaxVersionFileBytes ? QString() : DecodeOutsideText(body);
}

QByteArray readAll(const QString& path, qint64 limit)
{
    // An unreadable file gives an empty array, which a caller checking the size then rejects.
    return ReadOwnFile(path, limit).value_or(QByteArray());
}

QList<int> versionNumbers(const QString& version)
{
    // Splits on dots and converts each part; any part that is not an integer, such as the empty
    // part in "7..3", makes the whole result empty.
    QList<int> numbers;
    for (const QString& part : version.split(QLatin1Char('.'))) {
        bool ok = false;
        const int n = part.toInt(&ok);
        if (!ok)
            return {};
        numbers << n;
    }
    return numbers;
}

} // namespace

VersionFile ParseVersionFile(const QString& text)
{
    static const QRegularExpression leading(QStringLiteral("^[0-9.]+"));
    static const QRegularExpression shape(QStringLiteral("^\\d{1,4}\\.\\d{1,4}\\.\\d{1,4}$"));
    VersionFile file;
    const QString run = leading.match(text).captured(0);
    if (!shape.match(run).hasMatch())
        return file;
    file.version = run;
    file.notes = text.mid(run.size());
    return file;
}

bool IsNewerVersion(const QString& version, const QString& current)
{
    // QList compares element by element as numbers: 7.10.0 against 7.9.9 gives [7,10,0] > [7,9,9],
    // true, where a text comparison would say false. Anything but three numeric parts on either
    // side answers false.
    const QList<int> a = versionNumbers(version);
    const QList<int> b = versionNumbers(current);
    if (a.size() != 3 || b.size() != 3)
        return false;
    return a > b;
}

QString UpdateNotice(const VersionFile& file)
{
    // The notes are joined exactly as they follow the version in the file, including any line
    // break after it.
    return QStringLiteral("Version ") + file.version + QStringLiteral(" is now available for download. You are using version ") +
           GetAppVersion() + QStringLiteral(". ") +
           QStringLiteral("If you do not want to be notified of updates you may turn off this option in My Settings.") +
           QStringLiteral("\r\n\r\n") + QStringLiteral("Updates:") + file.notes +
           QStringLiteral("You may install this update from the Brevalon website - ") + MakerWebAddress();
}

QString UpdateFileName(const QString& version)
{
    // The same three-group shape as the version file, so the name holds only digits and dots
    // between its fixed prefix and extension and cannot carry a path separator.
    static const QRegularExpression shape(QStringLiteral("^\\d{1,4}\\.\\d{1,4}\\.\\d{1,4}$"));
    if (!shape.match(version).hasMatch())
        return {};
    return QStringLiteral("brevalon_upgrade_") + version + QStringLiteral(".tar.gz");
}

QString VersionFileAddress()
{
    return MakerWebAddress() + QStringLiteral("/version");
}

void FetchVersionFileAsync(QObject* context, std::function<void(const QString& text)> done)
{
    auto* manager = new QNetworkAccessManager(context); // goes with its window, and the request with it
    QNetworkReply* reply = requestVersionFile(*manager);
    // requestVersionFile gives no reply for an address that is not http(s) with a host.
    if (!reply) {
        // An address that cannot be read answers too, as late as any other.
        QTimer::singleShot(0, manager, [manager, done] {
            manager->deleteLater();
            done(QString());
        });
        return;
    }
    // The connection's context is manager, so once manager has been deleted along with context
    // this lambda never runs and done is never called. Reply and manager are released with
    // deleteLater because this runs inside the reply's own signal.
    QObject::connect(reply, &QNetworkReply::finished, manager, [manager, reply, done] {
        const QString text = versionFileText(reply);
        reply->deleteLater();
        manager->deleteLater();
        done(text);
    });
}

QString NewVersionNotice(const QString& text)
{
    // Empty when the text has no usable version or names one that is not later than
    // GetAppVersion().
    const VersionFile file = ParseVersionFile(text);
    if (file.version.isEmpty() || !IsNewerVersion(file.version, GetAppVersion()))
        return {};
    return UpdateNotice(file);
}

bool SignatureValid(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey)
{
    // sodium_init may be called again and again; only a negative result means the library could
    // not start.
    if (sodium_init() < 0)
        return false;
    // libsodium reads a fixed 64-byte signature and 32-byte key through these pointers, so any
    // other size is refused before the call.
    if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(data.constData()),
                                       static_cast<unsigned long long>(data.size()),
                                       reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}

QByteArray UpdatePublicKey()
{
    // A key set by tests takes the built-in key's place; setting an empty array brings back the
    // built-in key.
    if (!testKey().isEmpty())
        return testKey();
    return QByteArray(reinterpret_cast<const char*>(kMakerPublicKey), sizeof kMakerPublicKey);
}

void SetUpdatePublicKeyForTests(const QByteArray& key)
{
    testKey() = key;
}

bool UpdateFileVerified(const QString& path, const QString& signaturePath)
{
    // The signature file is read with a 1024-byte cap but must hold exactly one 64-byte signature;
    // an unreadable file reads as empty and fails here, before the much larger update is read.
    const QByteArray signature = readAll(signaturePath, kMaxUpdateSignatureBytes);
    if (signature.size() != crypto_sign_BYTES)
        return false;
    // The update is read whole, up to 1 GiB, and checked against the public key in effect.
    const std::optional<QByteArray> data = ReadOwnFile(path, kMaxUpdateBytes);
    return data && SignatureValid(*data, signature, UpdatePublicKey());
}
