#include "mainwindow/PrintableList.h"

#include "core/AppState.h"
#include "core/CurrentDatabase.h"
#include "core/Database.h"
#include "core/Dates.h"
#include "core/NameRows.h"
#include "core/Numbers.h"
#include "core/Search.h"
#include "core/TextUtils.h"
#include "core/User.h"

#include <QHash>
#include <QRegularExpression>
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
        captions << DecodeQuote(name); // stored with "'" as "$"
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

namespace {

// The words of the stored sexes and dates met so far: a herd has few of each, and a list of the
// whole herd reads and writes each once.
struct ShownWords {
    QHash<QString, QString> sexes;
    QHash<QString, QString> dates;
};

// One row of the list from the stored texts, text(i) in the order of kColumns; a NULL date of
// birth as an empty text.
template <class Text>
QStringList printableRow(Text&& text, ShownWords& words)
{
    const QString stored = text(3);
    auto date = words.dates.find(stored);
    if (date == words.dates.end()) {
        const QDate born = stored.isEmpty() ? QDate() : ReadDate(QVariant(stored));
        date = words.dates.insert(stored, born.isValid() ? FormatShortDate(born) : stored);
    }
    const QString sexStored = text(2);
    auto sex = words.sexes.find(sexStored);
    if (sex == words.sexes.end())
        sex = words.sexes.insert(sexStored, GetSexWord(sexStored));
    QStringList row;
    row.reserve(13);
    row << text(0) << DecodeQuote(text(1)) << *sex << *date << text(4) << text(5) << text(6);
    for (int k = 1; k <= 6; ++k)
        row << DecodeQuote(text(6 + k));
    return row;
}

const char* const kColumns = "ID, name, Sex, DOB, Colour, Tag, Cage, CustomField1, CustomField2, CustomField3, "
                             "CustomField4, CustomField5, CustomField6";

} // namespace

QList<QStringList> PrintableListRowsOf(const SearchRowsStatement& search, const QStringList& storedNames,
                                       const std::function<bool()>& step)
{
    QList<QStringList> rows;
    if (search.sql.isEmpty())
        return rows;
    // The search's own statement, flattened by SQLite: its conditions and order stay, the name
    // index finds the animals asked for.
    QString sql = QStringLiteral("SELECT ") + QLatin1String(kColumns) + QStringLiteral(" FROM (") + search.sql +
                  QLatin1Char(')');
    QVariantList params = search.params;
    if (!storedNames.isEmpty()) {
        QStringList marks;
        for (const QString& name : storedNames) {
            marks << QStringLiteral("?");
            params << name;
        }
        sql += QStringLiteral(" WHERE name IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    // Read through SQLite's own interface: a list of the whole herd makes no QVariant per value.
    ShownWords words;
    bool stopped = false;
    ForEachRawRow(CurrentDatabase(), sql, params, [&](sqlite3_stmt* row) {
        if (stopped)
            return;
        rows << printableRow([&](int i) { return QString::fromUtf8(ColumnText(row, i)); }, words);
        stopped = step && !step();
    });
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
