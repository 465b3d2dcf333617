/*
 * Tests the calendar, which gathers dated events from the open data file (birthdays, litter
 * events, treatments and reminders) into sorted strings, renders them as an HTML page and writes
 * that page to the app data folder, either at once or through a background writer. Each test
 * builds a TestEnv with a fixed clock, opens a fresh data file with NewDataFile and inserts rows
 * through the helpers in the anonymous namespace. It then checks the items from
 * GetAllCalendarDates or CalendarItems, the HTML from CalendarPage, or the file the writers leave
 * behind. An item is a ten-character "yyyy/MM/dd" key followed directly by its text, so several
 * checks drop the key with mid(10). The background-writer tests control and observe the writer
 * through HoldCalendarWriter, WaitForCalendarPage and CalendarPagesWritten.
 */
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/Logs.h"
#include "core/User.h"
#include "mainwindow/Calendar.h"
#include "support/DataFiles.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QImage>
#include <QLocale>
#include <QScopeGuard>
#include <QTest>
#include <algorithm>

// The fixed clock stands at Monday 14/12/2026.
struct Mating {
    // Defaults to the dam name that the tests' animals and expected texts use.
    QString sow = QStringLiteral("Bella");
    // Each is ISO date text when set; left as an invalid QVariant when a test does not set it.
    QVariant due, mated, born;
    // The tests set 1 or a null value here, and either one drops every event of the litter.
    QVariant unsuccessful = 0;
    // Counts of offspring, held as text. An empty boars text with no other count gives neither a
    // wean nor a tag event, while a stored 0 still counts.
    QVariant boars, sows, undefined;
};
// Lets Mating serve as a QTest data column in matingEvents_data.
Q_DECLARE_METATYPE(Mating)

namespace {

// Gives the ISO text of today plus an offset, the form the tables store; iso(3) on 14/12/2026
// gives "2026-12-17".
QString iso(int daysFromToday)
{
    return app().clock().today().addDays(daysFromToday).toString(Qt::ISODate);
}

// Gives the calendar key of the same day, so key(0) is "2026/12/14", the key the tests expect for
// today.
QString key(int daysFromToday)
{
    return CalendarKey(app().clock().today().addDays(daysFromToday));
}

// The defaults make a living, unsold, owned animal. birthdaysOfCurrentStockOnly shows that -1 in
// deceased or sold, an owner of 0, or a null sold drops the birthday.
void addAnimal(const QString& name, const QVariant& dob, const QVariant& deceased = 0, const QVariant& sold = 0,
               const QVariant& owner = -1, const QString& prefix = {}, const QString& suffix = {})
{
    // The values bind to the placeholders in order, so the list must follow the column list.
    app().dbMain->exec(
        QStringLiteral("INSERT INTO tree (name, dob, deceased, sold, owner, prefix, suffix) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {name, dob, deceased, sold, owner, prefix, suffix});
}

void addMating(const Mating& m)
{
    app().dbMain->exec(QStringLiteral("INSERT INTO Breeding (Sow, Due, Mated, Born, Unsuccessful, numBoars, NumSows, "
                                      "numUndefined) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                       {m.sow, m.due, m.mated, m.born, m.unsuccessful, m.boars, m.sows, m.undefined});
}

// A done value of "n" keeps the treatment; "y" or a null value keeps it off the calendar (see
// windowEdges).
void addTreatment(const QString& name, const QString& treatment, const QVariant& due, const QVariant& done = "n")
{
    app().dbMain->exec(QStringLiteral("INSERT INTO vaccinations (name, vaccination, duedate, done) VALUES (?, ?, ?, ?)"),
                       {name, treatment, due, done});
}

// Reminders follow the same done rule as treatments.
void addReminder(const QString& text, const QVariant& due, const QVariant& done = "n")
{
    app().dbMain->exec(QStringLiteral("INSERT INTO reminders (reminder, duedate, done) VALUES (?, ?, ?)"),
                       {text, due, done});
}

// Sets the day counts that litter events are derived from. With rebreed 30, wean 42 and tag 28, a
// litter born on 2026-12-10 gives Can rebreed on 2027/01/09, Wean on 2027/01/21 and Band/tag on
// 2027/01/07. A nest box count of 25 after mating on 2026-11-20 gives Prepare nestbox on
// 2026/12/15.
void setDays(int rebreed, int wean, int tag, int nestBox)
{
    app().currentUser->Rebreed = rebreed;
    app().currentUser->Wean = wean;
    app().currentUser->Tag = tag;
    app().currentUser->NestBox = nestBox;
}

// The items between today's and the backup reminder's, whatever their day.
QStringList events()
{
    // Gathers from today - 31 - Rebreed days, the start of the breeding window. With Rebreed 0
    // that is 13/11/2026, the same date the other tests pass directly.
    QStringList items = GetAllCalendarDates(app().clock().today().addDays(-31 - app().currentUser->Rebreed));
    // Every gather adds today's bare key and the backup reminder whatever the data holds, so both
    // are removed and only the events under test are left.
    items.removeAll(key(0));
    items.removeAll(CalendarKey(QDate(2027, 1, 1)) + kBackupReminderText);
    return items;
}

// This is exactly the markup the page writes before an item's text, spacing included, because the
// checks match the page text exactly.
QString img(const QString& icon)
{
    return QStringLiteral("<img border='0'  src =icons/") + icon + QStringLiteral(".gif >  ");
}

// Closes the previous day's table and opens the next one. The colours seen in the tests are FFFF99
// with FF0000 for today, FFFFFF with 0000FF for later days and FFFFFF with 800080 for past days.
QString dayTable(const QString& background, const QString& colour, const QString& title)
{
    return QStringLiteral("<br></td></tr></table><br><table border='1' bgcolor='#") + background +
           QStringLiteral("' width='100%'><tr><td width='100%'><b><font size = '2'><font color='#") + colour +
           QStringLiteral("'>") + title + QStringLiteral("</b><font color='#") + colour + QStringLiteral("'><br>");
}

} // namespace

class tst_Calendar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyFileGivesTodayAndBackupReminder();
    void wordsStayEnglishOnAnyDesktop_data();
    void wordsStayEnglishOnAnyDesktop();
    void windowEdges_data();
    void windowEdges();
    void matingEvents_data();
    void matingEvents();
    void birthdaysOfCurrentStockOnly();
    void eventsOfOneDayShareOneTable();
    void oneDaySortsAsCaseInsensitiveComparison();
    void pictureFollowsWordsAnywhereInTheItem();
    void unreadableDateEndsGathering();
    void storedDateForms_data();
    void storedDateForms();
    void unwritableFolderKeepsPreviousPage();
    void busyPastDaysAreShownOnAsk_data();
    void busyPastDaysAreShownOnAsk();
    void laterWriteGivesTheWholePage();
    void newestPageWinsWhateverTheWriterDoes();
    void sortedInTwoStepsAsInOne();
};

void tst_Calendar::wordsStayEnglishOnAnyDesktop_data()
{
    // Includes "C" and non-English locales, so the English words cannot come from the desktop.
    QTest::addColumn<QString>("desktop");
    for (const char* name : {"de_DE", "en_US", "en_GB", "C", "fr_FR"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// The day and month names are the program's English whatever the desktop's language; the dates
// follow the herd's country (here the United Kingdom), never the desktop.
void tst_Calendar::wordsStayEnglishOnAnyDesktop()
{
    QFETCH(QString, desktop);
    // The explicit 15/12/2026 09:00 replaces the default clock, so the header reads Tuesday
    // December 15.
    TestEnv env(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    QLocale::setDefault(QLocale(desktop)); // after the test set-up, which fixes en_GB
    // The scope guard restores en_GB when the test returns, even after a failed check, so later
    // tests still see the set-up locale.
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); });
    NewDataFile();
    app().currentUser->Country = QStringLiteral("United Kingdom");
    // Confirms that the desktop locale really took effect; without this the checks below could
    // pass under en_GB alone.
    QCOMPARE(QLocale().name(), QLocale(desktop).name());
    const QString page = CalendarPage(GetAllCalendarDates(QDate(2026, 11, 13)));
    QVERIFY2(page.contains(QStringLiteral("Calendar<br><font size='1'> Tuesday December 15, 2026</td>")),
             qPrintable(page.left(600)));
    // The header range is in dd/MM/yyyy because the country is the United Kingdom, and it runs
    // from 14 days before today to one year after: 15/12/2026 gives 01/12/2026 to 15/12/2027.
    QVERIFY(page.contains(QStringLiteral("Calendar:</b>&nbsp;01/12/2026 to 15/12/2027<br>")));
    QVERIFY(page.contains(dayTable("FFFFFF", "0000FF", "Friday January 1, 2027")));
}

void tst_Calendar::emptyFileGivesTodayAndBackupReminder()
{
    // The default clock is Monday 14/12/2026.
    TestEnv env;
    NewDataFile();
    const QStringList items = GetAllCalendarDates(QDate(2026, 11, 13));
    // An empty file yields only today's bare key and the backup reminder on 2027/01/01.
    QCOMPARE(items, (QStringList{"2026/12/14", "2027/01/01" + kBackupReminderText}));

    // Returns the file path when the write succeeds.
    const std::optional<QString> path = WriteCalendarPage();
    QVERIFY(path);
    QCOMPARE(*path, app().appDataFolder + QStringLiteral("calendar.htm"));
    QFile file(*path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());
    // The file holds the same page as CalendarPage, encoded as UTF-8 and ended with CRLF.
    QCOMPARE(page, CalendarPage(items) + QStringLiteral("\r\n"));

    QVERIFY(page.startsWith(QStringLiteral("<html><head></head><body><table border='1'")));
    QVERIFY(page.contains(QStringLiteral("Calendar<br><font size='1'> Monday December 14, 2026</td></tr></table>")));
    QVERIFY(page.contains(QStringLiteral("<A HREF='javascript:printPage()'><p align='left'>Print this page</A></p>")));
    QVERIFY(page.contains(QStringLiteral("</table><br><p><b>Calendar:</b>&nbsp;30/11/2026 to 14/12/2027<br>"
                                         "<a href='#today'>Go to today</a></font>")));
    // Today: red on light yellow, the reminder picture and no text.
    QVERIFY(page.contains(dayTable("FFFF99", "FF0000", "TODAY<a name='today'></a>") + img("reminder") +
                          QStringLiteral("</font>")));
    // The backup reminder on the first of next month, in blue.
    QVERIFY(page.contains(dayTable("FFFFFF", "0000FF", "Friday January 1, 2027") + img("reminder") +
                          kBackupReminderText + QStringLiteral("</font></p></font></p></body></html>\r\n")));

    // The pictures that the page refers to sit in icons/ under the same folder, and each loads as
    // a 16 by 16 image.
    for (const char* icon : {"birthday", "health", "breeding", "reminder"}) {
        const QImage picture(app().appDataFolder + QStringLiteral("icons/") + QLatin1String(icon) +
                             QStringLiteral(".gif"));
        QCOMPARE(picture.size(), QSize(16, 16));
    }
}

void tst_Calendar::windowEdges_data()
{
    // Columns: the table to fill, the day offset, the done flag, whether events() gathers the item
    // and whether the page shows it. Reminders are gathered from 31 days back but shown from 13
    // days back, and both stop before 365 days ahead.
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("days");
    QTest::addColumn<QVariant>("done");
    QTest::addColumn<bool>("gathered");
    QTest::addColumn<bool>("shown");

    QTest::newRow("reminder 32 days back") << "reminders" << -32 << QVariant("n") << false << false;
    QTest::newRow("reminder 14 days back") << "reminders" << -14 << QVariant("n") << true << false;
    QTest::newRow("reminder 13 days back") << "reminders" << -13 << QVariant("n") << true << true;
    QTest::newRow("reminder 364 ahead") << "reminders" << 364 << QVariant("n") << true << true;
    QTest::newRow("reminder 365 ahead") << "reminders" << 365 << QVariant("n") << false << false;
    QTest::newRow("reminder done") << "reminders" << 3 << QVariant("y") << false << false;
    QTest::newRow("reminder done empty") << "reminders" << 3 << QVariant() << false << false;
    QTest::newRow("treatment 14 days back") << "vaccinations" << -14 << QVariant("n") << true << false;
    QTest::newRow("treatment 13 days back") << "vaccinations" << -13 << QVariant("n") << true << true;
    QTest::newRow("treatment 364 ahead") << "vaccinations" << 364 << QVariant("n") << true << true;
    QTest::newRow("treatment 365 ahead") << "vaccinations" << 365 << QVariant("n") << false << false;
    QTest::newRow("treatment done") << "vaccinations" << 3 << QVariant("y") << false << false;
    QTest::newRow("treatment done empty") << "vaccinations" << 3 << QVariant() << false << false;
    // A litter's day counts are not held to the coming year.
    QTest::newRow("wean 400 days ahead") << "Breeding" << 400 << QVariant() << true << true;
}

void tst_Calendar::windowEdges()
{
    QFETCH(QString, table);
    QFETCH(int, days);
    QFETCH(QVariant, done);
    QFETCH(bool, gathered);
    QFETCH(bool, shown);
    TestEnv env;
    NewDataFile();
    QString item;
    // For a litter, the wean count is the row's offset and the birth is today. One sow makes a
    // wean event, which lands exactly days ahead.
    if (table == QLatin1String("Breeding")) {
        setDays(0, days, 0, 0);
        Mating m;
        m.due = iso(0);
        m.born = iso(0);
        m.sows = "1";
        addMating(m);
        // Litter and health texts start with a space after the key, while reminder texts follow
        // the key directly.
        item = key(days) + QStringLiteral(" Matings: Bella - Wean offspring");
    } else if (table == QLatin1String("reminders")) {
        addReminder(QStringLiteral("Order hay"), iso(days), done);
        item = key(days) + QStringLiteral("Reminder: Order hay");
    } else {
        addTreatment(QStringLiteral("Bella"), QStringLiteral("Myxo"), iso(days), done);
        item = key(days) + QStringLiteral(" Health: Bella - Myxo");
    }
    const QStringList got = events();
    QCOMPARE(got.contains(item), gathered);
    // A reminder or treatment row yields at most one item, whereas the litter row also yields its
    // other events.
    QVERIFY(got.size() <= 1 || table == QLatin1String("Breeding"));

    const QString page = CalendarPage(GetAllCalendarDates(QDate(2026, 11, 13)));
    // The page shows the text without its ten-character key.
    QCOMPARE(page.contains(item.mid(10)), shown);
    if (shown) {
        // Past days are titled in purple, today's and later days in blue.
        const QString colour = days < 0 ? QStringLiteral("800080") : QStringLiteral("0000FF");
        const QDate date = app().clock().today().addDays(days);
        // The title uses English day and month names from the C locale, as the page does.
        QVERIFY(page.contains(dayTable("FFFFFF", colour, QLocale::c().toString(date, "dddd MMMM d, yyyy"))));
    }
}

void tst_Calendar::matingEvents_data()
{
    QTest::addColumn<Mating>("mating");
    // Each row's expected list is compared as a set, so order within a day does not matter.
    QTest::addColumn<QVariantList>("dam"); // deceased, sold
    QTest::addColumn<int>("wean");
    QTest::addColumn<int>("nestBox");
    QTest::addColumn<QStringList>("expected");

    // Rebreed 30 and tag 28 days.
    const QString bella = QStringLiteral(" Matings: Bella");
    // The born litter with rebreed 30, tag 28 and wean 42: births on 2026/12/10, then +30, +42 and
    // +28 days give the other three events.
    const QStringList all = {"2026/12/10" + bella + " - Gave Birth", "2027/01/09" + bella + " - Can rebreed",
                             "2027/01/21" + bella + " - Wean offspring", "2027/01/07" + bella + " - Band/tag offspring"};
    Mating born;
    born.due = "2026-12-09";
    born.born = "2026-12-10";
    born.sows = "3";
    QTest::newRow("born litter") << born << QVariantList{0, 0} << 42 << 25 << all;
    // A sold or deceased dam loses only Can rebreed; the litter's other events stay.
    QTest::newRow("dam sold: no rebreed") << born << QVariantList{0, -1} << 42 << 25
                                          << QStringList{all[0], all[2], all[3]};
    QTest::newRow("dam deceased: no rebreed") << born << QVariantList{-1, 0} << 42 << 25
                                              << QStringList{all[0], all[2], all[3]};
    // A wean count of 0 with female offspring puts Wean offspring on the birth day itself.
    QTest::newRow("wean days 0, female count") << born << QVariantList{0, 0} << 0 << 25
                                               << QStringList{all[0], all[1], "2026/12/10" + bella + " - Wean offspring",
                                                              all[3]};
    Mating failed = born;
    failed.unsuccessful = 1;
    // Marking the mating unsuccessful, with 1 or with a null value, removes every event.
    QTest::newRow("unsuccessful") << failed << QVariantList{0, 0} << 42 << 25 << QStringList{};
    failed.unsuccessful = QVariant();
    QTest::newRow("unsuccessful empty") << failed << QVariantList{0, 0} << 42 << 25 << QStringList{};

    Mating males = born;
    males.sows = QVariant();
    males.boars = "2";
    QTest::newRow("males only") << males << QVariantList{0, 0} << 42 << 25 << all;
    // With only males, a wean count of 0 gives no wean event at all.
    QTest::newRow("wean days 0, males only") << males << QVariantList{0, 0} << 0 << 25
                                             << QStringList{all[0], all[1], all[3]};
    males.boars = "";
    QTest::newRow("male count empty text") << males << QVariantList{0, 0} << 42 << 25
                                           << QStringList{all[0], all[1]};
    Mating zero = males;
    zero.undefined = 0; // a stored 0 is a count
    QTest::newRow("undefined count 0") << zero << QVariantList{0, 0} << 42 << 25 << all;

    Mating due;
    due.due = "2026-12-20";
    due.mated = "2026-11-20";
    // A mating not yet born gives Birth Due on the due date and Prepare nestbox 25 days after
    // mating (2026-11-20 + 25 = 2026/12/15).
    QTest::newRow("due, nest box") << due << QVariantList{0, 0} << 42 << 25
                                   << QStringList{"2026/12/20" + bella + " - Birth Due",
                                                  "2026/12/15" + bella + " - Prepare nestbox"};
    // A nest box count of 0 leaves out the nestbox event.
    QTest::newRow("due, nest box days 0") << due << QVariantList{0, 0} << 42 << 0
                                          << QStringList{"2026/12/20" + bella + " - Birth Due"};
    // The due date before the breeding window (today - 31 - rebreed days): nothing at all.
    Mating old = born;
    // With rebreed 30 the window starts at 14/12/2026 - 61 days = 2026-10-14, so a due date of
    // 2026-10-13 falls just outside it.
    old.due = "2026-10-13";
    QTest::newRow("due before window") << old << QVariantList{0, 0} << 42 << 25 << QStringList{};
    old.due = "2026-10-14";
    QTest::newRow("due first day of window") << old << QVariantList{0, 0} << 42 << 25 << all;
}

void tst_Calendar::matingEvents()
{
    QFETCH(Mating, mating);
    QFETCH(QVariantList, dam);
    QFETCH(int, wean);
    QFETCH(int, nestBox);
    QFETCH(QStringList, expected);
    TestEnv env;
    NewDataFile();
    setDays(30, wean, 28, nestBox);
    // Bella's null date of birth keeps a birthday item out of the list, and the dam column sets
    // her deceased and sold flags.
    addAnimal(QStringLiteral("Bella"), QVariant(), dam.at(0), dam.at(1));
    addMating(mating);
    const QStringList got = events();
    // Set equality ignores order, and the size check catches duplicate items.
    QCOMPARE(QSet<QString>(got.begin(), got.end()), QSet<QString>(expected.begin(), expected.end()));
    QCOMPARE(got.size(), expected.size());
}

void tst_Calendar::birthdaysOfCurrentStockOnly()
{
    TestEnv env;
    NewDataFile();
    // Forty lies before the 31-day window; Twenty is gathered but falls before the 13 days the
    // page shows.
    addAnimal(QStringLiteral("Ten"), iso(-10));
    addAnimal(QStringLiteral("Twenty"), iso(-20));
    addAnimal(QStringLiteral("Forty"), iso(-40));
    addAnimal(QStringLiteral("Sold"), iso(-5), 0, -1);
    addAnimal(QStringLiteral("Dead"), iso(-5), -1, 0);
    addAnimal(QStringLiteral("Boarder"), iso(-5), 0, 0, 0);
    addAnimal(QStringLiteral("No flag"), iso(-5), 0, QVariant(), -1);
    // A stored $ reads as an apostrophe in the item, and the page escapes that apostrophe as
    // &#39;.
    addAnimal(QStringLiteral("O$Brien"), iso(-3));
    // Only living, unsold, owned animals with a date count, and their items come in key order.
    QCOMPARE(events(), (QStringList{key(-20) + "Birthday: Twenty", key(-10) + "Birthday: Ten",
                                    key(-3) + "Birthday: O'Brien"}));

    // Gathered from a month back, shown from 13 days back only.
    const QString page = CalendarPage(GetAllCalendarDates(QDate(2026, 11, 13)));
    QVERIFY(page.contains(img("birthday") + QStringLiteral("Birthday: Ten</font>")));
    QVERIFY(page.contains(QStringLiteral("Birthday: O&#39;Brien")));
    QVERIFY(!page.contains(QStringLiteral("Twenty")));
}

void tst_Calendar::eventsOfOneDayShareOneTable()
{
    TestEnv env;
    NewDataFile();
    // A nest box count of 0 leaves the due mating with only Birth Due, and the date of birth today
    // gives a birthday today.
    setDays(30, 42, 28, 0);
    addAnimal(QStringLiteral("Bella"), iso(0));
    addReminder(QStringLiteral("Clean cages"), iso(0));
    addTreatment(QStringLiteral("Bella"), QStringLiteral("Worming"), iso(0));
    Mating m;
    m.due = iso(0);
    addMating(m);
    addReminder(QStringLiteral("Agm"), iso(6));
    addReminder(QStringLiteral("buy feed"), iso(6));
    addTreatment(QStringLiteral("Bo"), QStringLiteral("Nails"), iso(6));

    const QStringList items = GetAllCalendarDates(QDate(2026, 11, 13));
    // Within a day the texts sort case-insensitively after the key, so texts that begin with a
    // space (Health, Matings) come before Birthday and Reminder, and the bare key comes first.
    QCOMPARE(items, (QStringList{"2026/12/14", "2026/12/14 Health: Bella - Worming", "2026/12/14 Matings: Bella - Birth Due",
                                 "2026/12/14Birthday: Bella", "2026/12/14Reminder: Clean cages",
                                 "2026/12/20 Health: Bo - Nails", "2026/12/20Reminder: Agm",
                                 "2026/12/20Reminder: buy feed", "2027/01/01" + kBackupReminderText}));

    const QString page = CalendarPage(items);
    // Three day tables: today, 20 December and the backup reminder's 1 January.
    QCOMPARE(page.count(QStringLiteral("<table border='1' bgcolor=")), 3);
    QCOMPARE(page.count(QStringLiteral("TODAY<a name='today'></a>")), 1);
    const QString red = QStringLiteral("<br><font color='#FF0000'>");
    // Today's table opens with the reminder picture and no text, which comes from the bare key.
    // Each item then follows on its own red line.
    QVERIFY(page.contains(dayTable("FFFF99", "FF0000", "TODAY<a name='today'></a>") + img("reminder") + "</font>" +
                          red + img("health") + " Health: Bella - Worming</font>" + red + img("breeding") +
                          " Matings: Bella - Birth Due</font>" + red + img("birthday") + "Birthday: Bella</font>" +
                          red + img("reminder") + "Reminder: Clean cages</font>"));
    const QString blue = QStringLiteral("<br><font color='#0000FF'>");
    // On other days the first item follows the title directly, and each later item begins with a
    // new blue line.
    QVERIFY(page.contains(dayTable("FFFFFF", "0000FF", "Sunday December 20, 2026") + img("health") +
                          " Health: Bo - Nails</font>" + blue + img("reminder") + "Reminder: Agm</font>" + blue +
                          img("reminder") + "Reminder: buy feed</font>" + "<br></td></tr></table>"));
}

// Within a day the texts sort as a case-insensitive comparison orders them, beyond ASCII too
// (accents, sharp s, a pair of surrogates), equal texts keeping their order.
void tst_Calendar::oneDaySortsAsCaseInsensitiveComparison()
{
    TestEnv env;
    const QStringList texts{"Reminder: Zebra",   "Reminder: äpfel", "Reminder: Äpfel",
                            "Reminder: STRASSE", "Reminder: Straße", "Reminder: 𐐨",
                            "Reminder: 𐐀", "Reminder: e",       "Reminder: É",
                            "Reminder: ab",      "Reminder: A",         "Reminder: Straw"};
    QStringList expected;
    for (const QString& t : texts)
        expected << key(2) + t;
    // Builds the expected order with a stable case-insensitive comparison of the text after the
    // ten-character key.
    std::stable_sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
        return QStringView(a).mid(10).compare(QStringView(b).mid(10), Qt::CaseInsensitive) < 0;
    });
    QStringList items;
    for (const QString& t : texts)
        items << key(2) + t;
    // Placed first, this item must still end up last, because the key is compared before the text.
    items.prepend(key(5) + QStringLiteral("Reminder: a")); // a later day sorts after whatever its text
    expected << items.first();
    SortCalendarItems(items);
    QCOMPARE(items, expected);
}

void tst_Calendar::pictureFollowsWordsAnywhereInTheItem()
{
    TestEnv env;
    NewDataFile();
    // All day counts are 0, so the mating gives only Birth Due.
    setDays(0, 0, 0, 0);
    // The prefix "Hill$s" is decoded while the suffix "Jr$x" stays as stored.
    addAnimal(QStringLiteral("Healthy Hope"), QVariant(), 0, 0, -1, QStringLiteral("Hill$s"), QStringLiteral("Jr$x"));
    Mating m;
    m.sow = QStringLiteral("Healthy Hope");
    m.due = iso(2);
    addMating(m);
    // The text holds HTML-special characters, which the page must escape.
    addReminder(QStringLiteral("Birthday <cake> & \"candles\""), iso(3));

    const QString page = CalendarPage(GetAllCalendarDates(QDate(2026, 11, 13)));
    // The dam's full name: prefix and name decoded, the suffix as stored.
    QVERIFY(page.contains(img("health") + QStringLiteral(" Matings: Hill&#39;s Healthy Hope Jr$x - Birth Due")));
    // This reminder gets the birthday picture because its text contains "Birthday".
    QVERIFY(page.contains(img("birthday") +
                          QStringLiteral("Reminder: Birthday &lt;cake&gt; &amp; &quot;candles&quot;</font>")));
}

void tst_Calendar::unreadableDateEndsGathering()
{
    TestEnv env;
    NewDataFile();
    addTreatment(QStringLiteral("Bella"), QStringLiteral("Myxo"), iso(2));
    // "soon" cannot be read as a date.
    addReminder(QStringLiteral("Order hay"), QStringLiteral("soon"));
    addAnimal(QStringLiteral("Ten"), iso(-10));

    const QStringList items = GetAllCalendarDates(QDate(2026, 11, 13));
    // Gathering stops at the unreadable reminder: the treatment gathered before it stays, while
    // the birthday and the backup reminder never appear.
    QCOMPARE(items, (QStringList{"2026/12/14", key(2) + " Health: Bella - Myxo"}));
    QFile log(ErrorLogPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The failure is written to the error log rather than thrown.
    QVERIFY(log.readAll().contains("Find Calendar Event Error: 13 Type mismatch"));
    // The partial list still renders a page.
    QVERIFY(CalendarPage(items).contains(QStringLiteral("TODAY")));

    // With no data file open there is nothing to read, and nothing goes wrong.
    QVERIFY(log.remove());
    // Dropping the database leaves nothing open, so the gather returns only the items it always
    // adds and logs no error.
    app().dbMain.reset();
    QCOMPARE(GetAllCalendarDates(QDate(2026, 11, 13)),
             (QStringList{"2026/12/14", "2027/01/01" + kBackupReminderText}));
    QVERIFY(!QFile::exists(ErrorLogPath()));
}

// A due date as data files hold it (the short form in the herd's order); a number is no date.
void tst_Calendar::storedDateForms_data()
{
    QTest::addColumn<QString>("country");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("listed"); // the key, or empty when nothing is listed
    QTest::addColumn<bool>("error");
    // Accepted forms: ISO, ISO followed by a time or by trailing blanks, and the United Kingdom
    // short form dd/MM/yyyy.
    QTest::newRow("iso") << "United Kingdom" << QVariant(iso(3)) << key(3) << false;
    QTest::newRow("iso with a time") << "United Kingdom" << QVariant(iso(3) + " 00:00:00") << key(3) << false;
    QTest::newRow("iso, blank after") << "United Kingdom" << QVariant(iso(3) + "  ") << key(3) << false;
    QTest::newRow("short date") << "United Kingdom" << QVariant("31/12/2026") << "2026/12/31" << false;
    // An impossible day and an integer both count as errors, so nothing is listed for them.
    QTest::newRow("iso, no such day") << "United Kingdom" << QVariant("2027-02-30") << QString() << true;
    QTest::newRow("a number") << "United Kingdom" << QVariant(20270105) << QString() << true;
}

void tst_Calendar::storedDateForms()
{
    QFETCH(QString, country);
    QFETCH(QVariant, stored);
    QFETCH(QString, listed);
    QFETCH(bool, error);
    TestEnv env;
    NewDataFile();
    app().currentUser->Country = country;
    addReminder(QStringLiteral("Order hay"), stored);

    const QStringList items = GetAllCalendarDates(QDate(2026, 11, 13));
    QStringList expected{"2026/12/14"};
    if (!listed.isEmpty())
        expected << listed + "Reminder: Order hay";
    // An error ends gathering before the backup reminder is added.
    if (!error)
        expected << "2027/01/01" + kBackupReminderText;
    // The expected list is sorted the same way the gathered items are.
    SortCalendarItems(expected);
    QCOMPARE(items, expected);
    // The log exists exactly when the stored value was rejected.
    QCOMPARE(QFile::exists(ErrorLogPath()), error);
}

void tst_Calendar::unwritableFolderKeepsPreviousPage()
{
    TestEnv env;
    NewDataFile();
    // A plain file is made first, and the folder is then pointed beneath it, so the page cannot be
    // created there.
    QFile blocker(app().appDataFolder + QStringLiteral("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    app().appDataFolder = blocker.fileName() + QStringLiteral("/");
    // A failed write returns an empty optional instead of a path.
    QVERIFY(!WriteCalendarPage());
}

// Past days are counted back from yesterday; the day that passes the page's count and the days
// before it wait for the "Earlier days" link.
void tst_Calendar::busyPastDaysAreShownOnAsk_data()
{
    QTest::addColumn<QList<int>>("pastDays");    // days from today
    QTest::addColumn<QList<int>>("eventCounts"); // events on each of them
    QTest::addColumn<int>("firstShown");         // days from today
    // By the rows, the page's count is at least 200 (10 + 190 shows every day) and below 260. In
    // busy week ago, 10 + 100 still fits but adding 150 does not, so the start is -2. Busy
    // yesterday first shows that yesterday stays even with 300 events while -5 waits. When no
    // earlier day would be held back, the start stays at 13 days back.
    QTest::newRow("quiet") << QList<int>{-12, -3} << QList<int>{5, 5} << -13;
    QTest::newRow("busy week ago") << QList<int>{-9, -2, -1} << QList<int>{150, 100, 10} << -2;
    QTest::newRow("exactly full") << QList<int>{-9, -1} << QList<int>{190, 10} << -13;
    QTest::newRow("busy yesterday only") << QList<int>{-1} << QList<int>{300} << -13;
    QTest::newRow("busy yesterday first") << QList<int>{-5, -1} << QList<int>{3, 300} << -1;
}

void tst_Calendar::busyPastDaysAreShownOnAsk()
{
    QFETCH(QList<int>, pastDays);
    QFETCH(QList<int>, eventCounts);
    QFETCH(int, firstShown);
    TestEnv env;
    QStringList items{key(0)};
    for (int d = 0; d < pastDays.size(); ++d)
        for (int i = 0; i < eventCounts[d]; ++i)
            items << key(pastDays[d]) + QStringLiteral("Reminder: Job %1").arg(i);
    items << key(3) + QStringLiteral("Reminder: Shearing");
    SortCalendarItems(items);
    const QDate today = app().clock().today();
    // Gives the first day shown from the sorted items, counting back from yesterday.
    const QDate from = CalendarPageStart(items);
    QCOMPARE(from, today.addDays(firstShown));
    const QDate until = CalendarPageEnd(items, today);
    // The start date hides the earlier days behind kCalendarEarlierLink.
    const QString page = CalendarPage(items, until, {}, from);
    QCOMPARE(page.contains(kCalendarEarlierLink), firstShown != -13);
    QVERIFY(page.contains(QStringLiteral("Reminder: Shearing")));
    for (int d : pastDays)
        QCOMPARE(page.contains(QLocale::c().toString(today.addDays(d), QStringLiteral("dddd MMMM d, yyyy"))),
                 d >= firstShown);
    // The link shows them all.
    const QString all = CalendarPage(items, until, {}, QDate());
    QVERIFY(!all.contains(kCalendarEarlierLink));
    for (int d : pastDays)
        QVERIFY(all.contains(QLocale::c().toString(today.addDays(d), QStringLiteral("dddd MMMM d, yyyy"))));
}

// The file written beside the window is the whole page, the same as one written at once.
void tst_Calendar::laterWriteGivesTheWholePage()
{
    TestEnv env;
    NewDataFile();
    addReminder(QStringLiteral("Worm & weigh"), iso(2));
    // The reminders are spread over the year and added out of order, so the page depends on
    // sorting.
    for (int day : {200, 40, 90, 3, 300})
        addReminder(QStringLiteral("Day %1").arg(day), iso(day));
    const QStringList items = CalendarItems();
    // Returns the path at once, while the page is written on the writer's thread;
    // WaitForCalendarPage blocks until that write is done.
    const std::optional<QString> path = WriteCalendarPageLater(items);
    QVERIFY(path);
    WaitForCalendarPage();
    QFile file(*path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString whole = CalendarPage(items) + QStringLiteral("\r\n");
    QCOMPARE(QString::fromUtf8(file.readAll()), whole);
    file.close();

    // Handed over with only the first weeks sorted, the file still holds the whole year in order.
    QStringList partly = UnsortedCalendarItems();
    // Sorts only the items up to 27 days ahead to the front and returns how many those are. The
    // reminders 40 and more days ahead stay unsorted behind them.
    const qsizetype sorted = SortCalendarItemsUntil(partly, app().clock().today().addDays(27));
    QVERIFY(sorted < partly.size());
    // Removing the file first proves the next check reads a fresh write.
    QVERIFY(QFile::remove(*path));
    // The second argument tells the writer how many items are already sorted, and the writer
    // finishes the sort of the rest.
    QCOMPARE(WriteCalendarPageLater(partly, sorted), path);
    WaitForCalendarPage();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), whole);
}

// The writer works on what it was handed: the herd's country changed, the settings replaced and the
// herd closed while it waits change nothing of that page. A page handed over later, or written at
// once, wins; the pages it makes obsolete are given up, never written over it.
void tst_Calendar::newestPageWinsWhateverTheWriterDoes()
{
    TestEnv env;
    NewDataFile();
    app().currentUser->Country = QStringLiteral("United Kingdom");
    addReminder(QStringLiteral("Old herd's job"), iso(2));
    // Drains any pending write so the counts below start from a settled writer.
    WaitForCalendarPage();
    // Holds the writer so handed-over pages queue until release.
    HoldCalendarWriter(true);
    // The scope guard releases and drains the writer however the test exits, so no write outlives
    // the test.
    auto release = qScopeGuard([] {
        HoldCalendarWriter(false);
        WaitForCalendarPage();
    });
    // The header dates show the country's order: dd/MM for the United Kingdom, MM/dd for the
    // United States.
    const QString ukHead = QStringLiteral("Calendar:</b>&nbsp;30/11/2026 to 14/12/2027");
    const QString usHead = QStringLiteral("Calendar:</b>&nbsp;11/30/2026 to 12/14/2027");
    const auto fileText = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };

    // Handed over, then the herd's settings replaced by a US herd's and the herd closed while the
    // page is written (a thread sanitizer build sees any read of them on the writer's thread).
    int written = CalendarPagesWritten();
    const std::optional<QString> path = WriteCalendarPageLater(CalendarItems());
    QVERIFY(path);
    // Removing the file lets the check below prove this very write.
    QFile::remove(*path);
    // The writer is released before the settings are swapped and the herd is closed, so the page
    // must come from what was handed over.
    HoldCalendarWriter(false);
    auto us = std::make_shared<User>(*app().currentUser);
    us->Country = QStringLiteral("United States");
    app().currentUser = us;
    CloseDatabase();
    app().currentUser.reset();
    WaitForCalendarPage();
    // Exactly one page is written for the one handover.
    QCOMPARE(CalendarPagesWritten() - written, 1);
    QString text = fileText(*path);
    QVERIFY2(text.contains(ukHead), qPrintable(text.left(600)));
    QVERIFY(text.contains(QStringLiteral("Reminder: Old herd&#39;s job")));

    // Two pages handed over while the writer waits: only the later one is written.
    NewDataFile(QStringLiteral("Second"));
    app().currentUser->Country = QStringLiteral("United Kingdom");
    addReminder(QStringLiteral("First look"), iso(3));
    HoldCalendarWriter(true);
    written = CalendarPagesWritten();
    QCOMPARE(WriteCalendarPageLater(CalendarItems()), path);
    app().currentUser->Country = QStringLiteral("United States");
    addReminder(QStringLiteral("Second look"), iso(4));
    // The second handover replaces the first while the writer is held.
    QCOMPARE(WriteCalendarPageLater(CalendarItems()), path);
    HoldCalendarWriter(false);
    WaitForCalendarPage();
    QCOMPARE(CalendarPagesWritten() - written, 1);
    text = fileText(*path);
    // Only the later page reaches the file: the US header, with no UK header left.
    QVERIFY(text.contains(usHead) && !text.contains(ukHead));
    QVERIFY(text.contains(QStringLiteral("Second look")));

    // A page written at once after pages handed to the writer stays: they are given up.
    HoldCalendarWriter(true);
    written = CalendarPagesWritten();
    app().currentUser->Country = QStringLiteral("United Kingdom");
    QCOMPARE(WriteCalendarPageLater(CalendarItems()), path);
    addReminder(QStringLiteral("Written at once"), iso(5));
    app().currentUser->Country = QStringLiteral("United States");
    // The immediate write supersedes the queued UK page, which is given up. The count of 1 shows
    // that immediate writes are counted too.
    QCOMPARE(WriteCalendarPage(), path);
    HoldCalendarWriter(false);
    WaitForCalendarPage();
    QCOMPARE(CalendarPagesWritten() - written, 1);
    text = fileText(*path);
    QVERIFY(text.contains(usHead) && text.contains(QStringLiteral("Written at once")));
}

// Sorting the first weeks, then the rest, gives the order of one whole sort.
void tst_Calendar::sortedInTwoStepsAsInOne()
{
    TestEnv env;
    QStringList items;
    const QStringList texts{"Reminder: b", "Reminder: B", " Health: x", "Birthday: Äpfel", "Birthday: apfel", ""};
    // The fixed seed gives the same items on every run.
    quint32 seed = 7;
    for (int i = 0; i < 300; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Keys fall from 20 days back to 59 ahead, and the texts include case variants, an
        // accented word and an empty text. The suffix i % 3 creates equal items, so stability
        // matters.
        items << key(int(seed >> 16) % 80 - 20) + texts[(seed >> 8) % texts.size()] + QString::number(i % 3);
    }
    items << QStringLiteral("short"); // shorter than a key: sorts first
    QStringList whole = items;
    SortCalendarItems(whole);
    // The cut-offs fall before every key, inside the range and after every key.
    for (int days : {-30, 0, 27, 100}) {
        QStringList steps = items;
        const QDate last = app().clock().today().addDays(days);
        const qsizetype head = SortCalendarItemsUntil(steps, last);
        for (qsizetype i = 0; i < steps.size(); ++i)
            QCOMPARE(steps[i].size() < 10 || steps[i].left(10) <= CalendarKey(last), i < head);
        // The head already matches the first items of the whole sort.
        QCOMPARE(steps.mid(0, head), whole.mid(0, head));
        // Sorts the tail from index head onward, after which the list must equal the whole sort.
        SortCalendarItemsFrom(steps, head);
        QCOMPARE(steps, whole);
    }
}

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(tst_Calendar)
#include "tst_calendar.moc"
