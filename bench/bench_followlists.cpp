// The printable list and the cage list open beside the main window (on the Health page) on a herd
// of 50,000 animals, while the herd changes: one animal's weighing saved (the weight custom field written, that
// animal announced), and a typed statement that changes many animals (announced as many). Each
// is timed from the announcement to the lists painted (the windows following), beside its floor:
// the same reads in bare SQLite.
//
//   QT_QPA_PLATFORM=offscreen taskset -c 0 build/bench/bench/bench_followlists DIR [animals]
//   ... DIR animals memory        the peak resident size of opening the printable list of every
//                                 animal, and the resident size once it closed
//   ... DIR animals memoryfloor   the same for the bare read of its rows (its floor)
//
// Limits: one animal's change 50 ms (median), a change of many twice its floor.

#include "app/UiHooks.h"
#include "bench/BareRead.h"
#include "bench/BenchGui.h"
#include "bench/BenchSupport.h"
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/Search.h"
#include "core/Startup.h"
#include "core/TextUtils.h"
#include "core/User.h"
#include "core/ui/Form.h"
#include "mainwindow/StartScreen.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmList.h"
#include "mainwindow/ui/frmOpenFile.h"
#include "mainwindow/ui/frmTree.h"
#include "records/Weights.h"
#include "records/ui/frmCage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

QString animalName(int i)
{
    return QStringLiteral("Animal %1").arg(i, 6, 10, QLatin1Char('0'));
}

// A herd of current stock in 40 cages, names in no particular order; custom field 1 is "Weight".
bool make(int animals)
{
    const QString file = QStringLiteral("Herd.cav");
    if (!CreateDatabaseFile(file) || !OpenDataFile(app().dataFolder + file, app().dbMain))
        return false;
    Database& db = *app().dbMain;
    Database::Transaction t(db);
    db.exec(QStringLiteral("UPDATE rozozodu SET fldBreederName = 'Bench', fldWeightMeasure = 'kilograms', "
                           "fldCustomName1 = 'Weight' WHERE ID = 1"));
    for (int i = 1; i <= animals; ++i) {
        const int n = int((qint64(i) * 7919) % animals) + 1;
        db.exec(QStringLiteral("INSERT INTO tree (name, colour, breed, sex, dob, cage, tag, deceased, sold, owner, "
                               "breeder, leased) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, -1, -1, 0)"),
                {animalName(n), QStringLiteral("Colour %1").arg(i % 40), QStringLiteral("Breed %1").arg(i % 30),
                 n % 2 ? QStringLiteral("male") : QStringLiteral("female"),
                 QDate(2024, 1, 1).addDays(i % 900).toString(Qt::ISODate), QString::number(i % 40),
                 QStringLiteral("T%1").arg(i)});
    }
    t.commit();
    SaveDefaultDatabase(app().dataFolder + file);
    CloseDatabase();
    return true;
}

// The reads a change makes the three windows do, bare: the main window's list, the printable
// list's rows and the cage list's lines; only the animal named when a name is given.
double bareFloor(const QString& path, const QString& storedName)
{
    const SearchRowsStatement search = LastSearchRowsStatement();
    std::vector<std::string> params;
    for (const QVariant& p : search.params)
        params.push_back(p.toString().toStdString());
    std::string byName;
    std::vector<std::string> named = params;
    if (!storedName.isEmpty()) {
        byName = " WHERE name IN (?)";
        named.push_back(storedName.toStdString());
    }
    const std::string rows = search.sql.toStdString();
    const std::string list = "SELECT name FROM (" + rows + ")" + byName;
    const std::string printable = "SELECT ID, name, Sex, DOB, Colour, Tag, Cage, CustomField1, CustomField2, "
                                  "CustomField3, CustomField4, CustomField5, CustomField6 FROM (" + rows + ")" + byName;
    const std::string cage = std::string("SELECT id, cage, name, tag FROM tree WHERE cage <> ' '") +
                             (storedName.isEmpty() ? "" : " AND name IN (?)") + " ORDER BY cage, id";
    std::vector<std::string> cageParams;
    if (!storedName.isEmpty())
        cageParams.push_back(storedName.toStdString());
    BareFile bare(path);
    QElapsedTimer timer;
    timer.start();
    std::vector<BareFile::Row> out;
    if (!bare.read(list, named, out) || !bare.read(printable, named, out) || !bare.read(cage, cageParams, out))
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

// The printable list of every animal opened (program) or its rows read bare (floor), on the main
// window as the start leaves it: the resident size before, the peak while, and after it ended.
int memory(int animals, bool floor)
{
    QCoreApplication::processEvents();
    const double before = StatusMiB("VmRSS");
    ResetPeakMemory();
    int rows = 0;
    if (floor) {
        const SearchRowsStatement search = LastSearchRowsStatement();
        std::vector<std::string> params;
        for (const QVariant& p : search.params)
            params.push_back(p.toString().toStdString());
        BareFile bare(app().dbMain->path());
        std::vector<BareFile::Row> out;
        bare.read("SELECT ID, name, Sex, DOB, Colour, Tag, Cage, CustomField1, CustomField2, CustomField3, "
                  "CustomField4, CustomField5, CustomField6 FROM (" + search.sql.toStdString() + ")",
                  params, out);
        rows = int(out.size());
    } else {
        ShowPrintList();
        QCoreApplication::processEvents();
        rows = frmList::loaded() ? frmList::loaded()->lstPrint->topLevelItemCount() : 0;
    }
    const double peak = StatusMiB("VmHWM");
    const double during = StatusMiB("VmRSS");
    if (!floor) {
        frmList::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    const double after = StatusMiB("VmRSS");
    std::printf("%s, %d animals, %d rows: resident before %.1f MiB, peak %.1f MiB (+%.1f), with the rows %.1f MiB, "
                "after %.1f MiB (+%.1f)\n",
                floor ? "bare read of the printable list's rows" : "printable list opened and closed", animals, rows,
                before, peak, peak - before, during, after, after - before);
    return rows >= animals ? 0 : 1;
}

int run(int animals, const QString& mode)
{
    SetDocumentsFolder();
    SetAppDataFolder();
    if (!QFile::exists(app().dataFolder + QStringLiteral("Herd.cav")) && !make(animals))
        return 1;
    app().setPrompt(nullptr);
    InstallUiHooks();
    qApp->installEventFilter(&PaintWatcher());
    if (!app().currentUser)
        app().currentUser = std::make_shared<User>();
    frmOpenFile::ShowScreen();
    frmTree* main = frmTree::loaded();
    if (!main || !app().dbMain)
        return 1;
    if (!mode.isEmpty()) {
        const int result = memory(animals, mode == QLatin1String("memoryfloor"));
        std::fflush(stdout);
        UnloadAllForms();
        CloseDatabase();
        return result;
    }
    // The weighings are saved from the Health page of an animal the search lists.
    main->searchList->setCurrentRow(main->searchList->count() / 2);
    main->searchList_Click();
    main->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Health")));
    QCoreApplication::processEvents();
    ShowPrintList();
    ShowCageList();
    QCoreApplication::processEvents();
    frmList* list = frmList::loaded();
    frmCage* cages = frmCage::loaded();
    const int printed = list->lstPrint->topLevelItemCount();
    const int lines = cages->lstCage->count();
    std::printf("%d animals: the printable list shows %d rows, the cage list %d lines\n", animals, printed, lines);
    if (printed < animals || lines < animals)
        return 1;
    const QString path = app().dbMain->path();

    // One animal's weighing, as the weight editor saves it: the weighing and the weight custom
    // field written (timed apart: the disk's part), then the change announced and followed.
    int k = 0;
    std::vector<double> writes;
    const Stats one = TimeRuns(21, [&] {
        const QString stored = animalName(1 + (k++ * 2371) % animals);
        QElapsedTimer write;
        write.start();
        const qint64 before = DataChangeCount();
        AddWeighing(stored, QDate(2026, 12, 1), QString(), QStringLiteral("2.5"));
        app().dbMain->exec(QStringLiteral("UPDATE tree SET CustomField1 = ? WHERE name = ?"),
                           {QStringLiteral("2.5 kg"), stored});
        writes.push_back(write.nsecsElapsed() / 1e6);
        UntilPainted(list, [&] {
            Q_EMIT appEvents().animalRenamedOrDeleted({stored}, before);
            QCoreApplication::sendPostedEvents();
        });
    });
    std::sort(writes.begin(), writes.end());
    std::vector<double> oneFloors;
    for (int i = 0; i < 5; ++i)
        oneFloors.push_back(bareFloor(path, animalName(1 + i * 977)));
    std::sort(oneFloors.begin(), oneFloors.end());

    // A typed statement that changes many animals (none moves in either list), then followed.
    int m = 0;
    const Stats many = TimeRuns(7, [&] {
        const qint64 before = DataChangeCount();
        app().dbMain->exec(QStringLiteral("UPDATE tree SET tag = ? WHERE id % 100 = 0"),
                           {QStringLiteral("R%1").arg(++m)});
        UntilPainted(list, [&] {
            appEvents().announceManyChanged(before);
            QCoreApplication::sendPostedEvents();
        });
    });
    std::vector<double> manyFloors;
    for (int i = 0; i < 5; ++i)
        manyFloors.push_back(bareFloor(path, QString()));
    std::sort(manyFloors.begin(), manyFloors.end());
    const double manyFloor = manyFloors[manyFloors.size() / 2];

    const bool listsFollowed = list->lstPrint->topLevelItemCount() == printed && cages->lstCage->count() == lines;
    std::printf("one animal's weighing followed: median %.1f ms (min %.1f, p95 %.1f, processor %.1f); bare reads "
                "%.2f ms; limit 50 ms (its writes before: median %.1f ms)\n",
                one.median, one.min, one.p95, one.cpuMedian, oneFloors[oneFloors.size() / 2], writes[writes.size() / 2]);
    std::printf("a change of many followed: median %.1f ms (min %.1f, max %.1f, processor %.1f); bare reads %.1f ms; "
                "ratio %.2f, limit 2\n",
                many.median, many.min, many.max, many.cpuMedian, manyFloor, many.median / manyFloor);
    std::fflush(stdout);
    UnloadAllForms();
    CloseDatabase();
    return listsFollowed && one.median <= 50 && many.median <= 2 * manyFloor ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_followlists DIR [animals]\n");
        return 2;
    }
    const QString dir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(dir);
    UseBenchHome(dir);
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Brevalon"));
    QApplication::setApplicationName(QStringLiteral("Brevalon"));
    return run(argc > 2 ? std::atoi(argv[2]) : 50000, argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString());
}
