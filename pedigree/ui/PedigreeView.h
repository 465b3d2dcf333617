#pragma once

#include "pedigree/PedigreeChart.h"

#include <QFont>
#include <QFrame>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <memory>

class QSvgRenderer;
struct AncestorRow;

// The dark panel behind the subject's photo and text.
class PedigreeSubjectFrame : public QWidget {
public:
    explicit PedigreeSubjectFrame(QWidget* parent = nullptr) : QWidget(parent) {}
    static constexpr int kBorder = 5; // pixels of the highlighted edge around the panel

protected:
    void paintEvent(QPaintEvent* event) override;
};

class pedigree;

// The ancestor boxes, brackets and headings, painted in one widget over the background: hundreds of
// label widgets cost more to fill, place and repaint than the chart itself.
class PedigreeCanvas : public QWidget {
public:
    explicit PedigreeCanvas(pedigree* view);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    pedigree* m_view;
};

// The pedigree view: the current animal's ancestors as a chart of name boxes joined by brackets,
// with the subject's photo and text in a panel at the top left, a background picture and a small
// scroll pad. Every display redoes everything. The chart's geometry lives in twips in a
// PedigreeChart; the elements are placed from it at the screen's logical resolution.
class pedigree : public QWidget {
    Q_OBJECT
public:
    explicit pedigree(QWidget* parent = nullptr);
    ~pedigree() override;

    // Draws the pedigree of name in the five-generation layout (generations 4) or the
    // seven-generation layout (any other value), on the host window container (its name and size
    // are read). maxSlot becomes the last slot built: 62 or 254; unchanged when currentAnimal has
    // no name, in which case the chart is only cleared. names is not used: the view builds into
    // its own pedFamily.
    void showPedigree(const QString& name, QStringList& names, int& maxSlot, QWidget* container, int generations,
                      int noPopups);

    // The chart's geometry in twips, as the children are placed.
    const PedigreeChart& chart() const { return m_chart; }
    // Moves the whole chart and places the children once.
    void moveChart(int dx, int dy);
    // Bring the chart home vertically; horizontally, then both bars to 0.
    void resetVertical();
    void resetHorizontal();

    // What is drawn, by slot, bracket or heading index; slot 0 is lblCavy0's. Rects are the view's pixels.
    QString boxText(int slot) const;
    QString boxTag(int slot) const;
    bool boxShown(int slot) const;
    QColor boxColour(int slot) const;
    QRect boxRect(int slot) const;
    bool bracketShown(int index) const;
    QRect bracketRect(int index) const;
    bool headingShown(int index) const;
    QString headingText(int index) const;
    QRect headingRect(int index) const;
    const QFont& boxFont() const { return m_boxFont; }
    const QFont& headingFont() const { return m_headingFont; }
    // The shown ancestor box (slots 1 to 254) under a point of the view, the topmost; -1 for none.
    int boxAt(const QPoint& pos) const;
    // Paints the boxes, brackets and headings that meet area.
    void paintChart(QPainter& painter, const QRect& area);

    QLabel* imgBackground;
    QLabel* imgPopup;                // the subject's photo
    PedigreeSubjectFrame* shpSubjectAnimal;
    PedigreeCanvas* chartCanvas;     // slots 1 to 254, the brackets and the headings
    QLabel* lblCavy0;                // the subject's box, slot 0
    QFrame* imgExplore;              // the scroll pad; never moves with the chart
    QLabel* lblExplore;
    QScrollBar* hScrollPedigree;
    QScrollBar* vScrollPedigree;
    QPushButton* cmdScroll;
    QTimer* tmrShowPopup;

    QStringList pedFamily; // the view's own ancestor array, slots 0 to 254

    // The fill after the layout: the ancestor array, then the boxes, the siblings and the blank rule.
    void FillPedFamilyArray(const QString& name, QStringList& array, int lastSlot, const QString& sire,
                            const QString& dam);
    void fillPedTreeBoxes();
    void fillFirstBox();
    // The box of an ancestor; stays hidden when no animal has the name.
    void FillparentBox(const QString& name, int slot);
    void fillAncestorBox(int slot, const AncestorRow& row);
    void FillLabels(int slot, const AncestorRow& row);
    void CheckBrackets(int slot);
    void ShowBrackets(int bracketIndex, int headingIndex);
    void FillPedFamily();
    void ClearBlanks();

    // The pointer over box i: the hover card's record is set and its timer armed, unless the
    // details are in the boxes.
    void lblCavy_MouseMove(int index);
    // Places the hover card beside the pointer and shows it.
    void tmrShowPopup_Timer();
    // The pointer over the background: the hover card closes.
    void imgBackground_MouseMove();
    // Opens the animal of box i in the editor (box 0: the current animal).
    void lblCavy_DblClick(int index);
    // The bars move the chart by a tenth of their new value; a bar back at 0 brings it home.
    void vScrollPedigree_Change();
    void hScrollPedigree_Change();
    // "Top": the chart home.
    void cmdScroll_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Leaving the page closes the hover card.
    void hideEvent(QHideEvent* event) override;

private:
    // Closes the hover card and drops a card about to be shown.
    void closeCard();
    void loadBackground();
    void LoadPedBrackets();
    void ClearPedTree();
    void makeFourGen();
    void makeSevenGen();
    // Places every chart element from the geometry.
    void placeChart();
    // The subject's text box in pixels: its place in the chart, kept inside the panel's border.
    QRect subjectTextPlace() const;
    // Repaints the canvas where the chart was or is drawn.
    void updateCanvas();
    // The connector picture stretched to a bracket's size, at a device pixel ratio.
    const QImage& connectorPicture(const QSize& size, qreal ratio);
    // The geometry of a box after its caption changed (the boxes size themselves to their text).
    void sizeBox(int slot);
    // The subject's panel as tall as its photo and its text (with the full siblings) need.
    void fitSubjectPanel();
    // Every heading sized to its caption in the font it is painted in.
    void sizeHeadings();
    // Empties the subject's box when the chart just drawn does not use it.
    void hideUnused();

    // The pointer moved over the canvas, at a point of the view: a box's hover, or the background's.
    void canvasMouseMove(const QPoint& at);

    // An ancestor box as painted (slots 1 to 254).
    struct Box {
        QString text;
        QString tag; // the animal's stored name
        bool red = false;
        bool shown = false;
    };
    QVector<Box> m_boxes; // index = slot; slot 0 unused
    QVector<bool> m_bracketShown, m_headingShown;
    QVector<QRect> m_painted; // the canvas's painted rects at its last update
    bool m_subjectUsed = false;
    QFont m_boxFont, m_headingFont;
    // Hidden labels that give a box or heading the size its text needs.
    QLabel* m_boxMeasure;
    QLabel* m_headingMeasure;
    // A box's size by its text (all boxes but the subject's share one font): laying a text out costs
    // more than the rest of a box, and an ancestor comes back in many charts.
    QHash<QString, QSize> m_boxSizes;
    bool m_placeLater = false; // while a chart is drawn, placed once at its end

    PedigreeChart m_chart;
    std::unique_ptr<QSvgRenderer> m_connector;
    QHash<QSize, QImage> m_connectorPictures; // by logical size
    qreal m_connectorRatio = 1;
    QStringList m_headings;
    QString m_backgroundStamp; // the background file read last: path, size and time of change
    QString containerName;
    int noPopups = 0;
    int lastVScroll = 0;
    int lastHScroll = 0;
};
