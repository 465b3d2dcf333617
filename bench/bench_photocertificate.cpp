// Times a certificate printed to PDF with a camera's photo (4000 x 3000) as the animal's picture,
// beside the same page without the photo (its floor):
//   QT_QPA_PLATFORM=offscreen bench_photocertificate make PHOTO.jpg     # writes the photo once
//   QT_QPA_PLATFORM=offscreen taskset -c 0 bench_photocertificate photo PHOTO.jpg [runs [kept.pdf]]
//   QT_QPA_PLATFORM=offscreen taskset -c 0 bench_photocertificate none PHOTO.jpg [runs]
// Each run builds the page and draws it into a new PDF file. Limits: 100 ms and a PDF under 1 MB.
#include "bench/BenchSupport.h"
#include "core/Animal.h"
#include "core/User.h"
#include "printing/BuiltInLayouts.h"
#include "printing/CertificatePage.h"
#include "printing/PageRenderer.h"
#include "printing/PrintTarget.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// A photo with grain, so that it compresses as a real one does.
bool makePhoto(const QString& path)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    quint32 seed = 7;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 27);
            line[x] = qRgb(90 + grain + x % 40, 70 + grain + y % 50, 50 + grain);
        }
    }
    return image.save(path, "JPG", 90);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication qapp(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString photo = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if ((mode != QLatin1String("make") && mode != QLatin1String("photo") && mode != QLatin1String("none"))
        || photo.isEmpty()) {
        std::fprintf(stderr, "usage: bench_photocertificate make|photo|none PHOTO.jpg [runs [kept.pdf]]\n");
        return 2;
    }
    if (mode == QLatin1String("make"))
        return makePhoto(photo) ? 0 : 1;
    const int runs = argc > 3 ? std::max(1, QByteArray(argv[3]).toInt()) : 21;

    QTemporaryDir dir;
    if (OpenNewBenchFile(dir.path()).isEmpty())
        return 1;
    app().imagesFolder = dir.path() + QStringLiteral("/images/");
    app().dbMain->exec(QStringLiteral("INSERT INTO tree (name, sex, ps, pd, colour, breed) VALUES "
                                      "('Bella', 'female', 'Maximus', 'Daisy', 'Agouti', 'Rex'), "
                                      "('Maximus', 'male', NULL, NULL, 'Black', 'Rex'), "
                                      "('Daisy', 'female', NULL, NULL, 'Fawn', 'Rex')"));
    auto user = std::make_shared<User>();
    user->BreedName = QStringLiteral("Ann Hara");
    user->Stud = QStringLiteral("Hillside Stud");
    user->Country = QStringLiteral("United Kingdom");
    app().currentUser = user;
    app().currentAnimal = std::make_shared<Animal>();
    app().currentAnimal->SetCurrentAnimal(QStringLiteral("Bella"));
    app().currentAnimal->picture = photo;

    PrintSettings layout = BuiltInLayout(0);
    layout.whichgraphic = mode == QLatin1String("photo") ? 0 : 2;
    layout.showShadow = 1;
    const QString out = argc > 4 ? QString::fromLocal8Bit(argv[4]) : dir.path() + QStringLiteral("/page.pdf");
    const auto print = [&] {
        CertificatePage page;
        page.inputs.generationChoice = layout.generationChoice;
        page.build(true);
        QPdfWriter writer(out);
        writer.setPageSize(QPageSize(QPageSize::A4));
        PagedTarget target(writer);
        PedigreePageParameters p = PageParametersFromLayout(layout);
        p.target = &target;
        p.page = &page;
        p.animalPicture = photo;
        p.setPrinterOrientation = [&](QPageLayout::Orientation o) { writer.setPageOrientation(o); };
        PrintPedigreePage(p);
    };
    print(); // fonts and files warmed up
    const Stats s = TimeRuns(runs, print);
    const qint64 bytes = QFileInfo(out).size();
    std::printf("certificate with %s to PDF: min %.1f ms, median %.1f ms, p95 %.1f ms, cpu median %.1f ms; "
                "PDF %lld bytes\n",
                mode == QLatin1String("photo") ? "a 4000 x 3000 photo" : "no photo", s.min, s.median, s.p95,
                s.cpuMedian, static_cast<long long>(bytes));
    const bool pass = s.median < 100 && bytes < 1000 * 1000;
    std::printf("%s (limits 100 ms, 1 MB)\n", pass ? "PASS" : "FAIL");
    app().dbMain.reset(); // before the application goes
    return pass ? 0 : 1;
}
