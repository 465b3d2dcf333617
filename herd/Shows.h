#pragma once

#include "core/RowUpdate.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>

// Show results: table shows, one row per result of one animal at one show. Every text is stored
// with "'" as "$"; showDate is an ISO date.

struct ShowLine {
    qint64 id = 0;
    QString name;     // the animal's full name
    QString show;
    QString date;     // short date
    QString className;
    QString entries;
    QString place;
    QString points;
    QString judge;
    QString awards;   // ShortText(awards, 60)
    QString sqlDate;  // "yyyy-MM-dd", the date column's sort key
};
Q_DECLARE_TYPEINFO(ShowLine, Q_RELOCATABLE_TYPE); // long lists grow without copying their rows

// The results of the animal stored as dbName, in the order they were added.
QList<ShowLine> ShowLinesByName(const QString& dbName);
// The results dated in that year (yearText a whole number; anything else lists none), by date.
QList<ShowLine> ShowLinesByYear(const QString& yearText);
// The results dated after the same day one calendar year before today (29 February goes back to
// 28 February), by date.
QList<ShowLine> ShowLinesOfLast12Months(const QDate& today);
QDate ShowsCutOff(const QDate& today);

// The editor's boxes, as shown.
struct ShowResult {
    QString name;
    QString show;
    QString date;
    QString className;
    QString entries;
    QString place;
    QString points;
    QString judge;
    QString awards;
};

// The stored row, decoded, as the editor shows it; throws AppError 3021 when there is none.
ShowResult LoadShowResult(qint64 id);
// The check of show and date: the show message, then a carriage return (character 13) and the
// date message naming dateFormat. Empty when both are right.
QString ShowProblems(const ShowResult& result, const QString& dateFormat);

qint64 InsertShowResult(const ShowResult& result);
void UpdateShowResult(qint64 id, const ShowResult& result, const WrittenColumns& only = std::nullopt);
void DeleteShowResult(qint64 id);
QString ShowSaveLogLine(const ShowResult& result);
