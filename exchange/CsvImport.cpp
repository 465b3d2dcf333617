#include "exchange/CsvImport.h"

#include "core/DataFile.h"
#include "core/Database.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/IntegrityCheck.h"
#include "core/Leftovers.h"
#include "core/Logs.h"
#include "core/Numbers.h"
#include "core/OutsideText.h"
#include "core/OwnFile.h"
#include "core/Prompt.h"
#include "core/QuoteColumns.h"
#include "core/Schema.h"
#include "core/SpreadsheetDates.h"
#include "core/TextFile.h"
#include "core/TextUtils.h"
#include "core/User.h"
#include "exchange/RecordImport.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kMaxFields = 71;     // a heading line of so many fields is refused
constexpr int kListedRefusals = 10; // names refused that the report lists one by one

// The tree columns a CSV file can fill, in the order they are written.
const QStringList& csvColumns()
{
    static const QStringList columns = [] {
        QStringList c{"name", "colour", "breed", "sex", "dob", "ps", "pd", "tag", "prefix", "suffix", "health",
                      "cage", "callname", "notes"};
        for (int n = 1; n <= 12; ++n)
            c << QStringLiteral("customfield%1").arg(n);
        return c;
    }();
    return columns;
}

const QHash<QString, QString>& headings()
{
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        const auto add = [&m](const char* column, std::initializer_list<const char*> words) {
            for (const char* w : words)
                m.insert(QString::fromLatin1(w), QString::fromLatin1(column));
        };
        add("name", {"name"});
        add("colour", {"color", "colour"});
        add("breed", {"breed"});
        add("sex", {"sex"});
        add("dob", {"dob", "birthdate", "born", "birth date"});
        add("ps", {"father", "sire", "sire name", "ps", "cock", "buck"});
        add("pd", {"mother", "dam", "dam name", "pd", "hen", "doe"});
        add("tag", {"tag", "reg", "reg no.", "reg no", "registration", "tag/reg."});
        add("prefix", {"prefix", "title", "pre title", "show title", "titles"});
        add("suffix", {"suffix", "post title", "obedience"});
        add("health", {"health", "medication", "vaccinations", "vetinary", "vet", "treatment", "treatments"});
        add("cage", {"cage no.", "cage", "pen"});
        add("callname", {"callname", "pet name", "short name"});
        add("notes", {"notes", "awards", "certifications"});
        for (int n = 1; n <= 12; ++n) {
            const QString column = QStringLiteral("customfield%1").arg(n);
            m.insert(column, column);
            m.insert(QStringLiteral("user field%1").arg(n), column);
        }
        return m;
    }();
    return map;
}

void sayError(const QString& text)
{
    MsgBox(text, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Error"));
}

// Reads the records of text from its start into records, at most most of them in all; line is the
// line of the file text starts on, and goes on with it. When whole is false more text may follow:
// a record that reaches the end of text is left for the next reading. The place reading stopped.
qsizetype readCsvRecords(QStringView text, QChar separator, bool whole, int& line, qsizetype most,
                         QList<CsvRecord>& records);

const QString& cell(const QStringList& fields, int column)
{
    static const QString none;
    return column >= 0 && column < fields.size() ? fields[column] : none;
}

} // namespace

QString CsvImportFileName(const QDateTime& at)
{
    // The seconds and the 12-hour marker in every locale: a 24-hour time would put ":" in the name.
    return QStringLiteral("Imported_CSV") + at.time().toString(QStringLiteral("ss")) + QLatin1Char(' ') +
           (at.time().hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM")) + QStringLiteral(".cav");
}

QString OlderQuotedField(QStringView text, qsizetype open, qsizetype stray, qsizetype& end, QChar separator)
{
    const qsizetype n = text.size();
    const auto endsLine = [&text](qsizetype p) { return text[p] == QLatin1Char('\r') || text[p] == QLatin1Char('\n'); };
    qsizetype from = open + 1;
    if (stray >= 0 && stray < n) {
        from = stray + 1;
        for (qsizetype p = open + 1; p < stray; ++p) {
            if (endsLine(p)) {
                from = open + 1;
                break;
            }
        }
    }
    end = from;
    while (end < n && text[end] != separator && !endsLine(end))
        ++end;
    QString field = text.mid(open + 1, end - open - 1).toString();
    if (field.endsWith(QLatin1Char('"')))
        field.chop(1);
    return field;
}

QChar CsvSeparator(QStringView text)
{
    // Counted on the heading line outside quotes: a spreadsheet quotes a heading that holds its
    // separator. The most used one wins; a tie goes to the comma, then the semicolon.
    const QChar separators[3] = {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')};
    int counts[3] = {0, 0, 0};
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted) {
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                break;
            for (int k = 0; k < 3; ++k)
                counts[k] += c == separators[k];
        }
    }
    int best = 0;
    for (int k = 1; k < 3; ++k) {
        if (counts[k] > counts[best])
            best = k;
    }
    return separators[best];
}

QList<CsvRecord> ReadCsvRecords(QStringView text, QChar separator)
{
    QList<CsvRecord> records;
    records.reserve(text.count(QLatin1Char('\n')) + 1);
    int line = 1;
    readCsvRecords(text, separator, true, line, std::numeric_limits<qsizetype>::max(), records);
    return records;
}

namespace {

qsizetype readCsvRecords(QStringView text, QChar separator, bool whole, int& line, qsizetype most,
                         QList<CsvRecord>& records)
{
    const qsizetype n = text.size();
    const auto at = [&text, n](qsizetype p) { return p < n ? text[p] : QChar(); };
    const auto endsLine = [&at](qsizetype p) { return at(p) == QLatin1Char('\r') || at(p) == QLatin1Char('\n'); };
    const auto endsField = [&at, &endsLine, n, separator](qsizetype p) {
        return p >= n || at(p) == separator || endsLine(p);
    };
    const auto fieldEnd = [&endsField](qsizetype p) {
        while (!endsField(p))
            ++p;
        return p;
    };
    // The line ends inside a quoted field, for the line numbers.
    const auto lineEnds = [&text, &at](qsizetype from, qsizetype to) {
        int count = 0;
        for (qsizetype p = from; p < to; ++p) {
            if (text[p] == QLatin1Char('\n') || (text[p] == QLatin1Char('\r') && at(p + 1) != QLatin1Char('\n')))
                ++count;
        }
        return count;
    };
    // The next quote at or after p. A quote once found answers every search up to it, so that fields
    // whose quotes never close do not send the reading over the rest of the file again and again.
    qsizetype searchedFrom = n + 1;
    qsizetype foundQuote = -1;
    bool reachedEnd = false; // the record read so far may go on in text still to come
    const auto nextQuote = [&](qsizetype p) {
        if (p < searchedFrom || (foundQuote >= 0 && p > foundQuote)) {
            searchedFrom = p;
            foundQuote = text.indexOf(QLatin1Char('"'), p);
        }
        reachedEnd = reachedEnd || foundQuote < 0;
        return foundQuote;
    };
    qsizetype i = 0;
    qsizetype width = 0; // the most fields a record had so far: room made for them at once
    while (i < n && records.size() < most) {
        const qsizetype start = i;
        const int startLine = line;
        reachedEnd = false;
        CsvRecord record;
        record.line = line;
        record.fields.reserve(width);
        for (;;) {
            QString field;
            if (at(i) == QLatin1Char('"')) {
                qsizetype p = i + 1;
                qsizetype stray = -1; // a quote neither doubled nor closing; n when none closes
                bool doubled = false;
                for (;;) {
                    const qsizetype q = nextQuote(p);
                    if (q < 0) {
                        stray = n;
                        break;
                    }
                    if (at(q + 1) == QLatin1Char('"')) {
                        doubled = true;
                        p = q + 2;
                    } else if (endsField(q + 1)) {
                        p = q + 1;
                        break;
                    } else {
                        stray = q;
                        break;
                    }
                }
                if (stray < 0) {
                    // Between its quotes the field holds no quote but doubled ones.
                    field = text.mid(i + 1, p - i - 2).toString();
                    if (doubled)
                        field.replace(QStringLiteral("\"\""), QStringLiteral("\""));
                    line += lineEnds(i + 1, p);
                    i = p;
                } else {
                    field = OlderQuotedField(text, i, stray, i, separator);
                }
            } else {
                const qsizetype p = fieldEnd(i);
                field = text.mid(i, p - i).toString();
                if (field.contains(QLatin1Char('"')))
                    field.remove(QLatin1Char('"'));
                i = p;
            }
            record.fields << std::move(field);
            if (at(i) != separator)
                break;
            ++i;
        }
        // A record that reached the end of the text, or a CR that may be followed by its LF, is read
        // again once more text has come.
        if (!whole && (reachedEnd || i >= n || (at(i) == QLatin1Char('\r') && i + 1 >= n))) {
            line = startLine;
            return start;
        }
        if (i < n) {
            i += at(i) == QLatin1Char('\r') && at(i + 1) == QLatin1Char('\n') ? 2 : 1;
            ++line;
        }
        width = std::max(width, record.fields.size());
        records << std::move(record);
    }
    return i;
}

} // namespace

QString ConvertSex(const QString& text, const QString& maleWord, const QString& femaleWord)
{
    const QString word = text.toLower();
    static const QStringList male{"m", "male", "dog", "sire", "buck"};
    static const QStringList female{"f", "female", "bitch", "dam", "doe"};
    static const QStringList undefined{"undefined", "unknown", "", "?"};
    if (male.contains(word))
        return QStringLiteral("male");
    if (female.contains(word))
        return QStringLiteral("female");
    if (undefined.contains(word))
        return QStringLiteral("undefined");
    // The herd's own words, as its export writes them ("boar", "sow"), after the table.
    if (!maleWord.isEmpty() && word == maleWord.toLower())
        return QStringLiteral("male");
    if (!femaleWord.isEmpty() && word == femaleWord.toLower())
        return QStringLiteral("female");
    return QStringLiteral("error");
}

QString ColumnForHeading(const QString& heading)
{
    return headings().value(heading.toLower());
}

namespace {

// The most lines a conversion keeps: the headings and 70,000 animals.
constexpr qsizetype kMaxRecords = 70001;

// What a conversion keeps of a CSV file, read as a stream: at most kMaxRecords records, each with at
// most one field past the last one a heading line may have (enough to tell that values were cut).
struct CsvKept {
    QList<CsvRecord> records;
    qint64 linesLeftOut = 0; // the lines after the last record kept
    int firstLeftOut = 0;    // the first of them
};

std::optional<CsvKept> readCsvFile(const QString& path)
{
    QFile file;
    if (OpenRegularFile(file, path, QIODevice::ReadOnly) != FileKind::Regular)
        return std::nullopt;
    constexpr qint64 kBlock = 1 << 20;
    // A record is read whole however long; past this, the text gathered so far is read as all there is.
    constexpr qsizetype kLongestRecord = 64 << 20;
    CsvKept kept;
    OutsideTextDecoder decoder;
    QString pending;
    QChar separator;
    bool separatorKnown = false;
    int line = 1;
    // The lines past those kept are counted, not kept.
    bool lastWasCr = false;
    bool midLine = false;
    const auto countLines = [&](QStringView rest) {
        for (const QChar c : rest) {
            if (c == QLatin1Char('\n') && lastWasCr) {
                lastWasCr = false;
            } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                ++kept.linesLeftOut;
                lastWasCr = c == QLatin1Char('\r');
                midLine = false;
            } else {
                lastWasCr = false;
                midLine = true;
            }
        }
    };
    for (;;) {
        const QByteArray block = file.read(kBlock);
        if (block.isEmpty() && file.error() != QFileDevice::NoError)
            return std::nullopt;
        const bool atEnd = block.isEmpty();
        pending += atEnd ? decoder.finish() : decoder.feed(block);
        if (!separatorKnown) {
            // Decided on the heading line, once it is in.
            if (!atEnd && !pending.contains(QLatin1Char('\n')) && !pending.contains(QLatin1Char('\r')) &&
                pending.size() < kLongestRecord)
                continue;
            separator = CsvSeparator(pending);
            separatorKnown = true;
        }
        if (kept.records.size() < kMaxRecords) {
            const qsizetype from = kept.records.size();
            const qsizetype stop = readCsvRecords(pending, separator, atEnd || pending.size() > kLongestRecord, line,
                                                  kMaxRecords, kept.records);
            for (qsizetype r = from; r < kept.records.size(); ++r) {
                QStringList& fields = kept.records[r].fields;
                if (fields.size() > kMaxFields + 1) {
                    // Values past the last heading are only named in the closing box: the first is kept.
                    const auto firstValue =
                        std::find_if(fields.cbegin() + kMaxFields, fields.cend(),
                                     [](const QString& value) { return !value.trimmed().isEmpty(); });
                    const QString value = firstValue == fields.cend() ? QString() : *firstValue;
                    fields.resize(kMaxFields);
                    fields << value;
                }
            }
            pending.remove(0, stop);
        }
        if (kept.records.size() >= kMaxRecords) {
            kept.firstLeftOut = line;
            countLines(pending);
            pending.clear();
        }
        if (atEnd)
            break;
    }
    if (midLine)
        ++kept.linesLeftOut;
    return kept;
}

// The conversion after the new file was made; throws AppError.
void convertInto(Database& db, const CsvKept& kept, const QString& csvName, QStringList* cutNames);

} // namespace

bool ConvertCSV(const QString& csvPath, const QString& newPath, QStringList* cutNames)
{
    if (cutNames)
        cutNames->clear();
    const std::optional<CsvKept> kept = readCsvFile(csvPath);
    if (!kept) {
        MsgBox(QStringLiteral("The file ") + QFileInfo(csvPath).fileName() + QStringLiteral(" cannot be read."),
               Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Import"));
        return false;
    }
    const QFileInfo target(newPath);
    // What an earlier conversion cut short left in the folder goes first.
    RemoveLeftovers(target.absolutePath());
    RemoveEmptyConversions(target.absolutePath());
    if (!CreateDatabaseFile(target.fileName(), target.absolutePath() + QLatin1Char('/')))
        return false; // it has said why
    try {
        std::unique_ptr<Database> db = OpenImportCopy(newPath);
        convertInto(*db, *kept, QFileInfo(csvPath).fileName(), cutNames);
        return true;
    } catch (const AppError& e) {
        WriteErrorLog(e.logText(QStringLiteral("ConvertCSV ")));
        MsgBox(ShownDescription(e), Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Import"));
        return false;
    }
}

namespace {

// The headings of the program's own export that name no column: the animal's id and its parents' ids.
int idHeading(const QString& heading)
{
    static const QStringList words{"id", "father_id", "mother_id"};
    return int(words.indexOf(heading.toLower()));
}

// The names of a file's animals by their ids, the first animal of each id; the names stay in the
// records. The program's export writes whole numbers, found by number in a list; any other id
// text is kept in a hash.
class NamesById {
public:
    explicit NamesById(qsizetype animals) : m_limit(4 * animals + 1024) {}

    void add(const QString& id, const QString& name)
    {
        if (id.isEmpty())
            return;
        if (const qsizetype n = number(id); n >= 0) {
            if (size_t(n) >= m_byNumber.size())
                m_byNumber.resize(size_t(n) + 1, nullptr);
            if (!m_byNumber[size_t(n)])
                m_byNumber[size_t(n)] = &name;
        } else if (!m_byText.contains(id)) {
            m_byText.insert(id, &name);
        }
    }

    // Empty when no animal has the id.
    const QString& find(const QString& id) const
    {
        static const QString none;
        const QString* name = nullptr;
        if (const qsizetype n = number(id); n >= 0)
            name = size_t(n) < m_byNumber.size() ? m_byNumber[size_t(n)] : nullptr;
        else
            name = m_byText.value(id);
        return name ? *name : none;
    }

private:
    // The id as a number when it is written as one would write it (digits, no leading zero) and
    // not too large for the list; else -1.
    qsizetype number(QStringView id) const
    {
        if (id.isEmpty() || id.size() > 9 || (id.size() > 1 && id.front() == QLatin1Char('0')))
            return -1;
        qsizetype n = 0;
        for (const QChar c : id) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return -1;
            n = 10 * n + (c.unicode() - '0');
        }
        return n < m_limit ? n : -1;
    }

    qsizetype m_limit;
    std::vector<const QString*> m_byNumber;
    QHash<QString, const QString*> m_byText;
};

// A value of the file as the box shows it: on one line, a long one cut short.
QString valueAsWritten(QString value)
{
    constexpr qsizetype kShown = 40;
    static const QRegularExpression lineEnds(QStringLiteral("[\\r\\n]+"));
    value = value.trimmed().replace(lineEnds, QStringLiteral(" "));
    return value.size() > kShown ? value.left(kShown - 3) + QStringLiteral("...") : value;
}

// The fields from first on that are not blank, as the box shows them; at most most of them.
QStringList valuesAsWritten(const QStringList& fields, qsizetype first, qsizetype most)
{
    QStringList values;
    for (qsizetype f = first; f < fields.size() && values.size() < most; ++f) {
        if (!fields[f].trimmed().isEmpty())
            values << valueAsWritten(fields[f]);
    }
    return values;
}

// The lines a closing box lists: every one counted, the first few written out.
struct Listing {
    QStringList lines;
    int count = 0;

    // Counts one more line; true when it is among those written out.
    bool next() { return ++count <= kListedRefusals; }

    QString text(const QString& heading) const
    {
        return heading + kCrLf + kCrLf + FirstFewLines(lines, lines.size(), count);
    }
};

void convertInto(Database& db, const CsvKept& kept, const QString& csvName, QStringList* cutNames)
{
    const QList<CsvRecord>& records = kept.records;
    // Headings: the scan stops at the first empty one.
    const QStringList header = records.isEmpty() ? QStringList() : records.first().fields;
    if (header.size() >= kMaxFields && !header.contains(QString()))
        throw AppError(ErrorNumber::InvalidArgument,
                       QStringLiteral("The first line of ") + csvName + QStringLiteral(" has more than 70 columns."));
    QHash<QString, int> index; // tree column -> field; a later heading of the same column wins
    int idFields[3] = {-1, -1, -1}; // ID, FATHER_ID, MOTHER_ID
    QString unrecognised;
    int headed = 0; // the headings read: fields past them are not imported
    for (int c = 0; c < header.size() && !header[c].isEmpty(); headed = ++c) {
        const QString column = ColumnForHeading(header[c]);
        if (!column.isEmpty())
            index.insert(column, c);
        else if (const int id = idHeading(header[c]); id >= 0)
            idFields[id] = c;
        else
            unrecognised += QStringLiteral(", ") + header[c];
    }
    if (!index.contains(QStringLiteral("name"))) {
        sayError(QStringLiteral("The program cannot determine which column contains the animal name. Open your CSV file "
                                "and make sure your first row contains the column headers. Rename the animal name "
                                "column -   NAME") +
                 kCrLf + QStringLiteral("See Help for more details."));
        return;
    }
    if (!index.contains(QStringLiteral("sex"))) {
        sayError(QStringLiteral("The program cannot determine which column contains the animal sex. Open your CSV file "
                                "and make sure your first row contains the column headers. Rename the animal sex "
                                "column -   SEX") +
                 kCrLf + QStringLiteral("See Help for more details."));
        return;
    }
    if (!unrecognised.isEmpty()) {
        const Prompt::Answer answer = MsgBox(
            QStringLiteral("The column(s) ") + unrecognised.mid(1) +
                QStringLiteral(" will not be imported unless you assign an existing Brevalon field name (see Help for "
                               "list) or a custom field heading to the column ie. customfield1, customfield2 "
                               "...customfield6.") +
                kCrLf + QStringLiteral("Do you want to Continue?"),
            Prompt::Buttons::YesNo);
        if (answer != Prompt::Answer::Yes)
            return;
    }

    QList<int> fieldOf;
    QList<bool> coded; // the column keeps "'" as "$"
    for (const QString& column : csvColumns()) {
        fieldOf << index.value(column, -1);
        coded << CarriesQuoteCode(Schema::tree, column);
    }
    // Parents given by the ids of the file (the program's own export) where no column names them.
    NamesById nameById(records.size());
    const int psColumn = int(csvColumns().indexOf(QStringLiteral("ps")));
    const int pdColumn = int(csvColumns().indexOf(QStringLiteral("pd")));
    const int parentIdField[2] = {fieldOf[psColumn] < 0 ? idFields[1] : -1, fieldOf[pdColumn] < 0 ? idFields[2] : -1};
    if (idFields[0] >= 0 && (parentIdField[0] >= 0 || parentIdField[1] >= 0)) {
        const int nameField = index.value(QStringLiteral("name"));
        for (qsizetype r = 1; r < records.size(); ++r)
            nameById.add(cell(records[r].fields, idFields[0]), cell(records[r].fields, nameField));
    }
    const int sexColumn = int(csvColumns().indexOf(QStringLiteral("sex")));
    const int dobColumn = int(csvColumns().indexOf(QStringLiteral("dob")));
    const int sexField = index.value(QStringLiteral("sex"));
    const int nameField = index.value(QStringLiteral("name"));
    const QString maleWord = CurrentUserSettings().Male;
    const QString femaleWord = CurrentUserSettings().Female;
    // Only the columns the file fills are bound; the others are written empty (no date of birth).
    QList<int> bound;
    QStringList marks;
    for (int i = 0; i < fieldOf.size(); ++i) {
        const bool byId = (i == psColumn || i == pdColumn) && parentIdField[i == pdColumn] >= 0;
        if (i == sexColumn || fieldOf[i] >= 0 || byId) {
            bound << i;
            marks << QStringLiteral("?");
        } else {
            marks << (i == dobColumn ? QStringLiteral("NULL") : QStringLiteral("''"));
        }
    }
    Database::Prepared insert(db, QStringLiteral("INSERT INTO tree (") + csvColumns().join(QLatin1Char(',')) +
                                      QStringLiteral(",deceased,sold,breeder,owner) VALUES (") +
                                      marks.join(QLatin1Char(',')) + QStringLiteral(",0,0,0,0)"));

    // Names the animal editor would refuse are not written, and dates that cannot be read are left
    // empty; the user is told which lines they were on.
    Listing refused;
    Listing badDates;
    Listing cut; // lines whose values past the last heading were not imported
    const auto reportRefused = [&] {
        QStringList parts;
        if (refused.count > 0)
            parts << refused.text((refused.count == 1 ? QStringLiteral("One animal was")
                                                      : QString::number(refused.count) + QStringLiteral(" animals were")) +
                                  QStringLiteral(" not imported from ") + csvName + QStringLiteral(":"));
        if (badDates.count > 0)
            parts << badDates.text(
                (badDates.count == 1 ? QStringLiteral("One date of birth")
                                     : QString::number(badDates.count) + QStringLiteral(" dates of birth")) +
                QStringLiteral(" in ") + csvName +
                (badDates.count == 1 ? QStringLiteral(" could not be read and was")
                                     : QStringLiteral(" could not be read and were")) +
                QStringLiteral(" left empty (dates are read as ") + LocalWord(QStringLiteral("DateFormat")) +
                QStringLiteral("):"));
        if (cut.count > 0)
            parts << cut.text((cut.count == 1 ? QStringLiteral("One line of ") + csvName + QStringLiteral(" has values")
                                              : QString::number(cut.count) + QStringLiteral(" lines of ") + csvName +
                                                    QStringLiteral(" have values")) +
                              QStringLiteral(" past the last heading (") + header.value(headed - 1) +
                              QStringLiteral(") that were not imported:"));
        if (kept.linesLeftOut > 0)
            parts << QStringLiteral("Brevalon takes at most %1 animals from one file: ").arg(CountText(kMaxRecords - 1)) +
                         (kept.linesLeftOut == 1
                              ? QStringLiteral("line %1 of ").arg(CountText(kept.firstLeftOut)) + csvName +
                                    QStringLiteral(" was not imported.")
                              : QStringLiteral("the %1 lines of ").arg(CountText(kept.linesLeftOut)) + csvName +
                                    QStringLiteral(" from line %1 on were not imported.").arg(CountText(kept.firstLeftOut)));
        if (!parts.isEmpty())
            MsgBox(parts.join(kCrLf + kCrLf), Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Import"));
    };

    // A herd repeats its dates: each text is read once. A date that cannot be read is kept as a null
    // text.
    QHash<QString, QString> dates;
    const auto storedDate = [&dates](const QString& text) -> const QString& {
        auto it = dates.constFind(text);
        if (it == dates.constEnd()) {
            const QDate date = SpreadsheetDate(text);
            it = dates.insert(text, date.isValid() ? date.toString(Qt::ISODate) : QString());
        }
        return *it;
    };
    // Sex words are few (any other stops the conversion): a short list beats a hash.
    QList<std::pair<QString, QString>> sexes;
    const auto storedSex = [&sexes, &maleWord, &femaleWord](const QString& text) -> const QString& {
        for (const auto& [typed, stored] : sexes) {
            if (typed == text)
                return stored;
        }
        sexes.emplaceBack(text, ConvertSex(text, maleWord, femaleWord));
        return sexes.last().second;
    };

    // Every line is converted, however long the file. The rows before an unknown sex word stay.
    Database::Transaction transaction(db);
    // A new file's indexes on tree are made once the rows are in, not kept in step row by row.
    for (const Schema::Index& i : Schema::findTable(Schema::tree)->indexes)
        db.exec(QStringLiteral("DROP INDEX IF EXISTS ") + Schema::quoted(i.name));
    const auto commit = [&db, &transaction] {
        MakeMissingIndexes(db);
        transaction.commit();
    };
    const auto bindTyped = [&insert, &coded](int position, int column, const QString& value) {
        if (coded[column] && value.contains(QLatin1Char('\'')))
            insert.bindText(position, EncodeQuote(value));
        else
            insert.bindText(position, value);
    };
    for (qsizetype r = 1; r < records.size(); ++r) {
        const QStringList& fields = records[r].fields;
        const int line = records[r].line;
        // A line with no name is a blank line, or an animal that cannot be stored without one: only
        // the blank line goes without a word.
        if (cell(fields, nameField).trimmed().isEmpty()) {
            if (const QStringList values = valuesAsWritten(fields, 0, 3); !values.isEmpty() && refused.next())
                refused.lines << QStringLiteral("Line %1: No name (").arg(line) + values.join(QStringLiteral(", ")) +
                                     QStringLiteral(")");
            continue;
        }
        const QString& sex = storedSex(cell(fields, sexField));
        if (sex == QLatin1String("error")) {
            commit();
            reportRefused();
            sayError(QStringLiteral("The program can't determine the sex of ") + DecodeQuote(cell(fields, nameField)) +
                     QStringLiteral(".") + kCrLf + kCrLf + QStringLiteral("Solutions - ") + kCrLf +
                     QStringLiteral("Open the CSV file and replace the sex with male or female.") + kCrLf +
                     QStringLiteral("Check your CSV file doesn't have commas within any field text.") + kCrLf +
                     QStringLiteral("See Help."));
            return;
        }
        if (const QString problem = NameControlProblem(cell(fields, nameField)); !problem.isEmpty()) {
            if (refused.next())
                refused.lines << QStringLiteral("Line %1: ").arg(line) + NameProblemText(problem);
            continue;
        }
        int position = 0;
        for (const int i : bound) {
            ++position;
            if (i == sexColumn) {
                insert.bindText(position, sex);
            } else if (i == dobColumn) {
                const QString& text = cell(fields, fieldOf[i]);
                const QString& stored = storedDate(text);
                if (!stored.isNull()) {
                    insert.bindText(position, stored);
                    continue;
                }
                insert.bindNull(position);
                const QString typed = text.trimmed();
                if (!typed.isEmpty() && typed.compare(QStringLiteral("unknown"), Qt::CaseInsensitive) != 0 &&
                    badDates.next())
                    badDates.lines << QStringLiteral("Line %1: ").arg(line) + typed;
            } else if (fieldOf[i] < 0 && (i == psColumn || i == pdColumn) && parentIdField[i == pdColumn] >= 0) {
                bindTyped(position, i, nameById.find(cell(fields, parentIdField[i == pdColumn])));
            } else {
                bindTyped(position, i, cell(fields, fieldOf[i]));
            }
        }
        insert.exec();
        // Values past the last heading: the box shows those of the first few lines.
        if (std::any_of(fields.cbegin() + std::min<qsizetype>(headed, fields.size()), fields.cend(),
                        [](const QString& value) { return !value.trimmed().isEmpty(); })) {
            const QString& name = cell(fields, nameField);
            if (cutNames)
                *cutNames << (coded[0] ? EncodeQuote(name) : name); // the name, as the tree stores it
            if (cut.next())
                cut.lines << QStringLiteral("Line %1 (").arg(line) + DecodeQuote(name) + QStringLiteral("): ") +
                                 valuesAsWritten(fields, headed, fields.size()).join(QStringLiteral(", "));
        }
    }
    commit();
    reportRefused();
}

} // namespace
