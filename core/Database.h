#pragma once

#include <QSqlDatabase>
#include <QString>

// One open SQLite data file on its own named connection.
class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool open(const QString& path);
    void close();
    bool isOpen() const;
    QString path() const { return m_path; }
    QString lastError() const { return m_lastError; }
    QSqlDatabase connection() const;

private:
    QString m_connectionName;
    QString m_path;
    QString m_lastError;
};
