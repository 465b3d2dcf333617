#pragma once

#include <QString>
#include <QVector>

// One tab of the main window's tab strip and the page it shows. The key is what the code and the
// editors use; the caption is what the user sees.
struct TabPage {
    QString key;
    QString caption;      // the first tab's caption is the user's animal word, set when the window loads
    QString toolTip;
    bool animalPage;      // the window caption begins with the animal's name
    QString captionText;  // the suffix after the name on an animal page, the whole caption otherwise
    QString frame;        // objectName of the page frame
};

// The twelve tabs in their order on the strip.
const QVector<TabPage>& TabPages();
// The position of the tab with exactly that key, or -1.
int TabIndexOfKey(const QString& key);
// The window caption of a page for the animal of that name (empty when none is current).
QString TabWindowCaption(int index, const QString& name);
