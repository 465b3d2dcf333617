// Times converting a CSV file of 10,000 animals (name, sex, date of birth, parents, colour, breed,
// tag, notes) into a new data file, as the import wizard's CSV branch does. Limit: 2 s. Exits 3
// when a run takes longer.
#include "bench/BenchSupport.h"
#include "core/AppState.h"
#include "exchange/CsvImport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
    app().setPrompt(std::make_unique<SilentPrompt>());
    QTemporaryDir dir;
    app().dataFolder = dir.path() + QStringLiteral("/");
    app().appDataFolder = dir.path() + QStringLiteral("/");
    const QString csv = dir.path() + QStringLiteral("/herd.csv");
    {
        QFile f(csv);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write("Name,Sex,DOB,Sire,Dam,Colour,Breed,Tag,Notes\r\n");
        for (int i = 0; i < rows; ++i)
            f.write(QStringLiteral("Animal %1,%2,07/03/2009,Sire %3,Dam %3,Agouti,Rex,T%1,Bred at home\r\n")
                        .arg(i)
                        .arg(i % 2 ? QStringLiteral("F") : QStringLiteral("M"))
                        .arg(i / 2)
                        .toUtf8());
    }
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
