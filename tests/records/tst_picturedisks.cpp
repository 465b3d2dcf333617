// The pictures folder on the disks breeders have: read-only, one that ignores letter case, one with a
// folder where a picture goes, one whose clock runs an hour off; renames onto a name whose pictures
// were kept; and the pictures of many renames at once.
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/PictureRenames.h"
#include "core/Platform.h"
#include "core/User.h"
#include "exchange/FixData.h"
#include "exchange/PedigreeHtml.h"
#include "records/AnimalEditor.h"
#include "records/PictureFiles.h"
#include "support/BadDisks.h"
#include "support/CaseBlindDisk.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QUrl>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

namespace {

QString pics()
{
    // File names are appended to this path directly, so it is expected to end with a separator.
    return PictureFolder();
}

// A picture of one colour: red, green or blue.
void writePicture(const QString& file, const QColor& colour)
{
    // A small one-colour image; one sampled pixel is enough to tell the files apart.
    QImage image(QSize(24, 16), QImage::Format_RGB32);
    image.fill(colour);
    // On failure QVERIFY returns from this helper only, marking the test failed.
    QVERIFY(image.save(pics() + file, "JPG"));
}

QString colourOf(const QString& path)
{
    // A missing or unreadable file, zero-byte files included, gives a null image and "none".
    const QImage image(path);
    if (image.isNull())
        return QStringLiteral("none");
    // JPEG compression shifts the exact colour, so the centre pixel is judged against a mid-range
    // threshold of 128.
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    if (c.red() > 128 && c.green() < 128)
        return QStringLiteral("red");
    if (c.green() > 128 && c.red() < 128)
        return QStringLiteral("green");
    // Anything neither clearly red nor clearly green counts as blue.
    return QStringLiteral("blue");
}

// Each plain file of the folder with its colour: "Belle(0).jpg=red".
QStringList folderContents(const QString& folder = pics())
{
    QStringList out;
    // Only plain files are listed, sorted by name, so a folder named like a picture never appears
    // in the result.
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
        out << name + QLatin1Char('=') + colourOf(folder + name);
    return out;
}

Animal loaded(const QString& name)
{
    Animal a;
    // The load result is not checked; a name with no record yields whatever an unset Animal holds.
    a.SetCurrentAnimal(name);
    return a;
}

// The editor's rename of the animal from to the name to; what the boxes said.
QStringList renameInEditor(TestEnv& env, const QString& from, const QString& to)
{
    // Clearing first makes the returned messages only those of this rename.
    env.prompt().shown.clear();
    Animal record = loaded(from);
    // Only the name changes. The old name goes in separately as from, so the save can find the
    // record and its pictures.
    record.name = to;
    SaveEditedAnimal(record, true, from, NameCarry::Rename);
    return env.prompt().messages();
}

void setFolderTime(const QString& folder, qint64 secondsFromNow)
{
    timespec now{};
    // Both the access time and the modification time become the current time moved by the offset
    // in seconds.
    clock_gettime(CLOCK_REALTIME, &now);
    timespec times[2] = {now, now};
    times[0].tv_sec += secondsFromNow;
    times[1].tv_sec += secondsFromNow;
    // AT_FDCWD with a full path and flags 0 sets the times on the folder itself, following any
    // symbolic link.
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0) == 0);
}

} // namespace

class tst_PictureDisks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void readOnlyFolderSaysWhy_data();
    void readOnlyFolderSaysWhy();
    void caseBlindDisk_data();
    void caseBlindDisk();
    void folderInAPicturesPlace_data();
    void folderInAPicturesPlace();
    void folderClockOff_data();
    void folderClockOff();
    void renameOntoKeptPictures_data();
    void renameOntoKeptPictures();
    void titlesCarryPicturesAlongChains();
    void stoppedTitlesKeepNothing();
    void htmlPageGivesEachAncestorItsFile();

private:
    // Owns the test environment; init creates it and cleanup releases it.
    std::unique_ptr<TestEnv> m_env;
};

void tst_PictureDisks::init()
{
    m_env = std::make_unique<TestEnv>();
    // A fresh data file named "Herd" for each test.
    NewDataFile(QStringLiteral("Herd"));
    app().currentUser = std::make_shared<User>();
    // Pictures are written straight into this folder, so it must exist before any test writes one.
    QDir().mkpath(pics());
}

void tst_PictureDisks::cleanup()
{
    // Drops the shared current animal first; the HTML test sets it, and it must not outlive the
    // environment.
    app().currentAnimal.reset();
    m_env.reset();
}

using Attempt = std::function<QString(TestEnv&)>;
// Lets a std::function go into a QTest data column. Each attempt performs one change and returns
// what the program said.
Q_DECLARE_METATYPE(Attempt)

// Every picture change on a folder that cannot be changed says why nothing changed.
void tst_PictureDisks::readOnlyFolderSaysWhy_data()
{
    QTest::addColumn<Attempt>("attempt");
    QTest::newRow("Delete") << Attempt([](TestEnv&) {
        QString cause;
        // A successful removal returns "deleted", which lacks the expected wording, so success
        // fails the row.
        return RemovePicture(pics() + QStringLiteral("Bella(1).jpg"), &cause) ? QStringLiteral("deleted") : cause;
    });
    QTest::newRow("Swap") << Attempt([](TestEnv&) {
        QString cause;
        return SwapPictures(QStringLiteral("Bella"), pics() + QStringLiteral("Bella(1).jpg"),
                            pics() + QStringLiteral("Bella(0).jpg"), &cause)
                   ? QStringLiteral("swapped")
                   : cause;
    });
    QTest::newRow("Add") << Attempt([](TestEnv& env) {
        QImage photo(QSize(8, 8), QImage::Format_RGB32);
        photo.fill(Qt::red);
        // The chosen photo lies outside the pictures folder, so only the copy into the sealed
        // folder can fail.
        const QString chosen = env.home() + QStringLiteral("/camera.jpg");
        photo.save(chosen, "JPG");
        return ChangePicture(QStringLiteral("Bella"), 2, chosen, {}, {}).error;
    });
    QTest::newRow("delete of the animal") << Attempt([](TestEnv& env) {
        // The deletion asks for confirmation; answering Yes lets it go on to the pictures.
        env.prompt().answer(Prompt::Answer::Yes);
        loaded(QStringLiteral("Bella")).Delete();
        return env.prompt().messages().join(QLatin1Char('\n'));
    });
    QTest::newRow("editor's rename") << Attempt([](TestEnv& env) {
        return renameInEditor(env, QStringLiteral("Bella"), QStringLiteral("Bea")).join(QLatin1Char('\n'));
    });
    QTest::newRow("Separate Titles") << Attempt([](TestEnv&) {
        // Separating the title "CH" renames "CH Rex", which requires renaming its picture.
        return SeparateTitles(QStringLiteral("CH")).text;
    });
}

void tst_PictureDisks::readOnlyFolderSaysWhy()
{
    QFETCH(Attempt, attempt);
    ReadOnlyFolder folder(pics());
    READ_ONLY_OR_SKIP(folder);
    AddAnimal(QStringLiteral("Bella"));
    AddAnimal(QStringLiteral("CH Rex"));
    writePicture(QStringLiteral("Bella(0).jpg"), Qt::red);
    writePicture(QStringLiteral("Bella(1).jpg"), Qt::green);
    writePicture(QStringLiteral("CH Rex(0).jpg"), Qt::blue);
    // Sealed only after the three pictures are written, so the setup itself can write into the
    // folder.
    folder.seal();
    const QStringList before = folderContents();

    const QString said = attempt(*m_env);
    // Every kind of change must give the same explanation, whichever path raised it.
    QVERIFY2(said.contains(QStringLiteral("no rights to write there")), qPrintable(said));
    // No attempt may leave a file changed, added or removed.
    QCOMPARE(folderContents(), before);
}

// A disk that ignores letter case and refuses "*": a case-only rename is done, a name it cannot
// hold is said as such.
void tst_PictureDisks::caseBlindDisk_data()
{
    QTest::addColumn<Attempt>("attempt");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("rename in letter case only")
        << Attempt([](TestEnv& env) {
               // bella2 → Bella2 differs only in letter case, so on this disk the target name
               // matches the existing file.
               const QStringList said = renameInEditor(env, QStringLiteral("bella2"), QStringLiteral("Bella2"));
               // The record names the file as it is now, and finds it.
               if (loaded(QStringLiteral("Bella2")).picture != pics() + QStringLiteral("Bella2(0).jpg"))
                   return QStringLiteral("stored picture: ") + loaded(QStringLiteral("Bella2")).picture;
               return said.join(QLatin1Char('\n'));
           })
        << QString() << QStringList{"Bella2(0).jpg=red"};
    QTest::newRow("picture of a name the disk refuses")
        << Attempt([](TestEnv&) {
               writePicture(QStringLiteral("source.jpg"), Qt::green);
               // Star*Dust contains '*', which this disk refuses, so the copy is refused and
               // source.jpg stays put.
               return ChangePicture(QStringLiteral("Star*Dust"), 1, pics() + QStringLiteral("source.jpg"), {}, {}).error;
           })
        << QStringLiteral("this disk does not accept the name Star*Dust(1).jpg.")
        << QStringList{"bella2(0).jpg=red", "source.jpg=green"};
    QTest::newRow("rename to a name the disk refuses")
        << Attempt([](TestEnv& env) {
               // The rename is refused for the file, and the message names both the old file and
               // the refused new name.
               return renameInEditor(env, QStringLiteral("bella2"), QStringLiteral("Star*Dust")).join(QLatin1Char('\n'));
           })
        << QStringLiteral("Rename Pictures|These pictures of bella2 could not be renamed to Star*Dust:\r\n"
                          "bella2(0).jpg: this disk does not accept the name Star*Dust(0).jpg.")
        << QStringList{"bella2(0).jpg=red"};
}

void tst_PictureDisks::caseBlindDisk()
{
    QFETCH(Attempt, attempt);
    QFETCH(QString, said);
    QFETCH(QStringList, after);
    CaseBlindDisk disk(pics());
    CASE_BLIND_OR_SKIP(disk);
    // The record points at a file whose name is all lower case, matching the file written next.
    AddAnimal(QStringLiteral("bella2"), {{"picture", pics() + QStringLiteral("bella2(0).jpg")}});
    writePicture(QStringLiteral("bella2(0).jpg"), Qt::red);

    QCOMPARE(attempt(*m_env), said);
    QCOMPARE(folderContents(), after);
}

// A folder named like a picture is no picture: never shown, offered or adopted.
void tst_PictureDisks::folderInAPicturesPlace_data()
{
    QTest::addColumn<Attempt>("attempt");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("shown") << Attempt([](TestEnv&) {
        // Slot 0 is the folder, so its lookup is empty and gives an empty file name; slot 1 gives
        // "Zoë(1).jpg".
        return QFileInfo(FiledPicture(QStringLiteral("Zoë"), 0)).fileName() + QLatin1Char(',') +
               QFileInfo(FiledPicture(QStringLiteral("Zoë"), 1)).fileName();
    }) << QStringLiteral(",Zoë(1).jpg") << QStringList{"Zoë(1).jpg=green"};
    QTest::newRow("Add") << Attempt([](TestEnv&) {
        // The file would go where the folder Zoë(0).jpg stands, so the addition is refused.
        return ChangePicture(QStringLiteral("Zoë"), 0, pics() + QStringLiteral("Zoë(1).jpg"), {}, {}).error;
    }) << QStringLiteral("a folder named Zoë(0).jpg is where the picture's file goes.") << QStringList{"Zoë(1).jpg=green"};
    QTest::newRow("delete of the animal") << Attempt([](TestEnv& env) {
        env.prompt().answer(Prompt::Answer::Yes);
        loaded(QStringLiteral("Zoë")).Delete();
        // The question names only the real picture. The empty file list expected after this row
        // shows Zoë(1).jpg was deleted while the folder stayed.
        return env.prompt().messages().join(QLatin1Char('\n'));
    }) << QStringLiteral("Delete Picture|Do you want to delete the picture Zoë(1).jpg from the Brevalon 'My Pics' folder?"
                         "\r\nThis won't affect your original source copy of the picture.")
       << QStringList();
    QTest::newRow("rename onto the folder's name") << Attempt([](TestEnv& env) {
        // Creates a folder at the new name's slot-1 file name, so renaming Zoë(1).jpg to it is
        // blocked.
        QDir().mkpath(pics() + QStringLiteral("Zed(1).jpg"));
        return renameInEditor(env, QStringLiteral("Zoë"), QStringLiteral("Zed")).join(QLatin1Char('\n'));
    }) << QStringLiteral("Rename Pictures|These pictures of Zoë could not be renamed to Zed:\r\n"
                         "Zoë(1).jpg: a folder named Zed(1).jpg is in the way.")
       << QStringList{"Zoë(1).jpg=green"};
}

void tst_PictureDisks::folderInAPicturesPlace()
{
    QFETCH(Attempt, attempt);
    QFETCH(QString, said);
    QFETCH(QStringList, after);
    AddAnimal(QStringLiteral("Zoë"));
    // The folder holds a subfolder, so it is not empty; every row must leave it in place.
    QVERIFY(QDir().mkpath(pics() + QStringLiteral("Zoë(0).jpg/inside")));
    writePicture(QStringLiteral("Zoë(1).jpg"), Qt::green);

    QCOMPARE(attempt(*m_env), said);
    QCOMPARE(folderContents(), after);
    // Whatever the attempt, the folder named like a picture survives.
    QVERIFY(QFileInfo(pics() + QStringLiteral("Zoë(0).jpg")).isDir());
}

// The listing of the pictures folder is kept while nothing changes and read again after every
// change, whatever the folder's time says.
void tst_PictureDisks::folderClockOff_data()
{
    QTest::addColumn<qint64>("offset");
    QTest::newRow("an hour ahead") << qint64(3600);
    QTest::newRow("an hour behind") << qint64(-3600);
    QTest::newRow("just now") << qint64(0);
}

void tst_PictureDisks::folderClockOff()
{
    QFETCH(qint64, offset);
    // Two hundred empty files make a listing of the folder worth keeping.
    for (int i = 0; i < 200; ++i)
        QFile(pics() + QStringLiteral("Other %1(0).jpg").arg(i)).open(QIODevice::WriteOnly);
    writePicture(QStringLiteral("Bella(0).jpg"), Qt::red);
    setFolderTime(pics(), offset);

    // The first lookup lists the folder.
    QVERIFY(!FiledPicture(QStringLiteral("Bella"), 0).isEmpty());
    const qint64 listings = FolderListingsMade();
    for (int i = 0; i < 20; ++i)
        QVERIFY(!FiledPicture(QStringLiteral("Bella"), 0).isEmpty());
    // Twenty more lookups with nothing changed must reuse that listing.
    QCOMPARE(FolderListingsMade(), listings); // kept

    // A change within the same moment, the folder's time put back as it was: still seen.
    writePicture(QStringLiteral("Bella(1).jpg"), Qt::green);
    // Puts the folder's time back to the same offset, so its modification time cannot reveal the
    // new file.
    setFolderTime(pics(), offset);
    QCOMPARE(QFileInfo(FiledPicture(QStringLiteral("Bella"), 1)).fileName(), QStringLiteral("Bella(1).jpg"));
    QVERIFY(QFile::remove(pics() + QStringLiteral("Bella(0).jpg")));
    // A removal made outside the program must also be seen on the next lookup.
    QVERIFY(FiledPicture(QStringLiteral("Bella"), 0).isEmpty());
}

// A deleted Belle's pictures were kept; Bella is renamed Belle. Bella keeps her own picture and
// never shows the deleted one's, which goes aside under a name of its own.
void tst_PictureDisks::renameOntoKeptPictures_data()
{
    QTest::addColumn<Attempt>("rename");
    QTest::addColumn<QString>("said");
    QTest::newRow("editor") << Attempt([](TestEnv& env) {
        return renameInEditor(env, QStringLiteral("Bella"), QStringLiteral("Belle")).join(QLatin1Char('\n'));
    }) << QString();
    QTest::newRow("Separate Titles") << Attempt([](TestEnv&) {
        return SeparateTitles(QStringLiteral("CH")).text;
    }) << QStringLiteral("All listed titles separated from all records and stored in Prefix field. See Help if titles "
                         "remain or outcome is not as expected.\r\n\r\nThese pictures of no animal of the herd had a new "
                         "name's file name and were moved aside:\r\nBelle(0).jpg → Belle (old)(0).jpg\r\nBelle(2) [side].jpg → "
                         "Belle (old)(2) [side].jpg");
}

void tst_PictureDisks::renameOntoKeptPictures()
{
    QFETCH(Attempt, rename);
    QFETCH(QString, said);
    // For the titles row, Bella is created as "CH Belle", so separating the title gives her the
    // name Belle.
    const bool titled = QByteArray(QTest::currentDataTag()) == "Separate Titles";
    const QString bella = titled ? QStringLiteral("CH Belle") : QStringLiteral("Bella");
    AddAnimal(bella, {{"picture", pics() + bella + QStringLiteral("(0).jpg")}});
    // Bella's own picture is red; the kept pictures of the deleted Belle are green and blue.
    writePicture(bella + QStringLiteral("(0).jpg"), Qt::red);
    // The deleted Belle's, kept when she was deleted.
    writePicture(QStringLiteral("Belle(0).jpg"), Qt::green);
    writePicture(QStringLiteral("Belle(2) [side].jpg"), Qt::blue);

    if (!titled) {
        // Only the editor row checks the question the planned renames produce before anything is
        // moved.
        const PictureRenamePlan plan = PlanPictureRenames(bella, QStringLiteral("Belle"));
        QCOMPARE(PicturesInTheWayQuestion(plan, bella, QStringLiteral("Belle")),
                 QStringLiteral("Pictures of another animal named Belle are in the pictures folder: Belle(0).jpg, "
                                "Belle(2) [side].jpg\r\nMove them aside (to a 'Belle (old)' name) and keep Bella's own?"));
    }
    QCOMPARE(rename(*m_env), said);
    // The kept files move to "Belle (old)" names, which frees Belle(0).jpg for Bella's red
    // picture.
    QCOMPARE(folderContents(), (QStringList{"Belle (old)(0).jpg=green", "Belle (old)(2) [side].jpg=blue", "Belle(0).jpg=red"}));
    const Animal belle = loaded(QStringLiteral("Belle"));
    QCOMPARE(colourOf(belle.picture), QStringLiteral("red"));
    // The new Belle has no slot-2 picture; the [side] file went aside with the other kept file.
    QVERIFY(FiledPicture(QStringLiteral("Belle"), 2).isEmpty());
    // No rename record may be left once the renames are done.
    QVERIFY(!QFile::exists(PictureRenameRecordPath()));
}

// Join: Max takes the name "CH Max" that another animal leaves for "GR CH Max"; each picture
// follows its own animal, whatever order the files are renamed in.
void tst_PictureDisks::titlesCarryPicturesAlongChains()
{
    // Joining the prefix makes Max "CH Max", a name the second animal only gives up when it
    // becomes "GR CH Max".
    AddAnimal(QStringLiteral("Max"), {{"prefix", "CH"}});
    AddAnimal(QStringLiteral("CH Max"), {{"prefix", "GR"}});
    writePicture(QStringLiteral("Max(0).jpg"), Qt::red);
    writePicture(QStringLiteral("CH Max(0).jpg"), Qt::green);
    // The second animal's pictures must all move to GR CH Max before Max's picture can take the
    // name "CH Max(0).jpg".
    writePicture(QStringLiteral("CH Max(1) [side].jpg"), Qt::blue);

    const FixOutcome out = JoinTitles();
    QVERIFY2(out.done(), qPrintable(out.text + out.detail));
    // Ids keep the order of adding: Max is first, then the former CH Max.
    QCOMPARE(ColumnValues(QStringLiteral("SELECT name FROM tree ORDER BY id")), (QStringList{"CH Max", "GR CH Max"}));
    QCOMPARE(folderContents(),
             (QStringList{"CH Max(0).jpg=red", "GR CH Max(0).jpg=green", "GR CH Max(1) [side].jpg=blue"}));
    QVERIFY(!out.text.contains(QStringLiteral("could not be renamed")));
}

// Stopped part-way, Separate and Join keep nothing: names, stored pictures and files as they were.
void tst_PictureDisks::stoppedTitlesKeepNothing()
{
    // Fifty titled animals, each with a prefix to join and an empty picture file to rename.
    for (int i = 0; i < 50; ++i) {
        const QString name = QStringLiteral("CH Doe %1").arg(i);
        AddAnimal(name, {{"prefix", "GR"}, {"picture", pics() + name + QStringLiteral("(0).jpg")}});
        QFile(pics() + name + QStringLiteral("(0).jpg")).open(QIODevice::WriteOnly);
    }
    // One entry per animal combining name, prefix and picture path, taken before either operation.
    const QStringList names = ColumnValues(QStringLiteral("SELECT name || '|' || prefix || '|' || picture FROM tree"));
    const QStringList files = QDir(pics()).entryList(QDir::Files);
    for (const bool join : {false, true}) {
        qint64 calls = 0;
        qint64 lastTotal = 0;
        const auto stopHalfway = [&](qint64 done, qint64 total) {
            ++calls;
            lastTotal = total;
            // Allows progress until the done count reaches half of the total, then asks the
            // operation to stop.
            return done < total / 2;
        };
        const FixOutcome out = join ? JoinTitles(stopHalfway) : SeparateTitles(QStringLiteral("CH"), stopHalfway);
        QCOMPARE(out.kind, FixOutcome::Kind::Stopped);
        // More than one report must arrive, and the total must count at least 100 steps for the 50
        // animals.
        QVERIFY(calls > 1 && lastTotal >= 100);
        QCOMPARE(ColumnValues(QStringLiteral("SELECT name || '|' || prefix || '|' || picture FROM tree")), names);
        // The folder's file names are the same as before the stopped operation.
        QCOMPARE(QDir(pics()).entryList(QDir::Files), files);
        QVERIFY(!QFile::exists(PictureRenameRecordPath()));
    }
    // Unstopped, the progress reaches its end.
    qint64 last = -1;
    qint64 total = 0;
    QVERIFY(SeparateTitles(QStringLiteral("CH"), [&](qint64 done, qint64 all) {
                last = done;
                total = all;
                return true;
            }).done());
    // Left to finish, the last report's done count equals its total.
    QCOMPARE(last, total);
    // "CH Doe 7" lost its title, and its file followed the new name.
    QVERIFY(QFile::exists(pics() + QStringLiteral("Doe 7(0).jpg")));
}

// "Lady Grey" and "Lady_Grey" give one file name on the page: each doe's cell shows her own picture.
void tst_PictureDisks::htmlPageGivesEachAncestorItsFile()
{
    // Kid's sire and dam differ only by a space versus an underscore in their names.
    AddAnimal(QStringLiteral("Kid"), {{"ps", "Lady Grey"}, {"pd", "Lady_Grey"}});
    AddAnimal(QStringLiteral("Lady Grey"));
    AddAnimal(QStringLiteral("Lady_Grey"));
    writePicture(QStringLiteral("Lady Grey(0).jpg"), Qt::red);
    writePicture(QStringLiteral("Lady_Grey(0).jpg"), Qt::green);
    app().currentAnimal = std::make_shared<Animal>();
    // The page is built for the shared current animal, so Kid must load.
    QVERIFY(app().currentAnimal->SetCurrentAnimal(QStringLiteral("Kid")));

    const QString page = BuildPedigreeHtml();
    // The page's pictures sit in a folder named after the subject, beside the page.
    const QString folder = app().dataFolder + QStringLiteral("html/Kid_files/");
    QStringList shown; // the colour of each picture the page shows, in page order
    // Visits each picture reference in page order.
    for (qsizetype at = page.indexOf(QStringLiteral("src='Kid_files/")); at >= 0;
         at = page.indexOf(QStringLiteral("src='Kid_files/"), at + 1)) {
        // 15 is the length of "src='Kid_files/", so start points at the file name.
        const qsizetype start = at + 15;
        // Takes the name up to the closing quote and undoes the percent encoding so it matches the
        // name on disk.
        const QString file = QUrl::fromPercentEncoding(page.mid(start, page.indexOf(QLatin1Char('\''), start) - start).toUtf8());
        shown << colourOf(folder + file);
    }
    // The sire's cell shows Lady Grey's red picture and the dam's cell shows Lady_Grey's green
    // one, each from its own file.
    QCOMPARE(shown, (QStringList{"red", "green"}));
}

QTEST_MAIN(tst_PictureDisks)
#include "tst_picturedisks.moc"
