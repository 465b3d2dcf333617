/*
 * Runs blocking FTP and explicit-TLS FTP operations for one account through libcurl's easy
 * interface. Each public operation of FtpSession builds a URL with urlFor from the account's
 * server setting plus the caller's folders, and gets a configured handle from open. It then points
 * the callbacks at a Handle holding the target QFile or buffer and the byte counters, performs,
 * and turns libcurl's code and the server's reply into an FtpOutcome in finish. Renames and
 * deletes go through command, which sends raw FTP commands on a fresh connection that transfers
 * nothing. TransferFailureText later turns the outcome's Failure kind into a sentence naming the
 * host.
 */
#include "exchange/FtpTransfer.h"

#include "core/WriteFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>

// A single process-wide set, built on the first call. open reads it for every new handle, so a
// change made between operations applies to the next handle opened.
TransferTimeouts& transferTimeouts()
{
    static TransferTimeouts timeouts;
    return timeouts;
}

namespace {

// Cap on a folder listing held in memory by writeToBuffer. Past 4 MiB the listing transfer is
// ended, and finish reports the listing as too long.
constexpr qint64 kMaxListingBytes = 4 * 1024 * 1024;

// libcurl's global setup must run before any easy handle is made. call_once makes sessions created
// at the same time on different threads run it just once.
void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Result of reading the account's server setting. usable stays false for an empty, invalid,
// hostless or non-ftp/ftps address, and the other fields then stay empty.
struct ParsedServer {
    bool usable = false;
    bool tls = false;
    QString hostPort;       // "host:port" ready for a URL
    QStringList folders;    // a folder given after the host, decoded
};

ParsedServer parseServer(const QString& server)
{
    ParsedServer p;
    QString text = server.trimmed();
    if (text.isEmpty())
        return p;
    // A bare host is taken as plain FTP. A setting that already carries a scheme is judged by the
    // scheme check below.
    if (!text.contains(QStringLiteral("://")))
        text.prepend(QStringLiteral("ftp://"));
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("ftp") && scheme != QLatin1String("ftps")))
        return p;
    p.usable = true;
    // libcurl's ftps:// is TLS from the first byte; servers speak explicit TLS (AUTH TLS) on port 21.
    p.tls = scheme == QLatin1String("ftps");
    // An IPv6 literal contains colons, so it is bracketed before the port is appended: ::1 becomes
    // [::1]:21.
    QString host = url.host(QUrl::FullyEncoded);
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    // port(21) falls back to 21 when the setting names no port, for ftps too, since TLS is
    // negotiated on the ordinary control port.
    p.hostPort = host + QLatin1Char(':') + QString::number(url.port(21));
    // Empty segments from doubled or trailing slashes are dropped. Single- and double-dot segments
    // are skipped, not resolved, so no segment taken from the setting names the current or parent
    // folder.
    const QStringList parts = url.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (part == QLatin1String("..") || part == QLatin1String("."))
            continue;
        p.folders << part;
    }
    return p;
}

// Percent-encodes one path segment, slashes included, so a folder or file name stays a single URL
// segment; a space becomes %20.
QString encoded(const QString& segment)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

} // namespace

// State shared between one libcurl easy handle and its callbacks. Each callback gets a pointer to
// it as user data, so it must outlive curl_easy_perform. It owns the easy handle and the QUOTE
// list and frees both on destruction. file and buffer point at objects of the calling operation
// and are not owned.
struct FtpSession::Handle {
    CURL* curl = nullptr;
    curl_slist* quote = nullptr;
    // libcurl writes its detailed message here during a failing perform; finish appends it to the
    // error text.
    char error[CURL_ERROR_SIZE] = {};
    FtpSession* session = nullptr;
    QFile* file = nullptr;
    QByteArray* buffer = nullptr;
    // Set when a write callback refused data because of a size cap. finish checks it together with
    // file to tell a too-large download from a too-long listing.
    bool overflow = false;
    QString writeFailure; // why file took no more, in the program's words
    qint64 received = 0; // bytes written to file
    qint64 limit = -1;   // the most file may take; -1: no limit

    ~Handle()
    {
        if (quote)
            curl_slist_free_all(quote);
        if (curl)
            curl_easy_cleanup(curl);
    }
};

namespace {

// Replaces each occurrence of the password with four asterisks. An empty password leaves the text
// unchanged.
QString scrubbed(const QString& text, const QString& secret)
{
    if (secret.isEmpty() || !text.contains(secret))
        return text;
    QString copy = text;
    return copy.replace(secret, QStringLiteral("****"));
}

// Called only because VERBOSE is on. CURLINFO_HEADER_IN chunks are the server's reply lines, which
// logReply splits and scrubs. A debug callback must return 0.
int debugCallback(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    auto* h = static_cast<FtpSession::Handle*>(user);
    if (type != CURLINFO_HEADER_IN) // only the server's replies: the commands sent carry the password
        return 0;
    h->session->logReply(QString::fromUtf8(data, qsizetype(size)));
    return 0;
}

// libcurl calls this during the transfer. A nonzero return aborts perform with
// CURLE_ABORTED_BY_CALLBACK, which finish reports as Stopped. Without a stop flag it never stops
// anything.
int progressCallback(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* stop = static_cast<const std::atomic_bool*>(user);
    return stop && stop->load() ? 1 : 0;
}

// A download the local disk did not take (the temporary folder full or read-only), said through
// the one set of causes of a failed write.
QString localWriteFailure(const QFile& file)
{
    // Example: a file in /tmp gives "The download could not be written to /tmp: " followed by
    // WriteFailureText's wording of the file's Qt error.
    return QStringLiteral("The download could not be written to ") +
           QDir::toNativeSeparators(QFileInfo(file.fileName()).absolutePath()) + QStringLiteral(": ") +
           WriteFailureText(file.fileName(), 0, file.errorString());
}

// Returning less than the bytes offered makes libcurl end the transfer with CURLE_WRITE_ERROR.
// Example: limit 10 MB, 9.99 MB received, then a 64 KB chunk arrives; received + n exceeds the
// limit, overflow is set and none of the chunk is written.
size_t writeToFile(char* data, size_t size, size_t count, void* user)
{
    auto* h = static_cast<FtpSession::Handle*>(user);
    const qint64 n = qint64(size * count);
    if (h->limit >= 0 && h->received + n > h->limit) {
        h->overflow = true; // ends the transfer now, not once the whole file has come
        return 0;
    }
    h->received += n;
    if (h->file->write(data, n) == n)
        return size * count;
    // A short or failed disk write keeps the disk's own reason, which finish shows instead of
    // libcurl's generic write error.
    h->writeFailure = localWriteFailure(*h->file);
    return 0;
}

size_t writeToBuffer(char* data, size_t size, size_t count, void* user)
{
    auto* h = static_cast<FtpSession::Handle*>(user);
    // Checked before appending, so the buffer never grows past kMaxListingBytes.
    if (h->buffer->size() + qint64(size * count) > kMaxListingBytes) {
        h->overflow = true;
        return 0;
    }
    h->buffer->append(data, qsizetype(size * count));
    return size * count;
}

// open sets this as the default write callback; list and download replace it with their own.
size_t discard(char*, size_t size, size_t count, void*)
{
    return size * count; // replies to a header-only request come as data: not for the console
}

// A return of 0 at end of file tells libcurl the upload is complete. A Qt read error aborts with
// CURLE_ABORTED_BY_CALLBACK, which finish reports as a stopped transfer.
size_t readFromFile(char* data, size_t size, size_t count, void* user)
{
    auto* h = static_cast<FtpSession::Handle*>(user);
    const qint64 got = h->file->read(data, qint64(size * count));
    return got < 0 ? CURL_READFUNC_ABORT : size_t(got);
}

} // namespace

// The stop flag is only read and is not owned, so it must outlive every operation of the session.
FtpSession::FtpSession(FtpAccount account, std::function<void(const QString&)> log, const std::atomic_bool* stop)
    : m_account(std::move(account)), m_log(std::move(log)), m_stop(stop)
{
    initCurlOnce();
}

// Static, so a setting can be checked before any session exists.
bool FtpSession::serverUsable(const QString& server)
{
    return parseServer(server).usable;
}

// One chunk may hold several reply lines, as in a multi-line greeting. Each nonempty line is
// scrubbed and logged on its own, on the thread that called perform.
void FtpSession::logReply(const QString& text)
{
    if (!m_log)
        return;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    for (const QString& line : lines)
        m_log(scrubbed(line, m_account.password));
}

QString FtpSession::urlFor(const QStringList& folders, const QString& name) const
{
    const ParsedServer server = parseServer(m_account.server);
    QString url = QStringLiteral("ftp://") + server.hostPort + QLatin1Char('/');
    for (const QString& folder : server.folders + folders)
        url += encoded(folder) + QLatin1Char('/');
    return url + encoded(name);
}

// Returns null with outcome filled when the setting is unusable or libcurl cannot make a handle.
// Otherwise the handle already has credentials, timeouts, logging, the stop check and the
// discarding write callback, and the caller adds its own options before performing.
std::unique_ptr<FtpSession::Handle> FtpSession::open(const QString& url, FtpOutcome& outcome)
{
    auto h = std::make_unique<Handle>();
    h->session = this;
    const ParsedServer server = parseServer(m_account.server);
    if (!server.usable) {
        outcome.code = CURLE_URL_MALFORMAT;
        outcome.failure = FtpOutcome::Failure::Unreachable;
        outcome.error = QStringLiteral("The archive server address is not an ftp:// or ftps:// address.");
        return nullptr;
    }
    h->curl = curl_easy_init();
    if (!h->curl) {
        outcome.code = CURLE_FAILED_INIT;
        outcome.failure = FtpOutcome::Failure::Other;
        outcome.error = QStringLiteral("The transfer could not be started.");
        return nullptr;
    }
    CURL* c = h->curl;
    const TransferTimeouts& t = transferTimeouts();
    const QByteArray urlBytes = url.toUtf8();
    const QByteArray user = m_account.user.toUtf8();
    const QByteArray password = m_account.password.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, urlBytes.constData()); // copied by libcurl
    // Only plain ftp URLs are accepted, matching what urlFor builds.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    // No signals are used for timeouts, so transfers can run off the main thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(t.connectSeconds));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(t.responseSeconds));
    // A limit of 1 byte per second held for lowSpeedSeconds makes a stalled transfer end with
    // CURLE_OPERATION_TIMEDOUT, which failureOf reports as Timeout.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(t.lowSpeedSeconds));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, h->error);
    // Without VERBOSE, libcurl never calls the debug callback.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, debugCallback);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, h.get());
    // Progress reports are off by default; turning them on lets progressCallback check the stop
    // flag.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progressCallback);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, m_stop);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, discard);
    // For ftps, control and data must both be encrypted, or perform fails with
    // CURLE_USE_SSL_FAILED (NoTls). The peer and host name are verified against caFile when one is
    // given, else against libcurl's default store.
    if (server.tls) {
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!m_account.caFile.isEmpty())
            curl_easy_setopt(c, CURLOPT_CAINFO, QFile::encodeName(m_account.caFile).constData());
    }
    return h;
}

namespace {
// Login and disk-full are checked first, because the reply code can reveal them under another
// libcurl code. Example: CURLE_UPLOAD_FAILED with reply 552 becomes NoSpace, not Refused.
FtpOutcome::Failure failureOf(int code, long reply)
{
    using F = FtpOutcome::Failure;
    if (code == CURLE_LOGIN_DENIED || reply == 530)
        return F::Login;
    // 452: insufficient storage; 552: storage allocation exceeded.
    if (code == CURLE_REMOTE_DISK_FULL || reply == 452 || reply == 552)
        return F::NoSpace;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_URL_MALFORMAT:
        return F::Unreachable;
    case CURLE_OPERATION_TIMEDOUT:
        return F::Timeout;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CONNECT_ERROR:
        return F::Certificate;
    case CURLE_USE_SSL_FAILED:
        return F::NoTls;
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_UPLOAD_FAILED:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_QUOTE_ERROR:
        return F::Refused;
    case CURLE_FILESIZE_EXCEEDED:
        return F::TooLarge;
    case CURLE_ABORTED_BY_CALLBACK:
        return F::Stopped;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_FTP_WEIRD_SERVER_REPLY:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
        return F::Broken;
    // These come from the local file callbacks, not from the server.
    case CURLE_READ_ERROR:
    case CURLE_WRITE_ERROR:
        return F::Local;
    default:
        return F::Other;
    }
}
} // namespace

// Builds the outcome of one perform, with ok only on CURLE_OK. On failure it picks the Failure
// kind and a message, appending libcurl's error buffer in parentheses when that adds something.
// The reply code is read even on success.
FtpOutcome FtpSession::finish(Handle& h, int code)
{
    FtpOutcome outcome;
    outcome.code = code;
    curl_easy_getinfo(h.curl, CURLINFO_RESPONSE_CODE, &outcome.reply);
    outcome.ok = code == CURLE_OK;
    if (!outcome.ok) {
        outcome.loginRefused = code == CURLE_LOGIN_DENIED || outcome.reply == 530;
        // A cap hit while writing a file counts as TooLarge whatever code libcurl gives. Without a
        // file, overflow means the listing cap and goes through failureOf.
        outcome.failure = h.overflow && h.file ? FtpOutcome::Failure::TooLarge : failureOf(code, outcome.reply);
        // libcurl stops reading at the size the server gave; a server that went on sending past it
        // then reports the transfer cut.
        curl_off_t announced = -1;
        // Only downloads to a file ask for the announced size; list's buffer handle is left out.
        if (code == CURLE_PARTIAL_FILE && h.file && !h.buffer)
            curl_easy_getinfo(h.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        // Example: the server announced 1000 bytes, writeToFile took exactly 1000, and libcurl
        // still reports PARTIAL_FILE; the download then counts as too large.
        const bool pastAnnounced = announced >= 0 && h.received == qint64(announced);
        if (pastAnnounced)
            outcome.failure = FtpOutcome::Failure::TooLarge;
        QString detail = QString::fromUtf8(h.error).trimmed();
        QString text = QString::fromUtf8(curl_easy_strerror(CURLcode(code)));
        if (code == CURLE_ABORTED_BY_CALLBACK)
            text = QStringLiteral("The transfer was stopped.");
        else if (code == CURLE_WRITE_ERROR && !h.writeFailure.isEmpty()) {
            text = h.writeFailure;
            detail.clear(); // curl's own words for it say no more
        }
        else if (pastAnnounced)
            text = QStringLiteral("The server sent more than the %1 bytes it gave as the file's size; the download was "
                                  "stopped.")
                       .arg(qint64(announced));
        else if (outcome.failure == FtpOutcome::Failure::TooLarge)
            text = QStringLiteral("The file on the server is larger than %1 MB, more than Brevalon takes; the download "
                                  "was stopped.")
                       .arg(h.limit >> 20);
        else if (h.overflow)
            text = QStringLiteral("The server's listing is too long.");
        // Stopped and too-large messages stand as written, with no library detail appended.
        if (!detail.isEmpty() && detail != text && code != CURLE_ABORTED_BY_CALLBACK &&
            outcome.failure != FtpOutcome::Failure::TooLarge)
            text += QStringLiteral(" (") + detail + QLatin1Char(')');
        // The error buffer may echo server text, so the password is scrubbed from the final
        // message too.
        outcome.error = scrubbed(text, m_account.password);
    }
    return outcome;
}

// Steps run in a fixed order: open the local file, check the names, send under the part name, ask
// for the part's size on the same handle, and rename only on a match. Any failure returns at once,
// leaving the existing copy untouched.
FtpOutcome FtpSession::upload(const QStringList& folders, const QString& name, const QString& localFile)
{
    FtpOutcome outcome;
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly)) {
        outcome.code = CURLE_READ_ERROR;
        outcome.failure = FtpOutcome::Failure::Local;
        outcome.error = file.errorString() + QStringLiteral(": ") + localFile;
        return outcome;
    }
    // Names are checked before any connection is made.
    if (!sendable(folders, name, outcome))
        return outcome;
    const QString part = UploadPartName(name);
    std::unique_ptr<Handle> h = open(urlFor(folders, part), outcome);
    if (!h)
        return outcome;
    // file is declared before h, so h is destroyed first and its callbacks never see a dead QFile.
    h->file = &file;
    const qint64 size = file.size();
    curl_easy_setopt(h->curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h->curl, CURLOPT_READFUNCTION, readFromFile);
    curl_easy_setopt(h->curl, CURLOPT_READDATA, h.get());
    curl_easy_setopt(h->curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(size));
    // Missing folders are created with MKD. RETRY retries the CWD after a failed MKD, in case the
    // folder appeared meanwhile.
    curl_easy_setopt(h->curl, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
    outcome = finish(*h, curl_easy_perform(h->curl));
    if (!outcome.ok)
        return outcome;
    // Ask the server what it holds now: a transfer cut short must not pass for a copy.
    curl_easy_setopt(h->curl, CURLOPT_UPLOAD, 0L);
    // NOBODY on an FTP URL asks for the size without fetching, so the size comes back as the
    // content length.
    curl_easy_setopt(h->curl, CURLOPT_NOBODY, 1L);
    outcome = finish(*h, curl_easy_perform(h->curl));
    if (!outcome.ok)
        return outcome;
    curl_off_t remote = -1;
    curl_easy_getinfo(h->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &remote);
    // remote stays -1 when the server gives no size, and -1 never equals a file size, so the
    // upload is then reported broken.
    if (qint64(remote) != size) {
        outcome.ok = false;
        outcome.code = CURLE_UPLOAD_FAILED;
        outcome.failure = FtpOutcome::Failure::Broken;
        outcome.error = QStringLiteral("The server holds %1 bytes of the %2 sent.").arg(qint64(remote)).arg(size);
        return outcome;
    }
    // Whole on the server: now it takes the copy's name. A server that will not rename over an
    // existing file gets the old copy deleted first; the new one is whole by then.
    const QString from = serverPath(folders, part);
    const QString to = serverPath(folders, name);
    // The transfer handle is freed before command opens its own connection.
    h.reset();
    outcome = command({QStringLiteral("RNFR ") + from, QStringLiteral("RNTO ") + to});
    // Only a Refused rename, such as a 550 to RNTO over an existing name, gets the
    // delete-then-rename retry.
    if (!outcome.ok && outcome.failure == FtpOutcome::Failure::Refused)
        outcome = command({QStringLiteral("DELE ") + to, QStringLiteral("RNFR ") + from,
                                    QStringLiteral("RNTO ") + to});
    return outcome;
}

// DIRLISTONLY makes libcurl send NLST, so each line is a bare name. Splitting on runs of CR and LF
// drops empty lines.
FtpOutcome FtpSession::list(const QStringList& folders)
{
    FtpOutcome outcome;
    std::unique_ptr<Handle> h = open(urlFor(folders, QString()), outcome);
    if (!h)
        return outcome;
    QByteArray listing;
    h->buffer = &listing;
    curl_easy_setopt(h->curl, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(h->curl, CURLOPT_WRITEFUNCTION, writeToBuffer);
    curl_easy_setopt(h->curl, CURLOPT_WRITEDATA, h.get());
    outcome = finish(*h, curl_easy_perform(h->curl));
    if (outcome.ok) {
        const QStringList lines =
            QString::fromUtf8(listing).split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
        for (const QString& line : lines)
            outcome.names << line;
    }
    return outcome;
}

// The local file is truncated before connecting, so after a failure it may be empty or partial;
// only ok means it is whole.
FtpOutcome FtpSession::download(const QStringList& folders, const QString& name, const QString& localFile,
                                qint64 maxBytes)
{
    FtpOutcome outcome;
    QFile file(localFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        outcome.code = CURLE_WRITE_ERROR;
        outcome.failure = FtpOutcome::Failure::Local;
        outcome.error = localWriteFailure(file);
        return outcome;
    }
    std::unique_ptr<Handle> h = open(urlFor(folders, name), outcome);
    if (!h)
        return outcome;
    h->file = &file;
    // writeToFile enforces this limit for a server that announces no size, or a smaller one than
    // it sends.
    h->limit = maxBytes;
    // A size the server announces is checked before anything is fetched.
    curl_easy_setopt(h->curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBytes));
    curl_easy_setopt(h->curl, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(h->curl, CURLOPT_WRITEDATA, h.get());
    outcome = finish(*h, curl_easy_perform(h->curl));
    // QFile buffers writes, so a full disk may only show on flush, after libcurl has reported
    // success.
    if (outcome.ok && !file.flush()) {
        outcome.ok = false;
        outcome.code = CURLE_WRITE_ERROR;
        outcome.failure = FtpOutcome::Failure::Local;
        outcome.error = localWriteFailure(file);
    }
    if (outcome.ok) {
        curl_off_t announced = -1;
        curl_easy_getinfo(h->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        // A size mismatch after a clean transfer is reported as Broken; with no announced size
        // (-1) the check is skipped.
        if (announced >= 0 && qint64(announced) != file.size()) {
            outcome.ok = false;
            outcome.code = CURLE_PARTIAL_FILE;
            outcome.failure = FtpOutcome::Failure::Broken;
            outcome.error =
                QStringLiteral("%1 bytes arrived of the %2 announced.").arg(file.size()).arg(qint64(announced));
        }
    }
    return outcome;
}

// Names are checked first; DELE then runs on a fresh connection with the path from the login
// folder.
FtpOutcome FtpSession::remove(const QStringList& folders, const QString& name)
{
    FtpOutcome outcome;
    if (!sendable(folders, name, outcome))
        return outcome;
    return command({QStringLiteral("DELE ") + serverPath(folders, name)});
}

// Control characters such as CR or LF would split an FTP command line, so they are refused, as is
// an empty name. The folders are checked joined, so one bad character in any folder is enough to
// refuse.
bool FtpSession::sendable(const QStringList& folders, const QString& name, FtpOutcome& outcome) const
{
    static const QRegularExpression control(QStringLiteral("[\\x00-\\x1f\\x7f]"));
    if (name.isEmpty() || name.contains(control) || folders.join(QString()).contains(control)) {
        outcome.code = CURLE_URL_MALFORMAT;
        outcome.failure = FtpOutcome::Failure::Local;
        outcome.error = QStringLiteral("The file name cannot be sent to the server.");
        return false;
    }
    return true;
}

QString FtpSession::serverPath(const QStringList& folders, const QString& name) const
{
    // Commands name paths as the server does, from the login folder: the setting's folders included.
    QStringList path = parseServer(m_account.server).folders + folders;
    // Example: setting folder backup, folders {daily}, name x.zip gives backup/daily/x.zip. Unlike
    // urlFor, it has no leading slash and no percent-encoding, as raw commands need.
    path << name;
    return path.join(QLatin1Char('/'));
}

// Commands in the QUOTE list run in order before the empty request. A rejected command ends the
// request with CURLE_QUOTE_ERROR, reported as Refused, and the commands after it are not sent.
FtpOutcome FtpSession::command(const QStringList& commands)
{
    // A connection of its own, so the commands start in the login folder: they are sent before
    // any change of folder, on a request that transfers nothing.
    FtpOutcome outcome;
    std::unique_ptr<Handle> h = open(urlFor({}, QString()), outcome);
    if (!h)
        return outcome;
    for (const QString& c : commands)
        h->quote = curl_slist_append(h->quote, c.toUtf8().constData());
    curl_easy_setopt(h->curl, CURLOPT_QUOTE, h->quote);
    curl_easy_setopt(h->curl, CURLOPT_NOBODY, 1L);
    return finish(*h, curl_easy_perform(h->curl));
}

// Example: report.zip travels as report.zip.part.
QString UploadPartName(const QString& name)
{
    return name + QStringLiteral(".part");
}

// The host shown is the parsed host:port when the setting parses, else the setting as typed.
// TooLarge and Local reuse outcome.error, which is already in plain words; Other falls through to
// a generic sentence after the switch.
QString TransferFailureText(const FtpOutcome& outcome, const QString& server)
{
    const ParsedServer p = parseServer(server);
    const QString host = p.usable ? p.hostPort : server.trimmed();
    using F = FtpOutcome::Failure;
    switch (outcome.failure) {
    case F::None:
        return {};
    case F::Unreachable:
        return QStringLiteral("Brevalon could not reach the archive server ") + host +
               QStringLiteral(".\r\nCheck the server's address in the archive account and your Internet connection.");
    case F::Timeout:
        return QStringLiteral("The archive server ") + host + QStringLiteral(" did not answer in time.");
    case F::Login:
        return QStringLiteral("The archive server ") + host + QStringLiteral(" refused the user name or the password.");
    case F::Certificate:
        return QStringLiteral("The archive server ") + host +
               QStringLiteral(" could not prove who it is: its certificate is not trusted, so nothing was sent or "
                              "read.\r\nIf the server uses a certificate of its own, name its file in the archive "
                              "account.");
    case F::NoTls:
        return QStringLiteral("The archive server ") + host +
               QStringLiteral(" offers no encrypted connection, which an ftps:// address asks for.");
    case F::Refused:
        return QStringLiteral("The archive server ") + host +
               QStringLiteral(" refused the request: the folder or the file may be missing, or the account may not "
                              "be allowed to write there.");
    case F::NoSpace:
        return QStringLiteral("The archive server has no space left for the copy.");
    case F::TooLarge:
        return outcome.error;
    case F::Broken:
        return QStringLiteral("The connection to the archive server ") + host +
               QStringLiteral(" broke off before the transfer was complete.");
    case F::Stopped:
        return QStringLiteral("The transfer was stopped.");
    case F::Local:
        return outcome.error;
    case F::Other:
        break;
    }
    return QStringLiteral("The transfer with the archive server ") + host + QStringLiteral(" failed.");
}
