#include "records/Coefficient.h"

#include "core/AppState.h"
#include "core/CurrentDatabase.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Lists.h"
#include "core/Logs.h"
#include "core/NameRows.h"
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
#include <QVariant>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <queue>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr int kLastSearchedSlot = 2046; // generation 10
constexpr int kSlots = 2049;            // 0 to 2048, the most a search builds

// The key under which a name's row is found: what "WHERE name = ?" matches.
QString rowKey(const QString& name)
{
    return NoCaseKey(EncodeQuote(name));
}

bool isAnimal(const QString& name)
{
    return !name.isEmpty() && name.compare(QLatin1String("unknown"), Qt::CaseInsensitive) != 0;
}

int generationOfSlotFromOne(int slot)
{
    // Generation n holds slots 2^n - 1 to 2^(n+1) - 2.
    int n = 0;
    for (int k = slot + 1; k > 1; k >>= 1)
        ++n;
    return n;
}

// Each slot's GenerationOfSlot and side, worked out once.
struct SlotTable {
    std::array<int, kSlots> generation{};
    std::array<bool, kSlots> sireSide{};
    SlotTable()
    {
        for (int k = 1; k < kSlots; ++k) {
            const int n = generationOfSlotFromOne(k);
            generation[k] = k <= 2 ? 0 : n - 1;
            sireSide[k] = k <= 3 * (1 << (n - 1)) - 2;
        }
    }
};

const SlotTable& slotTable()
{
    static const SlotTable table;
    return table;
}

// Reads the stored text "6.25" (or "6,25", as another locale may have written it). A value above
// 100 can only be left from a faulty run and counts as 100.
double readStoredPercent(const QVariant& value)
{
    if (value.isNull())
        return 0;
    QString text = value.toString().trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = QLocale::c().toDouble(text, &ok);
    return ok && std::isfinite(d) ? std::min(d, 100.0) : 0;
}

// One pair's share: (1/2)^(s + d + 1) x (1 + F_A), rounded to 10 places (halves to even).
double contribution(int sireSlot, int damSlot, double ancestorPercent)
{
    const SlotTable& t = slotTable();
    const int exponent = t.generation[sireSlot] + t.generation[damSlot] + 1;
    constexpr double kTenPlaces = 1e10; // RoundHalfEven(x, 10) without a pow() per pair
    return std::nearbyint(std::ldexp(1.0, -exponent) * (1.0 + ancestorPercent / 100.0) * kTenPlaces) / kTenPlaces;
}

// No animal is more than wholly inbred, whatever its data holds.
double bounded(double total)
{
    return std::min(total, 1.0);
}

// The counted pairs of one pedigree given as name numbers: ids[k] is the number of slot k's name
// (equal for exactly equal names), -1 for nobody or "unknown". A pair of slots holding one animal
// counts when the path from the sire up to it and the path from the dam up to it pass through no
// animal in common. Where the data may hold a loop, each path must also hold no animal twice,
// neither the ancestor nor the subject: a loop would otherwise count one ancestor without end.
class PairSearch {
public:
    // pair(sireSlot, damSlot) in increasing sire-side slots, then dam-side slots.
    template <class F>
    void run(const int* ids, int searched, int subject, bool loops, int names, F&& pair)
    {
        if (int(m_damStamp.size()) < names) {
            m_damStamp.resize(names, 0);
            m_damFirst.resize(names, -1);
            m_pathStamp.resize(names, 0);
        }
        const SlotTable& t = slotTable();
        ++m_stamp;
        // Each name's dam-side slots, in increasing order (each list is built from its end).
        for (int k = searched; k >= 1; --k) {
            const int id = ids[k];
            if (id < 0 || t.sireSide[k])
                continue;
            m_next[k] = m_damStamp[id] == m_stamp ? m_damFirst[id] : -1;
            m_damStamp[id] = m_stamp;
            m_damFirst[id] = k;
        }
        if (loops)
            markChains(ids, searched, subject);
        for (int i = 1; i <= searched; ++i) {
            const int id = ids[i];
            if (id < 0 || !t.sireSide[i] || m_damStamp[id] != m_stamp || (loops && !m_chainOk[i]))
                continue;
            ++m_path;
            for (int s = i; s > 2;) {
                s = (s - 1) / 2;
                if (ids[s] >= 0)
                    m_pathStamp[ids[s]] = m_path;
            }
            for (int j = m_damFirst[id]; j >= 0; j = m_next[j]) {
                if (loops && !m_chainOk[j])
                    continue;
                bool shared = false;
                for (int s = j; s > 2 && !shared;) {
                    s = (s - 1) / 2;
                    shared = ids[s] >= 0 && m_pathStamp[ids[s]] == m_path;
                }
                if (!shared)
                    pair(i, j);
            }
        }
    }

private:
    // m_chainOk[k]: the animals from the side's parent up to slot k are all different and none
    // is the subject.
    void markChains(const int* ids, int searched, int subject)
    {
        for (int k = 1; k <= searched; ++k) {
            bool ok = k <= 2 || m_chainOk[(k - 1) / 2];
            const int id = ids[k];
            if (ok && id >= 0) {
                ok = id != subject;
                for (int s = k; ok && s > 2;) {
                    s = (s - 1) / 2;
                    ok = ids[s] != id;
                }
            }
            m_chainOk[k] = ok;
        }
    }

    std::vector<unsigned> m_damStamp, m_pathStamp;
    std::vector<int> m_damFirst;
    std::array<int, kSlots> m_next{};
    std::array<bool, kSlots> m_chainOk{};
    unsigned m_stamp = 0, m_path = 0;
};

// The bulk run in progress, if any.
bool s_running = false;

// The stored coefficients of the common ancestors, each name read once (by rowKey): an ancestor
// reached by many paths would otherwise cost a statement per path. A name without a row gets 0,
// as GetStoredCoi gives it.
QHash<QString, double> storedPercents(const QVector<CommonAncestor>& records)
{
    QHash<QString, double> stored;
    QStringList names;
    for (const CommonAncestor& r : records) {
        const QString key = rowKey(r.name);
        if (!stored.contains(key)) {
            stored.insert(key, 0.0);
            names << EncodeQuote(r.name);
        }
    }
    Database* db = app().dbMain.get();
    if (names.isEmpty() || !db || !db->isOpen())
        return stored;
    QSet<QString> found;
    try {
        // The first row of each name, as "ORDER BY id LIMIT 1" picks it.
        db->forEachRow(QStringLiteral("SELECT name, coi FROM ") + Schema::tree +
                           QStringLiteral(" WHERE name IN (SELECT value FROM json_each(?)) ORDER BY id"),
                       {QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact))},
                       [&](const QSqlQuery& q) {
                           const QString key = NoCaseKey(q.value(0).toString());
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
    Database* db = &CurrentDatabase();
    db->execUnlisted(QStringLiteral("UPDATE ") + Schema::tree + QStringLiteral(" SET coi = ? WHERE name = ?"),
                     {CoiPercentText(coefficient, QLocale::c()), EncodeQuote(name)});
}

// The stored percent text as a run row shows it: "%" after it, a "0" in front below 10 %.
QString runRowText(const QString& stored, double percent, const QLocale& locale)
{
    QString text = stored;
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    text += QLatin1Char('%');
    return percent < 10 ? QLatin1Char('0') + text : text;
}

// A name as a JSON string.
void appendJsonString(QString& out, const QString& text)
{
    out += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c.unicode() < 0x20) {
            out += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    out += QLatin1Char('"');
}

// The keys (numbered in the order of birth, then id) in the order to visit them: each after its
// parents, the earliest ready one first. A loop in the data (an animal its own ancestor) is broken
// at the link into its earliest member; that member and its descendants are marked in looped.
std::vector<int> visitingOrder(std::vector<std::array<int, 2>> parents, std::vector<char>& looped)
{
    const int n = int(parents.size());
    std::vector<int> indegree(n, 0), childStart(n + 1, 0);
    for (int k = 0; k < n; ++k) {
        if (parents[k][1] == parents[k][0])
            parents[k][1] = -1;
        for (int p : parents[k]) {
            if (p >= 0) {
                ++indegree[k];
                ++childStart[p + 1];
            }
        }
    }
    for (int k = 0; k < n; ++k)
        childStart[k + 1] += childStart[k];
    std::vector<int> children(childStart[n]);
    {
        std::vector<int> fill(childStart.begin(), childStart.end() - 1);
        for (int k = 0; k < n; ++k) {
            for (int p : parents[k]) {
                if (p >= 0)
                    children[fill[p]++] = k;
            }
        }
    }

    looped.assign(n, 0);
    std::priority_queue<int, std::vector<int>, std::greater<int>> ready;
    for (int k = 0; k < n; ++k) {
        if (indegree[k] == 0)
            ready.push(k);
    }
    std::vector<char> done(n, 0);
    std::vector<int> order;
    order.reserve(n);
    std::vector<int> walkMark(n, -1), path;
    int walk = 0;
    int earliest = 0;
    while (int(order.size()) < n) {
        if (ready.empty()) {
            // Every key left waits for a parent: from the earliest, go up through parents not yet
            // visited until a key comes round again; those since its first visit form a loop.
            while (done[earliest])
                ++earliest;
            ++walk;
            path.clear();
            int v = earliest;
            while (walkMark[v] != walk) {
                walkMark[v] = walk;
                path.push_back(v);
                const int sire = parents[v][0];
                v = sire >= 0 && !done[sire] ? sire : parents[v][1];
            }
            const auto loopStart = std::find(path.begin(), path.end(), v);
            const auto first = std::min_element(loopStart, path.end());
            const int parent = first + 1 == path.end() ? *loopStart : *(first + 1);
            const int k = *first;
            (parents[k][0] == parent ? parents[k][0] : parents[k][1]) = -1;
            looped[k] = 1;
            if (--indegree[k] == 0)
                ready.push(k);
            continue;
        }
        const int u = ready.top();
        ready.pop();
        done[u] = 1;
        order.push_back(u);
        for (int i = childStart[u]; i < childStart[u + 1]; ++i) {
            const int c = children[i];
            if (looped[u])
                looped[c] = 1;
            if ((parents[c][0] == u || parents[c][1] == u) && --indegree[c] == 0)
                ready.push(c);
        }
    }
    return order;
}

// Names by their UTF-8 bytes as SQLite holds them: a plain FNV-1a costs far less than QHash's
// seeded hash, and a run looks up every parent's name. Lookups take a view, so that no text is
// made for a name already numbered.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept
    {
        std::uint64_t h = 14695981039346656037ull;
        for (const char c : text) {
            h ^= static_cast<unsigned char>(c);
            h *= 1099511628211ull;
        }
        return std::size_t(h);
    }
};
using NameNumbers = std::unordered_map<std::string, int, NameHash, std::equal_to<>>;

std::string_view bytesOf(QByteArrayView text)
{
    return {text.data(), std::size_t(text.size())};
}

// rowKey on the stored bytes: "'" as "$", ASCII letters folded (NoCaseKey folds no others).
void rowKeyBytes(std::string_view name, std::string& key)
{
    key.assign(name);
    for (char& c : key) {
        if (c == '\'')
            c = '$';
        else if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    }
}

// The whole herd read once for a bulk run, every name given a number once: pedigrees are then
// built and searched with integers alone. The rows come through SQLite's own interface: a herd of
// 200,000 read through Qt's driver cost a value object and a text per column.
class HerdRun {
public:
    struct Row {
        qint64 id = 0;
        QString name, breed;
        int sex = 0;                  // 1 "male", 2 "female" (exactly), else 0
        int number = -1;              // the name's number
        int sire = -1, dam = -1;      // numbers of ps and pd as stored
        int key = -1;                 // -1 for a row without a name
        bool inScope = false;
    };

    void load(Database& db, CoiScope scope)
    {
        const QString inScope = scope == CoiScope::CurrentStock
                                    ? QStringLiteral("CASE WHEN ") + kCurrentStockCondition + QStringLiteral(" THEN 1 ELSE 0 END")
                                    : QStringLiteral("1");
        std::vector<double> coi;
        std::vector<int> firstRow; // per key: its row of the lowest id
        std::string key;
        // A stored value is read only outside the scope: the scope's own are being replaced.
        ForEachRawRow(db,
                      QStringLiteral("SELECT id, name, ps, pd, breed, CASE WHEN sex = 'male' COLLATE BINARY THEN 1 "
                                     "WHEN sex = 'female' COLLATE BINARY THEN 2 ELSE 0 END, CASE WHEN ") +
                          inScope + QStringLiteral(" THEN NULL ELSE coi END, ") + inScope + QStringLiteral(" FROM ") +
                          Schema::tree + QStringLiteral(" ORDER BY dob, id"),
                      {}, [&](sqlite3_stmt* q) {
                          Row r;
                          r.id = sqlite3_column_int64(q, 0);
                          const std::string_view name = bytesOf(ColumnText(q, 1));
                          r.name = QString::fromUtf8(name.data(), qsizetype(name.size()));
                          r.breed = QString::fromUtf8(ColumnText(q, 4));
                          r.sex = sqlite3_column_int(q, 5);
                          r.inScope = sqlite3_column_int(q, 7) != 0;
                          if (!name.empty()) {
                              // Keys are numbered as their first row comes: in the order of birth.
                              rowKeyBytes(name, key);
                              const auto [it, added] = m_keys.try_emplace(key, int(firstRow.size()));
                              r.key = it->second;
                              if (added)
                                  firstRow.push_back(int(rows.size()));
                              else if (r.id < rows[firstRow[r.key]].id)
                                  firstRow[r.key] = int(rows.size());
                          }
                          // Numbered as read: a name's key is known once its own row came, and a
                          // parent's row may come later (keyOfName is settled below).
                          r.number = number(name, key);
                          r.sire = number(bytesOf(ColumnText(q, 2)), key);
                          r.dam = number(bytesOf(ColumnText(q, 3)), key);
                          coi.push_back(sqlite3_column_type(q, 6) == SQLITE_NULL
                                            ? 0.0
                                            : readStoredPercent(QString::fromUtf8(ColumnText(q, 6))));
                          rows.push_back(std::move(r));
                      });

        for (std::size_t n = 0; n < numberKey.size(); ++n) {
            const auto found = m_keys.find(std::string_view(numberKey[n]));
            keyOfName[n] = found != m_keys.end() ? found->second : -1;
        }
        numberKey = {};
        m_numbers = {};
        // A key's parents and stored value are its first row's; a value of the scope counts as
        // emptied, as the run replaces it.
        const int keyCount = int(firstRow.size());
        sireOf.resize(keyCount);
        damOf.resize(keyCount);
        stored.resize(keyCount);
        for (int k = 0; k < keyCount; ++k) {
            const Row& r = rows[firstRow[k]];
            sireOf[k] = r.sire;
            damOf[k] = r.dam;
            stored[k] = r.inScope ? 0.0 : coi[firstRow[k]];
        }
    }

    std::vector<Row> rows; // in the order of birth, then id
    std::vector<int> keyOfName;
    std::vector<char> animal;
    std::vector<int> sireOf, damOf; // by key: name numbers
    std::vector<double> stored;     // by key: the percent

private:
    // -1 for an empty text. key is a scratch buffer.
    int number(std::string_view name, std::string& key)
    {
        if (name.empty())
            return -1;
        const auto found = m_numbers.find(name);
        if (found != m_numbers.end())
            return found->second;
        const int n = int(keyOfName.size());
        m_numbers.emplace(std::string(name), n);
        rowKeyBytes(name, key);
        numberKey.push_back(key);
        keyOfName.push_back(-1);
        animal.push_back(isAnimal(QString::fromUtf8(name.data(), qsizetype(name.size()))));
        return n;
    }

    NameNumbers m_numbers;        // by the exact name
    NameNumbers m_keys;           // by rowKey
    std::vector<std::string> numberKey; // by name number: its rowKey, until the keys are all known
};

} // namespace

int GenerationOfSlot(int slot)
{
    if (slot <= 2)
        return 0;
    return generationOfSlotFromOne(slot) - 1;
}

int LastSlotForGenerations(int generations)
{
    const int g = std::clamp(generations, 4, kMaxCoiGenerations);
    return 1 << (g + 1);
}

namespace {

// More than 10 generations: the message, and the box told; the generations to search.
int searchedGenerations(int generations, const CoiCallbacks& callbacks)
{
    if (generations <= kMaxCoiGenerations)
        return generations;
    MsgBox(QStringLiteral("Maximum search is 10 generations."), Prompt::Buttons::Ok, Prompt::Icon::None,
           QStringLiteral("Error"));
    if (callbacks.generationsLimited)
        callbacks.generationsLimited(kMaxCoiGenerations);
    return kMaxCoiGenerations;
}

double calculate(const QString& name, const QString& sire, const QString& dam, int generations, bool showDetails,
                 const CoiCallbacks& callbacks, bool store)
{
    const QVector<CommonAncestor> records = FindCommonAncestors(name, sire, dam, generations, callbacks);
    const QHash<QString, double> stored = storedPercents(records);
    double total = 0;
    try {
        for (const CommonAncestor& r : records) {
            const double fa = stored.value(rowKey(r.name), 0.0);
            const double c = contribution(r.sireSlot, r.damSlot, fa);
            total += c;
            if (showDetails && callbacks.detailRow) {
                QString text = CoiPercentText(c);
                if (text == QLatin1String("0"))
                    text = LocaleNumberText(QStringLiteral("0.009"), QLocale()) + QStringLiteral("% or less");
                else
                    text += QLatin1Char('%');
                callbacks.detailRow({DecodeQuote(r.name), r.genSire + 1, r.genDam + 1, c, fa, text});
            }
        }
    } catch (...) {
        return bounded(total); // nothing is stored
    }
    total = bounded(total);
    if (!name.isEmpty() && store)
        SaveCoi(name, total);
    return total;
}

} // namespace

QVector<CommonAncestor> FindCommonAncestors(const QString& name, const QString& sire, const QString& dam,
                                            int generations, const CoiCallbacks& callbacks)
{
    const int lastSlot = LastSlotForGenerations(searchedGenerations(generations, callbacks));
    QStringList slots(lastSlot + 1);
    BuildPedigreeArray(name, slots, lastSlot, name.isEmpty() ? sire : QString(), name.isEmpty() ? dam : QString());

    // Each name becomes a number (exact comparison); no animal is -1.
    const int searched = std::min(lastSlot, kLastSearchedSlot);
    std::array<int, kSlots> ids;
    QHash<QString, int> numbers;
    for (int k = 0; k <= searched; ++k) {
        ids[k] = -1;
        if (!isAnimal(slots.at(k)))
            continue;
        auto it = numbers.constFind(slots.at(k));
        if (it == numbers.constEnd())
            it = numbers.insert(slots.at(k), int(numbers.size()));
        ids[k] = it.value();
    }
    QVector<CommonAncestor> records;
    PairSearch search;
    search.run(ids.data(), searched, ids[0], true, int(numbers.size()), [&](int i, int j) {
        records.append({slots.at(i), GenerationOfSlot(i), GenerationOfSlot(j), i, j});
    });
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
    const double c = CalculateCoi(name, GetSire(name), GetDam(name), 6, false);
    return QStringLiteral("COI: ") + CoiPercentText(c) + QLatin1Char('%');
}

bool CoiRunActive()
{
    return s_running;
}

CoiRunResult CalculateAllCoi(CoiScope scope, const CoiCallbacks& callbacks)
{
    if (s_running) {
        MsgBox(QStringLiteral("The inbreeding coefficients are being calculated already."), Prompt::Buttons::Ok,
               Prompt::Icon::Information, kProgramTitle);
        return CoiRunResult::Refused;
    }
    Database* db = app().dbMain.get();
    if (!db || !db->isOpen())
        return CoiRunResult::Failed;

    struct Running {
        Running() { s_running = true; }
        ~Running() { s_running = false; }
    } running;

    const QString male = app().currentUser ? app().currentUser->Male : QString();
    const QString female = app().currentUser ? app().currentUser->Female : QString();
    const QLocale locale;
    try {
        Database::Transaction transaction(*db);
        HerdRun herd;
        herd.load(*db, scope);

        // Each animal after its ancestors; rows without a name (nothing stored) last.
        const int keyCount = int(herd.stored.size());
        std::vector<std::array<int, 2>> parents(keyCount);
        for (int k = 0; k < keyCount; ++k) {
            for (int side : {0, 1}) {
                const int n = side == 0 ? herd.sireOf[k] : herd.damOf[k];
                parents[k][side] = n >= 0 ? herd.keyOfName[n] : -1;
            }
        }
        std::vector<char> looped;
        const std::vector<int> order = visitingOrder(std::move(parents), looped);
        std::vector<int> rowStart(keyCount + 1, 0), keyRows;
        std::vector<int> unnamed;
        for (const HerdRun::Row& r : herd.rows) {
            if (r.inScope && r.key >= 0)
                ++rowStart[r.key + 1];
        }
        for (int k = 0; k < keyCount; ++k)
            rowStart[k + 1] += rowStart[k];
        keyRows.resize(rowStart[keyCount]);
        {
            std::vector<int> fill(rowStart.begin(), rowStart.end() - 1);
            for (int i = 0; i < int(herd.rows.size()); ++i) {
                const HerdRun::Row& r = herd.rows[i];
                if (r.inScope && r.key >= 0)
                    keyRows[fill[r.key]++] = i;
                else if (r.inScope)
                    unnamed.push_back(i);
            }
        }
        std::vector<int> visits;
        visits.reserve(keyRows.size() + unnamed.size());
        for (int k : order)
            visits.insert(visits.end(), keyRows.begin() + rowStart[k], keyRows.begin() + rowStart[k + 1]);
        visits.insert(visits.end(), unnamed.begin(), unnamed.end());

        std::vector<QString> written(keyCount);
        PairSearch search;
        std::array<int, kSlots> slots;
        std::array<int, kSlots> ids;
        CoiRunRow row;
        row.total = int(visits.size());
        for (int index : visits) {
            const HerdRun::Row& r = herd.rows[index];
            const int generations =
                searchedGenerations(callbacks.generations ? callbacks.generations() : 6, callbacks);
            const int lastSlot = LastSlotForGenerations(generations);
            const int searched = std::min(lastSlot, kLastSearchedSlot);
            // The pedigree as name numbers, as BuildPedigreeArray lays it out by names.
            slots[0] = r.number;
            slots[1] = r.key >= 0 ? herd.sireOf[r.key] : r.sire;
            slots[2] = r.key >= 0 ? herd.damOf[r.key] : r.dam;
            for (int c = 1, i = 3; i + 1 <= lastSlot; ++c, i += 2) {
                const int k = slots[c] >= 0 ? herd.keyOfName[slots[c]] : -1;
                slots[i] = k >= 0 ? herd.sireOf[k] : -1;
                slots[i + 1] = k >= 0 ? herd.damOf[k] : -1;
            }
            for (int k = 0; k <= searched; ++k)
                ids[k] = slots[k] >= 0 && herd.animal[slots[k]] ? slots[k] : -1;
            double total = 0;
            search.run(ids.data(), searched, r.key >= 0 ? ids[0] : -1, r.key < 0 || looped[r.key],
                       int(herd.animal.size()), [&](int i, int j) {
                           const int k = herd.keyOfName[ids[i]];
                           total += contribution(i, j, k >= 0 ? herd.stored[k] : 0.0);
                       });
            total = bounded(total);

            const QString text = CoiPercentText(total, QLocale::c());
            const double percent = RoundHalfEven(total * 100.0, 2);
            if (r.key >= 0) {
                herd.stored[r.key] = percent;
                written[r.key] = text;
            }
            row.coi = total;
            row.name = DecodeQuote(r.name);
            row.breed = r.breed;
            row.sexWord = r.sex == 1 ? male : r.sex == 2 ? female : QStringLiteral("Undefined");
            row.coiText = runRowText(text, percent, locale);
            ++row.done;
            row.percentDone = int(RoundHalfEven(100.0 * row.done / row.total));
            if (callbacks.animalDone && !callbacks.animalDone(row))
                return CoiRunResult::Stopped; // the transaction rolls back
        }

        // Every value in one statement, each row found by its id. A value goes to every row of its
        // name, as "WHERE name = ?" would write it; the scope's rows without a name are emptied,
        // and so are any whose name holds a "'" (the value went to the name's stored form).
        QString values = QStringLiteral("{");
        for (const HerdRun::Row& r : herd.rows) {
            const bool quoted = r.name.contains(QLatin1Char('\''));
            const QString& text = r.key >= 0 && !quoted ? written[r.key] : QString();
            if (text.isNull() && !(r.inScope && (r.key < 0 || quoted)))
                continue;
            if (values.size() > 1)
                values += QLatin1Char(',');
            values += QLatin1Char('"') + QString::number(r.id) + QStringLiteral("\":");
            appendJsonString(values, text.isNull() ? QStringLiteral("") : text);
        }
        values += QLatin1Char('}');
        db->execUnlisted(QStringLiteral("UPDATE ") + Schema::tree +
                             QStringLiteral(" SET coi = j.value FROM json_each(?) AS j WHERE ") + Schema::tree +
                             QStringLiteral(".id = j.key"),
                         {values});
        transaction.commit();
    } catch (const AppError& e) {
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
    Database* db = &CurrentDatabase();
    db->execUnlisted(QStringLiteral("UPDATE ") + Schema::tree + QStringLiteral(" SET coi = ''"));
}

bool SaveCoi(const QString& name, double coefficient)
{
    try {
        writeCoi(name, coefficient);
        return true;
    } catch (const AppError& e) {
        // The figure is refreshed on the way, not asked for: the stored one stays until the next time.
        WriteErrorLog(e.logText(QStringLiteral("Save COI Error ")).simplified());
        return false;
    }
}

double GetStoredCoi(const QString& name)
{
    try {
        Database* db = app().dbMain.get();
        if (!db || !db->isOpen())
            return 0;
        return readStoredPercent(db->scalar(QStringLiteral("SELECT coi FROM ") + Schema::tree +
                                                QStringLiteral(" WHERE name = ? ORDER BY id LIMIT 1"),
                                            {EncodeQuote(name)}));
    } catch (const AppError&) {
        return 0;
    }
}

QString CoiPercentText(double coefficient, const QLocale& locale)
{
    const double percent = RoundHalfEven(coefficient * 100.0, 2);
    QString text = QString::number(percent == 0 ? 0.0 : percent, 'f', 2); // never "-0"
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return LocaleNumberText(text, locale);
}

NumberBox GenerationsBox()
{
    return NumberBox{QStringLiteral("Search Generations"), 1, 32767, 0};
}
