// What the user waits for, timed through the windows (offscreen), from the action to the window
// painted, each beside a floor: the same statements run on the bare data file, rows read with
// value(i) and nothing else done with them.
//
//   bench_gui make DIR [animals] [matings] [treatments]   a herd in DIR, opened at start-up
//   bench_gui start DIR     start to the main window painted (one start per process)
//   bench_gui floor DIR     the start's statements on the bare file (the start's floor)
//   bench_gui actions DIR   "All Records", the calendar, the editor's lists and its closing
//
// DIR becomes the home folder. Run on one core: taskset -c 0 bench_gui start DIR
#include "bench/BenchGui.h"
#include "bench/BenchSupport.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/Startup.h"
#include "core/User.h"
#include "core/ui/Form.h"
#include "core/ui/UiHooks.h"
#include "mainwindow/Calendar.h"
#include "mainwindow/Search.h"
#include "mainwindow/StartScreen.h"
#include "mainwindow/ui/HomePage.h"
#include "mainwindow/ui/frmOpenFile.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/AnimalEditorCommands.h"
#include "records/ui/SelfFillingComboBox.h"
#include "records/ui/frmAdd.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

namespace {

QString animalName(int i)
{
    return QStringLiteral("Animal %1").arg(i, 6, 10, QLatin1Char('0'));
}

long peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

int make(const QString& dir, int animals, int matings, int treatments)
{
    SetDocumentsFolder();
    SetAppDataFolder();
    const QString file = QStringLiteral("Herd.cav");
    if (!CreateDatabaseFile(file) || !OpenDataFile(app().dataFolder + file, app().dbMain))
        return 1;
    Database& db = *app().dbMain;
    const QDate today = app().clock().today();
    const auto iso = [&](int days) { return today.addDays(days).toString(Qt::ISODate); };
    Database::Transaction t(db);
    db.exec(QStringLiteral("UPDATE rozozodu SET fldBreederName = 'Bench', fldWeightMeasure = 'kilograms', "
                           "fldRebreed = 30, fldWean = 42, fldTag = 28, fldNestBox = 25 WHERE ID = 1"));
    const QString notes = QStringLiteral("Best of breed 2024, reserve champion 2025. Good temperament, strong line.");
    for (int i = 1; i <= animals; ++i) {
        // Names in no particular order, so that the name order costs something.
        const int n = int((qint64(i) * 7919) % animals) + 1;
        db.exec(QStringLiteral("INSERT INTO tree (name, colour, breed, sex, dob, notes, ps, pd, cage, tag, deceased, "
                               "sold, breeder, owner, leased, callname, prefix) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {animalName(n), QStringLiteral("Colour %1").arg(i % 40), QStringLiteral("Breed %1").arg(i % 30),
                 n % 2 ? QStringLiteral("male") : QStringLiteral("female"), iso(-(i % 900)), notes,
                 animalName(n / 2 + 1), animalName(n / 3 + 1), QString::number(i % 40), QStringLiteral("T%1").arg(i),
                 i % 11 == 0 ? -1 : 0, i % 13 == 0 ? -1 : 0, i % 3 ? -1 : 0, i % 7 ? -1 : 0, 0,
                 QStringLiteral("Call %1").arg(i), QStringLiteral("Hill$s")});
    }
    for (int i = 0; i < matings; ++i) {
        const int dueIn = i % 400 - 60; // from two months back to most of a year ahead
        db.exec(QStringLiteral("INSERT INTO Breeding (Boar, Sow, Mated, Due, Born, numBoars, NumSows, Unsuccessful) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {animalName(2 * (i % (animals / 2)) + 1), animalName(2 * (i % (animals / 2)) + 2), iso(dueIn - 31),
                 iso(dueIn), dueIn < 0 ? QVariant(iso(dueIn + 1)) : QVariant(), QStringLiteral("2"),
                 QStringLiteral("3"), i % 17 == 0 ? 1 : 0});
    }
    for (int i = 0; i < treatments; ++i)
        db.exec(QStringLiteral("INSERT INTO vaccinations (name, vaccination, duedate, done) VALUES (?, ?, ?, ?)"),
                {animalName(i % animals + 1), QStringLiteral("Myxomatosis booster"), iso(i % 420 - 40),
                 i % 9 == 0 ? QStringLiteral("y") : QStringLiteral("n")});
    t.commit();
    SaveDefaultDatabase(app().dataFolder + file);
    const QStringList items = CalendarItems();
    std::printf("%s: %d animals, %d matings, %d treatments, %lld calendar events\n", qPrintable(dir), animals, matings,
                treatments, static_cast<long long>(items.size()));
    CloseDatabase();
    return 0;
}

// Everything the program does from its start to the main window, but the splash window's pause.
double start()
{
    app().setPrompt(nullptr);
    InstallUiHooks();
    qApp->installEventFilter(&PaintWatcher());
    QWidget* window = nullptr;
    const double ms = UntilPainted(window, [&] {
        SetDocumentsFolder();
        SetAppDataFolder();
        if (!app().currentUser)
            app().currentUser = std::make_shared<User>();
        frmOpenFile::ShowScreen(); // where the splash window hands over
        window = frmTree::loaded();
    });
    return ms;
}

// Milliseconds since the process began (the kernel's start time, in clock ticks): loading the
// program's libraries and making the application object included.
double sinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command name, which is in brackets and may hold blanks.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20)
        return -1;
    const double startedMs = fields[19].toDouble() * 1000.0 / double(sysconf(_SC_CLK_TCK));
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6 - startedMs;
}

// The start's statements on the bare file: the default search and the calendar's queries.
double floorRun()
{
    SetDocumentsFolder();
    const QString path = ReadDefaultDatabase();
    QElapsedTimer timer;
    timer.start();
    qint64 rows = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("floor"));
        db.setDatabaseName(path);
        if (!db.open())
            return -1;
        QSqlQuery(db).exec(QStringLiteral("PRAGMA mmap_size = 268435456")); // as the program reads the file
        const QDate today = QDate::currentDate();
        const QString monthBack = today.addDays(-31).toString(Qt::ISODate);
        const QList<std::pair<QString, QVariantList>> statements = {
            {QStringLiteral("SELECT name FROM tree WHERE deceased <> -1 AND sold <> -1 AND owner = -1 ORDER BY name, id"), {}},
            {QStringLiteral("SELECT b.Due, b.Mated, b.Born, b.numBoars, b.NumSows, b.numUndefined, b.Sow, t.prefix, "
                            "t.suffix, t.sold, t.deceased FROM Breeding b LEFT JOIN tree t ON t.id = (SELECT d.id FROM "
                            "tree d WHERE d.name = b.Sow ORDER BY d.id LIMIT 1) WHERE b.Due >= ? AND b.Unsuccessful <> 1"),
             {today.addDays(-61).toString(Qt::ISODate)}},
            {QStringLiteral("SELECT duedate, name, vaccination FROM vaccinations WHERE DueDate >= ? AND done = 'n'"), {monthBack}},
            {QStringLiteral("SELECT duedate, reminder FROM reminders WHERE DueDate >= ? AND done = 'n'"), {monthBack}},
            {QStringLiteral("SELECT dob, name FROM tree WHERE DOB >= ? AND deceased <> -1 AND sold <> -1 AND owner = -1"), {monthBack}},
        };
        for (const auto& [sql, params] : statements)
            rows += ReadAllRows(db, sql, params);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("floor"));
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("floor: %lld rows in %.1f ms, peak %ld MiB\n", static_cast<long long>(rows), ms, peakMiB());
    return ms;
}

void row(const char* what, const Stats& s, double floorMs, const char* limit)
{
    std::printf("%-30s median %7.1f ms (min %7.1f, max %7.1f)   floor %7.1f ms   limit %s\n", what, s.median, s.min,
                s.max, floorMs, limit);
}

int actions()
{
    start();
    frmTree* main = frmTree::loaded();
    if (!main)
        return 1;
    QWidget* mainWindow = main;

    // "All Records" picked from the first value box's list.
    const auto pick = [&](const QString& status) {
        return UntilPainted(mainWindow, [&] {
            main->cboBreed->showPopup();
            QAbstractItemView* view = main->cboBreed->view();
            const int row = main->cboBreed->findText(status);
            const QRect rect = view->visualRect(view->model()->index(row, 0));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        });
    };
    std::vector<double> all;
    for (int i = 0; i < 7; ++i) {
        pick(kMyCurrentStock);
        all.push_back(pick(kAllRecords));
    }
    const int entries = main->searchList->count();
    std::sort(all.begin(), all.end());
    const double allFloor = FloorOf(QStringLiteral("SELECT name FROM tree ORDER BY name, id"));
    row("All Records, list shown", {all.front(), all[all.size() / 2], 0, all.back(), 0}, allFloor, "100 ms at 50k");
    std::printf("    %d entries\n", entries);

    // View > Calendar.
    const Stats calendar = TimeRuns(5, [&] { UntilPainted(mainWindow, [&] { main->mnuCalendar_Click(); }); });
    const QDate today = app().clock().today();
    const double calendarFloor =
        FloorOf(QStringLiteral("SELECT b.Due, b.Mated, b.Born, b.numBoars, b.NumSows, b.numUndefined, b.Sow, t.prefix, "
                               "t.suffix, t.sold, t.deceased FROM Breeding b LEFT JOIN tree t ON t.id = (SELECT d.id FROM "
                               "tree d WHERE d.name = b.Sow ORDER BY d.id LIMIT 1) WHERE b.Due >= ? AND b.Unsuccessful <> 1"),
                {today.addDays(-61).toString(Qt::ISODate)}) +
        FloorOf(QStringLiteral("SELECT duedate, name, vaccination FROM vaccinations WHERE DueDate >= ? AND done = 'n'"),
                {today.addDays(-31).toString(Qt::ISODate)}) +
        FloorOf(QStringLiteral("SELECT dob, name FROM tree WHERE DOB >= ? AND deceased <> -1 AND sold <> -1 AND owner = -1"),
                {today.addDays(-31).toString(Qt::ISODate)});
    row("View > Calendar, page shown", calendar, calendarFloor, "500 ms at 80k events");

    // The animal editor on the current animal: each list dropped down until its list is painted.
    main->searchList->setCurrentRow(entries / 2);
    main->searchList_Click();
    ShowEditCurrentRecord();
    frmAdd* editor = frmAdd::loaded();
    if (!editor)
        return 1;
    QCoreApplication::processEvents();
    const auto dropDown = [&](SelfFillingComboBox* box) {
        return TimeRuns(5, [&] {
            QWidget* popup = nullptr;
            UntilPainted(popup, [&] {
                box->showPopup();
                popup = box->view()->window();
            });
            box->hidePopup();
            QCoreApplication::processEvents();
        });
    };
    const struct {
        const char* what;
        SelfFillingComboBox* box;
        QString floorSql;
    } lists[] = {
        {"editor name list", editor->searchList, QStringLiteral("SELECT name FROM tree ORDER BY name, id")},
        {"editor sire list", editor->cboFather, QStringLiteral("SELECT name FROM tree WHERE sex = 'male' ORDER BY name, id")},
        {"editor dam list", editor->cboMother, QStringLiteral("SELECT name FROM tree WHERE sex = 'female' ORDER BY name, id")},
        {"editor breed list", editor->cboBreed,
         QStringLiteral("SELECT breed, MIN(id) FROM tree GROUP BY breed ORDER BY breed, 2")},
        {"editor colour list", editor->cboColour,
         QStringLiteral("SELECT colour, MIN(id) FROM tree GROUP BY colour ORDER BY colour, 2")},
    };
    for (const auto& list : lists) {
        const Stats s = dropDown(list.box);
        row(list.what, s, FloorOf(list.floorSql), "50 ms at 50k");
        std::printf("    %d entries\n", list.box->count());
    }

    // Closing the editor after a save: from the Save click to the main window painted.
    std::vector<double> closing;
    for (int i = 0; i < 5; ++i) {
        if (!frmAdd::isLoaded())
            ShowEditCurrentRecord();
        frmAdd* e = frmAdd::loaded();
        QCoreApplication::processEvents();
        e->txtCage->setText(QString::number(100 + i));
        closing.push_back(UntilPainted(mainWindow, [&] { QTest::mouseClick(e->cmdSave, Qt::LeftButton); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::sort(closing.begin(), closing.end());
    // The save's write and the read of the saved animal's entry.
    QElapsedTimer writeTimer;
    writeTimer.start();
    app().dbMain->exec(QStringLiteral("UPDATE tree SET cage = cage WHERE name = ?"), {app().currentAnimal->dbName});
    const double closeFloor = writeTimer.nsecsElapsed() / 1e6 +
        FloorOf(QStringLiteral("SELECT id, name FROM tree WHERE name = ? ORDER BY id"), {app().currentAnimal->dbName});
    row("editor saved and closed", {closing.front(), closing[closing.size() / 2], 0, closing.back(), 0}, closeFloor,
        "30 ms at 50k (the closing)");
    std::printf("    main list %d entries, first \"%s\"\n", main->searchList->count(),
                qPrintable(main->searchList->item(0)->text()));
    std::printf("peak %ld MiB\n", peakMiB());
    UnloadAllForms();
    CloseDatabase();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_gui make|start|floor|actions DIR [animals] [matings] [treatments]\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString dir = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    QDir().mkpath(dir);
    UseBenchHome(dir);
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Brevalon"));
    QApplication::setApplicationName(QStringLiteral("Brevalon"));
    if (mode == QLatin1String("make"))
        return make(dir, argc > 3 ? std::atoi(argv[3]) : 50000, argc > 4 ? std::atoi(argv[4]) : 20000,
                    argc > 5 ? std::atoi(argv[5]) : 20000);
    if (mode == QLatin1String("start")) {
        const double ms = start();
        const bool ok = frmTree::isLoaded() && frmTree::loaded()->isVisible();
        const double whole = sinceProcessStart();
        std::printf("start to main window painted: %.1f ms (%.0f ms since the process began), peak %ld MiB, "
                    "main window loads %d, %s\n",
                    ms, whole, peakMiB(), frmTree::loadsThisRun(), ok ? "shown" : "NOT SHOWN");
        std::fflush(stdout);
        UnloadAllForms();
        CloseDatabase();
        return ok ? 0 : 1;
    }
    if (mode == QLatin1String("floor"))
        return floorRun() < 0 ? 1 : 0;
    if (mode == QLatin1String("actions"))
        return actions();
    return 2;
}
