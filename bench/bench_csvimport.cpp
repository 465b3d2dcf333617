// Times converting a CSV file of animals into a new data file, as the import wizard's CSV branch does,
// beside its floor. Two forms of a herd's file, with the columns breeders use:
//   export  the program's own export: every value quoted, a heading line of quoted words, parents by
//           their ids (ID, FATHER_ID, MOTHER_ID), the herd's sex words
//   sheet   as a spreadsheet saves it: bare values, quotes only around a value holding a comma or a
//           quote, the parents by name, the headings in another order and spelling
// The floor is a plain read: the file read whole, split into records and fields (RFC 4180 quotes),
// the same columns in their stored forms (sex word, ISO date, parents' names, "'" as "$" where the
// column codes it) bound into the program's tree table, its indexes made once the rows are in, all
// in one transaction through the bare SQLite library; nothing checked, no other table.
//   bench_csvimport [rows]                  both forms of rows animals (100,000), five conversions and
//                                           floors each in turn; exit 3 when a median ratio passes 2
//   bench_csvimport --make FILE ROWS [FORM] writes the CSV file only (FORM: export or sheet; without
//                                           it the nine bare columns of the earlier figures)
//   bench_csvimport --convert FILE [DB]     converts FILE once into a new data file (DB, or one in a
//                                           temporary folder)
//   bench_csvimport --floor FILE [DB]       the floor once (into DB when given, e.g. to compare the rows)
#include "bench/BenchSupport.h"
#include "core/AppState.h"
#include "core/Prompt.h"
#include "core/QuoteColumns.h"
#include "core/Schema.h"
#include "exchange/CsvImport.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// A herd of rows animals, the same every time.
struct Herd {
    explicit Herd(int rows) : m_rows(rows) {}

    std::string name(int i) const
    {
        static const char* const studs[] = {"Sunnyvale", "Oak Hollow", "Briar's", "Kingsmead", "Little Acre",
                                            "Hazelbank", "Mill Lane", "Ravensholt", "Zoë's", "Thornfield"};
        static const char* const given[] = {"Bella", "Max", "Pip", "Clover", "Hazel", "O'Malley", "Rosie",
                                            "Jasper", "Willow", "Bramble", "Maple", "Otis", "Daisy", "Ziggy",
                                            "Nutmeg", "Barnaby", "Juniper", "Peony", "Tansy", "Hugo", "Mabel"};
        return std::string(studs[i % 10]) + ' ' + given[(i / 10) % 21] + ' ' + std::to_string(i + 1);
    }
    bool male(int i) const { return i % 2 == 0; }
    // Parents among the animals born a little before; the first ones are founders.
    int sire(int i) const { return i < 300 ? -1 : (i - 100 - int(mix(i) % 200)) & ~1; }
    int dam(int i) const { return i < 300 ? -1 : ((i - 100 - int(mix(i + 7) % 200)) | 1); }
    std::string dob(int i) const
    {
        if (mix(i + 3) % 50 == 0)
            return {}; // not known
        const QDate d = QDate(2008, 1, 1).addDays(qint64(i) * 5400 / m_rows + int(mix(i) % 20));
        char text[16];
        std::snprintf(text, sizeof text, "%02d/%02d/%04d", d.day(), d.month(), d.year());
        return text;
    }
    std::string colour(int i) const
    {
        static const char* const c[] = {"Agouti", "Blue Otter", "Broken Black", "Chocolate", "Cinnamon",
                                        "Himalayan", "Lilac", "Red Eyed White", "Sable", "Fawn", "Orange",
                                        "Black Tan", "Silver Marten", "Steel Grey", "Tortoiseshell"};
        return c[mix(i + 1) % 15];
    }
    std::string breed(int i) const
    {
        static const char* const b[] = {"Netherland Dwarf", "Mini Lop", "Rex", "Dutch", "Lionhead", "Holland Lop",
                                        "Polish", "English Spot"};
        return b[(i / 500) % 8];
    }
    std::string tag(int i) const { return "R" + std::to_string(100000 + i); }
    std::string prefix(int i) const { return mix(i + 5) % 5 == 0 ? "Ch" : mix(i + 5) % 7 == 0 ? "GrCh" : ""; }
    std::string suffix(int i) const { return mix(i + 9) % 11 == 0 ? "BIS" : ""; }
    std::string pen(int i) const { return "Shed " + std::to_string(1 + i % 6) + " / " + std::to_string(1 + i % 40); }
    std::string petName(int i) const { return mix(i + 2) % 3 == 0 ? std::string("Bun") : std::string(); }
    // Notes as typed; some hold a comma, a few a quoted word.
    std::string notes(int i) const
    {
        switch (mix(i + 4) % 10) {
        case 0:
            return "Best of breed, Royal show " + std::to_string(2009 + i % 15);
        case 1:
            return "Good doer; kept back for breeding";
        case 2:
            return "Sold as \"pet\" only";
        case 3:
            return "Litter of 6, 2 kept";
        default:
            return {};
        }
    }
    int rows() const { return m_rows; }

private:
    static unsigned mix(int i)
    {
        unsigned x = unsigned(i) * 2654435761u;
        return x ^ (x >> 15);
    }
    int m_rows;
};

std::string quotedCell(const std::string& v)
{
    std::string out = "\"";
    for (const char c : v) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + '"';
}

// A spreadsheet quotes only what needs it.
std::string sheetCell(const std::string& v)
{
    return v.find_first_of(",\"\r\n") == std::string::npos ? v : quotedCell(v);
}

enum class Form { Export, Sheet, Plain };

bool makeCsv(const QString& path, int rows, Form form)
{
    const Herd herd(rows);
    std::string text;
    text.reserve(size_t(rows) * 160);
    if (form == Form::Plain) {
        // The file of the earlier figures: nine bare columns, every animal alike.
        text += "Name,Sex,DOB,Sire,Dam,Colour,Breed,Tag,Notes\r\n";
        for (int i = 0; i < rows; ++i)
            text += "Animal " + std::to_string(i) + (i % 2 ? ",F" : ",M") + ",07/03/2009,Sire " + std::to_string(i / 2) +
                    ",Dam " + std::to_string(i / 2) + ",Agouti,Rex,T" + std::to_string(i) + ",Bred at home\r\n";
    } else if (form == Form::Export) {
        // As the export writes it: commas inside values became two blanks.
        const auto cell = [](std::string v) {
            for (size_t p; (p = v.find(',')) != std::string::npos;)
                v.replace(p, 1, "  ");
            return quotedCell(v);
        };
        text += "\"ID\",\"NAME\",\"COLOUR\",\"BREED\",\"SEX\",\"DOB\",\"NOTES\",\"FATHER_ID\",\"MOTHER_ID\","
                "\"TAG/REG.\",\"PREFIX\",\"SUFFIX\",\"SHORT NAME\"\r\n";
        for (int i = 0; i < rows; ++i) {
            const auto id = [](int a) { return a < 0 ? std::string() : std::to_string(a + 1); };
            text += std::to_string(i + 1) + ',' + cell(herd.name(i)) + ',' + cell(herd.colour(i)) + ',' +
                    cell(herd.breed(i)) + ',' + cell(herd.male(i) ? "Buck" : "Doe") + ',' + cell(herd.dob(i)) + ',' +
                    cell(herd.notes(i)) + ',' + cell(id(herd.sire(i))) + ',' + cell(id(herd.dam(i))) + ',' +
                    cell(herd.tag(i)) + ',' + cell(herd.prefix(i)) + ',' + cell(herd.suffix(i)) + ',' +
                    cell(herd.petName(i)) + "\r\n";
        }
    } else {
        const auto name = [&herd](int a) { return a < 0 ? std::string() : herd.name(a); };
        text += "Name,Prefix,Suffix,Sex,Born,Sire,Dam,Colour,Breed,Reg No,Pen,Pet Name,Notes\r\n";
        for (int i = 0; i < rows; ++i)
            text += sheetCell(herd.name(i)) + ',' + sheetCell(herd.prefix(i)) + ',' + sheetCell(herd.suffix(i)) + ',' +
                    (herd.male(i) ? "M" : "F") + ',' + herd.dob(i) + ',' + sheetCell(name(herd.sire(i))) + ',' +
                    sheetCell(name(herd.dam(i))) + ',' + sheetCell(herd.colour(i)) + ',' + sheetCell(herd.breed(i)) +
                    ',' + herd.tag(i) + ',' + sheetCell(herd.pen(i)) + ',' + sheetCell(herd.petName(i)) + ',' +
                    sheetCell(herd.notes(i)) + "\r\n";
    }
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text.data(), qint64(text.size())) == qint64(text.size());
}

// ---- the floor ----

using Fields = std::vector<std::string_view>;

// Cuts text into records of fields: a quoted field runs to its closing quote, "" inside it one quote
// (unescaped into store, which keeps its place); records end at CR LF, LF or CR.
void splitRecords(std::string_view text, std::vector<Fields>& records, std::deque<std::string>& store)
{
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        Fields fields;
        for (;;) {
            if (i < n && text[i] == '"') {
                size_t p = i + 1;
                std::string unescaped;
                bool doubled = false;
                size_t start = p;
                for (;;) {
                    const size_t q = text.find('"', p);
                    if (q == std::string_view::npos) {
                        p = n;
                        break;
                    }
                    if (q + 1 < n && text[q + 1] == '"') {
                        unescaped.append(text.substr(start, q + 1 - start));
                        doubled = true;
                        p = start = q + 2;
                        continue;
                    }
                    if (doubled) {
                        unescaped.append(text.substr(start, q - start));
                        store.push_back(std::move(unescaped));
                        fields.emplace_back(store.back());
                    } else {
                        fields.push_back(text.substr(i + 1, q - i - 1));
                    }
                    p = q + 1;
                    break;
                }
                i = p;
            } else {
                size_t p = i;
                while (p < n && text[p] != ',' && text[p] != '\r' && text[p] != '\n')
                    ++p;
                fields.push_back(text.substr(i, p - i));
                i = p;
            }
            if (i < n && text[i] == ',') {
                ++i;
                continue;
            }
            break;
        }
        if (i < n)
            i += text[i] == '\r' && i + 1 < n && text[i + 1] == '\n' ? 2 : 1;
        records.push_back(std::move(fields));
    }
}

std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool floorRun(const QString& csvPath, const QString& dbPath)
{
    QFile f(csvPath);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    std::string_view text(bytes.constData(), size_t(bytes.size()));
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::vector<Fields> records;
    std::deque<std::string> store; // keeps the views into it valid as it grows
    records.reserve(size_t(std::count(text.begin(), text.end(), '\n')) + 1);
    splitRecords(text, records, store);
    if (records.empty())
        return false;

    // The headings of the two forms.
    static const std::unordered_map<std::string, std::string> headings{
        {"name", "name"},     {"colour", "colour"},   {"breed", "breed"},     {"sex", "sex"},
        {"dob", "dob"},       {"born", "dob"},        {"sire", "ps"},         {"dam", "pd"},
        {"notes", "notes"},   {"tag", "tag"}, {"tag/reg.", "tag"},    {"reg no", "tag"},      {"prefix", "prefix"},
        {"suffix", "suffix"}, {"short name", "callname"}, {"pet name", "callname"}, {"pen", "cage"}};
    std::vector<std::string> columns;
    std::vector<int> fieldOf;
    int idField = -1, parentIdField[2] = {-1, -1};
    const Fields& header = records[0];
    for (size_t c = 0; c < header.size(); ++c) {
        const std::string h = lower(header[c]);
        if (const auto it = headings.find(h); it != headings.end()) {
            columns.push_back(it->second);
            fieldOf.push_back(int(c));
        } else if (h == "id") {
            idField = int(c);
        } else if (h == "father_id" || h == "mother_id") {
            parentIdField[h == "mother_id"] = int(c);
        }
    }
    std::unordered_map<std::string_view, std::string_view> nameById;
    const auto nameField = fieldOf[size_t(std::find(columns.begin(), columns.end(), "name") - columns.begin())];
    for (int p = 0; p < 2; ++p) {
        if (parentIdField[p] >= 0) {
            columns.push_back(p ? "pd" : "ps");
            fieldOf.push_back(-2 - p);
        }
    }
    if (idField >= 0) {
        nameById.reserve(records.size());
        for (size_t r = 1; r < records.size(); ++r)
            if (records[r].size() > size_t(std::max(idField, nameField)))
                nameById.emplace(records[r][size_t(idField)], records[r][size_t(nameField)]);
    }
    std::vector<bool> coded;
    for (const std::string& c : columns)
        coded.push_back(CarriesQuoteCode(Schema::tree, QString::fromStdString(c)));

    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(dbPath).constData(), &db) != SQLITE_OK)
        return false;
    const Schema::Table& tree = *Schema::findTable(Schema::tree);
    std::string indexes;
    for (const Schema::Index& i : tree.indexes)
        indexes += Schema::createIndexStatement(tree, i).toStdString() + ";";
    bool ok = sqlite3_exec(db, Schema::createTableStatement(tree).toUtf8().constData(), nullptr, nullptr, nullptr) ==
              SQLITE_OK;
    // The other text columns a CSV file can fill are written empty, as the conversion writes them.
    std::string insert = "INSERT INTO tree (";
    std::string marks;
    for (const std::string& c : columns) {
        insert += c + ",";
        marks += "?,";
    }
    static const char* const fillable[] = {"name", "colour", "breed", "ps", "pd", "tag", "prefix", "suffix", "health",
                                           "cage", "callname", "notes"};
    for (const char* c : fillable) {
        if (std::find(columns.begin(), columns.end(), c) == columns.end()) {
            insert += std::string(c) + ",";
            marks += "'',";
        }
    }
    for (int n = 1; n <= 12; ++n) {
        insert += "customfield" + std::to_string(n) + ",";
        marks += "'',";
    }
    insert += "deceased,sold,breeder,owner) VALUES (" + marks + "0,0,0,0)";
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    ok = ok && sqlite3_prepare_v2(db, insert.c_str(), -1, &st, nullptr) == SQLITE_OK;
    std::string coding;
    char iso[11];
    for (size_t r = 1; ok && r < records.size(); ++r) {
        const Fields& fields = records[r];
        const auto cell = [&fields](int f) { return f >= 0 && size_t(f) < fields.size() ? fields[size_t(f)] : std::string_view(); };
        if (cell(0).empty())
            continue;
        for (size_t c = 0; c < columns.size(); ++c) {
            std::string_view v = fieldOf[c] <= -2 ? std::string_view() : cell(fieldOf[c]);
            if (fieldOf[c] <= -2) {
                const auto it = nameById.find(cell(parentIdField[-2 - fieldOf[c]]));
                if (it != nameById.end())
                    v = it->second;
            }
            const int param = int(c) + 1;
            if (columns[c] == "sex") {
                const std::string w = lower(v);
                v = w == "m" || w == "buck" || w == "male" ? "male" : w == "f" || w == "doe" || w == "female" ? "female" : "undefined";
            } else if (columns[c] == "dob") {
                if (v.size() != 10) {
                    sqlite3_bind_null(st, param);
                    continue;
                }
                std::memcpy(iso, v.data() + 6, 4);
                iso[4] = '-';
                std::memcpy(iso + 5, v.data() + 3, 2);
                iso[7] = '-';
                std::memcpy(iso + 8, v.data(), 2);
                v = std::string_view(iso, 10);
                sqlite3_bind_text(st, param, v.data(), int(v.size()), SQLITE_TRANSIENT);
                continue;
            } else if (coded[c] && v.find('\'') != std::string_view::npos) {
                coding.assign(v);
                std::replace(coding.begin(), coding.end(), '\'', '$');
                sqlite3_bind_text(st, param, coding.data(), int(coding.size()), SQLITE_TRANSIENT);
                continue;
            }
            sqlite3_bind_text(st, param, v.data() ? v.data() : "", int(v.size()), SQLITE_STATIC);
        }
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    ok = ok && sqlite3_exec(db, indexes.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
    sqlite3_close(db);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    app().setPrompt(std::make_unique<SilentPrompt>());
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--make") == 0) {
        const Form form = argc == 4                           ? Form::Plain
                          : std::strcmp(argv[4], "export") == 0 ? Form::Export
                          : std::strcmp(argv[4], "sheet") == 0  ? Form::Sheet
                                                                : Form::Plain;
        return makeCsv(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), form) ? 0 : 1;
    }
    QTemporaryDir dir;
    app().dataFolder = dir.path() + QStringLiteral("/");
    app().appDataFolder = dir.path() + QStringLiteral("/");
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--floor") == 0)
        return floorRun(QString::fromLocal8Bit(argv[2]),
                        argc == 4 ? QString::fromLocal8Bit(argv[3]) : dir.path() + QStringLiteral("/Floor.cav"))
                   ? 0
                   : 2;
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--convert") == 0)
        return ConvertCSV(QString::fromLocal8Bit(argv[2]),
                          argc == 4 ? QString::fromLocal8Bit(argv[3]) : dir.path() + QStringLiteral("/Converted.cav"))
                   ? 0
                   : 2;

    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    bool over = false;
    for (const char* form : {"export", "sheet"}) {
        const QString csv = dir.path() + QStringLiteral("/herd-%1.csv").arg(QLatin1String(form));
        if (!makeCsv(csv, rows, std::strcmp(form, "export") == 0 ? Form::Export : Form::Sheet))
            return 1;
        std::vector<double> conversion, floor, ratio;
        for (int run = 0; run < 5; ++run) {
            const Stats c = TimeRuns(1, [&] {
                if (!ConvertCSV(csv, dir.path() + QStringLiteral("/Converted-%1-%2.cav").arg(QLatin1String(form)).arg(run)))
                    std::exit(2);
            });
            const Stats f = TimeRuns(1, [&] {
                if (!floorRun(csv, dir.path() + QStringLiteral("/Floor-%1-%2.cav").arg(QLatin1String(form)).arg(run)))
                    std::exit(2);
            });
            conversion.push_back(c.median);
            floor.push_back(f.median);
            ratio.push_back(c.median / f.median);
        }
        for (auto* v : {&conversion, &floor, &ratio})
            std::sort(v->begin(), v->end());
        std::printf("%s form, %d rows: conversion median %.0f ms (min %.0f), floor median %.0f ms (min %.0f), "
                    "ratio median %.2f (%.2f to %.2f)\n",
                    form, rows, conversion[2], conversion[0], floor[2], floor[0], ratio[2], ratio[0], ratio[4]);
        over = over || ratio[2] > 2;
    }
    return over ? 3 : 0;
}
