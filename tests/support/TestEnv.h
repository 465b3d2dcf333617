#pragma once

#include "core/AppState.h"
#include "support/RecordingOpener.h"
#include "support/ScriptedPrompt.h"

#include <QLocale>
#include <QTemporaryDir>

// A fresh program state in its own temporary home: HOME and the XDG folders point inside it, the
// locale is en_GB, the clock is fixed, the prompt is scripted and the desktop opener records.
// The data and application-data folders are set and created.
class TestEnv {
public:
    explicit TestEnv(const QDateTime& now = QDateTime(QDate(2026, 12, 14), QTime(14, 5)));
    ~TestEnv();

    QString home() const { return m_home.path(); }
    ScriptedPrompt& prompt() { return *m_prompt; }
    FixedClock& clock() { return *m_clock; }
    RecordingOpener& opener() { return *m_opener; }
    AppState& state() { return app(); }

private:
    QTemporaryDir m_home;
    ScriptedPrompt* m_prompt;
    FixedClock* m_clock;
    RecordingOpener* m_opener;
    std::unique_ptr<AppState> m_previous;
};

// Sets HOME and the XDG variables to folders inside root (used by TestEnv and by process tests).
void PointUserFoldersAt(const QString& root);

// The desktop's locale ("ar_EG") for one scope: the default locale comes back when it ends.
class DesktopLocale {
public:
    explicit DesktopLocale(const QString& name) { QLocale::setDefault(QLocale(name)); }
    ~DesktopLocale() { QLocale::setDefault(m_before); }
    DesktopLocale(const DesktopLocale&) = delete;
    DesktopLocale& operator=(const DesktopLocale&) = delete;

private:
    QLocale m_before;
};
