#include "exchange/ui/PedigreeHtmlCommands.h"

#include "core/AppState.h"
#include "core/Database.h"
#include "core/Search.h"
#include "core/ui/FileChooser.h"
#include "core/ui/SearchLists.h"
#include "exchange/PedigreeHtml.h"
#include "mainwindow/ui/frmTree.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

void ImportPedigreeHtml()
{
    QWidget* parent = frmTree::isLoaded() ? static_cast<QWidget*>(frmTree::loaded()) : QApplication::activeWindow();
    const QString path = fileChooser().openFile(parent, QStringLiteral("Open HTML File"), htmlFolder,
                                                QStringLiteral("Database Files (*.htm *.html)"));
    if (path.isEmpty() || !app().dbMain || !app().dbMain->isOpen())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool read = ImportPedigreeFile(path);
    QApplication::restoreOverrideCursor();
    if (!read || !frmTree::isLoaded())
        return;
    frmTree* w = frmTree::loaded();
    w->cboSearch->setEditText(QStringLiteral("Status"));
    w->cboBreed->setEditText(kAllRecords);
    FillSearchList(w, QStringLiteral("Status"), kAllRecords, w->cboSearch2->currentText(), w->cboBreed2->currentText(),
                   w->optCurrentStock->isChecked(), w->optContains.value(1) && w->optContains.value(1)->isChecked());
}
