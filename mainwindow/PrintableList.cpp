#include "mainwindow/PrintableList.h"

#include "core/AppState.h"
#include "core/Dates.h"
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

const QList<double>& PrintableListWidths()
{
    static const QList<double> widths{0.0,      1.0 / 5,  1.0 / 20, 1.0 / 15, 1.0 / 8,  1.0 / 20, 1.0 / 20,
                                      1.0 / 16, 1.0 / 16, 1.0 / 16, 1.0 / 16, 1.0 / 16, 1.0 / 16};
    return widths;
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

QList<int> PrintableListColumnWidths(int listWidth, const QList<int>& minimums)
{
    const QList<double>& shares = PrintableListWidths();
    QList<int> widths;
    int excess = 0;
    int room = 0;
    for (int c = 0; c < shares.size(); ++c) {
        const int share = int(std::floor(listWidth * shares[c]));
        const int minimum = shares[c] > 0 ? minimums.value(c) : 0; // a hidden column stays hidden
        widths << std::max(share, minimum);
        excess += std::max(0, minimum - share);
        room += std::max(0, share - minimum);
    }
    if (excess == 0 || room == 0)
        return widths;
    const double taken = std::min(1.0, double(excess) / room);
    for (int c = 0; c < shares.size(); ++c) {
        const int minimum = shares[c] > 0 ? minimums.value(c) : 0;
        if (widths[c] > minimum)
            widths[c] -= int(std::ceil((widths[c] - minimum) * taken));
        widths[c] = std::max(widths[c], minimum);
    }
    return widths;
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
    static const QRegularExpression count(QStringLiteral("^(Search Result: )\\d+( records found)"));
    QString title = searchCaption;
    const QRegularExpressionMatch m = count.match(title);
    if (m.hasMatch())
        title.replace(0, m.capturedLength(), m.captured(1) + QString::number(rowsPrinted) + m.captured(2));
    return title;
}
