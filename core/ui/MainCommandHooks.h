#pragma once

#include <QString>
#include <functional>

// The windows and routines of other parts of the program that the main window's commands open or
// run. Each part sets its entries where the windows are wired together (app/UiHooks.cpp); a
// command whose entry is empty is disabled in the menus and on the toolbar. The main window's own
// steps (selecting a page, setting editMode, the commands' questions and messages) run before an
// entry is called, so an entry does only what its comment says.
struct MainCommandHooks {
    // The animal editor frmAdd, shown without waiting; editMode is already set.
    enum class EditorOpen {
        NewAnimal,     // an empty editor
        CopyOfCurrent, // then OptUpdate(0): saving makes a new copy of the loaded animal
        CurrentAnimal, // then the current animal's name goes into its searchList and searchList_Click runs
    };
    std::function<void(EditorOpen)> showAnimalEditor;

    // Add menu: selects the Breeding page's search option "Name" (optSearch(1)), then shows the
    // mating editor frmAddBreed.
    std::function<void()> showMatingEditor;
    std::function<void()> showSaleEditor;  // frmAddSold
    std::function<void()> addContact;      // the Contacts page's cmdAddContact_Click
    std::function<void()> addExpense;      // the Finance page's CmdAddExpense_Click (the animal editor's link)

    // The result list's Options pop-up: the record editors, shown without waiting.
    std::function<void()> showNotesEditor;     // frmAddNotes
    std::function<void()> showJournalEditor;   // frmAddJournal
    std::function<void()> showWeightEditor;    // frmWeight
    std::function<void()> showHealthEditor;    // frmAddHealth
    std::function<void()> showTreatmentEditor; // frmVaccination
    std::function<void()> showShowEditor;      // frmAddShow

    // View menu.
    std::function<void()> fillProgramInfo;          // the home page's program information (FillProgramInfo)
    std::function<void()> showCageList;             // frmCage
    std::function<void()> showInbreedingCalculator; // frmCalculator, modal
    std::function<void()> showPrintDesigner;        // frmPrint, for currentAnimal

    // Database menu.
    std::function<void(bool showResult)> backupDatabase; // BackupDatabase
    std::function<void()> showBackupFolderChooser;       // frmChooseFolder
    std::function<void()> copyToRemovableMedia;          // the folder chooser, opened on removable media
    // frmFtp.UploadFile: uploads a dated copy of the data file at path without waiting; done(true)
    // follows on success, done(false) after the failure was shown; nothing follows when the upload
    // was refused or the program ends first.
    std::function<void(const QString& path, std::function<void(bool uploaded)> done)> uploadToArchive;
    std::function<void()> showRepairWindow;              // frmSQL

    // Exchange menu.
    // The import wizard frmImport: modal for records; for templates only, shown without waiting
    // with its box chkLayouts ticked.
    std::function<void(bool templatesOnly)> showImportWizard;
    std::function<void()> importPedigreeHtml; // ImportPedigreeHtml
    std::function<void()> savePedigreeHtml;   // SavePedigreeHtml
    std::function<void()> exportAllToCsv;     // ExportAllToCsv

    // Help menu.
    std::function<void()> showNews;                    // the home page's news (GetNews)
    std::function<void(bool quiet)> checkForNewVersion; // frmFtp.GetNetVersion

    // Start screen: its Update button (frmFtp.downloadUpdate of the version offered).
    std::function<void(const QString& version)> downloadUpdate;

    // Windows of a higher part that a lower part's page opens.
    // The pedigree's double click: the animal editor with the animal animalName gives (its name as
    // shown, read after the open editor's question, whose save may redraw the pedigree) loaded, the
    // current animal shown again when it closes (EditAnimalFromPedigree).
    std::function<void(const std::function<QString()>& animalName)> editAnimalFromPedigree;
    // The print designer's picture button: the picture manager of that animal (ShowPictureManager).
    std::function<void(const QString& animalName)> showPictureManager;
};

// The one set of entries of the program.
MainCommandHooks& mainCommandHooks();
