/*
 * Runs the print designer window: a list of built-in and stored layouts, option panels, a zoomable
 * preview and printing. Choosing a layout or changing a panel ends in RefreshPreview, which sizes
 * an image from m_canvas and has DrawPrintout render the page into it. pageParameters supplies the
 * CertificatePage that DrawPrintout renders; it is rebuilt on each drawing unless position mode
 * keeps m_page for the position window. changedTemplate and printSaved together decide whether a
 * close asks to save. load() must follow construction, because the constructor creates the widgets
 * but reads no settings.
 */
#include "printing/ui/frmPrint.h"

#include "core/ui/Colours.h"
#include "core/Animal.h"
#include "core/AppEvents.h"
#include "core/AppState.h"
#include "core/Errors.h"
#include "core/HeldAnimal.h"
#include "core/Prompt.h"
#include "core/ui/CutTexts.h"
#include "core/ui/MainCommandHooks.h"
#include "printing/BuiltInLayouts.h"
#include "printing/CertificateFit.h"
#include "printing/CertificatePage.h"
#include "printing/LayoutPictures.h"
#include "printing/PageRenderer.h"
#include "printing/PrintTarget.h"
#include "printing/ui/PrinterChooser.h"
#include "printing/ui/frmCertificate.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QMenuBar>
#include <QPagedPaintDevice>
#include <QPrinterInfo>
#include <QVBoxLayout>

namespace {

// Printer paper comes in points; times 20 gives twips, so a 612-point wide sheet is 12240 twips.
constexpr double kTwipsPerPoint = 20.0;
constexpr double kTwipsPerPixel = 15.0; // the preview is drawn at 96 dpi
constexpr int kPanelWidth = 210;        // 3150 twips: room for the option texts
constexpr double kCanvasGap = 100.0;    // twips between the panels and the canvas at scroll 0

// Rounds to the nearest pixel: the 100-twip canvas gap gives qRound(6.67), which is 7 pixels.
int pixels(double twips)
{
    return qRound(twips / kTwipsPerPixel);
}

} // namespace

frmPrint::frmPrint()
{
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("Print Preview"));
    buildMenus();
    buildToolbar();

    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(4, 4, 4, 4);
    auto* panelHost = new QWidget(central);
    panelHost->setFixedWidth(kPanelWidth);
    buildPanels(panelHost);
    row->addWidget(panelHost);

    auto* right = new QWidget(central);
    auto* grid = new QGridLayout(right);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    auto* zoomRow = new QHBoxLayout;
    const auto zoomButton = [right](const char* name, const QString& text, const QString& tip) {
        auto* b = new QToolButton(right);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        return b;
    };
    imgZoomIn = zoomButton("imgZoomIn", QStringLiteral("+"), QStringLiteral("Zoom In"));
    imgZoomOut = zoomButton("imgZoomOut", QStringLiteral("\u2212"), QStringLiteral("Zoom Out"));
    imgZoomReset = zoomButton("imgZoomReset", QStringLiteral("1:1"), QStringLiteral("Reset Zoom"));
    zoomRow->addWidget(imgZoomIn);
    zoomRow->addWidget(imgZoomOut);
    zoomRow->addWidget(imgZoomReset);
    zoomRow->addStretch();
    grid->addLayout(zoomRow, 0, 0, 1, 2);

    previewArea = new QWidget(right);
    previewArea->setObjectName(QStringLiteral("previewArea"));
    previewArea->setMinimumSize(200, 150);
    previewArea->setAutoFillBackground(true);
    QPalette pal = previewArea->palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    previewArea->setPalette(pal);
    PreviewPicture = new QLabel(previewArea);
    PreviewPicture->setObjectName(QStringLiteral("PreviewPicture"));
    PreviewPicture->setAutoFillBackground(true);
    PreviewPicture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetBackgroundColour(PreviewPicture, Qt::white);
    grid->addWidget(previewArea, 1, 0);

    VScroll1 = new QScrollBar(Qt::Vertical, right);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    HScroll1 = new QScrollBar(Qt::Horizontal, right);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    // The scroll values are twips, not pixels: a step of 300 moves the canvas 20 pixels and a page
    // step of 3000 moves it 200.
    for (QScrollBar* bar : {VScroll1, HScroll1}) {
        bar->setSingleStep(300);
        bar->setPageStep(3000);
    }
    grid->addWidget(VScroll1, 1, 1);
    grid->addWidget(HScroll1, 2, 0);
    row->addWidget(right, 1);
    setCentralWidget(central);

    // Scrolling only moves the canvas: the drawing stays valid.
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { placeCanvas(); });
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { placeCanvas(); });
    connect(imgZoomIn, &QToolButton::clicked, this, [this] { mnuZoomIn_Click(); });
    connect(imgZoomOut, &QToolButton::clicked, this, [this] { mnuZoomOut_Click(); });
    connect(imgZoomReset, &QToolButton::clicked, this, [this] { mnuZoomReset_Click(); });

    // The timer runs once per start, because its handler stops it. Zoom clicks restart it, so
    // quick clicks within 100 ms give one redraw.
    tmrDelayPreview = new QTimer(this);
    tmrDelayPreview->setObjectName(QStringLiteral("tmrDelayPreview"));
    tmrDelayPreview->setInterval(100);
    connect(tmrDelayPreview, &QTimer::timeout, this, [this] { tmrDelayPreview_Timer(); });
    // While printing, mnuPrint_Click calls followPrinterPaper itself once the zoom is restored, so
    // the signal is ignored then.
    connect(&PrinterChanges::instance(), &PrinterChanges::currentPrinterChanged, this, [this] {
        if (!m_printing)
            followPrinterPaper();
    });

    connect(&appEvents(), &AppEvents::picturesChanged, this, [this] { RefreshPreview(); });

    // Layout writers store the positions of the page drawn last; with no page, the layout's own.
    layoutState.certificatePositions = [this] {
        return m_page ? m_page->GetControlPositions() : lblObjectPositions->text();
    };
    // The herd's end asks about the changed layout before any window closes.
    HoldsUnsavedWork(this, {[this] { return layoutUnsaved(); },
                            [this] { return AskToSaveLayout(getLayoutName()); },
                            [this] { return storeLayout(); }});
    resize(1000, 700);
}

frmPrint::~frmPrint() = default;

void frmPrint::buildMenus()
{
    const auto item = [this](QMenu* menu, const char* name, const QString& caption, const QKeySequence& keys,
                             std::function<void()> run) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        if (!keys.isEmpty())
            a->setShortcut(keys);
        connect(a, &QAction::triggered, this, [run] { run(); });
        return a;
    };
    // n points at a string literal, so the closure can keep it for the menu's lifetime;
    // showMenuFrame parses it back into a panel index.
    const auto panel = [this](const char* n) { return [this, n] { showMenuFrame(QLatin1String(n)); }; };

    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    mnuSave = item(file, "mnuSave", QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { mnuSave_Click(); });
    mnuSaveAs = item(file, "mnuSaveAs", QStringLiteral("Save As"), QKeySequence(Qt::Key_F12), [this] { mnuSaveAs_Click(); });
    mnuRename = item(file, "mnuRename", QStringLiteral("Rename"), QKeySequence(Qt::Key_F2), [this] { mnuRename_Click(); });
    mnuDelete = item(file, "mnuDelete", QStringLiteral("Delete"), QKeySequence(Qt::Key_Delete), [this] { mnuDelete_Click(); });
    mnuPrint = item(file, "mnuPrint", QStringLiteral("Print"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { mnuPrint_Click(); });
    mnuHTML = item(file, "mnuHTML", QStringLiteral("Make &HTML"), {}, [this] { mnuHTML_Click(); });
    file->addSeparator();
    mnuExit = item(file, "mnuExit", QStringLiteral("Exit"), {}, [this] { mnuExit_Click(); });

    QMenu* view = menuBar()->addMenu(QStringLiteral("View"));
    mnuTremplates = item(view, "mnuTremplates", QStringLiteral("Templates"), {}, panel("0"));
    view->addSeparator();
    mnuZoomIn = item(view, "mnuZoomIn", QStringLiteral("Zoom In"), {}, [this] { mnuZoomIn_Click(); });
    mnuZoomOut = item(view, "mnuZoomOut", QStringLiteral("Zoom Out"), {}, [this] { mnuZoomOut_Click(); });
    mnuZoomReset = item(view, "mnuZoomReset", QStringLiteral("Zoom Reset"), {}, [this] { mnuZoomReset_Click(); });

    QMenu* options = menuBar()->addMenu(QStringLiteral("Options"));
    mnuGenNumber = item(options, "mnuGenNumber", QStringLiteral("Generation Number"), {}, panel("1"));
    mnuPageLayout = item(options, "mnuPageLayout", QStringLiteral("Page Layout"), {}, panel("2"));
    mnuFontOptions = item(options, "mnuFontOptions", QStringLiteral("Font Options"), {}, panel("3"));
    mnuPictureAndLogo = item(options, "mnuPictureAndLogo", QStringLiteral("Picture And Logo"), {}, panel("4"));
    mnuBackground = item(options, "mnuBackground", QStringLiteral("Background"), {}, panel("5"));
    mnuAddRemoveFields = item(options, "mnuAddRemoveFields", QStringLiteral("Add / Remove Fields"), {}, panel("6"));
    options->addSeparator();
    mnuPosition = item(options, "mnuPosition", QStringLiteral("&Position Objects"), {}, [this] { mnuPosition_Click(); });
}

// Each action carries its key, not its position. Toolbar1_ButtonClick matches keys in its own
// list, whose order differs from this table.
void frmPrint::buildToolbar()
{
    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    struct Button {
        const char* caption;
        const char* key;
        const char* tip;
    };
    static const Button buttons[] = {
        {"Templates", "templates", "View a list of saved templates"},
        {"Save", "save", "Save changes to the current template"},
        {"Save As", "save_as", "Save this template as a new name"},
        {"HTML", "html", "View this pedigree as HTML (Webpage) format"},
        {"Print", "print", "Print the current pedigree"},
        {"Generations", "generations", "Change the number of generations"},
        {"Page", "page", "Change the page orientation and size"},
        {"Font", "font", "Change the font size and colors"},
        {"Picture", "picture", "Add a picture or logo"},
        {"Background", "background", "Change the pedigree background"},
        {"Fields", "fields", "Show or hide pedigree information"},
        {"Position", "position", "Reposition text, brackets and pictures"},
    };
    for (const Button& b : buttons) {
        QAction* a = Toolbar1->addAction(QLatin1String(b.caption));
        const QString key = QLatin1String(b.key);
        a->setObjectName(QStringLiteral("Toolbar1_") + key);
        a->setData(key);
        a->setToolTip(QLatin1String(b.tip));
        connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    }
}

// Builds the panels in fmePrintOption, with only the templates panel shown. The stretch goes into
// the panels after the first, so the layout list fills panel 0 by itself.
void frmPrint::buildPanels(QWidget* host)
{
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    static const char* const headings[kPanelCount] = {"Templates", "Generations", "Page", "Font",
                                                       "Pictures", "Background", "Fields"};
    for (int i = 0; i < kPanelCount; ++i) {
        auto* frame = new QGroupBox(QLatin1String(headings[i]), host);
        frame->setObjectName(QStringLiteral("fmePrintOption_%1").arg(i));
        frame->setProperty("index", i);
        auto* inside = new QVBoxLayout(frame);
        inside->setContentsMargins(6, 6, 6, 6);
        frame->setVisible(i == 0);
        column->addWidget(frame, 1);
        fmePrintOption[size_t(i)] = frame;
    }
    // The list shortens long names in the middle instead of clipping their ends.
    lstPresets = new QListWidget(fmePrintOption[0]);
    lstPresets->setObjectName(QStringLiteral("lstPresets"));
    CutTextsInMiddle(lstPresets);
    fmePrintOption[0]->layout()->addWidget(lstPresets);
    // A new entry applies at once (mouse or keys); a click on the entry already chosen applies it again.
    connect(lstPresets, &QListWidget::currentRowChanged, this, [this](int row) {
        // currentRowChanged comes before itemClicked on the same click, and the flag tells
        // itemClicked the row was already applied. A keyboard move also sets it, and the next
        // mouse press clears it in eventFilter.
        m_rowJustChosen = true;
        lstPresets_Click(row);
    });
    lstPresets->viewport()->installEventFilter(this);
    connect(lstPresets, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // Clicking the row already chosen changes no row, so the flag is still clear from the
        // press and the layout is applied again.
        if (!m_rowJustChosen)
            lstPresets_Click(lstPresets->row(item));
        m_rowJustChosen = false;
    });
    buildGenerationsPanel(fmePrintOption[1]);
    buildPagePanel(fmePrintOption[2]);
    buildFontPanel(fmePrintOption[3]);
    buildPicturePanel(fmePrintOption[4]);
    buildBackgroundPanel(fmePrintOption[5]);
    buildFieldsPanel(fmePrintOption[6]);
    for (int i = 1; i < kPanelCount; ++i)
        static_cast<QVBoxLayout*>(fmePrintOption[size_t(i)]->layout())->addStretch();
    // This hidden label holds the layout's stored position text, which buildCertificatePage and
    // the layout writers read.
    lblObjectPositions = new QLabel(host);
    lblObjectPositions->setObjectName(QStringLiteral("lblObjectPositions"));
    lblObjectPositions->hide();
    lblname = new QLabel(QStringLiteral("lblName"), host);
    lblname->setObjectName(QStringLiteral("lblname"));
    lblname->hide();
    connectPanels();
}

// backgroundIndex becomes 1 because PrepareFormSettings returns true. The first drawing waits for
// the timer, so the window can show before the page is rendered.
void frmPrint::load()
{
    SeedLayoutPictures();
    FillPresetList();
    app().currentPrintSettings = std::make_shared<PrintSettings>();
    if (PrepareFormSettings())
        backgroundIndex = 1;
    showMenuFrame(QStringLiteral("0"));
    tmrDelayPreview->start();
}

bool frmPrint::PrepareFormSettings()
{
    // Each step runs whatever the one before it did.
    m_zoomFactor = 1.75;
    // The zoom and orientation must be set before resizeCanvas, which divides the paper by
    // m_zoomFactor and turns it to m_orientation.
    resetForm();
    m_orientation = QPageLayout::Landscape;
    resizeCanvas();
    loadFieldFrame();
    checkFieldCount();
    return true;
}

void frmPrint::FillPresetList()
{
    // clear() and setCurrentRow(0) both fire currentRowChanged. The flag lets lstPresets_Click
    // record the row without running makePreset, and clear() sends row -1, which it returns on.
    fillingPresetList = true;
    lstPresets->clear();
    lstPresets->addItems(BuiltInLayoutNames());
    try {
        lstPresets->addItems(StoredLayoutNames());
    } catch (const AppError&) {
        // No data file: the built-ins alone.
    }
    lstPresets->setCurrentRow(0); // chosen, not applied: the designer keeps what it shows
    fillingPresetList = false;
}

void frmPrint::lstPresets_Click(int k)
{
    // Row -1 comes from clear() and from an emptied list.
    if (k < 0 || !lstPresets->item(k))
        return;
    // The question comes only when a stored layout was being shown, the new row is also a stored
    // one and changedTemplate is set. Answering No forgets the change by clearing changedTemplate.
    if (!selectedLayoutName.isEmpty() && k >= kStoredLayoutsFrom && changedTemplate) {
        const Prompt::Answer a = MsgBox(QStringLiteral("Do you want to save changes to ") + selectedLayoutName
                                            + QStringLiteral("?\r\n"),
                                        Prompt::Buttons::YesNo, Prompt::Icon::None, QStringLiteral("Save Changes"));
        // The record of the last redraw holds the values being left: the new entry is applied below.
        if (a == Prompt::Answer::Yes)
            app().currentPrintSettings->save(false, selectedLayoutName, layoutState);
        else
            changedTemplate = false;
    }
    // Built-in rows leave the name empty, so the next switch asks nothing.
    selectedLayoutName = k >= kStoredLayoutsFrom ? lstPresets->item(k)->text() : QString();
    if (!fillingPresetList)
        makePreset();
}

bool frmPrint::eventFilter(QObject* watched, QEvent* event)
{
    // A press starts a click: the row it chooses, if any, is marked by currentRowChanged.
    if (watched == lstPresets->viewport() && event->type() == QEvent::MouseButtonPress)
        m_rowJustChosen = false;
    return QMainWindow::eventFilter(watched, event);
}

void frmPrint::makePreset()
{
    // A built-in name takes its wrap value, when it has one of 0 or more, and its fixed settings.
    // Any other name is loaded as a stored layout.
    QListWidgetItem* item = lstPresets->currentItem();
    if (!item)
        return;
    const QString t = item->text();
    const int builtIn = BuiltInLayoutIndex(t);
    if (builtIn >= 0) {
        const int wrap = BuiltInLayoutWrap(builtIn);
        if (wrap >= 0)
            sldWrap->setValue(wrap);
        Setprintsettings(BuiltInLayout(builtIn), 0);
    } else {
        GetCustomDetails(t);
    }
    DisplayMarginPreview(); // the sketch follows the layout's blank edge
    AsignPrintValues();
    loadFieldFrame();
    checkFieldCount();
    RefreshPreview();
}

QString frmPrint::getLayoutName() const
{
    // Empty for built-in rows and for no row; the save, rename and delete commands receive this
    // name.
    const int row = lstPresets->currentRow();
    if (row < kStoredLayoutsFrom || !lstPresets->item(row))
        return {};
    return lstPresets->item(row)->text();
}

void frmPrint::LoadHiddenForms()
{
    // The position window is unloaded first, so it never shows a page replaced under it. The new
    // page starts empty.
    UnloadCertificateEditor();
    m_page = std::make_unique<CertificatePage>();
}

void frmPrint::KillHiddenForms()
{
    // Without a page, the next pageParameters builds one afresh from the layout.
    UnloadCertificateEditor();
    m_page.reset();
}

void frmPrint::HideFrames()
{
    for (QGroupBox* frame : fmePrintOption)
        frame->hide();
}

void frmPrint::showMenuFrame(const QString& menuNumber)
{
    bool ok = false;
    // A text that is not a number, or is out of range, leaves every panel hidden.
    const int n = menuNumber.toInt(&ok);
    HideFrames();
    if (ok && n >= 0 && n < kPanelCount)
        fmePrintOption[size_t(n)]->show();
}

void frmPrint::Toolbar1_ButtonClick(const QString& key)
{
    // A button only shows a panel or runs a command: looking is no change. What the panels change
    // and what the position page moves, hides or retypes mark the layout (their own handlers).
    static const QStringList keys{"templates", "save", "save_as", "html", "position", "print",
                                  "generations", "page", "font", "picture", "background", "fields"};
    // indexOf gives -1 for an unknown key, which falls to default and does nothing. For example
    // "position" is index 4 here, though it is the last toolbar button.
    switch (keys.indexOf(key)) {
    case 0: showMenuFrame(QStringLiteral("0")); break;
    case 1: mnuSave_Click(); break;
    case 2: mnuSaveAs_Click(); break;
    case 3: mnuHTML_Click(); break;
    case 4: mnuPosition_Click(); break;
    case 5: mnuPrint_Click(); break;
    case 6: showMenuFrame(QStringLiteral("1")); break;
    case 7: showMenuFrame(QStringLiteral("2")); break;
    case 8: showMenuFrame(QStringLiteral("3")); break;
    case 9: showMenuFrame(QStringLiteral("4")); break;
    case 10: showMenuFrame(QStringLiteral("5")); break;
    case 11: showMenuFrame(QStringLiteral("6")); break;
    default: break;
    }
}

void frmPrint::mnuSave_Click()
{
    // A number box with a rejected entry stops the save before the panel switches.
    if (!numberBoxesAccepted())
        return;
    showMenuFrame(QStringLiteral("0"));
    // Refilling the list also returns its current row to 0 without applying that row.
    if (SaveLayoutCommand(*app().currentPrintSettings, getLayoutName(), layoutState).rebuildList)
        FillPresetList();
}

void frmPrint::mnuSaveAs_Click()
{
    if (!numberBoxesAccepted())
        return;
    showMenuFrame(QStringLiteral("0"));
    if (SaveLayoutAsCommand(*app().currentPrintSettings, layoutState).rebuildList)
        FillPresetList();
}

void frmPrint::mnuRename_Click()
{
    if (RenameLayoutCommand(*app().currentPrintSettings, getLayoutName(), layoutState).rebuildList)
        FillPresetList();
}

void frmPrint::mnuDelete_Click()
{
    if (DeleteLayoutCommand(getLayoutName(), layoutState))
        FillPresetList();
}

void frmPrint::mnuHTML_Click()
{
    // The page maker sits in exchange/, above printing: the composition root hands it over.
    if (const auto& save = mainCommandHooks().savePedigreeHtml)
        save();
}

void frmPrint::endPositionMode()
{
    // With positionMode 0, each drawing rebuilds the page from the layout instead of reusing
    // m_page.
    positionMode = 0;
    // The page window goes with the mode: a drag made there now would be lost at its next Update.
    UnloadCertificateEditor();
}

void frmPrint::mnuPosition_Click()
{
    // Any nonzero positionMode makes pageParameters keep the existing m_page, so what is placed in
    // the position window survives later redraws.
    positionMode = -1;
    AsignPrintValues();
    if (!m_page)
        buildCertificatePage();
    // The page is built only when missing; either way it takes the current settings before the
    // window redraws and shows it.
    m_page->UpdateFrmCertificate(*app().currentPrintSettings);
    ShowCertificateEditor();
}

void frmPrint::mnuExit_Click()
{
    UnloadForm(this);
}

QPageSize frmPrint::printerPaper() const
{
    return CurrentPrinterPaper();
}

QSizeF frmPrint::printerPageTwips() const
{
    const QSizeF points = printerPaper().sizePoints();
    const QSizeF twips(points.width() * kTwipsPerPoint, points.height() * kTwipsPerPoint);
    const bool wide = twips.width() > twips.height();
    // The paper is turned to match the orientation. For example, Letter at 612×792 points is
    // 12240×15840 twips and becomes 15840×12240 for landscape.
    return (m_orientation == QPageLayout::Landscape) == wide ? twips : twips.transposed();
}

void frmPrint::followPrinterPaper()
{
    // m_previewPaper is the paper the canvas was last sized for, so an equivalent paper needs no
    // resize or redraw.
    if (printerPaper().isEquivalentTo(m_previewPaper))
        return;
    resizeCanvas();
    RefreshPreview();
}

void frmPrint::resizeCanvas()
{
    m_previewPaper = printerPaper();
    const QSizeF paper = printerPageTwips();
    // m_canvas is in twips, shrunk by the zoom: landscape Letter at 1.75 gives 9051×6994 twips,
    // which is 603×466 pixels.
    m_canvas = QSizeF(paper.width() / m_zoomFactor, paper.height() / m_zoomFactor);
    PreviewPicture->resize(pixels(m_canvas.width()), pixels(m_canvas.height()));
    // The scroll ranges follow the canvas, so every part of a larger canvas can be reached.
    AlignScrollBars();
    placeCanvas();
}

void frmPrint::placeCanvas()
{
    // At scroll 0 the canvas sits 7 pixels right of the area's left edge. Each scroll value, in
    // twips, moves it left or up by value/15 pixels.
    PreviewPicture->move(pixels(kCanvasGap - HScroll1->value()), pixels(-VScroll1->value()));
}

void frmPrint::AlignScrollBars()
{
    // The range runs from 0 to the canvas size in twips, read from m_canvas and not from the
    // window.
    VScroll1->setRange(0, qRound(m_canvas.height()));
    HScroll1->setRange(0, qRound(m_canvas.width()));
}

void frmPrint::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The ranges are set again after the base class has laid out the new size.
    AlignScrollBars();
}

void frmPrint::RefreshPreview()
{
    setWindowTitle(QStringLiteral("Processing - Please Wait."));
    // Every redraw clears printSaved, so while changedTemplate stays set, layoutUnsaved reports
    // work to save.
    printSaved = false;
    if (NoUpdate)
        return;
    // An image of at least 1×1 pixel, even for a zero-sized canvas.
    QImage canvas(QSize(std::max(1, pixels(m_canvas.width())), std::max(1, pixels(m_canvas.height()))),
                  QImage::Format_RGB32);
    canvas.fill(Qt::white);
    AsignPrintValues();
    {
        PreviewTarget target(canvas);
        DrawPrintout(target);
    }
    PreviewPicture->setPixmap(QPixmap::fromImage(canvas));
    // DrawPrintout has already restored the title that the start of this method set to
    // "Processing".
    Q_EMIT previewDrawn();
}

// A fresh page reads the generation choice, the panel options and the stored position text. The
// picture box stays hidden when the picture option is 2.
void frmPrint::buildCertificatePage()
{
    m_page = std::make_unique<CertificatePage>();
    m_page->inputs.generationChoice = app().currentPrintSettings->generationChoice;
    m_page->inputs.options = panelOptions();
    m_page->inputs.objectPositions = lblObjectPositions->text();
    m_page->build(true);
    m_page->item(PageItemKind::Picture).visible = GetPictureOption() != 2;
}

PedigreePageParameters frmPrint::pageParameters()
{
    const PrintSettings& layout = *app().currentPrintSettings;
    // Outside position mode, each call replaces m_page. A page placed by hand then lasts only
    // until the next drawing.
    if (!positionMode || !m_page)
        buildCertificatePage();
    PedigreePageParameters p = PageParametersFromLayout(layout);
    p.page = m_page.get();
    p.zoom = m_zoomFactor;
    p.showNotes = chkShowNotes->isChecked() ? 1 : 0;
    p.animalPicture = app().currentAnimal ? app().currentAnimal->picture : QString();
    // The paper goes in twips, and KeepPageInside then moves the page clear of the printer's
    // margins.
    p.paper = QSizeF(printerPaper().sizePoints()) * kTwipsPerPoint;
    // As the printer will print it: clear of the strips it cannot print on.
    KeepPageInside(p, p.paper, CurrentPrinterMargins());
    return p;
}

void frmPrint::DrawPrintout(PrintTarget& target)
{
    PedigreePageParameters p = pageParameters();
    p.target = &target;
    // The renderer reports the orientation it chose, and m_orientation keeps it for
    // printerPageTwips. For a printer, the device is turned as well while m_printDevice is set.
    p.setPrinterOrientation = [this](QPageLayout::Orientation o) { m_orientation = o; };
    if (target.name() == QLatin1String("Printer")) {
        p.paper = QSizeF(); // the paper itself
        auto* paged = m_printDevice;
        p.setPrinterOrientation = [this, paged](QPageLayout::Orientation o) {
            m_orientation = o;
            if (paged)
                paged->setPageOrientation(o);
        };
    }
    PrintPedigreePage(p);
    setWindowTitle(QStringLiteral("Print Preview"));
}

void frmPrint::mnuPrint_Click()
{
    // The paper carries the animal under its present name; a deleted one is not printed.
    if (!RefreshCurrentAnimal() || !numberBoxesAccepted())
        return;
    // The preview zoom is saved here, because pageParameters and the renderer read m_zoomFactor,
    // which printing sets to kPaperZoom.
    const double before = m_zoomFactor;
    m_zoomFactor = kPaperZoom;
    m_printing = true;
    AsignPrintValues();
    frmPrinterList::CancelPrint = false;
    // Text that does not fit is said before anything is written, on the paper chosen.
    if (ChoosePrinter() && ConfirmLeftOut(FitCertificateTexts(pageParameters(), QSizeF(printerPaper().sizePoints()) * kTwipsPerPoint))) {
        const QString title = app().currentAnimal ? app().currentAnimal->name : QString();
        std::unique_ptr<PrintOutput> out = OpenCurrentPrinter(this, title);
        if (out) {
            // m_printDevice is set only for the length of this drawing, so the orientation
            // callback can reach the device.
            m_printDevice = &out->device();
            bool drawn = false;
            {
                PagedTarget target(out->device());
                DrawPrintout(target);
                drawn = !target.failed();
            }
            m_printDevice = nullptr;
            // When the drawing failed, finish() is not called; either failure is reported through
            // the output.
            if (!drawn || !out->finish())
                ReportPrintFailure(*out);
        }
    }
    // The preview keeps the zoom the user chose, on the paper of the printer now chosen.
    m_zoomFactor = before;
    m_printing = false;
    // The printer may have changed during the dialog; followPrinterPaper resizes and redraws only
    // if its paper differs.
    followPrinterPaper();
}

void frmPrint::tmrDelayPreview_Timer()
{
    tmrDelayPreview->stop();
    // A timer that fires after the herd has closed draws nothing.
    if (herdStillOpen())
        RefreshPreview();
}

void frmPrint::mnuZoomIn_Click()
{
    // A smaller factor makes a larger picture. From 1.75 it steps to 1.3125, 0.984, 0.738 and
    // 0.554, then stops, since the next value, 0.415, is not above 0.5.
    const double next = m_zoomFactor * 0.75;
    if (next > 0.5) {
        m_zoomFactor = next;
        resizeCanvas();
        tmrDelayPreview->start();
    }
}

void frmPrint::mnuZoomOut_Click()
{
    const double next = m_zoomFactor * 1.25;
    // From the starting 1.75 the next value is 2.1875, so the first zoom out only scrolls back to
    // the top left. From 1.0 it steps to 1.25, 1.5625 and 1.953, then stops.
    if (next < 2.0) {
        m_zoomFactor = next;
        resizeCanvas();
        tmrDelayPreview->start();
    } else {
        VScroll1->setValue(0);
        HScroll1->setValue(0);
    }
}

void frmPrint::mnuZoomReset_Click()
{
    m_zoomFactor = 1.0;
    resizeCanvas();
    // It redraws at once instead of through the timer.
    RefreshPreview();
}

void frmPrint::markLayoutChanged()
{
    changedTemplate = true;
    // Clearing printSaved as well makes layoutUnsaved true while the herd is open.
    printSaved = false;
}

bool frmPrint::layoutUnsaved() const
{
    // The layout is the herd's: it is saved only into the herd it was loaded from, which the
    // designer's closing before the herd is left makes sure of.
    return !printSaved && changedTemplate && herdStillOpen();
}

bool frmPrint::storeLayout()
{
    AsignPrintValues();
    // The hook reports success only when a row was written; a rebuilt list is refilled either way.
    const LayoutWriteResult stored = app().currentPrintSettings->storeChanges(getLayoutName(), layoutState);
    if (stored.rebuildList)
        FillPresetList();
    return stored.wroteRow;
}

void frmPrint::queryUnload(QCloseEvent* event, UnloadMode)
{
    event->accept();
    AsignPrintValues();
    // What the position page changed is the layout's already, whichever window closes first. Cancel
    // keeps the designer and its page; after Yes or No it closes, whether the save succeeded or not.
    if (!AnsweredOnTheWayOut(this) && !AskAboutChildWindows(this)) {
        event->ignore(); // a text typed on a window opened from here and not yet sent back
        return;
    }
    if (!AnsweredOnTheWayOut(this) && layoutUnsaved()) {
        // A cancelled save question keeps the designer open; Yes or No goes on to close it.
        const LayoutWriteResult r = app().currentPrintSettings->save(true, getLayoutName(), layoutState);
        if (r.rebuildList)
            FillPresetList();
        if (r.cancelled) {
            event->ignore();
            return;
        }
    }
    tmrDelayPreview->stop();
    // The page and the position window go with the designer, and positionMode returns to 0 for the
    // next opening.
    KillHiddenForms();
    positionMode = 0;
    app().fileList = QStringList{QString()};
}

void ShowPrintDesigner()
{
    // The window is centred only when it is first created; showing it again keeps its place.
    const bool opening = !frmPrint::isLoaded();
    frmPrint* w = frmPrint::instance();
    if (opening)
        CentreOnScreen(w);
    ShowInFront(w);
}
