/*
 * Reads dates written as three runs of digits. readParts splits the text and checks its shape,
 * dateOf builds the QDate in the herd's order, and the two public readers differ only in the years
 * they accept. ReadSlashDate takes a four-digit year. ReadSpreadsheetDate also takes a two-digit
 * year, placing it in today's century or the one before.
 */
#include "core/DateDigits.h"

namespace {

struct DigitDate {
    int parts[3] = {0, 0, 0};
    int yearDigits = 0;
};

// Three runs of digits joined by one of separators (the same one twice): one or two digits, one or
// two, one to four.
std::optional<DigitDate> readParts(QStringView text, QStringView separators)
{
    constexpr int kMaxDigits[3] = {2, 2, 4};
    DigitDate out;
    int digits[3] = {0, 0, 0};
    int part = 0;
    QChar separator;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            // A run is refused before its digit is added, so no part can exceed 9999.
            if (++digits[part] > kMaxDigits[part])
                return std::nullopt;
            out.parts[part] = out.parts[part] * 10 + (c.unicode() - u'0');
        } else if (part < 2 && separators.contains(c) && (part == 0 || c == separator)) {
            // The first separator fixes the second: "1/2.2024" is refused.
            separator = c;
            ++part;
        } else {
            return std::nullopt;
        }
    }
    // An empty year run passes here with yearDigits 0; each caller refuses it by asking for 4 or 2
    // digits.
    if (part != 2 || digits[0] == 0 || digits[1] == 0)
        return std::nullopt;
    out.yearDigits = digits[2];
    return out;
}

QDate dateOf(const DigitDate& d, int year, bool monthFirst)
{
    // A day or month that does not exist, as in 31/02/2024, gives an invalid QDate rather than
    // nothing.
    return QDate(year, monthFirst ? d.parts[0] : d.parts[1], monthFirst ? d.parts[1] : d.parts[0]);
}

} // namespace

std::optional<QDate> ReadSlashDate(QStringView text, bool monthFirst)
{
    const std::optional<DigitDate> d = readParts(text, u"/");
    // Year 0000 has four digits but no QDate year, so it is refused.
    if (!d || d->yearDigits != 4 || d->parts[2] < 1)
        return std::nullopt;
    return dateOf(*d, d->parts[2], monthFirst);
}

std::optional<QDate> ReadSpreadsheetDate(QStringView text, bool monthFirst, const QDate& today)
{
    const std::optional<DigitDate> d = readParts(text, u"/.");
    if (!d)
        return std::nullopt;
    if (d->yearDigits == 4)
        return d->parts[2] < 1 ? std::nullopt : std::optional<QDate>(dateOf(*d, d->parts[2], monthFirst));
    if (d->yearDigits != 2)
        return std::nullopt;
    // In 2026 this is 2000: "07/03/30" first reads as 2030, which is later than today, so it
    // becomes 1930.
    const int century = today.year() / 100 * 100;
    const QDate date = dateOf(*d, century + d->parts[2], monthFirst);
    if (!date.isValid()) // no such day in this century's year (29 February): none in the last either
        return dateOf(*d, century - 100 + d->parts[2], monthFirst);
    return date > today ? dateOf(*d, century - 100 + d->parts[2], monthFirst) : date;
}
