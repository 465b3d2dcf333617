// The herd's date reader on digit runs of every length. Built twice: as a plain test and, with the
// reader compiled in, under the undefined-behaviour sanitizer, which stops at any signed overflow.
#include "core/DateDigits.h"

#include <QTest>

// Tests two date readers. ReadSlashDate takes text and a month-first flag. It returns an empty
// optional when the text lacks the expected shape, or a QDate that may be invalid when the shape
// fits but no such day exists. ReadSpreadsheetDate also takes a reference date that settles
// two-digit years. Each data slot builds rows of text, order flag, expected shape and expected
// date, and its matching slot checks the optional against them.
class tst_DateDigits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void read_data();
    void read();
    void everyLength();
    void spreadsheetYears_data();
    void spreadsheetYears();
};

void tst_DateDigits::read_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("monthFirst");
    QTest::addColumn<bool>("shaped"); // the text has the herd's shape
    QTest::addColumn<QDate>("date");
    QTest::newRow("day first") << "29/02/2024" << false << true << QDate(2024, 2, 29);
    QTest::newRow("month first") << "02/29/2024" << true << true << QDate(2024, 2, 29);
    QTest::newRow("one digit each") << "1/3/2024" << false << true << QDate(2024, 3, 1);
    // The shape fits, so a value comes back, but it is the invalid QDate() because February has no
    // 31st.
    QTest::newRow("no such day") << "31/02/2024" << false << true << QDate();
    // A cell with no separators is unshaped, whatever its digits are.
    QTest::newRow("CSV cell past 2^31") << "2147483648" << false << false << QDate();
    QTest::newRow("CSV cell of ten digits") << "9390039003" << true << false << QDate();
    QTest::newRow("long day") << "99999999999999999999/1/2024" << false << false << QDate();
    QTest::newRow("long month") << "1/4294967296/2024" << true << false << QDate();
    QTest::newRow("long year") << "1/1/2147483648" << false << false << QDate();
    QTest::newRow("three-digit day") << "001/1/2024" << false << false << QDate();
    QTest::newRow("five-digit year") << "1/1/20240" << false << false << QDate();
    QTest::newRow("no year") << "1/1/" << false << false << QDate();
    QTest::newRow("a fourth part") << "1/1/2024/1" << false << false << QDate();
}

void tst_DateDigits::read()
{
    QFETCH(QString, text);
    QFETCH(bool, monthFirst);
    QFETCH(bool, shaped);
    QFETCH(QDate, date);
    const std::optional<QDate> read = ReadSlashDate(text, monthFirst);
    // Shape alone decides has_value. The date column is compared only when a value exists, so it
    // is never checked for unshaped rows.
    QCOMPARE(read.has_value(), shaped);
    if (read)
        QCOMPARE(*read, date);
}

// Runs of 1 to 40 nines in each part, in both orders: only the herd's lengths read.
void tst_DateDigits::everyLength()
{
    // Lengths run far past the ten digits at which the rows above already exceed 2^31.
    for (int n = 1; n <= 40; ++n) {
        const QString run(n, QLatin1Char('9'));
        for (bool monthFirst : {false, true}) {
            QCOMPARE(ReadSlashDate(run, monthFirst).has_value(), false);
            // With the other parts fixed, a run of one or two nines is shaped. Only has_value is
            // checked, so "99/1/2024" passes even though day 99 gives an invalid date.
            QCOMPARE(ReadSlashDate(run + "/1/2024", monthFirst).has_value(), n <= 2);
            QCOMPARE(ReadSlashDate("1/" + run + "/2024", monthFirst).has_value(), n <= 2);
            // Only n == 4 (9999) passes, so the year must be exactly four digits.
            QCOMPARE(ReadSlashDate("1/1/" + run, monthFirst).has_value(), n == 4);
        }
    }
}

// Today is 14 December 2026: a two-digit year is the latest that is not after today.
void tst_DateDigits::spreadsheetYears_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("monthFirst");
    QTest::addColumn<bool>("shaped");
    QTest::addColumn<QDate>("date");
    QTest::newRow("19 is 2019") << "07/03/19" << false << true << QDate(2019, 3, 7);
    // 2030 would be after 14 December 2026, so 30 falls back a century to 1930.
    QTest::newRow("30 is 1930") << "07/03/30" << false << true << QDate(1930, 3, 7);
    QTest::newRow("today") << "14.12.26" << false << true << QDate(2026, 12, 14);
    // 15 December 2026 is one day past the reference, so the year drops to 1926.
    QTest::newRow("tomorrow is 1926") << "15.12.26" << false << true << QDate(1926, 12, 15);
    QTest::newRow("month first") << "12/15/26" << true << true << QDate(1926, 12, 15);
    QTest::newRow("leap day of 2000") << "29.02.00" << false << true << QDate(2000, 2, 29);
    // 2025 is chosen, and it has no 29 February, so the value returned is an invalid date.
    QTest::newRow("no leap day in 2025 or 1925") << "29/02/25" << false << true << QDate();
    QTest::newRow("four digits with dots") << "7.3.2019" << false << true << QDate(2019, 3, 7);
    QTest::newRow("year 0000") << "7.3.0000" << false << false << QDate();
    // The separators must all be the same mark.
    QTest::newRow("mixed marks") << "07.03/19" << false << false << QDate();
    QTest::newRow("three-digit year") << "07/03/019" << false << false << QDate();
    QTest::newRow("one-digit year") << "07/03/9" << false << false << QDate();
    QTest::newRow("dashes") << "07-03-19" << false << false << QDate();
    QTest::newRow("long run") << "7.3.99999999999999999999" << false << false << QDate();
}

void tst_DateDigits::spreadsheetYears()
{
    QFETCH(QString, text);
    QFETCH(bool, monthFirst);
    QFETCH(bool, shaped);
    QFETCH(QDate, date);
    // The fixed reference date pins "today", so the century rows give the same result on every
    // run.
    const std::optional<QDate> read = ReadSpreadsheetDate(text, monthFirst, QDate(2026, 12, 14));
    QCOMPARE(read.has_value(), shaped);
    if (read)
        QCOMPARE(*read, date);
}

// APPLESS means no QApplication is created. The slots need only QObject, QString and QDate.
QTEST_APPLESS_MAIN(tst_DateDigits)
#include "tst_datedigits.moc"
