#pragma once

#include "core/ui/Form.h"
#include "exchange/Archive.h"
#include "exchange/FtpTransfer.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <functional>

// The online archive window: uploads a dated copy of the open data file into the account's folder
// of the archive, lists the copies there, fetches one into the data folder and deletes one.
// Transfers run off the UI thread; the window stays responsive and refuses a second operation
// while one runs.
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

    // Closes the data file, copies it privately, opens it again and sends the copy. True when the
    // server holds the whole copy; on failure the error was shown and the window unloads.
    bool UploadFile(const QString& path);
    // Caption "Restore Database"; lists the account's folder.
    void GetArchiveFileList();
    // Fetches an archive copy into the data folder (asking before it replaces a file) and shows the
    // start screen.
    void DownloadArchiveFile(const QString& name);
    // Asks, deletes the copy on the server and lists the folder again.
    void DeleteUpload(const QString& name);
    // Shows the window and fills lstRestore with the archive copies in folder ("archive/<name>").
    void GetFileList(const QString& folder);
    // Reads the account settings and the password; sets archiveFolderName.
    void GetInetSettings();
    void AddMessage(const QString& text);

    // The whole version file of the maker's web server; empty when it cannot be read.
    QString retrievedVersion();
    // The notice when a newer version exists, else empty; shows the outcome unless quiet. A file
    // that cannot be read or names no version shows nothing.
    QString GetNetVersion(bool quiet);
    // Fetches the update of that version and its signature from the archive server's "updates"
    // folder; only a file the maker's key has signed lands in the data folder's "temp" folder.
    // Nothing is ever started. True when it arrived.
    bool downloadUpdate(const QString& version);

    bool busy() const { return m_busy; }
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

private:
    // Asks for whatever the account lacks; false when the user cancels.
    bool ensureAccount();
    // Refuses (with a box) while another transfer runs.
    bool refuseWhileBusy();
    // Runs work on a worker thread, the UI's events going on until it ends.
    FtpOutcome runTransfer(const std::function<FtpOutcome(FtpSession&)>& work);
    void showWorking(const QString& caption);
    QStringList archiveFolders() const;

    ArchiveSettings m_settings;
    QString m_password;
    bool m_busy = false;
    std::atomic_bool m_stop{false};
};

// Asks for the online archive account: server, user name, password, archive name and the
// certificates to trust. The password goes to the secret store, the rest to the settings.
class frmArchiveAccount : public QDialog {
    Q_OBJECT
public:
    explicit frmArchiveAccount(QWidget* parent = nullptr);

    QLineEdit* txtServer;
    QLineEdit* txtUser;
    QLineEdit* txtPassword;
    QLineEdit* txtAccount;
    QLineEdit* txtCaFile;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    // Shows the dialog filled from settings; true when the user saved a usable account.
    static bool Ask(ArchiveSettings& settings, QString& password, QWidget* parent = nullptr);

    void cmdOK_Click();
};
