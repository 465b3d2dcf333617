#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>

// Ends a server the test started: asked first, then killed; waits for its end either way.
void StopServerProcess(QProcess& process);

// A real FTP server (pyftpdlib, Debian's python3) on 127.0.0.1 at a free port, serving root for
// one user. Started by start(), stopped by its pid in stop() or when the object goes; the server
// also ends when the test process dies.
class FtpServer {
public:
    struct Options {
        QString user = QStringLiteral("jo");
        QString password = QStringLiteral("Secret-Pa55");
        bool writable = true;
        bool tls = false; // explicit TLS with a certificate made for the run (caFile())
        int uploadBytesPerSecond = 0; // plain FTP reading uploads at this rate; 0: at full speed
        int storeReply = 0;           // plain FTP refusing every upload with this reply (452, 552); 0: none
        // Plain FTP whose downloads send the file, then zeros without end: Announced gives the
        // file's own size to the SIZE command, Unknown knows no such command.
        enum class Endless { No, Announced, Unknown } endless = Endless::No;
    };
    FtpServer(const QString& root, const Options& options);
    ~FtpServer();

    // False (with the reason in error()) when the server did not report its port in time.
    bool start();
    void stop();
    // Ends the server at once (SIGKILL), as a crash or a cut line would: transfers break off.
    void kill();
    quint16 port() const { return m_port; }
    // "ftp://127.0.0.1:port" or "ftps://..." for the archive settings.
    QString url() const;
    QString caFile() const { return m_caFile; }
    QString error() const { return m_error; }
    QString log() const { return m_log; }

    // Debian's python3, as `command -p python3` finds it.
    static QString python();
    // Starts python with args and waits for a line matching started, whose first group is the
    // port; 0 (with the output in log) when none comes in time. The server ends with the test.
    static quint16 startServer(QProcess& process, const QStringList& args, const QRegularExpression& started,
                               QString& log);

private:
    QString m_root;
    Options m_options;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_caFile;
    QString m_error;
    QString m_log;
};

// A real HTTP server (python3 -m http.server) on 127.0.0.1 at a free port, serving root.
class HttpServer {
public:
    explicit HttpServer(const QString& root) : m_root(root) {}
    ~HttpServer() { stop(); }
    bool start();
    void stop();
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    QString log() const { return m_log; }

private:
    QString m_root;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_log;
};
