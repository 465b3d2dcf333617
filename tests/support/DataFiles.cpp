#include "support/DataFiles.h"

#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "support/ScriptedPrompt.h"

#include <QFile>
#include <QTest>

QString NewDataFile(const QString& name)
{
    const QString path = app().dataFolder + name + QStringLiteral(".cav");
    if (!CreateDatabaseFile(name + QStringLiteral(".cav")))
        qFatal("NewDataFile: cannot create %s", qPrintable(path));
    auto* scripted = dynamic_cast<ScriptedPrompt*>(&app().prompt());
    if (scripted) {
        scripted->passOver = [](const Prompt::Box& box) {
            return box.title == QLatin1String("Error") &&
                   box.text.startsWith(QLatin1String("Brevalon needs some information"));
        };
    }
    const bool opened = OpenDataFile(path, app().dbMain);
    if (scripted)
        scripted->passOver = nullptr;
    if (!opened)
        qFatal("NewDataFile: cannot open %s", qPrintable(path));
    return path;
}

void MakeRawFile(const QString& path, const QStringList& statements)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("MakeRawFile: cannot write %s", qPrintable(path));
    f.close();
    Database db;
    if (!db.open(path))
        qFatal("MakeRawFile: %s", qPrintable(db.lastError()));
    for (const QString& sql : statements)
        db.exec(sql);
}
