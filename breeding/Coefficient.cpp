/*
 * Works out inbreeding coefficients by Wright's path method and stores them as percent text in the
 * coi column. FindCommonAncestors lays the pedigree out in slots: slot 0 is the subject, and slots
 * 2c+1 and 2c+2 hold the sire and dam of slot c. It then pairs each sire-side occurrence of an
 * animal with each dam-side occurrence whose paths share no animal, and calculate sums
 * (1/2)^(n1+n2+1)(1+FA) over those pairs. CalculateAllCoi points s_run at a RunCache for the
 * length of one transaction, so every look-up and write of the run goes through that cache.
 * s_running refuses a second run and keeps calculations from elsewhere from storing during one.
 */
#include "breeding/Coefficient.h"

#include "core/AppState.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Lists.h"
#include "core/Numbers.h"
#include "core/Prompt.h"
#include "core/Schema.h"
#include "core/TextUtils.h"
#include "core/User.h"
#include "pedigree/Ancestors.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSqlQuery>
#include <QVarLengthArray>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Generation 10, counting the parents as 1, ends at slot 2^11 - 2 = 2046, so a larger last slot is
// cut back to it.
constexpr int kLastSearchedSlot = 2046; // generation 10

// The key under which a name's row is found: what "WHERE name = ?" matches.
QString rowKey(const QString& name)
{
    // Encoded and case-folded like the stored names, so it matches the NoCaseKey of the stored
    // text that the cache and the IN query read back.
    return NoCaseKey(EncodeQuote(name));
}

bool isAnimal(const QString& name)
{
    // An empty slot and "unknown" in any case are not animals, so they never become common
    // ancestors.
    return !name.isEmpty() && name.compare(QLatin1String("unknown"), Qt::CaseInsensitive) != 0;
}

int generationOfSlotFromOne(int slot)
{
    // Generation n holds slots 2^n - 1 to 2^(n+1) - 2.
    int n = 0;
    // This is floor(log2(slot+1)): slot 2 gives 1, slot 3 gives 2, slot 2046 gives 10 and slot
    // 2047 gives 11.
    for (int k = slot + 1; k > 1; k >>= 1)
        ++n;
    return n;
}

// Reads the stored text "6.25" (or "6,25", as another locale may have written it).
double readStoredPercent(const QVariant& value)
{
    if (value.isNull())
        return 0;
    QString text = value.toString().trimmed();
    // A comma becomes a point so that C-locale parsing reads either separator; unparsable or
    // infinite text counts as 0, like a null.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = QLocale::c().toDouble(text, &ok);
    return ok && std::isfinite(d) ? d : 0;
}

// The whole herd's parents and stored values, read once at the start of a bulk run so that the
// many look-ups of the run never go back to the file. Rows of one name: the first (by id) counts,
// as for the look-ups by name.
struct RunCache {
    QHash<QString, std::pair<QString, QString>> parents;
    // Percent per stored name; writeCoi keeps it current, so animals later in the run read the new
    // values as FA.
    QHash<QString, double> stored;

    void load(Database& db)
    {
        db.forEachRow(QStringLiteral("SELECT name, ps, pd, coi FROM ") + Schema::tree + QStringLiteral(" ORDER BY id"),
                      {}, [this](const QSqlQuery& q) {
                          const QString key = NoCaseKey(q.value(0).toString());
                          // Only the first row of a name by id counts, as with GetStoredCoi's
                          // ORDER BY id LIMIT 1.
                          if (parents.contains(key))
                              return;
                          parents.insert(key, {q.value(1).toString(), q.value(2).toString()});
                          stored.insert(key, readStoredPercent(q.value(3)));
                      });
    }

    // What BuildPedigreeArray gives, from the cache.
    void buildPedigree(const QString& name, QStringList& slots, int lastSlot, const QString& sire,
                       const QString& dam) const
    {
        slots = QStringList(lastSlot + 1);
        slots[0] = name;
        if (name.isEmpty()) {
            slots[1] = sire;
            slots[2] = dam;
        } else {
            // A name with no row gets two empty parents.
            std::tie(slots[1], slots[2]) = parents.value(rowKey(name));
        }
        if (slots[1].isEmpty() && slots[2].isEmpty())
            return;
        // Slot c's parents go to 2c+1 and 2c+2, up to the last full pair within lastSlot; an empty
        // slot leaves its pair empty.
        for (int c = 1, i = 3; i + 1 <= lastSlot; ++c, i += 2) {
            if (!slots[c].isEmpty())
                std::tie(slots[i], slots[i + 1]) = parents.value(rowKey(slots[c]));
        }
    }
};

// The bulk run in progress, if any.
RunCache* s_run = nullptr;
// Set for the whole of CalculateAllCoi, while s_run is set only once the cache is loaded.
bool s_running = false;

// The stored coefficients of the common ancestors, each name read once (by rowKey): an ancestor
// reached by many paths would otherwise cost a statement per path. A name without a row gets 0,
// as GetStoredCoi gives it.
QHash<QString, double> storedPercents(const QVector<CommonAncestor>& records)
{
    QHash<QString, double> stored;
    if (s_run) {
        for (const CommonAncestor& r : records)
            stored.insert(rowKey(r.name), s_run->stored.value(rowKey(r.name), 0.0));
        return stored;
    }
    QStringList names;
    for (const CommonAncestor& r : records) {
        const QString key = rowKey(r.name);
        // Each distinct key is queried once and starts at 0, which stays for a name that has no
        // row.
        if (!stored.contains(key)) {
            stored.insert(key, 0.0);
            names << EncodeQuote(r.name);
        }
    }
    Database* db = app().dbMain.get();
    if (names.isEmpty() || !db || !db->isOpen())
        return stored;
    QSet<QString> found;
    // All the names are bound as one JSON array, so any number of them costs one statement.
    try {
        // The first row of each name, as "ORDER BY id LIMIT 1" picks it.
        db->forEachRow(QStringLiteral("SELECT name, coi FROM ") + Schema::tree +
                           QStringLiteral(" WHERE name IN (SELECT value FROM json_each(?)) ORDER BY id"),
                       {QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact))},
                       [&](const QSqlQuery& q) {
                           const QString key = NoCaseKey(q.value(0).toString());
                           // Rows come by id, so the first row seen for a key is the first row of
                           // that name.
                           if (!found.contains(key)) {
                               found.insert(key);
                               stored.insert(key, readStoredPercent(q.value(1)));
                           }
                       });
    } catch (const AppError&) {
        // As GetStoredCoi: an unreadable value counts as none.
        for (auto it = stored.begin(); it != stored.end(); ++it)
            it.value() = 0.0;
    }
    return stored;
}

// Throws AppError when the file rejects the statement.
void writeCoi(const QString& name, double coefficient)
{
    Database* db = app().dbMain.get();
    if (!db || !db->isOpen())
        throw AppError(ErrorNumber::Database, QStringLiteral("No data file is open."));
    // Written with a '.' whatever the user's locale; 0.0625 becomes "6.25" on every row of that
    // name.
    const QString text = CoiPercentText(coefficient, QLocale::c());
    db->execUnlisted(QStringLiteral("UPDATE ") + Schema::tree + QStringLiteral(" SET coi = ? WHERE name = ?"),
             {text, EncodeQuote(name)});
    // The cache takes the rounded value read back from the text, so later FA look-ups see what the
    // file now holds.
    if (s_run)
        s_run->stored.insert(rowKey(name), readStoredPercent(text));
}

// c as its percent text followed by "%", with a "0" in front below 10 %.
QString runRowText(double coefficient)
{
    const QString text = CoiPercentText(coefficient) + QLatin1Char('%');
    // 0.0625 gives "06.25%", 0.001 gives ".1%" and so "0.1%", and 0.125 stays "12.5%".
    return RoundHalfEven(coefficient * 100.0, 2) < 10 ? QLatin1Char('0') + text : text;
}

// The statement's rows may only be the two fixed scopes.
QString scopeCondition(CoiScope scope)
{
    // Any other scope adds no condition, so every row is taken.
    return scope == CoiScope::CurrentStock ? QStringLiteral(" WHERE ") + kCurrentStockCondition : QString();
}

double calculate(const QString& name, const QString& sire, const QString& dam, int generations, bool showDetails,
                 const CoiCallbacks& callbacks, bool store)
{
    const QVector<CommonAncestor> records = FindCommonAncestors(name, sire, dam, generations, callbacks);
    const QHash<QString, double> stored = storedPercents(records);
    double total = 0;
    try {
        for (const CommonAncestor& r : records) {
            // Parents are generation 0, so an ancestor in slots 3 and 5 gives 1 + 1 + 1 = 3, which
            // is 0.125 when its FA is 0.
            const int exponent = r.genSire + r.genDam + 1;
            const double fa = stored.value(rowKey(r.name), 0.0);
            // FA is a percent, so an FA of 6.25 makes that pair 0.125 × 1.0625 = 0.1328125,
            // rounded half-even to 10 places before it is summed.
            const double c = RoundHalfEven(std::ldexp(1.0, -exponent) * (1.0 + fa / 100.0), 10);
            total += c;
            if (showDetails && callbacks.detailRow) {
                QString text = CoiPercentText(c);
                // A term that rounds to 0.00 % shows as "0.009% or less", with the user's decimal
                // separator.
                if (text == QLatin1String("0"))
                    text = QLatin1Char('0') + QLocale().decimalPoint() + QStringLiteral("009% or less");
                else
                    text += QLatin1Char('%');
                callbacks.detailRow({DecodeQuote(r.name), r.genSire + 1, r.genDam + 1, c, fa, text});
            }
        }
    } catch (...) {
        // A throw inside the loop, for example from detailRow, returns the partial sum and stores
        // nothing.
        return total; // nothing is stored
    }
    // An unnamed subject, known only from a sire and dam, is never stored.
    if (!name.isEmpty() && store) {
        if (s_run)
            writeCoi(name, total); // a failure ends the run, which keeps nothing
        else
            SaveCoi(name, total);
    }
    return total;
}

} // namespace

int GenerationOfSlot(int slot)
{
    if (slot <= 2)
        return 0;
    return generationOfSlotFromOne(slot) - 1;
}

int LastSlotForGenerations(int generations)
{
    // Requests below 4 are raised to 4; 6 generations give 2^7 = 128.
    const int g = std::clamp(generations, 4, kMaxCoiGenerations);
    return 1 << (g + 1);
}

QVector<CommonAncestor> FindCommonAncestors(const QString& name, const QString& sire, const QString& dam,
                                            int generations, const CoiCallbacks& callbacks)
{
    // The user and generationsLimited are told, and the search goes on at the maximum.
    if (generations > kMaxCoiGenerations) {
        MsgBox(QStringLiteral("Maximum search is 10 generations."), Prompt::Buttons::Ok, Prompt::Icon::None,
               QStringLiteral("Error"));
        if (callbacks.generationsLimited)
            callbacks.generationsLimited(kMaxCoiGenerations);
        generations = kMaxCoiGenerations;
    }
    const int lastSlot = LastSlotForGenerations(generations);

    QStringList slots;
    if (s_run) {
        s_run->buildPedigree(name, slots, lastSlot, sire, dam);
    } else {
        slots = QStringList(lastSlot + 1);
        // Sire and dam are passed only for an unnamed subject; a named one takes its parents from
        // its row.
        BuildPedigreeArray(name, slots, lastSlot, name.isEmpty() ? sire : QString(),
                           name.isEmpty() ? dam : QString());
    }

    // Each name becomes a number (exact comparison); no animal is -1.
    const int searched = std::min(lastSlot, kLastSearchedSlot);
    QVector<int> ids(searched + 1, -1);
    QHash<QString, int> numbers;
    // Numbers compare names exactly, so two spellings that differ in case count as two animals.
    for (int k = 1; k <= searched; ++k) {
        if (!isAnimal(slots.at(k)))
            continue;
        auto it = numbers.constFind(slots.at(k));
        if (it == numbers.constEnd())
            it = numbers.insert(slots.at(k), int(numbers.size()));
        ids[k] = it.value();
    }
    // Generation n counted from one starts at slot 2^n - 1, and its first half, up to 3·2^(n-1) -
    // 2, descends from the sire; for n = 2 that is slots 3 and 4 of 3 to 6.
    auto onSireSide = [](int slot) {
        const int n = generationOfSlotFromOne(slot);
        return slot <= 3 * (1 << (n - 1)) - 2;
    };

    QHash<int, QVector<int>> damSlots; // by name number, in increasing slot order
    for (int k = 1; k <= searched; ++k) {
        if (ids[k] >= 0 && !onSireSide(k))
            damSlots[ids[k]].append(k);
    }

    // The animals between a side's parent (included) and the slot (left out).
    auto pathBelow = [&ids](int slot, QVarLengthArray<int, 12>& path) {
        path.clear();
        for (int s = slot; s > 2;) {
            // The walk moves to the child slot each time and stops after appending slot 1 or 2:
            // slot 9 gives ids[4] then ids[1], and slot 1 gives an empty path.
            s = (s - 1) / 2;
            path.append(ids[s]);
        }
    };

    QVector<CommonAncestor> records;
    QVarLengthArray<int, 12> sirePath;
    QVarLengthArray<int, 12> damPath;
    for (int i = 1; i <= searched; ++i) {
        if (ids[i] < 0 || !onSireSide(i))
            continue;
        const auto found = damSlots.constFind(ids[i]);
        if (found == damSlots.constEnd())
            continue;
        pathBelow(i, sirePath);
        // Each dam-side occurrence pairs with this sire-side one, so an ancestor on several lines
        // gives one record per pair of paths.
        for (int j : *found) {
            pathBelow(j, damPath);
            bool shared = false;
            // Paths that meet in a known animal run through a nearer common ancestor and are
            // dropped; -1 entries never match.
            for (int a : sirePath) {
                for (int b : damPath)
                    shared = shared || (a >= 0 && a == b);
            }
            if (!shared)
                records.append({slots.at(i), GenerationOfSlot(i), GenerationOfSlot(j), i, j});
        }
    }
    return records;
}

double CalculateCoi(const QString& name, const QString& sire, const QString& dam, int generations,
                    bool showDetails, const CoiCallbacks& callbacks)
{
    // During a bulk run its transaction owns the stored values; a calculation from elsewhere only
    // reads them.
    return calculate(name, sire, dam, generations, showDetails, callbacks, !s_running);
}

QString GetCoiText(const QString& name)
{
    // Six generations without details; during a run the result is not stored.
    const double c = CalculateCoi(name, GetSire(name), GetDam(name), 6, false);
    return QStringLiteral("COI: ") + CoiPercentText(c) + QLatin1Char('%');
}

bool CoiRunActive()
{
    return s_running;
}

CoiRunResult CalculateAllCoi(CoiScope scope, const CoiCallbacks& callbacks)
{
    // A second run, for example one started from a callback of the first, is refused.
    if (s_running) {
        MsgBox(QStringLiteral("The inbreeding coefficients are being calculated already."), Prompt::Buttons::Ok,
               Prompt::Icon::Information, kProgramTitle);
        return CoiRunResult::Refused;
    }
    Database* db = app().dbMain.get();
    if (!db || !db->isOpen())
        return CoiRunResult::Failed;

    // Clears both flags on every way out, including the Stopped return and exceptions other than
    // AppError.
    struct Running {
        Running() { s_running = true; }
        ~Running()
        {
            s_running = false;
            s_run = nullptr;
        }
    } running;

    const QString male = app().currentUser ? app().currentUser->Male : QString();
    const QString female = app().currentUser ? app().currentUser->Female : QString();
    try {
        Database::Transaction transaction(*db);
        const QString where = scopeCondition(scope);
        // Ordered by date of birth, so an ancestor born earlier has its new value cached before a
        // descendant reads it as FA.
        const QList<QSqlRecord> rows =
            db->query(QStringLiteral("SELECT name, ps, pd, breed, sex FROM ") + Schema::tree + where +
                      QStringLiteral(" ORDER BY dob, id"));
        // The scope is emptied inside the transaction, so an animal not yet recalculated counts as
        // FA 0 while rows outside the scope keep their values.
        db->execUnlisted(QStringLiteral("UPDATE ") + Schema::tree + QStringLiteral(" SET coi = ''") + where);
        RunCache cache;
        // Loaded after the clearing, so it holds the emptied values.
        cache.load(*db);
        s_run = &cache;

        CoiRunRow row;
        row.total = int(rows.size());
        for (const QSqlRecord& r : rows) {
            const QString name = r.value(0).toString();
            // Asked for each animal, so a change made mid-run applies to the animals that follow.
            const int generations = callbacks.generations ? callbacks.generations() : 6;
            row.coi = calculate(name, r.value(1).toString(), r.value(2).toString(), generations, false, callbacks,
                                true);
            row.name = DecodeQuote(name);
            row.breed = r.value(3).toString();
            const QString sex = r.value(4).toString();
            row.sexWord = sex == QLatin1String("male")     ? male
                          : sex == QLatin1String("female") ? female
                                                           : QStringLiteral("Undefined");
            row.coiText = runRowText(row.coi);
            ++row.done;
            // 1 of 4 done gives 25.
            row.percentDone = int(RoundHalfEven(100.0 * row.done / row.total));
            // A false from animalDone stops the run, and leaving the transaction undoes every
            // write.
            if (callbacks.animalDone && !callbacks.animalDone(row))
                return CoiRunResult::Stopped; // the transaction rolls back
        }
        // Cleared before the commit, so nothing writes through the cache once the transaction
        // ends.
        s_run = nullptr;
        transaction.commit();
    } catch (const AppError& e) {
        s_run = nullptr;
        MsgBox(QStringLiteral("The inbreeding coefficients could not be calculated; the stored values are "
                              "unchanged.\r\n") +
                   e.description(),
               Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Error"));
        return CoiRunResult::Failed;
    }
    return CoiRunResult::Completed;
}

void ClearAllCoi()
{
    Database* db = app().dbMain.get();
    if (!db || !db->isOpen())
        throw AppError(ErrorNumber::Database, QStringLiteral("No data file is open."));
    db->execUnlisted(QStringLiteral("UPDATE ") + Schema::tree + QStringLiteral(" SET coi = ''"));
}

bool SaveCoi(const QString& name, double coefficient)
{
    try {
        writeCoi(name, coefficient);
        return true;
    } catch (const AppError& e) {
        MsgBox(QStringLiteral("Save COI Error ") + e.description(), Prompt::Buttons::Ok, Prompt::Icon::None,
               kProgramTitle);
        return false;
    }
}

double GetStoredCoi(const QString& name)
{
    try {
        Database* db = app().dbMain.get();
        if (!db || !db->isOpen())
            return 0;
        // Reads the first row of the name by id; no open file or a failed read gives 0.
        return readStoredPercent(db->scalar(QStringLiteral("SELECT coi FROM ") + Schema::tree +
                                                QStringLiteral(" WHERE name = ? ORDER BY id LIMIT 1"),
                                            {EncodeQuote(name)}));
    } catch (const AppError&) {
        return 0;
    }
}

QString CoiPercentText(double coefficient, const QLocale& locale)
{
    // Rounded half-even to two percent places: 0.0625 gives 6.25 and 0.5 gives 50.
    const double percent = RoundHalfEven(coefficient * 100.0, 2);
    QString text = QString::number(percent == 0 ? 0.0 : percent, 'f', 2); // never "-0"
    // Trailing zeros and then a bare point go, so "50.00" becomes "50".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // A leading zero is dropped: 0.003 gives ".3" and -0.003 gives "-.3".
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}
