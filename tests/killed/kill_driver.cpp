// Runs one of the program's long operations on the herd in a test's home folder, so that a test can
// stop it (tests/killed/stop_before_change.cpp) at each change it makes to the files and then do the
// user's next step. kill_driver <home> open|replace|backup|restore <herd> [<backup>],
// kill_driver <home> swap <herd> <picture> <pedigree picture> (Bella's, in the pictures folder),
// kill_driver <home> copy <herd> <folder> (Copy to another location, with the pictures), or
// kill_driver <home> create <file name> (a new herd in the data folder, made and opened)
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/PictureRenames.h"
#include "core/Startup.h"
#include "exchange/Backup.h"
#include "exchange/FixData.h"
#include "records/PictureFiles.h"
#include "support/ScriptedPrompt.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QLocale>

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    if (args.size() < 4)
        return 2;
    PointUserFoldersAt(args[1]);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    auto state = std::make_unique<AppState>();
    state->setPrompt(std::make_unique<ScriptedPrompt>());
    state->setClock(std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 14), QTime(14, 5))));
    installAppState(std::move(state));
    SetDocumentsFolder();
    SetAppDataFolder();

    const QString& operation = args[2];
    const QString& herd = args[3];
    if (operation == QLatin1String("create")) {
        const bool made = CreateDatabaseFile(herd) && OpenDataFile(app().dataFolder + herd, app().dbMain);
        CloseDatabase();
        installAppState(nullptr);
        return made ? 0 : 1;
    }
    if (!OpenDataFile(herd, app().dbMain))
        return 3;
    bool done = true;
    if (operation == QLatin1String("replace"))
        done = FindAndReplace(QStringLiteral("tree"), QStringLiteral("Colour"), QStringLiteral("Black"),
                              QStringLiteral("White"))
                   .kind == FixOutcome::Kind::Done;
    else if (operation == QLatin1String("backup"))
        done = BackupDatabase(false);
    else if (operation == QLatin1String("restore") && args.size() > 4)
        done = RestoreBackupFile(args[4], herd);
    else if (operation == QLatin1String("swap") && args.size() > 5)
        done = SwapPictures(QStringLiteral("Bella"), PictureFolder() + args[4], PictureFolder() + args[5]);
    else if (operation == QLatin1String("copy") && args.size() > 4)
        done = CopyDataFolder(args[4], app().dataFolder, true, false);
    else if (operation != QLatin1String("open"))
        return 2;
    CloseDatabase();
    installAppState(nullptr);
    return done ? 0 : 1;
}
