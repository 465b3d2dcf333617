#pragma once

#include <QString>

// The key under which names compare as the data file's name columns do (COLLATE NOCASE): ASCII
// letters folded to lower case, every other character kept.
inline QString NoCaseKey(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    }
    return out;
}
