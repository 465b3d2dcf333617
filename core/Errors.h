#pragma once

#include <QString>
#include <stdexcept>

// An error raised to the caller, carrying a number and a description in the form the error log
// writes them: context & number & " - " & description.
class AppError : public std::runtime_error {
public:
    AppError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), m_number(number), m_description(description) {}

    int number() const { return m_number; }
    const QString& description() const { return m_description; }

    // "<context><number> - <description>", the error-log form.
    QString logText(const QString& context) const
    {
        return context + QString::number(m_number) + QStringLiteral(" - ") + m_description;
    }

private:
    int m_number;
    QString m_description;
};

// Error numbers used where an operating-system or database failure has no number of its own.
namespace ErrorNumber {
constexpr int BadFileName = 52;
constexpr int FileNotFound = 53;
constexpr int FileAlreadyOpen = 55;
constexpr int FileAlreadyExists = 58;
constexpr int PermissionDenied = 70;
constexpr int PathNotFound = 76;
constexpr int PathFileAccess = 75;
constexpr int InvalidArgument = 5;
constexpr int Database = 3000;
// Data files: another program holds the file, no lock can be made, its pages are damaged, it is
// empty (0 bytes), it is no data file of this program, it cannot be opened, it is no longer where it
// was opened (moved, renamed or deleted by another program while open).
constexpr int FileInUse = 3001;
constexpr int LockFailed = 3002;
constexpr int DamagedFile = 3003;
constexpr int EmptyFile = 3004;
constexpr int NotDataFile = 3005;
constexpr int CannotOpen = 3006;
constexpr int DataFileGone = 3007;
// A write the disk or the folder refused (no room, no rights): the text names file, folder and cause.
constexpr int CannotWrite = 3008;
// A read the drive failed (EIO): the file may be whole, so it is never called damaged.
constexpr int ReadFailed = 3009;
} // namespace ErrorNumber

// What a box may show of an error: a database failure in the program's words, SQLite's own staying
// in the error log.
inline QString ShownDescription(const AppError& error)
{
    return error.number() == ErrorNumber::Database
               ? QStringLiteral("Brevalon could not read or write a data file. The error log holds the details.")
               : error.description();
}
