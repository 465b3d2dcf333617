// The set-up wizard's save, defaults and pedigree corner, and the species presets and lists.
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/SetupWizard.h"
#include "core/SpeciesPresets.h"
#include "core/User.h"
#include "core/UserSettings.h"
#include "core/Utilities.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QTest>

class tst_SetupWizard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pedigreeLabel_data();
    void pedigreeLabel();
    void dayCounts_data();
    void dayCounts();
    void emptyBoxesGetDefaults();
    void saveWritesRowAndUser();
    void saveKeepsTitlesAndReminders();
    void saveRefusesAnotherFile();
    void loadShowsApostrophesAndCorner();
    void choiceLists();
    void presetQuestion_data();
    void presetQuestion();
    void presetWithoutQuestion();
    void speciesChangeConfirmsAndRemoves_data();
    void speciesChangeConfirmsAndRemoves();
    void speciesChangeWithoutSavedFirstNames();
};

namespace {
Database& db()
{
    return *app().dbMain;
}

QVariant column(const QString& name)
{
    return db().scalar(QStringLiteral("SELECT %1 FROM rozozodu WHERE ID = 1").arg(name));
}

const QString kSettingsQuestion = QStringLiteral("Settings|Would you like the program to suggest settings for %1s?\r\n"
                                                 "You can still edit them before saving.");
const QString kClearFirst = QStringLiteral(
    "Clear Custom Fields|Are you sure you want to clear custom field names for Rabbit that you have saved previously?");
const QString kClearSecond =
    QStringLiteral("Clear Custom Fields|This action will remove your custom field names and also permanently delete "
                   "all previous custom field information for all records in this database. \r\n"
                   "Are you sure you want to proceed?");
} // namespace

void tst_SetupWizard::pedigreeLabel_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("studNum");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("label");
    QTest::newRow("phone only counts") << "12" << "A" << "" << "Phone: 12\r\n";
    QTest::newRow("all short") << "1" << "A" << "x" << "";
    QTest::newRow("all three") << "01234 567" << "UK 42" << "jo@farm.uk"
                               << "Phone: 01234 567\r\nStud Number: UK 42\r\nEmail: jo@farm.uk";
    QTest::newRow("email only, no line end") << "" << "" << "jo@farm.uk" << "Email: jo@farm.uk";
}

void tst_SetupWizard::pedigreeLabel()
{
    QFETCH(QString, phone);
    QFETCH(QString, studNum);
    QFETCH(QString, email);
    QFETCH(QString, label);
    QCOMPARE(GetPedigreeLabel(phone, studNum, email), label);
}

void tst_SetupWizard::dayCounts_data()
{
    QTest::addColumn<QString>("gestation");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("gestationAfter");
    QTest::addColumn<QString>("tagAfter");
    QTest::newRow("no numbers") << "abc" << "" << "71" << "0";
    QTest::newRow("whole numbers") << "31" << "14" << "31" << "14";
    QTest::newRow("blanks around") << " 63 " << " 7" << "63" << "7";
    QTest::newRow("part days") << "30.5" << "31.5" << "71" << "0";
    QTest::newRow("exponent") << "1e2" << "0" << "71" << "0";
    QTest::newRow("Arabic-Indic") << QString::fromUtf8("٦٣") << QString::fromUtf8("٧") << "63" << "7";
    QTest::newRow("negative") << "-5" << "-1" << "71" << "0";
    QTest::newRow("beyond 16 bits") << "40000" << "32767" << "71" << "32767";
}

void tst_SetupWizard::dayCounts()
{
    QFETCH(QString, gestation);
    QFETCH(QString, tag);
    SetupValues v;
    v.gestation = gestation;
    v.tag = tag;
    // A box that does not read is said before the defaults fill in; an empty one takes its default.
    const QString takes = " takes a whole number from 0 to 32,767.\r\n";
    QString problems;
    if (!v.gestation.trimmed().isEmpty() && !DayCount(v.gestation))
        problems += "The box \"Gestation Period\"" + takes;
    if (!v.tag.trimmed().isEmpty() && !DayCount(v.tag))
        problems += "The box \"Band / Tag\"" + takes;
    QCOMPARE(DayCountProblems(v), problems);
    FillDefaultSettings(v);
    QTEST(v.gestation, "gestationAfter");
    QTEST(v.tag, "tagAfter");
}

void tst_SetupWizard::emptyBoxesGetDefaults()
{
    TestEnv env;
    NewDataFile();
    SetupValues v; // every box empty
    FillDefaultSettings(v);
    SaveSettingsToFile(v, app().dataFileName);

    const QStringList words = {"fldAnimal", "fldMale", "fldFemale", "fldFather", "fldMother"};
    QStringList stored;
    for (const QString& c : words)
        stored << column(c).toString();
    QCOMPARE(stored, QStringList({"Animal", "male", "female", "Father", "Mother"}));
    QCOMPARE(column("fldGestation").toInt(), 71);
    for (const char* c : {"fldNestBox", "fldRebreed", "fldWean", "fldTag"})
        QCOMPARE(column(c).toInt(), 0);
    for (const char* c : {"fldCustomDetail", "fldCountry", "fldWeightMeasure", "fldBreederName", "fldCustomName1"})
        QCOMPARE(column(c).toString(), QString());
    QCOMPARE(column("fldAutoUpdate").toInt(), 0);
}

void tst_SetupWizard::saveWritesRowAndUser()
{
    TestEnv env;
    NewDataFile();
    SetupValues v;
    v.stud = "Mill's End";
    v.breeder = "Jo O'Neil";
    v.email = "jo'o@farm.uk";
    v.phone = "0123";
    v.studNum = "A'1";
    v.animal = "Guinea Pig";
    v.male = "boar's";
    v.female = "sow";
    v.father = "Sire";
    v.mother = "Dam";
    v.gestation = "63";
    v.nestBox = "60";
    v.rebreed = "80";
    v.wean = "40";
    v.tag = "7";
    v.country = "Ireland";
    v.customDetail = "Jo's farm\r\nPhone: 0123";
    v.customNames[0] = "Ear's shape";
    v.customNames[11] = "x'); DROP TABLE tree; --";
    v.organisation = "Cavy Club's";
    v.weightMeasure = "grams";
    v.autoUpdate = true;
    SaveSettingsToFile(v, app().dataFileName);

    // Breeder, stud, corner and custom names keep "'" as "$"; the rest is stored as typed.
    QCOMPARE(column("fldBreederName").toString(), QString("Jo O$Neil"));
    QCOMPARE(column("fldStud").toString(), QString("Mill$s End"));
    QCOMPARE(column("fldCustomDetail").toString(), QString("Jo$s farm\r\nPhone: 0123"));
    QCOMPARE(column("fldCustomName1").toString(), QString("Ear$s shape"));
    QCOMPARE(column("fldCustomName12").toString(), QString("x$); DROP TABLE tree; --"));
    QCOMPARE(column("fldEmail").toString(), QString("jo'o@farm.uk"));
    QCOMPARE(column("fldStudNum").toString(), QString("A'1"));
    QCOMPARE(column("fldMale").toString(), QString("boar's"));
    QCOMPARE(column("fldOrganisation").toString(), QString("Cavy Club's"));
    QCOMPARE(column("fldCountry").toString(), QString("Ireland"));
    QCOMPARE(column("fldWeightMeasure").toString(), QString("grams"));
    QCOMPARE(column("fldGestation").toInt(), 63);
    QCOMPARE(column("fldTag").toInt(), 7);
    QCOMPARE(column("fldAutoUpdate").toInt(), 1);
    QCOMPARE(column("fldVersion").toString(), GetAppVersion());
    QVERIFY(db().tableExists("tree"));

    // The record holds what loading the row gives.
    const User saved = *app().currentUser;
    LoadUserSettings();
    const User& loaded = *app().currentUser;
    QCOMPARE(saved.Stud, loaded.Stud);
    QCOMPARE(saved.BreedName, loaded.BreedName);
    QCOMPARE(saved.CustomerDetail, loaded.CustomerDetail);
    QCOMPARE(saved.CustomName1, loaded.CustomName1);
    QCOMPARE(saved.Animaltype, loaded.Animaltype);
    QCOMPARE(saved.Gestation, loaded.Gestation);
    QCOMPARE(saved.AutoUpdate, loaded.AutoUpdate);
}

void tst_SetupWizard::saveKeepsTitlesAndReminders()
{
    TestEnv env;
    NewDataFile();
    db().exec("UPDATE rozozodu SET fldPrefix = ?, fldReminders = ? WHERE ID = 1",
              {QString("Ch,Gr Ch's"), QString("Feed at 6")});
    LoadUserSettings();
    // Written by another window after the wizard read the settings.
    db().exec("UPDATE rozozodu SET fldReminders = ? WHERE ID = 1", {QString("Feed at 7")});
    SetupValues v = SetupValuesFromUser(*app().currentUser);
    FillDefaultSettings(v);
    SaveSettingsToFile(v, app().dataFileName);
    QCOMPARE(column("fldPrefix").toString(), QString("Ch,Gr Ch's"));
    QCOMPARE(column("fldReminders").toString(), QString("Feed at 7"));
    QCOMPARE(app().titleList, QStringList({"Ch", "Gr Ch's"}));
}

void tst_SetupWizard::saveRefusesAnotherFile()
{
    TestEnv env;
    const QString first = NewDataFile("First");
    NewDataFile("Second");
    SetupValues v;
    v.breeder = "Jo";
    FillDefaultSettings(v);
    QVERIFY_THROWS_EXCEPTION(AppError, SaveSettingsToFile(v, first));
    QCOMPARE(column("fldBreederName").toString(), QString());
    QCOMPARE(app().currentUser->BreedName, QString());

    app().dbMain.reset();
    QVERIFY_THROWS_EXCEPTION(AppError, SaveSettingsToFile(v, app().dataFileName));
}

void tst_SetupWizard::loadShowsApostrophesAndCorner()
{
    User user;
    user.Stud = "Mill's End"; // decoded when loaded
    user.BreedName = "Jo O$Neil";
    user.CustomerDetail = "Jo$s farm";
    user.CustomName2 = "Ear$s";
    user.Email = "a$b";
    user.Gestation = 31;
    SetupValues v = SetupValuesFromUser(user);
    QCOMPARE(v.stud, QString("Mill's End"));
    QCOMPARE(v.breeder, QString("Jo O'Neil"));
    QCOMPARE(v.customDetail, QString("Jo's farm"));
    QCOMPARE(v.customNames.value(1), QString("Ear's"));
    QCOMPARE(v.email, QString("a$b"));
    QCOMPARE(v.gestation, QString("31"));
    QCOMPARE(v.tag, QString("0"));

    user.CustomerDetail.clear();
    user.PhoneNum = "0123";
    QCOMPARE(SetupValuesFromUser(user).customDetail, QString("Phone: 0123\r\nEmail: a$b"));
    QCOMPARE(SetupValuesFromUser(User()).customDetail, QString());
}

void tst_SetupWizard::choiceLists()
{
    QCOMPARE(CountryNames(), QStringList({"Australia", "Belize", "Canada", "Carribean", "Ireland", "Jamacia",
                                          "New Zealand", "Phillipeans", "South Africa", "Trinidad", "United Kingdom",
                                          "United States", "Zimbabwe"}));
    QCOMPARE(SpeciesNames(), QStringList({"[Clear previous choice]", "Rabbit", "Guinea Pig", "Dog", "Cat", "Mouse", "Rat",
                                          "Chinchilla", "Horse", "Goat", "Sheep", "Hamster", "Gerbil", "Pig"}));
    QCOMPARE(WeightMeasures(), QStringList({"kilograms", "grams", "stones", "pounds & ounces", "ounces"}));
    for (const SpeciesPreset& p : SpeciesPresets())
        QCOMPARE(p.customNames.size(), 12);
    QVERIFY(!FindSpeciesPreset("rabbit")); // exact, letter case included
}

void tst_SetupWizard::presetQuestion_data()
{
    QTest::addColumn<QString>("species");
    QTest::addColumn<QStringList>("words");     // male, female, father, mother, 4 day counts
    QTest::addColumn<QStringList>("customNames"); // up to the last named one
    QTest::newRow("Rabbit") << "Rabbit" << QStringList({"buck", "doe", "Sire", "Dam", "31", "29", "112", "56"})
                            << QStringList({"Registry Number", "Grand Champion Number", "Weight", "Ears", "Head", "Legs",
                                            "Eye Colour", "Line", "Best In Show", "Best Of Breed",
                                            "Best Opposite Breed", "Best Opposite In Show"});
    QTest::newRow("Sheep") << "Sheep" << QStringList({"buck", "ewe", "Ram", "Dam", "145", "138", "168", "84"})
                           << QStringList({"Ears", "Head", "Legs", "Eye Colour", "Under Colour", "Weight", "Line",
                                           "Nutritional Problems"});
    QTest::newRow("Dog") << "Dog" << QStringList({"dog", "bitch", "Sire", "Dam", "63", "60", "100", "50"})
                         << QStringList({"Eye Colour", "Eye PRA", "Chip Number", "Weight", "Bloodgroup",
                                         "Hip Dysplasia check Date", "HD result", "Tatoo", "Line",
                                         "Nutritional Problems"});
    QTest::newRow("Cat") << "Cat" << QStringList({"male", "female", "Father", "Mother", "60", "55", "112", "56"})
                         << QStringList({"Eye Colour", "Eye PRA", "Chip Number", "Weight", "Bloodgroup", "FIV", "Line",
                                         "Nutritional Problems"});
    QTest::newRow("Goat") << "Goat" << QStringList({"buck", "doe", "Father", "Mother", "150", "143", "112", "56"})
                          << QStringList({"Ears", "Head", "Legs", "Under Colour", "Weight", "Line",
                                          "Nutritional Problems"});
    QTest::newRow("Mouse") << "Mouse" << QStringList({"buck", "doe", "Father", "Mother", "20", "19", "56", "28"})
                           << QStringList({"Ears", "Head", "Legs", "Eye Colour", "Under Colour", "Weight", "Line",
                                           "Nutritional Problems"});
}

void tst_SetupWizard::presetQuestion()
{
    QFETCH(QString, species);
    QFETCH(QStringList, words);
    QFETCH(QStringList, customNames);
    TestEnv env;
    env.prompt().answer(Prompt::Answer::No);
    QVERIFY(!AssignAnimal(species, false));
    env.prompt().answer(Prompt::Answer::Yes);
    const std::optional<SpeciesPreset> p = AssignAnimal(species, false);
    QCOMPARE(env.prompt().messages(), QStringList(2, kSettingsQuestion.arg(species)));
    QVERIFY(p);
    QCOMPARE(QStringList({p->male, p->female, p->father, p->mother, p->gestation, p->nestBox, p->rebreed, p->wean}),
             words);
    while (customNames.size() < 12)
        customNames << QString();
    QCOMPARE(p->customNames, customNames);
}

void tst_SetupWizard::presetWithoutQuestion()
{
    TestEnv env;
    // Custom name boxes already filled: the preset replaces them without asking.
    std::optional<SpeciesPreset> p = AssignAnimal("Dog", true);
    QVERIFY(p);
    QCOMPARE(p->customNames.value(10), QString());
    // The clearing entry never asks; it gives the general words, no day counts and set A.
    p = AssignAnimal(kClearSpeciesChoice, false);
    QVERIFY(p);
    QCOMPARE(QStringList({p->male, p->female, p->father, p->mother, p->gestation, p->nestBox, p->rebreed, p->wean}),
             QStringList({"male", "female", "Father", "Mother", "", "", "", ""}));
    QCOMPARE(p->customNames.first(), QString("Ears"));
    QVERIFY(!AssignAnimal("Budgie", false)); // no preset: nothing asked, nothing filled
    QVERIFY(env.prompt().shown.isEmpty());
}

void tst_SetupWizard::speciesChangeConfirmsAndRemoves_data()
{
    QTest::addColumn<QList<int>>("answers"); // Prompt::Answer of the boxes in turn
    QTest::addColumn<int>("boxes");
    QTest::addColumn<bool>("removed");
    const int yes = int(Prompt::Answer::Yes);
    const int no = int(Prompt::Answer::No);
    QTest::newRow("yes, yes") << QList<int>{yes, yes} << 2 << true;
    QTest::newRow("no") << QList<int>{no} << 1 << false;
    QTest::newRow("yes, no") << QList<int>{yes, no} << 2 << false;
}

void tst_SetupWizard::speciesChangeConfirmsAndRemoves()
{
    QFETCH(QList<int>, answers);
    QFETCH(int, boxes);
    QFETCH(bool, removed);
    TestEnv env;
    NewDataFile();
    db().exec("UPDATE rozozodu SET fldAnimal = 'Rabbit', fldCustomName2 = 'Ears', fldCustomName5 = 'Line' WHERE ID = 1");
    AddAnimal("Bella", {{"customField2", "lop"}, {"customField5", "A"}});
    LoadUserSettings();
    for (int a : answers)
        env.prompt().answer(Prompt::Answer(a));

    const std::optional<SpeciesPreset> p = ChangeSpecies("Dog", true);
    const QStringList expected = QStringList({kClearFirst, kClearSecond}).mid(0, boxes);
    QCOMPARE(env.prompt().messages(), expected);
    QCOMPARE(bool(p), removed);
    const int kept = db().scalar("SELECT COUNT(*) FROM tree WHERE customField2 = 'lop' OR customField5 = 'A'").toInt();
    QCOMPARE(kept, removed ? 0 : 1);
    QCOMPARE(column("fldCustomName2").toString(), removed ? QString() : QString("Ears"));
    QCOMPARE(app().currentUser->CustomName5, removed ? QString() : QString("Line"));
    if (removed)
        QCOMPARE(p->customNames.first(), QString("Eye Colour"));
}

void tst_SetupWizard::speciesChangeWithoutSavedFirstNames()
{
    TestEnv env;
    NewDataFile();
    db().exec("UPDATE rozozodu SET fldCustomName3 = 'Ears' WHERE ID = 1");
    AddAnimal("Bella", {{"customField3", "lop"}});
    LoadUserSettings();
    env.prompt().answer(Prompt::Answer::Yes);
    QVERIFY(ChangeSpecies("Rabbit", false));
    QCOMPARE(env.prompt().messages(), QStringList(kSettingsQuestion.arg("Rabbit")));
    QCOMPARE(db().scalar("SELECT customField3 FROM tree").toString(), QString("lop"));
    QCOMPARE(column("fldCustomName3").toString(), QString("Ears"));
}

QTEST_MAIN(tst_SetupWizard)
#include "tst_setupwizard.moc"
