#pragma once

#include "core/ui/Form.h"
#include "printing/PrintSettings.h"

#include <QAction>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <array>
#include <memory>

class CertificatePage;
class QPagedPaintDevice;
class PrintTarget;

// On while the user places the certificate page by hand: drawings then use the page as it was
// left instead of building a fresh one.
inline int positionMode = 0;

// The thirteen built-in layout names of the layout list, in list order.
const QStringList& BuiltInLayoutNames();
// The layout the designer shows when it opens: the "Default" values with the reset field choices.
PrintSettings ResetLayout();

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
    CertificatePage* certificatePage() { return m_page.get(); }
    // The record the panels show (until the panels carry their own controls).
    PrintSettings panelValues;

    void showMenuFrame(const QString& menuNumber);
    void HideFrames();
    bool PrepareFormSettings();
    void FillPresetList();
    QString getLayoutName() const;
    void AsignPrintValues();
    void LoadHiddenForms();
    void KillHiddenForms();

    void RefreshPreview();
    void DrawPrintout(PrintTarget& target);
    void AlignScrollBars();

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

private:
    void buildMenus();
    void buildToolbar();
    void buildPanels(QWidget* host);
    void resizeCanvas();
    // A fresh certificate page for the current animal and layout, with the stored positions.
    void buildCertificatePage();
    void placeCanvas();
    QPageSize printerPaper() const;

    double m_zoomFactor = 1.0;
    int backgroundIndex = 0;
    QSizeF m_canvas;
    QPageLayout::Orientation m_orientation = QPageLayout::Landscape;
    std::unique_ptr<CertificatePage> m_page;
    QPagedPaintDevice* m_printDevice = nullptr; // the device of a printout in progress
};

// Opens the designer (or brings it forward) for the current animal.
void ShowPrintDesigner();
