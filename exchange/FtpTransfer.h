#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

// A small FTP client on libcurl for the online archive and the update download. Every call blocks
// until the server has answered or a timeout has struck, so callers run it off the UI thread.
// The password goes to libcurl as an option, never into a URL, and the log receives the server's
// reply lines only (never the commands, so never "PASS").

// How long a silent server is waited for. Tests shorten them.
struct TransferTimeouts {
    int connectSeconds = 20;   // TCP connect and the server's greeting
    int responseSeconds = 30;  // each reply of the server
    int lowSpeedSeconds = 60;  // a transfer moving less than one byte a second for this long fails
    int webSeconds = 15;       // a whole HTTP request (the version file)
};
TransferTimeouts& transferTimeouts();

struct FtpAccount {
    QString server;   // "ftp://host[:port][/folder]" (plain) or "ftps://host..." (explicit TLS); a bare host is ftp
    QString user;
    QString password;
    QString caFile;   // certificates to trust for ftps; empty: the system's
};

struct FtpOutcome {
    // What kind of failure, for a message in plain words.
    enum class Failure {
        None, Unreachable, Login, Certificate, NoTls, Timeout, Refused, NoSpace, TooLarge, Broken, Stopped, Local, Other
    };
    bool ok = false;
    bool loginRefused = false; // the server refused the user name or password
    Failure failure = Failure::None;
    int code = 0;              // libcurl's error code, 0 on success
    long reply = 0;            // the server's last reply code
    QString error;             // what went wrong, for a message box (holds no password)
    QStringList names;         // list(): the names in the folder
};

class FtpSession {
public:
    // log receives each reply line of the server (from the calling thread). A set stop flag makes
    // the running operation fail at its next progress report.
    FtpSession(FtpAccount account, std::function<void(const QString&)> log = {},
               const std::atomic_bool* stop = nullptr);

    // True when the server setting names a scheme this client speaks (ftp, ftps or none).
    static bool serverUsable(const QString& server);

    // Sends localFile as folders/name, making missing folders. The file goes up under a temporary
    // name (UploadPartName), its size is compared with the local file's, and only then is it
    // renamed on the server: a transfer cut short never replaces a copy already there.
    FtpOutcome upload(const QStringList& folders, const QString& name, const QString& localFile);
    // The plain names in folders (NLST). A folder that is not there fails with reply 550.
    FtpOutcome list(const QStringList& folders);
    // Fetches folders/name into localFile (replaced); the size received must match the size announced.
    // A file larger than maxBytes fails (Failure::TooLarge) as soon as that is known: from the size
    // the server announces, else once more than maxBytes have arrived.
    FtpOutcome download(const QStringList& folders, const QString& name, const QString& localFile, qint64 maxBytes);
    // Deletes folders/name.
    FtpOutcome remove(const QStringList& folders, const QString& name);

    struct Handle;
    void logReply(const QString& text); // used by the transfer's callbacks

private:
    QString urlFor(const QStringList& folders, const QString& name) const;
    std::unique_ptr<Handle> open(const QString& url, FtpOutcome& outcome);
    FtpOutcome finish(Handle& h, int code);
    // Sends server commands (paths from the login folder), transferring nothing.
    FtpOutcome command(const QStringList& commands);
    bool sendable(const QStringList& folders, const QString& name, FtpOutcome& outcome) const;
    QString serverPath(const QStringList& folders, const QString& name) const;

    FtpAccount m_account;
    std::function<void(const QString&)> m_log;
    const std::atomic_bool* m_stop;
};

// The name a file travels under until it is whole on the server.
QString UploadPartName(const QString& name);

// What went wrong, in plain words for a box: no library codes or numbers. server is the server
// setting; the box names its host.
QString TransferFailureText(const FtpOutcome& outcome, const QString& server);
