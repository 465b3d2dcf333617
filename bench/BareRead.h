#pragma once

// The floor of a list or a chart: the same rows read with the bare sqlite3 C API into plain C++
// containers, nothing else done with them.

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <sqlite3.h>
#include <string>
#include <vector>

class BareFile {
public:
    using Row = std::vector<std::string>;

    explicit BareFile(const QString& path, bool readOnly = true)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db,
                            readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(m_db);
            m_db = nullptr;
            return;
        }
        sqlite3_busy_timeout(m_db, 5000);
        exec("PRAGMA mmap_size = 268435456"); // as the program reads the file
    }
    ~BareFile() { sqlite3_close(m_db); }
    BareFile(const BareFile&) = delete;
    BareFile& operator=(const BareFile&) = delete;

    bool ok() const { return m_db != nullptr; }
    sqlite3* handle() const { return m_db; }
    void exec(const char* sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

    // Runs sql with text parameters; every row's columns go into rows (appended).
    bool read(const std::string& sql, const std::vector<std::string>& params, std::vector<Row>& rows)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), int(sql.size()), &st, nullptr) != SQLITE_OK)
            return false;
        for (size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(st, int(i + 1), params[i].data(), int(params[i].size()), SQLITE_STATIC);
        const int columns = sqlite3_column_count(st);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            Row row;
            row.reserve(size_t(columns));
            for (int c = 0; c < columns; ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                row.emplace_back(text ? text : "", size_t(sqlite3_column_bytes(st, c)));
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(st);
        return rc == SQLITE_DONE;
    }

    // The same, timed: milliseconds (negative on failure).
    double time(const std::string& sql, const std::vector<std::string>& params = {}, std::vector<Row>* out = nullptr)
    {
        std::vector<Row> rows;
        QElapsedTimer timer;
        timer.start();
        const bool done = read(sql, params, out ? *out : rows);
        const double ms = timer.nsecsElapsed() / 1e6;
        return done ? ms : -1;
    }

private:
    sqlite3* m_db = nullptr;
};
