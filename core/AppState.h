#pragma once

#include "core/Clock.h"
#include "core/DesktopOpener.h"
#include "core/Prompt.h"

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

class Animal;
class Database;
class PrintSettings;
class User;

// The program-wide values, one instance reached through app(). Tests install a fresh one.
class AppState {
public:
    AppState();
    ~AppState();

    std::unique_ptr<Database> dbMain;   // the open data file; empty when none is open
    QList<QSqlRecord> rsSearch;         // rows of the last animal search, in name order: read through
                                        // SearchResultRows() (core/Search.h) on first use
    QString rsSearchSql;                // the statement that reads rsSearch; empty once read
    QVariantList rsSearchParams;
    QString rsSearchRowsSql;            // the same statement, kept after reading (lists that follow changes)
    QVariantList rsSearchRowsParams;
    QString dataFileName;
    QString dbPassword;                 // kept for the open routine's signature; files carry no password
    QString imagesFolder;
    std::shared_ptr<User> currentUser;
    std::shared_ptr<Animal> currentAnimal;
    std::shared_ptr<PrintSettings> currentPrintSettings;
    bool startupFileOpened = false;
    QString appDataFolder;              // ends with "/"
    QString dataFolder;                 // ends with "/"
    bool mainFormLoaded = false;
    QString archiveFolderName;
    bool firstRun = false;
    bool editMode = false;
    QStringList recentNames;            // always 20 entries, entry 0 the newest, "" a free slot
    QStringList fileList{QString()};    // filled by GetFileList: entry 0 always empty, names from entry 1
    QStringList titleList;              // the user's titles, shortest first

    // The pedigree display options shared by the print designer, the certificate page and the
    // Family Tree page, as their owner keeps them (read through displayOptions()); empty until
    // first used.
    std::shared_ptr<void> displayOptionsSlot;

    Prompt& prompt() { return *m_prompt; }
    Clock& clock() { return *m_clock; }
    DesktopOpener& opener() { return *m_opener; }
    void setPrompt(std::unique_ptr<Prompt> p) { m_prompt = std::move(p); }
    void setClock(std::unique_ptr<Clock> c) { m_clock = std::move(c); }
    void setOpener(std::unique_ptr<DesktopOpener> o) { m_opener = std::move(o); }

    // The program's private temporary folder (created on first use, removed at exit).
    QString privateTempFolder();
    // Why privateTempFolder() is empty: the temporary folder's cause in the program's words
    // (core/WriteFailure), naming the folder.
    QString privateTempFolderFailure() const;

private:
    std::unique_ptr<Prompt> m_prompt;
    std::unique_ptr<Clock> m_clock;
    std::unique_ptr<DesktopOpener> m_opener;
    std::unique_ptr<class QTemporaryDir> m_tempDir;
};

AppState& app();
// Replaces the program-wide state; returns the previous one.
std::unique_ptr<AppState> installAppState(std::unique_ptr<AppState> state);

constexpr int kRecentListSize = 20;
