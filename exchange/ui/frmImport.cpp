/*
 * The import window copies records from another Brevalon database or a CSV file into the open
 * database, app().dbMain. Open copies the chosen file into the data folder's "Import" folder,
 * converting a CSV first, opens that copy as importDb and lists its importable names. Import then
 * copies the selected animals under the status rules of the check boxes, or, with "Pedigree
 * Templates only", copies the templates. m_busy is set while a file opens or an import runs, so a
 * second click is ignored and queryUnload keeps the window open. An animal import runs on the UI
 * thread and processes events from its progress callback, so the Stop button, which sets m_stop,
 * and the end of the session are both heard.
 */
#include "exchange/ui/frmImport.h"

#include "core/ui/Colours.h"
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/DataFile.h"
#include "core/Database.h"
#include "core/Errors.h"
#include "core/Logs.h"
#include "core/Numbers.h"
#include "core/Prompt.h"
#include "core/SessionEnd.h"
#include "core/TextUtils.h"
#include "core/Utilities.h"
#include "core/ui/CutTexts.h"
#include "core/ui/FileChooser.h"
#include "core/ui/MainView.h"
#include "exchange/Backup.h"
#include "exchange/CsvImport.h"
#include "exchange/RecordImport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace {

// The direction texts are joined with CR LF, and shown() turns each CR LF into "\n" before a label
// shows it; message boxes use CR LF as their line break.
const QString kCrLf = QStringLiteral("\r\n");
const QString kAnimalImportTip =
    QStringLiteral("Start importing the selected animals on the list into your currently opened database file");

// The steps are numbered to match the captions: "(5) Import" in animal mode, and "(3) Import" in
// the template mode of templateDirections.
QString animalDirections()
{
    return QStringList{QStringLiteral("1. Choose a database type"), QStringLiteral("2. Open a database for import"),
                       QStringLiteral("3. Select records from the list"), QStringLiteral("4. Choose Status "),
                       QStringLiteral("5. Click Import")}
        .join(kCrLf);
}

QString templateDirections()
{
    return QStringList{QStringLiteral("1. Choose a database type"), QStringLiteral("2. Open a database for template import"),
                       QStringLiteral("3. Click Import")}
        .join(kCrLf);
}

// Shows the labels' CR LF line breaks as line breaks.
QString shown(const QString& text)
{
    QString t = text;
    return t.replace(kCrLf, QStringLiteral("\n"));
}

// Gives the widget its object name and returns it, so each control is created and named in one
// expression.
template <class T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Example: done 12 of total 300 gives "Importing 12 of 300 ...", with both counts written by
// CountText.
QString progressText(int done, int total)
{
    return QStringLiteral("Importing %1 of %2 ...").arg(CountText(done), CountText(total));
}

// Shows the wait cursor for the life of the object and restores it when the scope ends, also when
// an exception leaves the scope; nested uses stack as Qt's override cursors do.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

frmImport::frmImport()
{
    setWindowTitle(QStringLiteral("Import"));
    auto* root = new QVBoxLayout(this);

    menuBar = named(new QMenuBar(this), "menuBar");
    root->setMenuBar(menuBar);
    QMenu* file = menuBar->addMenu(QStringLiteral("&File"));
    mnuRestore = file->addAction(QStringLiteral("&Restore from backup"));
    mnuRestore->setObjectName(QStringLiteral("mnuRestore"));
    mnuExit = file->addAction(QStringLiteral("&Exit"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    QMenu* presets = menuBar->addMenu(QStringLiteral("&Preset Options"));
    presets->setObjectName(QStringLiteral("mnuPresetOptions"));
    mnuImportOwn = presets->addAction(QStringLiteral("&Import my own records"));
    mnuImportOwn->setObjectName(QStringLiteral("mnuImportOwn"));
    mnuImportOtherBreeder = presets->addAction(QStringLiteral("Import from another &Breeder"));
    mnuImportOtherBreeder->setObjectName(QStringLiteral("mnuImportOtherBreeder"));
    mnuImportContacts = presets->addAction(QStringLiteral("Import &Contacts Only"));
    mnuImportContacts->setObjectName(QStringLiteral("mnuImportContacts"));
    // The presets import from importDb, so they stay off until FindDatabaseFile has opened a file.
    for (QAction* a : {mnuImportOwn, mnuImportOtherBreeder, mnuImportContacts})
        a->setEnabled(false);

    auto* columns = new QHBoxLayout;
    root->addLayout(columns);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    fmeProgram = named(new QGroupBox(QStringLiteral("(1) Import from"), this), "fmeProgram");
    auto* programLayout = new QVBoxLayout(fmeProgram);
    // Index 0 is a Brevalon file and index 1 is CSV; FindDatabaseFile checks only optImport[1].
    optImport = {named(new QRadioButton(QStringLiteral("Brevalon database (cav, bak)"), fmeProgram), "optImport0"),
                 named(new QRadioButton(QStringLiteral("Other (csv)"), fmeProgram), "optImport1")};
    optImport[0]->setChecked(true);
    cmdOpen = named(new QPushButton(QStringLiteral("(2) Open"), fmeProgram), "cmdOpen");
    cmdOpen->setToolTip(QStringLiteral("Open a Brevalon database for import"));
    programLayout->addWidget(optImport[0]);
    programLayout->addWidget(optImport[1]);
    programLayout->addWidget(cmdOpen);
    left->addWidget(fmeProgram);

    lblStep3 = named(new QLabel(QStringLiteral("(3) Click names on list to select records"), this), "lblStep3");
    lstImport = named(new QListWidget(this), "lstImport");
    // In MultiSelection mode a click toggles an item without a modifier key; cmdImport_Click
    // collects every selected item.
    lstImport->setSelectionMode(QAbstractItemView::MultiSelection);
    CutTextsInMiddle(lstImport);
    lstImport->setMinimumHeight(220);
    auto* selectButtons = new QHBoxLayout;
    cmdSelectAll = named(new QPushButton(QStringLiteral("Select All"), this), "cmdSelectAll");
    cmdSelectAll->setToolTip(QStringLiteral("Select all records on the list for import"));
    cmdClear = named(new QPushButton(QStringLiteral("Clear Selections"), this), "cmdClear");
    cmdClear->setToolTip(QStringLiteral("Clear all selections"));
    selectButtons->addWidget(cmdSelectAll);
    selectButtons->addWidget(cmdClear);
    left->addWidget(lblStep3);
    left->addWidget(lstImport, 1);
    left->addLayout(selectButtons);
    // Without the list (templates only) the space goes below the first step, not into it.
    fmeProgram->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    left->addStretch(0);

    fmeStep4 = named(new QGroupBox(QStringLiteral("(4) Status"), this), "fmeStep4");
    auto* statusLayout = new QVBoxLayout(fmeStep4);
    Label4 = named(new QLabel(QStringLiteral("Choose one or more check boxes"), fmeStep4), "Label4");
    chkLayouts = named(new QCheckBox(QStringLiteral("Pedigree Templates only"), fmeStep4), "chkLayouts");
    chkMyRecords = named(new QCheckBox(QStringLiteral("Don't change Status"), fmeStep4), "chkMyRecords");
    chkBreeder = named(new QCheckBox(QStringLiteral("Make all - I am the breeder"), fmeStep4), "chkBreeder");
    chkOwner = named(new QCheckBox(QStringLiteral("Make all - I am the owner"), fmeStep4), "chkOwner");
    chkDuplicates = named(new QCheckBox(QStringLiteral("Don't import duplicates"), fmeStep4), "chkDuplicates");
    chkDuplicates->setChecked(true);
    chkKeepSold = named(new QCheckBox(QStringLiteral("Include Sold Stock details"), fmeStep4), "chkKeepSold");
    chkKeepSold->setToolTip(QStringLiteral("If you weren't the seller then Sale details will not apply"));
    cmdImport = named(new QPushButton(QStringLiteral("(5) Import"), fmeStep4), "cmdImport");
    cmdImport->setToolTip(kAnimalImportTip);
    // Stays off until a file has opened.
    cmdImport->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{Label4, chkLayouts, chkMyRecords, chkBreeder, chkOwner, chkDuplicates,
                                                      chkKeepSold, cmdImport})
        statusLayout->addWidget(w);
    right->addWidget(fmeStep4);

    Frame2 = named(new QGroupBox(QStringLiteral("Directions"), this), "Frame2");
    auto* directionsLayout = new QVBoxLayout(Frame2);
    lblDirections = named(new QLabel(Frame2), "lblDirections");
    directionsLayout->addWidget(lblDirections);
    right->addWidget(Frame2);
    right->addStretch(1);

    lblSuccessful = named(new QLabel(this), "lblSuccessful");
    lblSuccessful->setWordWrap(true);
    SetTextColour(lblSuccessful, QColor(0x00, 0x00, 0xFF));
    root->addWidget(lblSuccessful);

    // These connect to toggled rather than clicked, so a setChecked from ShowImportWizard or a
    // preset also runs the handler; toggled fires only when the state actually changes.
    connect(chkLayouts, &QCheckBox::toggled, this, [this] { chkLayouts_Click(); });
    connect(chkMyRecords, &QCheckBox::toggled, this, [this] { chkMyRecords_Click(); });
    connect(cmdOpen, &QPushButton::clicked, this, [this] { cmdOpen_Click(); });
    connect(cmdSelectAll, &QPushButton::clicked, this, [this] { cmdSelectAll_Click(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(cmdImport, &QPushButton::clicked, this, [this] { cmdImport_Click(); });
    // A press on the list clears the result of the previous import.
    connect(lstImport, &QListWidget::itemPressed, this, [this] { lblSuccessful->clear(); });
    connect(mnuImportOwn, &QAction::triggered, this, [this] { mnuImportOwn_Click(); });
    connect(mnuImportOtherBreeder, &QAction::triggered, this, [this] { mnuImportOtherBreeder_Click(); });
    connect(mnuImportContacts, &QAction::triggered, this, [this] { mnuImportContacts_Click(); });
    connect(mnuExit, &QAction::triggered, this, [this] { mnuExit_Click(); });
    connect(mnuRestore, &QAction::triggered, this, [this] { mnuRestore_Click(); });
    resize(640, 480);
}

frmImport::~frmImport() = default;

// The backup runs under the wait cursor. On success the user is told and m_goOn is not touched. On
// failure m_goOn becomes true only when the user answers Yes, and ShowImportWizard unloads a new
// window whose m_goOn is false.
void frmImport::load()
{
    lblDirections->setText(shown(animalDirections()));
    bool backedUp = false;
    {
        BusyCursor busy;
        backedUp = BackupDatabase(false);
    }
    if (backedUp) {
        MsgBox(QStringLiteral("A backup copy of your present database has just been made so you can reverse import changes."),
               Prompt::Buttons::Ok, Prompt::Icon::Information, QStringLiteral("Brevalon Backup"));
        return;
    }
    m_goOn = MsgBox(QStringLiteral("A backup copy of your present database could not be made, so import changes "
                                   "cannot be reversed from a backup.") +
                        kCrLf + QStringLiteral("Do you want to continue?"),
                    Prompt::Buttons::YesNo, Prompt::Icon::Exclamation, QStringLiteral("Brevalon Backup"), 2) ==
             Prompt::Answer::Yes;
}

// animalMode false is template mode: the status boxes are disabled and the list controls hidden,
// and the steps are renumbered. Going back calls chkMyRecords_Click, because enabling all five
// boxes would otherwise enable the "Make all" boxes while "Don't change Status" is ticked.
void frmImport::showBoxes(bool animalMode)
{
    for (QCheckBox* box : {chkBreeder, chkDuplicates, chkKeepSold, chkMyRecords, chkOwner})
        box->setEnabled(animalMode);
    if (animalMode)
        chkMyRecords_Click(); // the "Make all" boxes follow "Don't change Status" again
    for (QWidget* w : std::initializer_list<QWidget*>{lstImport, lblStep3, cmdSelectAll, cmdClear})
        w->setVisible(animalMode);
    lblDirections->setText(shown(animalMode ? animalDirections() : templateDirections()));
    cmdImport->setText(animalMode ? QStringLiteral("(5) Import") : QStringLiteral("(3) Import"));
    cmdImport->setToolTip(animalMode ? kAnimalImportTip : QStringLiteral("Import All Templates"));
    fmeStep4->setTitle(animalMode ? QStringLiteral("(4) Status") : QStringLiteral("Status"));
}

void frmImport::chkLayouts_Click()
{
    showBoxes(!chkLayouts->isChecked());
}

void frmImport::chkMyRecords_Click()
{
    // Example: with "Don't change Status" ticked, the breeder and owner boxes are disabled. Only
    // their enabled state changes; their ticks stay.
    const bool free = !chkMyRecords->isChecked() && !chkLayouts->isChecked();
    chkBreeder->setEnabled(free);
    chkOwner->setEnabled(free);
}

void frmImport::cmdOpen_Click()
{
    // Ignored while a file opens or an import runs.
    if (m_busy)
        return;
    lblSuccessful->clear();
    FindDatabaseFile();
}

void frmImport::FindDatabaseFile()
{
    // The folder is worked out again on every open from app().dataFolder. If it cannot be made,
    // the error is shown and nothing else happens.
    importFolder = app().dataFolder + QStringLiteral("Import/");
    try {
        EnsureFolder(importFolder);
    } catch (const AppError& e) {
        MsgBox(e.description(), Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Import"));
        return;
    }
    // A CSV file needs the user's consent to the format notice before the file chooser appears.
    const bool csv = optImport[1]->isChecked();
    if (csv &&
        MsgBox(QStringLiteral("A suitable text file containing comma-separated values from any other program can be "
                              "imported provided it is formatted correctly.") +
                   kCrLf + QStringLiteral("See the help file under Importing & Exporting for directions.") + kCrLf +
                   QStringLiteral("Do you want to continue now?"),
               Prompt::Buttons::YesNo, Prompt::Icon::None, QStringLiteral("Before you begin!")) != Prompt::Answer::Yes)
        return;
    const QString chosen = fileChooser().openFile(this, QStringLiteral("Open File"), app().dataFolder,
                                                  csv ? QStringLiteral("Comma-separated values file (*.csv);;Unicode text (*.txt)")
                                                      : QStringLiteral("Brevalon Files (*.cav *.bak)"));
    if (chosen.isEmpty())
        return; // cancelled: the list and the open copy stay as they were
    if (csv) {
        // Refused before the copy: a pipe would make it wait for ever.
        try {
            CheckRegularFile(chosen, QStringLiteral("The file ") + QDir::toNativeSeparators(chosen) +
                                         QStringLiteral(" cannot be imported."));
        } catch (const AppError& e) {
            MsgBox(e.description(), Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Import"));
            return;
        }
    }

    // The block below has no early return, so the button caption and m_busy are restored after it
    // whether or not the open succeeded.
    m_busy = true;
    cmdOpen->setEnabled(false);
    cmdOpen->setText(QStringLiteral("Processing ..."));
    {
        BusyCursor busy;
        // The working copy is named by FileNameFromPath from the chosen path, with the extension
        // for its kind; opening the same file again overwrites the same copy.
        const QString copy = importFolder + FileNameFromPath(chosen, csv ? QStringLiteral(".csv") : QStringLiteral(".bak"));
        QString toOpen = copy;
        QStringList cutNames;
        // The chosen herd passes the gate, in full, before anything is copied from it.
        bool ready = csv || PassHerdGate(chosen, HerdCheck::Full, QStringLiteral("Import"));
        if (ready) {
            // The copy about to be replaced may be the one that is open.
            if (importDb && importDb->path() == copy)
                importDb.reset();
            // CopyFileSaying returns an empty string on success and the reason for failure
            // otherwise.
            const QString why = CopyFileSaying(chosen, copy);
            ready = why.isEmpty();
            if (!ready) {
                MsgBox(QStringLiteral("The file could not be copied into the import folder:") + kCrLf + copy + kCrLf +
                           why,
                       Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Import"));
            } else if (csv) {
                // A name an earlier conversion left in the folder gets " (2)", " (3)" ...
                toOpen = FreeFilePath(importFolder, CsvImportFileName(app().clock().now()));
                // ConvertCSV writes the database to toOpen and fills cutNames with the names whose
                // rows had values past the last heading, which the result message of an import
                // reports later.
                ready = ConvertCSV(copy, toOpen, &cutNames);
            } else {
                NoteHerdChecked(copy); // checked already: its opening does not check it again
            }
        }
        // A damaged file is named as the user chose it, not by the working copy.
        if (ready && OpenImportFile(toOpen, csv ? QString() : chosen)) {
            // These are kept for cmdImport_Click to count and name in its result message; after a
            // Brevalon file they are empty.
            m_cutNames = QSet<QString>(cutNames.cbegin(), cutNames.cend());
            m_cutFrom = csv ? QFileInfo(copy).fileName() : QString();
            cmdImport->setEnabled(true);
            for (QAction* a : {mnuImportOwn, mnuImportOtherBreeder, mnuImportContacts})
                a->setEnabled(true);
            lstImport->clear();
            try {
                // Shown so that a name cannot turn or hide its end; imported by its own name.
                for (const QString& name : ImportableNames(*importDb)) {
                    auto* item = new QListWidgetItem(ShownName(name), lstImport);
                    // The item shows ShownName(name), while Qt::UserRole keeps the real name that
                    // cmdImport_Click imports.
                    item->setData(Qt::UserRole, name);
                }
            } catch (const AppError& e) {
                // A listing failure is only logged; the names read before it stay on the list.
                WriteErrorLog(e.logText(QStringLiteral("Import list ")));
            }
        }
    }
    cmdOpen->setEnabled(true);
    cmdOpen->setText(QStringLiteral("(2) Open"));
    m_busy = false;
}

// Closes the earlier copy before opening the new one; on failure importDb stays empty, the error
// is logged and a box is shown. A database error gets a general sentence. shownAs puts the user's
// path in place of the working copy's: for "...\Import\herd.bak" shown as "D:\herd.cav", the text
// becomes "The file D:\herd.cav could not be opened for import."; a text without the path gets
// "D:\herd.cav:" and a line break in front.
bool frmImport::OpenImportFile(const QString& path, const QString& shownAs)
{
    if (path.isEmpty() || path == QStringLiteral("1"))
        return false;
    try {
        importDb.reset(); // the earlier copy closes first
        importDb = OpenImportCopy(path);
        return true;
    } catch (const AppError& e) {
        importDb.reset();
        WriteErrorLog(e.logText(QStringLiteral("Open import file ")));
        // What SQLite says stays in the error log.
        QString text = e.number() == ErrorNumber::Database
                           ? QStringLiteral("The file ") + QDir::toNativeSeparators(path) +
                                 QStringLiteral(" could not be opened for import.")
                           : e.description();
        if (!shownAs.isEmpty()) {
            const QString shown = QDir::toNativeSeparators(shownAs);
            text.replace(QDir::toNativeSeparators(path), shown);
            if (!text.contains(shown))
                text = shown + QStringLiteral(":\r\n") + text;
        }
        MsgBox(text);
        return false;
    }
}

void frmImport::ChooseSelect(bool selected)
{
    // One selection for the whole list: item by item, a herd of thousands held the window for minutes.
    if (selected)
        lstImport->selectAll();
    else
        lstImport->clearSelection();
}

void frmImport::cmdSelectAll_Click()
{
    ChooseSelect(true);
    lblSuccessful->clear();
}

void frmImport::cmdClear_Click()
{
    ChooseSelect(false);
    lblSuccessful->clear();
}

// Red means failed and blue otherwise, the blue the constructor sets.
void frmImport::showResult(const QString& text, bool failed)
{
    lblSuccessful->setText(text);
    SetTextColour(lblSuccessful, failed ? QColor(0xFF, 0x00, 0x00) : QColor(0x00, 0x00, 0xFF));
}

// The full error goes to the error log, the label shows "Import Failed" in red, and a box gives
// the error number and description.
void frmImport::showFailure(const AppError& error)
{
    WriteErrorLog(error.logText(QStringLiteral("Import ")));
    showResult(QStringLiteral("Import Failed"), true);
    MsgBox(QStringLiteral("Import unsuccessful - ") + QString::number(error.number()) + kCrLf + ShownDescription(error),
           Prompt::Buttons::Ok, Prompt::Icon::Exclamation);
}

void frmImport::cmdImport_Click()
{
    if (m_busy)
        return;
    lblSuccessful->clear();
    if (chkLayouts->isChecked()) {
        ImportLayouts();
        return;
    }
    QStringList names;
    for (int i = 0; i < lstImport->count(); ++i) {
        if (lstImport->item(i)->isSelected())
            names << EncodeQuote(lstImport->item(i)->data(Qt::UserRole).toString());
    }
    // This covers no selection, no open copy and no main database; the caption is reset to
    // "Import".
    if (names.isEmpty() || !importDb || !app().dbMain) {
        lblSuccessful->setText(QStringLiteral("Nothing to import"));
        cmdImport->setText(QStringLiteral("Import"));
        return;
    }
    m_busy = true;
    // Cleared for this run; the progress dialog's canceled and rejected signals set it.
    m_stop = false;
    cmdImport->setText(QStringLiteral("processing ..."));
    cmdImport->setEnabled(false);
    // The controls are locked because the progress callback processes events, and a click on them
    // would otherwise start other work in the middle of the import.
    lockControls(true);
    ImportRules rules;
    rules.keepStatus = chkMyRecords->isChecked();
    rules.makeBreeder = chkBreeder->isChecked();
    rules.makeOwner = chkOwner->isChecked();
    rules.keepSold = chkKeepSold->isChecked();
    rules.skipDuplicates = chkDuplicates->isChecked();
    showProgress(int(names.size()));
    QElapsedTimer sinceEvents;
    // Each call moves the bar; the result is false once Stop was pressed or the session is ending.
    const ImportProgress progress = [&](int done, int total) {
        prgImport->setValue(done);
        // Events run a few dozen times a second: the window repaints and Stop is heard, while a
        // herd of thousands is not slowed by repainting.
        if (!sinceEvents.isValid() || sinceEvents.elapsed() >= 30 || done == total) {
            dlgProgress->setLabelText(progressText(done, total));
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
        return !m_stop && !SessionEnding();
    };
    // The error is held until the progress dialog is gone, so the failure box does not open over
    // it.
    std::optional<AppError> failure;
    ImportResult result;
    try {
        result = ImportAnimals(*importDb, *app().dbMain, names, rules, progress);
    } catch (const AppError& e) {
        failure = e;
    }
    // The bar and the Stop button belong to the dialog, so deleting it frees them too and all
    // three pointers are cleared.
    delete dlgProgress;
    dlgProgress = nullptr;
    prgImport = nullptr;
    cmdStop = nullptr;
    lockControls(false);
    if (failure) {
        showFailure(*failure);
    } else {
        QString text = ImportResultText(result);
        // Values the conversion left out are not forgotten by a success.
        const auto cut =
            std::count_if(names.cbegin(), names.cend(), [this](const QString& n) { return m_cutNames.contains(n); });
        if (!result.stopped && cut > 0) {
            if (text == QLatin1String("All selected records imported"))
                text = QStringLiteral("Selected records imported");
            text += (text.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(" - ")) +
                    (cut == 1 ? QStringLiteral("One") : CountText(cut)) +
                    QStringLiteral(" of the selected had values past the last heading of ") + m_cutFrom +
                    QStringLiteral(", which were not imported");
        }
        showResult(text, false);
        if (!result.stopped)
            ChooseSelect(false); // a stopped import keeps the choice, ready to run again
        // Dates that could not be converted are reported only after a run that was not stopped.
        if (const QString dates = UnconvertedDatesText(result); !result.stopped && !dates.isEmpty())
            MsgBox(dates, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, QStringLiteral("Import"));
    }
    cmdImport->setText(QStringLiteral("Import"));
    cmdImport->setEnabled(true);
    m_busy = false;
}

// Application-modal and shown at once (minimumDuration 0). With autoClose and autoReset off it
// stays up at the total until cmdImport_Click deletes it.
void frmImport::showProgress(int total)
{
    dlgProgress = named(new QProgressDialog(this), "dlgProgress");
    dlgProgress->setWindowTitle(QStringLiteral("Import"));
    dlgProgress->setWindowModality(Qt::ApplicationModal);
    dlgProgress->setAutoClose(false);
    dlgProgress->setAutoReset(false);
    dlgProgress->setMinimumDuration(0);
    prgImport = named(new QProgressBar, "prgImport");
    dlgProgress->setBar(prgImport);
    // The dialog's own button, renamed: a button put in its place would leave two Esc shortcuts,
    // and Esc would then do nothing.
    dlgProgress->setCancelButtonText(QStringLiteral("Stop"));
    // After setCancelButtonText the dialog's own button is its only QPushButton child, which
    // findChild returns.
    cmdStop = named(dlgProgress->findChild<QPushButton*>(), "cmdStop");
    dlgProgress->setRange(0, total);
    prgImport->setValue(0);
    dlgProgress->setLabelText(progressText(0, total));
    dlgProgress->setMinimumWidth(320);
    // Stop, Esc and the close box cancel. A rejected dialog would be hidden with the import running
    // on unseen, so that stops it too.
    connect(dlgProgress, &QProgressDialog::canceled, this, [this] { m_stop = true; });
    connect(dlgProgress, &QDialog::rejected, this, [this] { m_stop = true; });
    dlgProgress->show();
    QCoreApplication::processEvents(); // shown before the work begins
}

void frmImport::lockControls(bool locked)
{
    // cmdImport is not in the list; its callers disable and enable it themselves.
    for (QWidget* w : std::initializer_list<QWidget*>{fmeProgram, lstImport, cmdSelectAll, cmdClear, fmeStep4, menuBar})
        w->setEnabled(!locked);
}

// Imports every template from importDb in one call. The wait cursor lives inside the try, so it is
// restored before any failure box shows. The caption returns to "(3) Import", as this runs only in
// template mode.
void frmImport::ImportLayouts()
{
    if (!importDb || !app().dbMain) {
        lblSuccessful->setText(QStringLiteral("Nothing to import"));
        return;
    }
    m_busy = true;
    cmdImport->setText(QStringLiteral("processing ..."));
    cmdImport->setEnabled(false);
    try {
        BusyCursor busy;
        // The :: prefix calls the free import function rather than this member.
        showResult(LayoutResultText(::ImportLayouts(*importDb, *app().dbMain)), false);
    } catch (const AppError& e) {
        showFailure(e);
    }
    cmdImport->setText(QStringLiteral("(3) Import"));
    cmdImport->setEnabled(true);
    ChooseSelect(false);
    m_busy = false;
}

void frmImport::mnuImportOwn_Click()
{
    // setChecked fires toggled, so the "Make all" boxes are disabled before the import reads the
    // boxes.
    chkMyRecords->setChecked(true);
    cmdImport_Click();
}

void frmImport::mnuImportOtherBreeder_Click()
{
    // Clears all three status boxes, so none of the status rules is set for the import.
    chkMyRecords->setChecked(false);
    chkBreeder->setChecked(false);
    chkOwner->setChecked(false);
    cmdImport_Click();
}

// There is no progress dialog and no m_busy check on the list. A failure is logged and shown in
// red on the label only, with no box.
void frmImport::mnuImportContacts_Click()
{
    if (m_busy || !importDb || !app().dbMain)
        return;
    m_busy = true;
    try {
        BusyCursor busy;
        const int count = ImportContacts(*importDb, *app().dbMain);
        showResult(CountText(count) + QStringLiteral(" contacts imported successfully"), false);
    } catch (const AppError& e) {
        WriteErrorLog(e.logText(QStringLiteral("Import Contacts ")));
        showResult(QStringLiteral("Import Failed"), true);
    }
    m_busy = false;
}

void frmImport::mnuExit_Click()
{
    UnloadForm(this);
}

void frmImport::mnuRestore_Click()
{
    // The window is unloaded before the restore starts.
    UnloadForm(this);
    appEvents().restoreBackupFromDrive();
}

// A close is refused while busy. Otherwise the main window's search is reset so that the imported
// animals appear there, and the import copy is closed.
void frmImport::queryUnload(QCloseEvent* event, UnloadMode mode)
{
    Q_UNUSED(mode);
    if (m_busy) {
        event->ignore();
        return;
    }
    if (MainView::loaded() && app().dbMain)
        MainView::loaded()->resetSearch(); // imported animals show in the main window's list
    importDb.reset(); // the copies in the import folder stay
}

// The wizard opens the import window in one of three ways. With templatesOnly it comes to the
// front without waiting. A window that is already visible comes to the front switched to records.
// Otherwise it is centred and run modally.
void ShowImportWizard(bool templatesOnly)
{
    // Read before instance(), which may create the window; only a window created by this call is
    // unloaded when the user declined to go on without a backup.
    const bool wasLoaded = frmImport::isLoaded();
    frmImport* w = frmImport::instance();
    if (!wasLoaded && !w->goOn()) {
        UnloadForm(w);
        return;
    }
    if (templatesOnly) {
        // Ticking the box fires toggled, and chkLayouts_Click switches the window into template
        // mode.
        w->chkLayouts->setChecked(true);
        ShowInFront(w);
        return;
    }
    if (w->isVisible()) { // already open without waiting: it becomes the import of records
        w->chkLayouts->setChecked(false);
        ShowInFront(w);
        return;
    }
    CentreOnScreen(w);
    w->exec();
}
