#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Platform.h"
#include "core/User.h"
#include "core/ui/UiHooks.h"
#include "mainwindow/ui/frmTree.h"
#include "pedigree/ui/PedigreeView.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// A herd file, its settings, and a pedigree view inside a host window named as the main window.
struct Chart {
    Chart()
    {
        NewDataFile(QStringLiteral("Chart"));
        frmTree::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto user = std::make_shared<User>();
        user->Male = QStringLiteral("Buck");
        user->Female = QStringLiteral("Doe");
        user->Father = QStringLiteral("Sire");
        user->Mother = QStringLiteral("Dam");
        user->Prefix = QStringLiteral("Ch,GC");
        app().currentUser = user;
        app().imagesFolder = app().appDataFolder + QStringLiteral("images/");
        host = std::make_unique<QWidget>();
        host->setObjectName(QStringLiteral("frmTree"));
        host->resize(1000, 700);
        view = new pedigree(host.get());
        view->resize(1000, 650);
    }
    ~Chart()
    {
        host.reset();
        frmTree::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Makes the named animal current (a row is added when missing) and draws its pedigree.
    int show(const QString& name, int generations, int noPopups = 0)
    {
        app().currentAnimal = std::make_shared<Animal>();
        if (!name.isEmpty())
            app().currentAnimal->SetCurrentAnimal(name);
        int lastSlot = 17;
        view->showPedigree(app().currentAnimal->dbName, names, lastSlot, host.get(), generations, noPopups);
        return lastSlot;
    }
    TestEnv env;
    std::unique_ptr<QWidget> host;
    pedigree* view = nullptr;
    QStringList names;
};

QRect pixelsOf(const ChartRect& r)
{
    return TwipsToPixelRect(r.left, r.top, r.width, r.height);
}

} // namespace

class tst_PedigreeView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void generationsChooseLayout_data();
    void generationsChooseLayout();
    void fiveAfterSevenParksAndSevenBringsBack();
    void animalWithoutNameOnlyClears();
    void homePositionMovesChartOnly();
    void bracketPicture();
    void connectorFoldersAndBackground();

private:
    QTemporaryDir m_settings;
};

void tst_PedigreeView::generationsChooseLayout_data()
{
    QTest::addColumn<int>("generations");
    QTest::addColumn<int>("lastSlot");
    QTest::addColumn<bool>("pad");
    QTest::newRow("4") << 4 << 62 << false;
    QTest::newRow("7") << 7 << 254 << true;
    QTest::newRow("5") << 5 << 254 << true;
    QTest::newRow("0") << 0 << 254 << true;
}

void tst_PedigreeView::generationsChooseLayout()
{
    QFETCH(int, generations);
    QFETCH(int, lastSlot);
    QFETCH(bool, pad);
    Chart chart;
    AddAnimal(QStringLiteral("Star"));
    QCOMPARE(chart.show(QStringLiteral("Star"), generations), lastSlot);
    QCOMPARE(chart.view->imgExplore->isVisibleTo(chart.host.get()), pad);
    // The children stand where the geometry says.
    const PedigreeChart& c = chart.view->chart();
    QCOMPARE(chart.view->bracket[0]->geometry(), pixelsOf(c.bracket(0)));
    QCOMPARE(chart.view->lblCavy[2]->pos(), pixelsOf(c.box(2)).topLeft());
    QCOMPARE(c.bracket(0).top, generations == 4 ? 2050 : 7295);
}

void tst_PedigreeView::fiveAfterSevenParksAndSevenBringsBack()
{
    Chart chart;
    AddAnimal(QStringLiteral("Star"));
    const PedigreeChart& c = chart.view->chart();
    // Design lefts until a five-generation display.
    QCOMPARE((QList<int>{c.frame().left, c.photo().left, c.box(0).left}), (QList<int>{0, 45, 60}));
    chart.show(QStringLiteral("Star"), 7);
    QCOMPARE((QList<int>{c.frame().left, c.photo().left, c.box(0).left}), (QList<int>{0, 45, 60}));

    chart.show(QStringLiteral("Star"), 4);
    QCOMPARE((QList<int>{c.frame().left, c.photo().left, c.box(0).left}), (QList<int>{0, 60, 85}));
    const int parked = TwipsToPixels(-5000, TwipsPerPixelX());
    for (int slot = 31; slot < 255; ++slot)
        QCOMPARE(chart.view->lblCavy[slot]->x(), parked);
    for (int b = 15; b < 127; ++b)
        QCOMPARE(chart.view->bracket[b]->x(), parked);
    for (int h = 4; h < 7; ++h)
        QCOMPARE(chart.view->lblAnimal[h]->x(), parked);
    QVERIFY(chart.view->bracket[14]->x() > 0);
    QVERIFY(!chart.view->imgExplore->isVisibleTo(chart.host.get()));

    chart.show(QStringLiteral("Star"), 7);
    QCOMPARE(chart.view->lblCavy[254]->x(), TwipsToPixels(19215, TwipsPerPixelX()));
    QCOMPARE(chart.view->bracket[126]->x(), TwipsToPixels(18915, TwipsPerPixelX()));
    QCOMPARE(chart.view->lblAnimal[6]->x(), TwipsToPixels(18915, TwipsPerPixelX()));
    QVERIFY(chart.view->imgExplore->isVisibleTo(chart.host.get()));
    QCOMPARE((QList<int>{c.frame().left, c.photo().left, c.box(0).left}), (QList<int>{0, 60, 85}));
}

void tst_PedigreeView::animalWithoutNameOnlyClears()
{
    Chart chart;
    AddAnimal(QStringLiteral("Star"));
    chart.show(QStringLiteral("Star"), 4);
    const QVector<ChartRect> before = chart.view->chart().elements();

    QCOMPARE(chart.show(QString(), 7), 17); // last slot untouched
    QCOMPARE(chart.view->chart().elements().mid(2), before.mid(2)); // no layout ran
    QVERIFY(chart.view->imgExplore->isHidden()); // the five-generation state stays
    QVERIFY(chart.view->lblCavy[0]->isVisibleTo(chart.host.get()));
    QCOMPARE(chart.view->lblCavy[0]->text(), QString());
    for (int slot = 1; slot < 255; ++slot)
        QVERIFY(chart.view->lblCavy[slot]->isHidden());
    for (auto* b : chart.view->bracket)
        QVERIFY(b->isHidden());
    for (auto* h : chart.view->lblAnimal)
        QVERIFY(h->isHidden());
    QVERIFY(chart.view->imgBackground->pixmap().toImage().width() > 0); // the background is still loaded
}

void tst_PedigreeView::homePositionMovesChartOnly()
{
    Chart chart;
    AddAnimal(QStringLiteral("Star"));
    chart.show(QStringLiteral("Star"), 7);
    pedigree* v = chart.view;
    const QList<QRect> fixed{v->imgBackground->geometry(), v->imgExplore->geometry(), v->hScrollPedigree->geometry(),
                             v->vScrollPedigree->geometry(), v->cmdScroll->geometry()};
    const QPoint boxAt = v->lblCavy[5]->pos();
    const int leftBefore = v->chart().box(5).left;

    v->moveChart(-6200, -9100);
    QCOMPARE(v->chart().box(5).left, leftBefore - 6200);
    QCOMPARE(v->lblCavy[5]->pos(), pixelsOf(v->chart().box(5)).topLeft());
    QVERIFY(v->lblCavy[5]->pos() != boxAt);
    v->resetHorizontal();
    v->resetVertical();
    const PedigreeChart& c = v->chart();
    QVERIFY(c.frame().top >= 1 && c.frame().top <= 500);
    QVERIFY(c.box(0).left >= 0 && c.box(0).left <= 788);
    QCOMPARE(v->shpSubjectAnimal->geometry(), pixelsOf(c.frame()));
    QCOMPARE(v->lblCavy[5]->pos(), pixelsOf(c.box(5)).topLeft());
    QCOMPARE(v->hScrollPedigree->value(), 0);
    QCOMPARE(v->vScrollPedigree->value(), 0);
    QCOMPARE((QList<QRect>{v->imgBackground->geometry(), v->imgExplore->geometry(), v->hScrollPedigree->geometry(),
                           v->vScrollPedigree->geometry(), v->cmdScroll->geometry()}),
             fixed);
}

void tst_PedigreeView::bracketPicture()
{
    Chart chart;
    AddAnimal(QStringLiteral("Star"), {{"ps", "Sire"}});
    AddAnimal(QStringLiteral("Sire"));
    chart.show(QStringLiteral("Star"), 4);
    PedigreeBracket* b = chart.view->bracket[0];
    b->resize(30, 200); // any size: the picture is stretched to it
    const QImage img = b->grab().toImage();
    const auto dark = [&](double x, double y) {
        const QColor c = img.pixelColor(int(x * (img.width() - 1)), int(y * (img.height() - 1)));
        return c.alpha() > 128 && c.lightness() < 100;
    };
    QVERIFY(dark(0.0, 0.01));  // top arm
    QVERIFY(dark(0.95, 0.01));
    QVERIFY(dark(0.0, 0.30));  // stem above the gap
    QVERIFY(!dark(0.0, 0.40)); // the gap, 37 % to 64 %
    QVERIFY(!dark(0.0, 0.60));
    QVERIFY(dark(0.0, 0.70));  // stem below the gap
    QVERIFY(dark(0.95, 0.99)); // bottom arm
    QVERIFY(!dark(0.95, 0.5)); // open to the right
}

void tst_PedigreeView::connectorFoldersAndBackground()
{
    Chart chart;
    AddAnimal(QStringLiteral("Star"));
    QDir().mkpath(app().appDataFolder + QStringLiteral("Connectors"));
    QDir().mkpath(app().dataFolder + QStringLiteral("Connectors"));
    chart.show(QStringLiteral("Star"), 7);
    QVERIFY(!QDir(app().appDataFolder + QStringLiteral("Connectors")).exists());
    QVERIFY(!QDir(app().dataFolder + QStringLiteral("Connectors")).exists());

    // A folder holding the user's copies stays.
    QDir().mkpath(app().appDataFolder + QStringLiteral("Connectors"));
    QFile own(app().appDataFolder + QStringLiteral("Connectors/mine.svg"));
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.close();
    chart.show(QStringLiteral("Star"), 7);
    QVERIFY(QFile::exists(own.fileName()));

    // The background is the picture of the images folder; a missing one changes nothing, silently.
    const QImage first = chart.view->imgBackground->pixmap().toImage();
    QVERIFY(!first.isNull());
    QCOMPARE(chart.view->imgBackground->size(), chart.host->size());
    QFile::remove(app().imagesFolder + QStringLiteral("background - Blue tree.jpg"));
    chart.show(QStringLiteral("Star"), 7);
    QCOMPARE(chart.view->imgBackground->pixmap().toImage(), first);
    QVERIFY(chart.env.prompt().shown.isEmpty());
}

QTEST_MAIN(tst_PedigreeView)
#include "tst_pedigreeview.moc"
