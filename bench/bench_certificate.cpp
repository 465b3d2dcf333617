// Times a five-generation certificate page with a background, the animal's picture and connectors,
// built and drawn to a PDF file. Run on one core:
// QT_QPA_PLATFORM=offscreen taskset -c 0 ./bench_certificate [kept.pdf [preview.png]]
// The second file, when given, gets the same page as the designer's preview draws it at zoom 1.
#include "bench/BenchSupport.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/User.h"
#include "printing/CertificatePage.h"
#include "printing/PageRenderer.h"
#include "printing/PrintTarget.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Two digits cover slots 0 to 62, e.g. slot 7 gives "Animal 07".
QString animalName(int slot)
{
    return QStringLiteral("Animal %1").arg(slot, 2, 10, QLatin1Char('0'));
}

// Slot 0 and its 62 ancestors, every one with its details.
void fill(Database& db)
{
    // Slots form a binary heap: slot s has its sire at 2s+1 and dam at 2s+2, so slot 0 is Animal
    // 01 x Animal 02 and slot 30 is 61 x 62. Slots 31 to 62 get Unknown parents, giving 63
    // animals, the subject and five generations above it; odd slots, the sires, are male.
    Database::Transaction t(db);
    for (int slot = 0; slot <= 62; ++slot) {
        const QString sire = 2 * slot + 1 <= 62 ? animalName(2 * slot + 1) : QStringLiteral("Unknown");
        const QString dam = 2 * slot + 2 <= 62 ? animalName(2 * slot + 2) : QStringLiteral("Unknown");
        db.exec(QStringLiteral("INSERT INTO tree (name, colour, breed, sex, dob, ps, pd, tag, prefix) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {animalName(slot), QStringLiteral("Agouti"), QStringLiteral("Rex"),
                 slot % 2 ? QStringLiteral("male") : QStringLiteral("female"), QStringLiteral("2024-05-17"), sire, dam,
                 QStringLiteral("T%1").arg(slot), slot % 5 == 1 ? QStringLiteral("CH") : QString()});
    }
    t.commit();
}

// Writes an image of one colour; QImage::save picks the format from the file's suffix.
void writePicture(const QString& path, const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication qapp(argc, argv);
    QTemporaryDir dir;
    if (OpenNewBenchFile(dir.path()).isEmpty())
        return 1;
    fill(*app().dbMain);
    // The folder ends with a slash because file names are appended to it directly; the layout's
    // background names the file written into it below.
    app().imagesFolder = dir.path() + QStringLiteral("/images/");
    QDir().mkpath(app().imagesFolder);
    writePicture(app().imagesFolder + QStringLiteral("background.jpg"), QSize(1600, 1100), QColor(250, 245, 225));
    // The animal's picture lies outside the images folder and is handed over by full path, on the
    // current animal and in the page parameters.
    const QString picture = dir.path() + QStringLiteral("/animal.jpg");
    writePicture(picture, QSize(1200, 900), QColor(120, 90, 60));

    auto user = std::make_shared<User>();
    user->BreedName = QStringLiteral("Ann Hara");
    user->Stud = QStringLiteral("Hillside Stud");
    user->Father = QStringLiteral("Sire");
    user->Mother = QStringLiteral("Dam");
    app().currentUser = user;
    app().currentAnimal = std::make_shared<Animal>();
    app().currentAnimal->SetCurrentAnimal(animalName(0));
    app().currentAnimal->picture = picture;

    PrintSettings layout;
    layout.Orientation = 1;
    layout.Margin = 5;
    layout.FontName = layout.TitleFontName = layout.subjectFontName = QStringLiteral("DejaVu Sans");
    layout.fontSize = 8;
    layout.titlefontSize = 24;
    layout.subjectfontSize = 10;
    layout.FontColour = layout.TitleFontColour = layout.subjectFontColour = QStringLiteral("0");
    layout.showBorder = layout.showShadow = 1;
    layout.picsize = 100;
    layout.LineColour = QStringLiteral("Straight Space");
    layout.background = QStringLiteral("background.jpg");
    layout.logoSize = 100;

    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.path() + QStringLiteral("/page.pdf");
    // Each call builds a new page and a new PDF writer and draws into it, so a timed run covers
    // building the five-generation tree, opening the file and drawing.
    const auto drawPage = [&] {
        CertificatePage page;
        page.inputs.generationChoice = Generations::Five;
        page.build(true);
        QPdfWriter writer(out);
        writer.setPageSize(QPageSize(QPageSize::A4));
        PagedTarget target(writer);
        PedigreePageParameters p = PageParametersFromLayout(layout);
        p.target = &target;
        p.page = &page;
        p.animalPicture = picture;
        // Lets the drawing code turn the writer's page; the preview below sets no such callback.
        p.setPrinterOrientation = [&](QPageLayout::Orientation o) { writer.setPageOrientation(o); };
        PrintPedigreePage(p);
    };
    drawPage(); // fonts and files warmed up
    // Pass or fail rests on the median of 21 runs against 300 ms, and the exit code repeats that
    // test.
    const Stats s = TimeRuns(21, drawPage);
    std::printf("five-generation page to PDF (build + draw): min %.1f ms, median %.1f ms, p95 %.1f ms, "
                "cpu median %.1f ms\n", s.min, s.median, s.p95, s.cpuMedian);
    std::printf("%s (limit 300 ms)\n", s.median < 300 ? "PASS" : "FAIL");
    if (argc > 2) {
        CertificatePage page;
        page.inputs.generationChoice = Generations::Five;
        page.build(true);
        QImage preview(QSize(1123, 794), QImage::Format_RGB32); // landscape A4 at 96 dpi
        preview.fill(Qt::white);
        {
            // The inner block ends the target's life before the image is saved.
            PreviewTarget target(preview);
            PedigreePageParameters p = PageParametersFromLayout(layout);
            p.target = &target;
            p.page = &page;
            // The preview sets zoom 1; the PDF parameters keep the zoom PageParametersFromLayout
            // gives.
            p.zoom = 1;
            p.animalPicture = picture;
            PrintPedigreePage(p);
        }
        preview.save(QString::fromLocal8Bit(argv[2]));
    }
    app().dbMain.reset(); // before the application goes
    return s.median < 300 ? 0 : 1;
}
