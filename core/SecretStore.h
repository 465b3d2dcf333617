#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <optional>

// Where secrets (the archive password) are kept: the desktop's keyring, never a settings file or
// a log. Tests install a MemorySecretStore.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual std::optional<QString> read(const QString& key) = 0;
    virtual void write(const QString& key, const QString& value) = 0;
    virtual void remove(const QString& key) = 0;
    // True when a secret written now is still there at the next run (a keyring answers).
    virtual bool keepsAcrossRuns() { return false; }
};

// Holds secrets for this run only.
class MemorySecretStore : public SecretStore {
public:
    std::optional<QString> read(const QString& key) override;
    void write(const QString& key, const QString& value) override;
    void remove(const QString& key) override;

private:
    QHash<QString, QString> m_values;
};

// The desktop keyring (Secret Service or KWallet). When no keyring answers, a secret written is
// kept in memory for the run, so it is asked once per run.
class KeyringSecretStore : public SecretStore {
public:
    std::optional<QString> read(const QString& key) override;
    void write(const QString& key, const QString& value) override;
    void remove(const QString& key) override;
    bool keepsAcrossRuns() override;

private:
    // Whether the keyring answered its last request; unknown until one was made.
    std::optional<bool> m_answers;
    MemorySecretStore m_run;
};

SecretStore& secretStore();
// Replaces the program's store; returns the previous one.
std::unique_ptr<SecretStore> installSecretStore(std::unique_ptr<SecretStore> store);
