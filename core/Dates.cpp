#include "core/Dates.h"

#include "core/AppState.h"
#include "core/DateDigits.h"
#include "core/User.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {
// The short date format with its day and month reduced to one letter, so that "1/2/2024" reads too.
QString relaxedFormat(const QString& format)
{
    QString out = format;
    out.replace(QStringLiteral("dd"), QStringLiteral("d"));
    out.replace(QStringLiteral("MM"), QStringLiteral("M"));
    return out;
}

bool inYearRange(const QDate& date)
{
    return date.isValid() && date.year() >= 1 && date.year() <= 9999;
}
} // namespace

QString ShortDateFormat()
{
    const auto& user = app().currentUser;
    return ShortDateFormatFor(user ? user->Country : QString());
}

QString ShortDateFormatFor(const QString& country)
{
    return country == QLatin1String("United States") ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("dd/MM/yyyy");
}

QString ShortDateFormat(const QLocale& locale)
{
    const QString in = locale.dateFormat(QLocale::ShortFormat);
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < in.size();) {
        const QChar c = in.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            out += c;
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < in.size() && in.at(i + run) == c)
            ++run;
        if (!quoted && c == QLatin1Char('d') && run <= 2)
            out += QStringLiteral("dd");
        else if (!quoted && c == QLatin1Char('M') && run <= 2)
            out += QStringLiteral("MM");
        else if (!quoted && c == QLatin1Char('y'))
            out += QStringLiteral("yyyy");
        else
            out += QString(run, c);
        i += run;
    }
    return out;
}

QString FormatShortDate(const QDate& date, const QString& format)
{
    // The herd's two forms and the ISO sort key are written digit by digit: a list page formats
    // tens of thousands of dates, and Qt reads the pattern anew for each.
    const bool monthFirst = format == QLatin1String("MM/dd/yyyy");
    const bool iso = !monthFirst && format == QLatin1String("yyyy-MM-dd");
    if ((monthFirst || iso || format == QLatin1String("dd/MM/yyyy")) && date.isValid() && date.year() >= 1000 &&
        date.year() <= 9999) {
        int year = 0, month = 0, day = 0;
        date.getDate(&year, &month, &day);
        const auto two = [](QChar* at, int n) {
            at[0] = QChar(u'0' + n / 10);
            at[1] = QChar(u'0' + n % 10);
        };
        QChar text[10];
        QChar* y = iso ? text : text + 6;
        two(y, year / 100);
        two(y + 2, year % 100);
        if (iso) {
            text[4] = text[7] = QLatin1Char('-');
            two(text + 5, month);
            two(text + 8, day);
        } else {
            text[2] = text[5] = QLatin1Char('/');
            two(text, monthFirst ? month : day);
            two(text + 3, monthFirst ? day : month);
        }
        return QString(text, 10);
    }
    return date.toString(format);
}

QDate ParseShortDate(const QString& text, const QString& format)
{
    const QString trimmed = text.trimmed();
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (iso.match(trimmed).hasMatch())
        return QDate::fromString(trimmed, Qt::ISODate);
    // The herd's two forms are read digit by digit, as they are written: a list reads thousands of
    // dates, and Qt reads the pattern anew for each. Anything else goes to Qt.
    const bool monthFirst = format == QLatin1String("MM/dd/yyyy");
    if (monthFirst || format == QLatin1String("dd/MM/yyyy")) {
        if (const std::optional<QDate> date = ReadSlashDate(trimmed, monthFirst))
            return *date;
    }
    // A one-letter day and month read one or two digits. Qt reads a sign in a year ("1/2/-2025" as
    // 2025 BC), which no date column can hold.
    const QDate date = QDate::fromString(trimmed, relaxedFormat(format));
    return inYearRange(date) ? date : QDate();
}

QString FormatLogTime(const QTime& time)
{
    return QLocale::c().toString(time, QStringLiteral("hh:mmAP"));
}

QDate NoDate()
{
    return QDate(1925, 1, 1);
}

QString DateOrUnknown(const QVariant& value)
{
    if (value.isNull())
        return kUnknownDate;
    switch (value.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const QDate date = value.toDate();
        if (!date.isValid() || date.year() == NoDate().year())
            return kUnknownDate;
        return FormatShortDate(date);
    }
    default:
        break;
    }
    const QString text = value.toString();
    return text.contains(QStringLiteral("1925")) ? kUnknownDate : text;
}

QDate ReadDate(const QVariant& value, const QString& format)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return value.toDate();
    case QMetaType::QString:
    case QMetaType::QByteArray:
        break;
    default:
        return {};
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return {};
    // ISO first: "2024-02-29", or with a time after it.
    if (text.size() >= 10 && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-')) {
        const QDate iso = QDate::fromString(text.left(10), Qt::ISODate);
        if (inYearRange(iso) && (text.size() == 10 || text.at(10) == QLatin1Char('T') || text.at(10) == QLatin1Char(' ')))
            return iso;
    }
    return ParseShortDate(text, format);
}

QString FormatDateIso(const QVariant& value)
{
    const QDate date = ReadDate(value);
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QDate TypedDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    return ReadDate(QVariant(trimmed));
}
