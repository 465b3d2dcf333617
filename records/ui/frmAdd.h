#pragma once

#include "core/Search.h"
#include "core/ui/Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVector>
#include <QWidget>

class Animal;
class SelfFillingComboBox;

// The animal editor: adds a record, edits one (the name included) or adds a new record from the
// details of the one loaded. app().editMode, set by the opener, chooses the mode at load; from
// then on the window's own option (OptUpdate) is its mode, whatever other windows open. The
// window has no record of its own: an animal picked in its name box is read into a local record
// and copied into the controls, and held by its id; saving writes over the record as stored then,
// with the fields the user changed, and never replaces app().currentAnimal (the main window reads
// it again when it follows the change).
class frmAdd : public Form<QWidget, frmAdd> {
    Q_OBJECT
public:
    frmAdd();

    // Set by callers.
    QString pageToRefresh;        // the main-window page to refresh at close; only "Births" does anything
    QString CurrentAnimalOnClose; // the animal the main window shows after the close; "" = the current animal

    bool recordSaved = true;      // nothing in the window still needs saving
    QString oldName;              // the name of the record loaded for editing, as shown; "" when none
    bool saveAsEdit = false;      // a save updates the loaded record (true) or adds a new one
    bool recordInDatabase = false;

    QGroupBox* Frame3;
    QLabel* lblAddTitle;
    QVector<QRadioButton*> OptUpdate; // 0 new record (or similar to the loaded one), 1 edit the loaded one
    QPushButton* cmdDelete;
    QPushButton* cmdSave;
    QLabel* Image1;

    QGroupBox* Frame2; // Status
    QCheckBox* chkSold;
    QLabel* lblDateSold;
    QLineEdit* txtDateSold;
    QCheckBox* chkDeceased;
    QLabel* lblDeceasedDate;
    QLineEdit* txtDateDeceased;
    QCheckBox* chkBreeder;
    QCheckBox* chkOwner;
    QCheckBox* chkLeased;
    QLabel* Label6;

    QGroupBox* fmeName; // Identification
    QLabel* Label1;
    QLineEdit* txtName;              // the name box of a new record
    SelfFillingComboBox* searchList; // the name box of an existing record
    QCheckBox* optNameCStock;
    QLabel* Label2;
    QLineEdit* txtCallName;
    QLabel* Label8;
    SelfFillingComboBox* cboPrefix;
    QLabel* Label10;
    SelfFillingComboBox* cboSuffix;
    QLabel* Label7;
    QLineEdit* txtCage;
    QLabel* Label9;
    QLineEdit* txtTag;
    QLineEdit* txtID; // never shown
    QPushButton* cmdAddPhoto;

    QGroupBox* Frame1; // Details
    QLabel* Label4;
    QComboBox* cboSex;
    QLabel* Label3;
    SelfFillingComboBox* cboBreed;
    QLabel* lblColour;
    SelfFillingComboBox* cboColour;
    QLabel* lblDOB;
    QLineEdit* txtDOB;
    QPushButton* cmdEstimate;
    QLabel* lblFather;
    SelfFillingComboBox* cboFather;
    QCheckBox* optFatherCStock;
    QPushButton* cmdMakeFather;
    QLabel* lblMother;
    SelfFillingComboBox* cboMother;
    QCheckBox* optMotherCStock;
    QPushButton* cmdMakeMother;
    QGroupBox* fmeEstimate;   // the age estimate, hidden until Estimate is clicked
    QVector<QLineEdit*> txtAge; // 0 years, 1 months, 2 weeks
    QLabel* Label5;
    QLabel* lblMonths;
    QLabel* lblWeeks;

    QGroupBox* Frame4; // custom fields 1 to 6
    QGroupBox* Frame5; // custom fields 7 to 12
    QVector<QLabel*> lblCustomName;                // 1 to 12; entry 0 is empty
    QVector<SelfFillingComboBox*> cboCustomField; // 1 to 12; entry 0 is empty
    QVector<QLabel*> lblCustomFieldInfo;           // 0 over the pedigree fields, 1 over the private ones

    // Loads the animal whose name the name box shows into every field; the current animal stays.
    void searchList_Click();
    // An opener's Edit: loads the named animal for editing, turning a window open for a new
    // record to editing first. Changes the window holds have been asked about (ConfirmLoad).
    void editAnimal(const QString& name);
    // The window edits the loaded record (true) or saves a new one.
    bool editing() const;
    // True when a field differs from what the window showed after its last load or save.
    bool holdsChanges() const;
    // Before another animal is loaded into the window: when it holds unsaved changes, asks "Save
    // changes to <name>?". Yes saves them and keeps the window open, No drops them; the result is
    // false on Cancel or when the save did not happen, and the window then stays as it was.
    bool ConfirmLoad();
    // Shows the custom-field hint while the first two custom fields have no names.
    void ShowCustomFieldInfo();
    // Switches between a new record (0) and editing the loaded one (1).
    void OptUpdate_Click(int index);
    // Removes every entry of the main window's result list whose text is exactly name.
    void removeAnimalFromList(const QString& name);
    void fitCustomFieldColumns();

    enum class SaveResult {
        NotSaved,      // cancelled, refused by the checks or failed: the window stays open as it is
        SavedClosing,  // written, and the window is being closed
        SavedKeptOpen, // written, and the window is emptied for another record like it
    };
    // Checks the fields, builds the record from them (on the stored one when a loaded record is
    // edited) and writes it; a rename carries the new name into every table and picture file, a
    // record made from a loaded one gets its treatments. promptForSimilar allows the question about
    // adding another record.
    SaveResult SaveRecord(bool promptForSimilar);
    // The date boxes show the no-date marker as "Unknown", as the stored record reads back.
    void showNoDateAsUnknown();
    // True when the date box is empty, "Unknown" (both become "01/01/1925") or holds a date.
    bool ValidateDateBox(QLineEdit* box);
    // Makes a minimal record for a parent that is not in the herd yet: "Father" or "Mother".
    void MakeParent(const QString& relation);
    void cmdEstimate_Click();
    // Any change of an age box writes the estimated date of birth.
    void txtAge_Change(int index);
    void txtAge_Left();
    // Opens the picture manager for the record loaded for editing, else for the current animal.
    void cmdAddPhoto_Click();

    void cmdSave_Click();
    void cmdDelete_Click();

    // Closes the window from its own code; does nothing while it is already closing.
    void unloadWindow();

protected:
    void load() override;
    void queryUnload(QCloseEvent* event, UnloadMode mode) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildStatusFrame();
    void buildNameFrame();
    void buildDetailsFrame();
    void buildCustomFrames();
    void buildEstimateFrame();
    // The name box's list: the whole herd, or the current stock when its box is ticked.
    void fillNameList();
    void fillParentList(SelfFillingComboBox* box, const QString& sex, const QCheckBox* currentStock);
    // Typing or pasting into a box whose value is picked from its list draws the warning.
    void warnOnTyping(QComboBox* box, const QString& warning);
    void chkSold_Click();
    void chkDeceased_Click();
    // Shows the editor's animal on the main window again after the close.
    void refreshMainWindow();
    // Before the loaded record is saved, deleted or given pictures: it is followed through a
    // rename made elsewhere (an untouched name box takes the present name); false, after saying
    // so, when it was deleted meanwhile and the window edits it.
    bool takeLoadedAnimal();
    // Runs a write of animals and keeps it, with the names it touched, for the closing's refresh.
    template <class Write>
    bool trackEdit(const QStringList& names, bool parentsChanged, Write&& write)
    {
        AnimalEdit edit{DataChangeCount(), 0, names, parentsChanged};
        const bool done = write();
        edit.changesAfter = DataChangeCount();
        m_edits << edit;
        return done;
    }
    QList<AnimalEdit> m_edits; // the writes since the window opened

    // The fields the snapshot holds, in its order.
    QList<QWidget*> fieldControls() const;
    // Every field's value, the name box's as given.
    QStringList fieldTexts(const QString& nameBoxText) const;
    // Before the loaded record is saved over: reads it by id into stored, and every field the user
    // has not changed since the load shows what is stored now. False, after saying so, when it was
    // deleted meanwhile. Does nothing (stored stays empty) unless a loaded record is edited.
    bool takeStoredRecord(Animal& stored);
    // Remembers the fields as shown now: the window holds no changes.
    void takeSnapshot();
    QStringList m_shown;       // the fields after the last load or save
    QString m_typedName;       // the name box as the user left it (a pick from its list replaces it)
    bool m_keepOpen = false;   // a save before loading another animal keeps the window

    qint64 m_loadedId = 0;     // the record loaded for editing (oldName), by its tree id; 0 when none
    bool m_unloading = false;
    bool m_centred = false;
    bool m_ageProblemShown = false; // the age box's message is open: leaving the box again says nothing
};
