// Times converting a CSV file of animals (name, sex, date of birth, parents, colour, breed, tag,
// notes) into a new data file, as the import wizard's CSV branch does.
//   bench_csvimport [rows]            five runs on a file of rows animals (10,000); limit 2 s, exit 3 past it
//   bench_csvimport --make FILE ROWS  writes the CSV file only (for the floor, csvimport_floor.py)
//   bench_csvimport --convert FILE    converts FILE once into a new data file in a temporary folder
#include "bench/BenchSupport.h"
#include "core/AppState.h"
#include "exchange/CsvImport.h"

#include <QCoreApplication>
#include <QFile>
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
