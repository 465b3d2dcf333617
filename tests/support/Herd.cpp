/*
 * Fills the open main database with rows for tests and reads from it. addRow builds one
 * parameterised INSERT from fixed leading columns plus a map, ends the process with qFatal on
 * error, and returns the new row's id; the four Add functions wrap it with their table names. The
 * other helpers set rabbit terms and intervals on the current user, print a query plan, build
 * show-record note text, and set up recorded picture renames that end with the database closed.
 */
#include "support/Herd.h"

#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/User.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QStringList>

namespace {
// Map entries follow the fixed names in key order, with one "?" per name. For example, table tree,
// names {name} and columns {sex} give "INSERT INTO tree (name, sex) VALUES (?, ?)". Values are
// bound as parameters; the table and column names go into the SQL text.
qint64 addRow(const QString& table, QStringList names, QVariantList values, const QVariantMap& columns)
{
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        names << it.key();
        values << it.value();
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, names.join(QLatin1String(", ")),
                                 QStringList(names.size(), QStringLiteral("?")).join(QLatin1String(", ")));
    try {
        app().dbMain->exec(sql, values);
    } catch (const AppError& e) {
        // qFatal ends the whole test process, so a bad column stops the run at once.
        qFatal("Adding a row to %s: %s", qPrintable(table), qPrintable(e.description()));
    }
    return app().dbMain->lastInsertId();
}
} // namespace

qint64 AddAnimal(const QString& name, const QVariantMap& columns)
{
    return addRow(QStringLiteral("tree"), {QStringLiteral("name")}, {name}, columns);
}

qint64 AddStockAnimal(const QString& name, const QString& sex, const QVariantMap& more)
{
    // These defaults come first; insert(more) replaces any key given in both, so the caller's
    // values win.
    QVariantMap columns{{"sex", sex}, {"owner", -1}, {"deceased", 0}, {"sold", 0}, {"breeder", -1}};
    columns.insert(more);
    return AddAnimal(name, columns);
}

qint64 AddMating(const QVariantMap& columns)
{
    return addRow(QStringLiteral("Breeding"), {}, {}, columns);
}

qint64 AddSale(const QVariantMap& columns)
{
    return addRow(QStringLiteral("soldstock"), {}, {}, columns);
}

void UseRabbitSettings()
{
    // A user is made when none is loaded, so tests without a login still get the settings.
    if (!app().currentUser)
        app().currentUser = std::make_shared<User>();
    User& u = *app().currentUser;
    u.Animaltype = QStringLiteral("Rabbit");
    u.Father = QStringLiteral("Sire");
    u.Mother = QStringLiteral("Dam");
    u.Male = QStringLiteral("Buck");
    u.Female = QStringLiteral("Doe");
    u.Gestation = 31;
    u.NestBox = 25;
    u.Rebreed = 42;
    u.Wean = 56;
    u.Tag = 70;
}

QString QueryPlan(const QString& sql)
{
    QStringList lines;
    QVariantList params;
    // One placeholder value per "?" ("x0", "x1", ...), so the statement can be prepared without
    // real data.
    for (qsizetype i = 0; i < sql.count(QLatin1Char('?')); ++i)
        params << QStringLiteral("x%1").arg(i);
    // Each EXPLAIN QUERY PLAN row carries its step's text in its detail column; the steps are
    // joined one per line.
    for (const QSqlRecord& r : app().dbMain->query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params))
        lines << r.value(QStringLiteral("detail")).toString();
    return lines.join(QLatin1Char('\n'));
}

QString ShowRecordNotes(int shows, const QString& separator)
{
    static const char* const towns[] = {"Ashford", "Maidstone", "Canterbury", "Tonbridge"};
    static const char* const awards[] = {"BOB", "BIS", "Reserve", "1st"};
    QStringList entries;
    // For example, i = 1 gives "S01 Maidstone 2001 Open BOB;" (towns[1], awards[0]) and i = 4
    // gives "S04 Ashford 2004 Open BIS;" (towns[0], awards[1]).
    for (int i = 1; i <= shows; ++i)
        entries << QStringLiteral("S%1 %2 %3 Open %4;")
                       .arg(i, 2, 10, QLatin1Char('0'))
                       .arg(QLatin1String(towns[i % 4]))
                       .arg(2000 + i)
                       .arg(QLatin1String(awards[(i / 4) % 4]));
    return entries.join(separator);
}

QList<PictureRenamePlan> CutOffTitlesAfterCommit(int count, const QString& pictures)
{
    QList<AnimalRename> renames;
    {
        // Each animal named "CH Star i" gets a one-byte picture file "CH Star i(0).jpg" in
        // pictures. If a file cannot be written, the function returns an empty list before commit.
        Database::Transaction adding(*app().dbMain);
        for (int i = 0; i < count; ++i) {
            const QString old = QStringLiteral("CH Star %1").arg(i);
            renames.append({AddAnimal(old), old, QStringLiteral("Star %1").arg(i)});
            QFile picture(QDir(pictures).filePath(old + QStringLiteral("(0).jpg")));
            if (!picture.open(QIODevice::WriteOnly) || picture.write("p") != 1)
                return {};
        }
        adding.commit();
    }
    QList<PictureRenamePlan> plans = PlanPictureRenames(PictureListing(PictureFolder()), renames);
    // Each plan's stored names are taken from the rename at the same index.
    for (qsizetype i = 0; i < plans.size(); ++i) {
        plans[i].dataFile = app().dataFileName;
        plans[i].oldStoredName = renames[i].oldName;
        plans[i].newStoredName = renames[i].newName;
    }
    RecordPictureRenames(plans);
    // The "CH " titles are cut in the table only after the renames are recorded; substr from 4
    // turns "CH Star 3" into "Star 3".
    app().dbMain->exec(QStringLiteral("UPDATE tree SET name = substr(name, 4) WHERE name LIKE 'CH %'"));
    CloseDatabase();
    return plans;
}
