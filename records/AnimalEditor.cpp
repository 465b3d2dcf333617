/*
 * Builds the list of control writes that show an animal in the editor, checks typed names and date
 * texts, and saves an edited animal together with whatever its name carries into other tables and
 * picture files. It also estimates a birth date from an age and reads the cage and tag list.
 * SaveEditedAnimal is the main path: the name updates and the row save share one
 * Database::Transaction, the picture rename plan is recorded before the commit and applied after
 * it, and the change is announced last through appEvents. Each statement built here gets its table
 * and column names from quotedTable/quotedColumn, which throw AppError for names the schema lacks,
 * and values are bound as parameters. CageListRows orders rows in SQL by a key and then id, and
 * CageRowBefore compares rows the same way.
 */
#include "records/AnimalEditor.h"

#include "core/Animal.h"
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/CurrentDatabase.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Dates.h"
#include "core/Lists.h"
#include "core/Logs.h"
#include "core/NameRows.h"
#include "core/Numbers.h"
#include "core/PictureRenames.h"
#include "core/Platform.h"
#include "core/Prompt.h"
#include "core/Schema.h"
#include "core/Search.h"
#include "core/TextUtils.h"
#include "core/User.h"
#include "records/PictureFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <limits>

namespace {

// The column as the schema spells it, quoted; any other name is refused before a statement runs.
QString quotedColumn(const QString& table, const QString& name)
{
    // The schema's own spelling (c->name) is what gets quoted, not the caller's text.
    const Schema::Column* c = Schema::findColumn(table, name);
    if (!c)
        throw AppError(ErrorNumber::InvalidArgument,
                       QStringLiteral("No such column: ") + table + QLatin1Char('.') + name);
    return Schema::quoted(c->name);
}

QString quotedTable(const QString& name)
{
    const Schema::Table* t = Schema::findTable(name);
    if (!t)
        throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("No such table: ") + name);
    return Schema::quoted(t->name);
}

// A number as the user would type one, read by the one reader of numbers.
bool readsAsNumber(const QString& text)
{
    // The box spans the whole double range, so no bound refuses the text; only whether it parses
    // decides, which lets 12.5 count as well as 1234.
    const double most = std::numeric_limits<double>::max();
    return ReadTypedNumber(text, NumberBox{QString(), -most, most, kAnyDecimals}).value.has_value();
}

} // namespace

QList<AnimalFormValue> AnimalFormValues(const Animal& a)
{
    using Kind = AnimalFormValue::Kind;
    // Each plain text write leaves flag false; only the check-box kinds use it.
    const auto text = [](const char* control, const QString& value) {
        return AnimalFormValue{Kind::Text, QString::fromLatin1(control), value, false};
    };
    QList<AnimalFormValue> values{
        text("searchList", a.name),
        text("cboPrefix", a.Prefix),
        text("cboSuffix", a.Suffix),
        text("txtCallName", a.CallName),
        text("cboColour", a.Colour),
        text("cboBreed", a.Breed),
        text("cboSex", a.SpeciesSex),
        text("cboMother", a.PD),
        text("cboFather", a.PS),
    };
    // Custom fields 1 to 12 follow the parent boxes in number order.
    for (int n = 1; n <= 12; ++n)
        values << AnimalFormValue{Kind::Text, QStringLiteral("cboCustomField") + QString::number(n), a.customField(n)};
    values << text("txtCage", a.Cage) << text("txtTag", a.Tag) << text("txtID", QString::number(a.ID))
           << text("txtDateDeceased", a.DateDeceased) << text("txtDOB", a.DOB);
    // The order of these seven writes matters: chkSold must precede txtDateSold's SoldDate entry,
    // and the DeceasedDate entry must precede chkDeceased, or a box's handler would see the other
    // control's earlier state.
    values << AnimalFormValue{Kind::Flag, QStringLiteral("chkSold"), {}, a.Sold}
           << AnimalFormValue{Kind::ClearThenFlag, QStringLiteral("chkBreeder"), {}, a.Breeder}
           << AnimalFormValue{Kind::ClearThenFlag, QStringLiteral("chkOwner"), {}, a.Owner}
           << AnimalFormValue{Kind::ClearThenFlag, QStringLiteral("chkLeased"), {}, a.Leased}
           << AnimalFormValue{Kind::DeceasedDate, QStringLiteral("txtDateDeceased"), a.DateDeceased}
           << AnimalFormValue{Kind::SoldDate, QStringLiteral("txtDateSold"), a.DateSold}
           << AnimalFormValue{Kind::Flag, QStringLiteral("chkDeceased"), {}, a.Deceased};
    return values;
}

bool CustomFieldHintShown(const User& user)
{
    // Only names 1 and 2 are checked, so a user who has named only fields 3 to 12 still sees the
    // hint.
    return user.CustomName1.isEmpty() && user.CustomName2.isEmpty();
}

QString CustomFieldHintText(const QString& animalWord)
{
    // The stored animal word is decoded before it is shown; \r\n breaks the hint into two lines.
    return QStringLiteral("Did you know you can store more aspects of your ") + DecodeQuote(animalWord) +
           QStringLiteral(" using fields of your own choice.\r\nGo to MY SETTINGS and enter up to twelve custom "
                          "field names. You can then add information here.");
}

// ---- Saving the animal editor ------------------------------------------------------------------

QString checkIllegalChr(const QString& name)
{
    // The number test runs first, so "1234" gets the number message even if the name has other
    // problems.
    if (readsAsNumber(name))
        return QStringLiteral("set of characters comprised only of numbers");
    if (const QString problem = NameControlProblem(name); !problem.isEmpty())
        return problem;
    // The characters are tried in this list's order, not the name's: "a/b\" returns "\" because
    // the backslash is tried first.
    for (const char16_t c : {u'\\', u'/', u':', u'?', u'<', u'>', u'|', u'"'}) {
        if (name.contains(QChar(c)))
            return QString(QChar(c));
    }
    return {};
}

bool ValidateDateText(QString& text)
{
    // Empty or the unknown marker is rewritten in place to the formatted no-date value and
    // accepted without parsing; any other text is left as typed.
    if (text.isEmpty() || text == kUnknownDate) {
        text = FormatShortDate(NoDate());
        return true;
    }
    // Only validity is returned; a valid date's text is not reformatted.
    return ParseShortDate(text).isValid();
}

const QList<AnimalNameColumn>& AnimalNameColumns()
{
    // Built once on first call and shared; rename updates run in this order.
    static const QList<AnimalNameColumn> columns{
        {Schema::tree, QStringLiteral("ps")},          {Schema::tree, QStringLiteral("pd")},
        {Schema::weights, QStringLiteral("name")},     {Schema::expenditure, QStringLiteral("name")},
        {Schema::soldstock, QStringLiteral("Dam")},    {Schema::soldstock, QStringLiteral("Sire")},
        {Schema::soldstock, QStringLiteral("Offspring")}, {Schema::breeding, QStringLiteral("Boar")},
        {Schema::breeding, QStringLiteral("Sow")},     {Schema::shows, QStringLiteral("name")},
        {Schema::vaccinations, QStringLiteral("name")},
    };
    return columns;
}

void ReplaceRecordName(const QString& table, const QString& field, const QString& oldName, const QString& newName)
{
    // The same quoted column serves both SET and WHERE; the bound values follow the ? order,
    // newName then oldName, so swapping them would rename the other way.
    const QString c = quotedColumn(table, field);
    CurrentDatabase().exec(QStringLiteral("UPDATE ") + quotedTable(table) + QStringLiteral(" SET ") + c +
                            QStringLiteral(" = ? WHERE ") + c + QStringLiteral(" = ?"),
                        {newName, oldName});
}

int CopyTreatments(const QString& fromName, const QString& toName)
{
    const QString& t = Schema::vaccinations;
    const QString name = quotedColumn(t, QStringLiteral("name"));
    const QStringList kept{quotedColumn(t, QStringLiteral("duedate")), quotedColumn(t, QStringLiteral("vaccination")),
                           quotedColumn(t, QStringLiteral("done"))};
    // INSERT ... SELECT copies every row of fromName with toName bound as the name; ORDER BY id
    // makes the new rows follow the old ones' order.
    return CurrentDatabase().exec(QStringLiteral("INSERT INTO ") + quotedTable(t) + QStringLiteral(" (") + name +
                                   QStringLiteral(", ") + kept.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ?, ") +
                                   kept.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + quotedTable(t) +
                                   QStringLiteral(" WHERE ") + name + QStringLiteral(" = ? ORDER BY ") +
                                   quotedColumn(t, QStringLiteral("id")),
                               {toName, fromName});
}

bool SaveEditedAnimal(Animal& record, bool saveAsEdit, const QString& oldName, NameCarry carry)
{
    const QString newName = EncodeQuote(record.name);
    // Taken before any change so listeners can tell which changes this save made.
    const qint64 changesBefore = DataChangeCount();
    bool saved = false;
    PictureRenamePlan pictures;
    try {
        Database& db = CurrentDatabase();
        Database::Transaction change(db);
        // A failure in the carrying is reported here with its own message and returns before the
        // row is saved, leaving the transaction uncommitted and the outer message unused.
        try {
            if (carry == NameCarry::Rename) {
                for (const AnimalNameColumn& c : AnimalNameColumns())
                    ReplaceRecordName(c.table, c.column, EncodeQuote(oldName), newName);
            } else if (carry == NameCarry::CopyTreatments) {
                CopyTreatments(EncodeQuote(oldName), newName);
            }
        } catch (const AppError& e) {
            ReportError(e, QStringLiteral("Error transfering details for ") + record.name + QLatin1Char(' '));
            return false;
        }
        if (carry == NameCarry::Rename) {
            // The plan is built from the names as typed; the stored forms are kept beside it for
            // the record of renames.
            pictures = PlanPictureRenames(oldName, record.name);
            pictures.dataFile = db.path();
            pictures.animalId = record.ID;
            pictures.oldStoredName = EncodeQuote(oldName);
            pictures.newStoredName = newName;
            // The stored picture names follow the files.
            for (int slot = 0; slot <= 9; ++slot) {
                QString& field = record.pictureField(slot);
                // Takes the text after the last '/', or the whole field when there is none
                // (lastIndexOf gives -1, so mid starts at 0): "pics/Bob (1).jpg" gives "Bob
                // (1).jpg".
                const QString file = field.mid(field.lastIndexOf(QLatin1Char('/')) + 1);
                for (const PictureRename& r : pictures.renames) {
                    // An empty slot is skipped so it never matches a rename.
                    if (!file.isEmpty() && file == r.from)
                        field = PictureFolder() + r.to;
                }
            }
            // Another animal's pictures under the new name go aside: never shown as this one's.
            SetPicturesAside(pictures);
        }
        // When save returns false nothing is recorded or committed and saved stays false; save
        // reports its own failure.
        if (record.save(saveAsEdit, oldName, true)) {
            // The record of the renames comes first: a crash after the commit finishes them at the
            // next start.
            RecordPictureRenames(pictures);
            try {
                change.commit();
            } catch (const AppError&) {
                // A failed commit withdraws the recorded plan, so the next start does not rename
                // files for a change that never happened, then rethrows to the outer report.
                ForgetPictureRenames(pictures);
                throw;
            }
            saved = true;
        }
    } catch (const AppError& e) {
        ReportError(e, QStringLiteral("Save animal error "));
        return false;
    }
    if (saved && carry == NameCarry::Rename) {
        // Files the plan refused and files whose rename failed are each logged and then listed
        // together in one message.
        const QStringList failed = pictures.refused + ApplyPictureRenames(pictures);
        if (!failed.isEmpty()) {
            for (const QString& file : failed)
                WriteErrorLog(QStringLiteral("Picture rename for ") + file + QStringLiteral(" failed"));
            MsgBox(QStringLiteral("These pictures of ") + oldName + QStringLiteral(" could not be renamed to ") +
                       record.name + QStringLiteral(":") + QStringLiteral("\r\n") + failed.join(QStringLiteral("\r\n")),
                   Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Rename Pictures"));
        }
    }
    // After the pictures, so that a page shown again finds them under the new name.
    if (saved) {
        // An edit that changed the name announces both stored names, old first: renaming "Bo" to
        // "Max" gives ["Bo", "Max"]; a new record or an unchanged name gives only the new one.
        QStringList names{newName};
        if (saveAsEdit && !oldName.isEmpty() && EncodeQuote(oldName) != newName)
            names.prepend(EncodeQuote(oldName));
        Q_EMIT appEvents().animalRenamedOrDeleted(names, changesBefore);
    }
    return saved;
}

QStringList renamePictures(const QString& oldName, const QString& newName)
{
    // Same planning and applying as a save, but with no database change and no record of the
    // renames.
    const PictureRenamePlan plan = PlanPictureRenames(oldName, newName);
    return plan.refused + ApplyPictureRenames(plan);
}

// ---- Age estimate ------------------------------------------------------------------------------

std::optional<QDate> CalcDOB(int years, int months, int weeks, const QDate& today)
{
    // The signed 16-bit day range, -32768 to 32767.
    constexpr int low = std::numeric_limits<qint16>::min();
    constexpr int high = std::numeric_limits<qint16>::max();
    int days = 0;
    // Each part is checked alone and the running total after each addition: 89 years is 32485
    // days, plus 1 month is 32515, plus 40 weeks is 32795, past 32767, so no date.
    for (const int part : {years * 365, months * 30, weeks * 7}) {
        if (part < low || part > high)
            return std::nullopt;
        days += part;
        if (days < low || days > high)
            return std::nullopt;
    }
    return today.addDays(-days);
}

QList<NumberBox> AgeBoxes()
{
    constexpr double high = std::numeric_limits<qint16>::max();
    // Each box alone stays in range: floor(32767/365) is 89 years, floor(32767/30) is 1092 months
    // and 32767/7 is exactly 4681 weeks; 0 decimals means whole numbers only.
    return {NumberBox{QStringLiteral("Years"), 0, std::floor(high / 365), 0},
            NumberBox{QStringLiteral("Months"), 0, std::floor(high / 30), 0},
            NumberBox{QStringLiteral("Weeks"), 0, std::floor(high / 7), 0}};
}

AgeEstimate EstimateDOB(const QString& years, const QString& months, const QString& weeks, const QDate& today)
{
    constexpr double high = std::numeric_limits<qint16>::max();
    const QString* texts[] = {&years, &months, &weeks};
    const QList<NumberBox> boxes = AgeBoxes();
    int parts[3] = {};
    for (int i = 0; i < 3; ++i) {
        const TypedNumber n = ReadTypedNumber(*texts[i], boxes.at(i));
        // An empty box reads as no value but empty, and counts as 0; any other text that does not
        // read stops at the first such box with its problem.
        if (!n.value && !n.empty)
            return {std::nullopt, n.problem};
        parts[i] = int(n.value.value_or(0));
    }
    const std::optional<QDate> dob = CalcDOB(parts[0], parts[1], parts[2], today);
    // Boxes that pass alone can still exceed the range together, e.g. 89 years and 1092 months.
    if (!dob)
        return {std::nullopt, QStringLiteral("The age is more than ") + QLocale().toString(int(high)) +
                                  QStringLiteral(" days: please enter a date of birth instead.")};
    return {dob, QString()};
}

// ---- Cage and tag list -------------------------------------------------------------------------

QString CageLine(const QString& cage, const QString& storedName, const QString& tag)
{
    // The name is decoded and stripped of its title; the tag is decoded; the cage is used as
    // stored.
    QString line = cage + QLatin1Char('\t') + StripTitlePrefix(DecodeQuote(storedName));
    if (!tag.isEmpty())
        line += QStringLiteral("  (") + DecodeQuote(tag) + QLatin1Char(')');
    return line;
}

QList<CageListRow> CageListRows(CageOrder order, const QStringList& storedNames)
{
    const QString& t = Schema::tree;
    const QString cage = quotedColumn(t, QStringLiteral("cage"));
    const QString tag = quotedColumn(t, QStringLiteral("tag"));
    const QString id = quotedColumn(t, QStringLiteral("id"));
    const QString name = quotedColumn(t, QStringLiteral("name"));
    QString where;
    QString orderBy;
    // where names the column that must be filled; All filters nothing and orders by id alone,
    // while Names filters on cage but orders by name.
    switch (order) {
    case CageOrder::Cage:
        where = cage;
        orderBy = cage + QStringLiteral(", ");
        break;
    case CageOrder::Tag:
        where = tag;
        orderBy = tag + QStringLiteral(", ");
        break;
    case CageOrder::All:
        break;
    case CageOrder::Names:
        where = cage;
        orderBy = name + QStringLiteral(", ");
        break;
    }
    QString sql = QStringLiteral("SELECT ") + id + QStringLiteral(", ") + cage + QStringLiteral(", ") + name +
                  QStringLiteral(", ") + tag + QStringLiteral(" FROM ") + quotedTable(t);
    QStringList conditions;
    if (!where.isEmpty())
        conditions << where + QStringLiteral(" <> ' '");
    QVariantList params;
    // One ? per name with the names bound in the same order; an empty list adds no name filter.
    if (!storedNames.isEmpty()) {
        QStringList marks;
        for (const QString& n : storedNames) {
            marks << QStringLiteral("?");
            params << n;
        }
        conditions << name + QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // id is always the last sort key, so rows with equal keys keep the order they were added in.
    sql += QStringLiteral(" ORDER BY ") + orderBy + id;

    // The current user's titles are loaded before any line is built, since CageLine strips titles;
    // with no user an empty prefix is passed.
    LoadTitleList(app().currentUser ? app().currentUser->Prefix : QString());
    QList<CageListRow> rows;
    // Read through SQLite's own interface: a list of the whole herd makes no QVariant per value.
    ForEachRawRow(CurrentDatabase(), sql, params, [&rows, order](sqlite3_stmt* r) {
        // Column indexes follow the SELECT: 0 id, 1 cage, 2 name, 3 tag.
        const auto text = [r](int column) { return QString::fromUtf8(ColumnText(r, column)); };
        const QString cageText = text(1);
        const QString stored = text(2);
        const QString tagText = text(3);
        // The key is the value the SQL ordered by, so CageRowBefore can reproduce the list order
        // for rows added later.
        const QString sortKey = order == CageOrder::Cage ? cageText
                                : order == CageOrder::Tag ? tagText
                                : order == CageOrder::Names ? stored
                                                            : QString();
        rows.append({CageLine(cageText, stored, tagText), ColumnText(r, 0).toLongLong(), stored, sortKey});
    });
    return rows;
}

bool CageRowBefore(CageOrder order, const CageListRow& a, const CageListRow& b)
{
    // The data file's order: the key's text as it compares them (a NULL key, none here, first), then the id.
    const int byKey = order == CageOrder::All ? 0 : CompareNames(a.key, b.key);
    // For All, byKey is 0, so id alone decides.
    return byKey < 0 || (byKey == 0 && a.id < b.id);
}
