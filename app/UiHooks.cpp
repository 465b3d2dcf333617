#include "app/UiHooks.h"

#include "app/HerdHooks.h"
#include "breeding/ui/BreedingPage.h"
#include "breeding/ui/frmAddSold.h"
#include "breeding/ui/frmCalculator.h"
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/ui/Form.h"
#include "core/ui/MainCommandHooks.h"
#include "core/ui/frmNewUser.h"
#include "exchange/Backup.h"
#include "exchange/CsvExport.h"
#include "exchange/PedigreeHtml.h"
#include "exchange/ui/BackupCommands.h"
#include "exchange/ui/PedigreeHtmlCommands.h"
#include "exchange/ui/frmFtp.h"
#include "exchange/ui/frmImport.h"
#include "exchange/ui/frmSQL.h"
#include "mainwindow/Calendar.h"
#include "mainwindow/StartScreen.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/HomePage.h"
#include "mainwindow/ui/frmOpenFile.h"
#include "mainwindow/ui/frmTree.h"
#include "printing/ui/frmPrint.h"
#include "records/ui/AnimalEditorCommands.h"
#include "records/ui/frmAddHealth.h"
#include "records/ui/frmAddJournal.h"
#include "records/ui/frmAddNotes.h"
#include "records/ui/frmCage.h"
#include "records/ui/frmPictures.h"
#include "records/ui/frmVaccination.h"
#include "records/ui/frmWeight.h"
#include "core/ui/WidgetPrompt.h"

#include <QAbstractItemView>
#include <QApplication>

void InstallUiHooks()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    MainCommandHooks& commands = mainCommandHooks();
    commands.showAnimalEditor = OpenAnimalEditor;
    commands.editAnimalFromPedigree = EditAnimalFromPedigree;
    commands.showPictureManager = ShowPictureManager;
    commands.showCageList = ShowCageList;
    commands.showJournalEditor = ShowJournalEditor;
    commands.showNotesEditor = ShowNotesEditor;
    commands.showHealthEditor = ShowHealthEditor;
    commands.showTreatmentEditor = ShowTreatmentEditor;
    commands.showWeightEditor = ShowWeightEditor;
    InstallHerdHooks();
    commands.showMatingEditor = AddMatingEvent;
    commands.showSaleEditor = [] { ShowSaleEditor(); };
    commands.showInbreedingCalculator = ShowInbreedingCalculator;
    commands.fillProgramInfo = [] { frmTree::instance()->fmeMainInfo->ShowDatabaseInfo(); };
    commands.showNews = [] { frmTree::instance()->fmeMainInfo->ShowProgramNews(); };
    commands.exportAllToCsv = ExportAllToCsv;
    commands.savePedigreeHtml = [] { SavePedigreeHtml(); };
    commands.importPedigreeHtml = ImportPedigreeHtml;
    commands.showPrintDesigner = ShowPrintDesigner;
    commands.backupDatabase = [](bool showResult) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        BackupDatabase(showResult);
        QApplication::restoreOverrideCursor();
    };
    commands.showBackupFolderChooser = [] { frmChooseFolder::Show(QuestionParent()); };
    commands.copyToRemovableMedia = [] { CopyToRemovableMedia(QuestionParent()); };
    commands.showImportWizard = ShowImportWizard;
    commands.showRepairWindow = ShowRepairWindow;
    commands.uploadToArchive = [](const QString& path, std::function<void(bool)> done) {
        // A window left from an earlier use goes, so the upload's window loads afresh; one that is
        // still transferring stays and refuses.
        if (frmFtp::isLoaded() && !frmFtp::loaded()->busy())
            frmFtp::unload();
        frmFtp::instance()->UploadFile(path, std::move(done));
    };
    commands.checkForNewVersion = [](bool quiet) { frmFtp::instance()->GetNetVersion(quiet); };
    commands.downloadUpdate = [](const QString& version) { frmFtp::instance()->downloadUpdate(version); };
    AppEvents& ev = appEvents();
    ev.searchListText = [] { return frmTree::isLoaded() ? frmTree::loaded()->searchListText() : QString(); };
    // The main window shows the recent list in its own load: a window that is not up yet is not
    // built for it, or every start would build and load the window twice.
    QObject::connect(&ev, &AppEvents::showRecentList, &ev, [](const QStringList& names) {
        if (frmTree::isLoaded())
            frmTree::loaded()->ShowRecentList(names);
    });
    QObject::connect(&ev, &AppEvents::unloadAllWindows, &ev, [] { UnloadAllForms(); });
    QObject::connect(&ev, &AppEvents::closeWindowByCaption, &ev, [](const QString& caption) {
        const auto widgets = QApplication::topLevelWidgets();
        for (QWidget* w : widgets) {
            if (w->property("brevalonForm").toBool() && w->windowTitle() == caption) {
                UnloadForm(w);
                return;
            }
        }
    });
    QObject::connect(&ev, &AppEvents::fileDisplayMessage, &ev, [](const QString& text) {
        // Loading the start screen here would run its whole load (opening files) in the middle of an open.
        if (frmOpenFile::isLoaded())
            frmOpenFile::loaded()->ShowMessage(text);
    });
    QObject::connect(&ev, &AppEvents::restoreBackupFromDrive, &ev, [] {
        RestoreFromBackup(QuestionParent());
        if (frmOpenFile::isLoaded())
            frmOpenFile::loaded()->LoadFiles(); // a backup restored under a new name gets its tile
    });
    QObject::connect(&ev, &AppEvents::restoreBackupFromArchive, &ev, [] { frmFtp::instance()->GetArchiveFileList(); });
    QObject::connect(&ev, &AppEvents::showStartScreen, &ev, [] { frmOpenFile::ShowScreen(); });
    QObject::connect(&ev, &AppEvents::showStartScreenWithNewFile, &ev, [] {
        const bool screenUp = frmOpenFile::isLoaded();
        frmOpenFile::ShowScreen();
        if (screenUp && frmOpenFile::isLoaded())
            frmOpenFile::loaded()->LoadFiles();
    });
    QObject::connect(&ev, &AppEvents::unloadStartScreen, &ev, [] { frmOpenFile::unload(); });
    QObject::connect(&ev, &AppEvents::showMainWindow, &ev, [] { frmTree::instance()->show(); });
    QObject::connect(&ev, &AppEvents::unloadMainWindow, &ev, [] { frmTree::unload(); });
    QObject::connect(&ev, &AppEvents::showTreeTab, &ev, [](const QString& key) {
        frmTree* w = frmTree::instance();
        // Selecting "Individual" first makes the wanted tab's selection a change, so its page reloads.
        const int individual = TabIndexOfKey(QStringLiteral("Individual"));
        const bool reloads = w->TabStrip1->currentIndex() != individual;
        w->TabStrip1->setCurrentIndex(individual);
        const QPointer<frmTree> shown(w);
        QCoreApplication::processEvents();
        if (!shown)
            return; // the window went with its herd meanwhile
        if (TabIndexOfKey(key) != individual)
            w->TabStrip1->setCurrentIndex(TabIndexOfKey(key));
        else if (!reloads)
            w->TabStrip1_Click(); // already on the tab: a selection is no change, so reload it here
    });
    // The set-up wizard edits the settings of the file it was loaded on: another file's opening
    // closes it, and a later showing loads it afresh for the open file.
    QObject::connect(&ev, &AppEvents::dataFileOpened, &ev, [](const QString& path) {
        RememberLastDataFile(path); // the herd last used, whose settings the start screen follows
        if (frmNewUser::isLoaded() && frmNewUser::loaded()->dataFileName() != path)
            frmNewUser::loaded()->Discard();
    });
    QObject::connect(&ev, &AppEvents::herdLeft, &ev, [] { GiveUpCalendarPages(); });
    QObject::connect(&ev, &AppEvents::showSetupWizard, &ev, [](const QStringList& missingBoxes) {
        if (frmNewUser::isLoaded() && frmNewUser::loaded()->dataFileName() != app().dataFileName)
            frmNewUser::loaded()->Discard();
        frmNewUser* wizard = frmNewUser::instance();
        wizard->MarkMissingBoxes(missingBoxes);
        ShowInFront(wizard);
    });
    QObject::connect(&ev, &AppEvents::removeSelectedSearchResult, &ev, [] {
        if (!frmTree::isLoaded())
            return;
        auto* list = frmTree::loaded()->findChild<QAbstractItemView*>(QStringLiteral("searchList"));
        if (!list || !list->selectionModel())
            return;
        const QModelIndexList rows = list->selectionModel()->selectedIndexes();
        if (rows.isEmpty())
            return;
        list->model()->removeRow(rows.first().row(), rows.first().parent());
        frmTree::loaded()->ShowResultsCount(); // the count and the summary line follow at once
    });
}
