/*
 * Checks the reminders page logic. ReminderLines filters reminder rows by the last 12 months and
 * by done state against a given today. Each reminder is turned into cells with a dd/mm/yyyy date,
 * an apostrophe for "$" and "/" for done. Separate checks cover the typed-text and date messages,
 * how typed dates follow the current user's country, and the save and update log lines.
 */
#include "core/AppState.h"
#include "core/Database.h"
#include "core/HerdData.h"
#include "core/User.h"
#include "herd/Reminders.h"
#include "support/DataFiles.h"
#include "support/TestEnv.h"

#include <QTest>

namespace {

// A fixed today, so the 12-month cut-off does not move with the clock.
const QDate kToday(2026, 12, 14);

// Writes a reminder row directly; done is the stored "y" or "n".
void add(const char* due, const char* text, const char* done)
{
    app().dbMain->exec(QStringLiteral("INSERT INTO reminders (duedate, reminder, done) VALUES (?, ?, ?)"),
                       {due, text, done});
}

// The reminder texts in listed order, so a whole list can be compared at once.
QStringList texts(const QList<ReminderLine>& lines)
{
    QStringList out;
    for (const ReminderLine& l : lines)
        out << l.text;
    return out;
}

} // namespace

class tst_Reminders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void filters_data();
    void filters();
    void lineCells();
    void problems_data();
    void problems();
    void typedDateFollowsTheHerdsCountry();
    void logLines();
};

void tst_Reminders::filters_data()
{
    QTest::addColumn<bool>("last12Months");
    QTest::addColumn<bool>("notCompleted");
    QTest::addColumn<QStringList>("listed");
    // The 12-month filter sets only a lower bound, so a due date in the future is still listed.
    QTest::newRow("open, last 12 months") << true << true << QStringList{"day after", "next year"};
    QTest::newRow("done, last 12 months") << true << false << QStringList{"done recently"};
    // Lines come in ascending due date.
    QTest::newRow("open, any date") << false << true << QStringList{"two years ago", "year ago", "day after", "next year"};
    QTest::newRow("done, any date") << false << false << QStringList{"done long ago", "done recently"};
}

void tst_Reminders::filters()
{
    QFETCH(bool, last12Months);
    QFETCH(bool, notCompleted);
    QFETCH(QStringList, listed);
    TestEnv env;
    NewDataFile();
    add("2027-03-01", "next year", "n");
    // 2025-12-14 is excluded from the last 12 months while 2025-12-15 is included, so the cut-off
    // date itself falls outside.
    add("2025-12-14", "year ago", "n"); // exactly 365 days before today
    add("2025-12-15", "day after", "n");
    add("2024-12-01", "two years ago", "n");
    add("2026-06-01", "done recently", "y");
    add("2020-01-01", "done long ago", "y");
    QCOMPARE(texts(ReminderLines(last12Months, notCompleted, kToday)), listed);
}

void tst_Reminders::lineCells()
{
    TestEnv env;
    NewDataFile();
    add("2026-04-07", "Vet$s visit", "y");
    const QList<ReminderLine> lines = ReminderLines(false, false, kToday);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].date, QStringLiteral("07/04/2026"));
    QCOMPARE(lines[0].sqlDate, QStringLiteral("2026-04-07"));
    QCOMPARE(lines[0].text, QStringLiteral("Vet's visit"));
    // A done reminder shows "/" in its cell.
    QCOMPARE(lines[0].done, QStringLiteral("/"));
}

void tst_Reminders::problems_data()
{
    const QString text = QStringLiteral("Please enter a short description of the reminder or appointment\r\n");
    const QString date = QStringLiteral("Please enter the reminder or appointment date in a valid date format");
    QTest::addColumn<QString>("reminder");
    QTest::addColumn<QString>("dateText");
    QTest::addColumn<QString>("message");
    // The text message comes first and ends in CRLF; the date message has no line end.
    QTest::newRow("both wrong") << "" << "32/13/2026" << text + date;
    QTest::newRow("no text") << "" << "1/2/2026" << text;
    QTest::newRow("no date") << "Worm" << "" << date;
    // A two-digit year is refused.
    QTest::newRow("two-digit year") << "Worm" << "01/02/26" << date;
    QTest::newRow("right") << "Worm" << "2026-02-01" << QString();
}

void tst_Reminders::problems()
{
    QFETCH(QString, reminder);
    QFETCH(QString, dateText);
    QFETCH(QString, message);
    TestEnv env;
    QCOMPARE(ReminderProblems(reminder, dateText), message);
}

void tst_Reminders::typedDateFollowsTheHerdsCountry()
{
    TestEnv env;
    // TypedDate reads the current user's country, so a user must be set first.
    app().currentUser = std::make_shared<User>();
    app().currentUser->Country = QStringLiteral("United Kingdom");
    // Under the United Kingdom the day comes first; under the United States the month comes first.
    QCOMPARE(TypedDate(QStringLiteral("04/07/2013")), QDate(2013, 7, 4));
    app().currentUser->Country = QStringLiteral("United States");
    QCOMPARE(TypedDate(QStringLiteral("04/07/2013")), QDate(2013, 4, 7));
}

void tst_Reminders::logLines()
{
    // In the save log line, the apostrophe in the text is written as "$".
    QCOMPARE(ReminderSaveLogLine(QStringLiteral("1/2/2026"), QStringLiteral("Jo's"), true),
             QStringLiteral("Save Reminder: DueDate - 1/2/2026 Jo$s - Done: y"));
    // The update line has an empty field before the date, kept as is.
    QCOMPARE(ReminderUpdateLogLine(QStringLiteral("01/02/2026"), QStringLiteral("Feed"), false),
             QStringLiteral("Update Reminders:  - 01/02/2026 Feed - Done: n"));
}

QTEST_MAIN(tst_Reminders)
#include "tst_reminders.moc"
