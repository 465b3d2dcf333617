/*
 * Builds the paths of the two logs in the application-data folder, stamps each line with the
 * program clock's date and time, and appends to or deletes those logs. ReportError adds one to a
 * file-wide counter, which ReportedErrorCount returns. It then shows a box that depends on the
 * error number, and it writes an error-log line when a context is given.
 */
#include "core/Logs.h"

#include "core/AppState.h"
#include "core/Dates.h"
#include "core/DriveFaults.h"
#include "core/Errors.h"
#include "core/OwnFile.h"
#include "core/Prompt.h"
#include "core/TextFile.h"

#include <QFile>

QString SaveLogPath()
{
    return app().appDataFolder + QStringLiteral("Save.txt");
}

QString ErrorLogPath()
{
    return app().appDataFolder + QStringLiteral("Errors.txt");
}

QString LogLine(const QString& message)
{
    const QDateTime now = app().clock().now();
    return FormatShortDate(now.date()) + QLatin1Char(' ') + FormatLogTime(now.time()) + QStringLiteral(" - ") +
           message;
}

void WriteSaveLog(const QString& message)
{
    AppendTextLine(SaveLogPath(), LogLine(message));
}

void WriteSaveLog(const QStringList& messages)
{
    if (messages.isEmpty())
        return;
    // LogLine with an empty message gives the stamp and " - " alone, so every message of the batch
    // carries the same time.
    const QByteArray stamp = LogLine(QString()).toUtf8(); // one time for the lot
    QByteArray bytes;
    for (const QString& message : messages)
        bytes += stamp + message.toUtf8() + "\r\n";
    AppendOwnFile(SaveLogPath(), bytes);
}

void WriteErrorLog(const QString& message)
{
    AppendTextLine(ErrorLogPath(), LogLine(message));
}

void DeleteSaveLog()
{
    QFile::remove(SaveLogPath());
}

void DeleteErrorLog()
{
    QFile::remove(ErrorLogPath());
}

namespace {
quint64 reportedErrors = 0;
}

quint64 ReportedErrorCount()
{
    return reportedErrors;
}

void ReportError(const AppError& error, const QString& context, const QString& title)
{
    // The count goes up before any box, so the four file errors below raise ReportedErrorCount as
    // well.
    ++reportedErrors;
    // These four numbers get an exclamation box with a title chosen by the number and no number
    // shown; the caller's title is not used.
    if (error.number() == ErrorNumber::DataFileGone || error.number() == ErrorNumber::CannotWrite ||
        error.number() == ErrorNumber::ReadFailed || error.number() == ErrorNumber::LockFailed) {
        // The program's own words, naming the file: no number to look up.
        const QString shownTitle = error.number() == ErrorNumber::CannotWrite  ? QStringLiteral("Not saved")
                                   : error.number() == ErrorNumber::ReadFailed ? DriveReadFailedTitle()
                                   : error.number() == ErrorNumber::LockFailed ? QStringLiteral("Data file not opened")
                                                                               : QStringLiteral("Data file moved");
        MsgBox(error.description(), Prompt::Buttons::Ok, Prompt::Icon::Exclamation, shownTitle);
        if (!context.isEmpty())
            WriteErrorLog(error.logText(context));
        return;
    }
    MsgBox(QString::number(error.number()) + QStringLiteral("\r\n") + error.description(), Prompt::Buttons::Ok,
           Prompt::Icon::Critical, title);
    if (!context.isEmpty())
        WriteErrorLog(error.logText(context));
}
