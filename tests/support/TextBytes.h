#pragma once

#include <QByteArray>
#include <QString>

// The text as UTF-16 bytes, low byte first or (bigEnd) high byte first, without a mark: what a
// spreadsheet's "Unicode text" holds after its mark.
inline QByteArray Utf16Bytes(const QString& text, bool bigEnd)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        out += bigEnd ? high : low;
        out += bigEnd ? low : high;
    }
    return out;
}
