#pragma once

#include "core/RowUpdate.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>

// General tasks and appointments: table reminders. Due dates are ISO dates; the text is stored with
// "'" as "$"; done is "y" or "n".

struct ReminderLine {
    qint64 id = 0;
    QString date;    // the due date in the short date format
    QString text;    // decoded
    QString done;    // "/" when done, else "No "
    QString sqlDate; // "yyyy-MM-dd", the date column's sort key
};
Q_DECLARE_TYPEINFO(ReminderLine, Q_RELOCATABLE_TYPE); // long lists grow without copying their rows

// The reminders that are open (notCompleted) or done, by due date: with last12Months only those
// due after today - 365 days (the future included), otherwise whatever their date.
QList<ReminderLine> ReminderLines(bool last12Months, bool notCompleted, const QDate& today);

// The editor's check: the description message (ending CR LF) when the text is empty, then the
// date message when the date text is no date. Empty when both are right.
QString ReminderProblems(const QString& text, const QString& dateText);

qint64 InsertReminder(const QDate& due, const QString& text, bool done);
void UpdateReminder(qint64 id, const QDate& due, const QString& text, bool done,
                    const WrittenColumns& only = std::nullopt);
void DeleteReminder(qint64 id);
void DeleteAllReminders();

// The activity-log lines: the date as typed and the text with "'" as "$".
QString ReminderSaveLogLine(const QString& dateText, const QString& text, bool done);
QString ReminderUpdateLogLine(const QString& dateText, const QString& text, bool done);
