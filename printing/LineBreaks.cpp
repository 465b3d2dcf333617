#include "printing/LineBreaks.h"

QStringList BreakToWidth(const QString& line, double room, const std::function<double(const QString&)>& width)
{
    QStringList pieces;
    QString rest = line;
    while (rest.size() > 1 && width(rest) > room) {
        // The longest start that fits, at least one character (found by halving: a long text
        // is not measured once for every character).
        qsizetype cut = 1;
        for (qsizetype hi = rest.size() - 1; cut < hi;) {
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
