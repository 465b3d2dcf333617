#include "exchange/CsvExport.h"

#include "core/AppState.h"
#include "core/CurrentDatabase.h"
#include "core/Database.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/Leftovers.h"
#include "core/Logs.h"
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
#include <QSqlQuery>
#include <functional>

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

QString dateOf(const QSqlQuery& q, int column)
{
    return CsvValue(q.value(column), true);
}

// A query's text cells as typed: decoded in the columns whose editor stores "'" as "$", as stored in
// the others.
class Shown {
public:
    Shown(const QString& table, const QStringList& columns)
    {
        for (const QString& c : columns)
            m_coded << CarriesQuoteCode(table, c);
    }
    QString operator()(const QSqlQuery& q, int column) const
    {
        const QString text = CsvValue(q.value(column));
        return m_coded.value(column) ? DecodeQuote(text) : text;
    }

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
    QHash<QString, qint64> firstIdByName; // key: the stored name folded as NOCASE folds it
    QHash<qint64, QString> nameById;      // decoded

    static TreeIndex read()
    {
        TreeIndex index;
        CurrentDatabase().forEachRow(QStringLiteral("SELECT id, name FROM tree ORDER BY id"), {}, [&](const QSqlQuery& q) {
            const qint64 id = q.value(0).toLongLong();
            const QString name = q.value(1).toString();
            index.nameById.insert(id, q.value(1).isNull() ? QString() : DecodeQuote(name));
            if (q.value(1).isNull())
                return;
            const QString key = NoCaseKey(name);
            if (!index.firstIdByName.contains(key))
                index.firstIdByName.insert(key, id);
        });
        return index;
    }

    QString idOf(const QVariant& storedName) const
    {
        const QString key = NoCaseKey(EncodeQuote(storedName.isNull() ? QString() : storedName.toString()));
        const auto it = firstIdByName.constFind(key);
        return it == firstIdByName.constEnd() ? QString() : QString::number(*it);
    }
};

// One line of a file, cell by cell: text cells in double quotes, separated by ",".
class Line {
public:
    Line() { m_text.reserve(256); }
    Line& bare(const QString& value)
    {
        separate();
        m_text += value;
        return *this;
    }
    // A quote inside a value is doubled, so that readers take it as part of the value.
    Line& text(const QString& value)
    {
        separate();
        m_text += QLatin1Char('"');
        if (value.contains(QLatin1Char('"')))
            m_text += QString(value).replace(QLatin1Char('"'), QStringLiteral("\"\""));
        else
            m_text += value;
        m_text += QLatin1Char('"');
        return *this;
    }
    void clear() { m_text.clear(); }
    const QString& str() const { return m_text; }

private:
    void separate()
    {
        if (!m_text.isEmpty())
            m_text += QLatin1Char(',');
    }
    QString m_text;
};

using RowWriter = std::function<void(const QSqlQuery&, Line&)>;

// Writes one file: the header line, then a line per row. A row whose line cannot be made is left out
// and logged with errorText; the file is replaced only when it was written whole.
CsvFileResult writeFile(const QString& fileName, const QStringList& header, const QString& sql,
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
        Line row;
        for (const QString& h : header)
            row.text(h);
        QByteArray buffer = (row.str() + kCrLf).toUtf8();
        CurrentDatabase().forEachRow(sql, {}, [&](const QSqlQuery& q) {
            try {
                row.clear();
                line(q, row);
                buffer += row.str().toUtf8();
                buffer += "\r\n";
                ++result.written;
            } catch (const AppError& e) {
                WriteErrorLog(e.logText(errorText));
                ++result.leftOut;
            }
            if (buffer.size() > (1 << 20)) {
                if (file.write(buffer) != buffer.size())
                    throw refused();
                buffer.clear();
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
    const TreeIndex index = TreeIndex::read();
    const QStringList header{QStringLiteral("ID"),        QStringLiteral("NAME"),      colourHeader(),
                             QStringLiteral("BREED"),     QStringLiteral("SEX"),       QStringLiteral("DOB"),
                             QStringLiteral("NOTES"),     QStringLiteral("FATHER_ID"), QStringLiteral("MOTHER_ID"),
                             QStringLiteral("TAG/REG."),  QStringLiteral("PREFIX"),    QStringLiteral("SUFFIX"),
                             QStringLiteral("SHORT NAME")};
    const QStringList columns{"id",  "name", "colour", "breed",  "sex",    "dob",     "notes",
                              "ps",  "pd",   "tag",    "prefix", "suffix", "callname"};
    const Shown shown(Schema::tree, columns);
    return writeFile(AnimalsFileName(), header, selectFrom(Schema::tree, columns, QStringLiteral("id")),
                     QStringLiteral("Export Tree Table Error "), [&](const QSqlQuery& q, Line& line) {
                         // The notes window stores bare LF as well as CR LF: every break becomes a blank.
                         QString notes = shown(q, 6);
                         notes.replace(kCrLf, QStringLiteral(" "))
                             .replace(QLatin1Char('\n'), QLatin1Char(' '))
                             .replace(QLatin1Char('\r'), QLatin1Char(' '));
                         line.bare(q.value(0).toString())
                             .text(shown(q, 1))
                             .text(shown(q, 2))
                             .text(shown(q, 3))
                             .text(CsvValue(GetSexWord(q.value(4).toString())))
                             .text(dateOf(q, 5))
                             .text(notes)
                             .text(index.idOf(q.value(7)))
                             .text(index.idOf(q.value(8)))
                             .text(shown(q, 9))
                             .text(shown(q, 10))
                             .text(shown(q, 11))
                             .text(shown(q, 12));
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
    const Shown shown(Schema::breeding, columns);
    return writeFile(QStringLiteral("Breeding.csv"), header, selectFrom(Schema::breeding, columns, QStringLiteral("ID")),
                     QStringLiteral("Export Breed Table Error "), [shown](const QSqlQuery& q, Line& line) {
                         line.text(shown(q, 0))
                             .text(shown(q, 1))
                             .text(shown(q, 2))
                             .text(dateOf(q, 3))
                             .text(dateOf(q, 4));
                         for (int c = 5; c <= 8; ++c)
                             line.text(shown(q, c));
                     });
}

CsvFileResult ExportSold()
{
    const QStringList header{QStringLiteral("DATE SOLD"), upperWord(CurrentUserSettings().Father), upperWord(CurrentUserSettings().Mother),
                             QStringLiteral("OFFSPRING"), QStringLiteral("BREED"),  colourHeader(),
                             QStringLiteral("BUYER"),     QStringLiteral("ADDRESS")};
    const QStringList columns{"DateSold", "Sire", "Dam", "Offspring", "Breed", "Colour", "SoldTo", "Address"};
    const Shown shown(Schema::soldstock, columns);
    return writeFile(QStringLiteral("Sold.csv"), header, selectFrom(Schema::soldstock, columns, QStringLiteral("ID")),
                     QStringLiteral("Export Sold Table Error "), [shown](const QSqlQuery& q, Line& line) {
                         line.text(dateOf(q, 0));
                         for (int c = 1; c <= 7; ++c)
                             line.text(shown(q, c));
                     });
}

CsvFileResult ExportContacts()
{
    const QStringList header{QStringLiteral("NAME"), QStringLiteral("ADDRESS"), QStringLiteral("PHONE"),
                             QStringLiteral("EMAIL"), QStringLiteral("NOTES")};
    const QStringList columns{"name", "address", "phone", "email", "notes"};
    const Shown shown(Schema::contacts, columns);
    return writeFile(QStringLiteral("Contacts.csv"), header, selectFrom(Schema::contacts, columns, QStringLiteral("ID")),
                     QStringLiteral("Export Contacts Table Error "), [shown](const QSqlQuery& q, Line& line) {
                         for (int c = 0; c <= 4; ++c)
                             line.text(shown(q, c));
                     });
}

CsvFileResult ExportVaccinations()
{
    const QStringList header{QStringLiteral("NAME"), QStringLiteral("DATE DUE"), QStringLiteral("VACCINATION"),
                             QStringLiteral("COMPLETED")};
    const QStringList columns{"name", "duedate", "vaccination", "done"};
    const Shown shown(Schema::vaccinations, columns);
    return writeFile(QStringLiteral("Vaccinations.csv"), header,
                     selectFrom(Schema::vaccinations, columns, QStringLiteral("id")),
                     QStringLiteral("Export Vaccination Table Error "), [shown](const QSqlQuery& q, Line& line) {
                         line.text(shown(q, 0)).text(dateOf(q, 1)).text(shown(q, 2)).text(shown(q, 3));
                     });
}

CsvFileResult ExportJournal()
{
    const TreeIndex index = TreeIndex::read();
    const QStringList header{QStringLiteral("Name"), QStringLiteral("Date"), QStringLiteral("Entry")};
    const QStringList columns{"nameId", "journalDate", "journalNote"};
    const Shown shown(Schema::journal, columns);
    return writeFile(QStringLiteral("Journal.csv"), header, selectFrom(Schema::journal, columns, QStringLiteral("id")),
                     QStringLiteral("Export Journal Table Error "), [&](const QSqlQuery& q, Line& line) {
                         bool ok = false;
                         const qint64 id = q.value(0).toString().trimmed().toLongLong(&ok);
                         const auto it = ok ? index.nameById.constFind(id) : index.nameById.constEnd();
                         if (it == index.nameById.constEnd())
                             throw AppError(kNoCurrentRecord, QStringLiteral("No current record."));
                         line.text(CsvValue(*it)).text(dateOf(q, 1)).text(shown(q, 2));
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
