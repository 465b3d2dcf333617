/*
 * Tests how picture files are stored. ChangePicture copies a chosen file into the picture folder
 * as "Name(slot) [label].jpg", or renames or replaces the slot's current file. It refuses bad
 * names, bad labels and oversized pictures. ReadPictureSlots reads those files back into an
 * Animal, and RemoveLeftoversAtStart, SwapPictures and RemovePicture are tested as well. Each test
 * builds a Pictures, whose TestEnv gives it a fresh home. Source files go under home/camera/,
 * stored pictures go in PictureFolder(), and small helpers write, read and list them.
 */
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/Leftovers.h"
#include "core/ScreenPicture.h"
#include "records/PictureFiles.h"
#include "support/FlatJpeg.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

namespace {

// Creates the parent folders first, because neither the camera folder nor the picture folder
// exists in a fresh environment. A failing QVERIFY here only leaves this helper, though the
// failure is still recorded.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A missing file reads as an empty array, which no test's content equals, so a missing file fails
// the comparison instead of aborting.
QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The files of "my pics", hidden ones included, sorted.
QStringList pics()
{
    // QDir::Hidden is needed so that dot-prefixed leftover files show up in the listing that
    // copyCutOffIsRemovedAtNextStart compares.
    return QDir(PictureFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// env is declared before camera, so it is constructed first and env.home() is valid in the
// constructor body. source writes outside the picture folder and pic writes inside it, and both
// return the full path written.
struct Pictures {
    Pictures() { camera = env.home() + QStringLiteral("/camera/"); }
    QString source(const QString& name, const QByteArray& bytes)
    {
        write(camera + name, bytes);
        return camera + name;
    }
    QString pic(const QString& name, const QByteArray& bytes)
    {
        write(PictureFolder() + name, bytes);
        return PictureFolder() + name;
    }
    TestEnv env;
    QString camera;
};

} // namespace

// Registers PictureChange so it can be a QTest data column and be read back by QFETCH.
Q_DECLARE_METATYPE(PictureChange)

class tst_PictureFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addToASlot();
    void replaceDeletesTheOldFileAfterTheCopy();
    void theSlotsOwnFile();
    void copyCutOffIsRemovedAtNextStart();
    void anotherPicturesNameIsNeverReplaced();
    void aPictureTooLargeIsNeverStored();
    void labelsAndNamesThatCannotBeFileNames_data();
    void labelsAndNamesThatCannotBeFileNames();
    void extensionsAndReading();
    void swap_data();
    void swap();
    void remove();
};

void tst_PictureFiles::addToASlot()
{
    Pictures p;
    const QString chosen = p.source(QStringLiteral("IMG_1.jpg"), "front");
    // The picture folder does not exist before the first change, so ChangePicture has to create
    // it.
    QVERIFY(!QFileInfo::exists(PictureFolder()));
    PictureChangeResult r = ChangePicture(QStringLiteral("Rex"), 2, chosen, QStringLiteral("front view"), QString());
    QCOMPARE(r.change, PictureChange::Changed);
    QCOMPARE(r.path, PictureFolder() + QStringLiteral("Rex(2) [front view].jpg"));
    QCOMPARE(read(r.path), QByteArray("front"));
    QCOMPARE(read(chosen), QByteArray("front")); // the chosen file is untouched

    // No label: no label part. The record reads both.
    r = ChangePicture(QStringLiteral("Rex"), 0, chosen, QString(), QString());
    // Slot 0 with an empty label gives just "Rex(0).jpg", with no bracket part.
    QCOMPARE(r.path, PictureFolder() + QStringLiteral("Rex(0).jpg"));
    Animal rex;
    rex.name = QStringLiteral("Rex");
    // Fills the Animal from the files named after rex.name: picture is slot 0, picture_2 is slot
    // 2, and each label is taken from the bracket part.
    ReadPictureSlots(rex);
    QCOMPARE(rex.picture, PictureFolder() + QStringLiteral("Rex(0).jpg"));
    QCOMPARE(rex.picLabel, QString());
    QCOMPARE(rex.picture_2, PictureFolder() + QStringLiteral("Rex(2) [front view].jpg"));
    QCOMPARE(rex.picLabel_2, QStringLiteral("front view"));
    QCOMPARE(pics(), (QStringList{"Rex(0).jpg", "Rex(2) [front view].jpg"}));
}

void tst_PictureFiles::replaceDeletesTheOldFileAfterTheCopy()
{
    Pictures p;
    const QString old = p.pic(QStringLiteral("Rex(2) [front view].jpg"), "old");
    const QString chosen = p.source(QStringLiteral("new.jpg"), "new");

    // A copy that fails leaves the slot's file.
    PictureChangeResult r = ChangePicture(QStringLiteral("Rex"), 2, p.camera + QStringLiteral("gone.jpg"),
                                          QStringLiteral("side"), old);
    // The source is missing, so the copy fails; the old file must still be there, which means the
    // slot's file is only deleted after a successful copy.
    QCOMPARE(r.change, PictureChange::Failed);
    QCOMPARE(pics(), QStringList{"Rex(2) [front view].jpg"});

    // A new label changes the target name, so the "[front view]" file must be gone and only
    // "[side]" remain.
    r = ChangePicture(QStringLiteral("Rex"), 2, chosen, QStringLiteral("side"), old);
    QCOMPARE(r.change, PictureChange::Changed);
    QCOMPARE(pics(), QStringList{"Rex(2) [side].jpg"});
    QCOMPARE(read(r.path), QByteArray("new"));

    // The same label again with a new picture: replaced in place, nothing else left behind.
    const QString newer = p.source(QStringLiteral("newer.jpg"), "newer");
    // The current path and the target name are the same here, so the file is overwritten in place
    // and no second copy or temporary file may remain.
    r = ChangePicture(QStringLiteral("Rex"), 2, newer, QStringLiteral("side"), r.path);
    QCOMPARE(r.change, PictureChange::Changed);
    QCOMPARE(pics(), QStringList{"Rex(2) [side].jpg"});
    QCOMPARE(read(r.path), QByteArray("newer"));
}

void tst_PictureFiles::theSlotsOwnFile()
{
    Pictures p;
    const QString own = p.pic(QStringLiteral("Rex(2) [front view].jpg"), "own");
    // Same label: nothing changes, the file is intact.
    PictureChangeResult r = ChangePicture(QStringLiteral("Rex"), 2, own, QStringLiteral("front view"), own);
    // Choosing the slot's own file with the same label is reported as Unchanged and the content
    // stays "own".
    QCOMPARE(r.change, PictureChange::Unchanged);
    QCOMPARE(pics(), QStringList{"Rex(2) [front view].jpg"});
    QCOMPARE(read(own), QByteArray("own"));
    // A new label: one file, under the new label.
    r = ChangePicture(QStringLiteral("Rex"), 2, own, QStringLiteral("head"), own);
    QCOMPARE(r.change, PictureChange::Changed);
    QCOMPARE(pics(), QStringList{"Rex(2) [head].jpg"});
    QCOMPARE(read(r.path), QByteArray("own"));
}

void tst_PictureFiles::copyCutOffIsRemovedAtNextStart()
{
    Pictures p;
    p.pic(QStringLiteral("Rex(1).jpg"), "kept");
    // Only the temp-named file with this kind of suffix is expected to go. A file with the same
    // prefix but a word suffix, and the user's ".backup", must stay.
    p.pic(QStringLiteral(".brevalon-temp-a1B2c3"), "half a picture");
    p.pic(QStringLiteral(".brevalon-temp-notes"), "not ours");
    p.pic(QStringLiteral("Rex(1).jpg.backup"), "the user's");
    RemoveLeftoversAtStart();
    QCOMPARE(pics(), (QStringList{".brevalon-temp-notes", "Rex(1).jpg", "Rex(1).jpg.backup"}));
}

void tst_PictureFiles::aPictureTooLargeIsNeverStored()
{
    Pictures p;
    const QString old = p.pic(QStringLiteral("Rex(2).jpg"), "old");
    // A JPEG stored as it comes, whose header claims 60,000 x 60,000: refused, the slot as it was.
    const QString huge = p.source(QStringLiteral("huge.jpg"), FlatJpeg(60000, 60000, 4096));
    // The fault is found from the file's header alone, before anything is copied.
    QCOMPARE(PictureFileFault(huge), PictureFault::TooLarge);
    const PictureChangeResult r = ChangePicture(QStringLiteral("Rex"), 2, huge, QString(), old);
    QCOMPARE(r.change, PictureChange::Refused);
    // The refusal carries the same text that PictureFaultText gives for this file and fault.
    QCOMPARE(r.error, PictureFaultText(huge, PictureFault::TooLarge));
    QCOMPARE(pics(), QStringList{"Rex(2).jpg"});
    QCOMPARE(read(old), QByteArray("old"));
    // A large photo within the bound is taken.
    const QString large = p.source(QStringLiteral("large.jpg"), FlatJpeg(12000, 9000));
    QCOMPARE(PictureFileFault(large), PictureFault::None);
    QCOMPARE(ChangePicture(QStringLiteral("Rex"), 2, large, QString(), old).change, PictureChange::Changed);
}

void tst_PictureFiles::anotherPicturesNameIsNeverReplaced()
{
    Pictures p;
    // Two files in one slot (two windows once filed one each): the new picture replaces both.
    const QString labelled = p.pic(QStringLiteral("Rex(1) [side].jpg"), "other");
    // The lower-case name and upper-case extension still count as Rex's slot-1 file, so it is
    // removed once the new picture is stored.
    const QString slotFile = p.pic(QStringLiteral("rex(1).JPG"), "slot");
    const QString chosen = p.source(QStringLiteral("new.jpg"), "new");
    PictureChangeResult r = ChangePicture(QStringLiteral("Rex"), 1, chosen, QStringLiteral("side"), QString());
    QCOMPARE(r.change, PictureChange::Changed);
    // The labelled name already in the slot is reused as the target, and "rex(1).JPG" goes.
    QCOMPARE(r.path, labelled);
    QCOMPARE(pics(), QStringList{"Rex(1) [side].jpg"});
    QCOMPARE(read(labelled), QByteArray("new"));
    QVERIFY(!QFileInfo::exists(slotFile));

    // What is no picture file of the slot is never replaced: a folder of that name.
    QVERIFY(QDir().mkpath(PictureFolder() + QStringLiteral("Rex(2).jpg")));
    r = ChangePicture(QStringLiteral("Rex"), 2, chosen, QString(), QString());
    QCOMPARE(r.change, PictureChange::Failed);
    QCOMPARE(r.error, QStringLiteral("a folder named Rex(2).jpg is where the picture's file goes."));
    QVERIFY(QFileInfo(PictureFolder() + QStringLiteral("Rex(2).jpg")).isDir());
    // Nor another animal's picture whose name begins like this one's.
    const QString other = p.pic(QStringLiteral("Rex(3) II(1).jpg"), "other");
    QCOMPARE(ChangePicture(QStringLiteral("Rex"), 1, chosen, QString(), QString()).change, PictureChange::Changed);
    QCOMPARE(read(other), QByteArray("other"));
}

void tst_PictureFiles::labelsAndNamesThatCannotBeFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<PictureChange>("change");
    // One row per forbidden character; addRow formats the character into the row name with %c.
    for (const QChar c : kPictureLabelForbidden)
        QTest::addRow("label with %c", c.toLatin1()) << "Rex" << QStringLiteral("a") + c + "b" << PictureChange::BadLabel;
    QTest::newRow("label with a line break") << "Rex" << "a\nb" << PictureChange::BadLabel;
    QTest::newRow("label with a tab") << "Rex" << "a\tb" << PictureChange::BadLabel;
    // A name that contains a path separator could escape the picture folder, so it must be
    // rejected as BadName.
    QTest::newRow("name with a slash") << "../Rex" << "" << PictureChange::BadName;
    QTest::newRow("empty name") << "" << "" << PictureChange::BadName;
    // Dots, commas, digits and "&" in a name or label are allowed.
    QTest::newRow("plain") << "Rex .. Jr" << "at the show, 2025 & co" << PictureChange::Changed;
}

void tst_PictureFiles::labelsAndNamesThatCannotBeFileNames()
{
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(PictureChange, change);
    Pictures p;
    const QString chosen = p.source(QStringLiteral("a.jpg"), "a");
    QCOMPARE(ChangePicture(name, 3, chosen, label, QString()).change, change);
    // A rejected change stores nothing, and a successful one stores exactly one file.
    QCOMPARE(pics().size(), change == PictureChange::Changed ? 1 : 0);
    // Checks that no file ended up in the home folder or in the data folder itself.
    QVERIFY(!QFileInfo::exists(p.env.home() + QStringLiteral("/Rex(3).jpg")));
    QVERIFY(!QFileInfo::exists(app().dataFolder + QStringLiteral("Rex(3).jpg")));
}

void tst_PictureFiles::extensionsAndReading()
{
    Pictures p;
    // Every picture is stored as a ".jpg" the record reads: a PNG as a JPEG made from it, a ".JPG"
    // as it came.
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(QDir().mkpath(p.camera));
    const QString png = p.camera + QStringLiteral("a.png");
    QVERIFY(image.save(png, "PNG"));
    const QString jpg = p.camera + QStringLiteral("b.JPG");
    QVERIFY(image.save(jpg, "JPEG"));
    // The PNG is stored under a ".jpg" name and must really be JPEG data.
    QCOMPARE(ChangePicture("Rex", 1, png, "", "").path, PictureFolder() + "Rex(1).jpg");
    QCOMPARE(ChangePicture("Rex", 2, jpg, "", "").path, PictureFolder() + "Rex(2).jpg");
    QVERIFY(IsJpegFile(PictureFolder() + "Rex(1).jpg"));
    // The JPEG is copied byte for byte; only its extension becomes lower case.
    QCOMPARE(read(PictureFolder() + "Rex(2).jpg"), read(jpg));
    Animal rex;
    rex.name = QStringLiteral("Rex");
    ReadPictureSlots(rex);
    QCOMPARE(rex.picture_1, PictureFolder() + QStringLiteral("Rex(1).jpg"));
    QCOMPARE(rex.picture_2, PictureFolder() + QStringLiteral("Rex(2).jpg"));
}

void tst_PictureFiles::swap_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder"); // the data folder, below the test's home
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("slot");      // the picture swapped; -1 none
    QTest::addColumn<QStringList>("after");
    // Swapping slot 3 with slot 0 moves the contents: "Rex(3) [side].jpg" becomes "Rex(0)
    // [side].jpg" and "[head]" moves to slot 3.
    QTest::newRow("labels stay with their pictures")
        << "Rex" << "" << QStringList{"Rex(0) [head].jpg", "Rex(3) [side].jpg"} << 3
        << QStringList{"Rex(0) [side].jpg", "Rex(3) [head].jpg"};
    // With no slot, SwapPictures gets an empty path; it must still return true and change nothing.
    QTest::newRow("empty slot") << "Rex" << "" << QStringList{"Rex(0) [head].jpg"} << -1
                                << QStringList{"Rex(0) [head].jpg"};
    // With no slot-0 file, the slot-3 picture moves to slot 0 with its label and slot 3 is left
    // empty.
    QTest::newRow("no pedigree picture") << "Rex" << "" << QStringList{"Rex(3) [side].jpg"} << 3
                                         << QStringList{"Rex(0) [side].jpg"};
    // Swapping slot 0 with itself returns true and leaves both files as they were.
    QTest::newRow("pedigree with itself") << "Rex" << "" << QStringList{"Rex(0).jpg", "Rex(3).jpg"} << 0
                                          << QStringList{"Rex(0).jpg", "Rex(3).jpg"};
    // The "(x)" in the name, the "(2)" in the folder and the "2(0)" in the label must not be read
    // as slot numbers; only "(0)" and "(5)" directly after the name are slots.
    QTest::newRow("brackets and digits in name and folder")
        << "R2(x)" << "/Herd (2)/2019" << QStringList{"R2(x)(0).jpg", "R2(x)(5) [2(0)].jpg"} << 5
        << QStringList{"R2(x)(0) [2(0)].jpg", "R2(x)(5).jpg"};
}

void tst_PictureFiles::swap()
{
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QFETCH(QStringList, before);
    QFETCH(int, slot);
    QFETCH(QStringList, after);
    Pictures p;
    // Only the bracket row sets a folder; it points the data folder below the test's home before
    // any picture is written.
    if (!folder.isEmpty())
        app().dataFolder = p.env.home() + folder + QLatin1Char('/');
    for (const QString& file : before)
        p.pic(file, file.toUtf8());
    Animal animal;
    animal.name = name;
    ReadPictureSlots(animal);
    // pictureField(slot) gives the stored path of that slot and animal.picture gives slot 0's, so
    // this swaps the chosen slot with slot 0.
    QVERIFY(SwapPictures(name, slot < 0 ? QString() : animal.pictureField(slot), animal.picture));
    QCOMPARE(pics(), after);
    // Each file holds its old name: the label went with the picture.
    const auto labelPart = [](const QString& file) {
        // Takes everything from " [" to the end, so "Rex(3) [side].jpg" gives " [side].jpg" and an
        // unlabelled name gives an empty string.
        return file.contains(QLatin1String(" [")) ? file.mid(file.indexOf(QLatin1String(" ["))) : QString();
    };
    for (const QString& file : after)
        QCOMPARE(labelPart(QString::fromUtf8(read(PictureFolder() + file))), labelPart(file));
    // The swap must not have shown any prompt to the user.
    QVERIFY(p.env.prompt().shown.isEmpty());
}

void tst_PictureFiles::remove()
{
    Pictures p;
    const QString file = p.pic(QStringLiteral("Rex(1).jpg"), "x");
    // An empty path and the folder itself are both refused. The real file is removed once, and a
    // second removal reports false.
    QVERIFY(!RemovePicture(QString()));
    QVERIFY(!RemovePicture(PictureFolder()));
    QVERIFY(RemovePicture(file));
    QVERIFY(pics().isEmpty());
    QVERIFY(!RemovePicture(file));
}

// The test class declares Q_OBJECT inside this .cpp, so the generated .moc file has to be included
// here.
QTEST_MAIN(tst_PictureFiles)
#include "tst_picturefiles.moc"
