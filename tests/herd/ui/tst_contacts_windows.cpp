/*
 * Drives the contacts page and the contact editor through the main window, with each test building
 * a fresh Herd fixture that unloads the editor before and after. It covers column sorting and the
 * category filter, adding a contact from the menu, and opening, updating and deleting contacts by
 * clicking rows. It also checks that a refused write leaves both the editor and the stored row as
 * they were, and that typing in the filter with 10,000 contacts stays fast because the list is
 * refilled only after the typing.
 */
#include "app/UiHooks.h"
#include "breeding/ui/HerdWidgets.h"
#include "core/ui/DropDownComboBox.h"
#include "herd/ui/ContactsPage.h"
#include "herd/ui/frmContacts.h"
#include "records/ui/SelfFillingComboBox.h"
#include "HerdWindows.h"
#include "support/ThreadTime.h"

#include <QAction>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>

namespace {

using Herd = HerdWindows<frmContacts>;

// Inserts a contact directly, leaving its other columns NULL.
void addContact(const QString& name, const QString& phone, const QString& category = {})
{
    Herd::db().exec(QStringLiteral("INSERT INTO contacts (name, phone, category) VALUES (?, ?, ?)"),
                    {name, phone, category});
}

} // namespace

class tst_ContactsWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Hooks are installed once, before any window opens.
        InstallUiHooks();
        // Native user-scope settings go to the temporary folder for the whole run.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }
    void listFilterAndSort();
    void addFromMenuAndSave();
    void openUpdateAndDelete();
    void refusedStatementsKeepTheContact();
    void typingStaysSmoothWithManyContacts();

private:
    QTemporaryDir m_settings;
};

void tst_ContactsWindows::listFilterAndSort()
{
    Herd herd;
    addContact("Cy", "30", "Buyer");
    addContact("Amy", "9", "Breeder");
    addContact("Bob", "10", "Breeder");
    ContactsPage* page = herd.show("Contacts")->fmeContacts;
    QTreeWidget* list = page->lstContacts;
    QCOMPARE(list->headerItem()->text(6), QStringLiteral("Notes"));
    QCOMPARE(list->columnCount(), 7);
    // Column 0 holds the hidden id; rows first appear in id order.
    QVERIFY(list->isColumnHidden(0));
    QCOMPARE(Column(list, 1), (QStringList{"Cy", "Amy", "Bob"}));

    // One order for the whole list: the first click sorts descending, the next ascending, and a
    // click on another title goes on from there. Texts sort as texts ("10" before "9").
    ClickTitle(list, 1);
    QCOMPARE(Column(list, 1), (QStringList{"Cy", "Bob", "Amy"}));
    ClickTitle(list, 1);
    QCOMPARE(Column(list, 1), (QStringList{"Amy", "Bob", "Cy"}));
    ClickTitle(list, 3);
    // Phones compare as text, so descending order gives "9", "30", "10".
    QCOMPARE(Column(list, 3), (QStringList{"9", "30", "10"}));
    // Sorting by the hidden id column restores the insertion order.
    page->sorting->columnClick(0); // the hidden id column
    QCOMPARE(Column(list, 1), (QStringList{"Cy", "Amy", "Bob"}));

    // The drop-down offers the categories in use and "All Contacts"; a category lists by name.
    page->cboCategoryFilter->showPopup();
    QStringList offered;
    for (int i = 0; i < page->cboCategoryFilter->count(); ++i)
        offered << page->cboCategoryFilter->itemText(i);
    page->cboCategoryFilter->hidePopup();
    QCOMPARE(offered, (QStringList{"Breeder", "Buyer", "All Contacts"}));
    page->sorting->sorted = false;
    page->cboCategoryFilter->setCurrentIndex(0);
    // Index 0 is "Breeder", which lists Amy and Bob.
    QCOMPARE(Column(list, 1), (QStringList{"Amy", "Bob"}));
    page->cboCategoryFilter->lineEdit()->clear();
    // A partial category matches no contact; the list changes only after a delay, hence QTRY.
    QTest::keyClicks(page->cboCategoryFilter->lineEdit(), QStringLiteral("Bree"));
    QTRY_COMPARE(list->topLevelItemCount(), 0);
    // Index 2 is "All Contacts", which lists every contact again.
    page->cboCategoryFilter->setCurrentIndex(2);
    QCOMPARE(list->topLevelItemCount(), 3);
}

void tst_ContactsWindows::addFromMenuAndSave()
{
    Herd herd;
    frmTree* w = herd.show("Individual");
    QAction* contact = w->menuItem(QStringLiteral("mnuContact"));
    QVERIFY(contact->isEnabled());
    contact->trigger();
    // The menu item switches to the Contacts tab and opens the editor in add mode.
    QCOMPARE(w->selectedTabKey(), QStringLiteral("Contacts"));
    frmContacts* editor = frmContacts::loaded();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->windowTitle(), QStringLiteral("Add New Contact"));
    QVERIFY(editor->cmdSave->isVisible());
    QVERIFY(!editor->cmdUpdate->isVisible());
    QVERIFY(!editor->cmdDelete->isEnabled()); // nothing to delete yet
    // The country box is preset from the user's country.
    QCOMPARE(editor->txtCountry->text(), QStringLiteral("United Kingdom"));

    QTest::mouseClick(editor->cmdSave, Qt::LeftButton); // no name
    // A save with no name shows one error and keeps the editor open.
    QCOMPARE(herd.env.prompt().messages(), QStringList{"Error|Please enter the name of the contact."});
    QVERIFY(frmContacts::isLoaded());

    QTest::keyClicks(editor->txtName, QStringLiteral("Jo's Farm"));
    QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
    QVERIFY(!frmContacts::isLoaded());
    QVERIFY(!app().editMode);
    // The apostrophe is stored as "$", and an untouched city is stored empty.
    QCOMPARE(ColumnValues("SELECT name || '|' || country || '|' || city FROM contacts"),
             QStringList{"Jo$s Farm|United Kingdom|"});
    QCOMPARE(herd.saveLog(), QStringList{"Save Contact: Jo's Farm,,,United Kingdom,,,,[],"});
    QCOMPARE(Column(w->fmeContacts->lstContacts, 1), QStringList{"Jo's Farm"});
}

void tst_ContactsWindows::openUpdateAndDelete()
{
    Herd herd;
    addContact("Amy", "9", "Breeder");
    addContact("Bob", "10");
    // This row has NULL for the unnamed columns, to check that the editor shows blanks.
    herd.db().exec("INSERT INTO contacts (name, address) VALUES ('Imported', 'Hall')"); // no city ... category
    QTreeWidget* list = herd.show("Contacts")->fmeContacts->lstContacts;

    ClickRow(list, 2);
    frmContacts* editor = frmContacts::loaded();
    QVERIFY(editor && editor->isVisible());
    QVERIFY(app().editMode);
    QVERIFY(editor->cmdUpdate->isVisible());
    QVERIFY(editor->cmdDelete->isEnabled());
    QCOMPARE(editor->txtName->text(), QStringLiteral("Imported"));
    QCOMPARE(editor->txtAddress->text(), QStringLiteral("Hall"));
    // An existing contact with no country shows blank, not the user's country.
    QCOMPARE(editor->txtCountry->text(), QString()); // missing, not the preset
    QCOMPARE(editor->cboCategory->currentText(), QString());

    // Clicking another row reopens the editor on that contact.
    ClickRow(list, 0); // the editor opens afresh on another contact
    editor = frmContacts::loaded();
    QVERIFY(editor && editor->isVisible() && editor->cmdUpdate->isVisible());
    QCOMPARE(editor->txtName->text(), QStringLiteral("Amy"));
    editor->txtPhone->clear();
    QTest::keyClicks(editor->txtPhone, QStringLiteral("0800"));
    QTest::mouseClick(editor->cmdUpdate, Qt::LeftButton);
    QVERIFY(!frmContacts::isLoaded());
    // Stored under a new, higher id; the old row is gone.
    QCOMPARE(ColumnValues("SELECT ID || ' ' || name || ' ' || ifnull(phone, '') FROM contacts ORDER BY ID"),
             (QStringList{"2 Bob 10", "3 Imported ", "4 Amy 0800"}));
    QCOMPARE(herd.saveLog(), QStringList{"Save Contact: Amy,,,,,0800,,[Breeder],"});
    QCOMPARE(Column(list, 1), (QStringList{"Bob", "Imported", "Amy"}));

    ClickRow(list, 0);
    QTest::mouseClick(frmContacts::loaded()->cmdDelete, Qt::LeftButton);
    QVERIFY(!frmContacts::isLoaded());
    // Deleting asks no question and adds no save-log line.
    QVERIFY(herd.env.prompt().shown.isEmpty()); // no question
    QCOMPARE(Column(list, 1), (QStringList{"Imported", "Amy"}));
    QCOMPARE(herd.saveLog().size(), 1);
}

void tst_ContactsWindows::refusedStatementsKeepTheContact()
{
    Herd herd;
    addContact("Amy", "9");
    QTreeWidget* list = herd.show("Contacts")->fmeContacts->lstContacts;
    // The trigger makes every insert fail; because an update writes a new row, the update fails
    // too.
    herd.db().exec("CREATE TRIGGER refuse BEFORE INSERT ON contacts BEGIN SELECT RAISE(ABORT, 'disk full'); END");

    ClickRow(list, 0);
    frmContacts* editor = frmContacts::loaded();
    QTest::keyClicks(editor->txtName, QStringLiteral(" Smith"));
    QTest::mouseClick(editor->cmdUpdate, Qt::LeftButton);
    // Exactly one Error box appears, carrying the database message.
    QCOMPARE(herd.env.prompt().shown.size(), 1);
    QCOMPARE(herd.env.prompt().shown[0].box.title, QStringLiteral("Error"));
    QVERIFY(herd.env.prompt().shown[0].box.text.contains(QStringLiteral("disk full")));
    QVERIFY(frmContacts::isLoaded());
    QCOMPARE(editor->txtName->text(), QStringLiteral("Amy Smith"));
    // The old row is still there under its original id and name, and nothing is logged.
    QCOMPARE(ColumnValues("SELECT ID || ' ' || name FROM contacts"), QStringList{"1 Amy"});
    QVERIFY(herd.saveLog().isEmpty());
}

// Each key in the filter box is answered at once with 10,000 contacts, whether the text it makes
// lists all of them or none; the list follows when the typing pauses.
void tst_ContactsWindows::typingStaysSmoothWithManyContacts()
{
    Herd herd;
    {
        Database::Transaction t(herd.db());
        // Every fourth contact (i = 0, 4, …) is a Breeder, which makes 2,500 of them, starting
        // with Contact 00000.
        for (int i = 0; i < 10000; ++i)
            addContact(QStringLiteral("Contact %1").arg(i, 5, 10, QLatin1Char('0')), QString::number(i),
                       i % 4 ? QStringLiteral("Buyer") : QStringLiteral("Breeder"));
        t.commit();
    }
    ContactsPage* page = herd.show("Contacts")->fmeContacts;
    QTreeWidget* list = page->lstContacts;
    QCOMPARE(list->topLevelItemCount(), 10000);
    QLineEdit* box = page->cboCategoryFilter->lineEdit();
    box->setFocus();
    // Selecting all lets the first key replace whatever the box shows.
    box->selectAll();
    // Each key is paired with its text; a null text means a key with no character, such as
    // Backspace.
    QList<std::pair<Qt::Key, QChar>> keys = {{Qt::Key_X, u'x'}, {Qt::Key_Backspace, QChar()},
                                             {Qt::Key_X, u'x'}, {Qt::Key_Backspace, QChar()}};
    for (QChar c : QStringLiteral("Breeder"))
        keys.append({Qt::Key(c.toUpper().unicode()), c});
    // Each key in processor time of this thread, against the refill it sets going once typing
    // pauses: a key that filtered the list itself would cost as much as that refill.
    double slowest = 0;
    for (const auto& [key, text] : keys) {
        // The bindings are copied into named captures, since structured bindings cannot be
        // captured by a lambda before C++20.
        slowest = std::max(slowest, CpuMsOf([&, key = key, text = text] {
            if (text.isNull())
                QTest::keyClick(box, key);
            else
                QTest::keyClick(box, text.toLatin1());
        }));
    }
    QCOMPARE(box->text(), QStringLiteral("Breeder"));
    // Straight after typing, the list is still unfiltered.
    QCOMPARE(list->topLevelItemCount(), 10000); // not filtered yet
    // The refill is timed until the list shows the 2,500 Breeders.
    const double refill = CpuMsOf([list] { QTRY_COMPARE(list->topLevelItemCount(), 2500); });
    QCOMPARE(list->topLevelItemCount(), 2500);
    SayTimed("slowest key against a quarter of the refill", slowest, refill / 4);
    // The slowest key must cost less than a quarter of the refill.
    QVERIFY2(slowest * 4 < refill,
             qPrintable(QStringLiteral("a key took %1 ms, the refill %2 ms").arg(slowest).arg(refill)));
    // Column 5 holds the category, and the first listed contact is Contact 00000.
    QCOMPARE(list->topLevelItem(0)->text(5), QStringLiteral("Breeder"));
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("Contact 00000"));
}

QTEST_MAIN(tst_ContactsWindows)
#include "tst_contacts_windows.moc"
