#include "core/SecretStore.h"
#include "core/WorkInSteps.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {

const QString kService = QStringLiteral("Brevalon");
constexpr int kKeyringWaitMs = 10000;

std::unique_ptr<SecretStore>& slot()
{
    static std::unique_ptr<SecretStore> store;
    return store;
}

// Runs a keyring job to its end (it answers through the event loop); false when it failed or
// the keyring did not answer in time. answered tells whether a keyring took the request at all.
bool runJob(QKeychain::Job& job, std::optional<bool>& answered)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false); // never a plain-text file in place of the keyring
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kKeyringWaitMs, &loop, &QEventLoop::quit);
    job.start();
    // The user's clicks wait, and a window closed from its title bar closes after: no window may
    // close or start other work under this wait.
    if (!finished) {
        const StepsUnderWay waiting;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    answered = finished && (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound);
    return finished && job.error() == QKeychain::NoError;
}

} // namespace

std::optional<QString> MemorySecretStore::read(const QString& key)
{
    const auto it = m_values.constFind(key);
    return it == m_values.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

void MemorySecretStore::write(const QString& key, const QString& value)
{
    m_values.insert(key, value);
}

void MemorySecretStore::remove(const QString& key)
{
    m_values.remove(key);
}

std::optional<QString> KeyringSecretStore::read(const QString& key)
{
    if (auto value = m_run.read(key))
        return value;
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(key);
    if (!runJob(job, m_answers))
        return std::nullopt;
    return job.textData();
}

void KeyringSecretStore::write(const QString& key, const QString& value)
{
    m_run.write(key, value);
    QKeychain::WritePasswordJob job(kService);
    job.setKey(key);
    job.setTextData(value);
    runJob(job, m_answers);
}

void KeyringSecretStore::remove(const QString& key)
{
    m_run.remove(key);
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(key);
    runJob(job, m_answers);
}

bool KeyringSecretStore::keepsAcrossRuns()
{
    if (!m_answers) {
        QKeychain::ReadPasswordJob job(kService);
        job.setKey(QStringLiteral("keyring check"));
        runJob(job, m_answers);
    }
    return m_answers.value_or(false);
}

SecretStore& secretStore()
{
    auto& s = slot();
    if (!s)
        s = std::make_unique<KeyringSecretStore>();
    return *s;
}

std::unique_ptr<SecretStore> installSecretStore(std::unique_ptr<SecretStore> store)
{
    auto previous = std::move(slot());
    slot() = std::move(store);
    return previous;
}
