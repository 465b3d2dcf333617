#pragma once

#include "core/Numbers.h"
#include "core/ui/Form.h"
#include "printing/DisplayOptions.h"
#include "printing/PrintSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVector>
#include <array>
#include <memory>

class CertificatePage;
struct PedigreePageParameters;
class QPagedPaintDevice;
class PrintTarget;

// On while the user places the certificate page by hand: drawings then use the page as it was
// left instead of building a fresh one.
inline int positionMode = 0;

// A combo box that announces the opening of its list before it shows, so that the list can be
// filled then. It keeps the text it showed before the user's last action on it (opening the list,
// a key, the wheel), so that the entry already shown, picked again, can be told from a change.
class DropDownCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
    // True when the text differs from the one shown before the user's action; the next action
    // starts from the text now shown.
    bool pickChangedText();
Q_SIGNALS:
    void dropDown();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QString m_textBeforeAction;
};

// The print designer: option panels on the left, a live preview of the current animal's pedigree
// page on the right, printing through the printer chooser.
class frmPrint : public Form<QMainWindow, frmPrint> {
    Q_OBJECT
public:
    frmPrint();
    ~frmPrint() override;

    static constexpr int kPanelCount = 7;
    static constexpr int kStoredLayoutsFrom = 13; // entries before it are built-ins

    // True while code fills controls: redraws are skipped.
    bool NoUpdate = false;
    // The layout state the layout commands read and change (printSaved, changedTemplate).
    LayoutDesignerState layoutState;
    bool& printSaved = layoutState.printSaved;
    bool& changedTemplate = layoutState.changedTemplate;

    // Menus.
    QAction* mnuSave;
    QAction* mnuSaveAs;
    QAction* mnuRename;
    QAction* mnuDelete;
    QAction* mnuPrint;
    QAction* mnuHTML;
    QAction* mnuExit;
    QAction* mnuTremplates;
    QAction* mnuZoomIn;
    QAction* mnuZoomOut;
    QAction* mnuZoomReset;
    QAction* mnuGenNumber;
    QAction* mnuPageLayout;
    QAction* mnuFontOptions;
    QAction* mnuPictureAndLogo;
    QAction* mnuBackground;
    QAction* mnuAddRemoveFields;
    QAction* mnuPosition;

    QToolBar* Toolbar1;
    std::array<QGroupBox*, kPanelCount> fmePrintOption{};
    QListWidget* lstPresets;         // the layout list on the Templates panel
    QLabel* lblObjectPositions;      // hidden: the stored certificate positions of the layout
    QLabel* lblname;                 // hidden, "lblName": copied into the record's name, never read

    // Generations panel: indexes as the layout stores them, shown as 4, 3, 5, 0, 1, 2.
    QVector<QRadioButton*> optGenerations;
    QLabel* lblGenerationOptions;

    // Page panel.
    QVector<QRadioButton*> optportrait; // 0 portrait, 1 landscape, 2 half page
    DropDownCombo* cboMargin;
    QFrame* picCertBackdrop;            // the paper sketch
    QFrame* picCertDemo;                // the printed area inside it

    // Font panel.
    DropDownCombo* cboTitleFont;
    DropDownCombo* cboTitleFontSize;
    QCheckBox* chkTitleBold;
    QCheckBox* chkTitleItalic;
    QPushButton* cmdTitleFontColour;
    QLabel* lblTitleColour;
    DropDownCombo* cboSubjectFont;
    DropDownCombo* cboSubjectFontSize;
    QCheckBox* chkSubjectBold;
    QCheckBox* chkSubjectItalic;
    QPushButton* cmdSubjectFontColour;
    QLabel* lblSubjectColour;
    DropDownCombo* cboFont;
    DropDownCombo* cboFontSize;
    QCheckBox* chkBodyBold;
    QCheckBox* chkBodyItalic;
    QPushButton* cmdFontColour;
    QLabel* lblColor;
    QCheckBox* chkChampions;
    QPushButton* cmdPrefixColour;
    QLabel* lblPrefixColour;
    QSlider* sldWrap;

    // Picture and logo panel.
    QVector<QRadioButton*> optPicture; // 0 picture, 1 logo, 2 none
    DropDownCombo* cboPicSize;
    QCheckBox* chkShadow;
    QPushButton* cmdAddPhoto;
    QLabel* imgLogo;
    QLineEdit* txtLogo;
    QPushButton* cmdLogo;
    QPushButton* cmddeleteLogo;
    DropDownCombo* cboLogoSize;
    QLineEdit* txtpicLeft;
    QLineEdit* txtPicTop;

    // Background panel.
    DropDownCombo* cboBackground;
    QPushButton* cmdChangeBk;
    QPushButton* cmdBrowsePrevious;
    QPushButton* cmdBrowseNext;
    QLabel* lblBackgroundText;
    DropDownCombo* cboBracket;
    QCheckBox* chkAddBorder;

    // Fields panel.
    QLabel* lblColourField;
    std::array<QLabel*, 7> lblCustField{}; // 1..6
    QVector<QCheckBox*> chkPrint;          // 0..46: field x 5 + column, then the two short forms
    QLineEdit* txtFieldOrder;
    QPushButton* cmdSelectAll;
    QPushButton* cmdSelectNone;
    QCheckBox* chkShowNotes;
    QWidget* previewArea;            // the clipping area the canvas moves in
    QLabel* PreviewPicture;          // the canvas: shows the last drawing
    QScrollBar* VScroll1;
    QScrollBar* HScroll1;
    QToolButton* imgZoomIn;
    QToolButton* imgZoomOut;
    QToolButton* imgZoomReset;
    QTimer* tmrDelayPreview;

    double zoomFactor() const { return m_zoomFactor; }
    // The canvas size in twips: the printer page divided by the zoom factor.
    QSizeF canvasTwips() const { return m_canvas; }
    // The printer page in twips at the printer's present orientation.
    QSizeF printerPageTwips() const;
    // The page drawn last (nullptr before the first drawing and after closing).
    const CertificatePage* certificatePage() const { return m_page.get(); }
    // The layout values of the panels' controls, as a layout record (the record's name and
    // positions stay empty).
    PrintSettings controlValues() const;
    // Puts a full set of layout values on the controls. Each failing step is logged and passed.
    void Setprintsettings(const PrintSettings& values, int intShowNotes = 0);
    // Applies the stored layout of that name; a missing or unreadable row changes nothing.
    void GetCustomDetails(const QString& recordName);

    int GetOrientation() const;
    int GetPictureOption() const;
    // The chosen generation option, 0 when none is chosen.
    int GetGenerationNumber() const;
    // The page scale of the blank edge; redraws the page sketch.
    double GetMargin();
    // The user's connector picture for a connector name; "" for no name.
    QString GetBracketStyle(const QString& cboBracketChoice) const;

    // The list fillers of the option panels.
    void LoadFonts(QComboBox* cboToLoad);
    void LoadFontSizes(QComboBox* Sizelist);
    void LoadPicSize(QComboBox* box);
    void LoadMarginChoices();
    void LoadConnectors();
    // Lets the user pick a logo, copies it into the images folder and returns its name ("" when
    // nothing was chosen or copied).
    QString changeLogo();

    void loadFieldFrame();
    void UpdateFieldSettings();
    void checkFieldCount();
    void DisplayMarginPreview();
    CertificatePage* certificatePage() { return m_page.get(); }

    void showMenuFrame(const QString& menuNumber);
    void HideFrames();
    bool PrepareFormSettings();
    void FillPresetList();
    // Applies the layout of the selected list entry: a built-in by its name, else the stored row.
    void makePreset();
    void lstPresets_Click(int k);
    QString getLayoutName() const;
    void AsignPrintValues();
    void LoadHiddenForms();
    void KillHiddenForms();

    void RefreshPreview();
    void DrawPrintout(PrintTarget& target);
    // What a drawing of the current animal's page is made from (the page built afresh outside
    // position mode), for the printer's paper; the caller gives the target.
    PedigreePageParameters pageParameters();
    void AlignScrollBars();

    // A change made elsewhere than on the panels (the position page): the layout is changed and
    // not saved since.
    void markLayoutChanged();
    // The layout holds changes not stored in the herd it was loaded from.
    bool layoutUnsaved() const;
    // Stores the changed layout under its name, or as a new one (asking the name); false when
    // nothing was stored.
    bool storeLayout();

    void Toolbar1_ButtonClick(const QString& key);
    void mnuSave_Click();
    void mnuSaveAs_Click();
    void mnuRename_Click();
    void mnuDelete_Click();
    void mnuPrint_Click();
    void mnuHTML_Click();
    void mnuPosition_Click();
    void mnuExit_Click();
    void mnuZoomIn_Click();
    void mnuZoomOut_Click();
    void mnuZoomReset_Click();
    void tmrDelayPreview_Timer();

Q_SIGNALS:
    // A drawing of the preview has ended.
    void previewDrawn();

protected:
    void load() override;
    void queryUnload(QCloseEvent* event, UnloadMode mode) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildPanels(QWidget* host);
    void buildGenerationsPanel(QGroupBox* frame);
    void buildPagePanel(QGroupBox* frame);
    void buildFontPanel(QGroupBox* frame);
    void buildPicturePanel(QGroupBox* frame);
    void buildBackgroundPanel(QGroupBox* frame);
    void buildFieldsPanel(QGroupBox* frame);
    void connectPanels();
    void connectOptionPanels();
    // What the user types in the box marks the layout changed when the text then differs.
    void markTypedChanges(QLineEdit* box);
    void optGenerations_Click();
    void optportrait_Click();
    void cboMargin_Click();
    void chkChampions_Click();
    void chooseColour(QPushButton* button, QLabel* label);
    void cmdLogo_Click();
    void cmddeleteLogo_Click();
    void cmdChangeBk_Click();
    void browseBackground(bool next);
    void resetForm();
    void setColourText(QLabel* label, QPushButton* button, const QString& colour);
    void showLogoPreview(const QString& name, int twips);

    void chkPrint_Click(int index);
    void cmdSelect(int value);
    void txtFieldOrder_Change();
    void chkShowNotes_Click();
    void sldWrap_Change();
    void resizeCanvas();
    // Redraws the preview on the current printer's paper when that is not the paper it shows.
    void followPrinterPaper();
    // Leaves position mode: the next drawing builds the page afresh.
    void endPositionMode();
    // The display options as the panels show them (field order, notes, line length).
    DisplayOptions panelOptions() const;
    // Puts the panels' field order, notes and line length into the program's display options.
    void keepPanelOptions();
    // A size box holding 0 or no number: says so, puts back the size last drawn and returns false.
    bool fontSizeAccepted(QComboBox* box);
    // A blank-edge or size box's text read by the one reader of numbers: true when it reads (or is
    // empty, taking the default); else the box's problem is said, the box shows the value drawn
    // and takes the focus.
    bool numberAccepted(QComboBox* box);
    bool numberBoxesAccepted();
    NumberBox numberBoxOf(const QComboBox* box) const;
    // A fresh certificate page for the current animal and layout, with the stored positions.
    void buildCertificatePage();
    void placeCanvas();
    QPageSize printerPaper() const;

    double m_zoomFactor = 1.0;
    int backgroundIndex = 0;
    QSizeF m_canvas;
    QPageSize m_previewPaper; // the paper the canvas was last sized for
    bool m_printing = false;
    QSize m_backdrop{645, 510}; // the paper sketch in twips
    QString selectedLayoutName;     // the stored layout chosen last; "" after a built-in
    bool fillingPresetList = false; // the list is being rebuilt: a selection applies nothing
    bool m_rowJustChosen = false;   // the click that ends now chose a new row
    QPageLayout::Orientation m_orientation = QPageLayout::Landscape;
    std::unique_ptr<CertificatePage> m_page;
    QPagedPaintDevice* m_printDevice = nullptr; // the device of a printout in progress
};

// Opens the designer (or brings it forward) for the current animal.
void ShowPrintDesigner();
