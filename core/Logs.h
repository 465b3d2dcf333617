#pragma once

#include <QString>
#include <QStringList>

// The activity log "Save.txt" and the error log "Errors.txt" in the application-data folder.
// Each line: short date, " ", time "hh:mmAP", " - ", message, CR LF. Failures are silent, but a log
// that is not a regular file (a pipe, a folder) is skipped and said once (core/OwnFile).
void WriteSaveLog(const QString& message);
// Many lines at once, in one append (a schedule's doses).
void WriteSaveLog(const QStringList& messages);
void WriteErrorLog(const QString& message);
void DeleteSaveLog();
void DeleteErrorLog();

class AppError;

// The common error report: a critical box titled title with the number, CR LF and the description,
// then (when context is not empty) the error-log line context & number & " - " & description.
void ReportError(const AppError& error, const QString& context, const QString& title = QStringLiteral("Brevalon"));
// How many errors ReportError has told in this run: a caller that sees it grow while its work ran
// knows the user has been told why, and says nothing more.
quint64 ReportedErrorCount();

QString SaveLogPath();
QString ErrorLogPath();
QString LogLine(const QString& message);
