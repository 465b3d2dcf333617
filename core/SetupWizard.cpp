/*
 * Turns the stored user settings into the set-up wizard's box texts and back. SetupValuesFromUser
 * fills the boxes, DayCountProblems reports day counts that cannot be read, and
 * FillDefaultSettings replaces empty or unusable entries before SaveSettingsToFile runs. The save
 * writes the settings row of the open data file in app().dbMain and rewrites typed dates in the
 * same transaction. Only after that commits does it mirror the values into app().currentUser and
 * rebuild the title list.
 */
#include "core/SetupWizard.h"

#include "core/AppState.h"
#include "core/Database.h"
#include "core/DateTexts.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/Lists.h"
#include "core/Logs.h"
#include "core/Numbers.h"
#include "core/Prompt.h"
#include "core/Schema.h"
#include "core/TextUtils.h"
#include "core/User.h"
#include "core/Utilities.h"

#include <limits>

namespace {
// DayCountBox uses this as its upper bound, so a count such as "40000" is refused and
// FillDefaultSettings puts the default in its place.
constexpr int kMaxDays = std::numeric_limits<qint16>::max(); // the day counts are 16-bit in User
const QString kCrLf = QStringLiteral("\r\n");

// The box's day count as whole-number text, or fallback when it holds no usable count.
void fillDayCount(QString& box, const QString& fallback)
{
    // For example, " 14 " becomes "14", while an empty box or "abc" becomes fallback.
    const std::optional<int> days = DayCount(box);
    box = days ? QString::number(*days) : fallback;
}

int dayCountOf(const QString& box)
{
    // An unreadable box counts as 0 here, so a box not passed through FillDefaultSettings would be
    // stored as 0.
    return DayCount(box).value_or(0);
}
} // namespace

SetupValues SetupValuesFromUser(const User& user)
{
    SetupValues v;
    v.stud = DecodeQuote(user.Stud);
    v.breeder = DecodeQuote(user.BreedName);
    v.email = user.Email;
    v.phone = user.PhoneNum;
    v.studNum = user.StudNum;
    v.animal = user.Animaltype;
    v.male = user.Male;
    v.female = user.Female;
    v.father = user.Father;
    v.mother = user.Mother;
    v.gestation = QString::number(user.Gestation);
    v.nestBox = QString::number(user.NestBox);
    v.rebreed = QString::number(user.Rebreed);
    v.wean = QString::number(user.Wean);
    v.tag = QString::number(user.Tag);
    v.country = user.Country;
    v.customDetail = DecodeQuote(user.CustomerDetail);
    for (int n = 1; n <= 12; ++n)
        v.customNames[n - 1] = DecodeQuote(user.customName(n));
    v.organisation = user.Organisation;
    v.weightMeasure = user.WeightMeasure;
    // Only a stored 1 turns the box on; any other stored value leaves it off.
    v.autoUpdate = user.AutoUpdate == 1;
    if (v.customDetail.isEmpty())
        v.customDetail = GetPedigreeLabel(v.phone, v.studNum, v.email);
    return v;
}

QString GetPedigreeLabel(const QString& phone, const QString& studNum, const QString& email)
{
    QString label;
    // Each part needs at least 2 characters, so a phone of "5" is left out. Phone "12" with no
    // stud number or email gives "Phone: 12\r\n", while the email line gets no CR LF after it.
    if (phone.size() >= 2)
        label += QStringLiteral("Phone: ") + phone + kCrLf;
    if (studNum.size() >= 2)
        label += QStringLiteral("Stud Number: ") + studNum + kCrLf;
    if (email.size() >= 2)
        label += QStringLiteral("Email: ") + email;
    return label;
}

namespace {
// The five day-count boxes with the words beside them.
QList<std::pair<const QString*, QString>> dayBoxes(const SetupValues& v)
{
    // The pointers point into v, so this list must not outlive the values it was built from.
    return {{&v.gestation, QStringLiteral("Gestation Period")},
            {&v.nestBox, QStringLiteral("Prepare bed / nest")},
            {&v.rebreed, QStringLiteral("Mother can be rebred")},
            {&v.wean, QStringLiteral("Wean offspring")},
            {&v.tag, QStringLiteral("Band / Tag")}};
}
} // namespace

NumberBox DayCountBox(const QString& boxName)
{
    return NumberBox{boxName, 0, kMaxDays, 0};
}

std::optional<int> DayCount(const QString& text, const QString& boxName)
{
    const TypedNumber n = ReadTypedNumber(text, DayCountBox(boxName));
    return n.value ? std::optional<int>(int(*n.value)) : std::nullopt;
}

QString DayCountProblems(const SetupValues& v)
{
    QString message;
    for (const auto& [text, box] : dayBoxes(v)) {
        const TypedNumber n = ReadTypedNumber(*text, DayCountBox(box));
        // An empty box is not a problem, because FillDefaultSettings gives it its default. Only
        // non-empty text the reader refuses is reported, one line per box in dayBoxes order.
        if (!n.value && !n.empty)
            message += n.problem + kCrLf;
    }
    return message;
}

void FillDefaultSettings(SetupValues& v)
{
    // Only a truly empty box is filled: a box holding a single blank keeps it.
    const auto fill = [](QString& box, const char* word) {
        if (box.isEmpty())
            box = QString::fromLatin1(word);
    };
    fill(v.animal, "Animal");
    fill(v.male, "male");
    fill(v.female, "female");
    fill(v.father, "Father");
    fill(v.mother, "Mother");
    fillDayCount(v.gestation, QStringLiteral("71"));
    fillDayCount(v.nestBox, QStringLiteral("0"));
    fillDayCount(v.rebreed, QStringLiteral("0"));
    fillDayCount(v.wean, QStringLiteral("0"));
    fillDayCount(v.tag, QStringLiteral("0"));
    if (v.customDetail.isEmpty())
        v.customDetail = GetPedigreeLabel(v.phone, v.studNum, v.email);
}

void SaveSettingsToFile(const SetupValues& v, const QString& fileName)
{
    Database* db = app().dbMain.get();
    // The name check stops a save from writing into a different data file opened after the wizard
    // loaded its values.
    if (!db || !db->isOpen() || app().dataFileName != fileName)
        throw AppError(ErrorNumber::Database,
                       QStringLiteral("The settings were not saved: their data file is no longer open."));

    QStringList customNames;
    // The encoded names are made once and used both for the row and for the user record.
    for (int n = 0; n < 12; ++n)
        customNames << EncodeQuote(v.customNames.value(n));

    QStringList columns = {QStringLiteral("fldEmail"),       QStringLiteral("fldBreederName"),
                           QStringLiteral("fldStud"),        QStringLiteral("fldStudNum"),
                           QStringLiteral("fldPhoneNum"),    QStringLiteral("fldAnimal"),
                           QStringLiteral("fldMale"),        QStringLiteral("fldFemale"),
                           QStringLiteral("fldFather"),      QStringLiteral("fldMother"),
                           QStringLiteral("fldGestation"),   QStringLiteral("fldNestBox"),
                           QStringLiteral("fldRebreed"),     QStringLiteral("fldWean"),
                           QStringLiteral("fldTag"),         QStringLiteral("fldCountry"),
                           QStringLiteral("fldCustomDetail")};
    QVariantList values = {v.email,
                           EncodeQuote(v.breeder),
                           EncodeQuote(v.stud),
                           v.studNum,
                           v.phone,
                           v.animal,
                           v.male,
                           v.female,
                           v.father,
                           v.mother,
                           dayCountOf(v.gestation),
                           dayCountOf(v.nestBox),
                           dayCountOf(v.rebreed),
                           dayCountOf(v.wean),
                           dayCountOf(v.tag),
                           v.country,
                           EncodeQuote(v.customDetail)};
    // Schema::customName(n) gives the column for custom name n, added alongside its value so
    // columns and values stay in step.
    for (int n = 1; n <= 12; ++n) {
        columns << Schema::customName(n);
        values << customNames.at(n - 1);
    }
    // fldReminders and fldPrefix are not the wizard's: other windows write them meanwhile.
    columns << QStringLiteral("fldOrganisation") << QStringLiteral("fldWeightMeasure") << QStringLiteral("fldVersion")
            << QStringLiteral("fldAutoUpdate");
    values << v.organisation << v.weightMeasure << GetAppVersion() << (v.autoUpdate ? 1 : 0);

    QStringList assignments;
    for (const QString& column : columns)
        assignments << column + QStringLiteral(" = ?");
    // The row ID goes last because the WHERE placeholder follows all the SET placeholders.
    values << Schema::kSettingsRowId;
    // Dates kept as typed text follow the country's date order in the same change, so that none
    // is read in the new order as another day.
    // The order in force is the open herd's (an empty stored country follows the desktop's).
    const QString datesWere = ShortDateFormat();
    Database::Transaction change(*db);
    const int changed = db->exec(
        QStringLiteral("UPDATE rozozodu SET ") + assignments.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ID = ?"),
        values);
    // The throw comes before commit, so neither the settings nor the converted dates are
    // committed.
    if (changed != 1)
        throw AppError(ErrorNumber::Database, QStringLiteral("The data file has no settings row."));
    ConvertDateTexts(*db, datesWere, ShortDateFormatFor(v.country));
    change.commit();

    // The record keeps the forms LoadUserSettings gives it (stud decoded, the others stored).
    if (!app().currentUser)
        app().currentUser = std::make_shared<User>();
    User& user = *app().currentUser;
    user.Stud = v.stud;
    user.BreedName = EncodeQuote(v.breeder);
    user.Email = v.email;
    user.PhoneNum = v.phone;
    user.StudNum = v.studNum;
    user.Animaltype = v.animal;
    user.Male = v.male;
    user.Female = v.female;
    user.Father = v.father;
    user.Mother = v.mother;
    user.Gestation = dayCountOf(v.gestation);
    user.NestBox = dayCountOf(v.nestBox);
    user.Rebreed = dayCountOf(v.rebreed);
    user.Wean = dayCountOf(v.wean);
    user.Tag = dayCountOf(v.tag);
    user.Country = v.country;
    user.CustomerDetail = EncodeQuote(v.customDetail);
    for (int n = 1; n <= 12; ++n)
        user.setCustomName(n, customNames.at(n - 1).trimmed());
    user.Organisation = v.organisation;
    user.WeightMeasure = v.weightMeasure;
    user.Version = GetAppVersion();
    user.AutoUpdate = v.autoUpdate ? 1 : 0;
    // The wizard does not edit Prefix, so the title list is rebuilt from the prefix the record
    // already held.
    LoadTitleList(user.Prefix);
}

