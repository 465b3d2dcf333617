#include "breeding/Litter.h"

#include "breeding/HerdNames.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/Lists.h"
#include "core/Numbers.h"
#include "core/Prompt.h"
#include "core/Schema.h"
#include "core/TextUtils.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <limits>

int LitterCount(const QString& text)
{
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    const QRegularExpressionMatch m = leading.match(text);
    if (!m.hasMatch())
        return 0;
    const double n = RoundHalfEven(m.captured(1).toDouble());
    // A count the old whole numbers could not hold makes no records.
    if (n <= 0 || n > std::numeric_limits<qint16>::max())
        return 0;
    return int(n);
}

QString DefaultLitterName(const QDate& born, const QString& dam, const QString& sire)
{
    return QString::number(born.year()) + QLatin1Char('-') + QString::number(born.month()) + QLatin1Char('-') +
           QString::number(born.day()) + QLatin1Char(' ') + dam + QLatin1Char('_') + sire;
}

int MakeLitterRecords(const LitterInput& in, const QString& litterName)
{
    const struct {
        int count;
        const char* word;
        const char* sex;
    } kinds[] = {{LitterCount(in.males), "Male", "male"},
                 {LitterCount(in.females), "Female", "female"},
                 {LitterCount(in.undefined), "Undefined", "undefined"}};
    int created = 0;
    for (const auto& kind : kinds) {
        for (int i = 1; i <= kind.count; ++i) {
            const QString name = litterName + QLatin1Char(' ') + QLatin1String(kind.word) + QLatin1Char('(') +
                                 QString::number(i) + QLatin1Char(')');
            bool exists = false;
            try {
                exists = NameExistsInTable(EncodeQuote(name), QStringLiteral("tree"));
            } catch (const AppError&) {
                // the save below meets the same fault and reports it
            }
            if (exists) {
                MsgBox(QStringLiteral("A record exists for ") + name, Prompt::Buttons::Ok, Prompt::Icon::None,
                       QStringLiteral("Skip Record"));
                continue;
            }
            Animal young;
            young.name = name;
            young.Sex = QLatin1String(kind.sex);
            young.PS = in.sire;
            young.PD = in.dam;
            young.Breed = in.breed;
            young.DOB = FormatShortDate(in.born);
            young.Owner = true;
            young.Breeder = true;
            if (young.save(false, QString(), false))
                ++created;
            else
                MsgBox(QStringLiteral("Litter record failed to save"), Prompt::Buttons::Ok, Prompt::Icon::Exclamation,
                       QStringLiteral("Error"));
        }
    }
    return created;
}

namespace {

const QString kSeparator = QString(154, QLatin1Char('.'));

} // namespace

QList<LitterListRow> LitterListRows(const LitterQuery& q)
{
    if (!app().dbMain || !app().dbMain->isOpen())
        throw AppError(ErrorNumber::Database, QStringLiteral("No data file is open."));
    QString where;
    QVariantList params;
    switch (q.filter) {
    case LitterFilter::BirthYear:
        where = QStringLiteral("strftime('%Y', dob) = ?");
        params << q.year.trimmed();
        break;
    case LitterFilter::Last12Months:
        where = QStringLiteral("dob > ?");
        params << q.today.addYears(-1).toString(Qt::ISODate);
        break;
    case LitterFilter::Parent:
        where = QStringLiteral("(ps = ? OR pd = ?)");
        params << q.animal << q.animal;
        break;
    case LitterFilter::WithMate: {
        const QString mate = EncodeQuote(q.mate);
        where = QStringLiteral("((ps = ? AND pd = ?) OR (ps = ? AND pd = ?))");
        params << q.animal << mate << mate << q.animal;
        break;
    }
    }
    if (q.breederOnly)
        where += QStringLiteral(" AND breeder = -1");

    QList<LitterListRow> rows;
    HerdNames names;
    const QLocale locale;
    const QString format = ShortDateFormat(locale);
    QString lastDate, lastDam;
    QHash<QString, QString> dates, ages;
    bool first = true;
    int position = 0; // in the query's result
    app().dbMain->forEachRow(
        QStringLiteral("SELECT id, name, dob, ps, pd, sex, deceased, dateDeceased, sold, datesold FROM ") +
            Schema::tree + QStringLiteral(" WHERE ") + where + QStringLiteral(" ORDER BY dob, id"),
        params, [&](const QSqlQuery& query) {
            const QSqlRecord r = query.record();
            const qint64 id = r.value(0).toLongLong();
            const QString idKey = QStringLiteral("A") + QString::number(id);
            // Littermates share their dates: each distinct one is read and written once per fill.
            const QString rawDob = r.value(2).toString();
            auto dateIt = dates.constFind(rawDob);
            if (dateIt == dates.constEnd()) {
                const QDate dob = ReadDate(r.value(2));
                dateIt = dates.insert(rawDob, dob.isValid() ? locale.toString(dob, format) : kUnknownDate);
            }
            const QString& date = *dateIt;
            const QString ageKey = rawDob + QLatin1Char('|') + r.value(6).toString() + QLatin1Char('|') +
                                   r.value(7).toString() + QLatin1Char('|') + r.value(8).toString() +
                                   QLatin1Char('|') + r.value(9).toString();
            auto ageIt = ages.constFind(ageKey);
            if (ageIt == ages.constEnd())
                ageIt = ages.insert(ageKey, ShortText(Animal::AgeOfRow(r), 60));
            const QString dam = names.fullName(r.value(4).toString());
            LitterListRow animal;
            animal.id = id;
            animal.key = idKey;
            animal.cells = QStringList{QString(), QString(), QString(), names.fullName(r.value(1).toString()),
                                       GetSexWord(r.value(5).toString()), *ageIt};
            if (first || date != lastDate || dam != lastDam) {
                LitterListRow before;
                before.id = id;
                before.key = idKey;
                before.cells = first ? QStringList(6, QString()) : QStringList(6, kSeparator);
                rows.append(before);
                animal.key = QStringLiteral("Blank") + QString::number(position);
                animal.cells[0] = date;
                animal.cells[1] = dam;
                animal.cells[2] = names.fullName(r.value(3).toString());
            }
            rows.append(animal);
            ++position;
            first = false;
            lastDate = date;
            lastDam = dam;
        });
    return rows;
}
