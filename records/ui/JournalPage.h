#pragma once

#include "mainwindow/ui/TreePage.h"

#include <QPlainTextEdit>
#include <QTreeWidget>

// The Journal page: the animal's diary entries and the text of the selected one.
class JournalPage : public TreePage {
    Q_OBJECT
public:
    explicit JournalPage(QWidget* parent = nullptr);

    void loadPage() override { loadJournal(); }
    void loadJournal();

    QTreeWidget* lstJournal;
    QPlainTextEdit* txtJournal;
};
