// The Family Tree page with a full "my pics" folder: a pointer move over an ancestor's box (the hover
// card's record read again) and choosing an animal in the main window's result list (until the page
// has painted), each beside its floor: the same statements on the open file, rows read with value(i)
// and nothing else done with them.
//
//   QT_QPA_PLATFORM=offscreen taskset -c 0 bench_hover [animals] [pictures]   (5000 and 5000)
//
// Limits: a pointer move under 5 ms, choosing an animal under 40 ms (medians).
#include "app/UiHooks.h"
#include "bench/BenchGui.h"
#include "bench/BenchSupport.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Startup.h"
#include "core/User.h"
#include "core/ui/Form.h"
#include "mainwindow/StartScreen.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmOpenFile.h"
#include "mainwindow/ui/frmTree.h"
#include "pedigree/ui/FamilyTreePage.h"
#include "pedigree/ui/PedigreeView.h"
#include "pedigree/ui/frmPopup.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdio>

namespace {

void row(const char* what, const Stats& s, double floorMs, const char* limit)
{
    std::printf("%-34s median %7.2f ms (min %7.2f, p95 %7.2f, cpu %7.2f)   floor %6.2f ms   ratio %5.1f   limit %s\n",
                what, s.median, s.min, s.p95, s.cpuMedian, floorMs, floorMs > 0 ? s.median / floorMs : 0.0, limit);
}

QByteArray smallJpeg()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(0x40, 0x80, 0x60));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    UseBenchHome(home.path());
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Brevalon"));
    QApplication::setApplicationName(QStringLiteral("Brevalon"));
    const int animals = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int pictures = argc > 2 ? std::atoi(argv[2]) : 5000;

    // The herd, opened at start-up, and one pedigree picture per animal in "my pics".
    SetDocumentsFolder();
    SetAppDataFolder();
    const QString file = QStringLiteral("Herd.cav");
    if (!CreateDatabaseFile(file) || !OpenDataFile(app().dataFolder + file, app().dbMain))
        return 1;
    app().dbMain->exec(QStringLiteral("UPDATE rozozodu SET fldBreederName = 'Bench', fldAnimal = 'Rabbit', "
                                      "fldMale = 'Buck', fldFemale = 'Doe', fldWeightMeasure = 'kilograms' WHERE ID = 1"));
    FillBenchHerd(*app().dbMain, animals);
    SaveDefaultDatabase(app().dataFolder + file);
    CloseDatabase();
    const QString pics = app().dataFolder + QStringLiteral("my pics/");
    QDir().mkpath(pics);
    const QByteArray jpeg = smallJpeg();
    for (int i = 1; i <= pictures; ++i) {
        QFile f(pics + BenchAnimalName(i) + QStringLiteral("(0).jpg"));
        if (!f.open(QIODevice::WriteOnly) || f.write(jpeg) != jpeg.size())
            return 1;
    }
    std::printf("herd: %d animals, %d pictures in \"my pics\"\n", animals, pictures);
    // A folder changed in the last two seconds is listed at every record load; the figures are those
    // of a folder left alone.
    QThread::msleep(2100);

    app().setPrompt(nullptr);
    InstallUiHooks();
    qApp->installEventFilter(&PaintWatcher());
    if (!app().currentUser)
        app().currentUser = std::make_shared<User>();
    frmOpenFile::ShowScreen();
    frmTree* main = frmTree::loaded();
    if (!main)
        return 1;
    main->resize(1024, 740);
    QCoreApplication::processEvents();
    main->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Family Tree")));
    QCoreApplication::processEvents();
    const int entries = main->searchList->count();
    if (entries < 40)
        return 1;

    // Choosing an animal: a click on its entry in the result list, until the main window painted.
    // The entries alternate, so that every click loads another animal.
    main->searchList->scrollToItem(main->searchList->item(0));
    QCoreApplication::processEvents();
    QWidget* const window = main;
    const Stats choose = TimeRuns(41, [&](int run) {
        QListWidgetItem* item = main->searchList->item(run % 2 == 0 ? 5 : 6);
        UntilPainted(window, [&] {
            QTest::mouseClick(main->searchList->viewport(), Qt::LeftButton, {},
                              main->searchList->visualItemRect(item).center());
        });
    });
    const QString chosen = app().currentAnimal ? app().currentAnimal->dbName : QString();
    pedigree* view = main->fmeTree->pedigree1;
    int shown = 0;
    for (int slot = 1; slot <= 30; ++slot)
        shown += view->boxShown(slot) ? 1 : 0;
    std::printf("chosen \"%s\", %d ancestor boxes shown, picture \"%s\"\n", qPrintable(chosen), shown,
                qPrintable(app().currentAnimal ? app().currentAnimal->picture : QString()));

    // The statements of a choice: the row by name, the ancestors by generation, their rows and the
    // full siblings.
    const QStringList names = view->pedFamily.mid(1, 62);
    QVariantList keys;
    for (const QString& n : names)
        if (!n.isEmpty())
            keys << n;
    const QString marks = QStringList(keys.size(), QStringLiteral("?")).join(QLatin1Char(','));
    double chooseFloor = FloorOf(Animal::loadStatement(), {chosen});
    for (int g = 0; g < 5; ++g) {
        const QVariantList generation = keys.mid((1 << g) - 1, 1 << g);
        if (!generation.isEmpty())
            chooseFloor += FloorOf(QStringLiteral("SELECT name, ps, pd FROM tree WHERE name IN (") +
                                       QStringList(generation.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                                       QStringLiteral(")"),
                                   generation);
    }
    chooseFloor += FloorOf(QStringLiteral("SELECT * FROM tree WHERE name IN (") + marks + QStringLiteral(") ORDER BY id"), keys);
    chooseFloor += FloorOf(QStringLiteral("SELECT name, Prefix, Suffix, Sex FROM tree WHERE pd = ? AND ps = ? ORDER BY id"),
                           {app().currentAnimal->PD, app().currentAnimal->PS});

    // A pointer move over an ancestor's box: the move event delivered to the chart under it. The card that its
    // timer then places is let through between the moves, not counted.
    const auto moveOver = [&](QWidget* box, const QPoint& at) {
        QMouseEvent move(QEvent::MouseMove, at, box->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(box, &move);
    };
    QStringList hovered;
    const Stats hover = TimeRuns(201, [&](int run) {
        const int slot = 1 + run % 2;
        moveOver(view->chartCanvas, view->boxRect(slot).topLeft() + QPoint(2 + run % 5, 3));
        if (run == 0 || run == 1)
            hovered << view->boxTag(slot);
    });
    for (int i = 0; i < 100 && !(frmPopup::isLoaded() && frmPopup::loaded()->isVisible()); ++i)
        QTest::qWait(10);
    const bool card = frmPopup::isLoaded() && frmPopup::loaded()->isVisible();
    const double hoverFloor = FloorOf(Animal::loadStatement(), {hovered.value(0)});

    // A card opened afresh: the pointer over the background (the card closes), then over a box,
    // until the card is shown (its 1 ms timer, the record's details and its picture).
    const Stats opening = TimeRuns(41, [&](int run) {
        moveOver(view->imgBackground, QPoint(5, 5));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        moveOver(view->chartCanvas, view->boxRect(1 + run % 2).topLeft() + QPoint(3, 3));
        while (!(frmPopup::isLoaded() && frmPopup::loaded()->isVisible()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    });

    row("pointer move over a box", hover, hoverFloor, "5 ms");
    std::printf("    boxes of \"%s\" and \"%s\", card shown: %s\n", qPrintable(hovered.value(0)),
                qPrintable(hovered.value(1)), card ? "yes" : "no");
    row("choosing an animal, page painted", choose, chooseFloor, "40 ms");
    row("card opened from the background", opening, hoverFloor, "none");
    UnloadAllForms();
    CloseDatabase();
    const bool ok = card && shown == 30 && hover.median < 5 && choose.median < 40;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
