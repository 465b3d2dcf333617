/*
 * Tests how print layouts are stored in the print table. A layout is written through saveAs or
 * save and read back through PrintSettings::load. Layouts are renamed or deleted through the
 * command functions, and every question and answer goes through the scripted prompt held by
 * TestEnv. Each test gets a fresh TestEnv and a new data file from init, so the table starts with
 * only the working row 1 "Custom"; cleanup restores the en_GB default locale that one data-driven
 * test changes. Failing writes are forced with SQL triggers on print, and the tests then read the
 * error log file and the rows left behind. A last table checks how PaperColour turns colour texts
 * into QColor values.
 */
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Logs.h"
#include "core/IntegrityCheck.h"
#include "printing/BuiltInLayouts.h"
#include "printing/Colours.h"
#include "printing/PrintSettings.h"
#include "support/DataFiles.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QTest>
#include <memory>

namespace {
// A layout in which every field holds a value of its own.
PrintSettings sampleLayout()
{
    // Distinct values let a read-back catch a column mapped to the wrong field. The logo name
    // carries an apostrophe, and fontSize and picsize have fractions, so a number stored as a
    // whole number or as text would show.
    PrintSettings s;
    s.Orientation = 1;
    s.Margin = 15;
    s.titlefontSize = 22;
    s.TitleFontName = QStringLiteral("DejaVu Serif");
    s.TitleFontColour = QStringLiteral("&H80000012");
    s.titlefontitalic = 1;
    s.titleFontBold = 0;
    s.subjectfontSize = 11;
    s.subjectFontName = QStringLiteral("Liberation Sans");
    s.subjectFontColour = QStringLiteral("128");
    s.subjectfontitalic = 0;
    s.subjectFontBold = 1;
    s.fontSize = 9.5;
    s.FontName = QStringLiteral("Liberation Serif");
    s.FontColour = QStringLiteral("255");
    s.FontItalic = 1;
    s.FontBold = 1;
    s.highlightChampions = 1;
    s.ChampionColour = QStringLiteral("&HFF0000&");
    s.showBorder = 1;
    s.whichgraphic = 1;
    s.showShadow = 1;
    s.picsize = 112.5;
    s.LineColour = QStringLiteral("Straight Space");
    s.picLeft = 40;
    s.picTop = -20;
    s.background = QStringLiteral("Parchment.jpg");
    s.logo = QStringLiteral("Bob's logo.jpg");
    s.logoSize = 80;
    s.generationChoice = Generations::Five;
    s.FieldChoices = QStringLiteral("11000111111111100000000000000000000000000000010");
    s.fieldOrder = QStringLiteral("321");
    return s;
}

// The user's layouts: row 1 is the herd's working layout "Custom".
QStringList rowNames()
{
    // Skips row 1 by id, so the lists compared in the tests hold only layouts stored later, in
    // insertion order. An empty list means no such layout.
    return ColumnValues(QStringLiteral("SELECT name FROM print WHERE id > 1 ORDER BY id"));
}

QString errorLog()
{
    // A log file that is absent or cannot be opened gives an empty string, so a test that expects
    // entries fails on its own checks rather than here.
    QFile f(ErrorLogPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Makes every change of table print fail, as a file that rejects the statement would.
void refuseWrites(const char* event)
{
    // The trigger name takes the event, so refuseWrites("DELETE") makes refuse_DELETE, the name
    // deleteAsksAndLogsFailures drops. RAISE(ABORT) fails the statement with the text 'disk full',
    // which the logging tests look for in the error log.
    app().dbMain->exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON print BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                           .arg(QLatin1String(event)));
}
} // namespace

class tst_PrintSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void savedLayoutReadsBackUnchanged_data();
    void savedLayoutReadsBackUnchanged();
    void namesWithApostrophes();
    void newHerdHasItsOwnWorkingRow();
    void olderRowTakesDefaults();
    void saveAsNameAnswers_data();
    void saveAsNameAnswers();
    void saveUpdatesAsksAndFallsBackToCustom();
    void failingWriteIsLoggedAndKeepsFlags();
    void renameKeepsTheOldRowUnlessTheCopyIsStored_data();
    void renameKeepsTheOldRowUnlessTheCopyIsStored();
    void renameAndDeleteNeedAStoredLayout();
    void deleteAsksAndLogsFailures();
    void colourTexts_data();
    void colourTexts();

private:
    // Rebuilt by init for every test and released by cleanup, so scripted answers and recorded
    // prompts never carry over from one test to the next.
    std::unique_ptr<TestEnv> m_env;
    // Valid only between init and cleanup, while m_env holds an environment.
    ScriptedPrompt& prompt() { return m_env->prompt(); }
    void queueAnswers(const QStringList& answers);
};

void tst_PrintSettings::init()
{
    // The environment is made before NewDataFile, and shown is cleared afterwards so that each
    // test's checks of shown and messages start from an empty list.
    m_env = std::make_unique<TestEnv>();
    NewDataFile();
    prompt().shown.clear();
}

// Turns a data table's answer list into scripted replies, in the order the prompts will come.
// "<cancel>" cancels an input box and "<ok>" closes a message box with Ok. Any other text,
// including an empty one, is typed into the next input box.
void tst_PrintSettings::queueAnswers(const QStringList& answers)
{
    for (const QString& a : answers) {
        if (a == QLatin1String("<cancel>"))
            prompt().cancelInput();
        else if (a == QLatin1String("<ok>"))
            prompt().answer(Prompt::Answer::Ok);
        else
            prompt().answerInput(a);
    }
}

void tst_PrintSettings::cleanup()
{
    m_env.reset();
    // savedLayoutReadsBackUnchanged sets the default locale per row. Restoring en_GB here keeps a
    // German decimal comma out of the tests that follow.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

void tst_PrintSettings::savedLayoutReadsBackUnchanged_data()
{
    // The German row writes 9.5 as 9,5, so a number formatted as locale text before storing would
    // be caught by the typeof check and by the read-back.
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom);
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany);
}

void tst_PrintSettings::savedLayoutReadsBackUnchanged()
{
    QFETCH(QLocale, locale);
    QLocale::setDefault(locale);
    const PrintSettings s = sampleLayout();
    LayoutDesignerState designer;
    designer.changedTemplate = true;
    // With changedTemplate set and certificatePositions given, the test can check that a stored
    // row clears the change mark and that the positions text ends up in objectPositions.
    designer.certificatePositions = [] { return QStringLiteral("20000,120,1630,4885,"); };
    prompt().answerInput(QStringLiteral("Show layout"));
    // An empty name makes saveAs ask for one. The scripted answer "Show layout" becomes the stored
    // name, and the box is shown with no default text.
    const LayoutWriteResult r = s.saveAs(QString(), designer);
    QVERIFY(r.wroteRow);
    QVERIFY(r.rebuildList);
    QCOMPARE(r.storedName, QStringLiteral("Show layout"));
    QVERIFY(designer.printSaved);
    QVERIFY(!designer.changedTemplate);
    QCOMPARE(prompt().shown.at(0).box.title, QStringLiteral("Save As"));
    QCOMPARE(prompt().shown.at(0).box.text, QStringLiteral("Please enter a name for your print settings?"));
    QCOMPARE(prompt().shown.at(0).defaultText, QString());

    // Numbers are stored as numbers, whatever the locale writes.
    QCOMPARE(ColumnValues(QStringLiteral("SELECT typeof(FontSize) || ':' || FontSize FROM print WHERE id > 1")),
             QStringList{QStringLiteral("real:9.5")});

    // Updating goes through the other statement: change a value and read everything back.
    PrintSettings changed = s;
    changed.picsize = 250.25;
    // save(false, ...) with a name that exists updates that row rather than inserting a new one.
    // So only picsize differs from what Save As wrote, and rowNames still holds a single row.
    QVERIFY(changed.save(false, QStringLiteral("Show layout"), designer).wroteRow);
    const std::optional<PrintSettings> back = PrintSettings::load(QStringLiteral("Show layout"));
    QVERIFY(back.has_value());
    QCOMPARE(back->Orientation, 1);
    QCOMPARE(back->Margin, 15);
    QCOMPARE(back->titlefontSize, 22);
    QCOMPARE(back->TitleFontName, s.TitleFontName);
    QCOMPARE(back->TitleFontColour, s.TitleFontColour);
    QCOMPARE(back->titlefontitalic, 1);
    QCOMPARE(back->titleFontBold, 0);
    QCOMPARE(back->subjectfontSize, 11);
    QCOMPARE(back->subjectFontName, s.subjectFontName);
    QCOMPARE(back->subjectFontColour, s.subjectFontColour);
    QCOMPARE(back->subjectfontitalic, 0);
    QCOMPARE(back->subjectFontBold, 1);
    QCOMPARE(back->fontSize, 9.5);
    QCOMPARE(back->FontName, s.FontName);
    QCOMPARE(back->FontColour, s.FontColour);
    QCOMPARE(back->FontItalic, 1);
    QCOMPARE(back->FontBold, 1);
    QCOMPARE(back->wrapLength, 38); // 360 / 9.5 = 37.9
    QCOMPARE(back->highlightChampions, 1);
    QCOMPARE(back->ChampionColour, s.ChampionColour);
    QCOMPARE(back->showBorder, 1);
    QCOMPARE(back->whichgraphic, 1);
    QCOMPARE(back->showShadow, 1);
    QCOMPARE(back->picsize, 250.25);
    QCOMPARE(back->LineColour, s.LineColour);
    QCOMPARE(back->picLeft, 40);
    QCOMPARE(back->picTop, -20);
    QCOMPARE(back->background, s.background);
    // The apostrophe in the logo comes back as typed, unlike layout names, whose apostrophes are
    // stored as $ (see namesWithApostrophes).
    QCOMPARE(back->logo, QStringLiteral("Bob's logo.jpg"));
    QCOMPARE(back->logoSize, 80.0);
    QCOMPARE(back->generationChoice, Generations::Five);
    QCOMPARE(back->FieldChoices, s.FieldChoices);
    // objectPositions comes from the designer's certificatePositions at save time; sampleLayout
    // never sets it.
    QCOMPARE(back->objectPositions, QStringLiteral("20000,120,1630,4885,"));
    QCOMPARE(back->fieldOrder, QStringLiteral("321"));
    QCOMPARE(rowNames(), QStringList{QStringLiteral("Show layout")});
}

void tst_PrintSettings::namesWithApostrophes()
{
    LayoutDesignerState designer;
    PrintSettings s = sampleLayout();
    s.FieldChoices = QStringLiteral("1"); // a short text still stores 47 digits
    prompt().answerInput(QStringLiteral("O'Neil's"));
    // The typed name O'Neil's is stored as O$Neil$s in the name column.
    QVERIFY(s.saveAs(QString(), designer).wroteRow);
    // A given name skips the prompt; the single queued answer was used by the first call.
    QVERIFY(s.saveAs(QStringLiteral("A$1"), designer).wroteRow);
    QCOMPARE(rowNames(), (QStringList{QStringLiteral("O$Neil$s"), QStringLiteral("A$1")}));
    // StoredLayoutNames lists the working row Custom first and shows O'Neil's with its apostrophe,
    // while A$1 keeps its $.
    QCOMPARE(StoredLayoutNames(),
             (QStringList{QStringLiteral("Custom"), QStringLiteral("O'Neil's"), QStringLiteral("A$1")}));
    QCOMPARE(ColumnValues(QStringLiteral("SELECT FieldChoices FROM print WHERE id > 1 ORDER BY id LIMIT 1")),
             QStringList{QStringLiteral("1") + QString(46, QLatin1Char('0'))});

    // "$" and "'" are one name once stored.
    prompt().shown.clear();
    // O$Neil's collides with the stored O$Neil$s. The duplicate message is closed with Ok, the
    // repeated name box is cancelled, and no row is written.
    queueAnswers({QStringLiteral("O$Neil's"), QStringLiteral("<ok>"), QStringLiteral("<cancel>")});
    QVERIFY(!s.saveAs(QString(), designer).wroteRow);
    QCOMPARE(prompt().messages(), QStringList{QStringLiteral("Save Error|A template already exists with that name. "
                                                             "Please choose another name")});
    QCOMPARE(rowNames().size(), 2);
}

// Every stored value of a layout, for comparing two whole layouts.
QStringList storedValues(const PrintSettings& s)
{
    // Numbers go first, as text through QString::number, then the text fields. Only the order has
    // to match between the two layouts compared, and wrapLength is not included.
    QStringList v;
    for (const double n : {double(s.Orientation), double(s.Margin), s.fontSize, double(s.FontBold),
                           double(s.FontItalic), double(s.titlefontSize), double(s.titleFontBold),
                           double(s.titlefontitalic), double(s.subjectfontSize), double(s.subjectFontBold),
                           double(s.subjectfontitalic), double(s.showBorder), double(s.whichgraphic),
                           double(s.showShadow), s.picsize, double(s.generationChoice), double(s.picLeft),
                           double(s.picTop), double(s.highlightChampions), s.logoSize})
        v << QString::number(n);
    v << s.FontName << s.FontColour << s.TitleFontName << s.TitleFontColour << s.subjectFontName
      << s.subjectFontColour << s.LineColour << s.FieldChoices << s.objectPositions << s.background << s.logo
      << s.ChampionColour << s.fieldOrder;
    return v;
}

void tst_PrintSettings::newHerdHasItsOwnWorkingRow()
{
    // A new herd's row 1 is the working layout "Custom", with the default layout's values.
    QCOMPARE(ColumnValues(QStringLiteral("SELECT id || ' ' || name FROM print")), QStringList{"1 Custom"});
    // Comparing whole value lists catches any column the new row 1 fills differently from
    // BuiltInLayout(0).
    QCOMPARE(storedValues(*PrintSettings::load(QStringLiteral("Custom"))), storedValues(BuiltInLayout(0)));

    // So the first Save As is a row of its own, and no check renames it.
    LayoutDesignerState designer;
    QVERIFY(sampleLayout().saveAs(QStringLiteral("Bob's"), designer).wroteRow);
    // CheckDatabase runs after the save to show that it leaves row 1 Custom and the saved layout
    // where they are.
    CheckDatabase(*app().dbMain, true, false);
    QCOMPARE(StoredLayoutNames(), (QStringList{QStringLiteral("Custom"), QStringLiteral("Bob's")}));
    QCOMPARE(PrintSettings::load(QStringLiteral("Bob's"))->logo, QStringLiteral("Bob's logo.jpg"));

    // A herd made before had its first Save As in row 1: the check keeps it under its name.
    app().dbMain->exec(QStringLiteral("DELETE FROM print"));
    // Row 1 set up as an older herd had it: a saved layout's name with $ for its apostrophe, a
    // logo with an apostrophe (doubled in the SQL literal), and every other column left empty.
    app().dbMain->exec(QStringLiteral("INSERT INTO print (id, name, FontSize, logo) VALUES (1, 'Ann$s', 11, 'A''s.jpg')"));
    // The expected rows show the check keeping the old row's FontSize and logo in two places: row
    // 1, now named Custom, and a new row 3 under the old name. FontSize 11 reads back as 11.0
    // because it is stored as a real.
    CheckDatabase(*app().dbMain, true, false);
    QCOMPARE(ColumnValues(QStringLiteral("SELECT id || ' ' || name || ' ' || FontSize || ' ' || logo FROM print "
                                         "ORDER BY id")),
             (QStringList{"1 Custom 11.0 A's.jpg", "3 Ann$s 11.0 A's.jpg"}));
    // A second run of the check must change nothing, since row 1 is already named Custom.
    CheckDatabase(*app().dbMain, true, false);
    QCOMPARE(rowNames(), QStringList{QStringLiteral("Ann$s")});
}

void tst_PrintSettings::olderRowTakesDefaults()
{
    // Only name, FontSize and FieldChoices are given; every other column stays NULL, and load must
    // fill it in.
    app().dbMain->exec(QStringLiteral("INSERT INTO print (name, FontSize, FieldChoices) VALUES ('Old', 8.5, ?)"),
                       {kDefaultFieldChoices});
    // Looking up "old" finds the row stored as "Old", so load matches names without regard to
    // case.
    const std::optional<PrintSettings> s = PrintSettings::load(QStringLiteral("old"));
    QVERIFY(s.has_value());
    QCOMPARE(s->logoSize, 100.0);
    QCOMPARE(s->fieldOrder, QStringLiteral("123456789"));
    QCOMPARE(s->highlightChampions, 0);
    QCOMPARE(s->background, QString());
    QCOMPARE(s->logo, QString());
    QCOMPARE(s->ChampionColour, QString());
    QCOMPARE(s->wrapLength, 42); // 360 / 8.5 = 42.35
    // A name with no row gives an empty optional, not a layout of defaults.
    QVERIFY(!PrintSettings::load(QStringLiteral("Missing")).has_value());
}

void tst_PrintSettings::saveAsNameAnswers_data()
{
    QTest::addColumn<QStringList>("answers"); // "<cancel>" cancels the input box, "<ok>" closes a message
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("printSaved");
    QTest::addColumn<bool>("rebuild");
    // rebuild says whether the layout list must be refilled; saveErrors is how many duplicate-name
    // messages appear.
    QTest::addColumn<int>("saveErrors");
    const QString cancel = QStringLiteral("<cancel>");
    const QString ok = QStringLiteral("<ok>");
    // An empty answer is treated like a cancel: no row and no message.
    QTest::newRow("empty answer") << QStringList{QString()} << QStringList{QStringLiteral("Kept")} << false << false << 0;
    QTest::newRow("cancelled") << QStringList{cancel} << QStringList{QStringLiteral("Kept")} << false << false << 0;
    QTest::newRow("new name") << QStringList{QStringLiteral("Fresh")}
                              << QStringList{QStringLiteral("Kept"), QStringLiteral("Fresh")} << true << true << 0;
    // KEPT is refused like Kept, so the duplicate check ignores case. Each refusal shows one
    // message, closed with Ok, before the name is asked for again.
    QTest::newRow("taken twice, then a new name")
        << QStringList{QStringLiteral("Kept"), ok, QStringLiteral("KEPT"), ok, QStringLiteral("Fresh")}
        << QStringList{QStringLiteral("Kept"), QStringLiteral("Fresh")} << true << true << 2;
    // A refusal followed by a cancel writes nothing but still asks for the list to be rebuilt.
    QTest::newRow("taken, then cancelled")
        << QStringList{QStringLiteral("Kept"), ok, cancel} << QStringList{QStringLiteral("Kept")} << false << true << 1;
}

void tst_PrintSettings::saveAsNameAnswers()
{
    QFETCH(QStringList, answers);
    QFETCH(QStringList, rows);
    QFETCH(bool, printSaved);
    QFETCH(bool, rebuild);
    QFETCH(int, saveErrors);
    LayoutDesignerState designer;
    const PrintSettings s = sampleLayout();
    // A row named Kept exists first so that answers can collide with it. This save also sets
    // printSaved, which is reset below so the flag shows only what SaveLayoutAsCommand did.
    QVERIFY(s.saveAs(QStringLiteral("Kept"), designer).wroteRow);
    designer.printSaved = false;
    designer.changedTemplate = true;
    queueAnswers(answers);
    const LayoutWriteResult r = SaveLayoutAsCommand(s, designer);
    QCOMPARE(rowNames(), rows);
    QCOMPARE(designer.printSaved, printSaved);
    QCOMPARE(r.wroteRow, printSaved);
    QCOMPARE(r.rebuildList, rebuild);
    // Only a stored row ends the change: a cancelled name leaves it to be offered again.
    QCOMPARE(designer.changedTemplate, !printSaved);
    QCOMPARE(prompt().messages().size(), saveErrors);
    // No pending replies means every scripted answer was used, so the command asked exactly as
    // many times as the row expects.
    QCOMPARE(prompt().pendingReplies(), 0);
}

void tst_PrintSettings::saveUpdatesAsksAndFallsBackToCustom()
{
    LayoutDesignerState designer;
    PrintSettings s = sampleLayout();
    QVERIFY(s.saveAs(QStringLiteral("Mine"), designer).wroteRow);

    // Asked and declined: nothing stored, only the change mark cleared.
    designer = {};
    // designer is reset before each part, so each part's checks see only its own call.
    designer.changedTemplate = true;
    prompt().answer(Prompt::Answer::No);
    s.fontSize = 12;
    // save(true, ...) asks first. No clears changedTemplate without writing, so the stored
    // fontSize stays 9.5.
    QVERIFY(!s.save(true, QStringLiteral("Mine"), designer).wroteRow);
    QCOMPARE(prompt().messages(),
             QStringList{QStringLiteral("Save Layout|Do you want to save changes to the Mine layout?")});
    QCOMPARE(prompt().shown.at(0).box.buttons, Prompt::Buttons::YesNoCancel);
    QVERIFY(!designer.changedTemplate);
    QVERIFY(!designer.printSaved);
    QCOMPARE(PrintSettings::load(QStringLiteral("Mine"))->fontSize, 9.5);

    // Cancelled: nothing stored, and the change is still marked.
    designer.changedTemplate = true;
    prompt().answer(Prompt::Answer::Cancel);
    // Cancel differs from No by keeping changedTemplate set, and the result reports cancelled.
    const LayoutWriteResult cancelled = s.save(true, QStringLiteral("Mine"), designer);
    QVERIFY(cancelled.cancelled && !cancelled.wroteRow);
    QVERIFY(designer.changedTemplate);
    QCOMPARE(PrintSettings::load(QStringLiteral("Mine"))->fontSize, 9.5);

    // The Save command on a stored layout updates its row without asking.
    designer.changedTemplate = true;
    prompt().shown.clear();
    // SaveLayoutCommand on a stored name updates the row without a question: shown stays empty and
    // the stored fontSize becomes 12.
    QVERIFY(SaveLayoutCommand(s, QStringLiteral("Mine"), designer).wroteRow);
    QVERIFY(prompt().shown.isEmpty());
    QVERIFY(designer.printSaved);
    QVERIFY(!designer.changedTemplate);
    QCOMPARE(PrintSettings::load(QStringLiteral("Mine"))->fontSize, 12.0);

    // A built-in layout (no name): the question names nothing, Yes asks for a name.
    designer = {};
    // Replies are queued in prompt order: the Yes/No/Cancel question first, then the name box.
    prompt().answer(Prompt::Answer::Yes);
    prompt().answerInput(QStringLiteral("From built-in"));
    prompt().shown.clear();
    // An empty name stands for a built-in layout. Yes leads to the Save As name box, and the
    // insert asks for the list to be rebuilt.
    QVERIFY(s.save(true, QString(), designer).rebuildList);
    QCOMPARE(prompt().shown.at(0).box.text, QStringLiteral("Do you want to save your changes as a new layout?"));
    QVERIFY(prompt().shown.at(1).isInput);
    QCOMPARE(rowNames(), (QStringList{QStringLiteral("Mine"), QStringLiteral("From built-in")}));

    // The row vanished meanwhile: the values go into the working row "Custom", printSaved unchanged.
    app().dbMain->exec(QStringLiteral("DELETE FROM print WHERE name = 'Mine'"));
    designer = {};
    designer.changedTemplate = true;
    const LayoutWriteResult r = SaveLayoutCommand(s, QStringLiteral("Mine"), designer);
    QCOMPARE(r.storedName, QStringLiteral("Custom"));
    QVERIFY(!designer.printSaved);
    QVERIFY(!designer.changedTemplate);
    QCOMPARE(rowNames(), (QStringList{QStringLiteral("From built-in")}));
    QCOMPARE(PrintSettings::load(QStringLiteral("Custom"))->fontSize, 12.0);
    // Without a working row (a herd that deleted it) "Custom" is made again.
    app().dbMain->exec(QStringLiteral("DELETE FROM print WHERE id = 1"));
    designer.changedTemplate = true;
    // With row 1 deleted too, Custom is inserted as a new row with a higher id. rowNames, which
    // skips id 1, now lists it after From built-in.
    QCOMPARE(SaveLayoutCommand(s, QStringLiteral("Mine"), designer).storedName, QStringLiteral("Custom"));
    QCOMPARE(rowNames(), (QStringList{QStringLiteral("From built-in"), QStringLiteral("Custom")}));
    QCOMPARE(PrintSettings::load(QStringLiteral("Custom"))->fontSize, 12.0);
}

void tst_PrintSettings::failingWriteIsLoggedAndKeepsFlags()
{
    LayoutDesignerState designer;
    const PrintSettings s = sampleLayout();
    QVERIFY(s.saveAs(QStringLiteral("Mine"), designer).wroteRow);
    refuseWrites("UPDATE");
    // UPDATE and INSERT are both refused, so neither save's update nor Save As's insert can store
    // anything.
    refuseWrites("INSERT");
    designer = {};
    designer.changedTemplate = true;
    prompt().shown.clear();
    QVERIFY(!s.save(false, QStringLiteral("Mine"), designer).wroteRow);
    prompt().answerInput(QStringLiteral("Other"));
    // The scripted name Other is accepted, and then the insert fails.
    QVERIFY(!SaveLayoutAsCommand(s, designer).wroteRow);
    QVERIFY(designer.changedTemplate);
    QVERIFY(!designer.printSaved);
    QCOMPARE(prompt().messages(), QStringList());
    // No message box appears for either failure. Each failure is written to the error log as one
    // CRLF-ended line, giving two lines here.
    const QStringList lines = errorLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    for (const QString& line : lines)
        QVERIFY2(line.contains(QStringLiteral(" - Save print settings error 3000 - ")) && line.contains(QStringLiteral("disk full")),
                 qPrintable(line));
    QCOMPARE(rowNames(), QStringList{QStringLiteral("Mine")});
}

void tst_PrintSettings::renameKeepsTheOldRowUnlessTheCopyIsStored_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("insertFails");
    QTest::addColumn<QStringList>("rows");
    const QString cancel = QStringLiteral("<cancel>");
    const QString ok = QStringLiteral("<ok>");
    // rows is what rowNames shows after the command. Old stays first whenever the copy is not
    // stored.
    QTest::newRow("prompt cancelled") << QStringList{cancel} << false
                                      << QStringList{QStringLiteral("Old"), QStringLiteral("Other")};
    QTest::newRow("duplicate refused, then cancelled")
        << QStringList{QStringLiteral("Other"), ok, cancel} << false << QStringList{QStringLiteral("Old"), QStringLiteral("Other")};
    // With INSERT refused, the copy under New fails and Old is kept.
    QTest::newRow("insert fails") << QStringList{QStringLiteral("New")} << true
                                  << QStringList{QStringLiteral("Old"), QStringLiteral("Other")};
    // On success Old is gone and New comes after Other, so a rename inserts a copy and deletes the
    // old row rather than changing the name in place.
    QTest::newRow("renamed") << QStringList{QStringLiteral("New")} << false
                             << QStringList{QStringLiteral("Other"), QStringLiteral("New")};
    // Typing old is refused as a duplicate of Old (case is ignored) before New is accepted.
    QTest::newRow("renamed after a refusal") << QStringList{QStringLiteral("old"), ok, QStringLiteral("New")} << false
                                             << QStringList{QStringLiteral("Other"), QStringLiteral("New")};
}

void tst_PrintSettings::renameKeepsTheOldRowUnlessTheCopyIsStored()
{
    QFETCH(QStringList, answers);
    QFETCH(bool, insertFails);
    QFETCH(QStringList, rows);
    LayoutDesignerState designer;
    const PrintSettings s = sampleLayout();
    QVERIFY(s.saveAs(QStringLiteral("Old"), designer).wroteRow);
    QVERIFY(s.saveAs(QStringLiteral("Other"), designer).wroteRow);
    if (insertFails)
        refuseWrites("INSERT");
    queueAnswers(answers);
    // The result is not checked; rowNames and the recorded prompts show the outcome.
    RenameLayoutCommand(s, QStringLiteral("Old"), designer);
    QCOMPARE(rowNames(), rows);
    QCOMPARE(prompt().pendingReplies(), 0);
    // The old row is removed without a question.
    for (const QString& m : prompt().messages())
        QVERIFY(!m.startsWith(QStringLiteral("Delete Layout")));
}

void tst_PrintSettings::renameAndDeleteNeedAStoredLayout()
{
    LayoutDesignerState designer;
    designer.printSaved = true;
    // An empty name means no layout is selected. Both commands show a message and return without
    // changing anything, which leaves printSaved true.
    QVERIFY(!RenameLayoutCommand(sampleLayout(), QString(), designer).rebuildList);
    QVERIFY(!DeleteLayoutCommand(QString(), designer));
    QCOMPARE(prompt().messages(), (QStringList{QStringLiteral("Brevalon|Please select a layout from the list to rename."),
                                               QStringLiteral("Brevalon|Please select a layout from the list to delete.")}));
    QVERIFY(designer.printSaved);
}

void tst_PrintSettings::deleteAsksAndLogsFailures()
{
    LayoutDesignerState designer;
    const PrintSettings s = sampleLayout();
    QVERIFY(s.saveAs(QStringLiteral("O'Neil's"), designer).wroteRow);
    QVERIFY(designer.printSaved);

    prompt().answer(Prompt::Answer::No);
    // Answering No keeps the row. The question shows the name with its apostrophe.
    QVERIFY(!DeleteLayoutCommand(QStringLiteral("O'Neil's"), designer));
    QCOMPARE(prompt().messages(), QStringList{QStringLiteral("Delete Layout|Remove O'Neil's layout from this database?")});
    QVERIFY(designer.printSaved);
    QCOMPARE(rowNames().size(), 1);

    refuseWrites("DELETE");
    prompt().answer(Prompt::Answer::Yes);
    // With DELETE refused, Yes still fails: the command returns false, keeps printSaved and logs
    // the error.
    QVERIFY(!DeleteLayoutCommand(QStringLiteral("O'Neil's"), designer));
    QVERIFY(designer.printSaved);
    QCOMPARE(prompt().messages().size(), 2); // the question only
    QVERIFY(errorLog().contains(QStringLiteral("Save print settings error 3000 - ")));
    QCOMPARE(rowNames().size(), 1);

    // Dropping the trigger by the name refuseWrites gave it lets the third delete go through, and
    // that clears printSaved.
    app().dbMain->exec(QStringLiteral("DROP TRIGGER refuse_DELETE"));
    prompt().answer(Prompt::Answer::Yes);
    QVERIFY(DeleteLayoutCommand(QStringLiteral("O'Neil's"), designer));
    QVERIFY(!designer.printSaved);
    QVERIFY(rowNames().isEmpty());
}

void tst_PrintSettings::colourTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("paper");
    QTest::newRow("decimal red") << "255" << QColor(255, 0, 0);
    QTest::newRow("decimal dark red") << "128" << QColor(128, 0, 0);
    // Decimal texts are read with red in the low byte and blue in the high byte: 16711680 is
    // 0xFF0000, which gives blue.
    QTest::newRow("blue is the high byte") << "16711680" << QColor(0, 0, 255);
    // Hex texts start with &H or &h and may end with a closing &.
    QTest::newRow("hex") << "&H00FF00" << QColor(0, 255, 0);
    QTest::newRow("hex with closing &") << "&hff&" << QColor(255, 0, 0);
    QTest::newRow("button text") << "&H80000012" << QColor(Qt::black);
    QTest::newRow("button face") << "&H8000000F" << QColor(0xF0, 0xF0, 0xF0);
    // -2147483633 is the signed 32-bit reading of 0x8000000F, so it gives the same colour as the
    // button face row.
    QTest::newRow("button face, signed decimal") << "-2147483633" << QColor(0xF0, 0xF0, 0xF0);
    QTest::newRow("window text") << "&H80000008&" << QColor(Qt::black);
    // Text that is not a number, and empty text, both give black.
    QTest::newRow("not a number") << "red" << QColor(Qt::black);
    QTest::newRow("empty") << "" << QColor(Qt::black);
}

void tst_PrintSettings::colourTexts()
{
    QFETCH(QString, text);
    QFETCH(QColor, paper);
    QCOMPARE(PaperColour(text), paper);
}

QTEST_GUILESS_MAIN(tst_PrintSettings)
#include "tst_printsettings.moc"
