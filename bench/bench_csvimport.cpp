// Times converting a CSV file of animals (name, sex, date of birth, parents, colour, breed, tag,
// notes) into a new data file, as the import wizard's CSV branch does.
//   bench_csvimport [rows]            five runs on a file of rows animals (10,000); limit 2 s, exit 3 past it
//   bench_csvimport --make FILE ROWS  writes the CSV file only (for the floor, csvimport_floor.py)
//   bench_csvimport --convert FILE    converts FILE once into a new data file in a temporary folder
//   bench_csvimport --floor FILE      the floor: a plain read that splits the lines at commas and inserts
//                                     them into a new file's tree table in one transaction (bare SQLite)
#include "bench/BenchSupport.h"
#include "core/AppState.h"
#include "exchange/CsvImport.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QHash>
#include <sqlite3.h>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

namespace {

bool makeCsv(const QString& path, int rows)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("Name,Sex,DOB,Sire,Dam,Colour,Breed,Tag,Notes\r\n");
    for (int i = 0; i < rows; ++i)
        f.write(QStringLiteral("Animal %1,%2,07/03/2009,Sire %3,Dam %3,Agouti,Rex,T%1,Bred at home\r\n")
                    .arg(i)
                    .arg(i % 2 ? QStringLiteral("F") : QStringLiteral("M"))
                    .arg(i / 2)
                    .toUtf8());
    return true;
}

// The floor: the file read and decoded, cut into lines and fields, each line inserted as one row of
// the 26 text columns the conversion fills (sex and date of birth in their stored forms), in one
// transaction on a new file; nothing checked, no other table made.
bool floorRun(const QString& csvPath, const QString& dbPath)
{
    QFile f(csvPath);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(f.readAll());
    QStringList columns{"name", "colour", "breed", "sex", "dob", "ps", "pd", "tag", "prefix", "suffix", "health",
                        "cage", "callname", "notes"};
    for (int n = 1; n <= 12; ++n)
        columns << QStringLiteral("customfield%1").arg(n);
    const QHash<QString, QString> headings{{"name", "name"}, {"sex", "sex"},       {"dob", "dob"},
                                           {"sire", "ps"},   {"dam", "pd"},        {"colour", "colour"},
                                           {"breed", "breed"}, {"tag", "tag"},     {"notes", "notes"}};
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(dbPath).constData(), &db) != SQLITE_OK)
        return false;
    QString create = QStringLiteral("CREATE TABLE tree (id INTEGER PRIMARY KEY AUTOINCREMENT");
    QString insert = QStringLiteral("INSERT INTO tree (");
    for (const QString& c : columns) {
        create += QStringLiteral(", ") + c + QStringLiteral(" TEXT COLLATE NOCASE");
        insert += c + QStringLiteral(",");
    }
    create += QStringLiteral(", deceased INTEGER, sold INTEGER, breeder INTEGER, owner INTEGER)");
    insert += QStringLiteral("deceased,sold,breeder,owner) VALUES (") + QString(QStringLiteral("?,")).repeated(26) +
              QStringLiteral("0,0,0,0)");
    sqlite3_exec(db, create.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    const QByteArray insertText = insert.toUtf8();
    sqlite3_prepare_v2(db, insertText.constData(), -1, &st, nullptr);
    const QList<QStringView> lines = QStringView(text).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QList<int> fieldOf(columns.size(), -1);
    const QList<QStringView> header = lines.value(0).split(QLatin1Char(','));
    for (int i = 0; i < header.size(); ++i) {
        const qsizetype c = columns.indexOf(headings.value(header[i].toString().toLower()));
        if (c >= 0)
            fieldOf[c] = i;
    }
    for (qsizetype l = 1; l < lines.size(); ++l) {
        const QList<QStringView> fields = lines[l].split(QLatin1Char(','));
        for (int c = 0; c < columns.size(); ++c) {
            QString v = fieldOf[c] >= 0 && fieldOf[c] < fields.size() ? fields[fieldOf[c]].toString() : QString();
            if (c == 3)
                v = v == QLatin1String("M") ? QStringLiteral("male") : QStringLiteral("female");
            else if (c == 4)
                v = QDate::fromString(v, QStringLiteral("dd/MM/yyyy")).toString(Qt::ISODate);
            const QByteArray bytes = v.toUtf8();
            sqlite3_bind_text(st, c + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        }
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    app().setPrompt(std::make_unique<SilentPrompt>());
    if (argc == 4 && std::strcmp(argv[1], "--make") == 0)
        return makeCsv(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3])) ? 0 : 1;
    QTemporaryDir dir;
    app().dataFolder = dir.path() + QStringLiteral("/");
    app().appDataFolder = dir.path() + QStringLiteral("/");
    if (argc == 3 && std::strcmp(argv[1], "--floor") == 0)
        return floorRun(QString::fromLocal8Bit(argv[2]), dir.path() + QStringLiteral("/Floor.cav")) ? 0 : 2;
    if (argc == 3 && std::strcmp(argv[1], "--convert") == 0)
        return ConvertCSV(QString::fromLocal8Bit(argv[2]), dir.path() + QStringLiteral("/Converted.cav")) ? 0 : 2;

    const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
    const QString csv = dir.path() + QStringLiteral("/herd.csv");
    if (!makeCsv(csv, rows))
        return 1;
    int run = 0;
    const Stats stats = TimeRuns(5, [&] {
        const QString target = dir.path() + QStringLiteral("/Converted%1.cav").arg(run++);
        if (!ConvertCSV(csv, target))
            std::exit(2);
    });
    std::printf("%d rows: median %.0f ms, min %.0f ms, max %.0f ms, processor median %.0f ms\n", rows, stats.median,
                stats.min, stats.max, stats.cpuMedian);
    return stats.max > 2000 ? 3 : 0;
}
