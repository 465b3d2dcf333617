#include "core/Dates.h"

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

QString FormatShortDate(const QDate& date, const QLocale& locale)
{
    return locale.toString(date, ShortDateFormat(locale));
}

QDate ParseShortDate(const QString& text, const QLocale& locale)
{
    return locale.toDate(text.trimmed(), ShortDateFormat(locale));
}

QString FormatLogTime(const QTime& time, const QLocale& locale)
{
    return locale.toString(time, QStringLiteral("hh:mmAP"));
}
