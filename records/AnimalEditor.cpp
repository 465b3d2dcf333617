#include "records/AnimalEditor.h"

#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Lists.h"
#include "core/TextUtils.h"
#include "core/User.h"

#include <QSqlRecord>

QList<AnimalFormValue> AnimalFormValues(const Animal& a)
{
    using Kind = AnimalFormValue::Kind;
    const auto text = [](const char* control, const QString& value) {
        return AnimalFormValue{Kind::Text, QString::fromLatin1(control), value, false};
    };
    QList<AnimalFormValue> values{
        text("searchList", a.name),
        text("cboPrefix", a.Prefix),
        text("cboSuffix", a.Suffix),
        text("txtCallName", a.CallName),
        text("cboColour", a.Colour),
        text("cboBreed", a.Breed),
        text("cboSex", a.SpeciesSex),
        text("cboMother", a.PD),
        text("cboFather", a.PS),
    };
    for (int n = 1; n <= 12; ++n)
        values << AnimalFormValue{Kind::Text, QStringLiteral("cboCustomField") + QString::number(n), a.customField(n)};
    values << text("txtCage", a.Cage) << text("txtTag", a.Tag) << text("txtID", QString::number(a.ID))
           << text("txtDateDeceased", a.DateDeceased) << text("txtDOB", a.DOB);
    values << AnimalFormValue{Kind::Flag, QStringLiteral("chkSold"), {}, a.Sold}
           << AnimalFormValue{Kind::ClearThenFlag, QStringLiteral("chkBreeder"), {}, a.Breeder}
           << AnimalFormValue{Kind::ClearThenFlag, QStringLiteral("chkOwner"), {}, a.Owner}
           << AnimalFormValue{Kind::ClearThenFlag, QStringLiteral("chkLeased"), {}, a.Leased}
           << AnimalFormValue{Kind::DeceasedDate, QStringLiteral("txtDateDeceased"), a.DateDeceased}
           << AnimalFormValue{Kind::SoldDate, QStringLiteral("txtDateSold"), a.DateSold}
           << AnimalFormValue{Kind::Flag, QStringLiteral("chkDeceased"), {}, a.Deceased};
    return values;
}

bool CustomFieldHintShown(const User& user)
{
    return user.CustomName1.isEmpty() && user.CustomName2.isEmpty();
}

QString CustomFieldHintText(const QString& animalWord)
{
    return QStringLiteral("Did you know you can store more aspects of your ") + DecodeQuote(animalWord) +
           QStringLiteral(" using fields of your own choice.\r\nGo to MY SETTINGS and enter up to twelve custom "
                          "field names. You can then add information here.");
}

QStringList EditorNameList(bool currentStockOnly)
{
    if (!currentStockOnly)
        return AnimalNames();
    Database* db = app().dbMain.get();
    if (!db || !db->isOpen())
        throw AppError(ErrorNumber::Database, QStringLiteral("No data file is open."));
    QStringList names;
    const auto rows = db->query(QStringLiteral("SELECT name FROM tree WHERE ") + kCurrentStockCondition +
                                QStringLiteral(" ORDER BY name, id"));
    for (const QSqlRecord& r : rows) {
        if (r.isNull(0) || r.value(0).toString() == QLatin1String("Unknown"))
            continue;
        names << DecodeQuote(r.value(0).toString());
    }
    return names;
}
