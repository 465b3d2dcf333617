// Every place that lists, shows, renames, copies, moves or deletes picture files, on a herd where
// "Bella" and "Bella(1)" both hold pictures: each place takes Bella's files and only hers.
#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/PictureRenames.h"
#include "core/User.h"
#include "exchange/Backup.h"
#include "exchange/FixData.h"
#include "exchange/PedigreeHtml.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmTree.h"
#include "pedigree/ui/FamilyTreePage.h"
#include "pedigree/ui/PedigreeView.h"
#include "pedigree/ui/frmPopup.h"
#include "printing/CertificatePage.h"
#include "records/AnimalEditor.h"
#include "records/ui/IndividualPage.h"
#include "records/ui/frmPictures.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/PictureMenu.h"
#include "support/RecordLists.h"
#include "support/ScriptedFileChooser.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

// Unloads the picture manager, the hover card and the main window, then delivers deferred deletes
// so each row starts without windows from the last.
void unloadWindows()
{
    frmPictures::unload();
    frmPopup::unload();
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Pure colours to match against. JPEG is lossy, so a saved colour comes back close to its value
// rather than equal to it.
const QList<std::pair<QString, QColor>> kColours{
    {QStringLiteral("red"), Qt::red},     {QStringLiteral("green"), Qt::green}, {QStringLiteral("blue"), Qt::blue},
    {QStringLiteral("yellow"), Qt::yellow}, {QStringLiteral("white"), Qt::white}};

// The colour of the picture's middle, by the nearest of kColours; "none" for no picture.
QString colourOf(const QImage& image)
{
    if (image.isNull())
        return QStringLiteral("none");
    // The middle pixel is read. A red JPEG's centre near (254, 0, 0) is about 1 away from red and
    // about 255 from yellow, so it reads as "red".
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    QString best;
    // Starting from INT_MAX, the first colour is always taken. The strict < then keeps the earlier
    // entry of kColours on a tie.
    int distance = INT_MAX;
    for (const auto& [name, colour] : kColours) {
        const int d = qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green()) + qAbs(c.blue() - colour.blue());
        if (d < distance) {
            distance = d;
            best = name;
        }
    }
    return best;
}

// A label with no pixmap converts to a null image and reads as "none".
QString colourOf(const QLabel* label)
{
    return colourOf(label->pixmap().toImage());
}

QString colourOfFile(const QString& path)
{
    return colourOf(QImage(path));
}

void writePicture(const QString& path, const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // QVERIFY here only returns from this helper; the test is marked failed, but the caller
    // carries on.
    QVERIFY(image.save(path, "JPG"));
}

// Each file of the folder with the colour it holds: "Bella(0).jpg=red".
QStringList folderContents(const QString& folder)
{
    QStringList out;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        out << name + QLatin1Char('=') + colourOfFile(folder + name);
    out.sort(); // "Bella(0).jpg=red" before "Bella(1)(0).jpg=blue"
    return out;
}

QString fileName(const QString& path)
{
    // An empty slot yields an empty string, leaving nothing between the commas of a row's result.
    return path.isEmpty() ? QString() : QFileInfo(path).fileName();
}

// Two rabbits entered under one name, numbered by Fix Data's Mark Duplicates as a breeder gets
// them: Bella holds her pedigree picture (red, wide) and slot 1 (green), Bella(1) her pedigree
// picture (blue, tall) and slot 2 labelled "side" (yellow).
struct Twins {
    // The file "Bella(1).jpg" could read as Bella's slot 1 or as the picture of Bella(1) with no
    // slot. Every row's expected result settles it as Bella's.
    Twins()
    {
        NewDataFile(QStringLiteral("Twins"));
        unloadWindows();
        app().currentUser = std::make_shared<User>();
        for (int i = 0; i < 2; ++i)
            AddAnimal(QStringLiteral("Bella"), {{"owner", -1}, {"sold", 0}, {"deceased", 0}, {"sex", "female"}});
        // Kit's sire is Bella(1) and its dam is Bella. The HTML row relies on this to copy both
        // parents' pictures.
        AddAnimal(QStringLiteral("Kit"), {{"ps", "Bella(1)"}, {"pd", "Bella"}});
        const FixOutcome marked = MarkDuplicates(false);
        QVERIFY(marked.done());
        QCOMPARE(ColumnValues(QStringLiteral("SELECT name FROM tree ORDER BY id")),
                 (QStringList{"Bella", "Bella(1)", "Kit"}));
        files = &ScriptedFileChooser::install();
        pics = PictureFolder();
        QDir().mkpath(pics);
        // Red 80×40 and blue 40×80 let the certificate row tell the two pedigree pictures apart by
        // shape alone.
        writePicture(pics + QStringLiteral("Bella(0).jpg"), QSize(80, 40), Qt::red);
        writePicture(pics + QStringLiteral("Bella(1).jpg"), QSize(40, 40), Qt::green);
        writePicture(pics + QStringLiteral("Bella(1)(0).jpg"), QSize(40, 80), Qt::blue);
        writePicture(pics + QStringLiteral("Bella(1)(2) [side].jpg"), QSize(40, 40), Qt::yellow);
        camera = env.home() + QStringLiteral("/camera/");
        QDir().mkpath(camera);
        // Reading and clearing the prompt log here leaves each row with only its own boxes.
        env.prompt().messages(); // Mark Duplicates' notice is not this test's
        env.prompt().shown.clear();
    }
    ~Twins()
    {
        unloadWindows();
        setFileChooser(nullptr);
    }
    // A white photo to add.
    QString photo()
    {
        // The same camera file is rewritten on every call.
        writePicture(camera + QStringLiteral("IMG_1.jpg"), QSize(30, 30), Qt::white);
        return camera + QStringLiteral("IMG_1.jpg");
    }
    IndividualPage* individualPage(const QString& name = QStringLiteral("Bella"))
    {
        frmTree* w = ShowRecordPage(QStringLiteral("Individual"), {name});
        // Returns nullptr when the Individual page could not be shown.
        return w ? w->fmeIndividual : nullptr;
    }
    frmPictures* manager(int slot)
    {
        ShowPictureManager(QStringLiteral("Bella"));
        frmPictures* w = frmPictures::loaded();
        // The slot's radio button is clicked only when the manager is loaded; a null window is
        // returned without clicking.
        if (w)
            QTest::mouseClick(w->optPicture[slot], Qt::LeftButton, {}, QPoint(5, w->optPicture[slot]->height() / 2));
        return w;
    }
    TestEnv env;
    ScriptedFileChooser* files = nullptr;
    QString pics;
    QString camera;
};

void click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, w->height() / 2));
}

using Place = std::function<QString(Twins&)>;

// Ordered as folderContents sorts them: "Bella(1)(0)" comes before "Bella(1).jpg" because '('
// (0x28) sorts below '.' (0x2E).
const QStringList kUntouched{"Bella(0).jpg=red", "Bella(1)(0).jpg=blue", "Bella(1)(2) [side].jpg=yellow",
                             "Bella(1).jpg=green"};
const QStringList kBellasSlot1Gone{"Bella(0).jpg=red", "Bella(1)(0).jpg=blue", "Bella(1)(2) [side].jpg=yellow"};
const QStringList kBellasSlot1White{"Bella(0).jpg=red", "Bella(1)(0).jpg=blue", "Bella(1)(2) [side].jpg=yellow",
                                    "Bella(1).jpg=white"};
// A swap exchanges Bella's red pedigree picture and her green slot 1 under the same two names;
// Bella(1)'s files stay as they are.
const QStringList kBellasSwapped{"Bella(0).jpg=green", "Bella(1)(0).jpg=blue", "Bella(1)(2) [side].jpg=yellow",
                                 "Bella(1).jpg=red"};

} // namespace

class tst_PictureNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void eachPlaceTakesOnlyItsAnimalsFiles_data();
    void eachPlaceTakesOnlyItsAnimalsFiles();

private:
    QTemporaryDir m_settings;
};

void tst_PictureNames::eachPlaceTakesOnlyItsAnimalsFiles_data()
{
    QTest::addColumn<Place>("place");
    // An empty result means no prompt was shown.
    QTest::addColumn<QString>("result");      // what the place shows or asks
    QTest::addColumn<QStringList>("folder");  // "my pics" afterwards

    QTest::newRow("animal record") << Place([](Twins&) {
        QString out;
        for (const QString& name : {QStringLiteral("Bella"), QStringLiteral("Bella(1)")}) {
            Animal a;
            if (!a.SetCurrentAnimal(name))
                return QStringLiteral("not loaded");
            // Expected for Bella: her pedigree file, slot 1 "Bella(1).jpg", an empty slot 2 and no
            // label. For Bella(1): "Bella(1)(0).jpg", an empty slot 1 rather than Bella's file,
            // and slot 2 labelled "side".
            out += fileName(a.picture) + QLatin1Char(',') + fileName(a.picture_1) + QLatin1Char(',') +
                   fileName(a.picture_2) + QLatin1Char(',') + a.picLabel_2 + QLatin1Char('|');
        }
        return out;
    }) << "Bella(0).jpg,Bella(1).jpg,,|Bella(1)(0).jpg,,Bella(1)(2) [side].jpg,side|" << kUntouched;

    QTest::newRow("Individual page thumbnails") << Place([](Twins& t) {
        IndividualPage* p = t.individualPage();
        // Index 1 is the pedigree picture and index 2 is slot 1. Index 3, Bella's slot 2, must
        // show nothing rather than Bella(1)'s yellow side view.
        return p ? colourOf(p->imgCavy[1]) + QLatin1Char(',') + colourOf(p->imgCavy[2]) + QLatin1Char(',') +
                       colourOf(p->imgCavy[3])
                 : QString();
    }) << "red,green,none" << kUntouched;

    QTest::newRow("Individual page large view") << Place([](Twins& t) {
        IndividualPage* p = t.individualPage();
        if (!p)
            return QString();
        // Clicking a thumbnail puts it in the large view at index 0. Slot 1 has no label, so the
        // label text is empty.
        QTest::mouseClick(p->imgCavy[2], Qt::LeftButton, {}, p->imgCavy[2]->rect().center());
        return colourOf(p->imgCavy[0]) + QLatin1Char('|') + p->lblPicLabel->text();
    }) << "green|" << kUntouched;

    QTest::newRow("Individual page Add / Change") << Place([](Twins& t) {
        IndividualPage* p = t.individualPage();
        t.files->answer(t.photo());
        // The label prompt is answered with an empty label, so the new white file takes the
        // unlabelled name "Bella(1).jpg".
        t.env.prompt().answerInput(QString());
        PickPictureMenuItem(p, 2, QStringLiteral("Add / Change"));
        return t.env.prompt().messages().join(QLatin1Char('|'));
    }) << "" << kBellasSlot1White;

    QTest::newRow("Individual page Delete") << Place([](Twins& t) {
        PickPictureMenuItem(t.individualPage(), 2, QStringLiteral("Delete"));
        return t.env.prompt().messages().join(QLatin1Char('|'));
    }) << "" << kBellasSlot1Gone;

    QTest::newRow("Individual page Swap") << Place([](Twins& t) {
        IndividualPage* p = t.individualPage();
        PickPictureMenuItem(p, 2, QStringLiteral("Swap with pedigree picture"));
        // After the swap the pedigree thumbnail shows Bella's former slot 1 picture.
        return colourOf(p->imgCavy[1]);
    }) << "green" << kBellasSwapped;

    QTest::newRow("picture manager shows") << Place([](Twins& t) {
        frmPictures* w = t.manager(1);
        return w ? fileName(w->txtPicture->text()) + QLatin1Char(',') + colourOf(w->imgPictureThumb) : QString();
    }) << "Bella(1).jpg,green" << kUntouched;

    QTest::newRow("picture manager Change") << Place([](Twins& t) {
        frmPictures* w = t.manager(1);
        t.files->answer(t.photo());
        t.env.prompt().answerInput(QString());
        click(w->cmdPicture);
        return t.env.prompt().messages().join(QLatin1Char('|'));
    }) << "" << kBellasSlot1White;

    QTest::newRow("picture manager Remove") << Place([](Twins& t) {
        click(t.manager(1)->cmdDeletePic);
        return t.env.prompt().messages().join(QLatin1Char('|'));
    }) << "" << kBellasSlot1Gone;

    QTest::newRow("picture manager Swap") << Place([](Twins& t) {
        click(t.manager(1)->cmdSwap);
        return t.env.prompt().messages().join(QLatin1Char('|'));
    }) << "" << kBellasSwapped;

    QTest::newRow("hover card") << Place([](Twins&) {
        QString out;
        for (const QString& name : {QStringLiteral("Bella"), QStringLiteral("Bella(1)")}) {
            // The card is unloaded before each name, so the second reading is not the first
            // animal's card still on screen.
            frmPopup::unload();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            frmPopup::SetPopupAnimal(name);
            out += colourOf(frmPopup::instance()->imgPopup) + QLatin1Char(',');
        }
        return out;
    }) << "red,blue," << kUntouched;

    QTest::newRow("Family Tree") << Place([](Twins&) {
        QString out;
        for (const QString& name : {QStringLiteral("Bella"), QStringLiteral("Bella(1)")}) {
            frmTree* w = ShowRecordPage(QStringLiteral("Family Tree"), {name});
            out += w ? colourOf(w->fmeTree->pedigree1->imgPopup) + QLatin1Char(',') : QString();
        }
        return out;
    }) << "red,blue," << kUntouched;

    QTest::newRow("certificate") << Place([](Twins&) {
        QString out;
        for (const QString& name : {QStringLiteral("Bella"), QStringLiteral("Bella(1)")}) {
            app().currentAnimal = std::make_shared<Animal>();
            app().currentAnimal->SetCurrentAnimal(name);
            CertificatePage page;
            page.build(false);
            const PageItem& picture = page.item(PageItemKind::Picture);
            // Only the shape of the placed picture is compared: wide for Bella's 80×40 and tall
            // for Bella(1)'s 40×80.
            out += (picture.Width > picture.Height ? QStringLiteral("wide,") : QStringLiteral("tall,"));
        }
        return out;
    }) << "wide,tall," << kUntouched;

    QTest::newRow("HTML page") << Place([](Twins&) {
        app().currentAnimal = std::make_shared<Animal>();
        app().currentAnimal->SetCurrentAnimal(QStringLiteral("Kit"));
        BuildPedigreeHtml();
        // Kit's page copies its parents' pictures. The sire Bella(1) must come out blue and the
        // dam Bella red.
        const QString copies = app().dataFolder + QStringLiteral("html/") + PedigreePictureFolderName(QStringLiteral("Kit"));
        return colourOfFile(copies + QLatin1Char('/') + PedigreePictureFileName(QStringLiteral("Bella(1)"))) +
               QLatin1Char(',') + colourOfFile(copies + QLatin1Char('/') + PedigreePictureFileName(QStringLiteral("Bella")));
    }) << "blue,red" << kUntouched;

    QTest::newRow("rename in the animal editor") << Place([](Twins&) {
        Animal record;
        record.SetCurrentAnimal(QStringLiteral("Bella"));
        record.name = QStringLiteral("Belle");
        // Renaming Bella to Belle moves only her two files; Bella(1)'s remain under the old name.
        return SaveEditedAnimal(record, true, QStringLiteral("Bella"), NameCarry::Rename) ? fileName(record.picture_1)
                                                                                         : QStringLiteral("not saved");
    }) << "Belle(1).jpg"
       << QStringList{"Bella(1)(0).jpg=blue", "Bella(1)(2) [side].jpg=yellow", "Belle(0).jpg=red", "Belle(1).jpg=green"};

    QTest::newRow("rename finished after a crash") << Place([](Twins&) {
        PictureRenamePlan plan = PlanPictureRenames(QStringLiteral("Bella"), QStringLiteral("Belle"));
        plan.dataFile = app().dbMain->path();
        plan.animalId = app().dbMain->scalar(QStringLiteral("SELECT id FROM tree WHERE name = 'Bella'")).toLongLong();
        plan.oldStoredName = QStringLiteral("Bella");
        plan.newStoredName = QStringLiteral("Belle");
        // The plan is recorded, then the record is renamed straight in the database, leaving the
        // files unmoved. FinishPictureRenames must then move exactly Bella's two files.
        RecordPictureRenames(plan);
        app().dbMain->exec(QStringLiteral("UPDATE tree SET name = 'Belle' WHERE name = 'Bella'"));
        FinishPictureRenames(plan.dataFile, app().dbMain.get());
        return QString::number(plan.renames.size());
    }) << "2" << QStringList{"Bella(1)(0).jpg=blue", "Bella(1)(2) [side].jpg=yellow", "Belle(0).jpg=red", "Belle(1).jpg=green"};

    QTest::newRow("Fix Data Join Titles") << Place([](Twins&) {
        // Joining the "CH" prefix renames Bella to "CH Bella", and her two files must follow that
        // name.
        app().dbMain->exec(QStringLiteral("UPDATE tree SET prefix = 'CH' WHERE name = 'Bella'"));
        return JoinTitles().done() ? QString() : QStringLiteral("failed");
    }) << "" << QStringList{"Bella(1)(0).jpg=blue", "Bella(1)(2) [side].jpg=yellow", "CH Bella(0).jpg=red",
                             "CH Bella(1).jpg=green"};

    QTest::newRow("deleting the animal") << Place([](Twins& t) {
        // Three Yes answers are queued for the confirmations the deletion may ask.
        t.env.prompt().answer(Prompt::Answer::Yes);
        t.env.prompt().answer(Prompt::Answer::Yes);
        t.env.prompt().answer(Prompt::Answer::Yes);
        Animal record;
        record.SetCurrentAnimal(QStringLiteral("Bella"));
        record.Delete();
        QStringList offered;
        for (const QString& m : t.env.prompt().messages()) {
            if (m.startsWith(QLatin1String("Delete Picture|")))
                offered << m.section(QStringLiteral("the picture "), 1).section(QStringLiteral(" from"), 0, 0);
        }
        return offered.join(QLatin1Char(','));
    }) << "Bella(0).jpg,Bella(1).jpg" << QStringList{"Bella(1)(0).jpg=blue", "Bella(1)(2) [side].jpg=yellow"};

    QTest::newRow("backup copy") << Place([](Twins& t) {
        const QString copy = t.env.home() + QStringLiteral("/copy/");
        if (!CopyDataFolder(copy, app().dataFolder, false, false))
            return QStringLiteral("not copied");
        // The backup's picture folder must hold the same names and colours as the source.
        return folderContents(copy + QStringLiteral("my pics/")).join(QLatin1Char(','));
    }) << kUntouched.join(QLatin1Char(',')) << kUntouched;
}

void tst_PictureNames::eachPlaceTakesOnlyItsAnimalsFiles()
{
    QFETCH(Place, place);
    QFETCH(QString, result);
    QFETCH(QStringList, folder);
    // Each row gets a fresh Twins, so one row's changes to files or records never reach the next.
    Twins twins;
    QCOMPARE(place(twins), result);
    // The folder check runs after the place, catching files it touched that belonged to the other
    // animal.
    QCOMPARE(folderContents(twins.pics), folder);
}

QTEST_MAIN(tst_PictureNames)
#include "tst_picturenames.moc"
