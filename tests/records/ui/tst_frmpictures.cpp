#include "app/UiHooks.h"
#include "core/Animal.h"
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/Database.h"
#include "core/Platform.h"
#include "core/User.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmTree.h"
#include "records/AnimalEditor.h"
#include "records/PictureFiles.h"
#include "core/ScreenPicture.h"
#include "records/ui/AnimalEditorCommands.h"
#include "records/ui/IndividualPage.h"
#include "records/ui/SelfFillingComboBox.h"
#include "records/ui/frmAdd.h"
#include "records/ui/frmPictures.h"
#include "support/DataFiles.h"
#include "support/FlatJpeg.h"
#include "support/Herd.h"
#include "support/ScriptedFileChooser.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QRandomGenerator>
#include <QImage>
#include <QImageWriter>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

void unloadWindows()
{
    frmPictures::unload();
    frmAdd::unload();
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A PNG that claims width x height and holds no picture data (the reader wants a data chunk
// after the header before it tells the size).
QByteArray pngHeader(quint32 width, quint32 height)
{
    const auto chunk = [](const QByteArray& type, const QByteArray& data) {
        const QByteArray body = type + data;
        quint32 sum = 0xFFFFFFFF; // the chunk's CRC-32, which the reader checks
        for (const char c : body) {
            sum ^= quint8(c);
            for (int bit = 0; bit < 8; ++bit)
                sum = (sum >> 1) ^ (0xEDB88320 & (0 - (sum & 1)));
        }
        const quint32 length = qToBigEndian(quint32(data.size()));
        const quint32 crc = qToBigEndian(~sum);
        return QByteArray(reinterpret_cast<const char*>(&length), 4) + body +
               QByteArray(reinterpret_cast<const char*>(&crc), 4);
    };
    QByteArray header;
    for (const quint32 side : {width, height}) {
        const quint32 big = qToBigEndian(side);
        header += QByteArray(reinterpret_cast<const char*>(&big), 4);
    }
    header += QByteArray("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", {}) + chunk("IEND", {});
}

QStringList pics()
{
    return QDir(PictureFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

const QString kLabelPrompt = QStringLiteral(
    "If you want to you can enter a description below for your picture.\r\n\r\n"
    "Rules: No name needed, just a description - don't use characters [ ] ( ) \\ / : * ? < > | \"");

// Rex and Ash, current stock; the main window shows Rex.
struct Herd {
    Herd()
    {
        NewDataFile(QStringLiteral("Rabbits"));
        unloadWindows();
        app().currentUser = std::make_shared<User>();
        AddAnimal(QStringLiteral("Ash"), {{"owner", -1}, {"sold", 0}, {"deceased", 0}});
        AddAnimal(QStringLiteral("Rex"), {{"owner", -1}, {"sold", 0}, {"deceased", 0}});
        files = &ScriptedFileChooser::install();
        frmTree* main = frmTree::instance();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        // The user picks Rex, the second result, with the keys.
        main->searchList->setFocus();
        QTest::keyClick(main->searchList, Qt::Key_Down);
        QTest::keyClick(main->searchList, Qt::Key_Down);
        camera = env.home() + QStringLiteral("/camera/");
        QDir().mkpath(camera);
    }
    ~Herd()
    {
        unloadWindows();
        setFileChooser(nullptr);
    }
    // A JPEG picture of that size in the camera folder.
    QString photo(const QString& name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        image.save(camera + name, "JPG");
        return camera + name;
    }
    TestEnv env;
    ScriptedFileChooser* files = nullptr;
    QString camera;
};

void click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, w->height() / 2));
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A folder nobody may write into while it lives: without write permission, and for root (whom
// permissions do not stop) immutable as well.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path) : m_path(path)
    {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                        QFile::ReadOther | QFile::ExeOther);
        if (::geteuid() == 0)
            m_immutable = setImmutable(true);
    }
    ~ReadOnlyFolder()
    {
        if (m_immutable)
            setImmutable(false);
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool holds() const
    {
        QFile probe(m_path + QStringLiteral("/probe"));
        if (!probe.open(QIODevice::WriteOnly))
            return true;
        probe.remove();
        return false;
    }

private:
    bool setImmutable(bool on) const
    {
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }
    QString m_path;
    bool m_immutable = false;
};

// A full disk, as far as this process can tell: no file grows beyond bytes while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_signal = std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the process
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_saved{};
    void (*m_signal)(int) = nullptr;
};

} // namespace

class tst_frmPictures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void openedFromTheEditor();
    void slotNumbersInTheDesktopsDigits();
    void changeRemoveAndSwap();
    void swapAndRemoveFollowARenameMadeElsewhere();
    void refusedLabelAndCancelledChoice();
    void failuresSaySo_data();
    void failuresSaySo();
    void chooserListsEveryKind();
    void everyKindStoredAsJpeg_data();
    void everyKindStoredAsJpeg();
    void twoWindowsOneSlot();
    void refusedRemoveAndSwapSayWhy_data();
    void refusedRemoveAndSwapSayWhy();

private:
    QTemporaryDir m_settings;
};

void tst_frmPictures::openedFromTheEditor()
{
    Herd herd;
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Rex"));
    ShowEditCurrentRecord();
    frmAdd* editor = frmAdd::loaded();
    QVERIFY(editor && editor->isVisible());
    // An unsaved new name in the name box: the pictures stay the loaded record's.
    editor->searchList->lineEdit()->setText(QStringLiteral("Rex II"));
    click(editor->cmdAddPhoto);
    frmPictures* w = frmPictures::loaded();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Pictures"));
    QCOMPARE(w->animal().name, QStringLiteral("Rex"));
    QVERIFY(w->optPicture[0]->isChecked());
    QCOMPARE(w->cmdPicture->text(), QStringLiteral("Change main picture "));
    QCOMPARE(w->cmdDeletePic->text(), QStringLiteral("Remove main picture "));
    QCOMPARE(w->cmdSwap->text(), QStringLiteral("Swap picture 0 with pedigree"));

    herd.files->answer(herd.photo(QStringLiteral("IMG_1.jpg"), 200, 100));
    herd.env.prompt().answerInput(QStringLiteral("head"));
    click(w->cmdPicture);
    QCOMPARE(pics(), QStringList{"Rex(0) [head].jpg"});
}

void tst_frmPictures::slotNumbersInTheDesktopsDigits()
{
    Herd herd;
    const DesktopLocale desktopLocale(QStringLiteral("ar_EG"));
    ShowPictureManager(app().currentAnimal->name);
    frmPictures* w = frmPictures::loaded();
    QVERIFY(w);
    QCOMPARE(w->optPicture[3]->text(), QString::fromUtf8("٣"));
    click(w->optPicture[3]);
    QCOMPARE(w->cmdPicture->text(), QString::fromUtf8("Change picture ٣"));
    QCOMPARE(w->cmdSwap->text(), QString::fromUtf8("Swap picture ٣ with pedigree"));
}

void tst_frmPictures::changeRemoveAndSwap()
{
    Herd herd;
    QSignalSpy refreshed(&appEvents(), &AppEvents::picturesChanged);
    ShowPictureManager(app().currentAnimal->name);
    frmPictures* w = frmPictures::loaded();
    QVERIFY(w);

    click(w->optPicture[3]);
    QCOMPARE(w->selectedSlot, 3);
    QCOMPARE(w->cmdPicture->text(), QStringLiteral("Change picture 3"));
    QCOMPARE(w->cmdDeletePic->text(), QStringLiteral("Remove picture 3"));
    QCOMPARE(w->cmdSwap->text(), QStringLiteral("Swap picture 3 with pedigree"));

    // Change: the chosen file is copied under the animal's name, slot and label.
    const QString chosen = herd.photo(QStringLiteral("IMG_2.jpg"), 300, 600);
    herd.files->answer(chosen);
    herd.env.prompt().answerInput(QStringLiteral("front view"));
    click(w->cmdPicture);
    QCOMPARE(herd.files->asked,
             QStringList{"open|Choose picture|" + PictureFolder() + "|Compatable picture files (" + PictureFilePatterns() +
                         ")"});
    QCOMPARE(herd.env.prompt().shown.size(), 1);
    QCOMPARE(herd.env.prompt().shown[0].box.title, QStringLiteral("Enter label"));
    QCOMPARE(herd.env.prompt().shown[0].box.text, kLabelPrompt);
    QCOMPARE(pics(), QStringList{"Rex(3) [front view].jpg"});
    QVERIFY(QFileInfo::exists(chosen));
    QCOMPARE(w->lblPicLabel->text(), QStringLiteral("front view"));
    QCOMPARE(w->txtPicture->text(), PictureFolder() + QStringLiteral("Rex(3) [front view].jpg"));
    // The preview fits 928 twips (a tall picture by its height); the Individual page has the new file.
    QVERIFY(w->imgPictureThumb->isVisible());
    QVERIFY(qAbs(w->imgPictureThumb->height() - 928 / TwipsPerPixelY()) <= 1);
    QCOMPARE(app().currentAnimal->picture_3, PictureFolder() + QStringLiteral("Rex(3) [front view].jpg"));
    QCOMPARE(refreshed.size(), 1);

    // Swap without a pedigree picture: slot 3 becomes the pedigree picture; the window shows slot 0.
    click(w->cmdSwap);
    QCOMPARE(pics(), QStringList{"Rex(0) [front view].jpg"});
    QVERIFY(w->optPicture[0]->isChecked());
    QCOMPARE(w->lblPicLabel->text(), QStringLiteral("front view"));
    QCOMPARE(app().currentAnimal->picture, PictureFolder() + QStringLiteral("Rex(0) [front view].jpg"));

    // Remove on an empty slot changes nothing; on slot 0 the file goes without a question.
    click(w->optPicture[5]);
    click(w->cmdDeletePic);
    QCOMPARE(pics().size(), 1);
    click(w->optPicture[0]);
    click(w->cmdDeletePic);
    QVERIFY(pics().isEmpty());
    QCOMPARE(herd.env.prompt().shown.size(), 1);
    QVERIFY(w->txtPicture->text().isEmpty());
    QCOMPARE(app().currentAnimal->picture, QString());
    QCOMPARE(refreshed.size(), 3); // change, swap, remove; the empty remove changed nothing
}

void tst_frmPictures::swapAndRemoveFollowARenameMadeElsewhere()
{
    Herd herd;
    QDir().mkpath(PictureFolder());
    QFile::copy(herd.photo(QStringLiteral("a.jpg"), 20, 10), PictureFolder() + QStringLiteral("Rex(0).jpg"));
    QFile::copy(herd.photo(QStringLiteral("b.jpg"), 20, 10), PictureFolder() + QStringLiteral("Rex(3) [side].jpg"));
    ShowPictureManager(QStringLiteral("Rex"));
    frmPictures* w = frmPictures::loaded();
    QVERIFY(w);
    click(w->optPicture[3]);

    // Renamed by the animal editor while the manager is open: the files go along.
    Animal record;
    QVERIFY(record.SetCurrentAnimal(QStringLiteral("Rex")));
    record.name = QStringLiteral("Rex Prime");
    record.dbName = record.name;
    QVERIFY(SaveEditedAnimal(record, true, QStringLiteral("Rex"), NameCarry::Rename));
    QCOMPARE(pics(), (QStringList{"Rex Prime(0).jpg", "Rex Prime(3) [side].jpg"}));

    click(w->cmdSwap);
    QCOMPARE(pics(), (QStringList{"Rex Prime(0) [side].jpg", "Rex Prime(3).jpg"}));
    QCOMPARE(w->animal().name, QStringLiteral("Rex Prime"));
    click(w->optPicture[3]);
    click(w->cmdDeletePic);
    QCOMPARE(pics(), QStringList{"Rex Prime(0) [side].jpg"});

    // Deleted meanwhile: the manager says so and leaves the files alone.
    app().dbMain->exec(QStringLiteral("DELETE FROM tree WHERE name = 'Rex Prime'"));
    herd.env.prompt().shown.clear();
    click(w->optPicture[0]);
    click(w->cmdDeletePic);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Not saved|Rex Prime is no longer in this herd book: it was deleted while this window was open. "
                         "Nothing was saved; choose another animal or close the window."});
    QCOMPARE(pics(), QStringList{"Rex Prime(0) [side].jpg"});
    QVERIFY(w->isVisible());
}

void tst_frmPictures::refusedLabelAndCancelledChoice()
{
    Herd herd;
    ShowPictureManager(QStringLiteral("Rex"));
    frmPictures* w = frmPictures::loaded();
    // No file chosen: nothing asked further, nothing changes.
    click(w->cmdPicture);
    QVERIFY(herd.env.prompt().shown.isEmpty());
    // A label a file name cannot hold is asked for again, the typed text offered; the chosen
    // picture stays chosen.
    herd.files->answer(herd.photo(QStringLiteral("a.jpg"), 50, 50));
    herd.env.prompt().answerInput(QStringLiteral("best (2)"));
    herd.env.prompt().answer(Prompt::Answer::Ok);
    herd.env.prompt().answerInput(QStringLiteral("best/worst"));
    herd.env.prompt().answer(Prompt::Answer::Ok);
    herd.env.prompt().answerInput(QStringLiteral("best"));
    click(w->cmdPicture);
    QCOMPARE(pics(), QStringList{"Rex(0) [best].jpg"});
    QCOMPARE(herd.files->asked.size(), 2);
    const auto& asked = herd.env.prompt().shown;
    QCOMPARE(asked.size(), 5);
    QVERIFY(asked[0].isInput && asked[2].isInput && asked[4].isInput);
    QCOMPARE(asked[2].defaultText, QStringLiteral("best (2)"));
    QCOMPARE(asked[4].defaultText, QStringLiteral("best/worst"));
    QCOMPARE(asked[1].box.title, QStringLiteral("Enter label"));
    QVERIFY(asked[1].box.text.endsWith(QLatin1String("Please enter another label.")));
    QVERIFY(!herd.env.prompt().messages().join(QLatin1Char('\n')).contains(QLatin1String("not added")));
    QVERIFY(QFile::remove(PictureFolder() + QStringLiteral("Rex(0) [best].jpg")));
    w->optPicture[1]->setChecked(true);
    w->optPicture[0]->setChecked(true);
    // A cancelled label prompt adds the picture without a label.
    herd.files->answer(herd.photo(QStringLiteral("b.jpg"), 50, 50));
    herd.env.prompt().cancelInput();
    click(w->cmdPicture);
    QCOMPARE(pics(), QStringList{"Rex(0).jpg"});
    // Another animal's manager never touches Rex's files.
    ShowPictureManager(QStringLiteral("Ash"));
    QCOMPARE(w->animal().name, QStringLiteral("Ash"));
    herd.files->answer(herd.photo(QStringLiteral("c.jpg"), 50, 50));
    herd.env.prompt().cancelInput();
    click(w->cmdPicture);
    QCOMPARE(pics(), (QStringList{"Ash(0).jpg", "Rex(0).jpg"}));
}

void tst_frmPictures::failuresSaySo_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a picture") << "not a picture" << "does not hold a picture that can be read.";
    // Headers that claim 60,000 x 60,000 pixels in files of a few bytes: refused as they are added.
    QTest::newRow("huge JPEG") << "huge JPEG" << "cannot be shown: the picture is too large to show.";
    QTest::newRow("huge PNG") << "huge PNG" << "cannot be shown: the picture is too large to show.";
    QTest::newRow("read-only folder") << "read-only folder" << "The picture could not be copied into the folder ";
    QTest::newRow("full disk") << "full disk" << "The picture could not be copied into the folder ";
}

void tst_frmPictures::failuresSaySo()
{
    QFETCH(QString, failure);
    QFETCH(QString, message);
    Herd herd;
    ShowPictureManager(QStringLiteral("Rex"));
    frmPictures* w = frmPictures::loaded();
    QVERIFY(w);
    herd.files->answer(herd.photo(QStringLiteral("old.jpg"), 50, 50));
    herd.env.prompt().cancelInput();
    click(w->cmdPicture);
    QCOMPARE(pics(), QStringList{"Rex(0).jpg"});
    const QByteArray oldPicture = contents(PictureFolder() + QStringLiteral("Rex(0).jpg"));
    herd.env.prompt().shown.clear();

    // A photo of some size: a full disk stops it part way.
    QString chosen = herd.camera + QStringLiteral("big.jpg");
    QImage noise(400, 400, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, QRandomGenerator::global()->generate());
    QVERIFY(noise.save(chosen, "JPG", 95));
    QVERIFY(QFileInfo(chosen).size() > 64 * 1024);
    if (failure == QLatin1String("not a picture")) {
        chosen = herd.camera + QStringLiteral("notes.jpg");
        QFile text(chosen);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("Rex: weighed on Sunday\n");
    } else if (failure.startsWith(QLatin1String("huge"))) {
        chosen = herd.camera + (failure == QLatin1String("huge JPEG") ? QStringLiteral("huge.jpg") : QStringLiteral("huge.png"));
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(failure == QLatin1String("huge JPEG") ? FlatJpeg(60000, 60000, 4096) : pngHeader(60000, 60000));
    } else {
        herd.env.prompt().answerInput(QStringLiteral("new"));
    }
    const QByteArray before = contents(chosen);
    herd.files->answer(chosen);
    {
        std::unique_ptr<ReadOnlyFolder> locked;
        std::unique_ptr<FileSizeLimit> full;
        if (failure == QLatin1String("read-only folder")) {
            locked = std::make_unique<ReadOnlyFolder>(QDir(PictureFolder()).absolutePath());
            if (!locked->holds())
                QSKIP("this machine cannot make a folder read-only for this user");
        } else if (failure == QLatin1String("full disk")) {
            full = std::make_unique<FileSizeLimit>(16 * 1024);
        }
        click(w->cmdPicture);
    }

    const bool refusedAtOnce = failure == QLatin1String("not a picture") || failure.startsWith(QLatin1String("huge"));
    QCOMPARE(herd.env.prompt().shown.size(), refusedAtOnce ? 1 : 2);
    const auto& box = herd.env.prompt().shown.last().box;
    QCOMPARE(box.title, QStringLiteral("Pictures"));
    QVERIFY2(box.text.contains(message) && box.text.endsWith(QLatin1String("\r\nThe picture was not added.")),
             qPrintable(box.text));
    // A picture refused is not said as a copy that failed.
    if (refusedAtOnce)
        QVERIFY2(!box.text.contains(QLatin1String("copied")), qPrintable(box.text));
    // Nothing copied, renamed or left behind; the chosen file as it was.
    QCOMPARE(pics(), QStringList{"Rex(0).jpg"});
    QCOMPARE(contents(PictureFolder() + QStringLiteral("Rex(0).jpg")), oldPicture);
    QCOMPARE(contents(chosen), before);
    QCOMPARE(w->txtPicture->text(), PictureFolder() + QStringLiteral("Rex(0).jpg"));
}

// The chooser lists every kind the program reads, whatever the letter case of its name.
void tst_frmPictures::chooserListsEveryKind()
{
    Herd herd;
    ShowPictureManager(QStringLiteral("Rex"));
    click(frmPictures::loaded()->cmdPicture);
    QCOMPARE(herd.files->asked.size(), 1);
    const QString filter = herd.files->asked.first().section(QLatin1Char('|'), 3);
    const QString first = filter.section(QStringLiteral(";;"), 0, 0);
    // The line as a person writes it; matched in any letter case, also by a desktop's dialog that
    // matches names exactly.
    QVERIFY2(first.contains(QStringLiteral(" *.jpeg *.jpg ")) && !first.contains(QLatin1Char('[')), qPrintable(first));
    const QString anyCase = AnyCaseFilter(first);
    const QStringList patterns =
        anyCase.mid(anyCase.indexOf(QLatin1Char('(')) + 1).chopped(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const auto listed = [&](const QString& name) {
        return std::any_of(patterns.cbegin(), patterns.cend(), [&](const QString& p) {
            return QRegularExpression::fromWildcard(p, Qt::CaseSensitive).match(name).hasMatch();
        });
    };
    for (const char* name : {"IMG_0001.JPG", "photo.jpeg", "photo.JPEG", "photo.Jpeg", "screenshot.png", "Scan.PNG",
                             "a.gif", "b.BMP", "c.jpg"})
        QVERIFY2(listed(QLatin1String(name)), qPrintable(QLatin1String(name) + QLatin1Char('\n') + filter));
    QVERIFY(!listed(QStringLiteral("notes.txt")));
    QVERIFY(first.startsWith(QLatin1String("Compatable picture files (")));
}

void tst_frmPictures::everyKindStoredAsJpeg_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("turned");
    QTest::addColumn<bool>("cutOut"); // all but the red quarter transparent
    QTest::newRow("camera's .JPG") << "IMG_0001.JPG" << QByteArray("jpeg") << false << false;
    QTest::newRow(".jpeg held on its side") << "photo.jpeg" << QByteArray("jpeg") << true << false;
    QTest::newRow(".png") << "screenshot.png" << QByteArray("png") << false << false;
    QTest::newRow(".PNG") << "Scan.PNG" << QByteArray("png") << false << false;
    QTest::newRow(".bmp") << "drawing.bmp" << QByteArray("bmp") << false << false;
    QTest::newRow("a PNG named .jpg") << "odd.jpg" << QByteArray("png") << false << false;
    QTest::newRow("a cut-out .png") << "cutout.png" << QByteArray("png") << false << true;
}

// A picture of any kind the program reads is stored as "Rex(1) [side].jpg", a JPEG that the
// record finds and every window shows; adding again with the same label replaces it.
void tst_frmPictures::everyKindStoredAsJpeg()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QFETCH(bool, turned);
    QFETCH(bool, cutOut);
    Herd herd;
    // Wider than tall, the left quarter red; held on its side, a tag turns it upright. A cut-out's
    // transparent part is stored white, as it shows on paper.
    QImage image(160, 80, cutOut ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(cutOut ? QColor(Qt::transparent) : QColor(Qt::white));
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y, qRgb(200, 0, 0));
    const QString chosen = herd.camera + name;
    QImageWriter writer(chosen, format);
    if (turned)
        writer.setTransformation(QImageIOHandler::TransformationRotate90);
    QVERIFY(writer.write(image));
    const QByteArray before = contents(chosen);

    ShowPictureManager(QStringLiteral("Rex"));
    frmPictures* w = frmPictures::loaded();
    w->optPicture[1]->setChecked(true);
    herd.files->answer(chosen);
    herd.env.prompt().answerInput(QStringLiteral("side"));
    click(w->cmdPicture);
    QCOMPARE(pics(), QStringList{"Rex(1) [side].jpg"});
    const QString stored = PictureFolder() + QStringLiteral("Rex(1) [side].jpg");
    QVERIFY(IsJpegFile(stored));
    if (format == "jpeg")
        QCOMPARE(contents(stored), before); // stored as it came, its tag with it
    QCOMPARE(contents(chosen), before);
    // Upright and in its colours: the red quarter on the left, or on top when it was turned.
    const ScreenPicture read = ReadPictureAt(stored, QSize(160, 160));
    QCOMPARE(read.own, turned ? QSize(80, 160) : QSize(160, 80));
    const QRgb red = turned ? read.image.pixel(40, 10) : read.image.pixel(10, 40);
    const QRgb white = turned ? read.image.pixel(40, 150) : read.image.pixel(150, 40);
    QVERIFY2(qRed(red) > 150 && qGreen(red) < 80 && qGreen(white) > 200 && qBlue(white) > 200, qPrintable(name));
    // Filed with the permissions of any other file the program makes, not only for its owner.
    QFile made(PictureFolder() + QStringLiteral("made"));
    QVERIFY(made.open(QIODevice::WriteOnly));
    QCOMPARE(QFileInfo(stored).permissions(), made.permissions());
    made.remove();

    // Found again: the record, the manager's preview and the Individual page.
    Animal record;
    QVERIFY(record.SetCurrentAnimal(QStringLiteral("Rex")));
    QCOMPARE(record.picture_1, stored);
    QCOMPARE(record.picLabel_1, QStringLiteral("side"));
    QVERIFY(!w->imgPictureThumb->pixmap().isNull());
    QCOMPARE(w->txtPicture->text(), stored);
    QTRY_VERIFY(!frmTree::loaded()->fmeIndividual->imgCavy[2]->pixmap().isNull());

    // The same label again replaces it: one file for the slot, nothing refused.
    herd.files->answer(chosen);
    herd.env.prompt().answerInput(QStringLiteral("side"));
    click(w->cmdPicture);
    QCOMPARE(pics(), QStringList{"Rex(1) [side].jpg"});
    QVERIFY2(herd.env.prompt().messages().isEmpty(), qPrintable(herd.env.prompt().messages().join(QLatin1Char('\n'))));
}

// The Individual page and the picture manager both show Rex's empty slot 2; a picture filed in the
// one and then in the other replaces the first: one file for the slot, and both windows show it.
void tst_frmPictures::twoWindowsOneSlot()
{
    Herd herd;
    frmTree* main = frmTree::loaded();
    main->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Individual")));
    ShowPictureManager(QStringLiteral("Rex"));
    frmPictures* w = frmPictures::loaded();
    w->optPicture[2]->setChecked(true);
    QVERIFY(w->txtPicture->text().isEmpty());

    IndividualPage* page = main->fmeIndividual;
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    herd.files->answer(herd.photo(QStringLiteral("page.jpg"), 120, 60));
    herd.env.prompt().answerInput(QStringLiteral("page"));
    QTest::mouseClick(page->imgCavy[3], Qt::RightButton, {}, page->imgCavy[3]->rect().center());
    QMenu* menu = page->mnuPictureOptions;
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    QAction* add = nullptr;
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String("mnuAddPic"))
            add = a;
    QVERIFY(add);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(add).center());
    QTRY_VERIFY(!menu->isVisible());
    QCOMPARE(pics(), QStringList{"Rex(2) [page].jpg"});

    // The manager, opened before, files its own picture for the slot.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    herd.files->answer(herd.photo(QStringLiteral("manager.jpg"), 60, 120));
    herd.env.prompt().cancelInput();
    click(w->cmdPicture);
    QCOMPARE(pics(), QStringList{"Rex(2).jpg"});
    const QString stored = PictureFolder() + QStringLiteral("Rex(2).jpg");
    QCOMPARE(w->txtPicture->text(), stored);
    QCOMPARE(app().currentAnimal->picture_2, stored);
    QTRY_VERIFY(!page->imgCavy[3]->pixmap().isNull());
    QVERIFY(page->imgCavy[3]->height() > page->imgCavy[3]->width()); // the manager's tall picture

    // And the other way round: the page files over what the manager filed.
    herd.files->answer(herd.photo(QStringLiteral("page2.jpg"), 120, 60));
    herd.env.prompt().answerInput(QStringLiteral("again"));
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    QTest::mouseClick(page->imgCavy[3], Qt::RightButton, {}, page->imgCavy[3]->rect().center());
    QTRY_VERIFY(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(add).center());
    QTRY_VERIFY(!menu->isVisible());
    QCOMPARE(pics(), QStringList{"Rex(2) [again].jpg"});
    QCOMPARE(w->txtPicture->text(), PictureFolder() + QStringLiteral("Rex(2) [again].jpg"));
    QVERIFY(herd.env.prompt().messages().isEmpty());
}

// On a folder that refuses changes, Remove and Swap of the picture manager and Delete and Swap of the
// Individual page's picture menu say why the pictures stayed.
void tst_frmPictures::refusedRemoveAndSwapSayWhy_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("said");
    const QString deleted = QStringLiteral("Pictures|The picture Rex(3).jpg was not deleted: ");
    const QString swapped = QStringLiteral("Pictures|The pictures were not swapped: ");
    QTest::newRow("manager Remove") << "manager" << "cmdDeletePic" << deleted;
    QTest::newRow("manager Swap") << "manager" << "cmdSwap" << swapped;
    QTest::newRow("page Delete") << "page" << "mnuDeletePic" << deleted;
    QTest::newRow("page Swap") << "page" << "mnuSwapPicture" << swapped;
}

void tst_frmPictures::refusedRemoveAndSwapSayWhy()
{
    QFETCH(QString, window);
    QFETCH(QString, command);
    QFETCH(QString, said);
    Herd herd;
    QDir().mkpath(PictureFolder());
    for (const char* file : {"Rex(0).jpg", "Rex(3).jpg"}) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(PictureFolder() + QLatin1String(file), "JPG"));
    }
    QVERIFY(app().currentAnimal->SetCurrentAnimal(QStringLiteral("Rex"))); // the main window shows them
    frmTree* main = frmTree::loaded();
    main->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Individual")));
    ShowPictureManager(QStringLiteral("Rex"));
    frmPictures* w = frmPictures::loaded();
    QVERIFY(w);
    click(w->optPicture[3]);
    IndividualPage* page = main->fmeIndividual;
    herd.env.prompt().shown.clear();
    {
        ReadOnlyFolder locked(QDir(PictureFolder()).absolutePath());
        if (!locked.holds())
            QSKIP("this machine cannot make a folder read-only for this user");
        if (window == QLatin1String("manager")) {
            click(w->findChild<QPushButton*>(command));
        } else {
            main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(main));
            QTest::mouseClick(page->imgCavy[4], Qt::RightButton, {}, page->imgCavy[4]->rect().center());
            QMenu* menu = page->mnuPictureOptions;
            QTRY_VERIFY(menu->isVisible());
            QAction* item = nullptr;
            for (QAction* a : menu->actions())
                if (a->objectName() == command)
                    item = a;
            QVERIFY(item);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
            QTRY_VERIFY(!menu->isVisible());
        }
    }
    const QStringList messages = herd.env.prompt().messages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().startsWith(said) && messages.first().contains(QStringLiteral("no rights to write there")),
             qPrintable(messages.first()));
    QCOMPARE(pics(), (QStringList{"Rex(0).jpg", "Rex(3).jpg"}));
}

QTEST_MAIN(tst_frmPictures)
#include "tst_frmpictures.moc"
