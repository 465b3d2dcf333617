#include "core/DateDigits.h"

std::optional<QDate> ReadSlashDate(QStringView text, bool monthFirst)
{
    constexpr int kMaxDigits[3] = {2, 2, 4};
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int part = 0;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            if (++digits[part] > kMaxDigits[part])
                return std::nullopt;
            parts[part] = parts[part] * 10 + (c.unicode() - u'0');
        } else if (c == QLatin1Char('/') && part < 2) {
            ++part;
        } else {
            return std::nullopt;
        }
    }
    if (part != 2 || digits[0] == 0 || digits[1] == 0 || digits[2] != 4 || parts[2] < 1)
        return std::nullopt;
    return QDate(parts[2], monthFirst ? parts[0] : parts[1], monthFirst ? parts[1] : parts[0]);
}
