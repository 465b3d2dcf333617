#include "mainwindow/ui/frmOpenFile.h"

#include "core/MakerSite.h"
#include "core/ui/Colours.h"
#include "core/ui/MainCommandHooks.h"
#include "core/ui/PlatformUi.h"
#include "core/ui/WindowPlace.h"
#include "core/AppEvents.h"
#include "core/Animal.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Errors.h"
#include "core/Logs.h"
#include "core/Platform.h"
#include "core/Prompt.h"
#include "core/Startup.h"
#include "core/TextFile.h"
#include "core/TextUtils.h"
#include "core/Utilities.h"
#include "core/ui/EventHook.h"
#include "core/ui/FileChooser.h"
#include "core/ui/Form.h"
#include "exchange/Update.h"
#include "mainwindow/MainMenus.h"
#include "mainwindow/ProgramInfo.h"
#include "mainwindow/StartScreen.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <utility>
#include <algorithm>

namespace {
const QString kLogo = QStringLiteral(":/startscreen/splash/logo.png");
const QString kDownloadPicture = QStringLiteral(":/mainwindow/toolbar/update.png");

// Box texts and the message line may break lines with CR LF; a label shows a line feed.
QString labelText(const QString& text)
{
    return LabelLineBreaks(text);
}

// The animal editor holds a record of the file that is about to change.
void unloadAnimalEditor()
{
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget* w : widgets) {
        if (w->property("brevalonForm").toBool() && w->objectName() == QLatin1String("frmAdd"))
            UnloadForm(w);
    }
}
} // namespace

frmOpenFile::frmOpenFile()
{
    InitStartScreenResources();
    InitMainWindowResources(); // the download picture
    setObjectName(QStringLiteral("frmOpenFile"));
    KeepAcrossHerds(this); // the start screen is the door to every herd
    setProperty("ownKeys", true); // Escape never closes it, and Enter has no one button to press
    setWindowTitle(QStringLiteral("Open Database File"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    imglstIcons.resize(kTileIconCount + 1);
    for (int i = 1; i <= kTileIconCount; ++i)
        imglstIcons[i] = QPixmap(TileIconPath(i));

    // The menus.
    mnuDatabase = menuBar()->addMenu(QStringLiteral("&Database"));
    mnuDatabase->setObjectName(QStringLiteral("mnuDatabase"));
    mnuView = menuBar()->addMenu(QStringLiteral("View"));
    mnuView->setObjectName(QStringLiteral("mnuView"));
    options = new QMenu(QStringLiteral("options"), this);
    options->setObjectName(QStringLiteral("options"));
    auto item = [this](QMenu* menu, const QString& name, const QString& caption, void (frmOpenFile::*handler)()) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    mnuOpen = item(options, QStringLiteral("mnuOpen"), QStringLiteral("Open"), &frmOpenFile::mnuOpen_Click);
    mnuClose = item(options, QStringLiteral("mnuClose"), QStringLiteral("Close"), &frmOpenFile::mnuClose_Click);
    mnuDelete = item(options, QStringLiteral("mnuDelete"), QStringLiteral("Delete"), &frmOpenFile::mnuDelete_Click);
    mnuRename = item(options, QStringLiteral("mnuRename"), QStringLiteral("Rename"), &frmOpenFile::mnuRename_Click);
    mnuDefault = item(options, QStringLiteral("mnuDefault"), QStringLiteral("Open on startup"),
                      &frmOpenFile::mnuDefault_Click);
    mnuRemove = item(options, QStringLiteral("mnuRemove"), QStringLiteral("Don't open on startup"),
                     &frmOpenFile::mnuRemove_Click);
    mnuCreateNew = item(mnuDatabase, QStringLiteral("mnuCreateNew"), QStringLiteral("&Create New Database"),
                        &frmOpenFile::mnuCreateNew_Click);
    mnuRestore = item(mnuDatabase, QStringLiteral("mnuRestore"), QStringLiteral("&Restore backup from drive"),
                      &frmOpenFile::mnuRestore_Click);
    mnuRestoreArchive = item(mnuDatabase, QStringLiteral("mnuRestoreArchive"),
                             QStringLiteral("Restore backup from &online archive"),
                             &frmOpenFile::mnuRestoreArchive_Click);
    mnuUserFiles = item(mnuView, QStringLiteral("mnuUserFiles"), QStringLiteral("User Files"),
                        &frmOpenFile::mnuUserFiles_Click);
    mnuAllFiles = item(mnuView, QStringLiteral("mnuAllFiles"), QStringLiteral("Old version files"),
                       &frmOpenFile::mnuAllFiles_Click);
    mnuUserFiles->setCheckable(true);
    mnuAllFiles->setCheckable(true);
    mnuUserFiles->setChecked(true);
    // The restore commands belong to the backup and archive windows; without them they stay off.
    mnuRestore->setEnabled(appEvents().isConnected(&AppEvents::restoreBackupFromDrive));
    mnuRestoreArchive->setEnabled(appEvents().isConnected(&AppEvents::restoreBackupFromArchive));

    // The client area: the frame ends above the message line, which stays in view.
    auto* client = new QWidget(this);
    m_client = client;
    client->setFixedSize(TwipsToPixelRect(0, 0, 7680, 6960).size());
    setCentralWidget(client);

    cmdCreateNewDatabase = new QPushButton(QStringLiteral("New Database"), client);
    cmdCreateNewDatabase->setObjectName(QStringLiteral("cmdCreateNewDatabase"));
    cmdCreateNewDatabase->setGeometry(TwipsToPixelRect(150, 60, 1755, 345));
    connect(cmdCreateNewDatabase, &QPushButton::clicked, this, &frmOpenFile::cmdCreateNewDatabase_Click);

    cmdBrowse = new QPushButton(QStringLiteral("Find"), client);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setToolTip(QStringLiteral("Find more database files"));
    cmdBrowse->setGeometry(TwipsToPixelRect(2085, 60, 735, 345));
    connect(cmdBrowse, &QPushButton::clicked, this, &frmOpenFile::cmdBrowse_Click);

    fmeLinks = new QGroupBox(QStringLiteral("Databases"), client);
    fmeLinks->setObjectName(QStringLiteral("fmeLinks"));
    fmeLinks->setGeometry(TwipsToPixelRect(135, 465, 7440, 5820));
    // The tiles scroll when there are more than the frame holds.
    m_scroll = new QScrollArea(fmeLinks);
    m_scroll->setObjectName(QStringLiteral("tileScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus); // the tiles take the focus, not their frame
    const int titleHeight = TwipsToPixels(240, TwipsPerPixelY());
    m_scroll->setGeometry(2, titleHeight, fmeLinks->width() - 4, fmeLinks->height() - titleHeight - 2);
    m_tileArea = new QWidget;
    m_tileArea->setObjectName(QStringLiteral("tileArea"));
    m_tileArea->setMouseTracking(true);
    m_tileArea->installEventFilter(this);
    m_tileArea->setAutoFillBackground(false);
    m_scroll->setWidgetResizable(true); // the area takes the frame's width; its height grows with the rows
    m_scroll->setWidget(m_tileArea);
    m_scroll->viewport()->setAutoFillBackground(false);

    imgFolder.append(makeTemplate(QStringLiteral("imgFolder"), 120, 360, 585, 495));
    lblFolder.append(makeTemplate(QStringLiteral("lblFolder"), 750, 300, 0, 0));
    lblRecords.append(makeTemplate(QStringLiteral("lblRecords"), 855, 495, 2175, 195));
    lblModified.append(makeTemplate(QStringLiteral("lblModified"), 840, 690, 2070, 195));
    imgFolder[0]->setAlignment(Qt::AlignCenter);
    SetTextColour(lblFolder[0], QColor(0x00, 0x00, 0xFF));
    // The last change and the count are in the desktop's text colour, which reads on its windows.
    QFont small = lblRecords[0]->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    lblRecords[0]->setFont(small);
    lblModified[0]->setFont(small);

    lblFileDisplayMessage = new QLabel(client);
    lblFileDisplayMessage->setObjectName(QStringLiteral("lblFileDisplayMessage"));
    lblFileDisplayMessage->setGeometry(TwipsToPixelRect(135, 6345, 7440, 540));
    lblFileDisplayMessage->setWordWrap(true);
    lblFileDisplayMessage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    imglogo = new QLabel(client);
    imglogo->setObjectName(QStringLiteral("imglogo"));
    imglogo->setGeometry(TwipsToPixelRect(7665, -45, 3375, 1500));
    lblInfo = new QLabel(client);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    // As wide as the notice below it: a platform's full name does not fit the narrower box.
    lblInfo->setGeometry(TwipsToPixelRect(7935, 1275, 5475, 1095));
    lblInfo->setTextFormat(Qt::PlainText); // a user or platform name is shown as it is
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblInfo->setWordWrap(true);
    {
        // The logo's box starts above the window and runs under the information: the picture keeps
        // to the part in between, so neither its frame nor the first line of text is cut.
        const int hiddenTop = std::max(0, -imglogo->y());
        const int underInfo = std::max(0, imglogo->geometry().bottom() + 1 - lblInfo->y());
        imglogo->setContentsMargins(0, hiddenTop, 0, underInfo);
        imglogo->setAlignment(Qt::AlignCenter);
        imglogo->setPixmap(QPixmap(kLogo).scaled(imglogo->contentsRect().size(), Qt::KeepAspectRatio,
                                                 Qt::SmoothTransformation));
    }

    lblUpdate = new QLabel(client);
    lblUpdate->setObjectName(QStringLiteral("lblUpdate"));
    lblUpdate->setGeometry(TwipsToPixelRect(7935, 2370, 5475, 2535));
    lblUpdate->setWordWrap(true);
    lblUpdate->setTextFormat(Qt::PlainText);
    lblUpdate->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1 = new QLabel(client);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(TwipsToPixelRect(7935, 5355, 525, 525));
    Image1->setAlignment(Qt::AlignHCenter | Qt::AlignBottom); // level with the link's text
    Image1->setPixmap(QPixmap(kDownloadPicture));
    lblLink = new QLabel(QStringLiteral("Download"), client);
    lblLink->setObjectName(QStringLiteral("lblLink"));
    lblLink->setGeometry(TwipsToPixelRect(8625, 5595, 3270, 390));
    SetTextColour(lblLink, QColor(0x00, 0x00, 0xFF));
    lblLink->setCursor(Qt::PointingHandCursor);
    OnClick(lblLink, [this] { lblLink_Click(); });
    cmdUpdate = new QPushButton(QStringLiteral("Update"), client);
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    cmdUpdate->setGeometry(TwipsToPixelRect(13515 - 1275 - 135, 5865, 1275, 405));
    connect(cmdUpdate, &QPushButton::clicked, this, &frmOpenFile::cmdUpdate_Click);
    for (QWidget* w : beyondNormalWidth())
        w->hide();

    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    CentreOnScreen(this);
}

QLabel* frmOpenFile::makeTemplate(const QString& name, int left, int top, int width, int height)
{
    auto* label = new QLabel(m_tileArea);
    label->setObjectName(name);
    label->setProperty("twipsLeft", left);
    label->setProperty("twipsTop", top);
    if (width > 0)
        label->resize(TwipsToPixelRect(0, 0, width, height).size());
    label->hide();
    return label;
}

void frmOpenFile::ShowScreen()
{
    if (frmOpenFile* screen = instance()) {
        ShowInFront(screen);
    }
}

void frmOpenFile::ShowMessage(const QString& text)
{
    lblFileDisplayMessage->setText(labelText(text));
    lblFileDisplayMessage->repaint(); // shows while the work that follows runs
}

// ---- Load ------------------------------------------------------------------------------------

void frmOpenFile::load()
{
    unloadAnimalEditor();
    if (LaunchCommand())
        return;
    defaultDatabase = ReadDefaultDatabase();
    if (!app().startupFileOpened) {
        if (OpenDataFile(defaultDatabase, app().dbMain)) {
            app().startupFileOpened = true;
            handOver();
            return;
        }
        RemoveDefault(); // a default that no longer opens is forgotten without a word
    }
    if (!LoadTips(tipsPath.isEmpty() ? TipsFilePath() : tipsPath))
        ShowMessage(MissingTipsText());
    LoadFiles();
    // The quiet version check answers later: the screen is usable meanwhile. It runs only when the
    // herd last used asks for update notices.
    if (StartScreenChecksForUpdates()) {
        QPointer<frmOpenFile> self(this);
        FetchVersionFileAsync(this, [self](const QString& text) {
            if (self)
                self->ShowUpdateNotice(text);
        });
    }
    lblInfo->setText(labelText(getMainInfo()));
    // A long platform or user name wraps: the notice starts below the information's last line.
    lblInfo->resize(lblInfo->width(), std::max(lblInfo->height(), lblInfo->heightForWidth(lblInfo->width())));
    QRect notice = lblUpdate->geometry();
    notice.setTop(std::max(notice.top(), lblInfo->geometry().bottom() + 1));
    lblUpdate->setGeometry(notice);
}

QString frmOpenFile::getMainInfo()
{
    return QStringLiteral("Program Version: ") + GetAppVersion() + QStringLiteral("\r\n") +
           QStringLiteral("Platform: ") + PlatformName() + QStringLiteral(" (Logged in: ") + LoginUserName() +
           QStringLiteral(")") + QStringLiteral("\r\n") + QStringLiteral("Website: ") + MakerWebAddress() +
           QStringLiteral("\r\n") + QStringLiteral("Support: ") + MakerSupportEmail();
}

QList<QWidget*> frmOpenFile::beyondNormalWidth() const
{
    return {imglogo, lblInfo, lblUpdate, Image1, lblLink, cmdUpdate};
}

void frmOpenFile::ShowUpdateNotice(const QString& versionFileText)
{
    const QString notice = NewVersionNotice(versionFileText);
    if (notice.isEmpty() || notice.contains(QLatin1Char('<'))) // an error page is no notice
        return;
    m_newVersion = ParseVersionFile(versionFileText).version;
    lblUpdate->setText(labelText(notice));
    lblLink->setText(QStringLiteral("Download version ") + m_newVersion);
    // The notice sits beyond the normal width: the window widens to show it.
    m_client->setFixedWidth(TwipsToPixelRect(0, 0, 13785, 0).width());
    adjustSize();
    // It grows to the right: a window centred at the normal width would then run off the screen.
    if (isVisible())
        FitWindowOnScreen(this);
    for (QWidget* w : beyondNormalWidth())
        w->show();
}

void frmOpenFile::lblLink_Click()
{
    // The maker's download page, never the update file itself: only a checked download is kept.
    OpenWithShell(MakerWebAddress());
}

void frmOpenFile::cmdUpdate_Click()
{
    if (!m_newVersion.isEmpty() && mainCommandHooks().downloadUpdate)
        mainCommandHooks().downloadUpdate(m_newVersion);
}

bool frmOpenFile::LaunchCommand()
{
    if (commandHandled)
        return false;
    commandHandled = true;
    const QString argument = CommandLine();
    if (argument.isEmpty())
        return false;
    const QString path = CommandLinePath(argument);
    // A relative path is taken from the folder the program was started in.
    const QString full = path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
    if (OpenDataFile(full, app().dbMain)) {
        app().startupFileOpened = true;
        handOver();
        return true;
    }
    if (!LastOpenFailureShown())
        MsgBox(OpenFailureMessage(QStringLiteral("Error launching ") + path), Prompt::Buttons::Ok, Prompt::Icon::Exclamation,
               QStringLiteral("Error"));
    return false;
}

void frmOpenFile::handOver()
{
    if (app().mainFormLoaded)
        appEvents().unloadMainWindow();
    appEvents().showMainWindow();
    unload();
}

bool frmOpenFile::openFile(const QString& path, const QString& errorTitle)
{
    // OpenDataFile names the file in dataFileName only once it has opened.
    if (OpenDataFile(path, app().dbMain)) {
        handOver();
        return true;
    }
    if (!LastOpenFailureShown())
        MsgBox(OpenFailureMessage(QStringLiteral("Error opening ") + ShownName(path)), Prompt::Buttons::Ok, Prompt::Icon::Exclamation, errorTitle);
    return false;
}

// ---- Tips ------------------------------------------------------------------------------------

bool frmOpenFile::LoadTips(const QString& path)
{
    if (path.isEmpty())
        return false;
    const std::optional<QStringList> lines = ReadTextLines(path);
    if (!lines)
        return false;
    tips = *lines;
    ChooseRandomTip();
    return true;
}

void frmOpenFile::ChooseRandomTip()
{
    currentTip = RandomTipNumber(int(tips.size()));
    DisplayCurrentTip();
}

void frmOpenFile::DisplayCurrentTip()
{
    if (!tips.isEmpty())
        ShowMessage(TipText(tips, currentTip));
}

// ---- Tiles -----------------------------------------------------------------------------------

void frmOpenFile::LoadFiles()
{
    clearFileList();
    int count = 0;
    try {
        if (mnuUserFiles->isChecked()) {
            count = findFilenames(app().dataFolder);
        } else {
            findFilenames(ProgramFolder());
            count = 1; // this view never asks for a new file
        }
    } catch (const AppError& e) {
        WriteErrorLog(QStringLiteral("Open icon error ") + QString::number(e.number()) + QStringLiteral(" - ") +
                      e.description());
        count = 0;
    }
    if (count != 0)
        return;
    app().firstRun = true;
    ShowMessage(QStringLiteral("No Databases found in default locations.\r\n"
                               "Create a new database or click FIND to find a file."));
    // The question comes over the empty screen, which stays when it is answered Cancel.
    if (!isVisible())
        ShowScreen();
    const Prompt::Answer answer =
        MsgBox(QStringLiteral("No databases were found in default locations. Would you like to create a new "
                              "database file?\r\n\r\n"
                              "Note: If this is the first time you have run the program click OK to create a data "
                              "file. If you want to browse for a file somewhere else click Cancel."),
               Prompt::Buttons::OkCancel, Prompt::Icon::None, QStringLiteral("Create new data file?"));
    if (answer == Prompt::Answer::Ok)
        CreateNewDatabase();
}

int frmOpenFile::findFilenames(const QString& folder)
{
    const QList<DataFileTile> tiles = ListDataFileTiles(folder);
    int made = 0;
    for (const DataFileTile& tile : tiles) {
        addTile(tileCount() + 1, tile);
        ++made;
    }
    return made;
}

void frmOpenFile::addTile(int k, const DataFileTile& tile)
{
    auto copy = [this, k](QLabel* templ) {
        auto* label = new QLabel(m_tileArea);
        label->setObjectName(templ->objectName());
        label->setFont(templ->font());
        label->setPalette(templ->palette());
        label->setAlignment(templ->alignment());
        label->setProperty("tile", k);
        label->resize(templ->size());
        return label;
    };
    QLabel* img = copy(imgFolder[0]);
    QLabel* name = copy(lblFolder[0]);
    QLabel* records = copy(lblRecords[0]);
    QLabel* modified = copy(lblModified[0]);

    img->setPixmap(imglstIcons.value(tile.icon, imglstIcons[kGeneralTileIcon]));
    img->setToolTip(tile.path);
    img->setProperty("path", tile.path); // its tip may be a warning
    name->setText(tile.name);
    name->setToolTip(tile.path);
    name->adjustSize();
    records->setText(tile.records);
    if (!tile.warning.isEmpty()) {
        // The file is listed still, and says why it could not be read.
        SetTextColour(records, Qt::darkRed);
        for (QLabel* label : {img, records})
            label->setToolTip(tile.warning);
    }
    modified->setText(tile.modified);
    modified->setToolTip(tile.path);
    // The texts keep their width and get the height their font needs.
    records->resize(records->width(), records->sizeHint().height());
    modified->resize(modified->width(), modified->sizeHint().height());

    for (QLabel* clickable : {img, name, modified}) {
        clickable->setCursor(Qt::PointingHandCursor);
        clickable->installEventFilter(this);
    }
    // The picture stands for the tile at the keyboard: Tab and the arrows reach it, Enter or Space opens it.
    img->setFocusPolicy(Qt::StrongFocus);
    img->setAccessibleName(tile.name);

    imgFolder.append(img);
    lblFolder.append(name);
    lblRecords.append(records);
    lblModified.append(modified);
    placeTileControl(img, k, imgFolder[0]);
    placeTileControl(name, k, lblFolder[0]);
    placeTileControl(records, k, lblRecords[0]);
    placeTileControl(modified, k, lblModified[0]);
    for (QLabel* label : {img, name, records, modified})
        label->show();
    QWidget::setTabOrder(k == 1 ? static_cast<QWidget*>(cmdBrowse) : imgFolder[k - 1], img);

    // The area grows with the rows, so the frame scrolls to tiles below its edge.
    m_tileArea->setMinimumHeight(img->geometry().bottom() + TwipsToPixels(300, TwipsPerPixelY()));
}

void frmOpenFile::placeTileControl(QLabel* control, int k, QLabel* templateControl)
{
    const QPoint twips = TileControlPosition(
        k, QPoint(templateControl->property("twipsLeft").toInt(), templateControl->property("twipsTop").toInt()));
    // Positions are given in the frame; the tile area starts where the scroll area does.
    const QPoint inFrame = TwipsToPixelRect(twips.x(), twips.y(), 0, 0).topLeft();
    control->move(inFrame - m_scroll->geometry().topLeft());
}

void frmOpenFile::clearFileList()
{
    // Deleted later: a tile's own mouse press may have led here.
    for (QVector<QLabel*>* controls : {&imgFolder, &lblFolder, &lblRecords, &lblModified}) {
        for (int k = int(controls->size()) - 1; k >= 1; --k) {
            QLabel* label = controls->at(k);
            label->hide();
            label->removeEventFilter(this);
            label->deleteLater();
        }
        controls->resize(1);
    }
    m_tileArea->setMinimumHeight(0);
}

QString frmOpenFile::tilePath(int k) const
{
    if (k < 1 || k > tileCount())
        return {};
    return imgFolder[k]->property("path").toString();
}

int frmOpenFile::tileOf(QObject* control) const
{
    const QVariant k = control->property("tile");
    return k.isValid() ? k.toInt() : 0;
}

void frmOpenFile::highlightTile(int k)
{
    clearHighlight();
    if (k < 1 || k > tileCount())
        return;
    SetTextColour(lblFolder[k], QColor(0xFF, 0x00, 0x00));
    imgFolder[k]->setFrameStyle(QFrame::Box | QFrame::Plain);
}

void frmOpenFile::clearHighlight()
{
    for (int k = 1; k <= tileCount(); ++k) {
        SetTextColour(lblFolder[k], QColor(0x00, 0x00, 0xFF));
        imgFolder[k]->setFrameStyle(QFrame::NoFrame);
    }
}

void frmOpenFile::setTileCursor(int k, Qt::CursorShape shape)
{
    if (k < 1 || k > tileCount())
        return;
    imgFolder[k]->setCursor(shape);
    lblFolder[k]->setCursor(shape);
}

bool frmOpenFile::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tileArea) {
        // Over the frame outside every tile, or out of it: no tile stands out.
        if (event->type() == QEvent::Leave ||
            (event->type() == QEvent::MouseMove &&
             !m_tileArea->childAt(static_cast<QMouseEvent*>(event)->position().toPoint())))
            clearHighlight();
        return QMainWindow::eventFilter(watched, event);
    }
    const int k = tileOf(watched);
    if (k < 1)
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        selectedTile = k;
        highlightTile(k);
        m_scroll->ensureWidgetVisible(imgFolder[k]);
        break;
    case QEvent::FocusOut:
        clearHighlight();
        break;
    case QEvent::KeyPress:
        if (tileKey(k, static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::Enter:
        if (watched == lblFolder.value(k))
            highlightTile(k);
        break;
    case QEvent::MouseButtonPress:
        MouseClick(k, static_cast<QMouseEvent*>(event)->button());
        return true;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* widget = static_cast<QWidget*>(watched);
        if (mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint()))
            imgFolder_Click(k);
        return true;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool frmOpenFile::tileKey(int k, QKeyEvent* key)
{
    if (key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
        return false;
    // Odd tiles stand on the left, even ones on the right: up and down move by a row of two.
    int next = 0;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        imgFolder_Click(k);
        return true;
    case Qt::Key_F10:
        if (!(key->modifiers() & Qt::ShiftModifier))
            return false;
        [[fallthrough]]; // Shift+F10 is the menu key of keyboards without one
    case Qt::Key_Menu:
        selectedTile = k;
        mnuDefault->setVisible(tilePath(k) != defaultDatabase);
        mnuRemove->setVisible(tilePath(k) == defaultDatabase);
        options->popup(imgFolder[k]->mapToGlobal(imgFolder[k]->rect().center()));
        return true;
    case Qt::Key_Left:
        next = k - 1;
        break;
    case Qt::Key_Right:
        next = k + 1;
        break;
    case Qt::Key_Up:
        next = k - 2;
        break;
    case Qt::Key_Down:
        next = k + 2;
        break;
    case Qt::Key_Home:
        next = 1;
        break;
    case Qt::Key_End:
        next = tileCount();
        break;
    default:
        return false;
    }
    if (next >= 1 && next <= tileCount())
        imgFolder[next]->setFocus(Qt::TabFocusReason);
    return true;
}

void frmOpenFile::MouseClick(int k, Qt::MouseButton button)
{
    selectedTile = k;
    if (button != Qt::RightButton)
        return;
    const bool isDefault = tilePath(k) == defaultDatabase;
    mnuDefault->setVisible(!isDefault);
    mnuRemove->setVisible(isDefault);
    options->popup(QCursor::pos());
}

void frmOpenFile::imgFolder_Click(int k)
{
    const QString path = tilePath(k);
    if (path.isEmpty())
        return;
    // The current animal goes with the open; an open cancelled or refused leaves the herd as it was.
    const quint64 herd = HerdStamp();
    const std::shared_ptr<Animal> current = std::exchange(app().currentAnimal, nullptr);
    setTileCursor(k, Qt::WaitCursor);
    ShowMessage(QStringLiteral("Opening Database ..."));
    if (openFile(path, QStringLiteral("Error #IMC001")))
        return;
    if (HerdStillOpen(herd))
        app().currentAnimal = current;
    // The screen stays usable: the tile's pointer and the tip come back.
    setTileCursor(k, Qt::PointingHandCursor);
    DisplayCurrentTip();
}

// ---- Buttons ---------------------------------------------------------------------------------

void frmOpenFile::cmdCreateNewDatabase_Click()
{
    CreateNewDatabase();
}

void frmOpenFile::cmdBrowse_Click()
{
    // The open data file stays open until another one takes its place: a cancelled Find changes nothing.
    FindDatabaseFile();
}

void frmOpenFile::FindDatabaseFile()
{
    const QString chosen = fileChooser().openFile(this, QStringLiteral("Open File"), app().dataFolder,
                                                  QStringLiteral("Database Files (*.cav *.bak);;All Files (*)"));
    if (chosen.isEmpty())
        return;
    const QString name = FoundDataFileName(chosen);
    if (name.isEmpty())
        return;
    const QString inDataFolder = app().dataFolder + name;
    if (QFileInfo::exists(inDataFolder)) {
        openFile(inDataFolder, QStringLiteral("Error #FD01"));
        return;
    }
    // A file brought in passes the gate, in full, before it is copied or the program closes for it.
    if (!PassHerdGate(chosen, HerdCheck::Full, QStringLiteral("Error #FD01")))
        return;
    const Prompt::Answer answer =
        MsgBox(QStringLiteral("Brevalon will need to copy the file to your Documents folder so you can open it "
                              "from the OPEN FILE window. Do you want to continue?"),
               Prompt::Buttons::YesNo, Prompt::Icon::None, QStringLiteral("Copy file"));
    if (answer != Prompt::Answer::Yes)
        return;
    QString target;
    try {
        target = PathInsideFolder(app().dataFolder, name);
    } catch (const AppError&) {
        return;
    }
    if (!CopyDataFileInto(chosen, target))
        return;
    MsgBox(QStringLiteral("Brevalon will now close to register a new database.\r\n"
                          "Restart the program and choose your database from the Open File window."),
           Prompt::Buttons::Ok, Prompt::Icon::None, QStringLiteral("Restart Required"));
    CloseAllAndRunUpdate();
}

// ---- Tile menu -------------------------------------------------------------------------------

void frmOpenFile::mnuOpen_Click()
{
    const QString path = tilePath(selectedTile);
    if (!path.isEmpty())
        openFile(path, QStringLiteral("Error #MN001"));
}

void frmOpenFile::mnuClose_Click()
{
    if (!CloseHerd())
        return;
    // The main window never stays up without an open data file.
    appEvents().unloadMainWindow();
    LoadFiles();
}

void frmOpenFile::mnuDelete_Click()
{
    const QString path = tilePath(selectedTile);
    if (path.isEmpty())
        return;
    auto deleteError = [] {
        MsgBox(QStringLiteral("This file may be currently opened or may have been installed with the original "
                              "program.\r\nWindows Vista may not allow it to be deleted."),
               Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Delete Error"));
    };
    // The herd the program has open is never deleted from under it.
    if (IsOpenDataFile(path)) {
        deleteError();
        return;
    }
    if (MsgBox(QStringLiteral("Are you sure you want to delete ") + path + QStringLiteral("?"),
               Prompt::Buttons::OkCancel, Prompt::Icon::None, QStringLiteral("Delete File")) != Prompt::Answer::Ok)
        return;
    if (!CloseHerd())
        return;
    appEvents().unloadMainWindow();
    if (!DeleteDataFile(path)) {
        deleteError();
        LoadFiles();
        return;
    }
    LoadFiles();
}

void frmOpenFile::mnuRename_Click()
{
    const QString path = tilePath(selectedTile);
    if (path.isEmpty())
        return;
    auto renameError = [] {
        MsgBox(QStringLiteral("The file may be in use or you may need Administrator rights."), Prompt::Buttons::Ok,
               Prompt::Icon::Exclamation, QStringLiteral("Rename Error"));
    };
    if (IsOpenDataFile(path)) {
        renameError();
        return;
    }
    const QString answer = InputBox(QStringLiteral("Please enter a new name for this file?"),
                                    QStringLiteral("Rename File"), lblFolder[selectedTile]->text());
    if (answer.isEmpty())
        return;
    if (RenameDataFile(path, answer).isEmpty()) {
        renameError();
        return;
    }
    LoadFiles();
}

void frmOpenFile::mnuDefault_Click()
{
    const QString path = tilePath(selectedTile);
    if (path.isEmpty())
        return;
    SaveDefaultDatabase(path);
    defaultDatabase = path;
}

void frmOpenFile::mnuRemove_Click()
{
    RemoveDefault();
}

void frmOpenFile::RemoveDefault()
{
    if (DeleteDefaultDatabase())
        defaultDatabase.clear();
}

// ---- Menu bar --------------------------------------------------------------------------------

void frmOpenFile::mnuCreateNew_Click()
{
    CreateNewDatabase();
}

void frmOpenFile::mnuRestore_Click()
{
    appEvents().restoreBackupFromDrive();
    if (isLoaded())
        LoadFiles();
}

void frmOpenFile::mnuRestoreArchive_Click()
{
    appEvents().restoreBackupFromArchive();
}

void frmOpenFile::mnuUserFiles_Click()
{
    mnuUserFiles->setChecked(true);
    mnuAllFiles->setChecked(false);
    LoadFiles();
}

void frmOpenFile::mnuAllFiles_Click()
{
    mnuAllFiles->setChecked(true);
    mnuUserFiles->setChecked(false);
    LoadFiles();
}

void frmOpenFile::queryUnload(QCloseEvent* event, UnloadMode mode)
{
    // The close box ends the program: Cancel on a question about the herd keeps it open.
    if (mode == UnloadMode::User && !CloseAllAndRunUpdate())
        event->ignore();
}
