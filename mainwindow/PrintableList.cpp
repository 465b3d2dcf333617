#include "mainwindow/PrintableList.h"

#include "core/AppState.h"
#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/Search.h"
#include "core/TextUtils.h"
#include "core/User.h"

#include <QRegularExpression>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

QStringList PrintableListCaptions()
{
    QStringList captions{QStringLiteral("ID"),  QStringLiteral("Name"),           QStringLiteral("Sex"),
                         QStringLiteral("DOB"), LocalWord(QStringLiteral("Colour")), QStringLiteral("Identification"),
                         QStringLiteral("Cage")};
    const User* user = app().currentUser.get();
    const QString names[] = {user ? user->CustomName1 : QString(), user ? user->CustomName2 : QString(),
                             user ? user->CustomName3 : QString(), user ? user->CustomName4 : QString(),
                             user ? user->CustomName5 : QString(), user ? user->CustomName6 : QString()};
    for (const QString& name : names)
        captions << name;
    return captions;
}

QMap<int, QString> PrintableListRoomTexts()
{
    QString sex;
    for (const char* stored : {"male", "female", "undefined"}) {
        const QString word = GetSexWord(QLatin1String(stored));
        if (word.size() > sex.size())
            sex = word;
    }
    return {{2, sex}, {3, FormatShortDate(QDate(2026, 12, 28))}};
}

QList<QStringList> PrintableListRows()
{
    QList<QStringList> rows;
    for (const QSqlRecord& record : SearchResultRows()) {
        auto text = [&](const char* column) { return record.value(QLatin1String(column)).toString(); };
        const QVariant dob = record.value(QStringLiteral("DOB"));
        const QDate born = dob.isNull() ? QDate() : ReadDate(dob);
        QStringList row{text("ID"),
                        DecodeQuote(text("name")),
                        GetSexWord(text("Sex")),
                        born.isValid() ? FormatShortDate(born) : text("DOB"),
                        text("Colour"),
                        text("Tag"),
                        text("Cage")};
        for (int k = 1; k <= 6; ++k)
            row << DecodeQuote(record.value(QStringLiteral("CustomField%1").arg(k)).toString());
        rows << row;
    }
    return rows;
}

QString PrintableListTitle(const QString& searchCaption, qsizetype rowsPrinted)
{
    // The count in the desktop's digits, as the caption shows it.
    static const QRegularExpression count(QStringLiteral("^(Search Result: )\\d+( records found)"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    QString title = searchCaption;
    const QRegularExpressionMatch m = count.match(title);
    if (m.hasMatch())
        title.replace(0, m.capturedLength(), m.captured(1) + CountText(rowsPrinted) + m.captured(2));
    return title;
}
