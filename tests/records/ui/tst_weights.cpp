/*
 * Drives the weight editor and the Health page's weight list, chart and printout through widget
 * clicks against a fresh Rabbits data file. Each test checks the weights table, the custom fields
 * on Bella's tree row, the save log and the prompts shown. Each test builds a Herd with a weight
 * unit and optional custom field names, seeding Bella and Bo as current stock, then opens Bella's
 * Health page and the add editor through the page's buttons. The destructor unloads the windows.
 * Data-driven tests cover pounds-and-ounces conversion, input checks and the choice of custom
 * field; others cover editing, deleting, odd stored values, printing and desktop number forms.
 */
#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Logs.h"
#include "core/User.h"
#include "core/Utilities.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmTree.h"
#include "printing/ui/PrinterChooser.h"
#include "records/ui/HealthPage.h"
#include "records/ui/frmWeight.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/ModalDriver.h"
#include "support/PdfText.h"
#include "support/RecordLists.h"
#include "support/ScriptedFileChooser.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QScopeGuard>
#include <QHeaderView>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Unloads the weight editor and the main window, then flushes deferred deletions so that both are
// gone before the next data file or test.
void unloadWindows()
{
    frmWeight::unload();
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Rabbits Bella and Bo, weighed in the given unit; the settings name custom fields 1 and 2.
struct Herd {
    // The unit becomes the user's WeightMeasure; it appears in the page title "Weight (kilograms)"
    // and in the custom field text "2.5 kilograms". Both field names default to empty, so no field
    // takes the weight.
    explicit Herd(const QString& unit = QStringLiteral("kilograms"), const QString& field1 = QString(),
                  const QString& field2 = QString())
    {
        NewDataFile(QStringLiteral("Rabbits"));
        unloadWindows();
        auto user = std::make_shared<User>();
        user->Animaltype = QStringLiteral("Rabbit");
        user->WeightMeasure = unit;
        app().currentUser = user;
        // The two names are bound to the placeholders. With no WHERE clause, every row of rozozodu
        // gets them.
        app().dbMain->exec(QStringLiteral("UPDATE rozozodu SET fldCustomName1 = ?, fldCustomName2 = ?"),
                           {field1, field2});
        // Current stock, as the main window's own search lists them.
        const QVariantMap stock{{"owner", -1}, {"sold", 0}, {"deceased", 0}};
        AddAnimal(QStringLiteral("Bella"), stock);
        AddAnimal(QStringLiteral("Bo"), stock);
    }
    // Runs before the env member is destroyed, because member destructors run after the destructor
    // body.
    ~Herd() { unloadWindows(); }

    // Bella is passed first and becomes the current animal, which is why the titles end in "-
    // Bella". Returns null when no window is shown.
    HealthPage* page()
    {
        frmTree* w = ShowRecordPage(QStringLiteral("Health"), {QStringLiteral("Bella"), QStringLiteral("Bo")});
        return w ? w->fmeHealth : nullptr;
    }
    // Returns whatever frmWeight::loaded() reports after the click, which may be null.
    frmWeight* addEditor(HealthPage* p)
    {
        QTest::mouseClick(p->cmdAddWeight, Qt::LeftButton);
        return frmWeight::loaded();
    }
    // Built before the constructor body runs, so the data file and the animals are set up inside
    // this environment.
    TestEnv env;
};

// The tests that fill one box at a time go through here; checks() instead sets all five boxes with
// setText.
void type(QLineEdit* box, const QString& text)
{
    TypeInto(box, text);
}

// Returns one string per row, "date time name weight", in id order, with the weight exactly as the
// stored text.
QStringList weights()
{
    return ColumnValues(
        QStringLiteral("SELECT weightDate || ' ' || weightTime || ' ' || name || ' ' || weight FROM weights ORDER BY id"));
}

// Returns Bella's custom field n as text; a NULL value becomes an empty string through toString.
QString field(int n)
{
    return app().dbMain->scalar(QStringLiteral("SELECT customField%1 FROM tree WHERE name = 'Bella'").arg(n)).toString();
}

} // namespace

class tst_Weights : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before every test. Settings are redirected to the temporary directory, and the
    // printer lookup returns no printers.
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        readSystemPrinters = [] { return SystemPrinters{}; };
    }
    void poundsAndOunces_data();
    void poundsAndOunces();
    void checks_data();
    void checks();
    void customWeightField_data();
    void customWeightField();
    void editorListAndDelete();
    void storedWeightsListAsStored();
    void noAnimal();
    void optionsMenuWithoutAnimalStoresNothing();
    void prints();
    void numbersInTheDesktopsForm_data();
    void numbersInTheDesktopsForm();
    void poundsInArabicDigits();

private:
    // Lives as long as the test object, so the settings path stays valid for every test.
    QTemporaryDir m_settings;
};

// The stored value is pounds + ounces/16, rounded to two places. For example, 3 lb 8 oz gives 3.5,
// and 0 lb 5 oz gives 0.3125, stored as 0.31. The list shows whole pounds and ounces: 3.7 lb 4 oz
// is stored as 3.95 and listed as 3 lb 15 oz, because 0.95×16 = 15.2. Zero ounces leaves "3 lb "
// with a trailing space, and an empty pounds box counts as 0.
void tst_Weights::poundsAndOunces_data()
{
    QTest::addColumn<QString>("pounds");
    QTest::addColumn<QString>("ounces");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("listed");
    QTest::newRow("3 lb 8 oz") << "3" << "8" << "3.5" << "3 lb 8 oz";
    QTest::newRow("3 lb 0 oz") << "3" << "0" << "3" << "3 lb ";
    QTest::newRow("0 lb 5 oz") << "0" << "5" << "0.31" << "5 oz";
    QTest::newRow("2 oz") << "" << "2" << "0.12" << "2 oz";
    QTest::newRow("6 oz") << "0" << "6" << "0.38" << "6 oz";
    QTest::newRow("decimal pounds") << "3.7" << "4" << "3.95" << "3 lb 15 oz";
    // 1 lb 15.4 oz gives 1.9625, stored as 1.96 and listed as 1 lb 15 oz (0.96×16 = 15.36). 2 lb
    // 0.4 oz gives 2.025, stored as 2 and listed as "2 lb ".
    QTest::newRow("15.4 oz") << "1" << "15.4" << "1.96" << "1 lb 15 oz";
    QTest::newRow("0.4 oz") << "2" << "0.4" << "2" << "2 lb ";
}

// Custom field 1 is named "Weight", so it receives the listed text. Each saved row carries the
// editor's default date and time.
void tst_Weights::poundsAndOunces()
{
    QFETCH(QString, pounds);
    QFETCH(QString, ounces);
    QFETCH(QString, stored);
    QFETCH(QString, listed);
    Herd herd(QStringLiteral("pounds & ounces"), QStringLiteral("Weight"));
    HealthPage* p = herd.page();
    QVERIFY(p);
    frmWeight* w = herd.addEditor(p);
    QVERIFY(w);
    QVERIFY(w->txtPounds->isVisible() && w->txtOunces->isVisible() && !w->txtWeight->isVisible());
    type(w->txtPounds, pounds);
    type(w->txtOunces, ounces);
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    QVERIFY(herd.env.prompt().shown.isEmpty());
    QCOMPARE(weights(), QStringList{"2026-12-14 14:05 Bella " + stored});
    QCOMPARE(ColumnTexts(p->lstWeight, 3), QStringList{listed});
    QCOMPARE(field(1), listed);

    // Opened again, the boxes read back the whole pounds and ounces.
    ClickRow(p->lstWeight, 0);
    QVERIFY(frmWeight::loaded());
    // Pounds come from the first word of the listed text when it contains "lb", otherwise 0. For
    // example, "3 lb 15 oz" gives 3 and "5 oz" gives 0.
    const int lb = listed.contains("lb") ? listed.section(' ', 0, 0).toInt() : 0;
    QCOMPARE(frmWeight::loaded()->txtPounds->text(), QString::number(lb));
}

void tst_Weights::checks_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QStringList>("boxes"); // weight, pounds, ounces, date, time
    QTest::addColumn<QString>("message");   // "" when it saves
    QTest::addColumn<QString>("stored");
    // 15.5 ounces exceeds the limit of 15, even though it is below 16.
    QTest::newRow("16 oz") << "pounds & ounces" << QStringList{"", "1", "15.5", "01/05/2026", "09:00"}
                           << "More than 15 ounces entered (16oz = 1 lb). Convert extra ounces to pounds\r\n" << "";
    QTest::newRow("bad ounces") << "pounds & ounces" << QStringList{"", "1", "lots", "01/05/2026", "09:00"}
                                << "The box \"Ounces\" takes a number from 0 to 15.\r\n" << "";
    // Both boxes are bad, yet only the ounces message appears: the later box's message replaces
    // the earlier one's rather than adding to it.
    QTest::newRow("last box wins") << "pounds & ounces" << QStringList{"", "heavy", "20", "01/05/2026", "09:00"}
                                   << "More than 15 ounces entered (16oz = 1 lb). Convert extra ounces to pounds\r\n"
                                   << "";
    // A negative box would mix its sign with the other box's ("-3 lb 5 oz" stored as -2.69).
    QTest::newRow("negative pounds") << "pounds & ounces" << QStringList{"", "-3", "5", "01/05/2026", "09:00"}
                                     << "The box \"Pounds\" takes a number from 0 to 32,767.\r\n" << "";
    QTest::newRow("negative ounces") << "pounds & ounces" << QStringList{"", "0", "-4", "01/05/2026", "09:00"}
                                     << "The box \"Ounces\" takes a number from 0 to 15.\r\n" << "";
    QTest::newRow("negative kilograms") << "kilograms" << QStringList{"-2", "", "", "01/05/2026", "09:00"}
                                        << "The box \"Weight\" takes a number from 0 to 999,999,999.\r\n" << "";
    // 99999 pounds is past the limit. 32767 lb 15 oz is accepted at the edge, since 32767 + 15/16
    // = 32767.9375, which is stored as 32767.94.
    QTest::newRow("pounds above 32,767") << "pounds & ounces" << QStringList{"", "99999", "15", "01/05/2026", "09:00"}
                                         << "The box \"Pounds\" takes a number from 0 to 32,767.\r\n" << "";
    QTest::newRow("pounds at 32,767") << "pounds & ounces" << QStringList{"", "32767", "15", "01/05/2026", "09:00"}
                                      << "" << "2026-05-01 09:00 Bella 32767.94";
    // There is no 31 February, so the date is refused.
    QTest::newRow("no such date") << "kilograms" << QStringList{"2", "", "", "31/02/2024", "09:00"}
                                  << "Please enter the weight date in a valid format" << "";
    // Two faults give two messages joined by CRLF, with the weight's message first.
    QTest::newRow("weight and date") << "kilograms" << QStringList{"two", "", "", "", "09:00"}
                                     << "The box \"Weight\" takes a number from 0 to 999,999,999.\r\nPlease enter the weight date in a valid "
                                        "format"
                                     << "";
    // An empty weight is stored as 0 without a prompt, and a free-text time is stored exactly as
    // typed.
    QTest::newRow("empty kilograms") << "kilograms" << QStringList{"", "", "", "01/05/2026", "after lunch"} << ""
                                     << "2026-05-01 after lunch Bella 0";
    // With grams, the trailing zero is dropped, and a date with a one-digit day and month is
    // accepted and stored in ISO form.
    QTest::newRow("trailing zeros") << "grams" << QStringList{"250.50", "", "", "1/5/2026", "09:00"} << ""
                                    << "2026-05-01 09:00 Bella 250.5";
}

// All five boxes are set whatever the unit, including hidden ones. On success there must be no
// prompt and exactly one row. On failure there must be one Error box, the editor must stay open,
// and the table must remain empty.
void tst_Weights::checks()
{
    QFETCH(QString, unit);
    QFETCH(QStringList, boxes);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    Herd herd(unit);
    HealthPage* p = herd.page();
    QVERIFY(p);
    frmWeight* w = herd.addEditor(p);
    QVERIFY(w);
    w->txtWeight->setText(boxes.at(0));
    w->txtPounds->setText(boxes.at(1));
    w->txtOunces->setText(boxes.at(2));
    w->txtWeightDate->setText(boxes.at(3));
    w->txtWeightTime->setText(boxes.at(4));
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    if (message.isEmpty()) {
        QVERIFY(herd.env.prompt().shown.isEmpty());
        QCOMPARE(weights(), QStringList{stored});
    } else {
        QCOMPARE(herd.env.prompt().messages(), QStringList{"Error|" + message});
        QCOMPARE(frmWeight::loaded(), w);
        QVERIFY(weights().isEmpty());
    }
}

// The weight goes to the field named "weight" or "poid", ignoring case. "weight (kg)" matches
// neither. When field 1 is "poid" and field 2 is "weight", field 2 takes it. The stored text is
// the value followed by the unit.
void tst_Weights::customWeightField_data()
{
    QTest::addColumn<QString>("field1");
    QTest::addColumn<QString>("field2");
    QTest::addColumn<QStringList>("expected"); // custom fields 1 and 2 after the save
    QTest::newRow("upper case") << "WEIGHT" << "" << QStringList{"2.5 kilograms", ""};
    QTest::newRow("with unit") << "weight (kg)" << "" << QStringList{"", ""};
    QTest::newRow("weight beats poid") << "poid" << "weight" << QStringList{"", "2.5 kilograms"};
    QTest::newRow("poid") << "Poid" << "" << QStringList{"2.5 kilograms", ""};
    QTest::newRow("none") << "" << "Colour" << QStringList{"", ""};
}

void tst_Weights::customWeightField()
{
    QFETCH(QString, field1);
    QFETCH(QString, field2);
    QFETCH(QStringList, expected);
    Herd herd(QStringLiteral("kilograms"), field1, field2);
    HealthPage* p = herd.page();
    QVERIFY(p);
    frmWeight* w = herd.addEditor(p);
    QVERIFY(w);
    type(w->txtWeight, QStringLiteral("2.5"));
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    QCOMPARE((QStringList{field(1), field(2)}), expected);

    // An earlier weighing leaves the field at the latest one.
    w = herd.addEditor(p);
    type(w->txtWeight, QStringLiteral("1.5"));
    type(w->txtWeightDate, QStringLiteral("01/01/2026"));
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    QCOMPARE((QStringList{field(1), field(2)}), expected);
    QVERIFY(herd.env.prompt().shown.isEmpty());
}

void tst_Weights::storedWeightsListAsStored()
{
    Herd herd(QStringLiteral("pounds & ounces"));
    // Weights of older files: signs, pounds beyond 16 bits, ounces that round to a whole pound.
    const QStringList stored{"-0.25", "-2.69", "99999.94", "40000", "3.97", "heavy"};
    // The %1 gives days 1 to 6, so id order and date order agree, and the list's row 0 is the
    // -0.25 weighing.
    for (int i = 0; i < stored.size(); ++i)
        app().dbMain->exec(QStringLiteral("INSERT INTO weights (weightDate, weightTime, name, weight) VALUES (?, ?, ?, ?)"),
                           {QStringLiteral("2026-05-0%1").arg(i + 1), QStringLiteral("09:00"), QStringLiteral("Bella"),
                            stored[i]});
    HealthPage* p = herd.page();
    QVERIFY(p);
    // -0.25 lists as -4 oz. -2.69 lists as -2 lb 11 oz (0.69×16 = 11.04). 99999.94 lists in full
    // although the editor's limit is 32,767. 3.97 gives 15.52 oz, which rounds to 16 and is
    // carried into a pound, so it lists as "4 lb ". "heavy" is listed as stored.
    QCOMPARE(ColumnTexts(p->lstWeight, 3),
             (QStringList{"-4 oz", "-2 lb 11 oz", "99999 lb 15 oz", "40000 lb ", "4 lb ", "heavy"}));

    // Opened, a negative weight keeps its sign, so Update refuses it rather than storing 4 oz.
    ClickRow(p->lstWeight, 0);
    frmWeight* w = frmWeight::loaded();
    QVERIFY(w);
    QCOMPARE(w->txtPounds->text(), QStringLiteral("0"));
    QCOMPARE(w->txtOunces->text(), QStringLiteral("-4"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(), QStringList{"Error|The box \"Ounces\" takes a number from 0 to 15.\r\n"});
    // The refused update leaves the stored text unchanged.
    QCOMPARE(weights().first(), QStringLiteral("2026-05-01 09:00 Bella -0.25"));
}

void tst_Weights::editorListAndDelete()
{
    Herd herd(QStringLiteral("kilograms"), QStringLiteral("weight"));
    // Three of the weights are Bella's and one is Bo's. The list shows only Bella's, sorted by
    // date ascending, giving 1, 2, 3.
    app().dbMain->exec(QStringLiteral("INSERT INTO weights (weightDate, weightTime, name, weight) VALUES "
                                      "('2025-01-02', '08:00', 'Bella', '2'), ('2024-03-01', '08:00', 'Bella', '1'), "
                                      "('2025-02-01', '08:00', 'Bella', '3'), ('2025-02-01', '08:00', 'Bo', '9')"));
    HealthPage* p = herd.page();
    QVERIFY(p);
    QCOMPARE(p->lblWeightTitle->text(), QStringLiteral("Weight (kilograms)"));
    QCOMPARE(ColumnTexts(p->lstWeight, 3), (QStringList{"1", "2", "3"}));
    QHeaderView* h = p->lstWeight->header();
    // The point is 5 px into section 1, the date column, at mid-height of the header, in the
    // header viewport's coordinates. Each click reverses the order.
    const QPoint date(h->sectionViewportPosition(1) + 5, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, date);
    QCOMPARE(ColumnTexts(p->lstWeight, 3), (QStringList{"3", "2", "1"}));
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, date);
    QCOMPARE(ColumnTexts(p->lstWeight, 3), (QStringList{"1", "2", "3"}));

    frmWeight* w = herd.addEditor(p);
    QVERIFY(w);
    // The add editor shows the current animal in its title and the animal type in its prompt. Date
    // and time default to 14/12/2026 14:05, as seen in every saved row. Kilograms gives a single
    // box and only Save.
    QCOMPARE(w->windowTitle(), QStringLiteral("New Weight - Bella"));
    QCOMPARE(w->lblInfo->text(), QStringLiteral("Enter your Rabbit's weight:"));
    QCOMPARE(w->txtWeightDate->text(), QStringLiteral("14/12/2026"));
    QCOMPARE(w->txtWeightTime->text(), QStringLiteral("14:05"));
    QVERIFY(w->txtWeight->isVisible() && !w->txtPounds->isVisible());
    QVERIFY(w->cmdSave->isVisible() && !w->cmdUpdate->isVisible() && !w->cmdDelete->isVisible());
    // Bo is selected while the editor is open: the weighing is still Bella's.
    frmTree::loaded()->searchList->setCurrentRow(1);
    type(w->txtWeight, QStringLiteral("4"));
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    QVERIFY(!frmWeight::isLoaded());
    // Field 1 becomes the value followed by the unit. The log line ends in CRLF.
    QCOMPARE(weights().last(), QStringLiteral("2026-12-14 14:05 Bella 4"));
    QCOMPARE(field(1), QStringLiteral("4 kilograms"));
    QFile log(SaveLogPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll()).contains("Save Weight: Bella, Date - 14/12/2026 14:05, Weight - 4\r\n"));

    // Bella is selected again. Row 3 is the new weighing, the latest by date and so last in
    // ascending order.
    frmTree::loaded()->searchList->setCurrentRow(0);
    ClickRow(p->lstWeight, 3);
    w = frmWeight::loaded();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Edit Weight - Bella"));
    QVERIFY(!w->cmdSave->isVisible() && w->cmdUpdate->isVisible() && w->cmdDelete->isVisible());
    QCOMPARE(w->txtWeight->text(), QStringLiteral("4"));
    type(w->txtWeight, QStringLiteral("4.25"));
    // Update rewrites the row in place, so it stays last in id order, and refreshes the field.
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    QCOMPARE(weights().last(), QStringLiteral("2026-12-14 14:05 Bella 4.25"));
    QCOMPARE(field(1), QStringLiteral("4.25 kilograms"));

    // No closes and keeps the row; Yes deletes it and the field follows the latest left.
    ClickRow(p->lstWeight, 3);
    herd.env.prompt().answer(Prompt::Answer::No);
    QTest::mouseClick(frmWeight::loaded()->cmdDelete, Qt::LeftButton);
    QVERIFY(!frmWeight::isLoaded());
    // There are 5 rows: the 4 seed rows plus the one added.
    QCOMPARE(weights().size(), 5);
    ClickRow(p->lstWeight, 3);
    herd.env.prompt().answer(Prompt::Answer::Yes);
    QTest::mouseClick(frmWeight::loaded()->cmdDelete, Qt::LeftButton);
    QCOMPARE(weights().size(), 4);
    // After Yes, 4 rows are left, and the field falls back to Bella's latest remaining weighing, 3
    // kilograms. Both confirmations carry the same text.
    QCOMPARE(field(1), QStringLiteral("3 kilograms"));
    QCOMPARE(herd.env.prompt().messages(),
             (QStringList{"Delete Record?|Are you sure you want to permanently remove this weight record?",
                          "Delete Record?|Are you sure you want to permanently remove this weight record?"}));

    // Deleting every weighing empties the field.
    app().dbMain->exec(QStringLiteral("DELETE FROM weights WHERE name = 'Bella' AND weight <> '1'"));
    ShowTreeTab(QStringLiteral("Health"));
    ClickRow(p->lstWeight, 0);
    herd.env.prompt().answer(Prompt::Answer::Yes);
    QTest::mouseClick(frmWeight::loaded()->cmdDelete, Qt::LeftButton);
    QCOMPARE(field(1), QString());
    QCOMPARE(p->lstWeight->topLevelItemCount(), 0);
}

void tst_Weights::noAnimal()
{
    // The main window is shown directly, not through ShowRecordPage, so no animal has been chosen
    // and Add Weight is refused without opening an editor.
    Herd herd;
    frmTree* main = frmTree::instance();
    main->show();
    main->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Health")));
    QTest::mouseClick(main->fmeHealth->cmdAddWeight, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Error|Please choose an animal from the Search list to add a weight entry for."});
    QVERIFY(!frmWeight::isLoaded());
}

void tst_Weights::optionsMenuWithoutAnimalStoresNothing()
{
    Herd herd;
    frmTree* main = ShowRecordPage(QStringLiteral("Health"), {QStringLiteral("Bella"), QStringLiteral("Bo")}, -1);
    QVERIFY(main);
    // Removing the log first means its absence at the end shows that nothing was logged.
    QFile::remove(SaveLogPath());
    // QVERIFY fails the test if the menu path can't be followed.
    QVERIFY(ChooseFromResultOptions(main, {QStringLiteral("Add"), QStringLiteral("Weight")}));
    // Were the editor to open, what it stores is what counts.
    if (frmWeight* w = frmWeight::loaded()) {
        type(w->txtWeight, QStringLiteral("2"));
        QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    }
    // Expects one error, no editor, no rows and no log.
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Error|Please choose an animal from the Search list to add a weight entry for."});
    QVERIFY(!frmWeight::isLoaded());
    QVERIFY(weights().isEmpty());
    QVERIFY(!QFile::exists(SaveLogPath()));
}

void tst_Weights::prints()
{
    // With pounds & ounces, the stored 2.5 prints as "2 lb 8 oz" (0.5×16 = 8).
    Herd herd(QStringLiteral("pounds & ounces"));
    app().dbMain->exec(QStringLiteral("INSERT INTO weights (weightDate, weightTime, name, weight) VALUES "
                                      "('2025-01-02', '08:00', 'Bella', '2.5')"));
    ScriptedFileChooser& files = ScriptedFileChooser::install();
    HealthPage* p = herd.page();
    QVERIFY(p);
    const QString pdf = herd.env.home() + QStringLiteral("/weights.pdf");
    files.answer(pdf);
    // Set before the click, because the printer list is modal and blocks until Print is pressed.
    WhenModalShows([](QWidget* chooser) {
        QTest::mouseClick(qobject_cast<frmPrinterList*>(chooser)->cmdPrint, Qt::LeftButton);
    });
    QTest::mouseClick(p->cmdPrintWeights, Qt::LeftButton);
    QStringList lines;
    for (const QString& line : PdfText(pdf).split(QLatin1Char('\n'))) {
        if (!line.simplified().isEmpty())
            lines << line.simplified();
    }
    QVERIFY2(lines.contains("Weight Record: Bella 14/12/2026"), qPrintable(lines.join('\n')));
    QVERIFY2(lines.contains("Date Time Weight"), qPrintable(lines.join('\n')));
    QVERIFY(lines.contains("02/01/2025 08:00 2 lb 8 oz"));
    QVERIFY(herd.env.prompt().shown.isEmpty()); // no column tip before
    QVERIFY(frmTree::loaded()->menuItem(QStringLiteral("mnuListWeight"))->isEnabled());
    setFileChooser(nullptr);
}

// Each row gives a desktop locale name and the decimal separator that locale uses.
void tst_Weights::numbersInTheDesktopsForm_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("point");
    QTest::newRow("de_DE") << "de_DE" << ",";
    QTest::newRow("en_US") << "en_US" << ".";
}

// The list, the chart and the editor show a weight in one form, the desktop's; stored weights are
// read as stored ("1.125" is never a thousand on a German desktop), and what is typed either way
// is stored in the plain form.
void tst_Weights::numbersInTheDesktopsForm()
{
    QFETCH(QString, desktop);
    QFETCH(QString, point);
    Herd herd(QStringLiteral("kilograms"));
    QLocale::setDefault(QLocale(desktop)); // after the test set-up, which fixes en_GB
    // The guard runs on any return, including the early return of a failing QCOMPARE, so later
    // tests keep en_GB.
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); });
    app().dbMain->exec(QStringLiteral("INSERT INTO weights (weightDate, weightTime, name, weight) VALUES "
                                      "('2026-01-01', '08:00', 'Bella', '80.2'), ('2026-01-15', '08:00', 'Bella', "
                                      "'1.125'), ('2026-03-02', '08:00', 'Bella', '92.45')"));
    HealthPage* p = herd.page();
    QVERIFY(p);
    // Swaps '.' for the desktop's separator; under de_DE, "80.2" becomes "80,2".
    auto local = [&](QString text) { return text.replace(QLatin1Char('.'), point); };
    QCOMPARE(ColumnTexts(p->lstWeight, 3), (QStringList{local("80.2"), local("1.125"), local("92.45")}));
    const WeightChart chart = p->picChart->chart();
    QCOMPARE(chart.labels.value(0).text, local("101.7"));
    // The gain is the last weighing minus the first, 92.45 − 80.2 = 12.25, over the 60 days
    // between them (31 + 28 + 1). The leading space is part of the chart's text.
    QCOMPARE(chart.bottom.text, local(" Gained 12.25 kilograms in 60 days"));

    // The printed list as the page's.
    ScriptedFileChooser& files = ScriptedFileChooser::install();
    const QString pdf = herd.env.home() + QStringLiteral("/weights.pdf");
    files.answer(pdf);
    WhenModalShows([](QWidget* chooser) {
        QTest::mouseClick(qobject_cast<frmPrinterList*>(chooser)->cmdPrint, Qt::LeftButton);
    });
    QTest::mouseClick(p->cmdPrintWeights, Qt::LeftButton);
    // Clears the scripted chooser right after printing, before the PDF is read.
    setFileChooser(nullptr);
    // The dates are printed as dd/MM/yyyy and the weights in the desktop's form.
    const QString printed = PdfText(pdf).simplified();
    QVERIFY2(printed.contains(QStringLiteral("01/01/2026 08:00 ") + local("80.2")) &&
                 printed.contains(QStringLiteral("02/03/2026 08:00 ") + local("92.45")),
             qPrintable(printed));

    // Row 2 is the 92.45 weighing. Pressing Return in the box submits the update and closes the
    // editor. The stored text uses the plain point, while the list shows the desktop's form.
    ClickRow(p->lstWeight, 2);
    frmWeight* w = frmWeight::loaded();
    QVERIFY(w);
    QCOMPARE(w->txtWeight->text(), local("92.45"));
    type(w->txtWeight, local("93.5"));
    QTest::keyClick(w->txtWeight, Qt::Key_Return);
    QVERIFY(!frmWeight::isLoaded());
    QCOMPARE(weights().last(), QStringLiteral("2026-03-02 08:00 Bella 93.5"));
    QCOMPARE(ColumnTexts(p->lstWeight, 3).last(), local("93.5"));
}

// Pounds and ounces in the desktop's digits: shown so in the editor and its message, and read so.
void tst_Weights::poundsInArabicDigits()
{
    Herd herd(QStringLiteral("pounds & ounces"));
    // Held as a local object, so it lasts until the function returns.
    const DesktopLocale desktopLocale(QStringLiteral("ar_EG"));
    app().dbMain->exec(QStringLiteral("INSERT INTO weights (weightDate, weightTime, name, weight) VALUES "
                                      "('2026-01-01', '08:00', 'Bella', '3.75')"));
    HealthPage* p = herd.page();
    QVERIFY(p);
    ClickRow(p->lstWeight, 0);
    frmWeight* w = frmWeight::loaded();
    QVERIFY(w);
    // 3.75 splits into 3 lb and 0.75×16 = 12 oz, both shown in the desktop's digits.
    QCOMPARE(w->txtPounds->text(), QString::fromUtf8("٣"));
    QCOMPARE(w->txtOunces->text(), QString::fromUtf8("١٢"));
    // 99999 in those digits is past 32,767, and the message gives the range in the same digits
    // with the locale's grouping mark.
    type(w->txtPounds, QString::fromUtf8("٩٩٩٩٩"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{QString::fromUtf8("Error|The box \"Pounds\" takes a number from ٠ to ٣٢٬٧٦٧.\r\n")});
    // With 12 oz still in the ounces box, 4 lb gives 4 + 12/16 = 4.75, stored in plain digits.
    type(w->txtPounds, QString::fromUtf8("٤"));
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    QVERIFY(!frmWeight::isLoaded());
    QCOMPARE(weights(), QStringList{"2026-01-01 08:00 Bella 4.75"});
}

QTEST_MAIN(tst_Weights)
#include "tst_weights.moc"
