#include "printing/LineBreaks.h"

QStringList BreakToWidth(const QString& line, double room, const std::function<double(const QString&)>& width)
{
    QStringList pieces;
    QString rest = line;
    while (rest.size() > 1 && width(rest) > room) {
        qsizetype cut = rest.size() - 1;
        while (cut > 1 && width(rest.left(cut)) > room)
            --cut;
        const qsizetype blank = rest.lastIndexOf(QLatin1Char(' '), cut - 1);
        if (blank > 0)
            cut = blank + 1;
        pieces << rest.left(cut);
        rest.remove(0, cut);
    }
    pieces << rest;
    return pieces;
}
