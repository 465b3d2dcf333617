// A CSV file far longer than what the conversion keeps is read as a stream: each conversion runs in a
// child process, whose peak memory for a huge file stays within twice that for a file of only the
// lines kept.
#include "core/AppState.h"
#include "core/Database.h"
#include "exchange/CsvImport.h"
#include "exchange/RecordImport.h"
#include "support/Sanitizers.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>

namespace {

// Names the environment variable that switches this binary between its two roles. When `main`
// finds it set, it converts the file it names and exits instead of running the tests; `runChild`
// sets it for the child.
const char kCsvVariable[] = "BREVALON_CSV";

// In the child: converts the file and prints the animals converted and the peak memory in kB.
int convert(const QString& csv)
{
    // The box messages printed below are the ones this `TestEnv`'s prompt recorded during the
    // conversion.
    TestEnv env;
    const QString folder = app().dataFolder + QStringLiteral("Import/");
    QDir().mkpath(folder);
    // Exit code 3 on a failed conversion: `runChild` keeps its zeroed `Converted` unless the exit
    // code is 0.
    if (!ConvertCSV(csv, folder + QStringLiteral("converted.cav")))
        return 3;
    const std::unique_ptr<Database> db = OpenImportCopy(folder + QStringLiteral("converted.cav"));
    // `getrusage` is read after the converted herd is opened, so `ru_maxrss` covers the conversion
    // and the opening.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // First line "count peak", then the box messages one per line. `runChild` splits the output on
    // the first line end.
    QTextStream(stdout) << db->scalar(QStringLiteral("SELECT COUNT(*) FROM tree")).toLongLong() << ' '
                        << usage.ru_maxrss << '\n'
                        << env.prompt().messages().join(QLatin1Char('\n')) << '\n';
    return 0;
}

// Headings, then animals lines of 70 fields each (one fewer than a heading line may have).
QString writeCsv(const QString& path, int animals)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    // Five named headings plus 65 "customfield" ones; `c % 12 + 1` repeats the names every 12
    // columns, so the heading line holds duplicate names.
    QByteArray headings("Name,Sex,Colour,Breed,Notes");
    for (int c = 5; c < 70; ++c)
        headings += ",customfield" + QByteArray::number(c % 12 + 1);
    f.write(headings + "\r\n");
    QByteArray tail;
    // 65 ",v" fields: with the five leading values each line has 70 fields.
    for (int c = 5; c < 70; ++c)
        tail += ",v";
    QByteArray block;
    for (int i = 1; i <= animals; ++i) {
        block += "Animal " + QByteArray::number(i) + ",F,Red,Rex,a note of some length for the line" + tail + "\r\n";
        // The lines are flushed once the block passes 1 MiB, so writing 600000 lines never holds
        // the whole file in this process.
        if (block.size() > (1 << 20)) {
            f.write(block);
            block.clear();
        }
    }
    f.write(block);
    // An empty result only when the file cannot be opened; the test checks for that.
    return path;
}

// Left at zero and empty when the child fails or prints an unexpected first line, so the
// comparisons in the test fail.
struct Converted {
    qint64 animals = 0;
    qint64 peakKb = 0;
    QString said;
};

Converted runChild(const QString& csv)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kCsvVariable), csv);
    child.setProcessEnvironment(environment);
    // The child is this same test binary with the variable set, so its peak memory is measured
    // apart from the parent's.
    child.start(QCoreApplication::applicationFilePath(), {});
    // 600000 ms is ten minutes; after a kill the second wait reaps the process.
    if (!child.waitForFinished(600000)) // only against a wait without end
        child.kill();
    child.waitForFinished();
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QStringList first = out.section(QLatin1Char('\n'), 0, 0).split(QLatin1Char(' '));
    Converted c;
    // The counts are taken only from a normal exit with code 0 and a first line of exactly two
    // space-separated fields.
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && first.size() == 2) {
        c.animals = first[0].toLongLong();
        c.peakKb = first[1].toLongLong();
        // Everything after the first line, trimmed: the box messages, or empty when no box was
        // shown.
        c.said = out.section(QLatin1Char('\n'), 1).trimmed();
    }
    return c;
}

} // namespace

class tst_HugeCsv : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hugeFileIsReadAsAStream();
};

void tst_HugeCsv::hugeFileIsReadAsAStream()
{
    QTemporaryDir dir;
    // 70000 is the number of animals the conversion keeps; the huge file holds 600000.
    const QString kept = writeCsv(dir.filePath(QStringLiteral("kept.csv")), 70000);
    const QString huge = writeCsv(dir.filePath(QStringLiteral("huge.csv")), 600000);
    QVERIFY(!kept.isEmpty() && !huge.isEmpty());
    // Checks that the huge file really is much larger, so that a peak within twice the floor shows
    // the file was streamed.
    QVERIFY(QFileInfo(huge).size() > 8 * QFileInfo(kept).size());

    const Converted floor = runChild(kept);
    QCOMPARE(floor.animals, 70000);
    QCOMPARE(floor.said, QString());
    const Converted big = runChild(huge);
    QCOMPARE(big.animals, 70000);
    QCOMPARE(big.said, QStringLiteral("Import|Brevalon takes at most 70000 animals from one file: the 530000 lines "
                                      "of huge.csv from line 70002 on were not imported."));
    if (kAddressSanitizer)
        QSKIP("AddressSanitizer's quarantine keeps freed memory: the peaks are compared in the plain build");
    // If the 600000 lines were held whole, the peak would grow with a file more than eight times
    // the size of the kept one.
    QVERIFY2(big.peakKb <= 2 * floor.peakKb,
             qPrintable(QStringLiteral("peak %1 kB, for the lines kept alone %2 kB").arg(big.peakKb).arg(floor.peakKb)));
}

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsSet(kCsvVariable))
        return convert(qEnvironmentVariable(kCsvVariable));
    tst_HugeCsv test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hugecsv.moc"
