/*
 * Runs a CUPS scheduler of the test's own, as root, with its folders, logs and configuration under
 * m_folder, listening on m_folder/cups.sock and a loopback port. start() must succeed first. The
 * client tools that later calls run get CUPS_SERVER set to that socket, so they talk to this
 * server and not the system's own. Printers from addPrinter print through the cups-pdf driver into
 * m_folder/out/<name>, which printed() lists, while addUnreachablePrinter makes a queue that
 * pauses once its device fails. Failures leave their text in m_error, and the destructor stops
 * cupsd and deletes the driver configurations written to /etc/cups.
 */
#include "support/PrintServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

bool writeText(const QString& path, const QString& text)
{
    QFile f(path);
    // The count written is compared with the whole UTF-8 size, so a short write counts as a
    // failure.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) == text.toUtf8().size();
}

quint16 freePort()
{
    // Port 0 lets the system pick an unused loopback port. The probe closes when it goes out of
    // scope, so only the number is handed on.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A PostScript printer description with the page sizes a test uses and their printable areas.
QString describePrinter(QPageSize::PageSizeId paper, const QMarginsF& m)
{
    // Each of these three sizes gets PageSize, PageRegion, ImageableArea and PaperDimension
    // entries; paper only picks the defaults.
    const QList<QPageSize::PageSizeId> sizes{QPageSize::A4, QPageSize::A5, QPageSize::Letter};
    const QString name = QPageSize::key(paper);
    QString ppd = QStringLiteral(
        "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
        "*LanguageEncoding: ISOLatin1\n*PCFileName: \"TEST.PPD\"\n*Manufacturer: \"Test\"\n*Product: \"(Test)\"\n"
        "*ModelName: \"Test PDF Printer\"\n*ShortNickName: \"Test PDF Printer\"\n*NickName: \"Test PDF Printer\"\n"
        "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: True\n*DefaultColorSpace: RGB\n"
        "*FileSystem: False\n*Throughput: \"8\"\n*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n");
    ppd += QStringLiteral("*OpenUI *PageSize/Page Size: PickOne\n*OrderDependency: 100 AnySetup *PageSize\n*DefaultPageSize: %1\n").arg(name);
    for (const auto id : sizes) {
        const QSize pt = QPageSize::sizePoints(id);
        ppd += QStringLiteral("*PageSize %1/%1: \"<</PageSize[%2 %3]/ImagingBBox null>>setpagedevice\"\n")
                   .arg(QPageSize::key(id)).arg(pt.width()).arg(pt.height());
    }
    ppd += QStringLiteral("*CloseUI: *PageSize\n*OpenUI *PageRegion: PickOne\n*OrderDependency: 100 AnySetup *PageRegion\n"
                          "*DefaultPageRegion: %1\n").arg(name);
    for (const auto id : sizes) {
        const QSize pt = QPageSize::sizePoints(id);
        ppd += QStringLiteral("*PageRegion %1/%1: \"<</PageSize[%2 %3]/ImagingBBox null>>setpagedevice\"\n")
                   .arg(QPageSize::key(id)).arg(pt.width()).arg(pt.height());
    }
    ppd += QStringLiteral("*CloseUI: *PageRegion\n*DefaultImageableArea: %1\n").arg(name);
    for (const auto id : sizes) {
        const QSize pt = QPageSize::sizePoints(id);
        // The area is given as left, bottom, right and top in points from the bottom-left corner:
        // A4 (595 x 842) with 36-point margins gives "36 36 559 806".
        ppd += QStringLiteral("*ImageableArea %1/%1: \"%2 %3 %4 %5\"\n")
                   .arg(QPageSize::key(id)).arg(m.left()).arg(m.bottom()).arg(pt.width() - m.right()).arg(pt.height() - m.top());
    }
    ppd += QStringLiteral("*DefaultPaperDimension: %1\n").arg(name);
    for (const auto id : sizes) {
        const QSize pt = QPageSize::sizePoints(id);
        ppd += QStringLiteral("*PaperDimension %1/%1: \"%2 %3\"\n").arg(QPageSize::key(id)).arg(pt.width()).arg(pt.height());
    }
    ppd += QStringLiteral("*DefaultFont: Courier\n*Font Courier: Standard \"(002.004S)\" Standard ROM\n");
    return ppd;
}

} // namespace

PrintServer::PrintServer(const QString& folder) : m_folder(folder) {}

PrintServer::~PrintServer()
{
    if (m_cupsd.state() != QProcess::NotRunning) {
        ::kill(pid_t(m_cupsd.processId()), SIGTERM);
        if (!m_cupsd.waitForFinished(5000)) {
            m_cupsd.kill();
            m_cupsd.waitForFinished(5000);
        }
    }
    // The driver configurations lie in /etc/cups, outside m_folder, so they are removed one by
    // one.
    for (const QString& config : std::as_const(m_configs))
        QFile::remove(config);
}

QString PrintServer::socket() const
{
    return m_folder + QStringLiteral("/cups.sock");
}

bool PrintServer::start()
{
    if (::geteuid() != 0) {
        m_error = QStringLiteral("a print server of the test's own runs only as root");
        return false;
    }
    // The cups-pdf backend is checked too, since every printer from addPrinter prints through it.
    for (const char* tool : {"/usr/sbin/cupsd", "/usr/sbin/lpadmin", "/usr/lib/cups/backend/cups-pdf"})
        if (!QFileInfo::exists(QString::fromLatin1(tool))) {
            m_error = QStringLiteral("%1 is not installed (cups-daemon, cups-client, printer-driver-cups-pdf)").arg(QLatin1String(tool));
            return false;
        }
    // What the driver kept of test runs that ended without cleaning up.
    const QDir system(QStringLiteral("/etc/cups"));
    // Configuration names carry the pid of the test that wrote them. When /proc has no such
    // process, that run is over and its file goes.
    static const QRegularExpression ours(QStringLiteral("^cups-pdf-brevalon(\\d+)"));
    for (const QString& f : system.entryList({QStringLiteral("cups-pdf-brevalon*.conf")}, QDir::Files))
        if (const auto m = ours.match(f); m.hasMatch() && !QFileInfo::exists(QStringLiteral("/proc/") + m.captured(1)))
            QFile::remove(system.filePath(f));
    QDir dir(m_folder);
    for (const char* sub : {"root", "spool", "cache", "state", "tmp", "logs"})
        dir.mkpath(QString::fromLatin1(sub));
    // The server's filters run as lp: they need its spool, cache and temporary folders.
    QProcess::execute(QStringLiteral("chgrp"), {QStringLiteral("lp"), m_folder + QStringLiteral("/spool"), m_folder + QStringLiteral("/cache")});
    // Mode 0755 lets lp, which the filters run as, pass through to the subfolders. Later, tmp gets
    // 1777, so any user may create files there but remove only their own.
    QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                        | QFile::ReadOther | QFile::ExeOther);
    QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("0770"), m_folder + QStringLiteral("/cache")});
    QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("1777"), m_folder + QStringLiteral("/tmp")});
    // PreserveJobFiles keeps each job's document in spool for keptJobs, and MaxJobs 0 sets no
    // limit. The Location and Policy blocks let any client do anything without authentication.
    const QString conf = QStringLiteral(
        "Listen %1\nListen 127.0.0.1:%2\nLogLevel warn\nBrowsing Off\nDefaultAuthType None\nWebInterface No\n"
        "PreserveJobFiles Yes\nPreserveJobHistory Yes\nMaxJobs 0\n"
        "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
        "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n</Policy>\n")
                             .arg(socket()).arg(freePort());
    const QString files = QStringLiteral(
        "ServerRoot %1/root\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\nTempDir %1/tmp\n"
        "ErrorLog %1/logs/error_log\nAccessLog %1/logs/access_log\nPageLog %1/logs/page_log\n"
        "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\nUser lp\nGroup lp\nSystemGroup root\nSandboxing Relaxed\n")
                              .arg(m_folder);
    if (!writeText(m_folder + QStringLiteral("/root/cupsd.conf"), conf) || !writeText(m_folder + QStringLiteral("/root/cups-files.conf"), files)) {
        m_error = QStringLiteral("the print server's configuration cannot be written");
        return false;
    }
    // The server ends with the test, however the test ends.
    m_cupsd.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_cupsd.setProgram(QStringLiteral("/usr/sbin/cupsd"));
    // -f keeps cupsd in the foreground, so m_cupsd is the server itself and can stop it. -c and -s
    // point it at the two files written above.
    m_cupsd.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), m_folder + QStringLiteral("/root/cupsd.conf"),
                          QStringLiteral("-s"), m_folder + QStringLiteral("/root/cups-files.conf")});
    m_cupsd.setStandardOutputFile(m_folder + QStringLiteral("/logs/stdout"));
    m_cupsd.setStandardErrorFile(m_folder + QStringLiteral("/logs/stderr"));
    m_cupsd.start();
    if (!m_cupsd.waitForStarted(10000)) {
        m_error = QStringLiteral("cupsd did not start: ") + m_cupsd.errorString();
        return false;
    }
    // A started process need not be listening yet. lpstat -r is asked every 100 ms, for up to 20
    // seconds, until the scheduler reports itself running.
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        QProcess probe;
        probe.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), socket());
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral("lpstat"), {QStringLiteral("-r")});
        probe.waitForFinished(5000);
        if (probe.readAllStandardOutput().contains("scheduler is running"))
            return true;
        QThread::msleep(100);
    }
    QFile log(m_folder + QStringLiteral("/logs/error_log"));
    log.open(QIODevice::ReadOnly);
    // The last 400 characters of the error log at most tell why the server never answered.
    m_error = QStringLiteral("the print server did not answer: ") + QString::fromUtf8(log.readAll()).right(400);
    return false;
}

bool PrintServer::admin(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), socket());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // args must not be empty, since its first item is the program. Output and errors are merged,
    // so m_error holds whatever the tool printed.
    p.start(args.first(), args.mid(1));
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = args.join(QLatin1Char(' ')) + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll());
        return false;
    }
    return true;
}

bool PrintServer::addPrinter(const QString& name, QPageSize::PageSizeId paper, const QMarginsF& margins)
{
    const QString ppd = m_folder + QStringLiteral("/") + name + QStringLiteral(".ppd");
    const QString out = m_folder + QStringLiteral("/out/") + name;
    QDir().mkpath(out);
    // The driver reads its configuration only from the system's folder, by the name in its address.
    const QString tag = QStringLiteral("brevalon%1%2").arg(::getpid()).arg(name);
    const QString config = QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(tag);
    // The path is noted before writing, so the destructor removes the file even when writing fails
    // part way.
    m_configs << config;
    if (!writeText(ppd, describePrinter(paper, margins))
        || !writeText(config, QStringLiteral("Out %1\nAnonDirName %1\nLabel 0\nTitlePref 0\nGrp root\n").arg(out))) {
        m_error = QStringLiteral("cannot write ") + config;
        return false;
    }
    // -E enables the queue and makes it accept jobs. The device cups-pdf:/<tag> makes the driver
    // read cups-pdf-<tag>.conf.
    return admin({QStringLiteral("lpadmin"), QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                  QStringLiteral("cups-pdf:/") + tag, QStringLiteral("-P"), ppd});
}

bool PrintServer::setDefault(const QString& name)
{
    return admin({QStringLiteral("lpadmin"), QStringLiteral("-d"), name});
}

bool PrintServer::reject(const QString& name)
{
    // A rejecting queue refuses new jobs, while pause leaves a queue accepting jobs but not
    // printing them.
    return admin({QStringLiteral("cupsreject"), name});
}

bool PrintServer::pause(const QString& name)
{
    return admin({QStringLiteral("cupsdisable"), name});
}

bool PrintServer::paused(const QString& name)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), socket());
    // LANG=C keeps lpstat's wording untranslated so that "disabled" can be matched. A failed or
    // silent lpstat reads as not paused.
    env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("lpstat"), {QStringLiteral("-p"), name});
    p.waitForFinished(5000);
    return p.readAllStandardOutput().contains("disabled");
}

bool PrintServer::addUnreachablePrinter(const QString& name)
{
    const QString ppd = m_folder + QStringLiteral("/") + name + QStringLiteral(".ppd");
    if (!writeText(ppd, describePrinter(QPageSize::A4, {}))) {
        m_error = QStringLiteral("cannot write ") + ppd;
        return false;
    }
    // The device gives up after a second of refused connections rather than trying for days.
    const QString device = QStringLiteral("socket://127.0.0.1:%1/?contimeout=1").arg(freePort());
    // stop-printer makes the scheduler disable the queue when a job fails on its device, rather
    // than retry or drop the job.
    if (!admin({QStringLiteral("lpadmin"), QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"), device,
                QStringLiteral("-P"), ppd, QStringLiteral("-o"), QStringLiteral("printer-error-policy=stop-printer")}))
        return false;
    // One job sent to the queue is what makes the device fail and the queue pause.
    const QString page = m_folder + QStringLiteral("/tmp/page.txt");
    if (!writeText(page, QStringLiteral("a page\n"))
        || !admin({QStringLiteral("lp"), QStringLiteral("-d"), name, page}))
        return false;
    // The queue is checked every 200 ms for up to a minute.
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        if (paused(name))
            return cancelJobs(name); // the failed job goes; the queue stays paused
        QThread::msleep(200);
    }
    m_error = QStringLiteral("the queue ") + name + QStringLiteral(" did not pause after its device failed");
    return false;
}

bool PrintServer::cancelJobs(const QString& name)
{
    // cancel -a removes every job on that queue and leaves its enabled or paused state as it was.
    return admin({QStringLiteral("cancel"), QStringLiteral("-a"), name});
}

bool PrintServer::remove(const QString& name)
{
    return admin({QStringLiteral("lpadmin"), QStringLiteral("-x"), name});
}

bool PrintServer::waitForJobs(int msecs)
{
    const QDeadlineTimer deadline(msecs);
    while (!deadline.hasExpired()) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), socket());
        p.setProcessEnvironment(env);
        // lpstat -o lists the jobs not yet finished, so empty output means every job is done. It
        // is asked every 100 ms until msecs run out, and the result is then false.
        p.start(QStringLiteral("lpstat"), {QStringLiteral("-o")});
        p.waitForFinished(5000);
        if (p.exitStatus() == QProcess::NormalExit && p.readAllStandardOutput().trimmed().isEmpty())
            return true;
        QThread::msleep(100);
    }
    return false;
}

QStringList PrintServer::printed(const QString& name) const
{
    QStringList out;
    const QDir dir(m_folder + QStringLiteral("/out/") + name);
    // Sorting by name gives the files a stable order.
    for (const QString& f : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
        out << dir.filePath(f);
    return out;
}

QStringList PrintServer::keptJobs() const
{
    QStringList out;
    const QDir dir(m_folder + QStringLiteral("/spool"));
    // With PreserveJobFiles on, the scheduler keeps each job's first document in a file ending in
    // -001 after d and the job number. These are those files, sorted by name.
    for (const QString& f : dir.entryList({QStringLiteral("d*-001")}, QDir::Files, QDir::Name))
        out << dir.filePath(f);
    return out;
}
