#include "core/AppState.h"

#include "core/Animal.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/User.h"
#include "core/WriteFailure.h"

#include <QDir>
#include <QTemporaryDir>

namespace {
std::unique_ptr<AppState>& slot()
{
    static std::unique_ptr<AppState> state;
    return state;
}
} // namespace

AppState::AppState()
    : recentNames(kRecentListSize),
      m_prompt(std::make_unique<SilentPrompt>()),
      m_clock(std::make_unique<Clock>()),
      m_opener(std::make_unique<DesktopOpener>())
{
}

AppState::~AppState()
{
    // The data file closes first, while the records that may read it and the SQL driver are still
    // there; the records go before the connection they came from.
    currentAnimal.reset();
    currentPrintSettings.reset();
    currentUser.reset();
    rsSearch.clear();
    if (dbMain)
        CloseDataFileConnection(*dbMain, appDataFolder);
    dbMain.reset();
}

QString AppState::privateTempFolder()
{
    // A folder that could not be made is tried again: the user may have made room meanwhile.
    if (!m_tempDir || !m_tempDir->isValid())
        m_tempDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/brevalon-XXXXXX"));
    return m_tempDir->isValid() ? m_tempDir->path() + QLatin1Char('/') : QString();
}

QString AppState::privateTempFolderFailure() const
{
    const QString folder = QDir::toNativeSeparators(QDir::tempPath());
    return QStringLiteral("The temporary folder ") + folder + QStringLiteral(" cannot be used: ") +
           WriteFailureText(QDir::tempPath(), 0, m_tempDir ? m_tempDir->errorString() : QString());
}

AppState& app()
{
    auto& s = slot();
    if (!s)
        s = std::make_unique<AppState>();
    return *s;
}

std::unique_ptr<AppState> installAppState(std::unique_ptr<AppState> state)
{
    auto previous = std::move(slot());
    slot() = std::move(state);
    return previous;
}
