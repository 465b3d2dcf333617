#include "mainwindow/ui/frmSplash.h"

#include "core/ui/Colours.h"
#include "core/AppState.h"
#include "core/Errors.h"
#include "core/Leftovers.h"
#include "core/PictureRenames.h"
#include "core/Platform.h"
#include "core/ScreenPicture.h"
#include "core/Startup.h"
#include "core/User.h"
#include "core/Utilities.h"
#include "core/ui/LongWork.h"
#include "mainwindow/StartScreen.h"
#include "mainwindow/ui/frmOpenFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <memory>

namespace {
const QString kBuiltInPicture = QStringLiteral(":/startscreen/splash/picture.png");
const QString kLogo = QStringLiteral(":/startscreen/splash/logo.png");

// The picture scaled to fill size without being distorted, its middle kept.
QPixmap filled(const QImage& image, const QSize& size)
{
    const QImage scaled = image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRect middle(QPoint((scaled.width() - size.width()) / 2, (scaled.height() - size.height()) / 2), size);
    return QPixmap::fromImage(scaled.copy(middle));
}
} // namespace

frmSplash::frmSplash()
{
    InitStartScreenResources();
    setObjectName(QStringLiteral("frmSplash"));
    KeepAcrossHerds(this); // holds nothing of a herd
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    SetBackgroundColour(this, Qt::white);
    setFixedSize(TwipsToPixelRect(0, 0, 5805, 4875).size());

    imgRandomPic = new QLabel(this);
    imgRandomPic->setObjectName(QStringLiteral("imgRandomPic"));
    imgRandomPic->setGeometry(TwipsToPixelRect(75, 60, 5655, 4155));
    imgRandomPic->setScaledContents(true);
    imgRandomPic->setPixmap(QPixmap(kBuiltInPicture));
    imgRandomPic->installEventFilter(this);

    imglogo = new QLabel(this);
    imglogo->setObjectName(QStringLiteral("imglogo"));
    imglogo->setGeometry(TwipsToPixelRect(2520, 2880, 3375, 1500));
    imglogo->setScaledContents(true);
    imglogo->setPixmap(QPixmap(kLogo));
    imglogo->installEventFilter(this);

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setFont(QFont(QStringLiteral("Arial"), 8));
    lblVersion->setGeometry(TwipsToPixelRect(4770, 4530, 825, 225));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(5000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);

    CentreOnScreen(this);
}

void frmSplash::ShowAbout()
{
    frmSplash* about = instance();
    about->Timer1->stop();
    ShowInFront(about);
}

void frmSplash::load()
{
    try {
        SetDocumentsFolder();
        SetAppDataFolder();
    } catch (const AppError& e) {
        MsgBox(e.description(), Prompt::Buttons::Ok, Prompt::Icon::Critical);
    }
    // Picture renames a crash cut short are finished before anything lists the pictures.
    if (!app().appDataFolder.isEmpty())
        finishPictureRenames();
    // So are the copies a run cut short left behind; once a run, as later work may be writing its own.
    static bool leftoversRemoved = false;
    if (!leftoversRemoved && !app().dataFolder.isEmpty()) {
        leftoversRemoved = true;
        RemoveLeftoversAtStart();
    }
    // Shown again as the About box, the window keeps the settings of the open data file.
    if (!app().currentUser)
        app().currentUser = std::make_shared<User>();
    GetRandomPicture();
    lblVersion->setText(QStringLiteral("v ") + GetAppVersion());
    Timer1->start();
}

void frmSplash::finishPictureRenames()
{
    // Quick as a rule; a long record (thousands of pictures of Separate Titles, pictures on a slow
    // network folder) shows how far it has got once it has taken a second.
    QElapsedTimer since;
    since.start();
    std::unique_ptr<WorkProgress> progress;
    FinishPictureRenames({}, nullptr, [&](qint64 done, qint64 total) {
        if (!progress) {
            if (since.elapsed() < 1000)
                return true;
            progress = std::make_unique<WorkProgress>(nullptr, QStringLiteral("Renaming pictures"),
                                                      QStringLiteral("dlgPictureRenamesProgress"));
            progress->setText([](qint64 done, qint64 total) {
                const QString text = QStringLiteral("Renaming the pictures of animals renamed when Brevalon last stopped");
                return total > 0 ? text + QStringLiteral(": %1 of %2").arg(QLocale().toString(done), QLocale().toString(total))
                                 : text + QStringLiteral(".");
            });
        }
        return progress->step(done, total);
    });
}

void frmSplash::GetRandomPicture()
{
    if (app().dataFolder.isEmpty())
        return;
    const QString folder = PictureFolder();
    // Only plain files are pictures: a folder named like one is never picked.
    const QStringList names = KeptFileList(folder, PictureFilePattern(), FolderEntries::PlainFiles)->names();
    if (names.isEmpty())
        return;
    const QString name = names.at(int(QRandomGenerator::global()->bounded(int(names.size()))));
    // Read at the size it fills; a file that cannot be shown leaves the program's own picture.
    const QImage picture =
        ReadPictureAt(QDir(folder).filePath(name), imgRandomPic->size(), Qt::KeepAspectRatioByExpanding).image;
    if (!picture.isNull())
        imgRandomPic->setPixmap(filled(picture, imgRandomPic->size()));
}

void frmSplash::Timer1_Timer()
{
    Timer1->stop();
    m_handingOver = true;
    // The start screen may ask something as it loads: the splash is off the screen by then. It is
    // only hidden until the start screen shows, so the program never runs out of windows.
    hide();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    frmOpenFile::ShowScreen();
    unload();
}

void frmSplash::queryUnload(QCloseEvent* event, UnloadMode mode)
{
    // Closed by the user at start-up (Escape): on to the start screen, not out of the program.
    if (mode != UnloadMode::User || !Timer1->isActive())
        return;
    event->ignore();
    if (m_handingOver)
        return;
    m_handingOver = true;
    QTimer::singleShot(0, this, &frmSplash::Timer1_Timer);
}

void frmSplash::Form_LostFocus()
{
    if (m_handingOver)
        return;
    if (Timer1->isActive())
        Timer1_Timer(); // at start-up: on to the start screen, never to a main window without a data file
    else
        unload(); // the About box
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == imgRandomPic || watched == imglogo) && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        unload();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmSplash::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || isActiveWindow())
        return;
    // Only another window of the program counts; switching to another program leaves it be.
    const QWidget* now = QApplication::activeWindow();
    if (now && now != this)
        Form_LostFocus();
}

void frmSplash::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
