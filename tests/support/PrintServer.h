#pragma once

#include <QMarginsF>
#include <QPageSize>
#include <QProcess>
#include <QString>
#include <QStringList>

// A real print server (CUPS, with the cups-pdf printer driver) of the test's own: its own
// configuration, spool and socket under folder, and a port on 127.0.0.1. The test process must
// point the print system's clients at socket() (CUPS_SERVER) before anything asks for a printer.
// Every printer writes what it prints as a PDF into a folder of its own; the job as the program
// sent it is kept in the spool. Stopped when the object goes, and with the test process.
class PrintServer {
public:
    explicit PrintServer(const QString& folder);
    ~PrintServer();

    // False, with the reason in error(), where no server can start here (not root, not installed).
    bool start();
    QString error() const { return m_error; }
    QString socket() const;

    // A printer of that name with paper its default and hardware margins in points (left, top,
    // right, bottom).
    bool addPrinter(const QString& name, QPageSize::PageSizeId paper, const QMarginsF& margins = {});
    bool setDefault(const QString& name);
    bool reject(const QString& name);  // the queue answers "not accepting jobs"
    bool pause(const QString& name);   // the queue takes jobs and holds them (cupsdisable)
    // An A4 printer whose device, on a port of 127.0.0.1 where nothing listens, cannot be reached:
    // its first job fails within seconds, and the print system pauses the queue as after any
    // failed job. Returns once that job has made it pause.
    bool addUnreachablePrinter(const QString& name);
    bool paused(const QString& name);
    bool cancelJobs(const QString& name); // every job waiting in the queue
    bool remove(const QString& name);

    // Waits until every job has ended; false when one is still pending after the time given.
    bool waitForJobs(int msecs = 60000);
    // The PDFs the printer's driver wrote, and the documents the server kept of its jobs (as sent).
    QStringList printed(const QString& name) const;
    QStringList keptJobs() const;

private:
    bool admin(const QStringList& args);

    QString m_folder;
    QString m_error;
    QProcess m_cupsd;
    QStringList m_configs; // the driver's configuration files, one a printer
};
