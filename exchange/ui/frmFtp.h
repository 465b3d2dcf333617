#pragma once

#include "core/ui/Form.h"
#include "exchange/Archive.h"
#include "exchange/FtpTransfer.h"

#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QPointer>
#include <QThread>
#include <functional>
#include <memory>

// The online archive window: uploads a dated copy of the open data file into the account's folder
// of the archive, lists the copies there, fetches one into the data folder and deletes one.
// Transfers run off the UI thread and report back through the event loop: nothing waits for them,
// so the window stays responsive, refuses a second operation while one runs, and may close (the
// program may end) at any time; the transfer then stops and reports nothing.
class frmFtp : public Form<QWidget, frmFtp> {
    Q_OBJECT
public:
    frmFtp();

    QLabel* lblDirections;
    QListWidget* lstRestore;
    QPushButton* cmdRestore;
    QPushButton* cmdDelete;
    QPushButton* cmdCancel;
    QPlainTextEdit* txtMessage;
    QTimer* tmrMessage;

    // Closes the data file, copies it privately, opens it again and sends the copy; done(true)
    // follows once the server holds the whole copy under its name, done(false) after a failure was
    // shown (the window then unloads). done never runs when the window goes first.
    void UploadFile(const QString& path, std::function<void(bool uploaded)> done = {});
    // Caption "Restore Database"; lists the account's folder.
    void GetArchiveFileList();
    // Fetches an archive copy into the data folder (asking before it replaces a file) and shows the
    // start screen.
    void DownloadArchiveFile(const QString& name);
    // Asks, deletes the copy on the server and lists the folder again.
    void DeleteUpload(const QString& name);
    // Shows the window and fills lstRestore with the archive copies in folder ("archive/<name>").
    // A listing that fails says why and offers to correct the account; it never shows as an
    // empty archive.
    void GetFileList(const QString& folder);
    // Reads the account settings and the password; sets archiveFolderName.
    void GetInetSettings();
    void AddMessage(const QString& text);

    // Reads the maker's version file without waiting; done(notice) follows: the notice when a
    // newer version exists, else empty. Shows the outcome unless quiet; a file that cannot be read
    // or names no version shows nothing. Nothing follows when the window goes first.
    void GetNetVersion(bool quiet, std::function<void(const QString& notice)> done = {});
    // Fetches the update of that version and its signature from the archive server's "updates"
    // folder; only a file the maker's key has signed lands in the data folder's "temp" folder.
    // Nothing is ever started. done(true) when it arrived.
    void downloadUpdate(const QString& version, std::function<void(bool arrived)> done = {});

    bool busy() const { return bool(m_job); }
    // The caption after cap in the "Uploading" / "Downloading" animation; other captions stay.
    static QString NextCaption(const QString& cap);

    void lstRestore_Click();
    void cmdRestore_Click();
    void cmdDelete_Click();
    void cmdCancel_Click();
    void tmrMessage_Timer();

protected:
    void load() override;
    void queryUnload(QCloseEvent* event, UnloadMode mode) override;
    void changeEvent(QEvent* event) override;

private:
    // Widens the window (up to the screen's width) until its title reads whole; the list, the
    // directions and the messages take the width, the buttons keep to the right edge. It never
    // narrows again while open, so the animated captions do not make it jump.
    void widenForTitle();
    struct Job; // one transfer: its stop flag and outcome, shared with its worker thread
    // Asks for whatever the account lacks (over this window); false when the user cancels.
    bool ensureAccount();
    // Asks for the account with what is known filled in; false when the user cancels.
    bool askAccount();
    // Refuses (with a box) while another transfer runs.
    bool refuseWhileBusy();
    // Starts work on a worker thread; then(outcome) runs on the UI thread when it has ended,
    // unless the window has gone or the transfer was abandoned.
    void startTransfer(std::function<FtpOutcome(FtpSession&)> work, std::function<void(const FtpOutcome&)> then);
    // Stops the running transfer for good: it reports nothing. Waits a little for it to end.
    void abandonTransfer();
    void transferEnded(const std::shared_ptr<Job>& job, const std::function<void(const FtpOutcome&)>& then);
    void showWorking(const QString& caption);
    QStringList archiveFolders() const;
    // The notice for a version file's text; shows the outcome unless quiet.
    QString versionChecked(const QString& text, bool quiet);
    // The failure in plain words.
    QString failureText(const FtpOutcome& outcome) const;

    ArchiveSettings m_settings;
    QString m_password;
    std::shared_ptr<Job> m_job;
    QPointer<QThread> m_worker;
    bool m_restoreOn = false;
    bool m_deleteOn = false;
    QHash<QWidget*, QRect> m_design; // the controls' places at the design width
    int m_designWidth = 0;
};

// Asks for the online archive account: server, user name, password, archive name and the
// certificates to trust. The password goes to the secret store, the rest to the settings.
class frmArchiveAccount : public QDialog {
    Q_OBJECT
public:
    explicit frmArchiveAccount(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

public:

    QLineEdit* txtServer;
    QLineEdit* txtUser;
    QLineEdit* txtPassword;
    QLineEdit* txtAccount;
    QLineEdit* txtCaFile;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    // Shows the dialog over parent, filled from settings; true when the user saved a usable
    // account.
    static bool Ask(ArchiveSettings& settings, QString& password, QWidget* parent = nullptr);

    QLabel* lblKeyring; // where the password is kept

    void cmdOK_Click();
};
