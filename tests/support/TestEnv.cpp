#include "support/TestEnv.h"

#include "core/Startup.h"

#include <QDir>
#include <QLocale>
#include <QSettings>

void PointUserFoldersAt(const QString& root)
{
    QDir(root).mkpath(QStringLiteral("config"));
    QDir(root).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(root + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", root.toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (root + QStringLiteral("/cache")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/runtime")).toUtf8());
    // QSettings keeps the folder it found first; each test's settings belong in its own home.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root + QStringLiteral("/config"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root + QStringLiteral("/config"));
    // The maker's site is a name the test machine's DNS would be asked for (and on a machine without
    // a network, waited for); the quiet version check goes to a closed local port instead.
    QSettings(QStringLiteral("Brevalon"), QStringLiteral("Brevalon"))
        .setValue(QStringLiteral("Links/Website"), QStringLiteral("http://127.0.0.1:9"));
}

TestEnv::TestEnv(const QDateTime& now)
{
    PointUserFoldersAt(m_home.path());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    auto state = std::make_unique<AppState>();
    auto prompt = std::make_unique<ScriptedPrompt>();
    auto clock = std::make_unique<FixedClock>(now);
    auto opener = std::make_unique<RecordingOpener>();
    m_prompt = prompt.get();
    m_clock = clock.get();
    m_opener = opener.get();
    state->setPrompt(std::move(prompt));
    state->setClock(std::move(clock));
    state->setOpener(std::move(opener));
    m_previous = installAppState(std::move(state));
    SetDocumentsFolder();
    SetAppDataFolder();
}

TestEnv::~TestEnv()
{
    installAppState(std::move(m_previous));
}
