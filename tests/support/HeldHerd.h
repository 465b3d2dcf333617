#pragma once

#include <QFile>
#include <QString>
#include <sqlite3.h>

// Another connection holding a write transaction on a herd for as long as it lives, as another
// program does (the sqlite3 shell after "BEGIN IMMEDIATE"): the herd can be read, not written.
class HeldHerd {
public:
    explicit HeldHerd(const QString& path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            m_held = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~HeldHerd() { release(); }
    HeldHerd(const HeldHerd&) = delete;
    HeldHerd& operator=(const HeldHerd&) = delete;

    bool held() const { return m_held; }
    void release()
    {
        if (!m_db)
            return;
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
        m_db = nullptr;
        m_held = false;
    }

private:
    sqlite3* m_db = nullptr;
    bool m_held = false;
};
