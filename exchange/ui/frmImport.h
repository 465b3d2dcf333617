#pragma once

#include "core/ui/Form.h"

#include <QDialog>
#include <QSet>
#include <QString>
#include <QVector>
#include <memory>

class AppError;
class Database;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenuBar;
class QProgressBar;
class QProgressDialog;
class QPushButton;
class QRadioButton;

// The import wizard "Import": brings chosen animals (with their matings, treatments, weights and
// sales), all contacts or all print layouts of another data file or backup into the open data file.
// The chosen file is never read itself: it is copied into the import folder and the copy is opened.
// A backup of every data file is made when the window loads.
class frmImport : public Form<QDialog, frmImport> {
    Q_OBJECT
public:
    frmImport();
    ~frmImport() override;

    QGroupBox* fmeProgram;
    QVector<QRadioButton*> optImport; // 0 data file, 1 CSV file
    QPushButton* cmdOpen;
    QLabel* lblStep3;
    QListWidget* lstImport;
    QPushButton* cmdSelectAll;
    QPushButton* cmdClear;
    QGroupBox* fmeStep4;
    QLabel* Label4;
    QCheckBox* chkLayouts;
    QCheckBox* chkMyRecords;
    QCheckBox* chkBreeder;
    QCheckBox* chkOwner;
    QCheckBox* chkDuplicates;
    QCheckBox* chkKeepSold;
    QPushButton* cmdImport;
    QGroupBox* Frame2;
    QLabel* lblDirections;
    QLabel* lblSuccessful;

    QMenuBar* menuBar;
    QAction* mnuRestore;
    QAction* mnuExit;
    QAction* mnuImportOwn;
    QAction* mnuImportOtherBreeder;
    QAction* mnuImportContacts;

    // Only while animals are imported: the progress, one step per selected name, with its Stop
    // button cmdStop. It is modal to the whole program, so nothing else changes the file meanwhile.
    QProgressDialog* dlgProgress = nullptr;
    QProgressBar* prgImport = nullptr;
    QPushButton* cmdStop = nullptr;

    void showBoxes(bool animalMode);
    void FindDatabaseFile();
    // shownAs: the file as the user chose it, named in a message instead of path.
    bool OpenImportFile(const QString& path, const QString& shownAs = {});
    void ChooseSelect(bool selected);
    void ImportLayouts();

    void chkLayouts_Click();
    void chkMyRecords_Click();
    void cmdOpen_Click();
    void cmdSelectAll_Click();
    void cmdClear_Click();
    void cmdImport_Click();
    void mnuImportOwn_Click();
    void mnuImportOtherBreeder_Click();
    void mnuImportContacts_Click();
    void mnuExit_Click();
    void mnuRestore_Click();

    // The folder the copies go into: dataFolder & "Import/".
    QString importFolder;
    // The opened import copy; empty until an Open step succeeds.
    std::unique_ptr<Database> importDb;
    // False when the backup made at load failed and the user chose not to go on.
    bool goOn() const { return m_goOn; }

protected:
    void load() override;
    void queryUnload(QCloseEvent* event, UnloadMode mode) override;

private:
    void showResult(const QString& text, bool failed);
    // Nothing was imported: the label turns red and a box tells why.
    void showFailure(const AppError& error);
    // Nothing in the window can start another change while an import runs.
    void lockControls(bool locked);
    void showProgress(int total);
    bool m_goOn = true;
    bool m_busy = false;
    bool m_stop = false;
    // Of a CSV file's conversion: the stored names of the animals written without their values past
    // the last heading, and the file's name; empty for a data file.
    QSet<QString> m_cutNames;
    QString m_cutFrom;
};

// Exchange > "Import Records" (modal) and "Import Pedigree Templates" (not modal, templates only).
void ShowImportWizard(bool templatesOnly);
