#pragma once

#include "core/ui/Form.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>

// The main window.
class frmTree : public Form<QMainWindow, frmTree> {
    Q_OBJECT
public:
    frmTree();

    QFrame* fmeSearch;
    QListWidget* lstRecent;
    QLabel* lblResultsFound;

    void ShowSearch();
    // Fills the recent-names box with the non-empty entries, newest first.
    void ShowRecentList(const QStringList& names);

protected:
    void load() override;
    void queryUnload(QCloseEvent* event, UnloadMode mode) override;
};
