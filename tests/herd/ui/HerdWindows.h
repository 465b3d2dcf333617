#pragma once

// The fixture of the herd pages' window tests: a rabbit herd in a fresh data file, the main window
// on screen, the herd editors unloaded before and after.

#include "core/AppState.h"
#include "core/Database.h"
#include "core/Logs.h"
#include "core/User.h"
#include "mainwindow/TabPages.h"
#include "mainwindow/ui/frmTree.h"
#include "support/DataFiles.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

template <class... Editors>
class HerdWindows {
public:
    explicit HerdWindows(const QString& country = QStringLiteral("United Kingdom"))
    {
        NewDataFile(QStringLiteral("Herd"));
        unloadWindows();
        auto user = std::make_shared<User>();
        user->Animaltype = QStringLiteral("Rabbit");
        user->Male = QStringLiteral("Buck");
        user->Female = QStringLiteral("Doe");
        user->Country = country;
        app().currentUser = user;
        QFile::remove(SaveLogPath());
    }
    ~HerdWindows() { unloadWindows(); }

    // The main window on screen with the page of that tab key shown.
    frmTree* show(const QString& key)
    {
        frmTree* w = frmTree::instance();
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            qWarning("main window not exposed");
        w->TabStrip1->setCurrentIndex(TabIndexOfKey(key));
        return w;
    }

    static Database& db() { return *app().dbMain; }

    static QStringList saveLog()
    {
        QStringList lines;
        QFile f(SaveLogPath());
        if (!f.open(QIODevice::ReadOnly))
            return lines;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            lines << line.mid(line.indexOf(QStringLiteral(" - ")) + 3); // without date and time
        return lines;
    }

    TestEnv env;

private:
    static void unloadWindows()
    {
        (Editors::unload(), ...);
        frmTree::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// The texts of one column of a list page, top to bottom.
inline QStringList Column(const QTreeWidget* list, int column)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(column);
    return texts;
}

// A left click on a list row, as the user gives it.
inline void ClickRow(QTreeWidget* list, int row, Qt::MouseButton button = Qt::LeftButton)
{
    const QRect r = list->visualItemRect(list->topLevelItem(row));
    QTest::mouseClick(list->viewport(), button, {}, r.center());
}

// A click on a column title.
inline void ClickTitle(QTreeWidget* list, int column)
{
    QHeaderView* header = list->header();
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}
