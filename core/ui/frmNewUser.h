#pragma once

#include "core/SetupWizard.h"
#include "core/ui/Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVector>
#include <QWidget>

struct SpeciesPreset;

// A drop-down box that also tells when its list drops down and when it gets the focus.
class SetupComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;

Q_SIGNALS:
    void droppedDown();
    void gotFocus();

protected:
    void focusInEvent(QFocusEvent* event) override;
};

// The set-up wizard: the settings of the data file it was opened on, page by page. Not modal and
// kept above the other windows; Save writes them and closes it.
class frmNewUser : public Form<QWidget, frmNewUser> {
    Q_OBJECT
public:
    frmNewUser();

    // The pages, 0 the introduction, 1 to 4 numbered; exactly one is visible.
    QVector<QGroupBox*> fmeMyDetails;
    QVector<QPushButton*> cmdNext; // 0 to 3, on the page of the same index
    QLabel* lblPage;
    QLabel* lblRed;
    QLabel* lblIntroSettings;

    // Page 1, personal details.
    QLineEdit* txtStud;
    QLineEdit* txtBreeder;
    QLineEdit* txtStudNum;
    QLineEdit* txtEmail;
    QLineEdit* txtPhoneNum;
    SetupComboBox* cboCountry;
    QLineEdit* txtOrganisation;
    QLabel* lblPedigreeInfo;
    QPlainTextEdit* txtCustomDetail;
    QPushButton* cmdUseDefault;
    QLabel* lblPersonalHelpTitle;
    QLabel* lblPersonalHelp;

    // Page 2, animal details.
    SetupComboBox* cboAnimal;
    QLineEdit* txtMale;
    QLineEdit* txtFemale;
    QLineEdit* txtFather;
    QLineEdit* txtMother;
    QLineEdit* txtGestation;
    QLineEdit* txtNestBox;
    QLineEdit* txtRebreed;
    QLineEdit* txtWean;
    QLineEdit* txtTag;
    SetupComboBox* cboWeightMeasure;
    QLabel* lblAnimalHelpTitle;
    QLabel* lblAnimalHelp;

    // Page 3: the boxes txtCustomName1 to txtCustomName12 (entry 0 is empty).
    QVector<QLineEdit*> txtCustomName;
    QLabel* lblCustomFieldHelpTitle;
    QLabel* lblCustomFieldHelp;

    // Page 4.
    QCheckBox* chkAutoUpdate;
    QLabel* lblNetWarning;
    QPushButton* cmdStartOver;
    QPushButton* cmdSave;

    // The data file whose settings the window shows.
    QString dataFileName() const { return m_fileName; }

    void HideFrames();
    void cmdNext_Click(int index);
    void cmdStartOver_Click();
    void cmdSave_Click();
    void cmdUseDefault_Click();
    // A species chosen from the list (not typed).
    void cboAnimal_Click();
    QString GetPedigreeLabel() const;

    void LoadCountries();
    void LoadAnimals();
    void LoadWeightMeasures();
    bool AssignAnimal_checkFilled() const;
    void AssignAnimal_fillBoxes(const SpeciesPreset& preset);

    // Gives the named boxes a yellow background until the window closes.
    void MarkMissingBoxes(const QStringList& boxNames);
    // Closes the window without saving and without the closing message (its data file went away).
    void Discard();
    // Before its herd is left: the settings typed and not saved are asked about ("Do you want to save
    // your settings …", Yes, No, Cancel). Yes saves them, Yes and No close the wizard; false keeps
    // the herd (Cancel, or a save that said why it failed).
    bool AskBeforeHerdLeft();

    SetupValues boxValues() const;
    void setBoxValues(const SetupValues& values);

protected:
    void load() override;
    void queryUnload(QCloseEvent* event, UnloadMode mode) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Help {
        QLabel* titleLabel = nullptr;
        QLabel* textLabel = nullptr;
        QString title; // null: the title stays
        QString text;
    };

    void buildIntroPage();
    void buildPersonalPage();
    void buildAnimalPage();
    void buildCustomFieldPage();
    void buildSavePage();
    QGroupBox* newPage(int index, const QString& caption, QWidget*& content);
    void setHelp(QWidget* box, QLabel* titleLabel, QLabel* textLabel, const QString& title, const QString& text);
    void showHelp(QObject* box);
    void cboCountry_Change();
    // Writes the boxes' settings into the wizard's data file; false (told) when the file refused.
    bool saveSettings();
    // The values with every day count cleared but box's.
    SetupValues onlyDayCount(const SetupValues& values, const QLineEdit* box) const;
    // Shows the page that holds box, with box focused.
    void showBox(QWidget* box);

    QHash<QObject*, Help> m_help;
    SetupValues m_loaded; // the boxes as the load filled them
    QString m_fileName;
    bool m_filling = false;   // boxes being filled by the program: no warnings
    bool m_saved = false;
    bool m_warning = false;
};
