/*
 * Reads litter counts, creates a litter's young as tree rows and builds the litter list.
 * MakeLitterRecords names each young from the litter name, its kind and a number, and skips names
 * the herd already has. It saves the rest in one transaction, which is kept only when every save
 * succeeds and nothing stops it. LitterListRows reads the matching rows in birth order, works out
 * each row's texts as it reads and resolves the parents' full names in one pass afterwards. It
 * then groups runs of rows into litters, each under a heading row.
 */
#include "breeding/Litter.h"

#include "core/Animal.h"
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/CurrentDatabase.h"
#include "core/Database.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/HerdData.h"
#include "core/Lists.h"
#include "core/Numbers.h"
#include "core/Prompt.h"
#include "core/Schema.h"
#include "core/Search.h"
#include "core/TextUtils.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>
#include <deque>

NumberBox LitterCountBox(const QString& boxName)
{
    return NumberBox{boxName, 0, kMaxLitterCount, 0};
}

TypedNumber ReadLitterCount(const QString& text, const QString& boxName)
{
    TypedNumber n = ReadTypedNumber(text, LitterCountBox(boxName));
    // An empty box reads as 0 with no problem, so a blank count is not an error.
    if (n.empty) {
        n.value = 0;
        n.problem.clear();
    }
    return n;
}

int LitterCount(const QString& text)
{
    // Text that gives no value counts as 0 young.
    return int(ReadLitterCount(text, QString()).value.value_or(0));
}

QString DefaultLitterName(const QDate& born, const QString& dam, const QString& sire)
{
    // Month and day carry no leading zero, and the dam comes before the sire, joined by '_'.
    return QString::number(born.year()) + QLatin1Char('-') + QString::number(born.month()) + QLatin1Char('-') +
           QString::number(born.day()) + QLatin1Char(' ') + dam + QLatin1Char('_') + sire;
}

namespace {

// The young's names already in the herd, compared without regard to letter case. The name index
// answers for ASCII letters; a name with other letters is compared by reading the names once.
QSet<QString> takenNames(const QStringList& names)
{
    QSet<QString> taken;
    // The per-name index look-up is used only when every name is ASCII, since the index folds
    // ASCII letters alone.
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
    // Otherwise every herd name is read once and compared in lower case.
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
    // Males come first, then females, then undefined, each numbered from 1, e.g. "Spring Male(1)",
    // "Spring Male(2)", "Spring Female(1)".
    for (const auto& kind : kinds) {
        for (int i = 1; i <= kind.count; ++i) {
            young.append({litterName + QLatin1Char(' ') + QLatin1String(kind.word) + QLatin1Char('(') +
                              QString::number(i) + QLatin1Char(')'),
                          kind.sex});
            // stored[i] is the encoded form of young[i].name, so the two lists keep the same
            // indexes.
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
    // No young at all gives an empty result with no box, neither success nor failure.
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
        // Each existing name gets its own box and is left out, while the others are still written.
        if (taken.contains(stored[i]))
            MsgBox(QStringLiteral("A record exists for ") + young[i].name, Prompt::Buttons::Ok, Prompt::Icon::None,
                   QStringLiteral("Skip Record"));
        else
            toWrite.append(&young[i]);
    }
    // When every name is taken, nothing is written and no failure is shown.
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
            // A failed save leaves done short of the total, so nothing is committed and the
            // failure box follows.
            if (!a.save(false, QString(), false))
                break;
            ++done;
            // A false from progress sets stopped; the rollback drops the young saved so far, and
            // no failure box is shown.
            if (progress && !progress(done, int(toWrite.size()))) {
                result.stopped = true;
                break;
            }
        }
        if (done == toWrite.size() && !result.stopped) {
            // Taken before the commit and sent with the new names in the event.
            const qint64 changesBefore = DataChangeCount();
            litter.commit();
            result.created = done;
            written = true;
            QStringList names;
            for (const Young* y : toWrite)
                names << EncodeQuote(y->name);
            Q_EMIT appEvents().animalRenamedOrDeleted(names, changesBefore);
        }
    } catch (const AppError&) {
        // A throw from a save or from the commit counts as not written.
        written = false;
    }
    // The transaction has ended (kept or rolled back) before any box is shown.
    if (result.stopped)
        return result;
    return written ? result : failed();
}

namespace {

// 154 dots fill each cell of a separator row between litters.
const QString kSeparator = QString(154, QLatin1Char('.'));

} // namespace

QList<LitterListRow> LitterListRows(const LitterQuery& q, const std::function<bool()>& step)
{
    CurrentDatabase(); // throws when no data file is open
    QString where;
    QVariantList params;
    switch (q.filter) {
    case LitterFilter::BirthYear:
        where = QStringLiteral("strftime('%Y', t.dob) = ?");
        params << q.year.trimmed();
        break;
    case LitterFilter::Last12Months:
        where = QStringLiteral("t.dob > ?");
        // Strictly later than the same day one year back, as an ISO date, so a birth exactly a
        // year ago is left out.
        params << q.today.addYears(-1).toString(Qt::ISODate);
        break;
    case LitterFilter::Parent:
        where = QStringLiteral("(t.ps = ? OR t.pd = ?)");
        // The animal is bound as given and matched against either parent column.
        params << q.animal << q.animal;
        break;
    case LitterFilter::WithMate: {
        // Only the mate is encoded here, and the pair matches in either sire/dam order.
        const QString mate = EncodeQuote(q.mate);
        where = QStringLiteral("((t.ps = ? AND t.pd = ?) OR (t.ps = ? AND t.pd = ?))");
        params << q.animal << mate << mate << q.animal;
        break;
    }
    }
    // Added to whichever filter was chosen.
    if (q.breederOnly)
        where += QStringLiteral(" AND t.breeder = -1");

    // The rows from their own table; the full names (GetFullName) from the first tree row of each
    // name, looked up once per name. An animal whose row is the first of its name has its own titles.
    enum { Id, Name, Dob, Sire, Dam, Sex, Deceased, DateDeceased, Sold, DateSold, OwnPrefix, OwnSuffix, OwnFirst,
           // Indexes of the select list below, in the same order; ColCount sizes the per-row
           // arrays.
           ColCount };
    // The last column is true when no row of the same name has a smaller id, that is, when this
    // row is the first of its name.
    const QString sql =
        QStringLiteral("SELECT t.id, t.name, t.dob, t.ps, t.pd, t.sex, t.deceased, t.dateDeceased, t.sold, t.datesold, "
                       "t.prefix, t.suffix, NOT EXISTS (SELECT 1 FROM tree d WHERE d.name = t.name AND d.id < t.id) "
                       "FROM tree t WHERE ") +
        where + QStringLiteral(" ORDER BY t.dob, t.id");
    // What a row shows, worked out as it is read, but for the names still to look up.
    struct ReadRow {
        qint64 id = 0;
        QString date, offspring, sex, age;
        const FirstRowsByName::Row* own = nullptr; // unless the row is the first of its name
        const FirstRowsByName::Row* sire = nullptr;
        const FirstRowsByName::Row* dam = nullptr;
    };
    std::deque<ReadRow> read;
    FirstRowsByName names;
    const QString format = ShortDateFormat();
    // Littermates share their date and mostly their age: each distinct one is worked out once per
    // fill, and a row like the one before takes its texts without a look-up.
    QHash<QString, QString> dates, ages;
    QVariant last[ColCount];
    // Both the null state and the value must match, so a null and an empty value count as
    // different.
    const auto same = [&last](const QVariant (&v)[ColCount], std::initializer_list<int> columns) {
        for (int c : columns) {
            if (v[c].isNull() != last[c].isNull() || v[c] != last[c])
                return false;
        }
        return true;
    };
    bool stopped = false;
    app().dbMain->forEachRow(sql, params, [&](const QSqlQuery& query) {
        // Once step has asked to stop, the remaining rows are passed over.
        if (stopped)
            return;
        QVariant v[ColCount];
        for (int c = 0; c < ColCount; ++c)
            v[c] = query.value(c);
        const ReadRow* before = read.empty() ? nullptr : &read.back(); // stays put: a deque grows at its end
        ReadRow& row = read.emplace_back();
        row.id = v[Id].toLongLong();
        if (before && same(v, {Dob})) {
            row.date = before->date;
        } else {
            const QString rawDob = v[Dob].toString();
            auto it = dates.constFind(rawDob);
            if (it == dates.constEnd()) {
                const QDate dob = ReadDate(v[Dob], format);
                // A dob that does not read as a date shows kUnknownDate.
                it = dates.insert(rawDob, dob.isValid() ? FormatShortDate(dob, format) : kUnknownDate);
            }
            row.date = *it;
        }
        if (before && same(v, {Dob, Deceased, DateDeceased, Sold, DateSold})) {
            row.age = before->age;
        } else {
            // Everything the age depends on, joined with '|', keys the ages already worked out.
            const QString key = v[Dob].toString() + QLatin1Char('|') + v[Deceased].toString() + QLatin1Char('|') +
                                v[DateDeceased].toString() + QLatin1Char('|') + v[Sold].toString() +
                                QLatin1Char('|') + v[DateSold].toString();
            auto it = ages.constFind(key);
            if (it == ages.constEnd()) {
                QSqlRecord r;
                // AgeOfRow takes a record, so it gets these five values under their column names.
                const char* const fields[] = {"dob", "deceased", "dateDeceased", "sold", "datesold"};
                const int columns[] = {Dob, Deceased, DateDeceased, Sold, DateSold};
                for (int i = 0; i < 5; ++i) {
                    QSqlField field{QLatin1String(fields[i])};
                    field.setValue(v[columns[i]]);
                    r.append(field);
                }
                it = ages.insert(key, ShortText(Animal::AgeOfRow(r), 60));
            }
            row.age = *it;
        }
        // A row that is not the first of its name shows the first row's full name; only the first
        // row uses its own prefix and suffix.
        if (v[Name].isNull() || !v[OwnFirst].toBool())
            row.own = names.add(v[Name]);
        else
            row.offspring = FullName(v[OwnPrefix], v[Name].toString(), v[OwnSuffix]);
        row.sex = before && same(v, {Sex}) ? before->sex : GetSexWord(v[Sex].toString());
        row.sire = before && same(v, {Sire}) ? before->sire : names.add(v[Sire]);
        row.dam = before && same(v, {Dam}) ? before->dam : names.add(v[Dam]);
        // These values become the comparison base for the next row.
        std::move(std::begin(v), std::end(v), std::begin(last));
        stopped = step && !step();
    });
    // Fills the full names of the rows that add handed out; they are read below only after this.
    names.lookUp();

    QList<LitterListRow> rows;
    // At most one heading row per animal row.
    rows.reserve(qsizetype(read.size() * 2));
    const ReadRow* previous = nullptr;
    int position = 0; // in the query's result
    for (const ReadRow& row : read) {
        const QString& dam = row.dam->fullName;
        LitterListRow animal;
        animal.id = row.id;
        animal.key = QStringLiteral("A") + QString::number(row.id);
        animal.cells = QStringList{QString(), QString(), QString(),
                                   row.own ? row.own->fullName : row.offspring, row.sex, row.age};
        // A litter: a run of rows with the same date text and dam.
        if (!previous || row.date != previous->date || dam != previous->dam->fullName) {
            // The heading takes the animal's id and key; the first litter's heading is blank and
            // each later one is a dotted separator.
            LitterListRow before;
            before.id = row.id;
            before.key = animal.key;
            before.cells = previous ? QStringList(6, kSeparator) : QStringList(6, QString());
            before.separator = previous != nullptr;
            rows.append(std::move(before));
            // The animal row gets a key of its own and shows the date, dam and sire, which only
            // the first row of each litter carries.
            animal.key = QStringLiteral("Blank") + QString::number(position);
            animal.cells[0] = row.date;
            animal.cells[1] = dam;
            animal.cells[2] = row.sire->fullName;
        }
        rows.append(std::move(animal));
        ++position;
        previous = &row;
        // step can end the list early, and the rows built so far are returned.
        if (step && !step())
            break;
    }
    return rows;
}
