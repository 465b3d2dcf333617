/*
 * Tests the main window's home page: the calendar and program-information pages in its text
 * browser, the links on them, and printing them. Each test builds a Herd, which makes a new data
 * file with two animals and one reminder and unloads the main window before and after, so each
 * test gets its window from frmTree::instance() after the Herd exists. The calendar is checked
 * twice: as text in the browser, which "More" and "Earlier days" links can split into pages, and
 * as calendar.htm on disk. That file is written later; tests hold it with HoldCalendarWriter, wait
 * with WaitForCalendarPage and count writes with CalendarPagesWritten. The browser opener, message
 * prompts, clock and file chooser come from TestEnv and the support helpers, and most checks read
 * what they recorded.
 */
#include "app/UiHooks.h"
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/Logs.h"
#include "core/User.h"
#include "core/ui/frmNewUser.h"
#include "mainwindow/Calendar.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/HomePage.h"
#include "mainwindow/ui/frmTree.h"
#include "printing/ui/PrinterChooser.h"
#include "records/ui/IndividualPage.h"
#include "support/BrowserLinks.h"
#include "support/DataFiles.h"
#include "support/ModalDriver.h"
#include "support/PdfText.h"
#include "support/ScriptedFileChooser.h"
#include "support/TestEnv.h"

#include <QScopeGuard>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A herd with two animals and a reminder; the main window is unloaded before the temporary home goes.
class Herd {
public:
    Herd()
    {
        NewDataFile(QStringLiteral("Rabbits"));
        // Drops the window left by an earlier test, then flushes deferred deletes so a window
        // queued with deleteLater is destroyed before the rows below go into the new file.
        frmTree::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Bella is in stock and Bo has sold = -1; the information page counts these as Current
        // Stock 1, Sold Stock 1 and Total 2.
        app().dbMain->exec(QStringLiteral("INSERT INTO tree (name, deceased, sold, owner) VALUES "
                                          "('Bella', 0, 0, -1), ('Bo', 0, -1, -1)"));
        app().dbMain->exec(QStringLiteral("INSERT INTO reminders (reminder, duedate, done) VALUES "
                                          "('Worm <all> & weigh', '2026-12-16', 'n')"));
    }
    // The destructor body runs before the member env is destroyed, which is what lets the window
    // go first.
    ~Herd()
    {
        frmTree::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Declared as a member, env is built before the constructor body calls NewDataFile, so the
    // data file is created inside the test's environment.
    TestEnv env;
};

// Plain string concatenation, so appDataFolder must already end with a separator for the URL to
// match the browser's source.
QUrl pageUrl(const QString& file)
{
    return QUrl::fromLocalFile(app().appDataFolder + file);
}

} // namespace

class tst_HomePage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        // Points user-scope settings at a temporary folder that lives as long as the test object,
        // so settings written by tests go there.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        // With no system printers reported, the printer chooser in the print test offers only what
        // the program supplies itself.
        readSystemPrinters = [] { return SystemPrinters{}; };
    }
    // Clears the scripted chooser that the print test installs, so no later test receives its
    // queued answer.
    void cleanup() { setFileChooser(nullptr); }
    void loadShowsTheCalendar();
    void wizardsCountryShowsAtOnce();
    void herdReplacedWhileTheFileIsWritten();
    void linksAreHandledByTheWindow();
    void calendarShowsWeeksAndMore();
    void busyPastDaysWaitForEarlier();
    void linksAfterMidnightShowTheNewDay();
    void databaseInformationCoversThePages();
    void databaseInformationFailureIsReported();
    void printThisPageGoesThePrintingRoad_data();
    void printThisPageGoesThePrintingRoad();

private:
    QTemporaryDir m_settings;
};

void tst_HomePage::loadShowsTheCalendar()
{
    // No show() call is needed: the page is expected to be filled when the window is created.
    Herd herd;
    frmTree* w = frmTree::instance();
    QTextBrowser* web = w->fmeMainInfo->webLocal;
    QCOMPARE(web->source(), pageUrl("calendar.htm"));
    QVERIFY(w->fmeMainInfo->isVisibleTo(w));
    const QString text = web->toPlainText();
    // The range runs from two weeks before today to a year after it: today is 14/12/2026, so it
    // starts 30/11/2026 and ends 14/12/2027.
    QVERIFY(text.contains(QStringLiteral("Calendar: 30/11/2026 to 14/12/2027")));
    QVERIFY(text.contains(QStringLiteral("Go to today")));
    QVERIFY(text.contains(QStringLiteral("TODAY")));
    QVERIFY(text.contains(QStringLiteral("Wednesday December 16, 2026")));
    QVERIFY(text.contains(QStringLiteral("Reminder: Worm <all> & weigh")));
    QVERIFY(!text.contains(QStringLiteral("printPage"))); // the script is not shown
    // The pictures are found beside the page.
    const QVariant picture = web->loadResource(QTextDocument::ImageResource, QUrl("icons/reminder.gif"));
    QImage image;
    QVERIFY(image.loadFromData(picture.toByteArray()));
    QCOMPARE(image.size(), QSize(16, 16));

    // Built again, the same page file shows what changed.
    app().dbMain->exec(QStringLiteral("INSERT INTO reminders (reminder, duedate, done) VALUES ('Order hay', '2026-12-18', 'n')"));
    // Calling FillCalendar again rereads the reminders; the source URL stays the same, and the new
    // text shows the second reminder was read.
    w->fmeMainInfo->FillCalendar();
    QVERIFY(web->toPlainText().contains(QStringLiteral("Reminder: Order hay")));
}

// Returns an empty string when the file cannot be opened, so the contains() checks that follow
// fail instead of reading garbage.
QString calendarFile()
{
    QFile file(app().appDataFolder + QStringLiteral("calendar.htm"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The set-up wizard makes the herd a US one: the calendar on view takes the US date form at once,
// before any other click, and so does the year's file, without anyone waiting for the file of the
// old form first: that page, not yet written when the wizard saves, is given up.
void tst_HomePage::wizardsCountryShowsAtOnce()
{
    Herd herd;
    // Waiting first lets the write started when the window was built finish, so the count taken
    // next is a stable baseline.
    WaitForCalendarPage();
    const int written = CalendarPagesWritten();
    HoldCalendarWriter(true);
    // Releases and drains the writer even when a failed check returns early, so a held writer is
    // not left for the next test.
    auto release = qScopeGuard([] {
        HoldCalendarWriter(false);
        WaitForCalendarPage();
    });
    frmTree* w = frmTree::instance();
    w->show();
    QTextBrowser* web = w->fmeMainInfo->webLocal;
    QVERIFY(web->toPlainText().contains(QStringLiteral("Calendar: 30/11/2026 to 14/12/2027")));
    appEvents().showSetupWizard();
    frmNewUser* wizard = frmNewUser::loaded();
    QVERIFY(wizard && wizard->isVisible());
    wizard->cboCountry->setEditText(QStringLiteral("United States"));
    QTest::mouseClick(wizard->cmdSave, Qt::LeftButton);
    // The wizard is gone only after deferred deletes run, which is what isLoaded() checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frmNewUser::isLoaded());
    QVERIFY2(web->toPlainText().contains(QStringLiteral("Calendar: 11/30/2026 to 12/14/2027")),
             qPrintable(web->toPlainText().left(400)));
    QVERIFY(web->toPlainText().contains(QStringLiteral("Wednesday December 16, 2026")));

    HoldCalendarWriter(false);
    WaitForCalendarPage();
    // Exactly one write after release: the held page in the old date form was dropped, not written
    // and then overwritten.
    QCOMPARE(CalendarPagesWritten() - written, 1);
    const QString file = calendarFile();
    QVERIFY2(file.contains(QStringLiteral("11/30/2026 to 12/14/2027")) && !file.contains(QStringLiteral("30/11/2026")),
             qPrintable(file.left(800)));
}

// The herd is closed and another opened while the year's file of the first waits to be written:
// nothing breaks, and the file ends as the second herd's.
void tst_HomePage::herdReplacedWhileTheFileIsWritten()
{
    Herd herd;
    frmTree* w = frmTree::instance();
    w->show();
    WaitForCalendarPage();
    const int written = CalendarPagesWritten();
    HoldCalendarWriter(true);
    auto release = qScopeGuard([] {
        HoldCalendarWriter(false);
        WaitForCalendarPage();
    });
    // With the writer held, this page for the first herd is queued but not written.
    w->fmeMainInfo->FillCalendar(); // the first herd's page waits
    CloseDatabase();
    app().currentUser.reset();
    NewDataFile(QStringLiteral("Goats"));
    // Copies the new file's user so changing Country affects this object only, then puts the copy
    // in place.
    auto us = std::make_shared<User>(*app().currentUser);
    us->Country = QStringLiteral("United States");
    app().currentUser = us;
    app().dbMain->exec(QStringLiteral("INSERT INTO reminders (reminder, duedate, done) VALUES ('Trim hooves', '2026-12-17', 'n')"));
    w->fmeMainInfo->FillCalendar();
    QTextBrowser* web = w->fmeMainInfo->webLocal;
    QVERIFY(web->toPlainText().contains(QStringLiteral("Calendar: 11/30/2026 to 12/14/2027")));
    QVERIFY(web->toPlainText().contains(QStringLiteral("Trim hooves")));

    HoldCalendarWriter(false);
    WaitForCalendarPage();
    QCOMPARE(CalendarPagesWritten() - written, 1);
    const QString file = calendarFile();
    QVERIFY(file.contains(QStringLiteral("11/30/2026 to 12/14/2027")));
    // No "Worm" in the file means the first herd's queued page never reached disk.
    QVERIFY(file.contains(QStringLiteral("Trim hooves")) && !file.contains(QStringLiteral("Worm")));
}

void tst_HomePage::linksAreHandledByTheWindow()
{
    Herd herd;
    // Many events before today, so that today lies below the first screen.
    for (int i = 0; i < 60; ++i)
        app().dbMain->exec(QStringLiteral("INSERT INTO reminders (reminder, duedate, done) VALUES (?, ?, 'n')"),
                           {QStringLiteral("Past %1").arg(i), QStringLiteral("2026-12-%1").arg(2 + i % 12, 2, 10, QLatin1Char('0'))});
    frmTree* w = frmTree::instance();
    w->resize(1000, 700);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    HomePage* home = w->fmeMainInfo;
    QTextBrowser* web = home->webLocal;
    int printed = 0;
    // Replacing printHandler lets the test count print requests without opening a printer.
    home->printHandler = [&] { ++printed; };

    QScrollBar* bar = web->verticalScrollBar();
    // The page must be taller than the viewport, or scrolling to today could not be seen.
    QVERIFY(bar->maximum() > 0);
    bar->setValue(0);
    Q_EMIT web->anchorClicked(web->source().resolved(QUrl("#today")));
    // QTRY_VERIFY polls, so the scroll may happen after the signal returns.
    QTRY_VERIFY(bar->value() > 0);
    const int atToday = bar->value();
    bar->setValue(0);
    // A bare "#today" fragment must scroll to the same place as the full URL with that fragment.
    Q_EMIT web->anchorClicked(QUrl("#today"));
    QCOMPARE(bar->value(), atToday);

    Q_EMIT web->anchorClicked(QUrl("javascript:printPage()"));
    QCOMPARE(printed, 1);
    // The script link runs the handler and leaves the page where it is.
    QCOMPARE(web->source(), pageUrl("calendar.htm"));

    // Web pages open in the default browser, never in the page; an empty link does nothing.
    Q_EMIT web->anchorClicked(QUrl("https://news.example/brevalon"));
    // The empty URL is sent after the web link; the opener's record must still hold just the one
    // call.
    Q_EMIT web->anchorClicked(QUrl());
    QCOMPARE(herd.env.opener().calls, QStringList{"url:https://news.example/brevalon"});
    QCOMPARE(web->source(), pageUrl("calendar.htm"));

    // Program News with no address set opens nothing and says why, online or not.
    home->ShowProgramNews();
    // Still one opener call: Program News opened nothing and showed one prompt instead.
    QCOMPARE(herd.env.opener().calls.size(), 1);
    QCOMPARE(herd.env.prompt().shown.size(), 1);
    QCOMPARE(herd.env.prompt().shown.first().box.title, QStringLiteral("Program News"));
}

void tst_HomePage::calendarShowsWeeksAndMore()
{
    Herd herd;
    // Today is 14 December 2026. Busy days fill the first page before its four weeks are up.
    const QStringList busy = {"2026-12-20", "2026-12-21", "2026-12-22"};
    // i % 3 spreads kCalendarPageEvents jobs over the 20th, 21st and 22nd, enough to fill a page
    // before the four weeks end.
    for (int i = 0; i < int(kCalendarPageEvents); ++i)
        app().dbMain->exec(QStringLiteral("INSERT INTO reminders (reminder, duedate, done) VALUES (?, ?, 'n')"),
                           {QStringLiteral("Job %1").arg(i), busy.at(i % 3)});
    app().dbMain->exec(QStringLiteral("INSERT INTO reminders (reminder, duedate, done) VALUES "
                                      "('Shearing', '2027-02-01', 'n'), ('Show', '2027-09-01', 'n')"));
    frmTree* w = frmTree::instance();
    w->resize(1000, 700);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTextBrowser* web = w->fmeMainInfo->webLocal;
    QCOMPARE(web->source(), pageUrl("calendar.htm"));

    // The first page: the last two weeks, today and the busy days, ended by "More".
    QString text = web->toPlainText();
    QVERIFY(text.contains(QStringLiteral("Wednesday December 16, 2026")));
    QVERIFY(text.contains(QStringLiteral("Tuesday December 22, 2026")));
    QVERIFY(!text.contains(QStringLiteral("Friday January 1, 2027")));
    QVERIFY(!text.contains(QStringLiteral("Shearing")));
    QVERIFY(text.trimmed().endsWith(QStringLiteral("More")));
    // The file keeps every day.
    WaitForCalendarPage();
    QFile file(app().appDataFolder + QStringLiteral("calendar.htm"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString whole = QString::fromUtf8(file.readAll());
    QVERIFY(whole.contains(QStringLiteral("Reminder: Shearing")) && whole.contains(QStringLiteral("Reminder: Show")));
    // The "More" link is only in the browser's split view; the file holds every day in one page.
    QVERIFY(!whole.contains(kCalendarMoreLink));

    // "More" goes on with the following weeks on the same page, as often as there are any.
    Q_EMIT web->anchorClicked(QUrl(kCalendarMoreLink));
    text = web->toPlainText();
    QVERIFY(text.contains(QStringLiteral("Tuesday December 22, 2026")));
    QVERIFY(text.contains(QStringLiteral("Friday January 1, 2027"))); // the backup reminder
    QVERIFY(!text.contains(QStringLiteral("Shearing")));
    QCOMPARE(web->source(), pageUrl("calendar.htm"));
    // At most 20 clicks, so a "More" that never goes away fails the checks below instead of
    // looping forever.
    for (int i = 0; i < 20 && text.trimmed().endsWith(QStringLiteral("More")); ++i) {
        Q_EMIT web->anchorClicked(QUrl(kCalendarMoreLink));
        text = web->toPlainText();
    }
    QVERIFY(text.contains(QStringLiteral("Reminder: Shearing")) && text.contains(QStringLiteral("Reminder: Show")));
    QVERIFY(!text.trimmed().endsWith(QStringLiteral("More")));

    // View > Calendar starts again with the first page.
    w->mnuCalendar_Click();
    QVERIFY(!web->toPlainText().contains(QStringLiteral("Shearing")));
}

void tst_HomePage::busyPastDaysWaitForEarlier()
{
    Herd herd;
    // One more reminder on the 9th than a page holds, so they are held back behind "Earlier days"
    // while the 13th and today still show.
    for (int i = 0; i < int(kCalendarPageEvents) + 1; ++i)
        app().dbMain->exec(QStringLiteral("INSERT INTO reminders (reminder, duedate, done) VALUES (?, '2026-12-09', 'n')"),
                           {QStringLiteral("Past %1").arg(i)});
    app().dbMain->exec(QStringLiteral("INSERT INTO reminders (reminder, duedate, done) VALUES ('Clip', '2026-12-13', 'n')"));
    frmTree* w = frmTree::instance();
    QTextBrowser* web = w->fmeMainInfo->webLocal;
    QString text = web->toPlainText();
    QVERIFY(text.contains(QStringLiteral("Reminder: Clip")));
    QVERIFY(text.contains(QStringLiteral("Reminder: Worm <all> & weigh")));
    QVERIFY(!text.contains(QStringLiteral("Past 0")));
    QVERIFY(text.contains(QStringLiteral("Earlier days")));

    // Following the link shows the held days together with the 13th; the link goes away and the
    // source file is unchanged.
    Q_EMIT web->anchorClicked(QUrl(kCalendarEarlierLink));
    text = web->toPlainText();
    QVERIFY(text.contains(QStringLiteral("Reminder: Past 0")) && text.contains(QStringLiteral("Reminder: Clip")));
    QVERIFY(!text.contains(QStringLiteral("Earlier days")));
    QCOMPARE(web->source(), pageUrl("calendar.htm"));
}

void tst_HomePage::linksAfterMidnightShowTheNewDay()
{
    Herd herd;
    // kCalendarPageEvents + 1 reminders on the 9th, as in the test above, so the first page shows
    // "Earlier days".
    for (int i = 0; i < int(kCalendarPageEvents) + 1; ++i)
        app().dbMain->exec(QStringLiteral("INSERT INTO reminders (reminder, duedate, done) VALUES (?, '2026-12-09', 'n')"),
                           {QStringLiteral("Past %1").arg(i)});
    // A year ahead of the 16th: not gathered on the 14th or the 15th.
    app().dbMain->exec(QStringLiteral("INSERT INTO reminders (reminder, duedate, done) VALUES "
                                      "('Clip', '2026-12-13', 'n'), ('Shearing', '2027-02-01', 'n'), "
                                      "('Late', '2027-12-15', 'n')"));
    frmTree* w = frmTree::instance();
    w->resize(1000, 700);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTextBrowser* web = w->fmeMainInfo->webLocal;
    QVERIFY(web->toPlainText().contains(QStringLiteral("Earlier days")));

    // The window stays open past midnight: "Earlier days" shows the 15th's calendar, today marked,
    // and the 14th is a past day without the empty line of yesterday's "today".
    herd.env.clock().set(QDateTime(QDate(2026, 12, 15), QTime(0, 5)));
    ClickLink(web, QStringLiteral("Earlier days"));
    QString text = web->toPlainText();
    // The start moves to two weeks before the new day: 15/12 gives 01/12/2026, and the end to
    // 15/12/2027.
    QVERIFY(text.contains(QStringLiteral("Calendar: 01/12/2026 to 15/12/2027")));
    QVERIFY(text.contains(QStringLiteral("Reminder: Past 0")));
    QVERIFY(text.contains(QStringLiteral("TODAY")));
    QVERIFY(!text.contains(QStringLiteral("Monday December 14, 2026")));

    // The next night "More" does the same, and goes on to the new day's last events.
    herd.env.clock().set(QDateTime(QDate(2026, 12, 16), QTime(0, 1)));
    ClickLink(web, QStringLiteral("More"));
    text = web->toPlainText();
    QVERIFY(text.contains(QStringLiteral("Calendar: 02/12/2026 to 16/12/2027")));
    QVERIFY(!text.contains(QStringLiteral("Tuesday December 15, 2026")));
    for (int i = 0; i < 20 && text.trimmed().endsWith(QStringLiteral("More")); ++i) {
        ClickLink(web, QStringLiteral("More"));
        text = web->toPlainText();
    }
    QVERIFY(text.contains(QStringLiteral("Reminder: Shearing")));
    QVERIFY(text.contains(QStringLiteral("Reminder: Late")));
}

void tst_HomePage::databaseInformationCoversThePages()
{
    Herd herd;
    frmTree* w = frmTree::instance();
    // On the Breeding tab the home page is hidden; ShowDatabaseInfo must bring it back.
    w->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Breeding")));
    QVERIFY(!w->fmeMainInfo->isVisibleTo(w));

    w->fmeMainInfo->ShowDatabaseInfo();
    // Showing the information also switches to the Individual tab, and the home page and
    // Individual page are both visible.
    QCOMPARE(w->selectedTabKey(), QStringLiteral("Individual"));
    QVERIFY(w->fmeMainInfo->isVisibleTo(w));
    QVERIFY(w->fmeIndividual->isVisibleTo(w));
    QTextBrowser* web = w->fmeMainInfo->webLocal;
    QCOMPARE(web->source(), pageUrl("info.htm"));
    const QString text = web->toPlainText();
    QVERIFY(text.contains(QStringLiteral("Program Information")));
    QVERIFY(text.contains(QStringLiteral("Program Version: 7.04.02")));
    QVERIFY(text.contains(QStringLiteral("Database File: ") + app().dataFileName));
    QVERIFY(text.contains(QStringLiteral("Total: 2")));
    QVERIFY(text.contains(QStringLiteral("Current Stock: 1")));
    QVERIFY(text.contains(QStringLiteral("Sold Stock: 1")));
    // The asterisk is part of the expected text.
    QVERIFY(text.contains(QStringLiteral("Other Breeder Records: 0*")));
    QCOMPARE(w->cboBreed->currentText(), QStringLiteral("My Current Stock"));

    w->fmeMainInfo->FillCalendar();
    QCOMPARE(web->source(), pageUrl("calendar.htm"));
    QVERIFY(web->toPlainText().contains(QStringLiteral("Go to today")));
    // Neither page raised a message box.
    QCOMPARE(herd.env.prompt().shown.size(), 0);
}

void tst_HomePage::databaseInformationFailureIsReported()
{
    Herd herd;
    frmTree* w = frmTree::instance();
    // Closing the database makes ShowDatabaseInfo fail, which this test needs.
    app().dbMain->close();
    w->fmeMainInfo->ShowDatabaseInfo();
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Brevalon|The program information could not be shown.\r\n3000 - No data file is open."});
    QCOMPARE(herd.env.prompt().shown.at(0).box.icon, Prompt::Icon::Critical);
    // On failure the calendar stays in place of the information page.
    QCOMPARE(w->fmeMainInfo->webLocal->source(), pageUrl("calendar.htm"));
    QFile log(ErrorLogPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The same error also goes to the error log, prefixed with what was being done.
    QVERIFY(log.readAll().contains("Showing the program information: 3000 - No data file is open."));

    // The window goes on working.
    w->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Journal")));
    QCOMPARE(w->selectedTabKey(), QStringLiteral("Journal"));
}

void tst_HomePage::printThisPageGoesThePrintingRoad_data()
{
    // page picks calendar or information, country picks the herd's paper, and writable picks
    // whether the PDF can be saved.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("country");
    QTest::addColumn<bool>("writable");
    QTest::newRow("calendar, US herd") << "calendar" << "United States" << true;
    QTest::newRow("calendar, UK herd") << "calendar" << "United Kingdom" << true;
    QTest::newRow("program information, US herd") << "information" << "United States" << true;
    // The failing row saves into a "missing" folder under home, which nothing creates, so the
    // write must fail.
    QTest::newRow("calendar, file cannot be written") << "calendar" << "United States" << false;
}

// "Print this page", clicked on the page, goes through the program's printer chooser and prints on
// the herd's paper; a printout that cannot be made is said.
void tst_HomePage::printThisPageGoesThePrintingRoad()
{
    QFETCH(QString, page);
    QFETCH(QString, country);
    QFETCH(bool, writable);
    Herd herd;
    // The copy's Country decides the paper size the printout should use.
    auto user = std::make_shared<User>(*app().currentUser);
    user->Country = country;
    app().currentUser = user;
    frmTree* w = frmTree::instance();
    w->resize(1000, 700);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    HomePage* home = w->fmeMainInfo;
    if (page == QLatin1String("information"))
        home->ShowDatabaseInfo();
    else
        home->FillCalendar();
    QTextBrowser* web = home->webLocal;
    // QTRY_VERIFY allows the page to be filled after the call returns.
    QTRY_VERIFY(web->toPlainText().contains(QStringLiteral("Print this page")));

    QTextCursor link = web->document()->find(QStringLiteral("Print this page"));
    QVERIFY(!link.isNull());
    // Moving three characters into the link puts the click inside the anchor text, not on its
    // edge.
    link.setPosition(link.selectionStart() + 3);
    web->setTextCursor(link);
    web->ensureCursorVisible();
    // ensureCursorVisible scrolls first, so this point lies in the viewport.
    const QPoint at = web->cursorRect(link).center();

    const QString pdf = herd.env.home() + (writable ? QStringLiteral("/page.pdf") : QStringLiteral("/missing/page.pdf"));
    // The chooser will answer with this path when asked where to save.
    ScriptedFileChooser::install().answer(pdf);
    bool chooserShown = false;
    // Runs when a modal window opens: it records whether it was the printer chooser and presses
    // its Print button.
    WhenModalShows([&](QWidget* chooser) {
        chooserShown = qobject_cast<frmPrinterList*>(chooser) != nullptr;
        QTest::mouseClick(qobject_cast<frmPrinterList*>(chooser)->cmdPrint, Qt::LeftButton);
    });
    QTest::mouseClick(web->viewport(), Qt::LeftButton, {}, at);
    // The click on the link must have opened the printer chooser.
    QVERIFY(chooserShown);
    if (!writable) {
        // A failed printout leaves no file, and the message gives the path and the reason.
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(herd.env.prompt().messages(),
                 QStringList{"Print|The printout could not be made: the file " + pdf +
                             " cannot be written:\r\nthe folder it was to go in does not exist."});
        return;
    }
    QVERIFY(herd.env.prompt().messages().isEmpty());
    QVERIFY(QFile::exists(pdf));
    const QSizeF paper = PdfPageSize(pdf);
    // In PDF points, US Letter is 612 x 792 and A4 is 595 x 842; a difference under one point is
    // accepted.
    const QSizeF expected = country == QLatin1String("United States") ? QSizeF(612, 792) : QSizeF(595, 842);
    QVERIFY2(std::abs(paper.width() - expected.width()) < 1 && std::abs(paper.height() - expected.height()) < 1,
             qPrintable(QStringLiteral("%1 x %2").arg(paper.width()).arg(paper.height())));
    const QString text = PdfText(pdf);
    // The calendar printout holds the reminder text; the information printout is checked for the
    // link text.
    QVERIFY(text.contains(page == QLatin1String("calendar") ? QStringLiteral("Worm <all> & weigh")
                                                           : QStringLiteral("Print this page")));
    // Every word on the paper.
    for (const PdfWord& word : PdfWords(pdf))
        QVERIFY2(word.x >= 0 && word.right <= paper.width() * 20 && word.bottom <= paper.height() * 20, qPrintable(word.text));
}

// Creates the application object and runs each private slot as a test, with cleanup after each
// one.
QTEST_MAIN(tst_HomePage)
#include "tst_homepage.moc"
