/*
 * Drives the online archive window and its account dialog: uploading a copy of a data file,
 * listing, restoring and deleting archived copies over FTP, and checking for and downloading a
 * signed program update. Each operation refuses while m_job is set, makes sure an account is known
 * (from settings and the secret store, else through frmArchiveAccount), then hands its FtpSession
 * work to startTransfer, which runs it on a worker thread. Window and worker share a Job: stop
 * asks the session to end, abandoned or a replaced m_job makes the result be ignored, and outcome
 * carries the result back. transferEnded then runs on the GUI thread, restores the buttons and
 * calls the operation's continuation.
 */
#include "exchange/ui/frmFtp.h"

#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Logs.h"
#include "core/MakerSite.h"
#include "core/Prompt.h"
#include "core/SecretStore.h"
#include "core/Startup.h"
#include "core/TextUtils.h"
#include "core/Utilities.h"
#include "core/WriteFailure.h"
#include "core/ui/CutTexts.h"
#include "core/ui/PlatformUi.h"
#include "core/ui/WindowPlace.h"
#include "exchange/Backup.h"
#include "exchange/Update.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <QVBoxLayout>

#include <cerrno>

namespace {

const QString kWorking = QStringLiteral("Working");
const QString kDirections = QStringLiteral("Choose a file from your online archive to restore / delete");

// Compares absolute paths first, then canonical ones so a link or other spelling of the open file
// also matches. canonicalFilePath is empty for a file that does not exist, so the emptiness check
// keeps two missing paths from matching on empty text.
bool isOpenDataFile(const QString& target)
{
    if (!app().dbMain || app().dataFileName.isEmpty())
        return false;
    const QString open = QFileInfo(app().dataFileName).canonicalFilePath();
    const QString other = QFileInfo(target).canonicalFilePath();
    return QFileInfo(app().dataFileName).absoluteFilePath() == QFileInfo(target).absoluteFilePath() ||
           (!open.isEmpty() && open == other);
}

} // namespace

// ---- frmFtp ------------------------------------------------------------------------------------

frmFtp::frmFtp()
{
    setObjectName(QStringLiteral("frmFtp"));
    KeepAcrossHerds(this); // transfers work on copies, never on the open herd
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(TwipsToPixelRect(0, 0, 6375, 5085).size());

    lblDirections = named(new QLabel(kDirections),
                          QStringLiteral("lblDirections"), this, 120, 120, 6135, 255);
    lstRestore = named(new QListWidget, QStringLiteral("lstRestore"), this, 120, 450, 4575, 2535);
    CutTextsInMiddle(lstRestore);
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
    // Restore and Delete stay off until a list row is picked.
    cmdRestore->setEnabled(false);
    cmdDelete->setEnabled(false);
    // The design width and each control's design geometry are kept so widenForTitle always
    // stretches from the original layout; widening twice never adds the extra width twice.
    m_designWidth = width();
    for (QWidget* control : {static_cast<QWidget*>(lblDirections), static_cast<QWidget*>(lstRestore),
                             static_cast<QWidget*>(cmdRestore), static_cast<QWidget*>(cmdDelete),
                             static_cast<QWidget*>(cmdCancel), static_cast<QWidget*>(txtMessage)})
        m_design.insert(control, control->geometry());
    tmrMessage = new QTimer(this);
    tmrMessage->setObjectName(QStringLiteral("tmrMessage"));
    // The timer steps the caption every 300 ms through NextCaption; load starts it.
    tmrMessage->setInterval(300);

    connect(lstRestore, &QListWidget::currentRowChanged, this, [this](int row) {
        // Clearing the list reports row -1, which must not turn the buttons on.
        if (row >= 0)
            lstRestore_Click();
    });
    connect(cmdRestore, &QPushButton::clicked, this, [this] { cmdRestore_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(tmrMessage, &QTimer::timeout, this, [this] { tmrMessage_Timer(); });
}

// Shared by the window and the worker thread, so it lives as long as either holds it. stop is read
// by the running FtpSession; abandoned makes transferEnded drop the result; outcome is written on
// the worker before finished reaches the window.
struct frmFtp::Job {
    std::atomic_bool stop{false};
    std::atomic_bool abandoned{false};
    FtpOutcome outcome;
};

void frmFtp::load()
{
    // Starts hidden; each operation shows the window when it begins.
    hide();
    GetInetSettings();
    tmrMessage->start();
    // At exit a running transfer stops before any window unloads, so nothing it would report
    // meets a window that is going.
    connect(&appEvents(), &AppEvents::programExiting, this, [this] { abandonTransfer(); });
}

void frmFtp::queryUnload(QCloseEvent* event, UnloadMode mode)
{
    // Without a running transfer the close goes ahead.
    if (!m_job)
        return;
    if (mode == UnloadMode::User) {
        // The user's close stops the transfer; the window stays for its report.
        m_job->stop = true;
        event->ignore();
        return;
    }
    // Any other close, such as the program's, abandons the transfer and lets the window go.
    abandonTransfer();
}

void frmFtp::changeEvent(QEvent* event)
{
    Form::changeEvent(event);
    // A longer caption may need more room than the design width gives.
    if (event->type() == QEvent::WindowTitleChange)
        widenForTitle();
}

void frmFtp::widenForTitle()
{
    // Never narrower than the design and never wider than the screen's room inside the window
    // frame.
    int wanted = std::max(m_designWidth, WidthForTitle(windowTitle()));
    // The window's frame stays on the screen too.
    wanted = std::min(wanted, ClientRoom(AvailableArea(this), FrameMargins(this)).width());
    // Only grows: a caption that already fits changes nothing.
    if (wanted <= width())
        return;
    // Example: a design width of 425 and a wanted width of 525 give extra 100, so buttons move
    // right by 100 and every other control grows by 100.
    const int extra = wanted - m_designWidth;
    setFixedWidth(wanted);
    for (auto it = m_design.cbegin(); it != m_design.cend(); ++it) {
        QRect place = it.value();
        // Buttons sit in the right-hand column, so they shift; the label, list and message box
        // widen.
        if (qobject_cast<QPushButton*>(it.key()))
            place.translate(extra, 0);
        else
            place.setWidth(place.width() + extra);
        it.key()->setGeometry(place);
    }
    // Kept on the screen where it grew past its right edge.
    if (isVisible())
        FitWindowOnScreen(this);
}

void frmFtp::GetInetSettings()
{
    // A missing stored password reads as empty, which ensureAccount treats as incomplete; the
    // archive folder name is derived again from the account each time.
    m_settings = ReadArchiveSettings();
    m_password = secretStore().read(kArchivePasswordKey).value_or(QString());
    app().archiveFolderName = ArchiveFolderNameFor(m_settings.account);
}

bool frmFtp::ensureAccount()
{
    // Read again before each operation so a change saved elsewhere is used; any missing part or an
    // unusable server address opens the account dialog.
    GetInetSettings();
    if (m_settings.complete() && !m_password.isEmpty() && !app().archiveFolderName.isEmpty() &&
        FtpSession::serverUsable(m_settings.server))
        return true;
    return askAccount();
}

bool frmFtp::askAccount()
{
    // The dialog opens over this window: it is shown first.
    ShowInFront(this);
    // Ask edits m_settings and m_password in place and saves them; cancelling leaves them and the
    // folder name as they were.
    if (!frmArchiveAccount::Ask(m_settings, m_password, this))
        return false;
    app().archiveFolderName = ArchiveFolderNameFor(m_settings.account);
    return true;
}

bool frmFtp::refuseWhileBusy()
{
    // One transfer at a time: a second operation is refused with a message, not queued.
    if (!m_job)
        return false;
    MsgBox(QStringLiteral("Please wait until the transfer that is running has ended."), Prompt::Buttons::Ok,
           Prompt::Icon::Exclamation);
    return true;
}

QStringList frmFtp::archiveFolders() const
{
    // The remote folder path as segments: the fixed "archive" folder, then the account's folder.
    return {QStringLiteral("archive"), app().archiveFolderName};
}

QString frmFtp::failureText(const FtpOutcome& outcome) const
{
    return TransferFailureText(outcome, m_settings.server);
}

void frmFtp::showWorking(const QString& caption)
{
    ShowInFront(this);
    setWindowTitle(caption);
    // A Downloading or Uploading caption set here is then animated by NextCaption.
    txtMessage->setPlainText(kWorking);
}

void frmFtp::AddMessage(const QString& text)
{
    // Appends on a new line and scrolls to the end; the worker's log lines arrive here through the
    // event loop.
    txtMessage->setPlainText(txtMessage->toPlainText() + QLatin1Char('\n') + text);
    txtMessage->verticalScrollBar()->setValue(txtMessage->verticalScrollBar()->maximum());
}

void frmFtp::startTransfer(std::function<FtpOutcome(FtpSession&)> work, std::function<void(const FtpOutcome&)> then)
{
    auto job = std::make_shared<Job>();
    m_job = job;
    // The buttons' states are kept for transferEnded to restore; list and buttons stay disabled
    // while the worker runs.
    m_restoreOn = cmdRestore->isEnabled();
    m_deleteOn = cmdDelete->isEnabled();
    cmdRestore->setEnabled(false);
    cmdDelete->setEnabled(false);
    lstRestore->setEnabled(false);

    // The account is copied by value so the worker never reads the window's members.
    const FtpAccount account{m_settings.server, m_settings.user, m_password, m_settings.caFile};
    QPointer<frmFtp> self(this);
    // Runs on the worker thread; the line is posted to the GUI thread, and the QPointer drops it
    // when the window has gone.
    auto log = [self](const QString& line) {
        QMetaObject::invokeMethod(
            qApp, [self, line] { if (self) self->AddMessage(line); }, Qt::QueuedConnection);
    };
    // The worker holds what it uses: the window may go while it runs.
    QThread* worker = QThread::create([job, account, log, work = std::move(work)] {
        // The session watches job->stop, so cmdCancel, a user close or abandonTransfer can end it.
        FtpSession session(account, log, &job->stop);
        job->outcome = work(session);
    });
    m_worker = worker;
    // The thread object deletes itself once finished, whether or not the window still exists.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // With this as context the report is dropped if the window is destroyed; otherwise it arrives
    // on the GUI thread after outcome has been written.
    connect(worker, &QThread::finished, this, [this, job, then = std::move(then)] { transferEnded(job, then); });
    worker->start();
}

void frmFtp::transferEnded(const std::shared_ptr<Job>& job, const std::function<void(const FtpOutcome&)>& then)
{
    // The result of an abandoned transfer, or of a job that m_job no longer names, is dropped.
    if (job->abandoned || job != m_job)
        return;
    // Cleared before the continuation runs, so a continuation that starts another transfer, such
    // as the list after a delete, is not refused as busy.
    m_job.reset();
    lstRestore->setEnabled(true);
    cmdRestore->setEnabled(m_restoreOn);
    cmdDelete->setEnabled(m_deleteOn);
    const FtpOutcome& outcome = job->outcome;
    if (outcome.loginRefused) {
        // A refused login forgets the password, so the next operation asks for it again.
        secretStore().remove(kArchivePasswordKey);
        m_password.clear();
    }
    // Every failure is logged with its code and error text, whatever the continuation then shows.
    if (!outcome.ok)
        WriteErrorLog(QStringLiteral("Online archive ") + QString::number(outcome.code) + QStringLiteral(" - ") +
                      outcome.error);
    if (then)
        then(outcome);
}

void frmFtp::abandonTransfer()
{
    // m_job is cleared first, so a finished signal that still arrives finds no matching job.
    const std::shared_ptr<Job> job = std::exchange(m_job, nullptr);
    if (!job)
        return;
    job->abandoned = true;
    job->stop = true;
    // The transfer notices the stop within a second; one that does not end in time runs out on
    // its own, holding nothing of the window's.
    if (m_worker)
        m_worker->wait(5000);
    // The private copy an upload may have made is removed now, since the continuation that would
    // remove it will not run.
    DeleteTempDatabase();
}

void frmFtp::UploadFile(const QString& path, std::function<void(bool)> done)
{
    if (refuseWhileBusy())
        return;
    // Calls done only when one was given.
    const auto report = [done](bool ok) {
        if (done)
            done(ok);
    };
    showWorking(QStringLiteral("Uploading"));
    // Without an account the window closes and the caller hears of failure.
    if (!ensureAccount()) {
        UnloadForm(this);
        report(false);
        return;
    }
    const QString temp = TempDatabasePath();
    // The transfer sends a private copy; the open herd is copied from its connection and stays open.
    // The copy goes into the private temporary folder: one that cannot be made, or that does not
    // take the copy, is said with its cause.
    QString why = temp.isEmpty() ? app().privateTempFolderFailure() : CopyFileSaying(path, temp);
    // A write failure inside the temporary folder is prefixed with that folder's location, so the
    // message says where the copy could not go.
    if (!temp.isEmpty() && why.startsWith(QStringLiteral("The copy could not be written")))
        why.prepend(QStringLiteral("The temporary folder ") + QDir::toNativeSeparators(QDir::tempPath()) +
                    QStringLiteral(" did not take the copy. "));
    if (!why.isEmpty()) {
        // Any partial copy is removed before the message.
        DeleteTempDatabase();
        MsgBox(QStringLiteral("The data file could not be copied for the upload: ") + path + QStringLiteral("\r\n") + why,
               Prompt::Buttons::Ok, Prompt::Icon::Exclamation, kProgramTitle);
        UnloadForm(this);
        report(false);
        return;
    }
    // The remote name is built from the data file's path and today's date.
    const QString remote = ArchiveRemoteName(path, app().clock().today());
    const QStringList folders = archiveFolders();
    startTransfer([folders, remote, temp](FtpSession& s) { return s.upload(folders, remote, temp); },
                  [this, path, remote, report](const FtpOutcome& outcome) {
                      // The temporary copy is removed whether the upload succeeded or not.
                      DeleteTempDatabase();
                      if (!outcome.ok) {
                          MsgBox(failureText(outcome), Prompt::Buttons::Ok, Prompt::Icon::Exclamation, kProgramTitle);
                          UnloadForm(this);
                          report(false);
                          return;
                      }
                      WriteSaveLog(QStringLiteral("Archived ") + path + QStringLiteral(" as ") + remote);
                      report(true);
                  });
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
    // A path that is not exactly two parts ending in the current folder name is replaced: given
    // "archive/old" after the account became "new", the list is of archive/new.
    if (folders.size() != 2 || folders.last() != app().archiveFolderName)
        folders = archiveFolders();
    ShowInFront(this);
    // Restores the full design height.
    setFixedHeight(TwipsToPixelRect(0, 0, 0, 5085).height());
    lstRestore->clear();
    lblDirections->setText(kDirections);
    cmdRestore->setEnabled(false);
    cmdDelete->setEnabled(false);
    startTransfer([folders](FtpSession& s) { return s.list(folders); }, [this](const FtpOutcome& outcome) {
        // A 550 refusal means the account's folder does not exist yet; it is shown as an empty
        // archive, not an error.
        if (!outcome.ok && outcome.failure == FtpOutcome::Failure::Refused && outcome.reply == 550) {
            // The account's folder is made by its first upload: until then there is nothing in it.
            lblDirections->setText(QStringLiteral("Your online archive holds no copies yet."));
            return;
        }
        if (!outcome.ok) {
            const Prompt::Answer answer =
                MsgBox(QStringLiteral("Your online archive could not be listed.\r\n") + failureText(outcome) +
                           QStringLiteral("\r\n\r\nWould you like to correct the archive account now?"),
                       Prompt::Buttons::YesNo, Prompt::Icon::Exclamation, QStringLiteral("Online Archive"));
            // A corrected account is listed again; that call is not refused as busy because m_job
            // was cleared before this continuation ran.
            if (answer == Prompt::Answer::Yes && askAccount()) {
                GetArchiveFileList();
                return;
            }
            UnloadForm(this);
            return;
        }
        const QStringList names = ArchiveFileNames(outcome.names);
        // Shown so that a name cannot turn or hide its end; fetched by the name the server gave.
        for (const QString& name : names) {
            auto* item = new QListWidgetItem(ShownName(name), lstRestore);
            // The server's name is kept in the item's data so Restore and Delete act on it, not on
            // the shown text.
            item->setData(Qt::UserRole, name);
        }
        if (names.isEmpty())
            lblDirections->setText(QStringLiteral("Your online archive holds no copies yet."));
        // More than ten copies brings a reminder to delete old ones.
        if (names.size() > 10)
            MsgBox(QStringLiteral("Please delete backups which you don't need to help conserve server space."),
                   Prompt::Buttons::Ok, Prompt::Icon::Information, QStringLiteral("Brevalon Backup"));
    });
}

void frmFtp::DownloadArchiveFile(const QString& name)
{
    // Nothing happens for an empty name or while a transfer runs.
    if (name.isEmpty() || refuseWhileBusy())
        return;
    const auto refuse = [](const QString& text) {
        MsgBox(text, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Error"));
    };
    // The name is checked before any account prompt or network work.
    if (!IsArchiveFileName(name)) {
        refuse(name + QStringLiteral(" is not the name of an archive copy."));
        return;
    }
    if (!ensureAccount())
        return;
    QString target;
    try {
        // PathInsideFolder throws AppError for a name it will not place inside the data folder;
        // its description is shown and nothing is fetched.
        target = PathInsideFolder(app().dataFolder, ArchiveLocalName(name, app().archiveFolderName));
    } catch (const AppError& e) {
        refuse(e.description());
        return;
    }
    // A name the data folder's disk cannot hold (with SQLite's journal beside it) is said before
    // anything is fetched.
    try {
        CheckJournalNameFits(QFileInfo(target).fileName());
    } catch (const AppError&) {
        refuse(QStringLiteral("The archive copy cannot be placed in your data folder: ") +
               RefusedNameText(target, ENAMETOOLONG) + QStringLiteral("\r\nNothing was downloaded."));
        return;
    }
    // Replacing the open data file is refused before the download starts.
    if (isOpenDataFile(target)) {
        refuse(QFileInfo(target).fileName() +
               QStringLiteral(" is the data file in use and cannot be replaced while it is open.\r\n"
                              "Open another data file first, then restore this copy."));
        return;
    }
    showWorking(QStringLiteral("Downloading ..."));
    const QString temporary = app().privateTempFolder();
    if (temporary.isEmpty()) {
        refuse(app().privateTempFolderFailure());
        return;
    }
    // Shared with the continuation so the file lives until the result is handled; QTemporaryFile
    // removes it when its last holder lets go.
    auto fetched = std::make_shared<QTemporaryFile>(temporary + QStringLiteral("fetch-XXXXXX.cav"));
    if (!fetched->open()) {
        refuse(QStringLiteral("The download cannot be kept in the temporary folder ") +
               QDir::toNativeSeparators(QDir::tempPath()) + QStringLiteral(": ") +
               WriteFailureText(temporary, 0, fetched->errorString()));
        return;
    }
    // Closed at once: only its unique name is wanted, and the worker writes to the file by that
    // name.
    fetched->close();
    const QStringList folders = archiveFolders();
    const QString local = fetched->fileName();
    // The download is capped at kMaxArchiveCopyBytes.
    startTransfer([folders, name, local](FtpSession& s) { return s.download(folders, name, local, kMaxArchiveCopyBytes); },
                  [this, fetched, name, target, refuse](const FtpOutcome& outcome) {
                      if (!outcome.ok) {
                          refuse(failureText(outcome));
                          return;
                      }
                      // Named as the archive lists it; a copy that fails the full check goes nowhere.
                      if (!PassHerdGate(fetched->fileName(), HerdCheck::Full, QStringLiteral("Error"), name,
                                        QStringLiteral("Nothing was placed in your data folder.")))
                          return;
                      // Only a copy that passed the full check reaches the target in the data
                      // folder; the start screen then shows the new file.
                      CopyFileConfirm(fetched->fileName(), target, true);
                      UnloadForm(this);
                      appEvents().showStartScreenWithNewFile();
                  });
}

void frmFtp::DeleteUpload(const QString& name)
{
    if (name.isEmpty() || refuseWhileBusy())
        return;
    // A name that is not an archive copy is ignored without a message.
    if (!IsArchiveFileName(name))
        return;
    if (MsgBox(QStringLiteral("Remove ") + name + QStringLiteral(" permanently from your online archive?"),
               Prompt::Buttons::YesNo, Prompt::Icon::Question, QStringLiteral("Delete Record?"), 2) !=
        Prompt::Answer::Yes)
        return;
    showWorking(QStringLiteral("Deleting"));
    // The question comes before the account check, so declining never opens the account dialog.
    if (!ensureAccount())
        return;
    const QStringList folders = archiveFolders();
    startTransfer([folders, name](FtpSession& s) { return s.remove(folders, name); },
                  [this, name](const FtpOutcome& outcome) {
                      if (!outcome.ok) {
                          MsgBox(failureText(outcome), Prompt::Buttons::Ok, Prompt::Icon::Exclamation, kProgramTitle);
                          UnloadForm(this);
                          return;
                      }
                      WriteSaveLog(QStringLiteral("Deleted ") + name + QStringLiteral(" from the online archive"));
                      // The list is fetched again to show the archive without the removed copy.
                      GetFileList(QStringLiteral("archive/") + app().archiveFolderName);
                  });
}

void frmFtp::GetNetVersion(bool quiet, std::function<void(const QString&)> done)
{
    // The request belongs to this window: should it go first, the request goes with it.
    QPointer<frmFtp> self(this);
    // The callback does nothing if the window has been deleted by the time the reply arrives.
    FetchVersionFileAsync(this, [self, quiet, done = std::move(done)](const QString& text) {
        if (!self)
            return;
        const QString notice = self->versionChecked(text, quiet);
        if (done)
            done(notice);
    });
}

QString frmFtp::versionChecked(const QString& text, bool quiet)
{
    const VersionFile file = ParseVersionFile(text);
    if (file.version.isEmpty()) {
        // Asked for, it is answered; the check at start stays silent.
        if (!quiet)
            MsgBox(QStringLiteral("Brevalon could not reach the update server at ") + VersionFileAddress() +
                       QStringLiteral(", or it did not answer with a version number.\r\nCheck the Internet "
                                      "connection and try again later."),
                   Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Program Update"));
        // The window closes only when no transfer is using it.
        if (!m_job)
            UnloadForm(this);
        return {};
    }
    // A newer version's notice is returned even when quiet, so the caller can show it elsewhere.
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
    if (!m_job)
        UnloadForm(this);
    return {};
}

void frmFtp::downloadUpdate(const QString& version, std::function<void(bool)> done)
{
    if (refuseWhileBusy())
        return;
    // Each failure path shows the same message and reports false.
    const auto failed = [done] {
        MsgBox(QStringLiteral("Download failed. Please go to the Brevalon website and download the upgrade there."),
               Prompt::Buttons::Ok, Prompt::Icon::Critical, QStringLiteral("Upgrade"));
        if (done)
            done(false);
    };
    const QString name = UpdateFileName(version);
    // An unusable version stops before anything is removed or fetched.
    if (name.isEmpty())
        return failed();
    // An earlier download goes first, whatever its version.
    const QString folder = app().dataFolder + QStringLiteral("temp/");
    QDir().mkpath(folder);
    // Any file left by an earlier update and every earlier download in the temp folder are
    // removed, whatever their version, so only the new one will remain.
    CleanUpUpdateFile(UpdateProgramPath());
    const QStringList earlier = QDir(folder).entryList({QStringLiteral("brevalon_upgrade_*")}, QDir::Files);
    for (const QString& old : earlier)
        QFile::remove(folder + old);

    showWorking(QStringLiteral("Downloading ..."));
    if (!ensureAccount()) {
        UnloadForm(this);
        if (done)
            done(false);
        return;
    }
    // Without the private folder the template would be a name in the current folder.
    const QString temporary = app().privateTempFolder();
    if (temporary.isEmpty())
        return failed();
    // A fresh private directory for each download, shared with the continuation; QTemporaryDir
    // removes it and its contents when its last holder lets go.
    auto privateDir = std::make_shared<QTemporaryDir>(temporary + QStringLiteral("update-XXXXXX"));
    if (!privateDir->isValid())
        return failed();
    const QString file = privateDir->filePath(name);
    const QString signature = file + QStringLiteral(".sig");
    const QStringList updates{QStringLiteral("updates")};
    startTransfer(
        [updates, name, file, signature](FtpSession& s) {
            // The signature is fetched only after the update arrived; each has its own size cap, 1
            // GiB and 1024 bytes.
            FtpOutcome got = s.download(updates, name, file, kMaxUpdateBytes);
            if (got.ok)
                got = s.download(updates, name + QStringLiteral(".sig"), signature, kMaxUpdateSignatureBytes);
            return got;
        },
        [this, privateDir, file, signature, folder, name, version, failed, done](const FtpOutcome& outcome) {
            // The update is verified in the private folder before anything reaches the data
            // folder.
            if (!outcome.ok || !UpdateFileVerified(file, signature))
                return failed(); // the private folder goes, and the file with it
            const QString target = folder + name;
            // The copy is verified again in its final place; a copy that fails is removed so no
            // unverified file stays behind.
            if (!CopyFileConfirm(file, target, false) || !UpdateFileVerified(target, signature)) {
                QFile::remove(target);
                return failed();
            }
            WriteSaveLog(QStringLiteral("Downloaded update ") + target);
            MsgBox(QStringLiteral("The update to version ") + version + QStringLiteral(" was saved as ") + target +
                       QStringLiteral(".\r\nSave any data and close Brevalon, then install the update from that "
                                      "file.\r\nIf you would rather not, go to the Brevalon website and download the "
                                      "update from there."),
                   Prompt::Buttons::Ok, Prompt::Icon::Information, QStringLiteral("Download completed"));
            // The folder is opened so the user can find the saved file.
            app().opener().openFolder(folder);
            UnloadForm(this);
            if (done)
                done(true);
        });
}

void frmFtp::lstRestore_Click()
{
    // Enabled only while no transfer runs; during one, startTransfer's saved states are restored
    // afterwards.
    cmdRestore->setEnabled(!m_job);
    cmdDelete->setEnabled(!m_job);
}

void frmFtp::cmdRestore_Click()
{
    // Acts on the server's name kept in the item, not on the shown text.
    if (QListWidgetItem* item = lstRestore->currentItem())
        DownloadArchiveFile(item->data(Qt::UserRole).toString());
}

void frmFtp::cmdDelete_Click()
{
    if (QListWidgetItem* item = lstRestore->currentItem())
        DeleteUpload(item->data(Qt::UserRole).toString());
}

void frmFtp::cmdCancel_Click()
{
    if (m_job) {
        m_job->stop = true; // the running transfer ends; the window stays for its report
        return;
    }
    UnloadForm(this);
}

// Steps an animated caption: Uploading, Uploading ., Uploading .., Uploading ..., then back to
// Uploading, and Downloading likewise. Any other caption, such as Restore Database, is returned
// unchanged, so the timer leaves it alone.
QString frmFtp::NextCaption(const QString& cap)
{
    for (const QString& word : {QStringLiteral("Downloading"), QStringLiteral("Uploading")}) {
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
    // Makes one named line edit, adds it to the form with its label and stores it in the given
    // member.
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
    // The text depends on whether the secret store keeps values across runs.
    lblKeyring = new QLabel(secretStore().keepsAcrossRuns()
                                ? QStringLiteral("The account of your online archive. The password is kept in your "
                                                 "desktop's keyring.")
                                : QStringLiteral("The account of your online archive. This desktop has no keyring, so "
                                                 "the password is not stored: it is asked once each time Brevalon "
                                                 "runs."),
                            this);
    lblKeyring->setObjectName(QStringLiteral("lblKeyring"));
    lblKeyring->setWordWrap(true);
    layout->addWidget(lblKeyring);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(TwipsToPixelRect(0, 0, 6000, 0).width());
}

void frmArchiveAccount::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Over the window that asks, where the user is looking.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    // A hidden or missing owner leaves the dialog centred on the screen.
    if (owner && owner->isVisible()) {
        QRect frame = frameGeometry();
        frame.moveCenter(owner->frameGeometry().center());
        move(frame.topLeft());
    } else {
        CentreOnScreen(this);
    }
}

void frmArchiveAccount::cmdOK_Click()
{
    // Every problem is gathered and shown at once; the dialog stays open until all are corrected.
    QStringList problems;
    if (!FtpSession::serverUsable(txtServer->text()))
        problems << QStringLiteral("The server must be an address such as ftp://host or ftps://host.");
    if (txtUser->text().isEmpty())
        problems << QStringLiteral("Please enter the user name.");
    if (txtPassword->text().isEmpty())
        problems << QStringLiteral("Please enter the password.");
    // An empty folder name from ArchiveFolderNameFor marks an archive name it cannot use.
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
    // Set after the server field, so a complete account without a password starts in the password
    // field.
    if (settings.complete() && password.isEmpty())
        dialog.txtPassword->setFocus();
    // Cancelling leaves settings and password untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Server and certificate path are trimmed; user, archive name and password are kept as typed.
    settings.server = dialog.txtServer->text().trimmed();
    settings.user = dialog.txtUser->text();
    settings.account = dialog.txtAccount->text();
    settings.caFile = dialog.txtCaFile->text().trimmed();
    password = dialog.txtPassword->text();
    // Both the settings and the password are saved before true is returned.
    WriteArchiveSettings(settings);
    secretStore().write(kArchivePasswordKey, password);
    return true;
}
