#pragma once

#include "core/SecretStore.h"
#include "exchange/Archive.h"
#include "exchange/ui/frmFtp.h"
#include "support/FtpServer.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Until the archive window's transfer has ended (the window may have gone with it).
inline bool ArchiveTransferEnded()
{
    return QTest::qWaitFor([] { return !frmFtp::isLoaded() || !frmFtp::loaded()->busy(); }, 20000);
}

// A click on the one entry of list that reads text, where the user would click it.
inline void ClickListEntry(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(items.size() == 1, qPrintable(text));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
    QCOMPARE(list->currentItem(), items.first());
}

// The online archive of the account "Jo Bloggs" on a real FTP server on 127.0.0.1 with a root of its
// own: once started, in the settings, with its password in a memory store.
class ArchiveServer {
public:
    explicit ArchiveServer(const FtpServer::Options& options = {})
        : m_password(options.password), m_server(m_root.path(), options)
    {
    }

    bool start()
    {
        installSecretStore(std::make_unique<MemorySecretStore>());
        if (!m_server.start())
            return false;
        WriteArchiveSettings({m_server.url(), QStringLiteral("jo"), QStringLiteral("Jo Bloggs"), {}});
        secretStore().write(kArchivePasswordKey, m_password);
        return true;
    }
    QString error() const { return m_server.error(); }
    QString root() const { return m_root.path(); }
    // Where the archive copy name lies on the server.
    QString remote(const QString& name) const { return m_root.path() + QStringLiteral("/archive/Jo_Bloggs/") + name; }
    // Puts a copy of the file at path in the archive as name.
    bool put(const QString& name, const QString& path) const
    {
        return QDir().mkpath(m_root.path() + QStringLiteral("/archive/Jo_Bloggs")) && QFile::copy(path, remote(name));
    }

private:
    QString m_password;
    QTemporaryDir m_root;
    FtpServer m_server;
};

// In the archive window, once it has listed the archive: a click on the copy name, then on Restore,
// and the wait for the fetch to end (its boxes are answered by the caller's prompt).
inline void RestoreFromArchiveWindow(const QString& name)
{
    QVERIFY(frmFtp::isLoaded());
    frmFtp* ftp = frmFtp::loaded();
    QVERIFY(ArchiveTransferEnded());
    ClickListEntry(ftp->lstRestore, name);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(ftp->cmdRestore->isEnabled());
    QTest::mouseClick(ftp->cmdRestore, Qt::LeftButton);
    QVERIFY(ArchiveTransferEnded());
}
