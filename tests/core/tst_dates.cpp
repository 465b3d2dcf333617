#include "core/Dates.h"
#include "support/TestEnv.h"

#include <QTest>

namespace {
const QLocale gb(QLocale::English, QLocale::UnitedKingdom);
const QLocale us(QLocale::English, QLocale::UnitedStates);
} // namespace

class tst_Dates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shortDateRoundTrip_data();
    void shortDateRoundTrip();
    void parseShortDate_data();
    void parseShortDate();
    void dateOrUnknown_data();
    void dateOrUnknown();
    void formatDateIso_data();
    void formatDateIso();
};

void tst_Dates::shortDateRoundTrip_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    QTest::newRow("no-date marker gb") << gb << QDate(1925, 1, 1) << "01/01/1925";
    QTest::newRow("leap day gb") << gb << QDate(2024, 2, 29) << "29/02/2024";
    QTest::newRow("no-date marker us") << us << QDate(1925, 1, 1) << "01/01/1925";
    QTest::newRow("leap day us") << us << QDate(2024, 2, 29) << "02/29/2024"; // en_US's own is "M/d/yy"
}

void tst_Dates::shortDateRoundTrip()
{
    QFETCH(QLocale, locale);
    QFETCH(QDate, date);
    QFETCH(QString, text);
    QCOMPARE(FormatShortDate(date, locale), text);
    QCOMPARE(ParseShortDate(text, locale), date);
    // The default locale is what every date text uses.
    TestEnv env; // en_GB
    QCOMPARE(FormatShortDate(date), FormatShortDate(date, gb));
}

void tst_Dates::parseShortDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("one-digit day and month") << "1/2/2024" << QDate(2024, 2, 1);
    QTest::newRow("blanks around") << " 14/12/2026 " << QDate(2026, 12, 14);
    QTest::newRow("not a leap year") << "29/02/2023" << QDate();
    QTest::newRow("31 February") << "31/02/2020" << QDate();
    QTest::newRow("two-digit year") << "01/01/25" << QDate();
    QTest::newRow("ISO is not the short format") << "2024-02-29" << QDate();
    QTest::newRow("word") << "Unknown" << QDate();
}

void tst_Dates::parseShortDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    QCOMPARE(ParseShortDate(text, gb), expected);
}

void tst_Dates::dateOrUnknown_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("marker text") << QVariant("01/01/1925") << "Unknown";
    QTest::newRow("other text with 1925") << QVariant("3 March 1925") << "Unknown";
    QTest::newRow("date text") << QVariant("14/12/2026") << "14/12/2026";
    QTest::newRow("empty text") << QVariant("") << "";
    QTest::newRow("null") << QVariant() << "Unknown";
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
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2026, 12, 14), QTime(14, 5))) << "2026-12-14";
    QTest::newRow("short date text") << QVariant("01/01/1925") << "1925-01-01";
    QTest::newRow("ISO text") << QVariant("2024-02-29") << "2024-02-29";
    QTest::newRow("ISO with time") << QVariant("2024-02-29 10:00:00") << "2024-02-29";
    QTest::newRow("not a date") << QVariant("Unknown") << "";
    QTest::newRow("bad ISO") << QVariant("2023-02-29") << "";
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

QTEST_GUILESS_MAIN(tst_Dates)
#include "tst_dates.moc"
