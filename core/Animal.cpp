/*
 * Loads an animal's row from the tree table into an Animal's text fields, writes those fields
 * back, and keeps the parent links, the sold-stock table and the recent list in step with each
 * save. Reading goes through small helpers that leave a field as it was when its column holds no
 * value. After reading, loadRow derives the title name, age, title and pictures. save fills empty
 * fields with "Unknown", checks that the stored name has not changed since loading, and then, in
 * one transaction, writes the row with WriteTreeRecord and moves parent links. UpdateSoldStock
 * runs after that. Every column name passes through column(), which throws for a name the schema
 * lacks.
 */
#include "core/Animal.h"

#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/CurrentDatabase.h"
#include "core/Database.h"
#include "core/Dates.h"
#include "core/Errors.h"
#include "core/Lists.h"
#include "core/Logs.h"
#include "core/Numbers.h"
#include "core/Parents.h"
#include "core/PictureRenames.h"
#include "core/Platform.h"
#include "core/Prompt.h"
#include "core/RecentList.h"
#include "core/Schema.h"
#include "core/Search.h"
#include "core/TextUtils.h"
#include "core/User.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <array>
#include <limits>
#include <optional>
#include <utility>

namespace {

// The line break used inside Get_Awards' text; trailing ones are chopped before the text is
// returned.
const QChar kCr(13);
const QString kCrLf = QStringLiteral("\r\n");
const QString kUnknown = QStringLiteral("Unknown");

// Without leading and trailing blanks (only blanks: other white space stays).
QString trimBlanks(const QString& text)
{
    // Both ends move inward past blanks, e.g. "  ab " gives from=2, to=4, so "ab"; an all-blank
    // string meets in the middle and gives "".
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

// A column that holds no value (NULL, or missing in an older file) leaves its field as it was.
bool readText(const QSqlRecord& row, const QString& column, QString& field)
{
    // The return value tells callers whether the field was written, so they derive values
    // (decoding, padding, dates) only from a real column value.
    const QVariant v = row.value(column);
    if (v.isNull())
        return false;
    field = v.toString();
    return true;
}

void readDecoded(const QSqlRecord& row, const QString& column, QString& field)
{
    // Decoding into a temporary means a NULL column does not blank the field.
    QString text;
    if (readText(row, column, text))
        field = DecodeQuote(text);
}

// -1 (or any other number but 0) is true, 0 false.
void readFlag(const QSqlRecord& row, const QString& column, bool& field)
{
    const QVariant v = row.value(column);
    if (v.isNull())
        return;
    bool ok = false;
    // Numbers are tried first: "-1" and "2.5" give true, "0" gives false; then "true"/"false" in
    // any case. Any other text, e.g. "yes", leaves the field unchanged.
    const double number = v.toDouble(&ok);
    if (ok) {
        field = number != 0;
        return;
    }
    const QString text = v.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        field = true;
    else if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        field = false;
}

// A date column: shown in the short date format, a date in 1925 as "Unknown". A value that is no
// date leaves the field as it was.
void readDate(const QSqlRecord& row, const QString& column, QString& field)
{
    const QVariant v = row.value(column);
    if (v.isNull())
        return;
    const QDate date = ReadDate(v);
    if (date.isValid())
        field = DateOrUnknown(QVariant(date));
}

QString userWord(QString User::*word)
{
    // With no signed-in user the word is empty rather than a dereference of nothing.
    const auto& user = app().currentUser;
    return user ? (*user).*word : QString();
}

QString customName(int n)
{
    // n is 1-based; names.at throws std::out_of_range for any n outside 1 to 12. The table is
    // built once.
    static const std::array<QString User::*, 12> names{
        &User::CustomName1, &User::CustomName2, &User::CustomName3,  &User::CustomName4,
        &User::CustomName5, &User::CustomName6, &User::CustomName7,  &User::CustomName8,
        &User::CustomName9, &User::CustomName10, &User::CustomName11, &User::CustomName12};
    return userWord(names.at(n - 1));
}

// The column as the schema spells it, quoted for a statement.
QString column(const QString& table, const QString& name)
{
    // Throwing an AppError means the callers' catch blocks report an unknown column like any
    // database failure; the returned text is the schema's own spelling, quoted.
    const Schema::Column* c = Schema::findColumn(table, name);
    if (!c)
        throw AppError(ErrorNumber::InvalidArgument,
                       QStringLiteral("No such column: ") + table + QLatin1Char('.') + name);
    return Schema::quoted(c->name);
}

int flag(bool value)
{
    // Stored as -1 for true; readFlag reads any nonzero number back as true.
    return value ? -1 : 0;
}

// A date column's value: the ISO date the text names, NULL when it names none ("", "Unknown").
QVariant dateValue(const QString& text)
{
    // FormatDateIso gives "" when the text names no date, and the column then gets NULL.
    const QString iso = FormatDateIso(text);
    return iso.isEmpty() ? QVariant() : QVariant(iso);
}

// An update that finds no row would otherwise tell the user the edit was saved.
AppError noRowError()
{
    // Returned, not thrown: callers throw it after an UPDATE reports zero changed rows.
    return AppError(ErrorNumber::Database,
                    QStringLiteral("The record was not found in the data file. It may have been deleted."));
}

// The usual report: number and description in a critical box, then the error-log line.

} // namespace

QString& Animal::customField(int n)
{
    // The const lookup returns a pointer to one of this object's own members; this object is
    // non-const here, so the cast yields a writable member.
    return const_cast<QString&>(std::as_const(*this).customField(n));
}

const QString& Animal::customField(int n) const
{
    // n is 1-based; at() throws for n outside 1 to 12.
    const std::array<const QString*, 12> fields{&CustomField1, &CustomField2, &CustomField3,  &CustomField4,
                                                &CustomField5, &CustomField6, &CustomField7,  &CustomField8,
                                                &CustomField9, &CustomField10, &CustomField11, &CustomField12};
    return *fields.at(n - 1);
}

QString& Animal::pictureField(int slot)
{
    // slot is 0-based: 0 is picture, 9 is picture_9; at() throws beyond.
    const std::array<QString*, 10> fields{&picture,   &picture_1, &picture_2, &picture_3, &picture_4,
                                          &picture_5, &picture_6, &picture_7, &picture_8, &picture_9};
    return *fields.at(slot);
}

QString& Animal::picLabelField(int slot)
{
    const std::array<QString*, 10> fields{&picLabel,   &picLabel_1, &picLabel_2, &picLabel_3, &picLabel_4,
                                          &picLabel_5, &picLabel_6, &picLabel_7, &picLabel_8, &picLabel_9};
    return *fields.at(slot);
}

QString Animal::loadStatement()
{
    // Ordered so that "the last row" of several is always the same one.
    return QStringLiteral("SELECT * FROM ") + Schema::tree + QStringLiteral(" WHERE name = ? ORDER BY id");
}

bool Animal::SetCurrentAnimal(const QString& currentAnimal)
{
    // Copied because the other overload writes the stored, decoded name back into its argument.
    QString name = currentAnimal;
    return SetCurrentAnimal(name);
}

bool Animal::SetCurrentAnimal(QString& currentAnimal)
{
    // An empty name or a closed database gives false with no message.
    if (currentAnimal.isEmpty())
        return false;
    const auto& db = app().dbMain;
    if (!db || !db->isOpen())
        return false;
    QList<QSqlRecord> rows;
    try {
        // The name is matched in its stored, encoded form; query errors are swallowed.
        rows = db->query(loadStatement(), {EncodeQuote(currentAnimal)});
    } catch (const AppError&) {
        return false; // loading reports nothing
    }
    if (rows.isEmpty())
        return false;
    // Duplicates are still loaded: the user is warned with the count, and the last row, the
    // highest id under the ORDER BY, is used.
    if (rows.size() >= 2) {
        MsgBox(QStringLiteral("The text you are searching for is contained in ") + QString::number(rows.size()) +
                   QStringLiteral(" records. Please try searching with titles for an exact match. ") +
                   QStringLiteral("If you think you may have duplicate records, click 'Database > Fix Data' from "
                                  "the top menu to find duplicates before continuing."),
               Prompt::Buttons::Ok, Prompt::Icon::None, QStringLiteral("Duplicate record error"));
    }
    loadRow(rows.last(), currentAnimal);
    return true;
}

// Same query as SetCurrentAnimal but silent about duplicates, and it takes the lowest id; the name
// is copied because loadRow overwrites it.
bool Animal::LoadFirstByName(const QString& name)
{
    if (name.isEmpty())
        return false;
    const auto& db = app().dbMain;
    if (!db || !db->isOpen())
        return false;
    QList<QSqlRecord> rows;
    try {
        rows = db->query(loadStatement(), {EncodeQuote(name)});
    } catch (const AppError&) {
        return false;
    }
    if (rows.isEmpty())
        return false;
    QString shown = name;
    loadRow(rows.first(), shown);
    return true;
}

bool Animal::LoadById(qint64 id)
{
    // Unlike the name loaders, query errors here are not caught and propagate to the caller.
    if (id <= 0)
        return false;
    const QList<QSqlRecord> rows =
        CurrentDatabase().query(QStringLiteral("SELECT * FROM ") + Schema::tree + QStringLiteral(" WHERE id = ?"), {id});
    if (rows.isEmpty())
        return false;
    QString shown;
    loadRow(rows.first(), shown);
    return true;
}

// Only columns with a value are read, so any field whose column is NULL or absent keeps what it
// held before the call.
void Animal::loadRow(const QSqlRecord& row, QString& currentAnimal)
{
    QString stored;
    // dbName keeps the stored, encoded form; name and the caller's string get the decoded one.
    if (readText(row, QStringLiteral("name"), stored)) {
        currentAnimal = DecodeQuote(stored);
        name = currentAnimal;
        dbName = stored;
    }
    readText(row, QStringLiteral("colour"), Colour);
    readText(row, QStringLiteral("breed"), Breed);
    readText(row, QStringLiteral("sex"), Sex);
    // Derived even when the sex column was NULL, from whatever Sex already held.
    SpeciesSex = GetSexWord(Sex);
    readDate(row, QStringLiteral("dob"), DOB);
    readDecoded(row, QStringLiteral("notes"), Notes);
    readDecoded(row, QStringLiteral("ps"), PS);
    readDecoded(row, QStringLiteral("pd"), PD);
    QString cage;
    if (readText(row, QStringLiteral("cage"), cage))
        Cage = PadNumber(cage);
    readDecoded(row, QStringLiteral("tag"), Tag);
    readFlag(row, QStringLiteral("deceased"), Deceased);
    QString dateDeceased;
    // Read as text rather than through readDate, so any stored text goes through DateOrUnknown.
    if (readText(row, QStringLiteral("dateDeceased"), dateDeceased))
        DateDeceased = DateOrUnknown(dateDeceased);
    readFlag(row, QStringLiteral("sold"), Sold);
    readDate(row, QStringLiteral("datesold"), DateSold);
    for (int n = 1; n <= 12; ++n)
        readDecoded(row, Schema::customField(n), customField(n));
    readDecoded(row, QStringLiteral("health"), Health);
    readDecoded(row, QStringLiteral("journal"), Journal);
    readDecoded(row, QStringLiteral("callname"), CallName);
    readFlag(row, QStringLiteral("breeder"), Breeder);
    readFlag(row, QStringLiteral("owner"), Owner);
    readFlag(row, QStringLiteral("leased"), Leased);
    readDecoded(row, QStringLiteral("prefix"), Prefix);
    readDecoded(row, QStringLiteral("suffix"), Suffix);
    // The coefficient is kept as the raw stored text.
    readText(row, QStringLiteral("coi"), COI);
    const QVariant id = row.value(QStringLiteral("id"));
    if (!id.isNull())
        ID = id.toLongLong();

    // Missing parts leave blanks that trimBlanks removes, e.g. "", "Rex", "" gives " Rex " and
    // then "Rex".
    TitleName = trimBlanks(DecodeQuote(Prefix + QLatin1Char(' ') + name + QLatin1Char(' ') + Suffix));
    Age = GetAgeText();
    Title = GetTitle(name);
    // Every slot is replaced from the pictures filed for the name, not from the picture column.
    const std::array<QString, 10> pictures = FiledPictures(name);
    for (int slot = 0; slot <= 9; ++slot)
        pictureField(slot) = pictures[std::size_t(slot)];
    for (int slot = 0; slot <= 9; ++slot) {
        // A picture without a label keeps the label the field had.
        if (const std::optional<QString> label = pictureLabelOf(pictureField(slot)))
            picLabelField(slot) = *label;
    }
}

void Animal::clearFields()
{
    *this = Animal();
}

void Animal::SetUnknownDefaults()
{
    // Only these four fields are defaulted, so a saved row never has them empty.
    for (QString* field : {&Colour, &Breed, &PS, &PD}) {
        if (field->isEmpty())
            *field = kUnknown;
    }
}

bool Animal::save(bool ReplaceAnimal, const QString& oldAnimalName, bool PromptOnError)
{
    bool saved = false;
    try {
        SetUnknownDefaults();
        Database& db = CurrentDatabase();
        qint64 insertedId = 0;
        // The row was renamed elsewhere after loading: nothing is written and saved stays false;
        // the message appears only when PromptOnError is set.
        if (ReplaceAnimal && !StoredNameUnchanged(oldAnimalName)) {
            if (PromptOnError)
                MsgBox(QStringLiteral("Record failed to save - ") + name + kCrLf +
                           QStringLiteral("Its name in the data file is no longer ") + oldAnimalName +
                           QStringLiteral(": it was changed after the record was opened here. Open the record "
                                          "again to edit it."),
                       Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Error"));
        } else {
            // The row and the links to it change together or not at all.
            Database::Transaction change(db);
            // WriteTreeRecord catches its own errors and returns false; commit is then skipped,
            // and the row and link changes are not committed.
            if (WriteTreeRecord(ReplaceAnimal, PromptOnError, insertedId)) {
                if (ReplaceAnimal)
                    moveParentLinks(oldAnimalName);
                change.commit();
                saved = true;
            }
        }
        if (saved) {
            // A new row takes its generated id, so later saves update it by id.
            if (!ReplaceAnimal)
                ID = insertedId;
            dbName = EncodeQuote(name);
            if (ReplaceAnimal && !oldAnimalName.isEmpty())
                RemoveFromRecentList(oldAnimalName);
            // This returns at once unless Sold is set.
            UpdateSoldStock();
        }
        // Before the first selection there is no current animal, and nothing to put on the list.
        if (const std::shared_ptr<Animal> current = app().currentAnimal) {
            AddToRecentList(current->name);
            ShowRecentList();
        }
    } catch (const AppError& e) {
        if (PromptOnError)
            ReportError(e, QStringLiteral("Save animal error "));
    }
    return saved;
}

bool Animal::WriteTreeRecord(bool ReplaceAnimal, bool PromptOnError, qint64& insertedId)
{
    try {
        Database& db = CurrentDatabase();
        const QString& t = Schema::tree;
        // The pair order fixes both the column list and the parameter order. Notes, Health and
        // Journal are absent (updateField writes the first two), and only picture slot 0 is
        // stored.
        QList<std::pair<QString, QVariant>> values{
            {QStringLiteral("name"), EncodeQuote(name)},
            {QStringLiteral("colour"), Colour},
            {QStringLiteral("breed"), Breed},
            {QStringLiteral("sex"), Sex},
            {QStringLiteral("dob"), dateValue(DOB)},
            {QStringLiteral("ps"), EncodeQuote(PS)},
            {QStringLiteral("pd"), EncodeQuote(PD)},
            {QStringLiteral("cage"), Cage},
            {QStringLiteral("tag"), EncodeQuote(Tag)},
            {QStringLiteral("picture"), EncodeQuote(picture)},
            {QStringLiteral("deceased"), flag(Deceased)},
            {QStringLiteral("dateDeceased"), DateDeceased},
            {QStringLiteral("sold"), flag(Sold)},
            {QStringLiteral("datesold"), dateValue(DateSold)},
        };
        for (int n = 1; n <= 12; ++n)
            values.append({Schema::customField(n), EncodeQuote(customField(n))});
        values.append({{QStringLiteral("callname"), EncodeQuote(CallName)},
                       {QStringLiteral("breeder"), flag(Breeder)},
                       {QStringLiteral("owner"), flag(Owner)},
                       {QStringLiteral("leased"), flag(Leased)},
                       {QStringLiteral("prefix"), Prefix},
                       {QStringLiteral("suffix"), Suffix}});

        QStringList columns;
        QVariantList params;
        for (const auto& [columnName, value] : values) {
            // An unknown column name throws here and is handled by the catch below.
            columns << column(t, columnName);
            params << value;
        }
        if (ReplaceAnimal) {
            // By id: another animal of the same name is never touched.
            QString sql = QStringLiteral("UPDATE ") + Schema::quoted(t) + QStringLiteral(" SET ") +
                          columns.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ? WHERE ") +
                          column(t, QStringLiteral("id")) + QStringLiteral(" = ?");
            params << ID;
            // exec returns the number of changed rows; 0 means the id no longer exists.
            if (db.exec(sql, params) == 0)
                throw noRowError();
        } else {
            // One "?" per column, in the same order as params.
            const QString sql = QStringLiteral("INSERT INTO ") + Schema::quoted(t) + QStringLiteral(" (") +
                                columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                                QLatin1Char(')');
            db.exec(sql, params);
            // Read directly after the insert, before any other statement can change it.
            insertedId = db.lastInsertId();
        }
        return true;
    } catch (const AppError& e) {
        // Three file-level failures go through ReportError; any other error gets a box with number
        // and description and then a log line. Without PromptOnError nothing is shown or logged.
        if (PromptOnError && (e.number() == ErrorNumber::DataFileGone || e.number() == ErrorNumber::CannotWrite ||
                              e.number() == ErrorNumber::ReadFailed)) {
            ReportError(e, QStringLiteral("Save Animal Error "));
        } else if (PromptOnError) {
            MsgBox(QStringLiteral("Record failed to save - ") + name + kCrLf + QStringLiteral("Error Number: ") +
                       QString::number(e.number()) + kCrLf + e.description(),
                   Prompt::Buttons::Ok, Prompt::Icon::Critical, QStringLiteral("Error"));
            WriteErrorLog(e.logText(QStringLiteral("Save Animal Error ")));
        }
        return false;
    }
}

bool Animal::StoredNameUnchanged(const QString& loadedName) const
{
    // With no loaded name there is nothing to compare, as for a new record, so the save proceeds.
    if (loadedName.isEmpty())
        return true;
    const QVariant stored = CurrentDatabase().scalar(QStringLiteral("SELECT ") + column(Schema::tree, QStringLiteral("name")) +
                                                      QStringLiteral(" FROM ") + Schema::quoted(Schema::tree) +
                                                      QStringLiteral(" WHERE ") + column(Schema::tree, QStringLiteral("id")) +
                                                      QStringLiteral(" = ?"),
                                                  {ID});
    // A row that is gone is WriteTreeRecord's to report.
    return !stored.isValid() || DecodeQuote(stored.toString()) == loadedName;
}

void Animal::moveParentLinks(const QString& oldName)
{
    // An empty old name would match every row with an empty parent, so it is skipped.
    if (oldName.isEmpty())
        return;
    Database& db = CurrentDatabase();
    // The columns compare without letter case, as the names do everywhere.
    for (const QString& parent : {QStringLiteral("ps"), QStringLiteral("pd")}) {
        const QString c = column(Schema::tree, parent);
        // Sire links (ps) are updated first, then dam links (pd); every row naming the old parent
        // gets the new name. The caller supplies the transaction.
        db.exec(QStringLiteral("UPDATE ") + Schema::quoted(Schema::tree) + QStringLiteral(" SET ") + c +
                    QStringLiteral(" = ? WHERE ") + c + QStringLiteral(" = ?"),
                {EncodeQuote(name), EncodeQuote(oldName)});
    }
}

void Animal::RenameAnimal(const QString& NameToBeChanged)
{
    if (NameToBeChanged.isEmpty())
        return;
    {
        // The braces end the transaction before the recent list changes; if moveParentLinks
        // throws, commit is skipped and the exception leaves RenameAnimal.
        Database::Transaction change(CurrentDatabase());
        moveParentLinks(NameToBeChanged);
        change.commit();
    }
    RemoveFromRecentList(NameToBeChanged);
}

void Animal::UpdateSoldStock()
{
    if (!Sold)
        return; // a sale already recorded stays
    try {
        Database& db = CurrentDatabase();
        const QString t = Schema::quoted(Schema::soldstock);
        const QString offspring = column(Schema::soldstock, QStringLiteral("Offspring"));
        const QStringList columns{column(Schema::soldstock, QStringLiteral("Dam")),
                                  column(Schema::soldstock, QStringLiteral("Sire")),
                                  offspring,
                                  column(Schema::soldstock, QStringLiteral("DOB")),
                                  column(Schema::soldstock, QStringLiteral("Breed")),
                                  column(Schema::soldstock, QStringLiteral("Colour")),
                                  column(Schema::soldstock, QStringLiteral("DateSold"))};
        // The sale date as an ISO date, the no-date marker when there is none, as the sale editor stores it.
        const QString sold = FormatDateIso(DateSold);
        // The values follow the columns' order: Dam takes PD and Sire takes PS; DOB, Breed and
        // Colour go in as shown.
        QVariantList params{EncodeQuote(PD), EncodeQuote(PS),   EncodeQuote(name), DOB, Breed, Colour,
                            sold.isEmpty() ? NoDate().toString(Qt::ISODate) : sold};

        Database::Transaction change(db);
        // The row count for this offspring name chooses between an insert and an update.
        const qint64 rows =
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t + QStringLiteral(" WHERE ") + offspring +
                          QStringLiteral(" = ?"),
                      {EncodeQuote(name)})
                .toLongLong();
        if (rows == 0) {
            // On insert, SoldTo gets a single blank as the eighth value; an update leaves SoldTo
            // as it was.
            params << QStringLiteral(" ");
            db.exec(QStringLiteral("INSERT INTO ") + t + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
                        QStringLiteral(", ") + column(Schema::soldstock, QStringLiteral("SoldTo")) +
                        QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                    params);
        } else {
            // This binds the WHERE placeholder; every sold-stock row with this offspring name is
            // updated.
            params << EncodeQuote(name);
            db.exec(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + columns.join(QStringLiteral(" = ?, ")) +
                        QStringLiteral(" = ? WHERE ") + offspring + QStringLiteral(" = ?"),
                    params);
        }
        change.commit();
    } catch (const AppError& e) {
        // Reported here and not rethrown, so a save whose sold-stock update fails still returns
        // true.
        ReportError(e, QStringLiteral("Update Sold Stock Error "));
    }
}

bool Animal::Delete()
{
    try {
        const QString sql = QStringLiteral("DELETE FROM ") + Schema::quoted(Schema::tree) + QStringLiteral(" WHERE ") +
                            column(Schema::tree, QStringLiteral("id")) + QStringLiteral(" = ?");
        // Taken before the delete and sent with the event so listeners can compare change counts.
        const qint64 changesBefore = DataChangeCount();
        const int removed = CurrentDatabase().exec(sql, {ID});
        if (removed > 0)
            WriteSaveLog(QStringLiteral("Deleted: ") + DecodeQuote(name));
        // Pictures are offered even when no row was removed.
        DeletePictures();
        if (removed > 0)
            Q_EMIT appEvents().animalRenamedOrDeleted({EncodeQuote(name)}, changesBefore);
        // True whenever no error was thrown, including when no row matched the id.
        return true;
    } catch (const AppError& e) {
        ReportError(e, QStringLiteral("Delete Animal Error "));
        return false;
    }
}

void Animal::DeletePictures()
{
    // Files named "(1).jpg" belong to no animal: an empty name offers nothing.
    if (name.isEmpty())
        return;
    const QString folder = PictureFolder();
    // Only plain files are pictures: a folder named like one is never offered.
    for (const QString& file : AnimalPictureFiles(folder, name)) {
        // Each file gets its own question; any answer but Yes moves on to the next file.
        const Prompt::Answer answer =
            MsgBox(QStringLiteral("Do you want to delete the picture ") + file +
                       QStringLiteral(" from the Brevalon 'My Pics' folder?") + kCrLf +
                       QStringLiteral("This won't affect your original source copy of the picture."),
                   Prompt::Buttons::YesNo, Prompt::Icon::None, QStringLiteral("Delete Picture"));
        if (answer != Prompt::Answer::Yes)
            continue;
        // An empty result means the file was deleted; otherwise it holds the cause.
        const QString cause = DeletePictureFile(folder + file);
        if (!cause.isEmpty()) {
            // The error number depends on whether the file still exists afterwards; the first
            // failure ends the loop.
            const AppError e(QFileInfo::exists(folder + file) ? ErrorNumber::PermissionDenied : ErrorNumber::FileNotFound,
                             QStringLiteral("The picture was not deleted: ") + cause);
            const QString failed = QStringLiteral("Picture delete for ") + file + QStringLiteral(" failed");
            ReportError(e, failed + QLatin1Char(' '), failed);
            return;
        }
    }
}

void Animal::updateField(TextField field, const QString& data)
{
    // Any field other than Notes maps to Health.
    const QString fieldname = field == TextField::Notes ? QStringLiteral("Notes") : QStringLiteral("Health");
    try {
        const QString c = column(Schema::tree, fieldname);
        const int changed = CurrentDatabase().exec(QStringLiteral("UPDATE ") + Schema::quoted(Schema::tree) +
                                                    QStringLiteral(" SET ") + c + QStringLiteral(" = ? WHERE ") +
                                                    column(Schema::tree, QStringLiteral("id")) + QStringLiteral(" = ?"),
                                                {EncodeQuote(data), ID});
        // Zero changed rows means the id is gone; this is reported as the field failing to save.
        if (changed == 0)
            throw noRowError();
    } catch (const AppError& e) {
        ReportError(e, QStringLiteral("Update Field Error "), fieldname + QStringLiteral(" record failed to save"));
    }
}

QString Animal::PadNumber(const QString& text)
{
    // Only a lone digit is padded: "7" gives "07", while "12", "A" and "" are returned unchanged.
    if (text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9'))
        return QLatin1Char('0') + text;
    return text;
}

QString Animal::AgeOfRow(const QSqlRecord& row)
{
    // A scratch Animal holds just the dates and flags GetAgeText reads, so a list row's age needs
    // no full load.
    Animal a;
    readDate(row, QStringLiteral("dob"), a.DOB);
    readFlag(row, QStringLiteral("deceased"), a.Deceased);
    QString dateDeceased;
    if (readText(row, QStringLiteral("dateDeceased"), dateDeceased))
        a.DateDeceased = DateOrUnknown(dateDeceased);
    readFlag(row, QStringLiteral("sold"), a.Sold);
    readDate(row, QStringLiteral("datesold"), a.DateSold);
    return a.GetAgeText();
}

QString Animal::GetAgeText() const
{
    // An end date that is not known, or not given at all, leaves the age unknown.
    const auto unknown = [](const QString& date) { return date.isEmpty() || DateOrUnknown(date) == kUnknown; };

    qint64 days = 0;
    // An unknown birth date leaves days at 0, which gives "Unknown".
    if (DateOrUnknown(DOB) != kUnknown) {
        const QDate born = ReadDate(DOB);
        if (!born.isValid())
            return {};
        std::optional<QDate> end; // none: the count stays 0
        // Deceased takes precedence over Sold; an unknown end date leaves days at 0.
        if (Deceased) {
            if (!unknown(DateDeceased))
                end = ReadDate(DateDeceased);
        } else if (Sold) {
            if (!unknown(DateSold))
                end = ReadDate(DateSold);
        } else {
            end = app().clock().today();
        }
        if (end) {
            if (!end->isValid())
                return {};
            // An end date before the birth gives a negative count, which falls to the last branch,
            // e.g. "-3 days".
            days = born.daysTo(*end);
        }
    }
    // Ages were counted in a 16-bit number: a longer one has no text.
    if (days < std::numeric_limits<qint16>::min() || days > std::numeric_limits<qint16>::max())
        return {};

    QString age;
    // 800 days gives 800/365 = 2 years and (800%365)/30 = 2 months, i.e. "2 years 2 months". 365
    // days falls to the next branch as 365/30 = "12 months"; 50 days gives "7 weeks"; 8 to 13 days
    // give "1 week"; 2 to 7 days give "N days".
    if (days >= 366) {
        const qint64 years = days / 365;
        const qint64 months = (days % 365) / 30;
        age = CountText(years) + (years == 1 ? QStringLiteral(" year ") : QStringLiteral(" years ")) +
              CountText(months) + QStringLiteral(" months");
    } else if (days > 120) {
        age = CountText(days / 30) + QStringLiteral(" months");
    } else if (days >= 14) {
        age = CountText(days / 7) + QStringLiteral(" weeks");
    } else if (days >= 8) {
        age = CountText(1) + QStringLiteral(" week");
    } else if (days == 1) {
        age = CountText(1) + QStringLiteral(" day");
    } else if (days == 0) {
        age = kUnknown;
    } else {
        age = CountText(days) + QStringLiteral(" days");
    }

    // The prefix is added even to an unknown age, e.g. "Died at Unknown".
    if (Deceased)
        return QStringLiteral("Died at ") + age;
    if (Sold)
        return QStringLiteral("Sold at ") + age;
    return age;
}

QString Animal::GetTitle(const QString& animalName)
{
    // The title list is reloaded on every call from the user's prefix word.
    LoadTitleList(userWord(&User::Prefix));
    const QString lowerName = animalName.toLower();
    for (const QString& title : app().titleList) {
        if (title.isEmpty())
            continue;
        // Matching ignores case and requires a following blank, so "Ch" matches "ch Rex" but not
        // "Chance". The first match in list order wins, returned in the list's spelling.
        if (lowerName.startsWith(title.toLower() + QLatin1Char(' ')))
            return trimBlanks(title);
    }
    return {};
}

QString Animal::getSlotPicture(int slot) const
{
    // The picture comes from the filed pictures for the name, not from the picture fields.
    return FiledPicture(name, slot);
}

std::optional<QString> Animal::pictureLabelOf(const QString& fileName)
{
    return PictureFileLabel(fileName);
}

QString Animal::getPictureLabel(const QString& fileName)
{
    if (std::optional<QString> label = pictureLabelOf(fileName))
        return *label;
    // A file name with no label is treated as a bad argument.
    throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("Invalid procedure call or argument"));
}

QString Animal::Get_Awards(bool shortText) const
{
    // When no search-list text reader is set, or it yields nothing, no summary is built.
    const auto& reader = appEvents().searchListText;
    if (!reader || reader().isEmpty())
        return {};
    try {
        QString text;
        // An unknown record gets the explanation, and any fields it still holds are appended after
        // it.
        if (name.isEmpty()) {
            text += QStringLiteral("The program cannot find the record you are looking for in this database.") + kCr +
                    QStringLiteral("You may have clicked on a record in the recent list which no longer exists or "
                                   "has been renamed.") +
                    kCr +
                    QStringLiteral("The list may belong to another database with the same name which you have "
                                   "opened recently.") +
                    kCr + kCr +
                    QStringLiteral("You can reset your recent names list by choosing Database > Clear Recent Names "
                                   "List from the top menu.") +
                    kCr + QStringLiteral("To find records in this database click the SEARCH button. ");
        } else if (!Sex.isEmpty()) {
            text += QStringLiteral("Sex:   ") + SpeciesSex + kCr;
        }
        // The 1925 placeholder date is treated like an unknown one.
        if (!DOB.isEmpty() && DOB != kUnknown && DOB != QLatin1String("01/01/1925"))
            text += QStringLiteral("DOB:  ") + DOB + kCrLf + QStringLiteral("Age:  ") + GetAgeText() +
                    DeceasedSuffix(Deceased) + kCr;
        if (!Breed.isEmpty() && Breed != kUnknown)
            text += QStringLiteral("Breed: ") + Breed + kCr;
        if (!Colour.isEmpty() && Colour != kUnknown)
            text += LocalWord(QStringLiteral("Colour")) + QStringLiteral(":  ") + Colour + kCr;
        // Registration numbers of one character are left out.
        if (Tag.size() > 1)
            text += QStringLiteral("Registration No: ") + Tag + kCr;
        if (!Cage.isEmpty())
            text += QStringLiteral("Cage No: ") + Cage + kCr;
        if (!shortText) {
            // From the stored row, not from PS and PD.
            const QString sire = GetSire(name);
            if (!sire.isEmpty() && sire != kUnknown)
                text += userWord(&User::Father) + QStringLiteral(":  ") + DecodeQuote(sire) + kCr;
            const QString dam = GetDam(name);
            if (!dam.isEmpty() && dam != kUnknown)
                text += userWord(&User::Mother) + QStringLiteral(":  ") + DecodeQuote(dam) + kCr;
        }
        for (int n = 1; n <= 12; ++n) {
            if (!customField(n).isEmpty())
                text += DecodeQuote(customName(n)) + QStringLiteral(": ") + customField(n) + kCr;
        }
        // Repeats until the text ends with neither a carriage return nor a blank.
        while (text.endsWith(kCr) || text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        return text;
    } catch (...) {
        return {};
    }
}
