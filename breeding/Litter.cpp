#include "breeding/Litter.h"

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
#include "herd/HerdData.h"

#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>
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

namespace {

// The young's names already in the herd, compared without regard to letter case. The name index
// answers for ASCII letters; a name with other letters is compared by reading the names once.
QSet<QString> takenNames(const QStringList& names)
{
    QSet<QString> taken;
    const bool ascii = std::all_of(names.cbegin(), names.cend(), [](const QString& n) {
        return std::all_of(n.cbegin(), n.cend(), [](QChar c) { return c.unicode() < 0x80; });
    });
    if (ascii) {
        for (const QString& n : names) {
            if (NameExistsInTable(n, QStringLiteral("tree")))
                taken.insert(n);
        }
        return taken;
    }
    QSet<QString> herd;
    app().dbMain->forEachRow(QStringLiteral("SELECT name FROM ") + Schema::tree, {},
                             [&herd](const QSqlQuery& q) { herd.insert(q.value(0).toString().toLower()); });
    for (const QString& n : names) {
        if (herd.contains(n.toLower()))
            taken.insert(n);
    }
    return taken;
}

} // namespace

LitterResult MakeLitterRecords(const LitterInput& in, const QString& litterName, const LitterProgress& progress)
{
    struct Young {
        QString name; // as shown
        const char* sex;
    };
    const struct {
        int count;
        const char* word;
        const char* sex;
    } kinds[] = {{LitterCount(in.males), "Male", "male"},
                 {LitterCount(in.females), "Female", "female"},
                 {LitterCount(in.undefined), "Undefined", "undefined"}};
    QList<Young> young;
    QStringList stored;
    for (const auto& kind : kinds) {
        for (int i = 1; i <= kind.count; ++i) {
            young.append({litterName + QLatin1Char(' ') + QLatin1String(kind.word) + QLatin1Char('(') +
                              QString::number(i) + QLatin1Char(')'),
                          kind.sex});
            stored.append(EncodeQuote(young.last().name));
        }
    }

    LitterResult result;
    const auto failed = [] {
        MsgBox(QStringLiteral("Litter record failed to save"), Prompt::Buttons::Ok, Prompt::Icon::Exclamation,
               QStringLiteral("Error"));
        LitterResult r;
        r.failed = true;
        return r;
    };
    if (young.isEmpty())
        return result;
    if (!app().dbMain || !app().dbMain->isOpen())
        return failed();
    QSet<QString> taken;
    try {
        taken = takenNames(stored);
    } catch (const AppError&) {
        return failed();
    }
    // Taken names are told before the write starts, so no box waits inside the transaction.
    QList<const Young*> toWrite;
    for (qsizetype i = 0; i < young.size(); ++i) {
        if (taken.contains(stored[i]))
            MsgBox(QStringLiteral("A record exists for ") + young[i].name, Prompt::Buttons::Ok, Prompt::Icon::None,
                   QStringLiteral("Skip Record"));
        else
            toWrite.append(&young[i]);
    }
    if (toWrite.isEmpty())
        return result;

    const QString dob = FormatShortDate(in.born);
    bool written = false;
    try {
        Database::Transaction litter(*app().dbMain);
        int done = 0;
        for (const Young* y : toWrite) {
            Animal a;
            a.name = y->name;
            a.Sex = QLatin1String(y->sex);
            a.PS = in.sire;
            a.PD = in.dam;
            a.Breed = in.breed;
            a.DOB = dob;
            a.Owner = true;
            a.Breeder = true;
            if (!a.save(false, QString(), false))
                break;
            ++done;
            if (progress && !progress(done, int(toWrite.size()))) {
                result.stopped = true;
                break;
            }
        }
        if (done == toWrite.size() && !result.stopped) {
            litter.commit();
            result.created = done;
            written = true;
        }
    } catch (const AppError&) {
        written = false;
    }
    // The transaction has ended (kept or rolled back) before any box is shown.
    if (result.stopped)
        return result;
    return written ? result : failed();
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
        where = QStringLiteral("strftime('%Y', t.dob) = ?");
        params << q.year.trimmed();
        break;
    case LitterFilter::Last12Months:
        where = QStringLiteral("t.dob > ?");
        params << q.today.addYears(-1).toString(Qt::ISODate);
        break;
    case LitterFilter::Parent:
        where = QStringLiteral("(t.ps = ? OR t.pd = ?)");
        params << q.animal << q.animal;
        break;
    case LitterFilter::WithMate: {
        const QString mate = EncodeQuote(q.mate);
        where = QStringLiteral("((t.ps = ? AND t.pd = ?) OR (t.ps = ? AND t.pd = ?))");
        params << q.animal << mate << mate << q.animal;
        break;
    }
    }
    if (q.breederOnly)
        where += QStringLiteral(" AND t.breeder = -1");

    // The full names come from the first tree row of each name (GetFullName), looked up through
    // the name index for the rows listed only.
    enum { Id, Name, Dob, Sire, Dam, Sex, Deceased, DateDeceased, Sold, DateSold, OwnPrefix, OwnSuffix, SirePrefix,
           SireSuffix, DamPrefix, DamSuffix };
    const QString sql =
        QStringLiteral("SELECT t.id, t.name, t.dob, t.ps, t.pd, t.sex, t.deceased, t.dateDeceased, t.sold, t.datesold, "
                       "o.prefix, o.suffix, f.prefix, f.suffix, m.prefix, m.suffix FROM tree t "
                       "LEFT JOIN tree o ON o.id = (SELECT id FROM tree WHERE name = t.name ORDER BY id LIMIT 1) "
                       "LEFT JOIN tree f ON f.id = (SELECT id FROM tree WHERE name = t.ps ORDER BY id LIMIT 1) "
                       "LEFT JOIN tree m ON m.id = (SELECT id FROM tree WHERE name = t.pd ORDER BY id LIMIT 1) "
                       "WHERE ") +
        where + QStringLiteral(" ORDER BY t.dob, t.id");

    QList<LitterListRow> rows;
    const QString format = ShortDateFormat();
    QString lastDate, lastDam;
    QHash<QString, QString> dates, ages, fullNames;
    // GetFullName: the prefix and suffix are those of the name's first tree row, the same in every
    // row of the name.
    const auto fullName = [&fullNames](const QVariant& stored, const QVariant& prefix, const QVariant& suffix) {
        const QString name = stored.toString();
        auto it = fullNames.constFind(name);
        if (it == fullNames.constEnd())
            it = fullNames.insert(name, FullName(prefix, name, suffix));
        return *it;
    };
    bool first = true;
    int position = 0; // in the query's result
    app().dbMain->forEachRow(sql, params, [&](const QSqlQuery& query) {
        const qint64 id = query.value(Id).toLongLong();
        const QString idKey = QStringLiteral("A") + QString::number(id);
        // Littermates share their dates: each distinct one is read and written once per fill.
        const QString rawDob = query.value(Dob).toString();
        auto dateIt = dates.constFind(rawDob);
        if (dateIt == dates.constEnd()) {
            const QDate dob = ReadDate(query.value(Dob), format);
            dateIt = dates.insert(rawDob, dob.isValid() ? FormatShortDate(dob, format) : kUnknownDate);
        }
        const QString& date = *dateIt;
        const QString ageKey = rawDob + QLatin1Char('|') + query.value(Deceased).toString() + QLatin1Char('|') +
                               query.value(DateDeceased).toString() + QLatin1Char('|') +
                               query.value(Sold).toString() + QLatin1Char('|') + query.value(DateSold).toString();
        auto ageIt = ages.constFind(ageKey);
        if (ageIt == ages.constEnd()) {
            QSqlRecord r;
            const char* const fields[] = {"dob", "deceased", "dateDeceased", "sold", "datesold"};
            const int columns[] = {Dob, Deceased, DateDeceased, Sold, DateSold};
            for (int i = 0; i < 5; ++i) {
                QSqlField field{QLatin1String(fields[i])};
                field.setValue(query.value(columns[i]));
                r.append(field);
            }
            ageIt = ages.insert(ageKey, ShortText(Animal::AgeOfRow(r), 60));
        }
        const QString dam = fullName(query.value(Dam), query.value(DamPrefix), query.value(DamSuffix));
        LitterListRow animal;
        animal.id = id;
        animal.key = idKey;
        animal.cells = QStringList{QString(),
                                   QString(),
                                   QString(),
                                   FullName(query.value(OwnPrefix), query.value(Name).toString(), query.value(OwnSuffix)),
                                   GetSexWord(query.value(Sex).toString()),
                                   *ageIt};
        if (first || date != lastDate || dam != lastDam) {
            LitterListRow before;
            before.id = id;
            before.key = idKey;
            before.cells = first ? QStringList(6, QString()) : QStringList(6, kSeparator);
            rows.append(before);
            animal.key = QStringLiteral("Blank") + QString::number(position);
            animal.cells[0] = date;
            animal.cells[1] = dam;
            animal.cells[2] = fullName(query.value(Sire), query.value(SirePrefix), query.value(SireSuffix));
        }
        rows.append(animal);
        ++position;
        first = false;
        lastDate = date;
        lastDam = dam;
    });
    return rows;
}
