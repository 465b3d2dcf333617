#pragma once

#include "mainwindow/ui/TreePage.h"

#include <QTextBrowser>

// The home page: the calendar of coming events, or the program information, in a browser.
class HomePage : public TreePage {
    Q_OBJECT
public:
    explicit HomePage(QWidget* parent = nullptr);

    void loadPage() override { FillCalendar(); }
    // Builds the calendar page, shows it in the browser and makes the home page visible.
    void FillCalendar();

    QTextBrowser* webLocal;
};
