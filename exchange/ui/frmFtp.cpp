#include "exchange/ui/frmFtp.h"

#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Logs.h"
#include "core/Prompt.h"
#include "core/SecretStore.h"
#include "core/Startup.h"
#include "core/Utilities.h"
#include "core/ui/PlatformUi.h"
#include "exchange/Backup.h"
#include "exchange/Update.h"
#include "mainwindow/MakerSite.h"
#include "mainwindow/ui/frmOpenFile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <QVBoxLayout>

namespace {

const QString kWorking = QStringLiteral("Working");

// The open data file again after the copy; a file that does not open sends the user to the start
// screen with a word why.
void reopenDataFile(const QString& path)
{
    if (path.isEmpty() || app().dbMain || OpenDataFile(path, app().dbMain))
        return;
    WriteErrorLog(QStringLiteral("Reopen after archive copy: ") + path);
    MsgBox(QStringLiteral("Brevalon could not open ") + path + QStringLiteral(" again.\r\n") +
               QStringLiteral("Please choose a data file on the start screen."),
           Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Error"));
    frmOpenFile::ShowScreen();
}

bool isOpenDataFile(const QString& target)
{
    if (!app().dbMain || app().dataFileName.isEmpty())
        return false;
    const QString open = QFileInfo(app().dataFileName).canonicalFilePath();
    const QString other = QFileInfo(target).canonicalFilePath();
    return QFileInfo(app().dataFileName).absoluteFilePath() == QFileInfo(target).absoluteFilePath() ||
           (!open.isEmpty() && open == other);
}

QString failureText(const FtpOutcome& outcome)
{
    return QString::number(outcome.code) + QLatin1Char(' ') + outcome.error;
}

} // namespace

// ---- frmFtp ------------------------------------------------------------------------------------

frmFtp::frmFtp()
{
    setObjectName(QStringLiteral("frmFtp"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(TwipsToPixelRect(0, 0, 6375, 5085).size());

    lblDirections = named(new QLabel(QStringLiteral("Choose a file from your online archive to restore / delete")),
                          QStringLiteral("lblDirections"), this, 120, 120, 6135, 255);
    lstRestore = named(new QListWidget, QStringLiteral("lstRestore"), this, 120, 450, 4575, 2535);
    cmdRestore = named(new QPushButton(QStringLiteral("Restore")), QStringLiteral("cmdRestore"), this, 4860, 450,
                       1395, 375);
    cmdRestore->setToolTip(QStringLiteral("Copy the file to your computer"));
    cmdDelete =
        named(new QPushButton(QStringLiteral("Delete")), QStringLiteral("cmdDelete"), this, 4860, 945, 1395, 375);
    cmdDelete->setToolTip(QStringLiteral("Remove the selected file from your archive"));
    cmdCancel =
        named(new QPushButton(QStringLiteral("Cancel")), QStringLiteral("cmdCancel"), this, 4860, 2610, 1395, 375);
    cmdCancel->setToolTip(QStringLiteral("Exit"));
    txtMessage = named(new QPlainTextEdit, QStringLiteral("txtMessage"), this, 120, 3120, 6135, 1815);
    txtMessage->setReadOnly(true);
    cmdRestore->setEnabled(false);
    cmdDelete->setEnabled(false);
    tmrMessage = new QTimer(this);
    tmrMessage->setObjectName(QStringLiteral("tmrMessage"));
    tmrMessage->setInterval(300);

    connect(lstRestore, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            lstRestore_Click();
    });
    connect(cmdRestore, &QPushButton::clicked, this, [this] { cmdRestore_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(tmrMessage, &QTimer::timeout, this, [this] { tmrMessage_Timer(); });
}

void frmFtp::load()
{
    hide();
    GetInetSettings();
    tmrMessage->start();
}

void frmFtp::queryUnload(QCloseEvent* event, UnloadMode)
{
    // The transfer's wait runs inside this window's own call: the window goes once it has ended.
    if (m_busy) {
        m_stop = true;
        event->ignore();
    }
}

void frmFtp::GetInetSettings()
{
    m_settings = ReadArchiveSettings();
    m_password = secretStore().read(kArchivePasswordKey).value_or(QString());
    app().archiveFolderName = ArchiveFolderNameFor(m_settings.account);
}

bool frmFtp::ensureAccount()
{
    GetInetSettings();
    if (m_settings.complete() && !m_password.isEmpty() && !app().archiveFolderName.isEmpty() &&
        FtpSession::serverUsable(m_settings.server))
        return true;
    if (!frmArchiveAccount::Ask(m_settings, m_password, this))
        return false;
    app().archiveFolderName = ArchiveFolderNameFor(m_settings.account);
    return true;
}

bool frmFtp::refuseWhileBusy()
{
    if (!m_busy)
        return false;
    MsgBox(QStringLiteral("Please wait until the transfer that is running has ended."), Prompt::Buttons::Ok,
           Prompt::Icon::Exclamation);
    return true;
}

QStringList frmFtp::archiveFolders() const
{
    return {QStringLiteral("archive"), app().archiveFolderName};
}

void frmFtp::showWorking(const QString& caption)
{
    show();
    raise();
    setWindowTitle(caption);
    txtMessage->setPlainText(kWorking);
}

void frmFtp::AddMessage(const QString& text)
{
    txtMessage->setPlainText(txtMessage->toPlainText() + QLatin1Char('\n') + text);
    txtMessage->verticalScrollBar()->setValue(txtMessage->verticalScrollBar()->maximum());
    txtMessage->repaint();
}

FtpOutcome frmFtp::runTransfer(const std::function<FtpOutcome(FtpSession&)>& work)
{
    m_busy = true;
    m_stop = false;
    const bool restoreOn = cmdRestore->isEnabled();
    const bool deleteOn = cmdDelete->isEnabled();
    cmdRestore->setEnabled(false);
    cmdDelete->setEnabled(false);
    lstRestore->setEnabled(false);

    const FtpAccount account{m_settings.server, m_settings.user, m_password, m_settings.caFile};
    QPointer<frmFtp> self(this);
    auto log = [self](const QString& line) {
        QMetaObject::invokeMethod(
            qApp, [self, line] { if (self) self->AddMessage(line); }, Qt::QueuedConnection);
    };
    FtpOutcome outcome;
    QThread* worker = QThread::create([&] {
        FtpSession session(account, log, &m_stop);
        outcome = work(session);
    });
    QEventLoop loop;
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    worker->wait();
    delete worker;
    QCoreApplication::processEvents(); // the last reply lines

    m_busy = false;
    lstRestore->setEnabled(true);
    cmdRestore->setEnabled(restoreOn);
    cmdDelete->setEnabled(deleteOn);
    if (outcome.loginRefused) {
        // A refused login forgets the password, so the next operation asks for it again.
        secretStore().remove(kArchivePasswordKey);
        m_password.clear();
    }
    if (!outcome.ok)
        WriteErrorLog(QStringLiteral("Online archive ") + QString::number(outcome.code) + QStringLiteral(" - ") +
                      outcome.error);
    return outcome;
}

bool frmFtp::UploadFile(const QString& path)
{
    if (refuseWhileBusy())
        return false;
    showWorking(QStringLiteral("Uploading"));
    if (!ensureAccount()) {
        UnloadForm(this);
        return false;
    }
    const QString temp = TempDatabasePath();
    const QString inUse = app().dbMain ? app().dataFileName : QString();
    // The copy is made with the data file closed and the file opened again at once; the
    // transfer then sends the private copy.
    CloseDatabase();
    const bool copied = !temp.isEmpty() && CopyFileConfirm(path, temp, false);
    reopenDataFile(inUse);
    if (!copied) {
        DeleteTempDatabase();
        MsgBox(QString::number(ErrorNumber::PathFileAccess) + QStringLiteral(" The data file could not be copied for "
                                                                             "the upload: ") +
                   path,
               Prompt::Buttons::Ok, Prompt::Icon::None, kProgramTitle);
        UnloadForm(this);
        return false;
    }
    const QString remote = ArchiveRemoteName(path, app().clock().today());
    const QStringList folders = archiveFolders();
    const FtpOutcome outcome =
        runTransfer([&](FtpSession& s) { return s.upload(folders, remote, temp); });
    DeleteTempDatabase();
    if (!outcome.ok) {
        MsgBox(failureText(outcome), Prompt::Buttons::Ok, Prompt::Icon::None, kProgramTitle);
        UnloadForm(this);
        return false;
    }
    WriteSaveLog(QStringLiteral("Archived ") + path + QStringLiteral(" as ") + remote);
    return true;
}

void frmFtp::GetArchiveFileList()
{
    setWindowTitle(QStringLiteral("Restore Database"));
    GetFileList(QStringLiteral("archive/") + app().archiveFolderName);
}

void frmFtp::GetFileList(const QString& folder)
{
    if (refuseWhileBusy())
        return;
    if (!ensureAccount()) {
        UnloadForm(this);
        return;
    }
    // The folder of the account as it stands after the account was asked for.
    QStringList folders = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (folders.size() != 2 || folders.last() != app().archiveFolderName)
        folders = archiveFolders();
    show();
    raise();
    setFixedHeight(TwipsToPixelRect(0, 0, 0, 5085).height());
    lstRestore->clear();
    cmdRestore->setEnabled(false);
    cmdDelete->setEnabled(false);
    const FtpOutcome outcome = runTransfer([&](FtpSession& s) { return s.list(folders); });
    if (!outcome.ok)
        return; // a folder not made yet is an empty archive
    const QStringList names = ArchiveFileNames(outcome.names);
    lstRestore->addItems(names);
    if (names.size() > 10)
        MsgBox(QStringLiteral("Please delete backups which you don't need to help conserve server space."),
               Prompt::Buttons::Ok, Prompt::Icon::Information, QStringLiteral("Brevalon Backup"));
}

void frmFtp::DownloadArchiveFile(const QString& name)
{
    if (name.isEmpty() || refuseWhileBusy())
        return;
    const auto refuse = [](const QString& text) {
        MsgBox(text, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Error"));
    };
    if (!IsArchiveFileName(name)) {
        refuse(QString::number(ErrorNumber::BadFileName) + QStringLiteral(" ") + name +
               QStringLiteral(" is not the name of an archive copy."));
        return;
    }
    if (!ensureAccount())
        return;
    QString target;
    try {
        target = PathInsideFolder(app().dataFolder, ArchiveLocalName(name, app().archiveFolderName));
    } catch (const AppError& e) {
        refuse(QString::number(e.number()) + QLatin1Char(' ') + e.description());
        return;
    }
    if (isOpenDataFile(target)) {
        refuse(QFileInfo(target).fileName() +
               QStringLiteral(" is the data file in use and cannot be replaced while it is open.\r\n"
                              "Open another data file first, then restore this copy."));
        return;
    }
    showWorking(QStringLiteral("Downloading ..."));
    QTemporaryFile fetched(app().privateTempFolder() + QStringLiteral("fetch-XXXXXX.cav"));
    if (!fetched.open()) {
        refuse(QString::number(ErrorNumber::PathFileAccess) + QLatin1Char(' ') + fetched.errorString());
        return;
    }
    fetched.close();
    const QStringList folders = archiveFolders();
    const FtpOutcome outcome =
        runTransfer([&](FtpSession& s) { return s.download(folders, name, fetched.fileName()); });
    if (!outcome.ok) {
        refuse(failureText(outcome));
        return;
    }
    if (!IsDataFile(fetched.fileName())) {
        refuse(QString::number(ErrorNumber::DamagedFile) + QLatin1Char(' ') + name +
               QStringLiteral(" is not a Brevalon data file. Nothing was placed in your data folder."));
        return;
    }
    CopyFileConfirm(fetched.fileName(), target, true);
    UnloadForm(this);
    const bool screenUp = frmOpenFile::isLoaded();
    frmOpenFile::ShowScreen();
    if (screenUp && frmOpenFile::isLoaded())
        frmOpenFile::loaded()->LoadFiles();
}

void frmFtp::DeleteUpload(const QString& name)
{
    if (name.isEmpty() || refuseWhileBusy())
        return;
    if (!IsArchiveFileName(name))
        return;
    if (MsgBox(QStringLiteral("Remove ") + name + QStringLiteral(" permanently from your online archive?"),
               Prompt::Buttons::YesNo, Prompt::Icon::Question, QStringLiteral("Delete Record?"), 2) !=
        Prompt::Answer::Yes)
        return;
    showWorking(QStringLiteral("Deleting"));
    if (!ensureAccount())
        return;
    const QStringList folders = archiveFolders();
    const FtpOutcome outcome = runTransfer([&](FtpSession& s) { return s.remove(folders, name); });
    if (!outcome.ok) {
        MsgBox(failureText(outcome), Prompt::Buttons::Ok, Prompt::Icon::None, kProgramTitle);
        UnloadForm(this);
        return;
    }
    WriteSaveLog(QStringLiteral("Deleted ") + name + QStringLiteral(" from the online archive"));
    GetFileList(QStringLiteral("archive/") + app().archiveFolderName);
}

QString frmFtp::retrievedVersion()
{
    return FetchVersionFile();
}

QString frmFtp::GetNetVersion(bool quiet)
{
    const QString text = retrievedVersion();
    const VersionFile file = ParseVersionFile(text);
    if (file.version.isEmpty())
        return {};
    if (IsNewerVersion(file.version, GetAppVersion())) {
        const QString notice = UpdateNotice(file);
        if (!quiet)
            MsgBox(notice, Prompt::Buttons::Ok, Prompt::Icon::Information, QStringLiteral("Download Update"));
        return notice;
    }
    if (!quiet)
        MsgBox(QStringLiteral("You already have the latest version ") + text + QStringLiteral("\r\n") +
                   QStringLiteral("You may install this update again from the Brevalon website - ") +
                   MakerWebAddress(),
               Prompt::Buttons::Ok, Prompt::Icon::Information, QStringLiteral("Program Update"));
    UnloadForm(this);
    return {};
}

bool frmFtp::downloadUpdate(const QString& version)
{
    if (refuseWhileBusy())
        return false;
    const auto failed = [] {
        MsgBox(QStringLiteral("Download failed. Please go to the Brevalon website and download the upgrade there."),
               Prompt::Buttons::Ok, Prompt::Icon::Critical, QStringLiteral("Upgrade"));
        return false;
    };
    const QString name = UpdateFileName(version);
    if (name.isEmpty())
        return failed();
    // An earlier download goes first, whatever its version.
    const QString folder = app().dataFolder + QStringLiteral("temp/");
    QDir().mkpath(folder);
    CleanUpUpdateFile(UpdateProgramPath());
    const QStringList earlier = QDir(folder).entryList({QStringLiteral("brevalon_upgrade_*")}, QDir::Files);
    for (const QString& old : earlier)
        QFile::remove(folder + old);

    showWorking(QStringLiteral("Downloading ..."));
    if (!ensureAccount()) {
        UnloadForm(this);
        return false;
    }
    QTemporaryDir privateDir(app().privateTempFolder() + QStringLiteral("update-XXXXXX"));
    if (!privateDir.isValid())
        return failed();
    const QString file = privateDir.filePath(name);
    const QString signature = file + QStringLiteral(".sig");
    const QStringList updates{QStringLiteral("updates")};
    const FtpOutcome outcome = runTransfer([&](FtpSession& s) {
        FtpOutcome got = s.download(updates, name, file);
        if (got.ok)
            got = s.download(updates, name + QStringLiteral(".sig"), signature);
        return got;
    });
    if (!outcome.ok || !UpdateFileVerified(file, signature))
        return failed(); // the private folder goes, and the file with it
    const QString target = folder + name;
    if (!CopyFileConfirm(file, target, false) || !UpdateFileVerified(target, signature)) {
        QFile::remove(target);
        return failed();
    }
    WriteSaveLog(QStringLiteral("Downloaded update ") + target);
    MsgBox(QStringLiteral("The update to version ") + version + QStringLiteral(" was saved as ") + target +
               QStringLiteral(".\r\nSave any data and close Brevalon, then install the update from that file.\r\n"
                              "If you would rather not, go to the Brevalon website and download the update from there."),
           Prompt::Buttons::Ok, Prompt::Icon::Information, QStringLiteral("Download completed"));
    app().opener().openFolder(folder);
    UnloadForm(this);
    return true;
}

void frmFtp::lstRestore_Click()
{
    cmdRestore->setEnabled(!m_busy);
    cmdDelete->setEnabled(!m_busy);
}

void frmFtp::cmdRestore_Click()
{
    if (QListWidgetItem* item = lstRestore->currentItem())
        DownloadArchiveFile(item->text());
}

void frmFtp::cmdDelete_Click()
{
    if (QListWidgetItem* item = lstRestore->currentItem())
        DeleteUpload(item->text());
}

void frmFtp::cmdCancel_Click()
{
    if (m_busy) {
        m_stop = true; // the running transfer ends; the window stays for its report
        return;
    }
    UnloadForm(this);
}

QString frmFtp::NextCaption(const QString& cap)
{
    for (const QString word : {QStringLiteral("Downloading"), QStringLiteral("Uploading")}) {
        if (cap == word + QStringLiteral(" ..."))
            return word;
        if (cap == word)
            return word + QStringLiteral(" .");
        if (cap == word + QStringLiteral(" ."))
            return word + QStringLiteral(" ..");
        if (cap == word + QStringLiteral(" .."))
            return word + QStringLiteral(" ...");
    }
    return cap;
}

void frmFtp::tmrMessage_Timer()
{
    setWindowTitle(NextCaption(windowTitle()));
}

// ---- frmArchiveAccount -------------------------------------------------------------------------

frmArchiveAccount::frmArchiveAccount(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmArchiveAccount"));
    setWindowTitle(QStringLiteral("Online Archive Account"));
    auto* form = new QFormLayout;
    const auto field = [this, form](QLineEdit*& box, const QString& name, const QString& label) {
        box = new QLineEdit(this);
        box->setObjectName(name);
        form->addRow(label, box);
    };
    field(txtServer, QStringLiteral("txtServer"), QStringLiteral("Server (ftp:// or ftps://):"));
    field(txtUser, QStringLiteral("txtUser"), QStringLiteral("User name:"));
    field(txtPassword, QStringLiteral("txtPassword"), QStringLiteral("Password:"));
    field(txtAccount, QStringLiteral("txtAccount"), QStringLiteral("Archive name:"));
    field(txtCaFile, QStringLiteral("txtCaFile"), QStringLiteral("Certificates (ftps, optional):"));
    txtPassword->setEchoMode(QLineEdit::Password);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("The account of your online archive. The password is kept in "
                                                "your desktop's keyring."),
                                 this));
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(TwipsToPixelRect(0, 0, 6000, 0).width());
}

void frmArchiveAccount::cmdOK_Click()
{
    QStringList problems;
    if (!FtpSession::serverUsable(txtServer->text()))
        problems << QStringLiteral("The server must be an address such as ftp://host or ftps://host.");
    if (txtUser->text().isEmpty())
        problems << QStringLiteral("Please enter the user name.");
    if (txtPassword->text().isEmpty())
        problems << QStringLiteral("Please enter the password.");
    if (ArchiveFolderNameFor(txtAccount->text()).isEmpty())
        problems << QStringLiteral("The archive name may hold only letters A to Z, digits, blanks, \"_\" and \"-\".");
    if (!problems.isEmpty()) {
        MsgBox(problems.join(QStringLiteral("\r\n")), Prompt::Buttons::Ok, Prompt::Icon::Exclamation,
               QStringLiteral("Incomplete record."));
        return;
    }
    accept();
}

bool frmArchiveAccount::Ask(ArchiveSettings& settings, QString& password, QWidget* parent)
{
    frmArchiveAccount dialog(parent);
    dialog.txtServer->setText(settings.server);
    dialog.txtUser->setText(settings.user);
    dialog.txtPassword->setText(password);
    dialog.txtAccount->setText(settings.account);
    dialog.txtCaFile->setText(settings.caFile);
    if (!settings.complete() || FtpSession::serverUsable(settings.server))
        dialog.txtServer->setFocus();
    if (settings.complete() && password.isEmpty())
        dialog.txtPassword->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings.server = dialog.txtServer->text().trimmed();
    settings.user = dialog.txtUser->text();
    settings.account = dialog.txtAccount->text();
    settings.caFile = dialog.txtCaFile->text().trimmed();
    password = dialog.txtPassword->text();
    WriteArchiveSettings(settings);
    secretStore().write(kArchivePasswordKey, password);
    return true;
}
