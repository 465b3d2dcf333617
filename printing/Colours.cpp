/*
 * Turns the colour text a layout stores into a colour number, and a number into the colour drawn
 * on paper. The text overload chains the two and draws black for any text that does not parse.
 */
#include "printing/Colours.h"

std::optional<quint32> ColourNumber(const QString& text)
{
    QString t = text.trimmed();
    bool ok = false;
    qint64 value = 0;
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        t = t.mid(2);
        if (t.endsWith(QLatin1Char('&')))
            t.chop(1);
        if (t.isEmpty() || t.size() > 8)
            return std::nullopt;
        value = qint64(t.toULongLong(&ok, 16));
    } else {
        value = t.toLongLong(&ok, 10);
        // A negative decimal is the signed form of a system colour, as the old number type held it.
        if (ok && (value < -2147483648LL || value > 0xFFFFFFFFLL))
            ok = false;
    }
    if (!ok)
        return std::nullopt;
    // Masking keeps a negative decimal's bit pattern, so -2147483633 becomes 0x8000000F, the
    // button face colour.
    return quint32(value & 0xFFFFFFFFLL);
}

QColor PaperColour(quint32 number)
{
    if (number & kSystemColourFlag)
        return number == kButtonFaceColour ? QColor(0xF0, 0xF0, 0xF0) : QColor(Qt::black);
    // Red is the low byte, so "255" gives QColor(255, 0, 0).
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

QColor PaperColour(const QString& text)
{
    const std::optional<quint32> n = ColourNumber(text);
    return n ? PaperColour(*n) : QColor(Qt::black);
}
