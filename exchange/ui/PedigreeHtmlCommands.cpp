/*
 * Runs the HTML pedigree import: asks for a file, reads it into the open main database under a
 * wait cursor, and refreshes the main view's full search when the read succeeded.
 */
#include "exchange/ui/PedigreeHtmlCommands.h"

#include "core/AppState.h"
#include "core/Database.h"
#include "core/ui/FileChooser.h"
#include "core/ui/MainView.h"
#include "exchange/PedigreeHtml.h"
#include "core/ui/WidgetPrompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

void ImportPedigreeHtml()
{
    const QString path = fileChooser().openFile(QuestionParent(), QStringLiteral("Open HTML File"), htmlFolder,
                                                QStringLiteral("Database Files (*.htm *.html)"));
    if (path.isEmpty() || !app().dbMain || !app().dbMain->isOpen())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool read = ImportPedigreeFile(path);
    QApplication::restoreOverrideCursor();
    // No refresh when no main view is loaded.
    if (read && MainView::loaded())
        MainView::loaded()->searchAllRecords();
}
