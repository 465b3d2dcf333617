// What the user waits for, timed through the windows (offscreen), from the action to the window
// painted, each beside a floor: the same statements run on the bare data file, rows read with
// value(i) and nothing else done with them.
//
//   bench_gui make DIR [animals] [matings] [treatments] [descendants]   a herd in DIR, opened at
//                           start-up; with descendants, "Founder" has that many over nine generations
//   bench_gui start DIR     start to the main window painted (one start per process)
//   bench_gui floor DIR     the start's statements on the bare file (the start's floor)
//   bench_gui actions DIR   "All Records", the calendar, the editor's lists and its closing
//   bench_gui tree DIR      choosing an animal on the Family Tree page, seven generations drawn
//   bench_gui pictures DIR [jpeg|png|bmp]  choosing an animal with a camera's main picture on the
//                           Individual page: a 30 MP JPEG, a 40 MP PNG or a 30 MP BMP (the pictures
//                           are written into DIR at the first run)
//   bench_gui descendants DIR [name]   the Descendants page of name (the most descendants found)
//   bench_gui titles DIR [animals] [pictures each] [runs]
//                                      Separate Titles and Join on a herd of its own in DIR/titles
//   bench_gui pauses DIR    the longest time without events during the start's fill, each list and page
//
// Each figure stands beside its floor, timed in the same run, program and floor in turn: the same
// rows read with the bare sqlite3 C API into plain C++ containers (bench/BareRead.h).
//
// DIR becomes the home folder. Run on one core: taskset -c 0 bench_gui start DIR
#include "app/UiHooks.h"
#include "bench/BareRead.h"
#include "bench/BenchGui.h"
#include "bench/BenchSupport.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/PictureRenames.h"
#include "core/Search.h"
#include "core/Startup.h"
#include "core/User.h"
#include "core/ui/Form.h"
#include "core/ui/SearchLists.h"
#include "mainwindow/Calendar.h"
#include "mainwindow/StartScreen.h"
#include "mainwindow/ui/HomePage.h"
#include "mainwindow/ui/frmOpenFile.h"
#include "mainwindow/ui/frmTree.h"
#include "records/ui/AnimalEditorCommands.h"
#include "records/ui/IndividualPage.h"
#include "records/ui/SelfFillingComboBox.h"
#include "records/ui/frmAdd.h"
#include "breeding/Descendants.h"
#include "breeding/ui/DescendantsPage.h"
#include "exchange/FixData.h"
#include "mainwindow/TabPages.h"
#include "pedigree/ui/FamilyTreePage.h"
#include "pedigree/ui/PedigreeView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidget>
#include <QTimer>
#include <unordered_set>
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

// The founder's family: generations 1 to 9 of the sizes below (31,000 in all), child j of a
// generation a son or daughter of entry j mod the size of the generation before, through the sire
// column for a male parent and the dam column for a female one.
void addFamily(Database& db, int descendants)
{
    const int base[] = {4, 16, 64, 256, 1024, 4000, 8000, 8818, 8818};
    std::vector<int> sizes(std::begin(base), std::end(base));
    const double scale = descendants / 31000.0;
    for (int& n : sizes)
        n = std::max(1, int(n * scale));
    const auto name = [](int g, int j) { return QStringLiteral("Founder line %1-%2").arg(g).arg(j, 5, 10, QLatin1Char('0')); };
    const auto male = [](int j) { return j % 2 == 0; };
    db.exec(QStringLiteral("INSERT INTO tree (name, sex, deceased, sold, owner) VALUES ('Founder', 'male', 0, 0, -1)"));
    for (int g = 1; g <= 9; ++g)
        for (int j = 0; j < sizes[size_t(g - 1)]; ++j) {
            const int p = g == 1 ? 0 : j % sizes[size_t(g - 2)];
            const bool parentMale = g == 1 || male(p);
            const QString parent = g == 1 ? QStringLiteral("Founder") : name(g - 1, p);
            db.exec(QStringLiteral("INSERT INTO tree (name, sex, ps, pd, deceased, sold, owner) VALUES (?, ?, ?, ?, 0, 0, -1)"),
                    {name(g, j), male(j) ? QStringLiteral("male") : QStringLiteral("female"),
                     parentMale ? parent : QStringLiteral("Unknown"), parentMale ? QStringLiteral("Unknown") : parent});
        }
}

int make(const QString& dir, int animals, int matings, int treatments, int descendants)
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
    if (descendants > 0)
        addFamily(db, descendants);
    for (int i = 1; i <= animals - (descendants > 0 ? descendants + 1 : 0); ++i) {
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

// The start's statements: the default search and the calendar's queries.
std::vector<std::pair<std::string, std::vector<std::string>>> startStatements()
{
    const QDate today = QDate::currentDate();
    const std::string monthBack = today.addDays(-31).toString(Qt::ISODate).toStdString();
    return {
        {"SELECT name FROM tree WHERE deceased <> -1 AND sold <> -1 AND owner = -1 ORDER BY name, id", {}},
        {"SELECT b.Due, b.Mated, b.Born, b.numBoars, b.NumSows, b.numUndefined, b.Sow, t.prefix, t.suffix, t.sold, "
         "t.deceased FROM Breeding b LEFT JOIN tree t ON t.id = (SELECT d.id FROM tree d WHERE d.name = b.Sow ORDER BY "
         "d.id LIMIT 1) WHERE b.Due >= ? AND b.Unsuccessful <> 1",
         {today.addDays(-61).toString(Qt::ISODate).toStdString()}},
        {"SELECT duedate, name, vaccination FROM vaccinations WHERE DueDate >= ? AND done = 'n'", {monthBack}},
        {"SELECT duedate, reminder FROM reminders WHERE DueDate >= ? AND done = 'n'", {monthBack}},
        {"SELECT dob, name FROM tree WHERE DOB >= ? AND deceased <> -1 AND sold <> -1 AND owner = -1", {monthBack}},
    };
}

// The start's statements on the bare file, read with the sqlite3 C API: milliseconds.
double bareStartFloor(const QString& path, size_t* rowCount = nullptr)
{
    QElapsedTimer timer;
    timer.start();
    std::vector<BareFile::Row> rows;
    {
        BareFile file(path);
        if (!file.ok())
            return -1;
        for (const auto& [sql, params] : startStatements())
            if (!file.read(sql, params, rows))
                return -1;
    }
    if (rowCount)
        *rowCount = rows.size();
    return timer.nsecsElapsed() / 1e6;
}

// The start's floor as a process of its own (for whole-process figures beside `start`).
double floorRun()
{
    SetDocumentsFolder();
    size_t rows = 0;
    const double ms = bareStartFloor(ReadDefaultDatabase(), &rows);
    std::printf("floor: %zu rows in %.1f ms, peak %ld MiB\n", rows, ms, peakMiB());
    return ms;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// A figure beside its floor: each a list of runs made in turn with the other.
void ratioRow(const char* what, const std::vector<double>& program, const std::vector<double>& floor, double goal)
{
    const double p = median(program);
    const double f = median(floor);
    std::printf("%-34s median %8.1f ms (min %8.1f, max %8.1f)   floor median %7.1f ms   ratio %5.2f   goal <= %.1f  %s\n",
                what, p, *std::min_element(program.begin(), program.end()),
                *std::max_element(program.begin(), program.end()), f, p / f, goal, p / f <= goal ? "met" : "NOT MET");
    std::fflush(stdout);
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
    BareFile bare(app().dbMain->path());
    std::vector<double> all, allFloor;
    std::vector<BareFile::Row> allRows;
    for (int i = 0; i < 7; ++i) {
        pick(kMyCurrentStock);
        all.push_back(pick(kAllRecords));
        allRows.clear();
        allFloor.push_back(bare.time("SELECT name FROM tree ORDER BY name, id", {}, &allRows));
    }
    const int entries = main->searchList->count();
    ratioRow("All Records, list shown", all, allFloor, 2);
    if (qEnvironmentVariableIsSet("BENCH_PARTS")) {
        std::vector<double> read, fill;
        for (int i = 0; i < 7; ++i) {
            QElapsedTimer t;
            t.start();
            RunSearchRows({QString(), kAllRecords});
            read.push_back(t.nsecsElapsed() / 1e6);
            t.start();
            FillSearchList(main, QString(), kAllRecords, QString(), QString(), false, false);
            fill.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("    parts: rows read %.1f ms, whole fill %.1f ms\n", median(read), median(fill));
    }
    std::printf("    %d entries, %zu rows read bare\n", entries, allRows.size());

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
        QWidget* popup = nullptr;
        const double ms = UntilPainted(popup, [&] {
            box->showPopup();
            popup = box->view()->window();
        });
        box->hidePopup();
        QCoreApplication::processEvents();
        return ms;
    };
    const struct {
        const char* what;
        SelfFillingComboBox* box;
        std::string floorSql;
        double goal;
    } lists[] = {
        {"editor name list", editor->searchList, "SELECT name FROM tree ORDER BY name, id", 2},
        {"editor sire list", editor->cboFather, "SELECT name FROM tree WHERE sex = 'male' ORDER BY name, id", 2},
        {"editor dam list", editor->cboMother, "SELECT name FROM tree WHERE sex = 'female' ORDER BY name, id", 2},
        {"editor breed list", editor->cboBreed, "SELECT breed, MIN(id) FROM tree GROUP BY breed ORDER BY breed, 2", 2},
        {"editor colour list", editor->cboColour, "SELECT colour, MIN(id) FROM tree GROUP BY colour ORDER BY colour, 2", 2},
    };
    for (const auto& list : lists) {
        std::vector<double> program, floor;
        std::vector<BareFile::Row> rows;
        for (int i = 0; i < 7; ++i) {
            program.push_back(dropDown(list.box));
            rows.clear();
            floor.push_back(bare.time(list.floorSql, {}, &rows));
        }
        ratioRow(list.what, program, floor, list.goal);
        std::printf("    %d entries, %zu rows read bare\n", list.box->count(), rows.size());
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


// The main window started on DIR's herd, at 1024 x 740, showing the page of key.
frmTree* startOnPage(const QString& key)
{
    start();
    frmTree* main = frmTree::loaded();
    if (!main)
        return nullptr;
    main->resize(1024, 740);
    QCoreApplication::processEvents();
    main->TabStrip1->setCurrentIndex(TabIndexOfKey(key));
    QCoreApplication::processEvents();
    return main;
}

std::vector<std::string> jsonOf(const QStringList& names)
{
    return {QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact).toStdString()};
}

// Choosing an animal (a click on its entry in the result list) until the Family Tree page has drawn
// its seven generations, beside the same rows read bare: the animal's row, its ancestors
// generation by generation, their rows and its full siblings.
int tree()
{
    frmTree* main = startOnPage(QStringLiteral("Family Tree"));
    if (!main)
        return 1;
    QTest::mouseClick(main->fmeTree->optGen[7], Qt::LeftButton);
    QCoreApplication::processEvents();
    const int entries = main->searchList->count();
    if (entries < 60)
        return 1;
    main->searchList->scrollToBottom();
    QCoreApplication::processEvents();
    BareFile bare(app().dbMain->path());
    QWidget* const window = main;
    pedigree* view = main->fmeTree->pedigree1;
    std::vector<double> program, floor, changed;
    // A different animal at each choice (the last entries, the deepest pedigrees): 21 with the whole
    // window repainted, then 21 more with the window painting only what changed.
    for (int run = 0; run < 42; ++run) {
        QListWidgetItem* item = main->searchList->item(entries - 1 - run);
        const auto choose = [&] {
            QTest::mouseClick(main->searchList->viewport(), Qt::LeftButton, {},
                              main->searchList->visualItemRect(item).center());
        };
        if (run < 21)
            program.push_back(UntilPainted(window, choose));
        else
            changed.push_back(UntilPartPainted(window, view, choose));
        const Animal& a = *app().currentAnimal;
        QElapsedTimer timer;
        timer.start();
        std::vector<BareFile::Row> rows;
        bare.read(Animal::loadStatement().toStdString(), {a.dbName.toStdString()}, rows);
        QStringList generation = {a.dbName};
        for (int g = 1; g < 7; ++g) {
            std::vector<BareFile::Row> parents;
            bare.read("SELECT name, ps, pd FROM tree WHERE name IN (SELECT value FROM json_each(?))", jsonOf(generation),
                      parents);
            generation.clear();
            for (const auto& r : parents)
                generation << QString::fromStdString(r[1]) << QString::fromStdString(r[2]);
            rows.insert(rows.end(), parents.begin(), parents.end());
        }
        bare.read("SELECT * FROM tree WHERE name IN (SELECT value FROM json_each(?)) ORDER BY id",
                  jsonOf(view->pedFamily.mid(1)), rows);
        bare.read("SELECT name, Prefix, Suffix, Sex FROM tree WHERE pd = ? AND ps = ? ORDER BY id",
                  {a.PD.toStdString(), a.PS.toStdString()}, rows);
        floor.push_back(timer.nsecsElapsed() / 1e6);
    }
    int shown = 0;
    for (int slot = 1; slot < 255; ++slot)
        shown += view->boxShown(slot) ? 1 : 0;
    const std::vector<double> floorFirst(floor.begin(), floor.begin() + 21);
    const std::vector<double> floorSecond(floor.begin() + 21, floor.end());
    ratioRow("animal chosen, Family Tree drawn", program, floorFirst, 3);
    ratioRow("the same, only what changed painted", changed, floorSecond, 3);
    std::printf("    \"%s\": %d ancestor boxes shown\n", qPrintable(app().currentAnimal->dbName), shown);
    UnloadAllForms();
    CloseDatabase();
    return 0;
}

// The process's resident and peak resident memory in KiB (VmRSS, VmHWM).
std::pair<long, long> residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    long rss = -1, hwm = -1;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                rss = line.mid(6).trimmed().split(' ').value(0).toLong();
            else if (line.startsWith("VmHWM:"))
                hwm = line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return {rss, hwm};
}

// The peak resident memory set back to what is resident now, so that a step's own peak is seen.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// A camera's photo of that many pixels with grain, so that it compresses as a real one does,
// written in that format.
bool writeCameraPhoto(const QString& path, int width, int height, int seed, const QByteArray& format = "jpeg")
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 state = 2463534242u + quint32(seed) * 7919u;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int grain = int(state >> 27);
            line[x] = qRgb(60 + seed * 20 + grain + (x / 40) % 60, 70 + grain + (y / 50) % 50, 50 + grain);
        }
    }
    QImageWriter writer(path, format);
    if (format == "jpeg")
        writer.setQuality(90);
    return writer.write(image);
}

// Choosing an animal whose main picture is a camera's photo (6708 x 4472, 30 megapixels, as a JPEG
// or a BMP; 7746 x 5164, 40 megapixels, as a PNG) until the Individual page has painted it, beside
// reading that photo once at the size of its large view (QImageReader with setScaledSize, the floor).
// Animals with a photo each are chosen in turn (eight JPEGs; three of the larger files, which
// already pass what is kept), so that no photo is still kept from its last showing. The memory is
// each choice's own peak.
int pictures(const QString& kind)
{
    frmTree* main = startOnPage(QStringLiteral("Individual"));
    if (!main)
        return 1;
    const int entries = main->searchList->count();
    if (entries < 60)
        return 1;
    const QByteArray format = kind.toLatin1();
    if (format != "jpeg" && format != "png" && format != "bmp")
        return 1;
    const int kAnimals = format == "jpeg" ? 8 : 3;
    const QSize size = format == "png" ? QSize(7746, 5164) : QSize(6708, 4472);
    QStringList photos;
    const QString folder = app().dataFolder + QStringLiteral("my pics/");
    QDir().mkpath(folder);
    for (int k = 0; k < kAnimals; ++k) {
        const QString name = main->searchList->item(entries - 1 - k)->text();
        // Stored under the name the record reads, whatever its format (a file from before pictures
        // were stored as JPEGs, or put there by hand); written aside so that each run can choose.
        const QString path = folder + name + QStringLiteral("(0).jpg");
        const QString made = folder + QStringLiteral(".bench-") + QString::fromLatin1(format) + QString::number(k);
        if (!QFile::exists(made) && !writeCameraPhoto(made, size.width(), size.height(), k, format))
            return 1;
        QFile::remove(path);
        if (!QFile::link(made, path))
            return 1;
        photos << path;
    }
    main->searchList->scrollToBottom();
    QCoreApplication::processEvents();
    QWidget* const window = main;
    QLabel* view = main->fmeIndividual->imgCavy[0];
    std::vector<double> program, floor, peakMiB, keptMiB;
    const long startKiB = residentKiB().first;
    for (int run = 0; run < 3 * kAnimals; ++run) {
        const int k = run % kAnimals;
        QListWidgetItem* item = main->searchList->item(entries - 1 - k);
        const long before = residentKiB().first;
        resetPeak();
        program.push_back(UntilPainted(window, [&] {
            QTest::mouseClick(main->searchList->viewport(), Qt::LeftButton, {},
                              main->searchList->visualItemRect(item).center());
        }));
        const auto [after, peak] = residentKiB();
        peakMiB.push_back((peak - before) / 1024.0);
        keptMiB.push_back((after - before) / 1024.0);
        if (view->pixmap().isNull() || app().currentAnimal->picture != photos[k]) {
            std::fprintf(stderr, "%s: picture not shown\n", qPrintable(item->text()));
            return 1;
        }
        QElapsedTimer timer;
        timer.start();
        QImageReader reader(photos[k]);
        reader.setScaledSize(view->size());
        const QImage read = reader.read();
        floor.push_back(timer.nsecsElapsed() / 1e6);
        if (read.isNull())
            return 1;
    }
    const QString what = QStringLiteral("animal with %1 MP %2 chosen")
                             .arg(qint64(size.width()) * size.height() / 1000000)
                             .arg(QString::fromLatin1(format).toUpper());
    ratioRow(what.toLatin1().constData(), program, floor, 1.5);
    std::printf("    large view %dx%d; memory per choice: peak median %.1f MiB (max %.1f), kept median %.1f MiB "
                "(max %.1f); after %d choices %+.1f MiB; goal < 20 MiB a choice  %s\n",
                view->width(), view->height(), median(peakMiB), *std::max_element(peakMiB.begin(), peakMiB.end()),
                median(keptMiB), *std::max_element(keptMiB.begin(), keptMiB.end()), int(program.size()),
                (residentKiB().first - startKiB) / 1024.0,
                *std::max_element(peakMiB.begin(), peakMiB.end()) < 20 ? "met" : "NOT MET");
    UnloadAllForms();
    CloseDatabase();
    return 0;
}

int descendantCount(const QString& name, const QString& sex)
{
    int found = 0;
    for (const auto& generation : BuildDescendants(name, sex, nullptr))
        found += int(generation.size());
    return found;
}

// The Descendants page of one animal (by default the one of the first 40 with the most
// descendants), filled and painted, beside one recursive statement read bare.
int descendants(const QString& given)
{
    frmTree* main = startOnPage(QStringLiteral("Descendants"));
    if (!main)
        return 1;
    QString subject = given;
    if (subject.isEmpty() && app().dbMain->scalar(QStringLiteral("SELECT COUNT(*) FROM tree WHERE name = 'Founder'")).toInt() > 0)
        subject = QStringLiteral("Founder");
    if (subject.isEmpty()) {
        int most = -1;
        for (int i = 1; i <= 40; ++i) {
            Animal a;
            a.SetCurrentAnimal(animalName(i));
            const int n = descendantCount(a.dbName, a.Sex);
            if (n > most) {
                most = n;
                subject = a.dbName;
            }
        }
    }
    auto animal = std::make_shared<Animal>();
    animal->SetCurrentAnimal(subject);
    app().currentAnimal = animal;
    BareFile bare(app().dbMain->path());
    const std::string recursive =
        "WITH RECURSIVE d(name, sex, g) AS (SELECT name, sex, 0 FROM tree WHERE name = ? "
        "UNION ALL SELECT t.name, t.sex, d.g + 1 FROM d JOIN tree t ON t.ps = d.name WHERE d.sex = 'male' AND d.g < 9 "
        "UNION ALL SELECT t.name, t.sex, d.g + 1 FROM d JOIN tree t ON t.pd = d.name WHERE d.sex <> 'male' AND d.g < 9) "
        "SELECT name, sex, g FROM d";
    QWidget* const window = main;
    std::vector<double> program, floor;
    size_t rows = 0;
    for (int run = 0; run < 7; ++run) {
        program.push_back(UntilPainted(window, [&] { main->fmeDescendants->LoadDescendants(); }));
        std::vector<BareFile::Row> read;
        floor.push_back(bare.time(recursive, {subject.toStdString()}, &read));
        rows = read.size();
    }
    int listed = 0;
    for (int g = 1; g <= 9; ++g)
        listed += main->fmeDescendants->lstDescendants[g]->count();
    ratioRow("Descendants page filled", program, floor, 2.5);
    std::printf("    \"%s\": %d descendants listed, %zu rows read bare (the subject included)\n", qPrintable(subject),
                listed, rows - 1);
    UnloadAllForms();
    CloseDatabase();
    return 0;
}

// The columns that name animals, as the title tools rewrite them.
const std::vector<std::pair<std::string, std::string>> kLinkColumns = {
    {"tree", "ps"},       {"tree", "pd"},         {"soldstock", "Dam"},    {"soldstock", "Offspring"},
    {"soldstock", "Sire"}, {"Breeding", "Boar"},   {"Breeding", "Sow"},     {"weights", "name"},
    {"vaccinations", "name"}, {"expenditure", "name"}, {"shows", "name"}};

bool bareUpdate(sqlite3_stmt* st, const std::vector<std::string>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        sqlite3_bind_text(st, int(i + 1), values[i].data(), int(values[i].size()), SQLITE_STATIC);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc == SQLITE_DONE;
}

// The title tools' floor: the same reads and UPDATEs with the bare C API in one transaction. separate:
// "CH " taken off every name that starts with it (into the prefix), else the prefix put back.
double titlesFloor(BareFile& bare, bool separate)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3* db = bare.handle();
    bare.exec("BEGIN");
    std::vector<BareFile::Row> rows;
    bare.read(separate ? "SELECT id, name FROM tree ORDER BY id" : "SELECT id, name, prefix FROM tree ORDER BY id", {}, rows);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "UPDATE tree SET name = ?, prefix = ? WHERE id = ?", -1, &st, nullptr);
    std::unordered_set<std::string> joined;
    for (const auto& r : rows) {
        if (separate && r[1].rfind("CH ", 0) == 0)
            bareUpdate(st, {r[1].substr(3), "CH", r[0]});
        else if (!separate && !r[2].empty()) {
            joined.insert(r[1]);
            bareUpdate(st, {r[2] + " " + r[1], "", r[0]});
        }
    }
    sqlite3_finalize(st);
    for (const auto& [table, column] : kLinkColumns) {
        std::vector<BareFile::Row> values;
        bare.read("SELECT id, \"" + column + "\" FROM \"" + table + "\" WHERE \"" + column + "\" IS NOT NULL ORDER BY id",
                  {}, values);
        sqlite3_prepare_v2(db, ("UPDATE \"" + table + "\" SET \"" + column + "\" = ? WHERE id = ?").c_str(), -1, &st,
                           nullptr);
        for (const auto& v : values) {
            if (separate && v[1].rfind("CH ", 0) == 0)
                bareUpdate(st, {v[1].substr(3), v[0]});
            else if (!separate && joined.count(v[1]))
                bareUpdate(st, {"CH " + v[1], v[0]});
        }
        sqlite3_finalize(st);
    }
    bare.exec("COMMIT");
    return timer.nsecsElapsed() / 1e6;
}

int titledCount()
{
    return app().dbMain->scalar(QStringLiteral("SELECT COUNT(*) FROM tree WHERE name LIKE 'CH %'")).toInt();
}

// Separate Titles and Join on a herd where every fourth animal's name starts with the title "CH",
// with its matings and treatments; program and floor in turn, each leaving the herd as it found it.
// The floor of the pictures' part: each titled animal's files renamed with rename(2), nothing else.
double picturesFloor(const QStringList& titledNames, int perAnimal, bool separate)
{
    QElapsedTimer timer;
    timer.start();
    const QByteArray folder = QFile::encodeName(PictureFolder());
    for (const QString& name : titledNames) {
        const QByteArray titled = QFile::encodeName(name);
        const QByteArray plain = titled.mid(3);
        for (int slot = 0; slot < perAnimal; ++slot) {
            const QByteArray tail = "(" + QByteArray::number(slot) + ").jpg";
            const QByteArray from = folder + (separate ? titled : plain) + tail;
            const QByteArray to = folder + (separate ? plain : titled) + tail;
            std::rename(from.constData(), to.constData());
        }
    }
    return timer.nsecsElapsed() / 1e6;
}

int titles(const QString& dir, int animals, int picturesEach, int runs)
{
    const QString folder = dir + QStringLiteral("/titles");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString path = OpenNewBenchFile(folder);
    if (path.isEmpty())
        return 1;
    Database& db = *app().dbMain;
    const auto titled = [](int n) { return (n % 4 == 0 ? QStringLiteral("CH ") : QString()) + animalName(n); };
    {
        Database::Transaction t(db);
        for (int i = 1; i <= animals; ++i)
            db.exec(QStringLiteral("INSERT INTO tree (name, sex, ps, pd, deceased, sold, owner) VALUES (?, ?, ?, ?, 0, 0, -1)"),
                    {titled(i), i % 2 ? QStringLiteral("male") : QStringLiteral("female"), titled(i / 2 + 1),
                     titled(i / 3 + 1)});
        for (int i = 0; i < 20000; ++i) {
            db.exec(QStringLiteral("INSERT INTO Breeding (Boar, Sow, Mated, Unsuccessful) VALUES (?, ?, '2026-01-01', 0)"),
                    {titled(2 * (i % (animals / 2)) + 1), titled(2 * (i % (animals / 2)) + 2)});
            db.exec(QStringLiteral("INSERT INTO vaccinations (name, vaccination, duedate, done) VALUES (?, 'Booster', "
                                   "'2026-01-01', 'n')"),
                    {titled(i % animals + 1)});
        }
        t.commit();
    }
    app().currentUser = std::make_shared<User>();
    const int before = titledCount();
    // Pictures: picturesEach files of every animal, as a herd with photos has them.
    QStringList titledNames;
    QDir().mkpath(PictureFolder());
    for (int i = 1; i <= animals; ++i) {
        if (titled(i).startsWith(QStringLiteral("CH ")))
            titledNames << titled(i);
        for (int slot = 0; slot < picturesEach; ++slot)
            QFile(PictureFolder() + titled(i) + QStringLiteral("(%1).jpg").arg(slot)).open(QIODevice::WriteOnly);
    }
    BareFile bare(path, false);
    std::vector<double> separate, join, separateFloor, joinFloor;
    bool same = true;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const FixOutcome s = SeparateTitles(QStringLiteral("CH"));
        separate.push_back(timer.nsecsElapsed() / 1e6);
        same = same && s.done() && titledCount() == 0;
        timer.start();
        const FixOutcome j = JoinTitles();
        join.push_back(timer.nsecsElapsed() / 1e6);
        same = same && j.done() && titledCount() == before;
        separateFloor.push_back(titlesFloor(bare, true) + picturesFloor(titledNames, picturesEach, true));
        same = same && titledCount() == 0;
        joinFloor.push_back(titlesFloor(bare, false) + picturesFloor(titledNames, picturesEach, false));
        same = same && titledCount() == before;
        same = same && (picturesEach == 0 || QFile::exists(PictureFolder() + titledNames.first() + QStringLiteral("(0).jpg")));
    }
    ratioRow("Separate Titles", separate, separateFloor, 2);
    ratioRow("Join Titles", join, joinFloor, 2);
    std::printf("    %d animals, %d titled, %d pictures; %s\n", animals, before, animals * picturesEach,
                same ? "each run undone by the next" : "RESULTS DIFFER");
    CloseDatabase();
    return same ? 0 : 1;
}

// Ticks every 5 ms while the event loop runs: the longest gap between two ticks is the longest
// time the window did not answer.
class Ticker : public QObject {
public:
    Ticker()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_longest = std::max(m_longest, m_since.nsecsElapsed() / 1e6);
            m_since.start();
        });
        m_timer.start();
    }
    void reset()
    {
        m_since.start();
        m_longest = 0;
    }
    double longest()
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return std::max(m_longest, 0.0);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    double m_longest = 0;
};

int pauses()
{
    Ticker ticker;
    ticker.reset();
    frmTree* main = startOnPage(QStringLiteral("Family Tree"));
    if (!main)
        return 1;
    std::printf("%-40s longest pause %7.1f ms\n", "start (no window before it)", ticker.longest());
    QWidget* mainWindow = main;
    const auto pick = [&](const QString& status) {
        UntilPainted(mainWindow, [&] {
            main->cboBreed->showPopup();
            QAbstractItemView* view = main->cboBreed->view();
            const QRect rect = view->visualRect(view->model()->index(main->cboBreed->findText(status), 0));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        });
    };
    double worst = 0;
    const auto report = [&](const char* what) {
        const double ms = ticker.longest();
        worst = std::max(worst, ms);
        std::printf("%-40s longest pause %7.1f ms\n", what, ms);
        std::fflush(stdout);
    };
    for (const QString& status : {kAllRecords, kMyCurrentStock}) {
        ticker.reset();
        pick(status);
        report(qPrintable(status));
    }
    main->searchList->scrollToBottom();
    QCoreApplication::processEvents();
    QTest::mouseClick(main->fmeTree->optGen[7], Qt::LeftButton);
    QCoreApplication::processEvents();
    ticker.reset();
    QListWidgetItem* item = main->searchList->item(main->searchList->count() - 1);
    UntilPainted(mainWindow, [&] {
        QTest::mouseClick(main->searchList->viewport(), Qt::LeftButton, {}, main->searchList->visualItemRect(item).center());
    });
    report("animal chosen, Family Tree drawn");
    ticker.reset();
    main->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Descendants")));
    UntilPainted(mainWindow, [&] {});
    report("Descendants page");
    ShowEditCurrentRecord();
    frmAdd* editor = frmAdd::loaded();
    if (!editor)
        return 1;
    QCoreApplication::processEvents();
    for (auto [what, box] : {std::pair{"editor name list", editor->searchList}, std::pair{"editor sire list", editor->cboFather},
                             std::pair{"editor dam list", editor->cboMother}}) {
        ticker.reset();
        QWidget* popup = nullptr;
        UntilPainted(popup, [&] {
            box->showPopup();
            popup = box->view()->window();
        });
        box->hidePopup();
        report(what);
    }
    std::printf("longest pause of the fills: %.1f ms (goal: none over 100 ms) %s\n", worst, worst <= 100 ? "met" : "NOT MET");
    std::fflush(stdout);
    editor->recordSaved = true; // only dropped down: nothing to ask at the closing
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
                    argc > 5 ? std::atoi(argv[5]) : 20000, argc > 6 ? std::atoi(argv[6]) : 0);
    if (mode == QLatin1String("start")) {
        const double ms = start();
        const bool ok = frmTree::isLoaded() && frmTree::loaded()->isVisible();
        const double whole = sinceProcessStart();
        const long peak = peakMiB();
        // BENCH_START_ONLY=1 leaves the bare read out, so that the whole process can be set beside
        // the floor's whole process from outside.
        const double floor = qEnvironmentVariableIsSet("BENCH_START_ONLY") ? 0 : bareStartFloor(app().dbMain->path());
        std::printf("start to main window painted: %.1f ms (%.0f ms since the process began), peak %ld MiB, "
                    "main window loads %d, %s; the start's statements read bare afterwards: %.1f ms\n",
                    ms, whole, peak, frmTree::loadsThisRun(), ok ? "shown" : "NOT SHOWN", floor);
        std::fflush(stdout);
        UnloadAllForms();
        CloseDatabase();
        return ok ? 0 : 1;
    }
    if (mode == QLatin1String("floor"))
        return floorRun() < 0 ? 1 : 0;
    if (mode == QLatin1String("actions"))
        return actions();
    if (mode == QLatin1String("tree"))
        return tree();
    if (mode == QLatin1String("pictures"))
        return pictures(argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("jpeg"));
    if (mode == QLatin1String("descendants"))
        return descendants(argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString());
    if (mode == QLatin1String("titles"))
        return titles(dir, argc > 3 ? std::atoi(argv[3]) : 50000, argc > 4 ? std::atoi(argv[4]) : 0,
                      argc > 5 ? std::atoi(argv[5]) : 7);
    if (mode == QLatin1String("pauses"))
        return pauses();
    return 2;
}
