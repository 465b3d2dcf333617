#pragma once

#include <QList>
#include <QMap>
#include <QSize>
#include <QString>

class QAbstractItemView;
class QTreeView;

// Where a report-style list's columns get their widths: nowhere else.
//
// Each shown column is as wide as its heading and its widest text (of its first 200 rows), and
// never narrower than its least width (minimums, by column). When they all fit, the room left goes
// to the last shown column. When they do not, the columns whose texts fit an even share of the room keep their
// widths and the others share what is left (their long texts cut in the middle), never narrower
// than their headings and least widths: the list scrolls sideways only when those do not fit.
// Hidden columns stay hidden. The list is fitted again when its width changes, unless the user has
// dragged a column's edge since: that width lasts until the next fit (the next fill).
void FitListColumns(QTreeView* list, const QMap<int, int>& minimums = {});

// The widths the fit gives: each column needs needs[c] and takes no less than least[c] (a hidden
// column needs 0); room is the width the list shows.
QList<int> FittedColumnWidths(const QList<int>& needs, const QList<int>& least, int room);

// The width a cell of the list needs to show text whole: the list's font and the style's margins.
int CellTextWidth(const QAbstractItemView* list, const QString& text);

// What a cell that fills its column whatever its width (a line of full stops between groups)
// answers for Qt::SizeHintRole: a text row's height and no width, so the fit gives it none.
QSize FillerCellSize(const QAbstractItemView* list);
