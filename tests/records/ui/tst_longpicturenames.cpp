/*
 * Each test builds a fresh herd through the Herd fixture: a new data file with a long-named
 * animal, its twin that differs only in the last letter, "Shorty", a scripted file chooser and a
 * pedigree picture already filed for the twin. A test then drives one way in (picture manager, the
 * animal editor's rename, or the Individual page) by queuing chooser and prompt answers before the
 * click that asks for them. It then checks three things: the picture folder's file names, their
 * byte lengths, and the slots a freshly loaded Animal reports. The test is data-driven over five
 * scripts and three ways in.
 */
#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/PictureRenames.h"
#include "core/User.h"
#include "mainwindow/ui/frmTree.h"
#include "records/AnimalEditor.h"
#include "records/PictureFiles.h"
#include "records/ui/AnimalEditorCommands.h"
#include "records/ui/IndividualPage.h"
#include "records/ui/SelfFillingComboBox.h"
#include "records/ui/frmAdd.h"
#include "records/ui/frmPictures.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/PictureMenu.h"
#include "support/RecordLists.h"
#include "support/ScriptedFileChooser.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Pictures of animals whose names fill 255 letters, in every script: each door that files a picture
// under the animal's name files it within the system's 255 bytes, the animal finds it again, and an
// animal whose long name shares the start finds only its own.

namespace {

// Unloads the picture manager, the animal editor and the main window, then delivers pending
// DeferredDelete events so that deletions they posted happen now, before the next data file is set
// up.
void unloadWindows()
{
    frmPictures::unload();
    frmAdd::unload();
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Hidden files are listed too, so any stray file in the picture folder would be counted;
// directories are not. Sorting by name makes whole-list comparisons order-stable.
QStringList pics()
{
    return QDir(PictureFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QString repeated(const QString& letter, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += letter;
    return text;
}

// A file that is missing or cannot be read yields an empty QByteArray, not an error.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Clicks 5 pixels in from the left edge at half height, not at the widget's centre.
void click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, w->height() / 2));
}

// The slots of the animal as a freshly loaded record finds them.
Animal loaded(const QString& name)
{
    // The bool from SetCurrentAnimal is discarded, so callers judge the load by the fields they
    // read.
    Animal a;
    a.SetCurrentAnimal(name);
    return a;
}

// Renamed as the animal editor saves a new name: the pictures follow.
bool RenameAnimal(const QString& from, const QString& to)
{
    Animal record;
    // An unknown old name returns false before anything is saved.
    if (!record.SetCurrentAnimal(from))
        return false;
    // Both the shown name and the stored name take the new value. Passing the old name with
    // NameCarry::Rename is what asks the save to carry the pictures along.
    record.name = to;
    record.dbName = to;
    return SaveEditedAnimal(record, true, from, NameCarry::Rename);
}

// Two animals whose names differ only in their last letter, and a short-named one; the twin
// already has a pedigree picture of its own.
struct Herd {
    // Name and twin share every letter but the last ('1' against '2'). Any lookup that matched on
    // the shared start would therefore reach the twin's files.
    explicit Herd(const QString& base) : name(base + QLatin1Char('1')), twin(base + QLatin1Char('2'))
    {
        NewDataFile(QStringLiteral("Rabbits"));
        unloadWindows();
        auto user = std::make_shared<User>();
        user->Animaltype = QStringLiteral("Rabbit");
        app().currentUser = user;
        AddAnimal(name, {{"owner", -1}, {"sold", 0}, {"deceased", 0}});
        AddAnimal(twin, {{"owner", -1}, {"sold", 0}, {"deceased", 0}});
        AddAnimal(QStringLiteral("Shorty"), {{"owner", -1}, {"sold", 0}, {"deceased", 0}});
        // Every file dialog in this fixture is answered from the queue filled with
        // files->answer(); the destructor clears the chooser again.
        files = &ScriptedFileChooser::install();
        camera = env.home() + QStringLiteral("/camera/");
        QDir().mkpath(camera);
        QDir().mkpath(PictureFolder());
        // The twin's picture is filed through slot 0 before any door acts. An empty path here
        // means that filing failed, which the test checks first.
        twinPicture = ChangePicture(twin, 0, photo(QStringLiteral("twin.jpg"), 30, 20), {}, {}).path;
    }
    ~Herd()
    {
        unloadWindows();
        setFileChooser(nullptr);
    }
    // Width and height also set the fill colour, so photos of different sizes differ in bytes too.
    // For example, 40×60 gives QColor(40, 60, 90). The full path is returned.
    QString photo(const QString& file, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(width, height, 90));
        image.save(camera + file, "JPG");
        return camera + file;
    }
    // Members are built before the constructor body and destroyed after ~Herd's body, so the test
    // environment outlives both the setup and the unloading.
    TestEnv env;
    QString name;
    QString twin;
    QString twinPicture;
    ScriptedFileChooser* files = nullptr;
    QString camera;
};

} // namespace

class tst_LongPictureNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // User-scope native settings are pointed into the temporary directory, so the rows never touch
    // the running user's own settings files.
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void everyDoorFilesAndFindsTheAnimalsOwn_data();
    void everyDoorFilesAndFindsTheAnimalsOwn();
    void shortNamesAndFilesAlreadyStoredKeepTheirNames();
    void aLabelTooLongForTheFileNameSaysSo();

private:
    // Kept for the whole test object, so the settings path stays valid across every row.
    QTemporaryDir m_settings;
};

void tst_LongPictureNames::everyDoorFilesAndFindsTheAnimalsOwn_data()
{
    QTest::addColumn<QString>("base"); // the animal's name without its last letter
    QTest::addColumn<QString>("door");
    // 254 letters and the last one: 255 letters, up to 1,000 bytes.
    const QList<std::pair<const char*, QString>> names{
        {"ASCII", repeated(QStringLiteral("a"), 254)},
        {"accented", repeated(QStringLiteral("é"), 254)},
        {"CJK", repeated(QStringLiteral("馬"), 254)},
        {"emoji", repeated(QStringLiteral("🐇"), 127)},
        {"combining accents", repeated(QStringLiteral("e\u0301"), 127)},
    };
    // 5 name kinds × 3 ways in = 15 rows. Every base is 254 QChars, and the last letter makes 255.
    // In UTF-8 that is 255 bytes for ASCII, 509 for é, 763 for 馬, 509 for the 🐇 names (127 × 4 +
    // 1) and 382 for e + combining acute (127 × 3 + 1).
    for (const auto& [kind, base] : names) {
        for (const char* door : {"picture manager", "rename", "Individual page"})
            QTest::addRow("%s, %s", kind, door) << base << QString::fromLatin1(door);
    }
}

void tst_LongPictureNames::everyDoorFilesAndFindsTheAnimalsOwn()
{
    QFETCH(QString, base);
    QFETCH(QString, door);
    Herd herd(base);
    // Proves the fixture managed to file the twin's own picture before the door under test runs.
    QVERIFY(!herd.twinPicture.isEmpty());
    // Snapshot of the twin's bytes, compared at the end to show that no door overwrote its file.
    const QByteArray twinBytes = contents(herd.twinPicture);
    // The two photos have swapped dimensions, so their contents can be told apart.
    const QString side = herd.photo(QStringLiteral("side.jpg"), 40, 60);
    const QString head = herd.photo(QStringLiteral("head.jpg"), 60, 40);

    // Head goes into slot 0 and side into slot 3, then Swap exchanges them. That is why the checks
    // below expect side as the pedigree picture and head in slot 3. Each answer is queued before
    // the click that will ask for it.
    if (door == QLatin1String("picture manager")) {
        app().currentAnimal = std::make_shared<Animal>(loaded(herd.name));
        ShowPictureManager(herd.name);
        frmPictures* w = frmPictures::loaded();
        QVERIFY(w);
        click(w->optPicture[0]);
        herd.files->answer(head);
        herd.env.prompt().answerInput(QStringLiteral("head"));
        click(w->cmdPicture);
        click(w->optPicture[3]);
        herd.files->answer(side);
        herd.env.prompt().answerInput(QStringLiteral("side"));
        click(w->cmdPicture);
        click(w->cmdSwap);
    } else if (door == QLatin1String("rename")) {
        // Shorty's pictures follow it to the long name.
        QVERIFY(QFile::copy(head, PictureFolder() + QStringLiteral("Shorty(3) [head].jpg")));
        QVERIFY(QFile::copy(side, PictureFolder() + QStringLiteral("Shorty(0) [side].jpg")));
        // Frees the long name so that Shorty can be renamed to it.
        app().dbMain->exec(QStringLiteral("DELETE FROM tree WHERE name = ?"), {herd.name});
        app().currentAnimal = std::make_shared<Animal>(loaded(QStringLiteral("Shorty")));
        ShowEditCurrentRecord();
        frmAdd* editor = frmAdd::loaded();
        QVERIFY(editor);
        editor->searchList->setEditText(herd.name);
        // Confirms the combo box keeps all 255 QChars of the typed name rather than cutting it.
        QCOMPARE(editor->searchList->currentText(), herd.name);
        // The Ok is queued for the rename confirmation; the comparison after the save proves it
        // was the only box shown.
        herd.env.prompt().answer(Prompt::Answer::Ok);
        editor->cmdSave->click();
        QCOMPARE(herd.env.prompt().messages(), QStringList{"Replace Record?|Are you sure you want to rename Shorty to " +
                                                           herd.name + "?"});
    } else {
        // Opens the page on a list of two animals at index 0, so the long-named animal is current.
        frmTree* main = ShowRecordPage(QStringLiteral("Individual"), {herd.name, herd.twin}, 0);
        QVERIFY(main);
        IndividualPage* p = main->fmeIndividual;
        QCOMPARE(app().currentAnimal->name, herd.name);
        herd.files->answer(head);
        herd.env.prompt().answerInput(QStringLiteral("head"));
        // Page index 1 is slot 0 and index 4 is slot 3, so after the swap the side view is the
        // pedigree picture and head stays in slot 3, as the end checks expect.
        PickPictureMenuItem(p, 1, QStringLiteral("Add / Change"));
        herd.files->answer(side);
        herd.env.prompt().answerInput(QStringLiteral("side"));
        PickPictureMenuItem(p, 4, QStringLiteral("Add / Change"));
        PickPictureMenuItem(p, 4, QStringLiteral("Swap with pedigree picture"));
        QVERIFY(!p->imgCavy[4]->pixmap().isNull());
    }

    // No box says anything failed; every file name fits; the twin's picture is as it was.
    for (const QString& m : herd.env.prompt().messages())
        QVERIFY2(m.startsWith(QLatin1String("Replace Record?")), qPrintable(m));
    // Exactly three files: the animal's two and the twin's. Each name is measured in bytes of the
    // file system's encoding, against the 255-byte limit.
    const QStringList files = pics();
    QCOMPARE(files.size(), 3);
    for (const QString& f : files)
        QVERIFY2(QFile::encodeName(f).size() <= 255, qPrintable(f));
    QCOMPARE(contents(herd.twinPicture), twinBytes);

    // The animal finds its two pictures, the side view as pedigree picture; the twin only its own.
    Animal animal = loaded(herd.name);
    QCOMPARE(contents(animal.picture), contents(side));
    QCOMPARE(animal.picLabel, QStringLiteral("side"));
    QCOMPARE(contents(animal.picture_3), contents(head));
    QCOMPARE(animal.picLabel_3, QStringLiteral("head"));
    // Slot 0 and slot 3 were checked above; every other slot must be empty.
    for (int slot : {1, 2, 4, 5, 6, 7, 8, 9})
        QCOMPARE(animal.pictureField(slot), QString());
    Animal twin = loaded(herd.twin);
    QCOMPARE(twin.picture, herd.twinPicture);
    for (int slot = 1; slot <= 9; ++slot)
        QCOMPARE(twin.pictureField(slot), QString());
    // Looking files up by name gives two for the long-named animal and only its own file for the
    // twin, despite the shared start.
    QCOMPARE(AnimalPictureFiles(PictureFolder(), herd.name).size(), 2);
    QCOMPARE(AnimalPictureFiles(PictureFolder(), herd.twin), QStringList{QFileInfo(herd.twinPicture).fileName()});

    // Renamed to another long name and back to a short one: both pictures go along each time.
    unloadWindows();
    // Replaces the first character with "Z". For the emoji names the first character is a
    // surrogate pair, so two QChars are dropped; that keeps the string from starting with a lone
    // low surrogate.
    const QString other = QStringLiteral("Z") + herd.name.mid(herd.name.at(0).isHighSurrogate() ? 2 : 1);
    QVERIFY(RenameAnimal(herd.name, other));
    QCOMPARE(AnimalPictureFiles(PictureFolder(), other).size(), 2);
    QVERIFY(RenameAnimal(other, QStringLiteral("Shorty2")));
    // Back to a short name, the files take the whole name again and keep their slots and labels.
    QCOMPARE(pics(), (QStringList{"Shorty2(0) [side].jpg", "Shorty2(3) [head].jpg",
                                  QFileInfo(herd.twinPicture).fileName()}));
    QCOMPARE(loaded(herd.twin).picture, herd.twinPicture);

    // Removed through the manager: the twin keeps its picture.
    QVERIFY(RenameAnimal(QStringLiteral("Shorty2"), herd.name));
    ShowPictureManager(herd.name);
    frmPictures* w = frmPictures::loaded();
    QVERIFY(w);
    click(w->optPicture[0]);
    click(w->cmdDeletePic);
    click(w->optPicture[3]);
    click(w->cmdDeletePic);
    QCOMPARE(pics(), QStringList{QFileInfo(herd.twinPicture).fileName()});
}

void tst_LongPictureNames::shortNamesAndFilesAlreadyStoredKeepTheirNames()
{
    // A name that fits is used whole, as before; a file stored whole under a long name that still
    // fitted is found and carried along by a rename.
    Herd herd(repeated(QStringLiteral("é"), 90)); // 181 bytes
    QCOMPARE(PictureNameStem(QStringLiteral("Rex")), QStringLiteral("Rex"));
    QCOMPARE(PictureFileName(QStringLiteral("Rex"), 3, QStringLiteral("show")),
             QStringLiteral("Rex(3) [show].jpg"));
    // A picture with no label has no bracketed part: 181 bytes plus "(0).jpg" makes 188.
    QCOMPARE(QFileInfo(herd.twinPicture).fileName(), herd.twin + QStringLiteral("(0).jpg"));

    // 120 é plus '1' is 241 bytes. Its stem is shortened, yet a file stored under the whole name
    // with "(4).jpg" (248 bytes) is still found as slot 4.
    const QString longer = repeated(QStringLiteral("é"), 120) + QLatin1Char('1'); // 241 bytes
    QVERIFY(RenameAnimal(herd.name, longer));
    QVERIFY(PictureNameStem(longer) != longer);
    const QString stored = PictureFolder() + longer + QStringLiteral("(4).jpg");
    QVERIFY(QFile::copy(herd.photo(QStringLiteral("old.jpg"), 10, 10), stored));
    QCOMPARE(loaded(longer).picture_4, stored);
    // The rename carries that whole-named file to Rex's own slot 4 name.
    QVERIFY(RenameAnimal(longer, QStringLiteral("Rex")));
    QCOMPARE(loaded(QStringLiteral("Rex")).picture_4, PictureFolder() + QStringLiteral("Rex(4).jpg"));
}

void tst_LongPictureNames::aLabelTooLongForTheFileNameSaysSo()
{
    // A name of 254 × 馬 plus '1', 763 bytes in UTF-8.
    Herd herd(repeated(QStringLiteral("馬"), 254));
    ShowPictureManager(herd.name);
    frmPictures* w = frmPictures::loaded();
    QVERIFY(w);
    click(w->optPicture[2]);
    herd.files->answer(herd.photo(QStringLiteral("a.jpg"), 10, 10));
    const QString label = repeated(QStringLiteral("é"), 40);
    // Three answers in order: the 80-byte label, the Ok for the error box it raises, and then the
    // shorter label "side" asked for next.
    herd.env.prompt().answerInput(label);
    herd.env.prompt().answer(Prompt::Answer::Ok);
    herd.env.prompt().answerInput(QStringLiteral("side"));
    click(w->cmdPicture);
    // The file name built with the over-long label exceeds 255 bytes, and the message must quote
    // it exactly.
    const QString file = PictureFileName(herd.name, 2, label);
    QVERIFY(QFile::encodeName(file).size() > 255);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Enter label|The file name " + file +
                         " is longer than the system allows (255 bytes). Choose a shorter label."});
    // Asked again, the chosen picture kept: a shorter label adds it.
    QCOMPARE(herd.files->asked.size(), 1);
    QCOMPARE(pics(), (QStringList{QFileInfo(herd.twinPicture).fileName(), PictureFileName(herd.name, 2, QStringLiteral("side"))}));
}

QTEST_MAIN(tst_LongPictureNames)
#include "tst_longpicturenames.moc"
