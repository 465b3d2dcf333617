#include "printing/LineBreaks.h"

QStringList BreakToWidth(const QString& line, double room, const std::function<double(const QString&)>& width)
{
    QStringList pieces;
    QString rest = line;
    while (rest.size() > 1) {
        // The longest start that fits, at least one character: found by doubling a start that
        // fits and then halving, so that a long text is measured a few times, in short pieces.
        qsizetype cut = 1;
        qsizetype hi = -1;
        for (qsizetype step = 16; step < rest.size(); step *= 2) {
            if (width(rest.left(step)) > room) {
                hi = step - 1;
                break;
            }
            cut = step;
        }
        if (hi < 0) {
            if (width(rest) <= room)
                break;
            hi = rest.size() - 1;
        }
        while (cut < hi) {
            const qsizetype mid = (cut + hi + 1) / 2;
            if (width(rest.left(mid)) <= room)
                cut = mid;
            else
                hi = mid - 1;
        }
        const qsizetype blank = rest.lastIndexOf(QLatin1Char(' '), cut - 1);
        if (blank > 0)
            cut = blank + 1;
        pieces << rest.left(cut);
        rest.remove(0, cut);
    }
    pieces << rest;
    return pieces;
}
