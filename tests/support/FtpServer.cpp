#include "support/FtpServer.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

FtpServer::FtpServer(const QString& root, const Options& options) : m_root(root), m_options(options) {}

FtpServer::~FtpServer()
{
    stop();
}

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
        m_caFile = m_root + QStringLiteral("/../ftps-ca.pem");
        args << QStringLiteral(BREVALON_SOURCE_DIR "/tests/support/ftps_server.py") << m_root << m_options.user
             << m_options.password << m_caFile;
    } else {
        args << QStringLiteral("-m") << QStringLiteral("pyftpdlib") << QStringLiteral("-i")
             << QStringLiteral("127.0.0.1") << QStringLiteral("-p") << QStringLiteral("0");
        if (m_options.writable)
            args << QStringLiteral("-w");
        args << QStringLiteral("-d") << m_root << QStringLiteral("-u") << m_options.user << QStringLiteral("-P")
             << m_options.password;
    }
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.start(python(), args);
    if (!m_process.waitForStarted(5000)) {
        m_error = m_process.errorString();
        return false;
    }
    static const QRegularExpression started(QStringLiteral("starting FTP\\S* server on 127\\.0\\.0\\.1:(\\d+)"));
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        m_process.waitForReadyRead(100);
        m_log += QString::fromLocal8Bit(m_process.readAll());
        const QRegularExpressionMatch m = started.match(m_log);
        if (m.hasMatch()) {
            m_port = quint16(m.captured(1).toUInt());
            return true;
        }
        if (m_process.state() == QProcess::NotRunning)
            break;
    }
    m_error = QStringLiteral("no port reported: ") + m_log;
    return false;
}

void FtpServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

QString FtpServer::url() const
{
    return (m_options.tls ? QStringLiteral("ftps://127.0.0.1:") : QStringLiteral("ftp://127.0.0.1:")) +
           QString::number(m_port);
}
