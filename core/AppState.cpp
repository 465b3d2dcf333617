#include "core/AppState.h"

#include "core/Animal.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/User.h"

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
    if (!m_tempDir)
        m_tempDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/brevalon-XXXXXX"));
    return m_tempDir->isValid() ? m_tempDir->path() + QLatin1Char('/') : QString();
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
