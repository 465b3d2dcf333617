#pragma once

#include "pedigree/PedigreeChart.h"

#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <memory>

class QSvgRenderer;
struct AncestorRow;

// A connector bracket: the shipped connector picture stretched to the bracket's size.
class PedigreeBracket : public QWidget {
public:
    explicit PedigreeBracket(QWidget* parent = nullptr) : QWidget(parent) {}
    void setPicture(QSvgRenderer* picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer* m_picture = nullptr;
};

// The dark panel behind the subject's photo and text.
class PedigreeSubjectFrame : public QWidget {
public:
    explicit PedigreeSubjectFrame(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The pedigree view: the current animal's ancestors as a chart of name boxes joined by brackets,
// with the subject's photo and text in a panel at the top left, a background picture and a small
// scroll pad. Every display redoes everything. The chart's geometry lives in twips in a
// PedigreeChart; the children are placed from it at the screen's logical resolution.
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

    QLabel* imgBackground;
    QLabel* imgPopup;                // the subject's photo
    PedigreeSubjectFrame* shpSubjectAnimal;
    QVector<QLabel*> lblCavy;        // 0 to 254, index = slot
    QVector<PedigreeBracket*> bracket; // 0 to 126
    QVector<QLabel*> lblAnimal;      // the headings 0 to 6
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
    // The geometry of a box after its caption changed (the boxes size themselves to their text).
    void sizeBox(int slot);
    // Every heading sized to its caption in the font it is painted in.
    void sizeHeadings();
    // Empties and hides the boxes, brackets and headings the chart just drawn does not use.
    void hideUnused();

    // What the chart being drawn uses: a box shown for the last animal and used again is not hidden
    // and shown again in between.
    QVector<bool> m_boxUsed, m_bracketUsed, m_headingUsed;
    // A box's size by its text (all boxes but the subject's share one font): laying a text out costs
    // more than the rest of a box, and an ancestor comes back in many charts.
    QHash<QString, QSize> m_boxSizes;
    bool m_placeLater = false; // while a chart is drawn, placed once at its end

    PedigreeChart m_chart;
    std::unique_ptr<QSvgRenderer> m_connector;
    QString m_backgroundStamp; // the background file read last: path, size and time of change
    QString containerName;
    int noPopups = 0;
    int lastVScroll = 0;
    int lastHScroll = 0;
};
