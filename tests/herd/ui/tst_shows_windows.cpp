/*
 * Drives the Shows page and the show-result editor through the widgets a user touches, checking
 * the listing filters, the checks made on save, and the editing and deleting of a stored row. Each
 * case builds a fresh Herd fixture and fills the shows table, either through add or by a direct
 * insert. It then opens the Shows tab with show and reads results back from the tree widget, the
 * prompt log, the save log and the database. initTestCase runs before every case and keeps all
 * settings inside a temporary folder.
 */
#include "app/UiHooks.h"
#include "breeding/ui/HerdWidgets.h"
#include "core/Animal.h"
#include "herd/ui/ShowsPage.h"
#include "herd/ui/frmAddShow.h"
#include "records/ui/SelfFillingComboBox.h"
#include "support/Herd.h"
#include "HerdWindows.h"

#include <QAction>
#include <QSettings>
#include <QTemporaryDir>

namespace {

using Herd = HerdWindows<frmAddShow>;

// Inserts one shows row in which class, competitor number, place, points and judge are the same
// for every call. Only the name, show, date and awards vary, and dates go in as yyyy-mm-dd text.
void add(const char* name, const char* show, const char* date, const char* awards = "")
{
    Herd::db().exec(QStringLiteral("INSERT INTO shows (name, show, showDate, class, competitorNum, place, Points, "
                                   "judge, awards) VALUES (?, ?, ?, 'Adult', '10', '1st', '9', 'Jo', ?)"),
                    {name, show, date, awards});
}

// Shows the animal as a click in the main window's result list does.
void selectAnimal(frmTree* w, const QString& name)
{
    // Clearing first makes the name row 0, so setCurrentRow(0) always picks it, and the page
    // reacts to that change of current row.
    w->searchList->clear();
    w->searchList->addItem(name);
    w->searchList->setCurrentRow(0);
}

} // namespace

// The settings folder is a member so that it outlives every case that reads or writes settings.
class tst_ShowsWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        // Points user-scope native QSettings at the temporary folder so that no case touches the
        // real user's settings. Only settings objects made after this call use the new path.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void listings();
    void saveChecksAndAddAnother();
    void openUpdateAndDelete();

private:
    QTemporaryDir m_settings;
};

// Only Bella is added to the tree; Bo's rows exist only in the shows table. optShow[0] lists the
// selected animal's records, optShow[1] one year from cboShowsYear, and optShow[2] the last 12
// months.
void tst_ShowsWindows::listings()
{
    Herd herd;
    AddAnimal(QStringLiteral("Bella"));
    add("Bella", "Spring", "2026-03-20");
    add("Bo", "A year ago", "2025-12-14");
    add("Bo", "Summer", "2026-07-02");
    add("Bella", "Old", "2024-05-01");
    frmTree* w = herd.show("Shows");
    ShowsPage* page = w->fmeShows;
    QTreeWidget* list = page->lstShows;
    // No animal: the last 12 months.
    QVERIFY(page->optShow[2]->isChecked());
    // Column 2 holds the show name; the A year ago and Old rows fall outside the 12-month window.
    QCOMPARE(Column(list, 2), (QStringList{"Spring", "Summer"}));
    // The year list is filled with 21 entries even while the combo is hidden.
    QCOMPARE(page->cboShowsYear->count(), 21);
    QVERIFY(!page->cboShowsYear->isVisible());

    // Picking an animal switches the page to that animal's records and names the animal in the
    // radio text. Both of Bella's rows then show, whatever their year.
    selectAnimal(w, QStringLiteral("Bella"));
    QVERIFY(page->optShow[0]->isChecked());
    QCOMPARE(page->optShow[0]->text(), QStringLiteral("Records containing Bella"));
    QCOMPARE(Column(list, 2), (QStringList{"Spring", "Old"}));

    // The year option reveals the combo on 2026 and lists every animal's rows for that year, so
    // Bo's Summer row comes back.
    QTest::mouseClick(page->optShow[1], Qt::LeftButton);
    QVERIFY(page->cboShowsYear->isVisible());
    QCOMPARE(page->cboShowsYear->currentText(), QStringLiteral("2026"));
    QCOMPARE(Column(list, 2), (QStringList{"Spring", "Summer"}));
    page->cboShowsYear->setCurrentText(QStringLiteral("2024"));
    QCOMPARE(Column(list, 2), QStringList{"Old"});
    page->cboShowsYear->setCurrentText(QStringLiteral("2025"));
    // The stored yyyy-mm-dd text is shown day first in column 3.
    QCOMPARE(Column(list, 3), QStringList{"14/12/2025"});

    QTest::mouseClick(page->optShow[2], Qt::LeftButton);
    // One click on the title is expected to sort latest first, so Summer comes before Spring.
    ClickTitle(list, 3); // by the hidden date key, latest first
    QCOMPARE(Column(list, 2), (QStringList{"Summer", "Spring"}));

    // Showing the tab again must not add years to the combo.
    w->TabStrip1->setCurrentIndex(TabIndexOfKey(QStringLiteral("Shows"))); // shown again
    QCOMPARE(page->cboShowsYear->count(), 21);
}

void tst_ShowsWindows::saveChecksAndAddAnother()
{
    Herd herd;
    // The name is stored with a $, but the editor list and the save log show it with an
    // apostrophe, while the shows row keeps the $ form.
    AddAnimal(QStringLiteral("O$Hara"));
    frmTree* w = herd.show("Shows");
    QAction* menu = w->menuItem(QStringLiteral("mnuShow"));
    QVERIFY(menu->isEnabled());
    QTest::mouseClick(w->fmeShows->cmdAddShow, Qt::LeftButton);
    frmAddShow* editor = frmAddShow::loaded();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->windowTitle(), QStringLiteral("New Rabbit Show Result"));
    QVERIFY(editor->cmdSave->isVisible() && !editor->cmdUpdate->isVisible() && !editor->cmdDelete->isVisible());
    QCOMPARE(editor->searchList->itemText(0), QStringLiteral("O'Hara"));

    QTest::keyClicks(editor->cboShow->lineEdit(), QStringLiteral("Spring"));
    // This save has a show but no date and no animal, so it is refused with the date-format
    // prompt; the editor stays open and nothing is written.
    QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Incomplete record.|\rPlease enter the show date in date format  - ( dd/mm/yyyy )"});
    QVERIFY(frmAddShow::isLoaded());
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM shows"), QStringList{"0"});

    editor->searchList->setCurrentIndex(0);
    QTest::keyClicks(editor->txtDate, QStringLiteral("20/3/2026"));
    QTest::keyClicks(editor->txtAwards, QStringLiteral("Best Doe"));
    // Queues a Yes for the prompt this save raises, and the fresh editor checked below follows
    // from it.
    herd.env.prompt().answer(Prompt::Answer::Yes);
    QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
    QCOMPARE(ColumnValues("SELECT name || '|' || show || '|' || showDate || '|' || awards FROM shows"),
             QStringList{"O$Hara|Spring|2026-03-20|Best Doe"});
    // Empty fields are logged as blanks after their labels, so the spacing and commas must match
    // exactly.
    QCOMPARE(herd.saveLog(), QStringList{"Save Show result: O'Hara , Show date - 20/3/2026, Show - Spring, Class - "
                                         ",Competitor Number - , Place - , Points - ,Judge - , Awards - Best Doe"});
    // A fresh editor for the next result.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Deferred deletes were flushed just before, so loaded() now gives the replacement editor and
    // not the closed one.
    frmAddShow* next = frmAddShow::loaded();
    QVERIFY(next && next->isVisible());
    QCOMPARE(next->windowTitle(), QStringLiteral("Add Show Result"));
    QCOMPARE(next->cboShow->currentText(), QString());
    QCOMPARE(next->searchList->currentText(), QString());
    // The Shows page reloaded: no animal, so the last 12 months.
    QCOMPARE(Column(w->fmeShows->lstShows, 2), QStringList{"Spring"});

    // The drop-downs offer what was stored before.
    next->cboShow->showPopup();
    // Opening the popup fills it from the stored shows; closing it must leave the edit text empty
    // rather than take the first item.
    QCOMPARE(next->cboShow->itemText(0), QStringLiteral("Spring"));
    next->cboShow->hidePopup();
    QCOMPARE(next->cboShow->currentText(), QString());
}

void tst_ShowsWindows::openUpdateAndDelete()
{
    Herd herd;
    app().currentUser->Country = QStringLiteral("United States");
    // A CR LF break plus 70 asterisks checks that the awards text passes through the editor and an
    // update unchanged.
    const QString awards = QStringLiteral("Best in Show\r\n") + QString(70, QLatin1Char('*'));
    herd.db().exec("INSERT INTO shows (id, name, show, showDate, class, awards) VALUES (40000, 'Bo', 'Fair', "
                   "'2026-07-02', 'Kit', ?)",
                   {awards});
    ShowsPage* page = herd.show("Shows")->fmeShows;
    ClickRow(page->lstShows, 0);
    frmAddShow* editor = frmAddShow::loaded();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->windowTitle(), QStringLiteral("Edit Show Information"));
    QVERIFY(editor->cmdUpdate->isVisible() && editor->cmdDelete->isVisible() && !editor->cmdSave->isVisible());
    QCOMPARE(editor->txtID->text(), QStringLiteral("40000"));
    // With the United States as the country, dates are shown and asked for month first.
    QCOMPARE(editor->txtDate->text(), QStringLiteral("07/02/2026"));
    QCOMPARE(editor->txtAwards->text(), awards);

    editor->txtDate->clear();
    QTest::mouseClick(editor->cmdUpdate, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Incomplete record.|\rPlease enter the show date in date format  - ( mm/dd/yyyy )"});
    // Read month first, 7/3/2026 is stored as 2026-07-03, and the update closes the editor.
    QTest::keyClicks(editor->txtDate, QStringLiteral("7/3/2026"));
    editor->txtPlace->setText(QStringLiteral("2nd"));
    QTest::mouseClick(editor->cmdUpdate, Qt::LeftButton);
    QVERIFY(!frmAddShow::isLoaded());
    QCOMPARE(ColumnValues("SELECT id || '|' || showDate || '|' || place FROM shows"),
             QStringList{"40000|2026-07-03|2nd"});
    QCOMPARE(ColumnValues("SELECT awards FROM shows"), QStringList{awards});

    ClickRow(page->lstShows, 0);
    // A No leaves the editor and the row in place; only the Yes that follows deletes the row, logs
    // it and empties the list.
    herd.env.prompt().answer(Prompt::Answer::No);
    QTest::mouseClick(frmAddShow::loaded()->cmdDelete, Qt::LeftButton);
    QVERIFY(frmAddShow::isLoaded());
    herd.env.prompt().answer(Prompt::Answer::Yes);
    QTest::mouseClick(frmAddShow::loaded()->cmdDelete, Qt::LeftButton);
    QVERIFY(!frmAddShow::isLoaded());
    QCOMPARE(herd.env.prompt().shown.last().box.title, QStringLiteral("Delete Show Record?"));
    QCOMPARE(ColumnValues("SELECT COUNT(*) FROM shows"), QStringList{"0"});
    QCOMPARE(herd.saveLog().last(), QStringLiteral("Delete Show: Bo"));
    QCOMPARE(page->lstShows->topLevelItemCount(), 0);
}

QTEST_MAIN(tst_ShowsWindows)
#include "tst_shows_windows.moc"
