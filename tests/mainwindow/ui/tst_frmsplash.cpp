#include "app/UiHooks.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/PictureRenames.h"
#include "core/User.h"
#include "mainwindow/StartScreen.h"
#include "mainwindow/ui/frmOpenFile.h"
#include "mainwindow/ui/frmSplash.h"
#include "mainwindow/ui/frmTree.h"
#include "support/DataFiles.h"
#include "support/Herd.h"
#include "support/SshShare.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTest>

namespace {
QImage shown(const QLabel* label)
{
    return label->pixmap().toImage();
}

QImage builtIn(const QLabel* label)
{
    return QPixmap(QStringLiteral(":/startscreen/splash/picture.png"))
        .scaled(label->size())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}
} // namespace

class tst_frmSplash : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { InstallUiHooks(); }
    void init()
    {
        frmOpenFile::commandHandled = true;
        frmOpenFile::tipsPath.clear();
    }
    void cleanup()
    {
        UnloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void loadSetsUpFoldersVersionAndUser();
    void randomPictureFromMyPics();
    void timerHandsOverToStartScreen();
    void splashGoneBeforeStartScreenAsks();
    void clickClosesOnlyTheSplash();
    void aboutBoxKeepsSettingsAndClosesOnFocusLoss();
    void focusLossAtStartUpHandsOver();
    void escapeAtStartUpGoesOnToStartScreen();
    void renamesCutShortShowProgressWhenSlow();
};

void tst_frmSplash::loadSetsUpFoldersVersionAndUser()
{
    TestEnv env;
    QDir(app().dataFolder).removeRecursively();
    app().dataFolder.clear();
    app().appDataFolder.clear();
    app().currentUser.reset();

    frmSplash* w = frmSplash::instance();
    QCOMPARE(app().dataFolder, env.home() + QStringLiteral("/Documents/Brevalon/"));
    QVERIFY(QDir(app().dataFolder).exists());
    QVERIFY(!app().appDataFolder.isEmpty() && QDir(app().appDataFolder).exists());
    QVERIFY(app().currentUser);
    QCOMPARE(w->lblVersion->text(), QStringLiteral("v 7.04.02"));
    QCOMPARE(w->size(), QSize(387, 325)); // 5805 x 4875 twips
    QVERIFY(w->Timer1->isActive());
    QCOMPARE(w->Timer1->interval(), 5000);
    // No "my pics" folder: the built-in picture.
    QCOMPARE(shown(w->imgRandomPic).convertToFormat(QImage::Format_RGB32).pixel(10, 10),
             builtIn(w->imgRandomPic).pixel(10, 10));
    QVERIFY(!w->imglogo->pixmap().isNull());
}

void tst_frmSplash::randomPictureFromMyPics()
{
    TestEnv env;
    const QString pics = app().dataFolder + QStringLiteral("my pics/");
    QVERIFY(QDir().mkpath(pics));
    // A file that is no picture leaves the built-in picture.
    QFile broken(pics + QStringLiteral("Bella(0).jpg"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    frmSplash* w = frmSplash::instance();
    QCOMPARE(shown(w->imgRandomPic).convertToFormat(QImage::Format_RGB32).pixel(10, 10),
             builtIn(w->imgRandomPic).pixel(10, 10));
    frmSplash::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A real picture of the user's own fills the control.
    QVERIFY(QFile::remove(broken.fileName()));
    QImage red(640, 200, QImage::Format_RGB32);
    red.fill(QColor(200, 20, 20));
    QVERIFY(red.save(pics + QStringLiteral("Bo(0).JPG")));
    w = frmSplash::instance();
    const QImage picture = shown(w->imgRandomPic);
    QCOMPARE(picture.size(), w->imgRandomPic->size());
    const QColor middle = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    QVERIFY2(middle.red() > 150 && middle.green() < 80, qPrintable(middle.name()));
}

void tst_frmSplash::timerHandsOverToStartScreen()
{
    TestEnv env;
    NewDataFile(QStringLiteral("Herd"));
    CloseDatabase();
    frmTree::unload();
    frmSplash::instance()->show();
    frmSplash::loaded()->Timer1_Timer();
    QVERIFY(!frmSplash::isLoaded());
    QVERIFY(frmOpenFile::isLoaded() && frmOpenFile::loaded()->isVisible());
    QCOMPARE(frmOpenFile::loaded()->tileCount(), 1);
}

void tst_frmSplash::splashGoneBeforeStartScreenAsks()
{
    TestEnv env; // no data file at all: the start screen asks to make one as it loads
    frmTree::unload();
    frmSplash::instance()->show();
    QVERIFY(QTest::qWaitForWindowExposed(frmSplash::loaded()));
    QStringList visibleWhenAsked;
    env.prompt().passOver = [&visibleWhenAsked](const Prompt::Box& box) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible())
                visibleWhenAsked << box.title + QLatin1Char(':') + w->objectName();
        }
        return true;
    };
    frmSplash::loaded()->Timer1_Timer();
    QVERIFY(!visibleWhenAsked.isEmpty()); // the question was asked
    QVERIFY2(!visibleWhenAsked.join(' ').contains(QStringLiteral("frmSplash")), qPrintable(visibleWhenAsked.join(' ')));
    QVERIFY(!frmSplash::isLoaded());
}

void tst_frmSplash::clickClosesOnlyTheSplash()
{
    TestEnv env;
    for (const char* control : {"imgRandomPic", "imglogo"}) {
        frmSplash::instance()->show();
        QTest::mouseClick(frmSplash::loaded()->findChild<QLabel*>(QLatin1String(control)), Qt::LeftButton);
        QVERIFY(!frmSplash::isLoaded());
        QVERIFY(!frmOpenFile::isLoaded()); // the start screen never comes
        QVERIFY(!frmTree::isLoaded());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void tst_frmSplash::aboutBoxKeepsSettingsAndClosesOnFocusLoss()
{
    TestEnv env;
    const QString path = NewDataFile(QStringLiteral("Herd"));
    auto settings = std::make_shared<User>();
    settings->Male = QStringLiteral("Buck");
    app().currentUser = settings;
    frmTree* main = frmTree::instance();
    main->show();

    frmSplash::ShowAbout();
    frmSplash* about = frmSplash::loaded();
    QVERIFY(about && about->isVisible());
    QVERIFY(!about->Timer1->isActive());
    QCOMPARE(app().currentUser, settings);
    QCOMPARE(app().currentUser->Male, QStringLiteral("Buck"));

    QApplication::setActiveWindow(about);
    QApplication::setActiveWindow(main);
    QVERIFY(!frmSplash::isLoaded());
    QVERIFY(!frmOpenFile::isLoaded());
    QVERIFY(main->isVisible());
    QCOMPARE(app().dataFileName, path);
    QCOMPARE(app().currentUser, settings);
}

void tst_frmSplash::focusLossAtStartUpHandsOver()
{
    TestEnv env;
    NewDataFile(QStringLiteral("Herd"));
    CloseDatabase();
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frmSplash::instance()->show();
    QWidget other;
    other.show();
    QApplication::setActiveWindow(frmSplash::loaded());
    QApplication::setActiveWindow(&other);
    QVERIFY(!frmSplash::isLoaded());
    QVERIFY(frmOpenFile::isLoaded() && frmOpenFile::loaded()->isVisible());
    QVERIFY(!frmTree::isLoaded()); // never a main window without a data file
}

// Escape closes a window; at start-up the splash's closing is the hand-over, never the end of the run.
void tst_frmSplash::escapeAtStartUpGoesOnToStartScreen()
{
    TestEnv env;
    NewDataFile(QStringLiteral("Herd"));
    CloseDatabase();
    frmTree::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frmSplash::instance()->show();
    QVERIFY(QTest::qWaitForWindowActive(frmSplash::loaded()));
    QTest::keyClick(frmSplash::loaded(), Qt::Key_Escape);
    QTRY_VERIFY(!frmSplash::isLoaded());
    QVERIFY(frmOpenFile::isLoaded() && frmOpenFile::loaded()->isVisible());
    QCOMPARE(frmOpenFile::loaded()->tileCount(), 1);
    QVERIFY(!frmTree::isLoaded());
    frmOpenFile::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The About box just closes.
    frmSplash::ShowAbout();
    QVERIFY(QTest::qWaitForWindowActive(frmSplash::loaded()));
    QTest::keyClick(frmSplash::loaded(), Qt::Key_Escape);
    QVERIFY(!frmSplash::isLoaded());
    QCoreApplication::processEvents();
    QVERIFY(!frmOpenFile::isLoaded());
}

QTEST_MAIN(tst_frmSplash)
// A start whose record of picture renames takes over a second (a herd another program holds keeps
// it waiting) shows how far it has got, and Stop leaves the rest for the next start, which is quick
// and shows nothing.
// The pictures are on a network folder behind a slow link: finishing the renames Separate Titles
// left takes more than a second, so the start shows how far it has got, and Stop leaves the rest
// for the next start.
void tst_frmSplash::renamesCutShortShowProgressWhenSlow()
{
    if (const QString why = SshShare::missing(); !why.isEmpty())
        QSKIP(qPrintable(why));
    constexpr int kAnimals = 200;
    TestEnv env;
    const QString served = env.home() + QStringLiteral("/served");
    QVERIFY(QDir().mkpath(served));
    SshShare share(served);
    QVERIFY2(share.start(), qPrintable(share.error()));
    SshShare::MountOptions slow;
    slow.bytesPerSecond = 40'000; // each rename asks the far side a few times
    QVERIFY2(share.mount(QDir::cleanPath(PictureFolder()), slow), qPrintable(share.error()));
    QVERIFY(SshShare::isMounted(QDir::cleanPath(PictureFolder())));

    NewDataFile(QStringLiteral("Herd"));
    // Separate Titles committed; its pictures were never renamed.
    QCOMPARE(CutOffTitlesAfterCommit(kAnimals, served).size(), kAnimals);
    const QByteArray record = [] {
        QFile f(PictureRenameRecordPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    QString shownText;
    bool stop = true;
    QTimer watch;
    watch.setInterval(1);
    connect(&watch, &QTimer::timeout, this, [&] {
        auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (progress && progress->objectName() == QLatin1String("dlgPictureRenamesProgress") && shownText.isEmpty() &&
            !progress->labelText().isEmpty()) {
            shownText = progress->windowTitle() + QLatin1Char('|') + progress->labelText();
            if (stop)
                QTest::mouseClick(progress->findChild<QPushButton*>(QStringLiteral("cmdStop")), Qt::LeftButton);
        }
    });
    watch.start();
    frmSplash::instance();
    const QRegularExpression said(QStringLiteral("^Renaming pictures\\|Renaming the pictures of animals renamed when "
                                                 "Brevalon last stopped: [0-9]+ of 200$"));
    QVERIFY2(said.match(shownText).hasMatch(), qPrintable(shownText));
    // Stopped part of the way: the files not reached keep their names, and the record waits whole.
    const QStringList stopped = QDir(served).entryList(QDir::Files);
    QCOMPARE(stopped.size(), kAnimals);
    QVERIFY2(!stopped.filter(QStringLiteral("CH ")).isEmpty(), qPrintable(stopped.join(QLatin1Char(','))));
    QFile kept(PictureRenameRecordPath());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), record);
    kept.close();

    // The next start goes all the way.
    UnloadAllForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    shownText.clear();
    stop = false;
    frmSplash::instance();
    QVERIFY2(said.match(shownText).hasMatch(), qPrintable(shownText));
    const QStringList all = QDir(served).entryList(QDir::Files);
    QCOMPARE(all.size(), kAnimals);
    QCOMPARE(all.filter(QStringLiteral("CH ")), QStringList());
    QVERIFY(!QFile::exists(PictureRenameRecordPath()));
    QVERIFY(share.unmount(QDir::cleanPath(PictureFolder())));
}

#include "tst_frmsplash.moc"
