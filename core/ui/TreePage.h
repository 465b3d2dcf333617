#pragma once

#include <QFrame>
#include <QString>

class QTreeWidget;

// A page of the main window: a frame laid over the same area as the others, one shown at a time.
// Its Tag property is "hide", which is how HideFrames knows it. The window hides every other page,
// asks the page to fill itself (hidden, unless it was the page shown already), and then shows it.
class TreePage : public QFrame {
    Q_OBJECT
public:
    enum class Background { Window, White };

    TreePage(const QString& frameName, Background background, QWidget* parent = nullptr);

    // Fills the page for the current animal or the herd. May throw; the window reports the failure.
    virtual void loadPage() = 0;

protected:
    // Tab runs in reading order whenever the page shows (its controls may have moved).
    void showEvent(QShowEvent* event) override;
};

// Orders Tab through the controls inside container by where they stand: rows top to bottom, and
// left to right within a row (controls whose middle lies within the first one's height).
void SetReadingTabOrder(QWidget* container);

// Names a control and puts it at its design position, when the main window's layout knows one.
void PlaceControl(QWidget* control, const QString& name);
// A report-style list: striped rows, no tree lines, whole-row selection. list is the list to set up
// (a page's own kind of list, already a child of parent); a plain one is made when it is null.
QTreeWidget* NewListView(QWidget* parent, const QString& name, QTreeWidget* list = nullptr);
