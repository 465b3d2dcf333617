// Times the list printer: 10,000 rows of 13 columns (the printable animal list's shape) printed
// into a PDF file, landscape, size 8. Run on one core: taskset -c 0 ./bench_listprinter [rows]
#include "bench/BenchSupport.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/User.h"
#include "printing/ListPrinter.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>

// Builds one list of the given number of rows across 13 columns and times five runs of
// PrintListOn, each into a new PDF file; the byte count printed is that of the last run's file.
int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    // std::max keeps at least one row, so an argument of 0, a negative number or text that atoi
    // reads as 0 still prints one row.
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    QTemporaryDir dir;
    app().currentUser = std::make_shared<User>();
    app().currentUser->Stud = QStringLiteral("Hillside Stud");
    app().currentAnimal = std::make_shared<Animal>();

    PrintList list;
    list.width = 1184;
    // The widths add up to 1083 of the list's 1184, and the first column is given width 0.
    const int widths[] = {0, 236, 59, 78, 148, 59, 59, 74, 74, 74, 74, 74, 74};
    int left = 0;
    for (int c = 0; c < 13; ++c) {
        list.columns << PrintColumn{QStringLiteral("Column %1").arg(c), widths[c], left};
        // Each column starts where the one before ends: column 1 at 0, column 2 at 236, column 3
        // at 295.
        left += widths[c];
    }
    for (int r = 0; r < rows; ++r) {
        QStringList texts{QString::number(r + 1), QStringLiteral("Animal %1").arg(r, 6, 10, QLatin1Char('0')),
                          r % 2 ? QStringLiteral("Buck") : QStringLiteral("Doe"), QStringLiteral("17/05/2024"),
                          QStringLiteral("Agouti"), QStringLiteral("T%1").arg(r), QStringLiteral("C%1").arg(r % 40)};
        // Seven texts above plus these six make 13 per row, one for each column.
        for (int k = 0; k < 6; ++k)
            texts << QStringLiteral("Field %1").arg(k);
        list.rows << texts;
    }
    ListPrintJob job;
    job.title = QStringLiteral("Search Result");
    job.orientation = QPageLayout::Landscape;
    job.wrapWidth = 500;
    job.fontSize = 8;
    job.omitAnimalName = true;
    job.list = list;

    qint64 size = 0;
    const Stats s = TimeRuns(5, [&](int run) {
        // The run number names the file, so the five runs write list0.pdf to list4.pdf and none
        // overwrites another.
        const QString path = dir.filePath(QStringLiteral("list%1.pdf").arg(run));
        QPdfWriter writer(path);
        PrintListOn(writer, job);
        size = QFileInfo(path).size();
    });
    std::printf("list printer, %d rows to PDF (%lld bytes): median %.0f ms (min %.0f, max %.0f), cpu median %.0f ms\n",
                rows, static_cast<long long>(size), s.median, s.min, s.max, s.cpuMedian);
    return 0;
}
