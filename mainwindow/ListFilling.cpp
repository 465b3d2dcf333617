#include "mainwindow/ListFilling.h"

#include "core/AppState.h"

#include <algorithm>

void LoadTitleList(const QString& titles)
{
    // Every part before a "," is an entry as written, blanks and empty parts included; a last part
    // without a "," after it counts too.
    QStringList list = titles.split(QLatin1Char(','));
    if (titles.endsWith(QLatin1Char(',')))
        list.removeLast();
    // Shortest first; titles of equal length keep their order.
    std::stable_sort(list.begin(), list.end(),
                     [](const QString& a, const QString& b) { return a.size() < b.size(); });
    app().titleList = list;
}
