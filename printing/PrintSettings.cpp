/*
 * Stores, reads and removes print layouts as rows of table print in the current database, and
 * carries out the designer's File menu commands on them. Every write binds values() by position
 * against valueColumns() and appends the name last. save updates the named row, or a row named
 * "Custom" when that row is gone, while saveAs inserts a new row under a free name it may ask for.
 * Outcomes go back through LayoutWriteResult and through the designer's printSaved and
 * changedTemplate flags. Names are matched and stored in their EncodeQuote form and decoded when
 * read back; save, saveAs and DeleteLayout log AppError failures rather than show them.
 */
#include "printing/PrintSettings.h"

#include "core/AppState.h"
#include "core/CurrentDatabase.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Logs.h"
#include "core/Numbers.h"
#include "core/Prompt.h"
#include "core/TextUtils.h"

#include <QStringList>
#include <QVariant>

namespace {

const QString kErrorContext = QStringLiteral("Save print settings error ");

// The stored columns in the order the values are bound, name and id left out.
const QStringList& valueColumns()
{
    // Must match values() one to one: there are 33 columns, joined as the column list by insertRow
    // and as "column = ?" pairs by updateRow.
    static const QStringList columns{
        QStringLiteral("Orientation"),     QStringLiteral("Margin"),           QStringLiteral("FontSize"),
        QStringLiteral("FontName"),        QStringLiteral("FontColour"),       QStringLiteral("FontBold"),
        QStringLiteral("FontItalic"),      QStringLiteral("TitleFontSize"),    QStringLiteral("TitleFontName"),
        QStringLiteral("TitleFontColour"), QStringLiteral("TitleFontBold"),    QStringLiteral("TitleFontItalic"),
        QStringLiteral("SubjectFontSize"), QStringLiteral("SubjectFontName"),  QStringLiteral("SubjectFontColour"),
        QStringLiteral("SubjectFontBold"), QStringLiteral("SubjectFontItalic"), QStringLiteral("ShowBorder"),
        QStringLiteral("WhichGraphic"),    QStringLiteral("ShowShadow"),       QStringLiteral("PicSize"),
        QStringLiteral("LineColour"),      QStringLiteral("Generationchoice"), QStringLiteral("FieldChoices"),
        QStringLiteral("picLeft"),         QStringLiteral("picTop"),           QStringLiteral("objectPositions"),
        QStringLiteral("background"),      QStringLiteral("logo"),             QStringLiteral("highlightChampions"),
        QStringLiteral("championColour"),  QStringLiteral("logoSize"),         QStringLiteral("fieldOrder")};
    return columns;
}

// Always 47 digits, whatever the record holds.
QString storedFieldChoices(const QString& choices)
{
    // Passes the record's text through DisplayOptions, so what is stored is the form that
    // fieldChoices() gives back, not the raw text.
    DisplayOptions d;
    d.setFieldChoices(choices);
    return d.fieldChoices();
}

QVariantList values(const PrintSettings& s, const QString& positions)
{
    // objectPositions comes from the positions argument, which is the designer's certificate page
    // at saving time, not from the record.
    return {s.Orientation,      s.Margin,          s.fontSize,         s.FontName,
            s.FontColour,       s.FontBold,        s.FontItalic,       s.titlefontSize,
            s.TitleFontName,    s.TitleFontColour, s.titleFontBold,    s.titlefontitalic,
            s.subjectfontSize,  s.subjectFontName, s.subjectFontColour, s.subjectFontBold,
            s.subjectfontitalic, s.showBorder,     s.whichgraphic,     s.showShadow,
            s.picsize,          s.LineColour,      s.generationChoice, storedFieldChoices(s.FieldChoices),
            s.picLeft,          s.picTop,          positions,          s.background,
            s.logo,             s.highlightChampions, s.ChampionColour, s.logoSize,
            s.fieldOrder};
}

bool rowExists(Database& db, const QString& storedName)
{
    // This is a count, so several rows with that name also count as existing.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM print WHERE name = ?"), {storedName}).toLongLong() > 0;
}

QString text(const QSqlRecord& row, const char* column, const QString& nullDefault = {})
{
    const QVariant v = row.value(QLatin1String(column));
    // Null gives nullDefault, but an empty text stays empty; older rows that lack the later
    // columns fall back to their defaults this way.
    return v.isNull() ? nullDefault : v.toString();
}

double number(const QSqlRecord& row, const char* column, double nullDefault = 0)
{
    const QVariant v = row.value(QLatin1String(column));
    if (v.isNull())
        return nullDefault;
    // A non-Null value for which ReadNumber gives no number becomes 0, not nullDefault: a Null
    // logoSize reads as 100, but an unreadable one reads as 0.
    return ReadNumber(v).value_or(0);
}

int whole(const QSqlRecord& row, const char* column, int nullDefault = 0)
{
    // Rounds half to even: 2.5 reads as 2 and 3.5 as 4.
    return int(RoundHalfEven(number(row, column, nullDefault)));
}

} // namespace

void PrintSettings::computeWrapLength()
{
    // A fontSize of 12 gives 30; 11 gives 32.73, rounded to 33; 0 or less gives 0 instead of
    // dividing by zero.
    wrapLength = fontSize > 0 ? int(RoundHalfEven(360.0 / fontSize)) : 0;
}

void PrintSettings::insertRow(const QString& storedName, const QString& positions) const
{
    QVariantList params = values(*this, positions);
    params.append(storedName);
    // storedName is bound as given, so callers pass the encoded form; one placeholder is made per
    // parameter, 34 with the name.
    const QString sql = QStringLiteral("INSERT INTO print (%1, name) VALUES (%2)")
                            .arg(valueColumns().join(QStringLiteral(", ")),
                                 QStringList(params.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    CurrentDatabase().exec(sql, params);
}

void PrintSettings::updateRow(const QString& name, const QString& positions) const
{
    QVariantList params = values(*this, positions);
    // Unlike insertRow, this encodes the name itself, so callers pass it as typed.
    params.append(EncodeQuote(name));
    // The join plus the template's own trailing " = ?" gives "Orientation = ?, ..., fieldOrder =
    // ?"; the appended name fills the WHERE placeholder.
    const QString sql = QStringLiteral("UPDATE print SET %1 = ? WHERE name = ?")
                            .arg(valueColumns().join(QStringLiteral(" = ?, ")));
    CurrentDatabase().exec(sql, params);
}

LayoutWriteResult PrintSettings::save(bool ask, const QString& name, LayoutDesignerState& designer) const
{
    // Cancel stores nothing and keeps changedTemplate, so the change is offered again; any answer
    // other than Yes drops the change by clearing that flag.
    if (ask) {
        const Prompt::Answer a = AskToSaveLayout(name);
        if (a == Prompt::Answer::Cancel) {
            LayoutWriteResult kept;
            kept.cancelled = true;
            return kept;
        }
        if (a != Prompt::Answer::Yes) {
            designer.changedTemplate = false;
            return {};
        }
        // storeChanges calls either save with ask false or saveAs, so the question is not asked
        // twice.
        return storeChanges(name, designer);
    }
    LayoutWriteResult result;
    try {
        Database& db = CurrentDatabase();
        const QString positions = designer.positionsText();
        if (!rowExists(db, EncodeQuote(name))) {
            // The row was deleted meanwhile: the values are kept under "Custom", in the herd's
            // working row where it has one (a second "Custom" row could never be loaded).
            if (rowExists(db, QStringLiteral("Custom")))
                updateRow(QStringLiteral("Custom"), positions);
            else
                insertRow(QStringLiteral("Custom"), positions);
            result.wroteRow = true;
            // storedName is "Custom" here, not the name asked for, and printSaved is left as it
            // was.
            result.storedName = QStringLiteral("Custom");
        } else {
            updateRow(name, positions);
            result.wroteRow = true;
            result.storedName = name;
            designer.printSaved = true;
        }
        // Reached only after a successful write; a thrown AppError skips it, so the change still
        // counts as unsaved.
        designer.changedTemplate = false;
    } catch (const AppError& e) {
        WriteErrorLog(e.logText(kErrorContext));
        return {};
    }
    return result;
}

LayoutWriteResult PrintSettings::storeChanges(const QString& name, LayoutDesignerState& designer) const
{
    // A layout without a stored name (a built-in one) is saved as a new layout.
    return name.isEmpty() ? saveAs(QString(), designer) : save(false, name, designer);
}

Prompt::Answer AskToSaveLayout(const QString& name)
{
    // An empty name gets the "new layout" wording because storeChanges saves it through saveAs.
    return MsgBox(name.isEmpty() ? QStringLiteral("Do you want to save your changes as a new layout?")
                                 : QStringLiteral("Do you want to save changes to the ") + name + QStringLiteral(" layout?"),
                  Prompt::Buttons::YesNoCancel, Prompt::Icon::None, QStringLiteral("Save Layout"));
}

LayoutWriteResult PrintSettings::saveAsOrThrow(QString name, LayoutDesignerState& designer) const
{
    // Asked only when no name came in; the retry below passes an empty name so that the name is
    // asked for again.
    if (name.isEmpty())
        name = InputBox(QStringLiteral("Please enter a name for your print settings?"), QStringLiteral("Save As"));
    // The encoded form is checked and stored, while storedName keeps the name as typed.
    const QString stored = EncodeQuote(name);
    LayoutWriteResult result;
    // An empty name stores nothing and leaves rebuildList false.
    if (!stored.isEmpty()) {
        if (rowExists(CurrentDatabase(), stored)) {
            // Each taken name shows this message and retries one call deeper, until a free or
            // empty name ends it.
            MsgBox(QStringLiteral("A template already exists with that name. Please choose another name"),
                   Prompt::Buttons::Ok, Prompt::Icon::None, QStringLiteral("Save Error"));
            // A refused name followed by Cancel stores nothing, though the list is still rebuilt.
            result = saveAsOrThrow(QString(), designer);
        } else {
            insertRow(stored, designer.positionsText());
            result.wroteRow = true;
            result.storedName = name;
        }
        result.rebuildList = true;
        // After a retry, result is the inner call's result, so printSaved follows whether that
        // call stored a row.
        if (result.wroteRow)
            designer.printSaved = true;
    }
    // Nothing stored (the name box cancelled or left empty): the change is still unsaved, so the
    // designer must still offer to save it when it closes.
    if (result.wroteRow)
        designer.changedTemplate = false;
    return result;
}

LayoutWriteResult PrintSettings::saveAs(const QString& name, LayoutDesignerState& designer) const
{
    try {
        // An AppError from any retry depth ends here with an empty result, leaving changedTemplate
        // and printSaved as they were.
        return saveAsOrThrow(name, designer);
    } catch (const AppError& e) {
        WriteErrorLog(e.logText(kErrorContext));
        return {};
    }
}

std::optional<PrintSettings> PrintSettings::load(const QString& name)
{
    // The lowest id wins when several rows share a name, so a second row with that name is never
    // loaded.
    const QList<QSqlRecord> rows = CurrentDatabase().query(
        QStringLiteral("SELECT * FROM print WHERE name = ? ORDER BY id LIMIT 1"), {EncodeQuote(name)});
    if (rows.isEmpty())
        return std::nullopt;
    return fromRecord(rows.first());
}

PrintSettings PrintSettings::fromRecord(const QSqlRecord& row)
{
    PrintSettings s;
    s.name = DecodeQuote(text(row, "name"));
    s.Orientation = whole(row, "Orientation");
    s.Margin = whole(row, "Margin");
    // fontSize, picsize and logoSize keep their fractions; the other numeric columns are rounded
    // to whole numbers.
    s.fontSize = number(row, "FontSize");
    s.FontName = text(row, "FontName");
    s.FontColour = text(row, "FontColour");
    s.FontBold = whole(row, "FontBold");
    s.FontItalic = whole(row, "FontItalic");
    s.titlefontSize = whole(row, "TitleFontSize");
    s.TitleFontName = text(row, "TitleFontName");
    s.TitleFontColour = text(row, "TitleFontColour");
    s.titleFontBold = whole(row, "TitleFontBold");
    s.titlefontitalic = whole(row, "TitleFontItalic");
    s.subjectfontSize = whole(row, "SubjectFontSize");
    s.subjectFontName = text(row, "SubjectFontName");
    s.subjectFontColour = text(row, "SubjectFontColour");
    s.subjectFontBold = whole(row, "SubjectFontBold");
    s.subjectfontitalic = whole(row, "SubjectFontItalic");
    s.showBorder = whole(row, "ShowBorder");
    s.whichgraphic = whole(row, "WhichGraphic");
    s.showShadow = whole(row, "ShowShadow");
    s.picsize = number(row, "PicSize");
    s.LineColour = text(row, "LineColour");
    s.generationChoice = whole(row, "Generationchoice");
    s.FieldChoices = text(row, "FieldChoices");
    s.picLeft = whole(row, "picLeft");
    s.picTop = whole(row, "picTop");
    s.objectPositions = text(row, "objectPositions");
    s.background = text(row, "background");
    s.logo = text(row, "logo");
    s.highlightChampions = whole(row, "highlightChampions");
    s.ChampionColour = text(row, "championColour");
    s.logoSize = number(row, "logoSize", 100);
    s.fieldOrder = text(row, "fieldOrder", kDefaultFieldOrder);
    // wrapLength has no column, so it is derived again on every read.
    s.computeWrapLength();
    return s;
}

QStringList StoredLayoutNames()
{
    QStringList names;
    for (const QSqlRecord& r : CurrentDatabase().query(QStringLiteral("SELECT name FROM print ORDER BY id")))
        names << DecodeQuote(r.value(0).toString());
    return names;
}

LayoutDeletion DeleteLayout(const QString& layoutName, bool noPrompt)
{
    if (!noPrompt) {
        const Prompt::Answer a = MsgBox(QStringLiteral("Remove ") + layoutName + QStringLiteral(" layout from this database?"),
                                        Prompt::Buttons::YesNo, Prompt::Icon::None, QStringLiteral("Delete Layout"));
        // Only Yes goes on; No gives Declined without touching the database.
        if (a != Prompt::Answer::Yes)
            return LayoutDeletion::Declined;
    }
    try {
        // Every row with the encoded name is removed, duplicates included; when no row matches,
        // the result still counts as Deleted.
        CurrentDatabase().exec(QStringLiteral("DELETE FROM print WHERE name = ?"), {EncodeQuote(layoutName)});
    } catch (const AppError& e) {
        WriteErrorLog(e.logText(kErrorContext));
        return LayoutDeletion::Failed;
    }
    return LayoutDeletion::Deleted;
}

LayoutWriteResult SaveLayoutCommand(const PrintSettings& settings, const QString& layoutName,
                                    LayoutDesignerState& designer)
{
    // A selected stored layout is updated without asking; no selection or a built-in layout goes
    // to saveAs, which asks for a name.
    if (!layoutName.isEmpty())
        return settings.save(false, layoutName, designer);
    return settings.saveAs(QString(), designer);
}

LayoutWriteResult SaveLayoutAsCommand(const PrintSettings& settings, LayoutDesignerState& designer)
{
    return settings.saveAs(QString(), designer);
}

LayoutWriteResult RenameLayoutCommand(const PrintSettings& settings, const QString& layoutName,
                                      LayoutDesignerState& designer)
{
    if (layoutName.isEmpty()) {
        MsgBox(QStringLiteral("Please select a layout from the list to rename."));
        return {};
    }
    // A new name is always asked for, and the old row stays until the copy under that name is
    // stored.
    LayoutWriteResult result = settings.saveAs(QString(), designer);
    // Without a copy under the new name the old row is the only one: keep it.
    if (result.wroteRow && DeleteLayout(layoutName, true) == LayoutDeletion::Deleted)
        result.rebuildList = true;
    return result;
}

bool DeleteLayoutCommand(const QString& layoutName, LayoutDesignerState& designer)
{
    if (layoutName.isEmpty()) {
        MsgBox(QStringLiteral("Please select a layout from the list to delete."));
        return false;
    }
    // Declined and Failed both give false, so the list is rebuilt only after a delete.
    if (DeleteLayout(layoutName, false) != LayoutDeletion::Deleted)
        return false;
    // The shown layout is no longer stored, so the designer may again offer to save it on close.
    designer.printSaved = false;
    return true;
}
