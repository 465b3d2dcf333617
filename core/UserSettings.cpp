/*
 * Reads the settings row into a User: textOf and smallIntOf turn each column into text or a small
 * number, and ReadUserSettings maps every column to its field. LoadUserSettings installs a fresh
 * User in app().currentUser before filling it, then announces userSettingsLoaded. CheckUserSetup
 * later checks the loaded User against the kRequiredSetup table, which RequiredSetupBoxes and
 * MissingSetupBoxes also walk, and opens the wizard for the gaps.
 */
#include "core/UserSettings.h"

#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Numbers.h"
#include "core/Platform.h"
#include "core/Prompt.h"
#include "core/Schema.h"
#include "core/TextUtils.h"
#include "core/User.h"

#include <limits>

namespace {

// The column's text; empty when the column is missing or NULL.
QString textOf(const QSqlRecord& row, const QString& column)
{
    // indexOf gives -1 for a column the row does not have, so a missing column and a NULL both
    // come back empty.
    const int i = row.indexOf(column);
    if (i < 0 || row.isNull(i))
        return {};
    return row.value(i).toString();
}

// The column as a 16-bit whole number, halves rounded to even; 0 when missing, NULL, no number or
// outside -32768..32767.
int smallIntOf(const QSqlRecord& row, const QString& column)
{
    const int i = row.indexOf(column);
    if (i < 0 || row.isNull(i))
        return 0;
    const std::optional<double> number = ReadNumber(row.value(i));
    if (!number)
        return 0;
    const double whole = RoundHalfEven(*number);
    // Out-of-range numbers become 0 rather than being clamped: a stored 40000 loads as 0, while
    // -32768 loads as itself.
    if (whole < std::numeric_limits<qint16>::min() || whole > std::numeric_limits<qint16>::max())
        return 0;
    return int(whole);
}

} // namespace

void ReadUserSettings(User& user, const QSqlRecord& row)
{
    // Only the business name is decoded here; the other text fields keep their stored form.
    user.Stud = DecodeQuote(textOf(row, QStringLiteral("fldStud")));
    user.BreedName = textOf(row, QStringLiteral("fldBreederName"));
    user.Email = textOf(row, QStringLiteral("fldEmail"));
    user.PhoneNum = textOf(row, QStringLiteral("fldPhoneNum"));
    user.StudNum = textOf(row, QStringLiteral("fldStudNum"));
    user.Animaltype = textOf(row, QStringLiteral("fldAnimal"));
    user.Male = textOf(row, QStringLiteral("fldMale"));
    user.Female = textOf(row, QStringLiteral("fldFemale"));
    user.Father = textOf(row, QStringLiteral("fldFather"));
    user.Mother = textOf(row, QStringLiteral("fldMother"));
    user.Gestation = smallIntOf(row, QStringLiteral("fldGestation"));
    user.NestBox = smallIntOf(row, QStringLiteral("fldNestBox"));
    user.Rebreed = smallIntOf(row, QStringLiteral("fldRebreed"));
    user.Wean = smallIntOf(row, QStringLiteral("fldWean"));
    user.Tag = smallIntOf(row, QStringLiteral("fldTag"));
    user.Country = textOf(row, QStringLiteral("fldCountry"));
    user.CustomerDetail = textOf(row, QStringLiteral("fldCustomDetail"));
    // The column name of each custom field comes from Schema::customName, and blanks around the
    // stored text are trimmed before storing.
    for (int n = 1; n <= 12; ++n)
        user.setCustomName(n, textOf(row, Schema::customName(n)).trimmed());
    user.Organisation = textOf(row, QStringLiteral("fldOrganisation"));
    user.Reminders = textOf(row, QStringLiteral("fldReminders"));
    user.Prefix = textOf(row, QStringLiteral("fldPrefix"));
    user.WeightMeasure = textOf(row, QStringLiteral("fldWeightMeasure"));
    user.Version = textOf(row, QStringLiteral("fldVersion"));
    user.AutoUpdate = smallIntOf(row, QStringLiteral("fldAutoUpdate"));
}

void LoadUserSettings()
{
    auto user = std::make_shared<User>();
    // The new User is installed before any read, so a closed file, a missing row or a failed query
    // all leave an empty User in place rather than the previous one.
    app().currentUser = user;
    // The user's writable copies of the backgrounds and logos.
    app().imagesFolder = app().appDataFolder + QStringLiteral("images/");
    Database* db = app().dbMain.get();
    if (db && db->isOpen()) {
        try {
            const QList<QSqlRecord> rows =
                db->query(QStringLiteral("SELECT * FROM rozozodu WHERE ID = ?"), {Schema::kSettingsRowId});
            if (!rows.isEmpty())
                ReadUserSettings(*user, rows.first());
        } catch (const AppError&) {
            // An unreadable row leaves the settings empty; the set-up check then asks for them.
        }
    }
    // Sent whatever happened above, including when no file is open.
    appEvents().userSettingsLoaded();
}

namespace {

// One table serves both box lists, so RequiredSetupBoxes and MissingSetupBoxes give names in the
// same order.
const struct {
    const char* box;
    QString User::*value;
} kRequiredSetup[] = {{"txtBreeder", &User::BreedName}, {"txtMale", &User::Male}, {"txtFemale", &User::Female},
                      {"cboAnimal", &User::Animaltype}, {"cboWeightMeasure", &User::WeightMeasure}};

} // namespace

QStringList RequiredSetupBoxes()
{
    QStringList boxes;
    for (const auto& required : kRequiredSetup)
        boxes << QLatin1String(required.box);
    return boxes;
}

QStringList MissingSetupBoxes(const User& user)
{
    QStringList missing;
    for (const auto& required : kRequiredSetup) {
        if ((user.*required.value).isEmpty())
            missing << QLatin1String(required.box);
    }
    return missing;
}

void CheckUserSetup()
{
    auto& user = app().currentUser;
    if (!user)
        user = std::make_shared<User>();
    if (user->Country.isEmpty())
        user->Country = GetRegionalSetting(kLocaleUserDefault, kLocaleEnglishCountry);
    const QStringList missing = MissingSetupBoxes(*user);
    if (missing.isEmpty())
        return;
    // The wizard is asked for first, then the message box is shown over it.
    appEvents().showSetupWizard(missing);
    MsgBox(QStringLiteral("Brevalon needs some information to function properly.\r\n"
                          "Fill in all the yellow boxes on the Program Setup Wizard and save."),
           Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Error"));
}
