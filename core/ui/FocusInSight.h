#pragma once

#include <QList>
#include <Qt>

class QWidget;

// A control out of sight takes no focus: the controls of a parked pane, of a page under another,
// those past the visible edge of their window.
// A control out of sight is passed by Tab and a click, and one that holds the focus hands it on to
// the window's next control that takes it; back in sight it takes the focus as it did before.

// Marks every control inside container (container included, those of seen and inside them
// excepted) as out of sight (out true) or back in sight.
void SetOutOfSight(QWidget* container, bool out, const QList<QWidget*>& seen = {});

// Marks the controls inside container whose middle lies under cover as out of sight, and the others
// back in sight as far as cover goes; a null cover covers nothing.
void SetCoveredBy(QWidget* container, const QWidget* cover);

// Marks one control as lying past its window's visible edge (out true) or back inside it.
void SetPastEdge(QWidget* control, bool out);

// The focus policy control has in sight (its present one unless it is out of sight now).
Qt::FocusPolicy FocusPolicyInSight(const QWidget* control);
