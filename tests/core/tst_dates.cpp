/*
 * Tests the short-date helpers. Formatting and parsing must follow the current user's country
 * rather than the desktop locale, and bad or out-of-range text must give a null QDate.
 * DateOrUnknown and FormatDateIso must turn variants into the expected text. Each test makes a
 * fresh TestEnv and then, where the country matters, installs a user with that country before
 * calling the helpers. One brute-force test compares the hand-written reader against
 * QDate::fromString over some twenty thousand generated strings.
 */
#include "core/AppState.h"
#include "core/Dates.h"
#include "core/User.h"
#include "support/TestEnv.h"

#include <QTest>

namespace {
// Exact country texts; the "country spelt otherwise" row expects a lower-case spelling not to
// count as the US.
const QString uk = QStringLiteral("United Kingdom");
const QString usa = QStringLiteral("United States");

// Replaces the current user with a fresh User holding only the country, so no setting from an
// earlier row carries over; each test calls it after making its TestEnv.
void setCountry(const QString& country)
{
    app().currentUser = std::make_shared<User>();
    app().currentUser->Country = country;
}
} // namespace

class tst_Dates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void herdCountryNotLocale_data();
    void herdCountryNotLocale();
    void parseShortDate_data();
    void parseShortDate();
    void parseShortDateReadsAsQtDoes();
    void dateOrUnknown_data();
    void dateOrUnknown();
    void formatDateIso_data();
    void formatDateIso();
};

void tst_Dates::herdCountryNotLocale_data()
{
    QTest::addColumn<QString>("country");
    QTest::addColumn<QLocale>("desktop");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    const QLocale enGb(QLocale::English, QLocale::UnitedKingdom);
    const QLocale enUs(QLocale::English, QLocale::UnitedStates);
    // The UK order is day first: 5 April 2024 reads 05/04/2024.
    QTest::newRow("UK herd, en_GB desktop") << uk << enGb << "05/04/2024" << QDate(2024, 4, 5);
    // The desktop is en_US, yet the UK user still gets day first.
    QTest::newRow("UK herd, en_US desktop") << uk << enUs << "05/04/2024" << QDate(2024, 4, 5);
    QTest::newRow("UK herd, C desktop") << uk << QLocale::c() << "05/04/2024" << QDate(2024, 4, 5);
    // US order puts the month first, so 5 April 2024 is 04/05/2024 even on an en_GB desktop.
    QTest::newRow("US herd, en_GB desktop") << usa << enGb << "04/05/2024" << QDate(2024, 4, 5);
    QTest::newRow("US herd, C desktop") << usa << QLocale::c() << "04/05/2024" << QDate(2024, 4, 5);
    // A country that is neither gets day first, shown here with a leap day that only reads one
    // way.
    QTest::newRow("other country") << "Germany" << enUs << "29/02/2024" << QDate(2024, 2, 29);
    // Only the exact "United States" text picks month first; this spelling gets day first, so 5
    // April is 05/04/2024.
    QTest::newRow("country spelt otherwise") << "united states" << enUs << "05/04/2024" << QDate(2024, 4, 5);
    // Day and month are both 01, so the order cannot tell; the row checks that the marker date
    // itself formats and reads back plainly.
    QTest::newRow("no-date marker") << usa << enGb << "01/01/1925" << QDate(1925, 1, 1);
}

void tst_Dates::herdCountryNotLocale()
{
    QFETCH(QString, country);
    QFETCH(QLocale, desktop);
    QFETCH(QString, text);
    QFETCH(QDate, date);
    TestEnv env;
    // The desktop locale is set before the user so that each row shows the locale is ignored.
    QLocale::setDefault(desktop);
    setCountry(country);
    // All three calls must agree: formatting gives the row's text, and both readers give the same
    // date back.
    QCOMPARE(FormatShortDate(date), text);
    QCOMPARE(ParseShortDate(text), date);
    QCOMPARE(ReadDate(text), date);
    // For a real date outside 1925, DateOrUnknown gives the same text as FormatShortDate under
    // every country and locale.
    QCOMPARE(DateOrUnknown(QVariant(QDate(2024, 4, 5))), FormatShortDate(QDate(2024, 4, 5)));
}

void tst_Dates::parseShortDate_data()
{
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");
    // One-digit day and month are accepted, in both orders.
    QTest::newRow("one-digit day and month") << uk << "1/3/2024" << QDate(2024, 3, 1);
    QTest::newRow("one-digit, US") << usa << "3/1/2024" << QDate(2024, 3, 1);
    // ISO text is read whatever the user's country.
    QTest::newRow("ISO") << uk << "2024-03-01" << QDate(2024, 3, 1);
    QTest::newRow("ISO, US") << usa << "2024-03-01" << QDate(2024, 3, 1);
    QTest::newRow("blanks around") << uk << " 14/12/2026 " << QDate(2026, 12, 14);
    // In US order 13 would be the month, so there is no date.
    QTest::newRow("day 13 is no month") << usa << "13/01/2024" << QDate();
    QTest::newRow("not a leap year") << uk << "29/02/2023" << QDate();
    QTest::newRow("31 February") << uk << "31/02/2020" << QDate();
    // Two-digit years are refused rather than widened to a century.
    QTest::newRow("two-digit year") << uk << "01/01/25" << QDate();
    // ISO text is checked too: 2023 has no 29 February.
    QTest::newRow("bad ISO") << uk << "2023-02-29" << QDate();
    QTest::newRow("word") << uk << "Unknown" << QDate();
    QTest::newRow("empty") << uk << "" << QDate();
    // A run of digits worth more than a whole number holds is no date.
    QTest::newRow("2147483648") << uk << "2147483648" << QDate();
    QTest::newRow("9390039003, US") << usa << "9390039003" << QDate();
    // A year with more digits than a year can hold gives no date.
    QTest::newRow("long year") << uk << "1/1/99999999999" << QDate();
    // Qt reads a sign in a year: no date column can hold a year before 1.
    QTest::newRow("year before 1") << uk << "1/2/-2025" << QDate();
    QTest::newRow("year before 1, US") << usa << "1/2/-2025" << QDate();
    // Year 0 is refused, as is any negative year.
    QTest::newRow("year 0") << uk << "1/2/0000" << QDate();
    QTest::newRow("ISO before year 1") << uk << "-2025-02-01" << QDate();
    // Year 1 is the lowest year accepted.
    QTest::newRow("year 1") << uk << "1/2/0001" << QDate(1, 2, 1);
    QTest::newRow("all noughts") << uk << "0/0/0" << QDate();
    QTest::newRow("31 April") << uk << "31/04/2026" << QDate();
    QTest::newRow("two-digit year, US") << usa << "1/2/40" << QDate();
}

void tst_Dates::parseShortDate()
{
    QFETCH(QString, country);
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    TestEnv env;
    setCountry(country);
    // ParseShortDate and ReadDate must give the same result on every row.
    QCOMPARE(ParseShortDate(text), expected);
    QCOMPARE(ReadDate(text), expected); // a CSV cell
}

// The herd's forms are read without Qt's pattern reader, with the same result for any text.
void tst_Dates::parseShortDateReadsAsQtDoes()
{
    // The pieces mix empty, zero, valid and out-of-range day and month values, plus a three-digit
    // part.
    const QStringList pieces{"", "0", "1", "9", "01", "12", "13", "29", "31", "32", "123"};
    // The years include 0000, a two-digit year and a five-digit year, so the reader's year rules
    // are compared with Qt's as well.
    const QStringList years{"2013", "2012", "0000", "0001", "13", "20130", "9999"};
    int compared = 0;
    // Both layouts are covered, and the user's country plays no part because the format is passed
    // in.
    for (const QString& format : {QStringLiteral("dd/MM/yyyy"), QStringLiteral("MM/dd/yyyy")}) {
        QString relaxed = format;
        // dd/MM/yyyy becomes d/M/yyyy, so Qt takes one-digit and two-digit parts alike, which is
        // what ParseShortDate must match.
        relaxed.replace("dd", "d").replace("MM", "M");
        for (const QString& a : pieces) {
            for (const QString& b : pieces) {
                for (const QString& y : years) {
                    for (const QString& sep : {QStringLiteral("/"), QStringLiteral("-"), QStringLiteral(".")}) {
                        // Each combination is tried plain, padded with blanks, with a trailing
                        // separator, and with a trailing letter.
                        for (const QString& text : {a + sep + b + sep + y, " " + a + sep + b + sep + y + " ",
                                                    a + sep + b + sep + y + sep, a + "/" + b + "/" + y + "x"}) {
                            // Qt is given the trimmed text, so ParseShortDate must ignore the
                            // blanks just as trimming does.
                            QCOMPARE(ParseShortDate(text, format), QDate::fromString(text.trimmed(), relaxed));
                            ++compared;
                        }
                    }
                }
            }
        }
    }
    // Guards against the loops running empty: 2 formats x 11 x 11 pieces x 7 years x 3 separators
    // x 4 shapes gives 20328 comparisons.
    QVERIFY(compared > 10000);
}

void tst_Dates::dateOrUnknown_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    // Text holding 1925 anywhere, even text that is not a short date, gives Unknown.
    QTest::newRow("marker text") << QVariant("01/01/1925") << "Unknown";
    QTest::newRow("other text with 1925") << QVariant("3 March 1925") << "Unknown";
    // Other date text is passed through as it is.
    QTest::newRow("date text") << QVariant("14/12/2026") << "14/12/2026";
    // Empty text stays empty, while a null variant gives Unknown.
    QTest::newRow("empty text") << QVariant("") << "";
    QTest::newRow("null") << QVariant() << "Unknown";
    // A date value anywhere in 1925 gives Unknown, not only 1 January.
    QTest::newRow("date in 1925") << QVariant(QDate(1925, 6, 30)) << "Unknown";
    QTest::newRow("date") << QVariant(QDate(2024, 2, 29)) << "29/02/2024";
}

void tst_Dates::dateOrUnknown()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    TestEnv env;
    QCOMPARE(DateOrUnknown(value), expected);
}

void tst_Dates::formatDateIso_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("date") << QVariant(QDate(2024, 2, 29)) << "2024-02-29";
    // A QDateTime keeps only its date part.
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2026, 12, 14), QTime(14, 5))) << "2026-12-14";
    // Short date text is converted to ISO.
    QTest::newRow("short date text") << QVariant("01/01/1925") << "1925-01-01";
    QTest::newRow("ISO text") << QVariant("2024-02-29") << "2024-02-29";
    // Text with a time after an ISO date keeps only the date.
    QTest::newRow("ISO with time") << QVariant("2024-02-29 10:00:00") << "2024-02-29";
    QTest::newRow("not a date") << QVariant("Unknown") << "";
    QTest::newRow("bad ISO") << QVariant("2023-02-29") << "";
    // A number is not read as a date: it gives empty text.
    QTest::newRow("number") << QVariant(45000) << "";
    QTest::newRow("null") << QVariant() << "";
}

void tst_Dates::formatDateIso()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    TestEnv env;
    QCOMPARE(FormatDateIso(value), expected);
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(tst_Dates)
#include "tst_dates.moc"
