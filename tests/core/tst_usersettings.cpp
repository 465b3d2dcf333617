/*
 * Tests how the settings row of a data file, row ID 1 of rozozodu, becomes the current User and
 * how prefixes go back to it. setUpFile opens a file in app().dbMain whose setup is complete and
 * loads it; setColumn then changes one column of that row before a test loads again. Each
 * LoadUserSettings call replaces app().currentUser with a new object. CheckUserSetup marks the
 * empty essential fields, raises the setup wizard and then shows a single warning. TestEnv
 * captures every prompt so tests can read them through env.prompt().
 */
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/User.h"
#include "core/UserSettings.h"
#include "support/DataFiles.h"
#include "support/TestEnv.h"

#include <QSignalSpy>
#include <QSqlField>
#include <QTest>

class tst_UserSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newFileAsksOnceForMissingSettings();
    void checkMarksExactlyTheEmptyBoxes_data();
    void checkMarksExactlyTheEmptyBoxes();
    void emptyCountryTakesLocaleCountry();
    void loadReadsEveryField();
    void dayCounts_data();
    void dayCounts();
    void unreadableValuesStayEmpty();
    void everyLoadStartsFromNothing();
    void savePrefixesStoresTextUnchanged();
    void savePrefixesFailureKeepsRow();
};

namespace {
// This is the warning shown when essential settings are missing. The part before '|' is the title
// that messages() reports along with the text.
const QString kSetUp = QStringLiteral("Error|Brevalon needs some information to function properly.\r\n"
                                      "Fill in all the yellow boxes on the Program Setup Wizard and save.");

// Refers to the main data file, so it is usable only after a file has been opened into
// app().dbMain.
Database& db()
{
    return *app().dbMain;
}

// A data file whose settings are complete, open in app().dbMain.
QString setUpFile(const QString& name = QStringLiteral("Herd"))
{
    // The two settings a new file lacks are filled in, as the first test shows. Loading afterwards
    // makes currentUser match the row.
    const QString path = NewDataFile(name);
    db().exec(QStringLiteral("UPDATE rozozodu SET fldBreederName = ?, fldWeightMeasure = ? WHERE ID = 1"),
              {QStringLiteral("Ann Breeder"), QStringLiteral("grams")});
    LoadUserSettings();
    return path;
}

void setColumn(const QString& column, const QVariant& value)
{
    // The value is bound as a parameter, but the column name goes into the SQL text, so only real
    // column names may be passed. When there is no row 1 nothing changes.
    db().exec(QStringLiteral("UPDATE rozozodu SET %1 = ? WHERE ID = 1").arg(column), {value});
}

// LoadUserSettings replaces the current user, so a reference taken from here before a load still
// points at the old object.
User& user()
{
    return *app().currentUser;
}
} // namespace

// A newly created file has its species words but no breeder name or weight unit. Opening it
// therefore raises the wizard once with those two boxes and shows the warning once.
void tst_UserSettings::newFileAsksOnceForMissingSettings()
{
    TestEnv env;
    QStringList order;
    QSignalSpy wizard(&appEvents(), &AppEvents::showSetupWizard);
    // The lambda records how many prompts had been shown when the wizard signal fired. "wizard 0"
    // therefore proves the wizard came before the warning.
    const auto c = connect(&appEvents(), &AppEvents::showSetupWizard, this,
                           [&] { order << QStringLiteral("wizard %1").arg(env.prompt().shown.size()); });
    QVERIFY(CreateDatabaseFile(QStringLiteral("New.cav")));
    QVERIFY(OpenDataFile(app().dataFolder + QStringLiteral("New.cav"), app().dbMain));
    // Disconnecting keeps later opens from adding to order.
    disconnect(c);

    // The new row has the species words but neither breeder nor weight unit.
    QCOMPARE(env.prompt().messages(), QStringList{kSetUp});
    QCOMPARE(env.prompt().shown.first().box.icon, Prompt::Icon::Exclamation);
    QCOMPARE(env.prompt().shown.first().box.buttons, Prompt::Buttons::Ok);
    QCOMPARE(wizard.size(), 1);
    QCOMPARE(wizard.first().first().toStringList(), QStringList({"txtBreeder", "cboWeightMeasure"}));
    QCOMPARE(order, QStringList{"wizard 0"}); // the wizard stands before the box comes
    // Animaltype takes the word "Animal" from the new row.
    QCOMPARE(user().Animaltype, QStringLiteral("Animal"));
    QCOMPARE(app().imagesFolder, app().appDataFolder + QStringLiteral("images/"));

    // Once the settings are complete an opening asks nothing.
    setColumn(QStringLiteral("fldBreederName"), QStringLiteral("Ann"));
    setColumn(QStringLiteral("fldWeightMeasure"), QStringLiteral("grams"));
    // With both settings stored, reopening adds no prompt and no wizard signal.
    QVERIFY(OpenDataFile(app().dataFolder + QStringLiteral("New.cav"), app().dbMain));
    QCOMPARE(env.prompt().shown.size(), 1);
    QCOMPARE(wizard.size(), 1);
}

// Each row names the User fields left empty and the boxes expected to be marked, in the order the
// wizard receives them. That order follows the boxes, not the list given: "Animaltype, Male" marks
// txtMale before cboAnimal.
void tst_UserSettings::checkMarksExactlyTheEmptyBoxes_data()
{
    QTest::addColumn<QStringList>("empty"); // fields left empty
    QTest::addColumn<QStringList>("marked");
    QTest::newRow("all given") << QStringList() << QStringList();
    QTest::newRow("all empty") << QStringList{"BreedName", "Male", "Female", "Animaltype", "WeightMeasure"}
                               << QStringList{"txtBreeder", "txtMale", "txtFemale", "cboAnimal", "cboWeightMeasure"};
    QTest::newRow("female word") << QStringList{"Female"} << QStringList{"txtFemale"};
    QTest::newRow("animal and male") << QStringList{"Animaltype", "Male"} << QStringList{"txtMale", "cboAnimal"};
    // Other settings may be empty: they are not essential.
    QTest::newRow("others empty") << QStringList{"Father", "Mother", "Stud", "Email", "Prefix"} << QStringList();
}

void tst_UserSettings::checkMarksExactlyTheEmptyBoxes()
{
    QFETCH(QStringList, empty);
    QFETCH(QStringList, marked);
    TestEnv env;
    auto u = std::make_shared<User>();
    // Pointers to members let one loop set each field either to empty or to "x".
    const QList<QPair<QString, QString User::*>> fields{
        {"BreedName", &User::BreedName}, {"Male", &User::Male},     {"Female", &User::Female},
        {"Animaltype", &User::Animaltype}, {"WeightMeasure", &User::WeightMeasure}, {"Father", &User::Father},
        {"Mother", &User::Mother},       {"Stud", &User::Stud},     {"Email", &User::Email},
        {"Prefix", &User::Prefix}};
    for (const auto& f : fields)
        (*u).*(f.second) = empty.contains(f.first) ? QString() : QStringLiteral("x");
    // Country is set so the check has no reason to fill it in, and the last line confirms it stays
    // untouched.
    u->Country = QStringLiteral("Ireland");
    app().currentUser = u;
    QSignalSpy wizard(&appEvents(), &AppEvents::showSetupWizard);

    CheckUserSetup();
    QCOMPARE(MissingSetupBoxes(*u), marked);
    // The wizard and the warning come together, or neither comes when no box is marked.
    QCOMPARE(wizard.size(), marked.isEmpty() ? 0 : 1);
    QCOMPARE(env.prompt().messages(), marked.isEmpty() ? QStringList() : QStringList{kSetUp});
    if (!marked.isEmpty())
        QCOMPARE(wizard.first().first().toStringList(), marked);
    QCOMPARE(u->Country, QStringLiteral("Ireland"));
}

// An empty fldCountry takes the country of the default locale when the file is loaded. It is held
// in memory only, and the column stays NULL.
void tst_UserSettings::emptyCountryTakesLocaleCountry()
{
    TestEnv env;
    setUpFile();
    QVERIFY(OpenDataFile(app().dataFileName, app().dbMain));
    QCOMPARE(user().Country, QStringLiteral("United Kingdom"));
    QVERIFY(db().scalar(QStringLiteral("SELECT fldCountry FROM rozozodu WHERE ID = 1")).isNull()); // memory only

    const QLocale previous;
    // The default locale is restored right after opening, because Country is already set by then
    // and later tests must not inherit the change.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(OpenDataFile(app().dataFileName, app().dbMain));
    QLocale::setDefault(previous);
    QCOMPARE(user().Country, QStringLiteral("United States"));

    // A stored country wins over the locale.
    setColumn(QStringLiteral("fldCountry"), QStringLiteral("New Zealand"));
    QVERIFY(OpenDataFile(app().dataFileName, app().dbMain));
    QCOMPARE(user().Country, QStringLiteral("New Zealand"));
    QVERIFY(env.prompt().shown.isEmpty());
}

// Every column is filled with a distinct value, so a field read from the wrong column would show
// up.
void tst_UserSettings::loadReadsEveryField()
{
    TestEnv env;
    setUpFile();
    // Text columns in their stored form ("$" for "'").
    const QList<QPair<QString, QString>> texts{
        {"fldStud", "O$Brien$s Stud"}, {"fldBreederName", "Ann O$Hara"}, {"fldEmail", "ann@example.org"},
        {"fldPhoneNum", "01234 567"},  {"fldStudNum", "S-42"},           {"fldAnimal", "Rabbit"},
        {"fldMale", "Buck"},           {"fldFemale", "Doe"},             {"fldFather", "Sire"},
        {"fldMother", "Dam"},          {"fldCountry", "Ireland"},        {"fldCustomDetail", "Est. 1990 $ O$Neil"},
        {"fldOrganisation", "BRC"},    {"fldReminders", "line 1\r\nline 2"}, {"fldPrefix", "Ch,GC,O$Neil"},
        {"fldWeightMeasure", "pounds & ounces"}, {"fldVersion", "7.04.02"}};
    for (const auto& t : texts)
        setColumn(t.first, t.second);
    // The custom names carry spaces around them and come back trimmed ("  Field 1 " gives "Field
    // 1"). Name 3 is left empty.
    for (int n = 1; n <= 12; ++n)
        setColumn(QStringLiteral("fldCustomName%1").arg(n), QStringLiteral("  Field %1 ").arg(n));
    setColumn(QStringLiteral("fldCustomName3"), QString());
    const QList<QPair<QString, int>> numbers{{"fldGestation", 31}, {"fldNestBox", 28}, {"fldRebreed", 42},
                                             {"fldWean", 56},      {"fldTag", 70},     {"fldAutoUpdate", -1}};
    for (const auto& n : numbers)
        setColumn(n.first, n.second);

    LoadUserSettings();
    const User& u = user();
    // Only fldStud has '$' turned into a quote. BreedName, CustomerDetail and Prefix keep '$'
    // exactly as stored.
    QCOMPARE(u.Stud, QStringLiteral("O'Brien's Stud")); // the only field decoded on loading
    QCOMPARE(u.BreedName, QStringLiteral("Ann O$Hara"));
    QCOMPARE(u.Email, QStringLiteral("ann@example.org"));
    QCOMPARE(u.PhoneNum, QStringLiteral("01234 567"));
    QCOMPARE(u.StudNum, QStringLiteral("S-42"));
    QCOMPARE(u.Animaltype, QStringLiteral("Rabbit"));
    QCOMPARE(u.Male, QStringLiteral("Buck"));
    QCOMPARE(u.Female, QStringLiteral("Doe"));
    QCOMPARE(u.Father, QStringLiteral("Sire"));
    QCOMPARE(u.Mother, QStringLiteral("Dam"));
    QCOMPARE(u.Country, QStringLiteral("Ireland"));
    QCOMPARE(u.CustomerDetail, QStringLiteral("Est. 1990 $ O$Neil"));
    QCOMPARE(u.Organisation, QStringLiteral("BRC"));
    QCOMPARE(u.Reminders, QStringLiteral("line 1\r\nline 2"));
    QCOMPARE(u.Prefix, QStringLiteral("Ch,GC,O$Neil"));
    QCOMPARE(u.WeightMeasure, QStringLiteral("pounds & ounces"));
    QCOMPARE(u.Version, QStringLiteral("7.04.02"));
    QCOMPARE(u.CustomName1, QStringLiteral("Field 1"));
    QCOMPARE(u.CustomName3, QString());
    QCOMPARE(u.CustomName12, QStringLiteral("Field 12"));
    for (int n = 1; n <= 12; ++n)
        QCOMPARE(u.customName(n), n == 3 ? QString() : QStringLiteral("Field %1").arg(n));
    // customName covers 1 to 12; 0 and 13 give an empty string.
    QCOMPARE(u.customName(0), QString());
    QCOMPARE(u.customName(13), QString());
    QCOMPARE((QList<int>{u.Gestation, u.NestBox, u.Rebreed, u.Wean, u.Tag, u.AutoUpdate}),
             (QList<int>{31, 28, 42, 56, 70, -1}));
}

// Day counts load within -32768 to 32767, and anything outside becomes 0. Rounding is half to
// even: 12.5 gives 12 and 13.5 gives 14. 32767.5 rounds to the even 32768, which is out of range,
// so it too gives 0. Text holding a number is read, while a word or NULL gives 0.
void tst_UserSettings::dayCounts_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("loaded");
    QTest::newRow("plain") << QVariant(63) << 63;
    QTest::newRow("too large") << QVariant(40000) << 0;
    QTest::newRow("largest") << QVariant(32767) << 32767;
    QTest::newRow("too small") << QVariant(-32769) << 0;
    QTest::newRow("smallest") << QVariant(-32768) << -32768;
    QTest::newRow("half to even down") << QVariant(12.5) << 12;
    QTest::newRow("half to even up") << QVariant(13.5) << 14;
    QTest::newRow("just too large after rounding") << QVariant(32767.5) << 0;
    QTest::newRow("number text") << QVariant(QStringLiteral("21")) << 21;
    QTest::newRow("word") << QVariant(QStringLiteral("thirty")) << 0;
    QTest::newRow("null") << QVariant() << 0;
}

void tst_UserSettings::dayCounts()
{
    QFETCH(QVariant, stored);
    QFETCH(int, loaded);
    TestEnv env;
    setUpFile();
    // fldWean holds a valid 30 so the test can show that a bad fldGestation zeroes only Gestation.
    setColumn(QStringLiteral("fldWean"), 30);
    setColumn(QStringLiteral("fldGestation"), stored);
    LoadUserSettings();
    QCOMPARE(user().Gestation, loaded);
    QCOMPARE(user().Wean, 30); // only the one field fails
    QCOMPARE(user().BreedName, QStringLiteral("Ann Breeder"));
}

// ReadUserSettings is called directly with a hand-built record. Column names match in any letter
// case, and a NULL or absent column resets its field to empty or 0, even when the User already
// held a value.
void tst_UserSettings::unreadableValuesStayEmpty()
{
    TestEnv env;
    // A row that lacks columns (an older layout) and holds NULLs: those fields stay empty or 0.
    QSqlRecord row;
    const auto add = [&](const QString& name, const QVariant& value) {
        // Each field takes its type from the value, so a typed null QVariant gives a typed NULL
        // field.
        QSqlField f(name, value.metaType());
        f.setValue(value);
        row.append(f);
    };
    add(QStringLiteral("ID"), 1);
    add(QStringLiteral("FLDMALE"), QStringLiteral("Boar")); // column names in any letter case
    add(QStringLiteral("fldFemale"), QVariant(QMetaType::fromType<QString>()));
    add(QStringLiteral("fldTag"), QVariant(QMetaType::fromType<int>()));
    User u;
    u.Female = QStringLiteral("left over");
    u.Tag = 9;
    ReadUserSettings(u, row);
    QCOMPARE(u.Male, QStringLiteral("Boar"));
    QCOMPARE(u.Female, QString());
    QCOMPARE(u.Tag, 0);
    QCOMPARE(u.BreedName, QString());
    QCOMPARE(u.Gestation, 0);
}

void tst_UserSettings::everyLoadStartsFromNothing()
{
    TestEnv env;
    // With no file open the load still leaves a non-null, empty user and shows no prompt.
    LoadUserSettings(); // no file open: an empty user, nothing reported
    QVERIFY(app().currentUser);
    QCOMPARE(user().Animaltype, QString());

    setUpFile(QStringLiteral("First"));
    setColumn(QStringLiteral("fldStud"), QStringLiteral("First Stud"));
    setColumn(QStringLiteral("fldGestation"), 31);
    LoadUserSettings();
    const auto first = app().currentUser;
    QCOMPARE(first->Stud, QStringLiteral("First Stud"));

    // A second file without a settings row: nothing of the first file remains.
    NewDataFile(QStringLiteral("Second"));
    // The second file's settings row is deleted, so the load finds no row at all.
    db().exec(QStringLiteral("DELETE FROM rozozodu"));
    LoadUserSettings();
    // A new User replaces the old one. The old object, still held through first, keeps its values,
    // and none of them reach the new one.
    QVERIFY(app().currentUser != first);
    QCOMPARE(user().Stud, QString());
    QCOMPARE(user().Gestation, 0);
    QCOMPARE(user().Animaltype, QString());
    QCOMPARE(first->Stud, QStringLiteral("First Stud"));
    QVERIFY(env.prompt().shown.isEmpty());
}

void tst_UserSettings::savePrefixesStoresTextUnchanged()
{
    TestEnv env;
    setUpFile();
    // The values hold quotes, text that reads as further SQL, '$' sequences and an empty string.
    // Each must be stored and read back exactly as given.
    const QStringList lists{QStringLiteral("Ch. O'Neil,GC"), QStringLiteral("x', fldBreederName = 'hacked"),
                            QStringLiteral("$1 Club,O$Brien"), QString()};
    for (const QString& titles : lists) {
        user().Prefix = titles;
        user().savePrefixes();
        QCOMPARE(db().scalar(QStringLiteral("SELECT fldPrefix FROM rozozodu WHERE ID = 1")).toString(), titles);
        LoadUserSettings();
        QCOMPARE(user().Prefix, titles);
    }
    // BreedName is unchanged, so no saved value reached another column.
    QCOMPARE(user().BreedName, QStringLiteral("Ann Breeder"));
    QVERIFY(env.prompt().shown.isEmpty());
}

// Saving fails in two ways here: with no file open, and when the file has no row 1. Each failure
// gives the same warning once and leaves the stored prefix as it was.
void tst_UserSettings::savePrefixesFailureKeepsRow()
{
    TestEnv env;
    const QString failed = QStringLiteral("Error|Add new prefix to collection failed");
    User lone;
    lone.Prefix = QStringLiteral("Ch");
    lone.savePrefixes(); // no data file open
    QCOMPARE(env.prompt().messages(), QStringList{failed});
    QCOMPARE(env.prompt().shown.first().box.icon, Prompt::Icon::Exclamation);

    setUpFile();
    setColumn(QStringLiteral("fldPrefix"), QStringLiteral("Ch"));
    // Moving the only row to ID 2 leaves no row 1 for the save to update.
    db().exec(QStringLiteral("UPDATE rozozodu SET ID = 2"));
    user().Prefix = QStringLiteral("Ch,GC");
    user().savePrefixes(); // no row 1 to take it
    QCOMPARE(env.prompt().messages(), QStringList({failed, failed}));
    QCOMPARE(db().scalar(QStringLiteral("SELECT fldPrefix FROM rozozodu")).toString(), QStringLiteral("Ch"));
}

// Runs every test slot without a GUI application. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_UserSettings)
#include "tst_usersettings.moc"
