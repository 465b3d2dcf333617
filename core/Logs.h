#pragma once

#include <QString>

// The activity log "Save.txt" and the error log "Errors.txt" in the application-data folder.
// Each line: short date, " ", time "hh:mmAP", " - ", message, CR LF. Failures are silent.
void WriteSaveLog(const QString& message);
void WriteErrorLog(const QString& message);
void DeleteSaveLog();
void DeleteErrorLog();

QString SaveLogPath();
QString ErrorLogPath();
QString LogLine(const QString& message);
