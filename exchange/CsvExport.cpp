#include "exchange/CsvExport.h"

#include "core/AppState.h"
#include "core/CurrentDatabase.h"
#include "core/Database.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/Leftovers.h"
#include "core/Logs.h"
#include "core/NameRows.h"
#include "core/Prompt.h"
#include "core/QuoteColumns.h"
#include "core/Schema.h"
#include "core/TextUtils.h"
#include "core/User.h"

#include <QDateTime>
#include <cerrno>
#include <QDir>
#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <algorithm>
#include <functional>
#include <sqlite3.h>

namespace {

constexpr int kNoCurrentRecord = 3021;
const QString kCrLf = QStringLiteral("\r\n");

QString exportFolder;

QString upperWord(const QString& word)
{
    return word.toUpper();
}

QString colourHeader()
{
    return upperWord(LocalWord(QStringLiteral("Colour")));
}

// A value as the program writes it, in UTF-8: the text of the value the SQL driver gives (a whole
// number in digits, a fraction as Qt writes a double), read without a UTF-16 copy where the file
// holds UTF-8 already. Bytes that are no UTF-8 come out as SQLite's own UTF-16 makes them. spare
// holds what had to be made; the view lasts until the statement moves on or spare changes.
QByteArrayView valueText(sqlite3_stmt* row, int column, QByteArray& spare)
{
    switch (sqlite3_column_type(row, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return ColumnText(row, column);
    case SQLITE_FLOAT:
        spare = QVariant(sqlite3_column_double(row, column)).toString().toUtf8();
        return spare;
    case SQLITE_BLOB: {
        const QByteArrayView bytes(static_cast<const char*>(sqlite3_column_blob(row, column)),
                                   sqlite3_column_bytes(row, column));
        if (bytes.isValidUtf8())
            return bytes;
        spare = QString::fromUtf8(bytes).toUtf8();
        return spare;
    }
    default: {
        const QByteArrayView text = ColumnText(row, column);
        if (text.isValidUtf8())
            return text;
        const auto* utf16 = static_cast<const QChar*>(sqlite3_column_text16(row, column));
        spare = QString(utf16, sqlite3_column_bytes16(row, column) / qsizetype(sizeof(QChar))).toUtf8();
        return spare;
    }
    }
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A stored name as a key that compares as the name column does (NOCASE folds ASCII letters only),
// made in key.
void noCaseKey(QByteArrayView name, bool codeQuotes, QByteArray& key)
{
    key.resize(name.size());
    std::copy(name.begin(), name.end(), key.begin());
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
        else if (codeQuotes && c == '\'')
            c = '$';
    }
}

// "$" not before a digit shown as "'" again, as DecodeQuote does.
QByteArray decoded(QByteArrayView text)
{
    QByteArray out(text.data(), text.size());
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out[i] == '$' && !(i + 1 < out.size() && isDigit(out[i + 1])))
            out[i] = '\'';
    }
    return out;
}

// What the cells need of a column: decoded where its editor stores "'" as "$".
class Shown {
public:
    Shown(const QString& table, const QStringList& columns)
    {
        for (const QString& c : columns)
            m_coded << CarriesQuoteCode(table, c);
    }
    bool coded(int column) const { return m_coded.value(column); }

private:
    QList<bool> m_coded;
};

QString selectFrom(const QString& table, const QStringList& columns, const QString& order)
{
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table +
           QStringLiteral(" ORDER BY ") + order;
}

// The tree's names and ids read once, so that each parent and each journal entry is looked up
// without a statement of its own.
struct TreeIndex {
    QHash<QByteArray, qint64> firstIdByName; // key: the stored name folded as NOCASE folds it
    QHash<qint64, QByteArray> nameById;      // decoded
    mutable QByteArray key;                  // idOf's, made again for each name

    enum class Need { ParentIds, Names };

    static TreeIndex read(Need need)
    {
        TreeIndex index;
        QByteArray spare;
        ForEachRawRow(CurrentDatabase(), QStringLiteral("SELECT id, name FROM tree ORDER BY id"), {},
                      [&](sqlite3_stmt* row) {
                          const qint64 id = sqlite3_column_int64(row, 0);
                          const QByteArrayView name = valueText(row, 1, spare);
                          if (need == Need::Names) {
                              index.nameById.insert(id, decoded(name));
                          } else if (sqlite3_column_type(row, 1) != SQLITE_NULL) {
                              QByteArray key;
                              noCaseKey(name, false, key);
                              if (!index.firstIdByName.contains(key))
                                  index.firstIdByName.insert(key, id);
                          }
                      });
        return index;
    }

    // A parent's id as text; the parent column holds its stored name, "'" or "$" alike.
    QByteArray idOf(QByteArrayView storedName) const
    {
        noCaseKey(storedName, true, key);
        const auto it = firstIdByName.constFind(key);
        return it == firstIdByName.constEnd() ? QByteArray() : QByteArray::number(*it);
    }
};

// One line of a file, cell by cell, as UTF-8: text cells in double quotes, separated by ",". Every
// "," in a value becomes two blanks.
class Line {
public:
    Line() { m_bytes.reserve(512); }
    Line& bare(QByteArrayView value)
    {
        separate();
        m_bytes += value;
        return *this;
    }
    // A quote inside a value is doubled, so that readers take it as part of the value. Decoded, a
    // "$" not before a digit is "'" again; flat, every line break (CR LF, LF or CR) is one blank.
    Line& text(QByteArrayView value, bool decode = false, bool flat = false)
    {
        separate();
        m_bytes += '"';
        const char* p = value.data();
        const char* const end = p + value.size();
        // Runs of plain bytes go over whole: most values hold nothing to change.
        const char* plain = p;
        for (; p != end; ++p) {
            const char c = *p;
            if (c != ',' && c != '"' && c != '$' && c != '\r' && c != '\n')
                continue;
            m_bytes.append(plain, p - plain);
            plain = p + 1;
            switch (c) {
            case ',':
                m_bytes += "  ";
                break;
            case '"':
                m_bytes += "\"\"";
                break;
            case '$':
                m_bytes += decode && !(p + 1 != end && isDigit(p[1])) ? '\'' : '$';
                break;
            case '\r':
                if (flat && p + 1 != end && p[1] == '\n')
                    plain = ++p + 1;
                m_bytes += flat ? ' ' : '\r';
                break;
            default: // '\n'
                m_bytes += flat ? ' ' : '\n';
            }
        }
        m_bytes.append(plain, end - plain);
        m_bytes += '"';
        return *this;
    }
    void clear() { m_bytes.resize(0); } // the room stays for the next line
    const QByteArray& bytes() const { return m_bytes; }

private:
    void separate()
    {
        if (!m_bytes.isEmpty())
            m_bytes += ',';
    }
    QByteArray m_bytes;
};

// A row being written: its cells as the file shows them.
class Row {
public:
    Row(sqlite3_stmt* row, const Shown& shown) : m_row(row), m_shown(shown) {}
    QByteArrayView value(int column) { return valueText(m_row, column, m_spare); }
    // The column's text as typed.
    void text(Line& line, int column, bool flat = false)
    {
        line.text(value(column), m_shown.coded(column), flat);
    }
    // A date column in the herd's short form, a time after it where the value has one; a value that is
    // no date as it stands. Herds repeat their dates: each text is made once per file.
    void date(Line& line, int column, QHash<QByteArray, QByteArray>& made)
    {
        if (sqlite3_column_type(m_row, column) == SQLITE_NULL) {
            line.text({});
            return;
        }
        const QByteArrayView text = value(column);
        auto it = made.constFind(QByteArray::fromRawData(text.data(), text.size()));
        if (it == made.constEnd())
            it = made.insert(text.toByteArray(), CsvValue(QString::fromUtf8(text), true).toUtf8());
        line.text(*it);
    }

private:
    sqlite3_stmt* m_row;
    const Shown& m_shown;
    QByteArray m_spare;
};

using RowWriter = std::function<void(Row&, Line&)>;

constexpr qsizetype kWriteAt = 1 << 20; // bytes gathered before each write

// Writes one file: the header line, then a line per row. A row whose line cannot be made is left out
// and logged with errorText; the file is replaced only when it was written whole.
CsvFileResult writeFile(const QString& fileName, const QStringList& header, const QString& sql, const Shown& shown,
                        const QString& errorText, const RowWriter& line)
{
    CsvFileResult result;
    result.fileName = fileName;
    SaveFile file(QDir(exportFolder).filePath(fileName));
    // The cause of a write the disk refused, taken while errno still tells it.
    const auto refused = [&file, &result] {
        result.why = WriteFailureText(exportFolder, errno, file.errorString());
        return AppError(ErrorNumber::PathFileAccess, file.errorString());
    };
    try {
        if (!file.open(QIODevice::WriteOnly))
            throw refused();
        QByteArray buffer;
        buffer.reserve(kWriteAt + (1 << 16));
        for (const QString& h : header)
            buffer += (buffer.isEmpty() ? QByteArray() : QByteArray(",")) + '"' + h.toUtf8().replace('"', "\"\"") + '"';
        buffer += "\r\n";
        Line text;
        ForEachRawRow(CurrentDatabase(), sql, {}, [&](sqlite3_stmt* statement) {
            try {
                text.clear();
                Row row(statement, shown);
                line(row, text);
                buffer += text.bytes();
                buffer += "\r\n";
                ++result.written;
            } catch (const AppError& e) {
                WriteErrorLog(e.logText(errorText));
                ++result.leftOut;
            }
            if (buffer.size() > kWriteAt) {
                if (file.write(buffer) != buffer.size())
                    throw refused();
                buffer.resize(0); // its room stays
            }
        });
        if (file.write(buffer) != buffer.size() || !file.commit())
            throw refused();
    } catch (const AppError& e) {
        file.cancelWriting();
        WriteErrorLog(e.logText(errorText));
        result.ok = false;
    }
    return result;
}

// The wait cursor while the files are written, where there is a screen.
class WaitCursor {
public:
    WaitCursor() : m_on(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_on)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor()
    {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
    }

private:
    bool m_on;
};

} // namespace

QString MakeExportFolder()
{
    exportFolder = app().dataFolder + QStringLiteral("Export/");
    if (!QDir().mkpath(exportFolder))
        throw AppError(ErrorNumber::PathNotFound, QStringLiteral("Path not found: ") + exportFolder);
    // The temporary files of an export cut short go before this one writes.
    RemoveLeftovers(exportFolder);
    return exportFolder;
}

bool FileExists(const QString& folder, const QString& suffix)
{
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& n : names) {
        if (n.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString AnimalsFileName()
{
    // The animal word is the user's text: nothing in it may lead out of the export folder.
    QString word;
    for (const QChar c : CurrentUserSettings().Animaltype) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32 || c.unicode() == 127)
            word += QLatin1Char('_');
        else
            word += c;
    }
    while (word.startsWith(QLatin1Char('.')))
        word.remove(0, 1);
    word = word.trimmed();
    if (word.isEmpty())
        word = QStringLiteral("Animals");
    return word + QStringLiteral(".csv");
}

QString CsvValue(const QVariant& value, bool isDate)
{
    if (value.isNull())
        return {};
    QString text = value.toString();
    if (isDate) {
        const QDate date = ReadDate(text);
        if (date.isValid()) {
            // Herds repeat their dates: each is formatted once while the date form stays the same.
            static QHash<qint64, QString> formatted;
            static QString formattedFor;
            const QString format = ShortDateFormat();
            if (formattedFor != format) {
                formatted.clear();
                formattedFor = format;
            }
            auto it = formatted.constFind(date.toJulianDay());
            if (it == formatted.constEnd())
                it = formatted.insert(date.toJulianDay(), FormatShortDate(date));
            QString shown = *it;
            if (text.size() > 10) {
                const QDateTime stamp = QDateTime::fromString(text.trimmed(), Qt::ISODate);
                if (stamp.isValid() && stamp.time() != QTime(0, 0))
                    shown += QLatin1Char(' ') + stamp.time().toString(QStringLiteral("hh:mm:ss"));
            }
            text = shown;
        }
    }
    if (text.contains(QLatin1Char(',')))
        text.replace(QLatin1Char(','), QStringLiteral("  "));
    return text;
}

QString GetIdByName(const QString& name)
{
    try {
        const QVariant id = CurrentDatabase().scalar(
            QStringLiteral("SELECT id FROM tree WHERE name = ? ORDER BY id LIMIT 1"), {EncodeQuote(name)});
        return id.isValid() ? id.toString() : QString();
    } catch (const AppError&) {
        return {};
    }
}

CsvFileResult ExportAnimals()
{
    const TreeIndex index = TreeIndex::read(TreeIndex::Need::ParentIds);
    const QStringList header{QStringLiteral("ID"),        QStringLiteral("NAME"),      colourHeader(),
                             QStringLiteral("BREED"),     QStringLiteral("SEX"),       QStringLiteral("DOB"),
                             QStringLiteral("NOTES"),     QStringLiteral("FATHER_ID"), QStringLiteral("MOTHER_ID"),
                             QStringLiteral("TAG/REG."),  QStringLiteral("PREFIX"),    QStringLiteral("SUFFIX"),
                             QStringLiteral("SHORT NAME")};
    const QStringList columns{"id",  "name", "colour", "breed",  "sex",    "dob",     "notes",
                              "ps",  "pd",   "tag",    "prefix", "suffix", "callname"};
    QHash<QByteArray, QByteArray> dates;
    QHash<QByteArray, QByteArray> sexWords;
    return writeFile(AnimalsFileName(), header, selectFrom(Schema::tree, columns, QStringLiteral("id")),
                     Shown(Schema::tree, columns), QStringLiteral("Export Tree Table Error "), [&](Row& row, Line& line) {
                         line.bare(row.value(0));
                         row.text(line, 1);
                         row.text(line, 2);
                         row.text(line, 3);
                         const QByteArrayView sex = row.value(4);
                         auto word = sexWords.constFind(QByteArray::fromRawData(sex.data(), sex.size()));
                         if (word == sexWords.constEnd())
                             word = sexWords.insert(sex.toByteArray(), GetSexWord(QString::fromUtf8(sex)).toUtf8());
                         line.text(*word);
                         row.date(line, 5, dates);
                         // The notes window stores bare LF as well as CR LF: every break becomes a blank.
                         row.text(line, 6, true);
                         line.text(index.idOf(row.value(7))).text(index.idOf(row.value(8)));
                         for (int c = 9; c <= 12; ++c)
                             row.text(line, c);
                     });
}

CsvFileResult ExportBreeding()
{
    const QStringList header{QStringLiteral("BREED"),          upperWord(CurrentUserSettings().Male),
                             upperWord(CurrentUserSettings().Female),         QStringLiteral("DATE MATED"),
                             QStringLiteral("DATE BORN"),      QStringLiteral("MALE OFFSPRING"),
                             QStringLiteral("FEMALE OFFSPRING"), QStringLiteral("STILLBORN"),
                             colourHeader()};
    const QStringList columns{"Breed", "Boar", "Sow", "Mated", "Born", "NumBoars", "NumSows", "Stillborn", "Colour"};
    QHash<QByteArray, QByteArray> dates;
    return writeFile(QStringLiteral("Breeding.csv"), header, selectFrom(Schema::breeding, columns, QStringLiteral("ID")),
                     Shown(Schema::breeding, columns), QStringLiteral("Export Breed Table Error "),
                     [&](Row& row, Line& line) {
                         for (int c = 0; c <= 2; ++c)
                             row.text(line, c);
                         row.date(line, 3, dates);
                         row.date(line, 4, dates);
                         for (int c = 5; c <= 8; ++c)
                             row.text(line, c);
                     });
}

CsvFileResult ExportSold()
{
    const QStringList header{QStringLiteral("DATE SOLD"), upperWord(CurrentUserSettings().Father), upperWord(CurrentUserSettings().Mother),
                             QStringLiteral("OFFSPRING"), QStringLiteral("BREED"),  colourHeader(),
                             QStringLiteral("BUYER"),     QStringLiteral("ADDRESS")};
    const QStringList columns{"DateSold", "Sire", "Dam", "Offspring", "Breed", "Colour", "SoldTo", "Address"};
    QHash<QByteArray, QByteArray> dates;
    return writeFile(QStringLiteral("Sold.csv"), header, selectFrom(Schema::soldstock, columns, QStringLiteral("ID")),
                     Shown(Schema::soldstock, columns), QStringLiteral("Export Sold Table Error "),
                     [&](Row& row, Line& line) {
                         row.date(line, 0, dates);
                         for (int c = 1; c <= 7; ++c)
                             row.text(line, c);
                     });
}

CsvFileResult ExportContacts()
{
    const QStringList header{QStringLiteral("NAME"), QStringLiteral("ADDRESS"), QStringLiteral("PHONE"),
                             QStringLiteral("EMAIL"), QStringLiteral("NOTES")};
    const QStringList columns{"name", "address", "phone", "email", "notes"};
    return writeFile(QStringLiteral("Contacts.csv"), header, selectFrom(Schema::contacts, columns, QStringLiteral("ID")),
                     Shown(Schema::contacts, columns), QStringLiteral("Export Contacts Table Error "),
                     [](Row& row, Line& line) {
                         for (int c = 0; c <= 4; ++c)
                             row.text(line, c);
                     });
}

CsvFileResult ExportVaccinations()
{
    const QStringList header{QStringLiteral("NAME"), QStringLiteral("DATE DUE"), QStringLiteral("VACCINATION"),
                             QStringLiteral("COMPLETED")};
    const QStringList columns{"name", "duedate", "vaccination", "done"};
    QHash<QByteArray, QByteArray> dates;
    return writeFile(QStringLiteral("Vaccinations.csv"), header,
                     selectFrom(Schema::vaccinations, columns, QStringLiteral("id")),
                     Shown(Schema::vaccinations, columns), QStringLiteral("Export Vaccination Table Error "),
                     [&](Row& row, Line& line) {
                         row.text(line, 0);
                         row.date(line, 1, dates);
                         row.text(line, 2);
                         row.text(line, 3);
                     });
}

CsvFileResult ExportJournal()
{
    const TreeIndex index = TreeIndex::read(TreeIndex::Need::Names);
    const QStringList header{QStringLiteral("Name"), QStringLiteral("Date"), QStringLiteral("Entry")};
    const QStringList columns{"nameId", "journalDate", "journalNote"};
    QHash<QByteArray, QByteArray> dates;
    return writeFile(QStringLiteral("Journal.csv"), header, selectFrom(Schema::journal, columns, QStringLiteral("id")),
                     Shown(Schema::journal, columns), QStringLiteral("Export Journal Table Error "),
                     [&](Row& row, Line& line) {
                         bool ok = false;
                         const qint64 id = QString::fromUtf8(row.value(0)).trimmed().toLongLong(&ok);
                         const auto it = ok ? index.nameById.constFind(id) : index.nameById.constEnd();
                         if (it == index.nameById.constEnd())
                             throw AppError(kNoCurrentRecord, QStringLiteral("No current record."));
                         line.text(*it);
                         row.date(line, 1, dates);
                         row.text(line, 2);
                     });
}

void ExportAllToCsv()
{
    try {
        MakeExportFolder();
    } catch (const AppError& e) {
        ReportError(e, QStringLiteral("Export Folder Error "));
        return;
    }
    if (FileExists(exportFolder, QStringLiteral(".csv"))
        && MsgBox(QStringLiteral("You have previous exported files that will be overwritten. Do you want to continue?"),
                  Prompt::Buttons::YesNo, Prompt::Icon::None, QStringLiteral("Files Exist"))
               == Prompt::Answer::No)
        return;

    const QList<std::function<CsvFileResult()>> steps{ExportAnimals,  ExportBreeding,     ExportSold,
                                                      ExportContacts, ExportVaccinations, ExportJournal};
    QStringList problems;
    QStringList written;
    {
        WaitCursor wait;
        for (const auto& step : steps) {
            CsvFileResult r;
            try {
                r = step();
            } catch (const AppError& e) {
                WriteErrorLog(e.logText(QStringLiteral("Export Error ")));
                r.ok = false;
            }
            if (r.ok)
                written << r.fileName;
            if (!r.ok)
                problems << (r.fileName.isEmpty() ? QStringLiteral("A file") : r.fileName)
                                + QStringLiteral(": not written, the earlier file is kept")
                                + (r.why.isEmpty() ? QString() : QStringLiteral(" - ") + r.why);
            else if (r.leftOut > 0)
                problems << r.fileName + QStringLiteral(": ") + QString::number(r.leftOut)
                                + (r.leftOut == 1 ? QStringLiteral(" row left out") : QStringLiteral(" rows left out"));
        }
    }
    // The user is told what was written and where, also when no file manager opens the folder.
    const QString folder = QDir::toNativeSeparators(exportFolder);
    QString text = written.isEmpty() ? QStringLiteral("No file could be written in the folder ") + folder + QLatin1Char('.')
                                     : QStringLiteral("These files were written in the folder ") + folder +
                                           QLatin1Char(':') + kCrLf + written.join(kCrLf);
    if (!problems.isEmpty())
        text = QStringLiteral("The export is finished, but not everything could be written:") + kCrLf + kCrLf +
               problems.join(kCrLf) + kCrLf + kCrLf + QStringLiteral("Errors.txt names each problem.") + kCrLf +
               kCrLf + text;
    MsgBox(text, Prompt::Buttons::Ok, problems.isEmpty() ? Prompt::Icon::Information : Prompt::Icon::Exclamation,
           QStringLiteral("Export"));
    app().opener().openFolder(exportFolder);
}
