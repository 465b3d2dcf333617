/*
 * Drives the sold-stock screens through real widget events against a fresh herd database for each
 * test. Each test builds a Herd and seeds animals and sales. It then opens the main window on a
 * tab and clicks and types into the Sold Stock page, the frmAddSold editor and the contacts
 * editor. Results are checked against the scripted prompt's recorded messages, rows read back from
 * the soldstock, tree and contacts tables, and the text of the page's list columns. Prompt answers
 * are queued before the click that raises the prompt, and the recorded messages are cleared before
 * a click whose messages are compared on their own.
 */
#include "app/UiHooks.h"
#include "breeding/ui/HerdWidgets.h"
#include "breeding/ui/SoldStockPage.h"
#include "breeding/ui/frmAddSold.h"
#include "core/Animal.h"
#include "core/ui/frmNewUser.h"
#include "herd/ui/frmContacts.h"
#include "printing/ui/PrinterChooser.h"
#include "records/ui/SelfFillingComboBox.h"
#include "support/Herd.h"
#include "support/ModalDriver.h"
#include "support/PdfText.h"
#include "support/ScriptedFileChooser.h"
#include "../../herd/ui/HerdWindows.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>

namespace {

using Herd = HerdWindows<frmNewUser, frmAddSold, frmContacts>;

// A rabbit herd of the current stock: Rex, son of Max and O'Hara, and Recorder.
void addAnimals()
{
    // The parents come first so that Rex's ps and pd values name rows in the herd. O$Hara is the
    // stored form, which the editor and the list show as O'Hara.
    AddAnimal(QStringLiteral("Max"), {{"sex", "male"}, {"owner", 0}});
    AddAnimal(QStringLiteral("O$Hara"), {{"sex", "female"}, {"owner", 0}});
    // Rex carries every field the sale editor copies when it is picked: breed, colour, both
    // parents and the birth date. The birth date is stored as yyyy-mm-dd and shown as dd/mm/yyyy.
    AddAnimal(QStringLiteral("Rex"), {{"sex", "male"},        {"owner", -1},   {"deceased", 0},
                                      {"sold", 0},            {"breed", "Rex"}, {"colour", "Castor"},
                                      {"ps", "Max"},          {"pd", "O$Hara"}, {"dob", "2012-01-01"}});
    // Recorder has no parents and no birth date, so picking it shows that empty fields stay empty.
    // Its name is also the search text in modesSortingAndLongTexts.
    AddAnimal(QStringLiteral("Recorder"), {{"sex", "male"}, {"owner", -1}, {"deceased", 0}, {"sold", 0},
                                           {"breed", "Lop"}, {"colour", "Grey"}});
}

// Replaces a box's text with keystrokes. An editable combo box is typed into through its line
// edit. Select-all followed by Delete clears the old text first, so an empty text leaves the box
// blank. The cast assumes the widget is a QLineEdit or an editable combo box.
void type(QWidget* box, const QString& text)
{
    if (auto* combo = qobject_cast<QComboBox*>(box))
        box = combo->lineEdit();
    static_cast<QLineEdit*>(box)->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// Drops the box's list down and picks the entry with the keyboard, as a user does.
void pick(QComboBox* box, const QString& text)
{
    box->showPopup();
    // The match is exact and case-sensitive. A missing entry fails the test with the wanted text
    // as its message.
    const int i = box->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    QVERIFY2(i >= 0, qPrintable(text));
    // The view's current index is set and Return is pressed in the popup, so the box receives a
    // chosen entry rather than a programmatic index change.
    box->view()->setCurrentIndex(box->model()->index(i, 0));
    QTest::keyClick(box->view(), Qt::Key_Return);
    QCOMPARE(box->currentText(), text);
}

// Clicks the animal's entry in the main window's result list.
void choose(frmTree* w, const QString& name)
{
    const auto found = w->searchList->findItems(name, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    // Item clicks go to the list's viewport, so the click lands at the centre of the first match's
    // rectangle there.
    QTest::mouseClick(w->searchList->viewport(), Qt::LeftButton, {}, w->searchList->visualItemRect(found.first()).center());
}

// A click on the option's button (the widget may be wider than its caption).
void clickOption(QRadioButton* option)
{
    // Six pixels in at half height is near the left edge, where a left-to-right button draws its
    // indicator.
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
}

// Gathers every entry's text in order, so a test can compare a combo box's whole list at once.
QStringList items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Reads each soldstock row, ordered by ID, as one line of ten '|'-separated fields with '-' for
// NULL, and joins the lines with newlines. An empty string stays empty, so '' and NULL can be told
// apart. Recorder's updated row, for example, shows an empty DOB. The Address column holds what
// was typed as purchase notes.
QString soldRows()
{
    return ColumnValues(QStringLiteral(
                            "SELECT ID || '|' || ifnull(Dam,'-') || '|' || ifnull(Offspring,'-') || '|' || "
                            "ifnull(DOB,'-') || '|' || ifnull(Breed,'-') || '|' || ifnull(Colour,'-') || '|' || "
                            "ifnull(DateSold,'-') || '|' || ifnull(SoldTo,'-') || '|' || ifnull(Sire,'-') || '|' || "
                            "ifnull(Address,'-') FROM soldstock ORDER BY ID"))
        .join(QLatin1Char('\n'));
}

} // namespace

// Each slot builds its own Herd, so tests share no database state. The shared setup only installs
// the UI hooks, redirects settings and stubs the printer list.
class tst_SoldStock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallUiHooks();
        // User-scope settings are pointed into the temporary directory, which lasts as long as the
        // test object.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        // The printer chooser starts with an empty list of system printers.
        readSystemPrinters = [] { return SystemPrinters{}; };
    }
    void newSaleFromTheMenu();
    void correctAndDeleteFromTheList();
    void addAnotherAndAddContact();
    void modesSortingAndLongTexts();
    void printsInLandscape();

private:
    // QTemporaryDir removes the directory and its contents when it is destroyed.
    QTemporaryDir m_settings;
};

void tst_SoldStock::newSaleFromTheMenu()
{
    Herd herd;
    addAnimals();
    // Ann already has notes, so the test can check that a sale appends to them rather than
    // replacing them.
    Herd::db().exec(QStringLiteral("INSERT INTO contacts (name, notes) VALUES ('Ann', 'Likes bucks')"));
    frmTree* w = herd.show(QStringLiteral("Individual"));
    QAction* item = w->menuItem(QStringLiteral("mnuSold"));
    QVERIFY(item->isEnabled());
    // With no animal selected, the menu item switches to the Sold Stock tab and opens an empty Add
    // editor.
    item->trigger();
    QCOMPARE(w->TabStrip1->currentIndex(), TabIndexOfKey(QStringLiteral("Sold Stock")));
    QVERIFY(w->fmeSoldStock->optSoldSearch[2]->isChecked()); // no animal selected
    frmAddSold* editor = frmAddSold::loaded();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->windowTitle(), QStringLiteral("Add Sold Stock"));
    QVERIFY(editor->cmdSave->isVisible() && !editor->cmdUpdate->isVisible() && !editor->cmdDelete->isVisible());
    QCOMPARE(editor->lblColour->text(), QStringLiteral("Colour:"));

    // An empty form reports every missing field in one prompt, joined by \r. There is no date
    // complaint while the date box holds the 01/01/1925 marker.
    QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Incomplete record.|Please choose a breed.\rPlease enter the name of the offspring.\rPlease "
                         "enter the Colour of the offspring."});
    QCOMPARE(editor->txtDateSold->text(), QStringLiteral("01/01/1925"));
    QCOMPARE(editor->cboBuyer->currentText(), QStringLiteral("Unknown"));

    // The animal picked: the main window shows it and its values fill the boxes.
    pick(editor->searchList, QStringLiteral("Rex"));
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Rex"));
    QCOMPARE(editor->cboBreed->currentText(), QStringLiteral("Rex"));
    QCOMPARE(editor->cboColour->currentText(), QStringLiteral("Castor"));
    QCOMPARE(editor->cboFather->currentText(), QStringLiteral("Max"));
    QCOMPARE(editor->cboMother->currentText(), QStringLiteral("O'Hara"));
    QCOMPARE(editor->txtDOB->text(), QStringLiteral("01/01/2012"));
    QCOMPARE(editor->txtDateSold->text(), QStringLiteral("Unknown")); // not sold yet
    herd.env.prompt().shown.clear();
    // Rex's values now fill breed, name and colour, so only the date check fails, and no soldstock
    // row is written.
    QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Incomplete record.|\rPlease enter the Date Sold in date format  - ( dd/mm/yyyy )"});
    QVERIFY(ColumnValues(QStringLiteral("SELECT COUNT(*) FROM soldstock")) == QStringList{"0"});

    type(editor->txtDateSold, QStringLiteral("15/03/2013"));
    pick(editor->cboBuyer, QStringLiteral("Ann"));
    QTest::keyClicks(editor->txtPurchaseNotes, QStringLiteral("Paid"));
    herd.env.prompt().shown.clear();
    // No to the "add another" question closes the editor instead of reopening it empty.
    herd.env.prompt().answer(Prompt::Answer::No);
    QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(), QStringList{"Add Sale Event|Do you want to add another sale event?"});
    QVERIFY(!frmAddSold::isLoaded());
    // The typed 15/03/2013 is stored as 2013-03-15. The dam keeps its stored $ form, and "Paid"
    // lands in the Address column.
    QCOMPARE(soldRows(), QStringLiteral("1|O$Hara|Rex|01/01/2012|Rex|Castor|2013-03-15|Ann|Max|Paid"));
    // The sale sets tree.sold to -1 and leaves datesold NULL. The ifnull keeps that NULL from
    // making the whole value NULL, so the result is just "-1".
    QCOMPARE(ColumnValues(QStringLiteral("SELECT CAST(sold AS INTEGER) || ifnull(datesold, '') FROM tree WHERE name = 'Rex'")),
             QStringList{"-1"});
    // The contact note gains a CRLF line with the sale date and the animal, then the purchase note
    // indented on its own line.
    QCOMPARE(ColumnValues(QStringLiteral("SELECT notes FROM contacts")),
             QStringList{"Likes bucks\r\n15/03/2013 - purchased Rex\r\n       Paid"});
    // Adding a new sale writes nothing to the save log, unlike the edits and the delete in
    // correctAndDeleteFromTheList.
    QVERIFY(herd.saveLog().isEmpty());
    QVERIFY(!app().editMode);
    // The main window goes on with the animal sold as its current animal.
    QTRY_VERIFY(app().currentAnimal && !app().currentAnimal->name.isEmpty());
    QCOMPARE(app().currentAnimal->name, QStringLiteral("Rex"));
}

void tst_SoldStock::correctAndDeleteFromTheList()
{
    Herd herd;
    addAnimals();
    Herd::db().exec(QStringLiteral("INSERT INTO contacts (name, notes) VALUES ('Ann', 'x')"));
    // SoldTo stores the buyer and the address joined by " , ", which the editor shows as two
    // CRLF-separated lines.
    AddSale({{"Offspring", "Rex"}, {"Sire", "Max"}, {"Dam", "O$Hara"}, {"Breed", "Rex"}, {"Colour", "Castor"},
             {"DOB", "2012-01-01"}, {"DateSold", "2026-03-15"}, {"SoldTo", "Ann , Hill Farm"}, {"Address", "x"}});
    AddSale({{"Offspring", "Bo"}, {"Breed", "Lop"}, {"Colour", "Red"}, {"DateSold", "2026-04-01"}, {"SoldTo", "Cy"}});
    const QStringList contacts = TableRows(Herd::db(), QStringLiteral("contacts"));
    SoldStockPage* page = herd.show(QStringLiteral("Sold Stock"))->fmeSoldStock;
    // Column 3 shows the dam with $ turned into an apostrophe. A NULL dam shows as empty.
    QCOMPARE(Column(page->lstSold, 3), (QStringList{"O'Hara", ""}));

    // Clicking a list row opens the editor in edit mode, with Save, Update and Delete all shown.
    ClickRow(page->lstSold, 0);
    frmAddSold* editor = frmAddSold::loaded();
    QVERIFY(editor && editor->isVisible() && app().editMode);
    QCOMPARE(editor->windowTitle(), QStringLiteral("Edit Rabbit Sale"));
    QVERIFY(editor->cmdSave->isVisible() && editor->cmdUpdate->isVisible() && editor->cmdDelete->isVisible());
    QCOMPARE(editor->searchList->currentText(), QStringLiteral("Rex"));
    QCOMPARE(editor->cboMother->currentText(), QStringLiteral("O'Hara"));
    QCOMPARE(editor->cboBuyer->currentText(), QStringLiteral("Ann\r\nHill Farm"));
    QCOMPARE(editor->txtPurchaseNotes->text(), QStringLiteral("x"));
    QCOMPARE(editor->txtDateSold->text(), QStringLiteral("15/03/2026"));

    // Save on an opened sale changes that sale: no second row, no second purchase note. Only the
    // colour is written: the birth date stays as stored.
    type(editor->cboColour, QStringLiteral("Blue"));
    QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
    QVERIFY(!frmAddSold::isLoaded());
    QCOMPARE(soldRows(), QStringLiteral("1|O$Hara|Rex|2012-01-01|Rex|Blue|2026-03-15|Ann , Hill Farm|Max|x\n"
                                        "2|-|Bo|-|Lop|Red|2026-04-01|Cy|-|-"));
    // The log line holds the offspring, the date as shown in the editor and the buyer in its
    // stored " , " form.
    QCOMPARE(herd.saveLog(), QStringList{"Save Sold: Rex , Date Sold - 15/03/2026' Sold To - Ann , Hill Farm"});
    // Contacts are compared row for row with the snapshot taken before the edit, so editing a sale
    // adds no purchase note.
    QCOMPARE(TableRows(Herd::db(), QStringLiteral("contacts")), contacts);
    QCOMPARE(Column(page->lstSold, 6), (QStringList{"Blue", "Red"}));

    // Another offspring picked keeps the sale's id: Update changes the sale that was opened.
    ClickRow(page->lstSold, 1);
    editor = frmAddSold::loaded();
    // Picking Recorder refills colour from the animal, Red becoming Grey, while txtID keeps 2.
    // This makes Update target the opened row.
    pick(editor->searchList, QStringLiteral("Recorder"));
    QCOMPARE(editor->txtID->text(), QStringLiteral("2"));
    // A yyyy-mm-dd date is accepted here too and is stored unchanged.
    type(editor->txtDateSold, QStringLiteral("2026-04-02"));
    QTest::mouseClick(editor->cmdUpdate, Qt::LeftButton);
    QVERIFY(!frmAddSold::isLoaded());
    // The parents and notes, empty before and after the pick, stay as stored (none).
    QCOMPARE(soldRows().section(QLatin1Char('\n'), 1), QStringLiteral("2|-|Recorder||Lop|Grey|2026-04-02|Cy|-|-"));
    // Both the Save and the Update of an existing sale were logged.
    QCOMPARE(herd.saveLog().size(), 2);

    // Delete: No keeps it, Yes removes the row only.
    const int row = Column(page->lstSold, 1).indexOf(QStringLiteral("Recorder"));
    ClickRow(page->lstSold, row);
    editor = frmAddSold::loaded();
    herd.env.prompt().shown.clear();
    herd.env.prompt().answer(Prompt::Answer::No);
    QTest::mouseClick(editor->cmdDelete, Qt::LeftButton);
    // The No answer leaves the editor open and the row in place.
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Delete Record?|Are you sure you want to permanently remove this sale record from the schedule?"});
    QVERIFY(frmAddSold::isLoaded());
    herd.env.prompt().answer(Prompt::Answer::Yes);
    QTest::mouseClick(editor->cmdDelete, Qt::LeftButton);
    QVERIFY(!frmAddSold::isLoaded());
    QCOMPARE(ColumnValues(QStringLiteral("SELECT Offspring FROM soldstock")), QStringList{"Rex"});
    QCOMPARE(herd.saveLog().last(), QStringLiteral("Delete Sold: Recorder"));
    // After the delete, the tree still marks Recorder as sold (-1). Only the soldstock row is
    // removed.
    QCOMPARE(ColumnValues(QStringLiteral("SELECT CAST(sold AS INTEGER) FROM tree WHERE name = 'Recorder'")), QStringList{"-1"});
    QCOMPARE(TableRows(Herd::db(), QStringLiteral("contacts")), contacts);
    QCOMPARE(page->lstSold->topLevelItemCount(), 1);
}

void tst_SoldStock::addAnotherAndAddContact()
{
    Herd herd;
    addAnimals();
    SoldStockPage* page = herd.show(QStringLiteral("Sold Stock"))->fmeSoldStock;
    QTest::mouseClick(page->cmdAddSold, Qt::LeftButton);
    frmAddSold* editor = frmAddSold::loaded();
    QCOMPARE(editor->windowTitle(), QStringLiteral("New Rabbit Sale"));

    // Add Contact: the contact editor opens over the Contacts page; closing it refills the buyers,
    // and the buyer typed stays.
    QApplication::clipboard()->setText(QStringLiteral("Two\r\nLines")); // a buyer pasted over two lines
    editor->cboBuyer->lineEdit()->setFocus();
    // Ctrl+V pastes the two-line text into the line edit. The check below shows that the CRLF
    // survives in the buyer text.
    QTest::keyClick(editor->cboBuyer->lineEdit(), Qt::Key_V, Qt::ControlModifier);
    QTest::mouseClick(editor->cmdAddContact, Qt::LeftButton);
    frmContacts* contact = frmContacts::loaded();
    QVERIFY(contact && contact->isVisible());
    QCOMPARE(frmTree::loaded()->TabStrip1->currentIndex(), TabIndexOfKey(QStringLiteral("Contacts")));
    QTest::keyClicks(contact->txtName, QStringLiteral("Zoe"));
    QTest::mouseClick(contact->cmdSave, Qt::LeftButton);
    QVERIFY(!frmContacts::isLoaded());
    // The buyer list is refilled from contacts, which now hold only Zoe, and the pasted text stays
    // as the current text.
    QCOMPARE(items(editor->cboBuyer), QStringList{"Zoe"});
    QCOMPARE(editor->cboBuyer->currentText(), QStringLiteral("Two\r\nLines"));

    pick(editor->searchList, QStringLiteral("Recorder"));
    // With the date cleared, Save stores the 1925 marker instead of failing the date check, as the
    // row read below shows.
    type(editor->txtDateSold, QString());
    // Yes to "add another" makes the editor reopen fresh after the save.
    herd.env.prompt().answer(Prompt::Answer::Yes);
    QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
    // The CRLF inside the buyer is stored as " , ".
    QCOMPARE(ColumnValues(QStringLiteral("SELECT DateSold || '|' || SoldTo FROM soldstock")),
             QStringList{"1925-01-01|Two , Lines"});
    // Yes: a fresh, empty editor for a new sale.
    frmAddSold* next = frmAddSold::loaded();
    QVERIFY(next && next->isVisible());
    QCOMPARE(next->windowTitle(), QStringLiteral("Add Sold Stock"));
    QVERIFY(!next->cmdUpdate->isVisible() && next->txtID->text().isEmpty());
    // The casts give the initializer list a single element type, QComboBox*.
    for (QComboBox* box : {static_cast<QComboBox*>(next->searchList), static_cast<QComboBox*>(next->cboBreed),
                           static_cast<QComboBox*>(next->cboBuyer)})
        QVERIFY(box->currentText().isEmpty());
    QVERIFY(next->txtDateSold->text().isEmpty());
    // After the detour to the Contacts tab, the main window is back on Sold Stock.
    QCOMPARE(frmTree::loaded()->TabStrip1->currentIndex(), TabIndexOfKey(QStringLiteral("Sold Stock")));
}

void tst_SoldStock::modesSortingAndLongTexts()
{
    Herd herd; // today: 14 December 2026
    addAnimals();
    const QString buyer = QString(35, QLatin1Char('a')) + QString(35, QLatin1Char('b'));
    AddSale({{"Offspring", "Recorder"}, {"DOB", "2024-02-01"}, {"DateSold", "2026-05-01"}, {"SoldTo", buyer}});
    AddSale({{"Offspring", "Kit"}, {"Sire", "Recorder"}, {"DOB", "2023-01-05"}, {"DateSold", "2013-06-01"}});
    AddSale({{"Offspring", "Pip"}, {"DOB", "2025-07-07"}, {"DateSold", "1925-01-01"}});
    AddSale({{"Offspring", "Zed"}, {"DateSold", "1925-01-01"}});
    frmTree* w = herd.show(QStringLiteral("Sold Stock"));
    SoldStockPage* page = w->fmeSoldStock;
    QTreeWidget* list = page->lstSold;
    QVERIFY(page->optSoldSearch[2]->isChecked() && !page->cboYearSold->isVisible());
    QCOMPARE(Column(list, 1), QStringList{"Recorder"});
    // The buyer is 70 characters long. The list keeps the first 58 (35 a's then 23 b's) and
    // appends "...".
    QCOMPARE(Column(list, 8), QStringList{QString(35, QLatin1Char('a')) + QString(23, QLatin1Char('b')) + "..."});
    QCOMPARE(list->headerItem()->text(6), QStringLiteral("Colour"));
    // Columns 0, 10 and 11 are kept out of view, either hidden or at zero width. Column 11 is the
    // date key that stays empty for Unknown dates, as checked below.
    for (int c : {0, 10, 11})
        QVERIFY(list->columnWidth(c) == 0 || list->isColumnHidden(c));

    // An animal chosen whose name holds "record": its own sale and its offspring's.
    choose(w, QStringLiteral("Recorder"));
    QVERIFY(page->optSoldSearch[1]->isChecked());
    QCOMPARE(page->optSoldSearch[1]->text(), QStringLiteral("Records containing Recorder"));
    QCOMPARE(Column(list, 1), (QStringList{"Kit", "Recorder"}));

    // Year Sold: the marker counts as 1925 and shows "Unknown" with no sort key.
    clickOption(page->optSoldSearch[0]);
    QVERIFY(page->cboYearSold->isVisible());
    // The year box starts at the year of the test clock, and only Recorder was sold in that year.
    QCOMPARE(page->cboYearSold->currentText(), QStringLiteral("2026"));
    QCOMPARE(Column(list, 1), QStringList{"Recorder"});
    // Typing the marker year lists the sales stored with the 1925 marker.
    type(page->cboYearSold, QStringLiteral("1925"));
    QCOMPARE(Column(list, 1), (QStringList{"Pip", "Zed"}));
    QCOMPARE(Column(list, 7), (QStringList{"Unknown", "Unknown"}));
    QCOMPARE(Column(list, 11), (QStringList{"", ""}));
    // Pip has a birth date. Zed's missing one shows as Unknown.
    QCOMPARE(Column(list, 4), (QStringList{"07/07/2025", "Unknown"}));

    // "DOB" sorts by its hidden key, first one way, then the other.
    clickOption(page->optSoldSearch[1]);
    QCOMPARE(Column(list, 1), (QStringList{"Kit", "Recorder"}));
    // By date, 01/02/2024 is later than 05/01/2023, so the first click puts the later birth first
    // and the second click reverses the order.
    ClickTitle(list, 4);
    QCOMPARE(Column(list, 4), (QStringList{"01/02/2024", "05/01/2023"}));
    ClickTitle(list, 4);
    QCOMPARE(Column(list, 4), (QStringList{"05/01/2023", "01/02/2024"}));

    // The long buyer opens whole.
    ClickRow(list, 1);
    // After the second sort, row 1 is Recorder, whose 70-character buyer appears in the editor
    // uncut.
    QCOMPARE(frmAddSold::loaded()->cboBuyer->currentText(), buyer);
}

void tst_SoldStock::printsInLandscape()
{
    Herd herd;
    addAnimals();
    // The scripted file chooser supplies the output path and is removed with
    // setFileChooser(nullptr) at the end.
    ScriptedFileChooser& files = ScriptedFileChooser::install();
    AddSale({{"Offspring", "Rex"}, {"Breed", "Rex"}, {"DateSold", "2026-03-15"}, {"SoldTo", "Ann"}});
    SoldStockPage* page = herd.show(QStringLiteral("Sold Stock"))->fmeSoldStock;

    // Cancel at the column tip stops the print, so the tip is the only prompt shown.
    herd.env.prompt().answer(Prompt::Answer::Cancel);
    QTest::mouseClick(page->cmdPrintSold, Qt::LeftButton);
    QCOMPARE(herd.env.prompt().messages(),
             QStringList{"Adjust Columns|TIP: Did you know you can drag the column headers to change the column size "
                         "in your printout? You can even move the last column off the page.\r\nDo you want to "
                         "continue with the sizes as they are?"});

    const QString pdf = herd.env.home() + QStringLiteral("/sold.pdf");
    // The file path and the Ok to the tip are queued before the click that asks for them.
    files.answer(pdf);
    herd.env.prompt().answer(Prompt::Answer::Ok);
    // The printer chooser is modal, so its Print button is clicked from a handler that runs once
    // the chooser shows.
    WhenModalShows([](QWidget* chooser) {
        QTest::mouseClick(qobject_cast<frmPrinterList*>(chooser)->cmdPrint, Qt::LeftButton);
    });
    QTest::mouseClick(page->cmdPrintSold, Qt::LeftButton);
    QVERIFY(QFile::exists(pdf));
    const QString text = PdfText(pdf);
    // The heading carries the test clock's date in dd/mm/yyyy form.
    QVERIFY2(text.contains(QStringLiteral("Sold Stock 14/12/2026")), qPrintable(text));
    // The printed columns are the offspring, the DOB (Unknown when missing), the breed, the date
    // sold and the buyer, separated by runs of spaces.
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("Rex +Unknown +Rex +15/03/2026 +Ann"))));
    const QImage first = PdfPage(pdf, 1, 30);
    // A first page rendered wider than it is tall means the printout is in landscape.
    QVERIFY(first.width() > first.height());
    setFileChooser(nullptr);
}

QTEST_MAIN(tst_SoldStock)
#include "tst_soldstock.moc"
