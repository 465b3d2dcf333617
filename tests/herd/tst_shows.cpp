/*
 * Checks the shows page logic. ShowsCutOff gives the date one year back, and the listings by last
 * 12 months, by year and by name read shows rows into cells. Those cells show the animal's prefix
 * and suffix, an apostrophe for "$" and awards on one line. Further checks cover the show and date
 * messages and a full round trip through insert, load, update and delete, plus the save log line.
 */
#include "core/AppState.h"
#include "core/Database.h"
#include "herd/Shows.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QTest>

namespace {

// Writes a show row with fixed class, number, place, points and judge; awards are optional.
void add(const char* name, const char* show, const char* date, const char* awards = "")
{
    app().dbMain->exec(QStringLiteral("INSERT INTO shows (name, show, showDate, class, competitorNum, place, Points, "
                                      "judge, awards) VALUES (?, ?, ?, 'Adult', '10', '1st', '9', 'J$s', ?)"),
                       {name, show, date, awards});
}

// The show names in listed order.
QStringList shows(const QList<ShowLine>& lines)
{
    QStringList out;
    for (const ShowLine& l : lines)
        out << l.show;
    return out;
}

} // namespace

class tst_Shows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cutOff_data();
    void cutOff();
    void listings();
    void problems_data();
    void problems();
    void storeAndLog();
};

void tst_Shows::cutOff_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("cutOff");
    QTest::newRow("plain") << QDate(2026, 12, 14) << QDate(2025, 12, 14);
    // With no 29 February in 2023, the cut-off becomes 28 February.
    QTest::newRow("29 February") << QDate(2024, 2, 29) << QDate(2023, 2, 28);
    QTest::newRow("1 March after a leap day") << QDate(2025, 3, 1) << QDate(2024, 3, 1);
}

void tst_Shows::cutOff()
{
    QFETCH(QDate, today);
    QFETCH(QDate, cutOff);
    QCOMPARE(ShowsCutOff(today), cutOff);
}

void tst_Shows::listings()
{
    TestEnv env;
    NewDataFile();
    AddAnimal(QStringLiteral("O$Hara"), {{"prefix", "Ch"}, {"suffix", "Jr"}});
    add("O$Hara", "Spring", "2026-03-20");
    // This show falls exactly on the cut-off for 2026-12-14 and is left out of the last 12 months.
    add("Bo", "Exactly a year", "2025-12-14");
    add("Bo", "Day after", "2025-12-15");
    add("O$Hara", "Winter", "2025-01-09", "Best in Show\r\nBest Doe");
    add("Bo", "Old year end", "2025-12-31");

    // The last-12-months listing runs in ascending date order.
    QCOMPARE(shows(ShowLinesOfLast12Months(QDate(2026, 12, 14))), (QStringList{"Day after", "Old year end", "Spring"}));
    QCOMPARE(shows(ShowLinesByYear(QStringLiteral("2025"))),
             (QStringList{"Winter", "Exactly a year", "Day after", "Old year end"}));
    // A year that is not a number lists nothing.
    QCOMPARE(shows(ShowLinesByYear(QStringLiteral("twenty"))), QStringList());
    const QList<ShowLine> own = ShowLinesByName(QStringLiteral("O$Hara"));
    // The by-name listing puts the newest show first.
    QCOMPARE(shows(own), (QStringList{"Spring", "Winter"}));
    QCOMPARE(own[1].name, QStringLiteral("Ch O'Hara Jr"));
    QCOMPARE(own[1].date, QStringLiteral("09/01/2025"));
    QCOMPARE(own[1].sqlDate, QStringLiteral("2025-01-09"));
    QCOMPARE(own[1].judge, QStringLiteral("J's"));
    // Each CRLF in awards becomes two spaces in the cell.
    QCOMPARE(own[1].awards, QStringLiteral("Best in Show  Best Doe"));
}

void tst_Shows::problems_data()
{
    // The date message starts with a CR and includes the format text passed to ShowProblems.
    const QString date = QStringLiteral("\rPlease enter the show date in date format  - ( dd/mm/yyyy )");
    QTest::addColumn<QString>("show");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("message");
    QTest::newRow("no date") << "Spring" << "" << date;
    // 31/02/2026 is not a real date; the show message comes before the date message.
    QTest::newRow("neither") << "" << "31/02/2026" << QStringLiteral("Please choose a show or type one in.") + date;
    QTest::newRow("no show") << "" << "1/2/2026" << "Please choose a show or type one in.";
    QTest::newRow("right") << "Spring" << "2026-02-01" << QString();
}

void tst_Shows::problems()
{
    QFETCH(QString, show);
    QFETCH(QString, date);
    QFETCH(QString, message);
    TestEnv env;
    ShowResult s;
    s.show = show;
    s.date = date;
    QCOMPARE(ShowProblems(s, QStringLiteral("dd/mm/yyyy")), message);
}

void tst_Shows::storeAndLog()
{
    TestEnv env;
    NewDataFile();
    // The awards hold a line break and 70 characters, to check that they survive storage
    // unchanged.
    ShowResult s{QStringLiteral("O'Hara"), QStringLiteral("Spring"), QStringLiteral("20/3/2026"), QStringLiteral("Adult"),
                 QStringLiteral("12"), QStringLiteral("1st"), QStringLiteral("5"), QStringLiteral("Jo"),
                 QStringLiteral("Best Doe\r\n") + QString(70, QLatin1Char('*'))};
    const qint64 id = InsertShowResult(s);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name || '|' || showDate FROM shows")),
             QStringList{"O$Hara|2026-03-20"});
    ShowResult back = LoadShowResult(id);
    // Loading gives back the stored awards unchanged, with the apostrophe in the name and the date
    // zero-padded.
    QCOMPARE(back.awards, s.awards);
    QCOMPARE(back.name, QStringLiteral("O'Hara"));
    QCOMPARE(back.date, QStringLiteral("20/03/2026"));
    back.place = QStringLiteral("2nd");
    UpdateShowResult(id, back);
    // An update that changes only the place leaves the awards as they were.
    QCOMPARE(LoadShowResult(id).awards, s.awards);
    QCOMPARE(LoadShowResult(id).place, QStringLiteral("2nd"));
    // The log line is checked with single-line awards.
    s.awards = QStringLiteral("Best Doe");
    QCOMPARE(ShowSaveLogLine(s),
             QStringLiteral("Save Show result: O'Hara , Show date - 20/3/2026, Show - Spring, Class - Adult,Competitor "
                            "Number - 12, Place - 1st, Points - 5,Judge - Jo, Awards - Best Doe"));
    DeleteShowResult(id);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT COUNT(*) FROM shows")), QStringList{"0"});
}

QTEST_MAIN(tst_Shows)
#include "tst_shows.moc"
