/*
 * Starts Python test servers for FTP and HTTP as child processes and learns their port from their
 * output. start() picks one script or module by option in a fixed order: TLS, endless downloads,
 * refused uploads, slow uploads, then plain pyftpdlib; only the first option that is set counts.
 * startServer runs python3, makes the child end with the test, and reads its merged output until a
 * line matching the given pattern names the port. stop() ends the process and deletes the TLS CA
 * file.
 */
#include "support/FtpServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

FtpServer::FtpServer(const QString& root, const Options& options) : m_root(root), m_options(options) {}

FtpServer::~FtpServer()
{
    stop();
}

// `command -p` searches the system's default path rather than the test's PATH. The result is empty
// when no python3 is found, and the start then fails in waitForStarted.
QString FtpServer::python()
{
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("command -p -v python3")});
    shell.waitForFinished(5000);
    return QString::fromLocal8Bit(shell.readAllStandardOutput()).trimmed();
}

bool FtpServer::start()
{
    QStringList args;
    if (m_options.tls) {
        // The TLS script gets the CA file's path as its last argument.
        m_caFile = m_root + QStringLiteral("-ca.pem"); // beside the root: unique to this server
        args << QStringLiteral(BREVALON_SOURCE_DIR "/tests/support/ftps_server.py") << m_root << m_options.user
             << m_options.password << m_caFile;
    } else if (m_options.endless != Options::Endless::No) {
        args << QStringLiteral(BREVALON_SOURCE_DIR "/tests/support/endless_ftp_server.py") << m_root << m_options.user
             << m_options.password
             << (m_options.endless == Options::Endless::Announced ? QStringLiteral("announced") : QStringLiteral("none"));
    } else if (m_options.storeReply > 0) {
        args << QStringLiteral(BREVALON_SOURCE_DIR "/tests/support/full_ftp_server.py") << m_root << m_options.user
             << m_options.password << QString::number(m_options.storeReply);
    } else if (m_options.uploadBytesPerSecond > 0) {
        args << QStringLiteral(BREVALON_SOURCE_DIR "/tests/support/slow_ftp_server.py") << m_root << m_options.user
             << m_options.password << QString::number(m_options.uploadBytesPerSecond);
    } else {
        // Port 0 lets the system pick a free port, which the server then prints.
        args << QStringLiteral("-m") << QStringLiteral("pyftpdlib") << QStringLiteral("-i")
             << QStringLiteral("127.0.0.1") << QStringLiteral("-p") << QStringLiteral("0");
        if (m_options.writable)
            args << QStringLiteral("-w");
        args << QStringLiteral("-d") << m_root << QStringLiteral("-u") << m_options.user << QStringLiteral("-P")
             << m_options.password;
    }
    static const QRegularExpression started(QStringLiteral("starting FTP\\S* server on 127\\.0\\.0\\.1:(\\d+)"));
    m_port = startServer(m_process, args, started, m_log);
    if (m_port == 0)
        m_error = QStringLiteral("no port reported: ") + m_log;
    return m_port != 0;
}

quint16 FtpServer::startServer(QProcess& process, const QStringList& args, const QRegularExpression& started,
                               QString& log)
{
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The modifier runs in the child between fork and exec, so the server gets SIGTERM when the
    // test process dies.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process.start(python(), args);
    if (!process.waitForStarted(5000)) {
        log = process.errorString();
        return 0;
    }
    // Up to 15 seconds in 100 ms slices. The whole output is kept, so a banner split across two
    // reads still matches.
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        process.waitForReadyRead(100);
        log += QString::fromLocal8Bit(process.readAll());
        const QRegularExpressionMatch m = started.match(log);
        if (m.hasMatch())
            return quint16(m.captured(1).toUInt());
        // A server that has exited cannot print its port, so the loop stops early; its output is
        // already in log.
        if (process.state() == QProcess::NotRunning)
            break;
    }
    return 0;
}

void StopServerProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    // terminate sends SIGTERM first; SIGKILL follows only if the process is still running after 5
    // seconds.
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

// SIGKILL with no SIGTERM first; the CA file stays until stop().
void FtpServer::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}

// Safe to call again: the process check and the file removal both tolerate a second call.
void FtpServer::stop()
{
    StopServerProcess(m_process);
    if (!m_caFile.isEmpty())
        QFile::remove(m_caFile);
}

bool HttpServer::start()
{
    static const QRegularExpression started(QStringLiteral("Serving HTTP on 127\\.0\\.0\\.1 port (\\d+)"));
    // -u keeps python's output unbuffered, so the "Serving HTTP" line reaches the pipe at once
    // instead of waiting in a buffer.
    m_port = FtpServer::startServer(m_process,
                                    {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
                                     QStringLiteral("0"), QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                                     QStringLiteral("--directory"), m_root},
                                    started, m_log);
    return m_port != 0;
}

void HttpServer::stop()
{
    StopServerProcess(m_process);
}

QString FtpServer::url() const
{
    return (m_options.tls ? QStringLiteral("ftps://127.0.0.1:") : QStringLiteral("ftp://127.0.0.1:")) +
           QString::number(m_port);
}
